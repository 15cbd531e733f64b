#pragma once
// A capture backend for tests: it takes the input when asked (or refuses, when told to) and
// reports the key presses and mouse buttons a test makes, as a real backend reports the
// user's.

#include "input_hook/capture_backend.h"

namespace rerov::input_hook::test {

// What the fake did, kept outside it: the hook that owns the backend may be gone.
struct FakeCaptureState {
    int starts = 0;
    int stops = 0;
    bool held = false;
    bool refuse = false;
};

class FakeCaptureBackend : public CaptureBackend {
  public:
    explicit FakeCaptureBackend(FakeCaptureState* state) : state_(state) {}
    std::string Name() const override { return "fake"; }
    bool IsDesktopWide() const override { return true; }
    bool Start() override {
        if (state_->refuse) return false;
        ++state_->starts;
        state_->held = true;
        return true;
    }
    void Stop() override {
        if (state_->held) ++state_->stops;
        state_->held = false;
    }
    bool IsStarted() const override { return state_->held; }
    // A key goes down.
    void Press(ScanKey key) {
        if (onKey) onKey({key, true});
    }
    // A mouse button message (kMouseLeftDown ...) without a position.
    void Click(std::uint16_t message) {
        MouseEvent event;
        event.message = message;
        if (onMouse) onMouse(event);
    }
    void LoseFocus() {
        if (onFocusLost) onFocusLost();
    }

  private:
    FakeCaptureState* state_;
};

}  // namespace rerov::input_hook::test
