#pragma once
// CZidiraRI6533Device: the headset on its audio chip (kind 7, a cable only). Its lighting is
// the light-block families' (CLightBlockDevice): the block, the preview, the profile. It
// differs in reading no information block and taking no lighting from the device on arrival,
// in having no event interface, and in driving its lights live: while it is connected,
// every lighting frame of its list entry also goes to the headset as twelve light reports
// (headset_light_report.h), sent by a worker so the UI thread never waits on the headset.
// A frame the headset refuses or does not take in time is dropped without a word, and the
// worker rests a moment before the next one: lost frames are not the user's business, and a
// refusing headset is not flooded. A frame the headset already shows is not sent again, so
// steady lighting sends nothing and lets the entry's timer rest.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/light_block_device.h"
#include "devices/light_frame_sender.h"

namespace rerov {

class CZidiraRI6533Device : public CLightBlockDevice {
  public:
    /// How long the stream rests after a frame that did not go out whole.
    static constexpr std::chrono::milliseconds kPauseAfterLostFrame{500};

    /// Both links on `backend` (null: the process-wide one).
    explicit CZidiraRI6533Device(std::shared_ptr<HidBackend> backend = nullptr);
    /// Stops the preview and the stream's worker before anything they use goes.
    ~CZidiraRI6533Device() override;
    std::string GetClass() const override { return "ZidiraRI6533Device"; }

    /// The entry's lighting timer (UI thread): paints the page while the preview is on
    /// screen (base) and, while the headset is connected, hands the colour list to the
    /// stream as one frame, unless the headset already shows it (the last frame went out
    /// whole and nothing changed since). A frame that finds the previous one still going out
    /// is dropped; the next tick offers it again.
    void StreamLightFrame() override;
    /// While the headset is connected its lights take every frame, seen on screen or not;
    /// otherwise only while the preview is on screen.
    bool WantsLightFrames() const override;
    /// Stops the preview (base) and the stream (the window, when the headset is gone).
    void StopAnimation() override;

    /// Frames that did not go out whole so far. Any thread.
    uint64_t LostLightFrames() const { return sender_.Failures(); }
    /// Waits until no frame is waiting or being sent (tests; the program never waits).
    void WaitLightStreamIdle() const { sender_.WaitIdle(); }

  protected:
    /// The timer does not rest while the last tick had a frame for the headset (a new one,
    /// or one to offer again after a drop or a failure).
    bool SendsLightFrames() const override { return streamPending_; }
    /// Arrival: the stream starts with the next frame.
    void OnArrived() override;

  private:
    // The stream's worker: the frame's reports one by one; the first that fails ends it.
    int SendFrame(const std::vector<uint8_t>& frame);

    // The frame the headset was last handed, and whether the last tick had one for it
    // (UI thread). A frame that failed asks for it again (worker thread).
    std::vector<uint8_t> lastHanded_;
    bool streamPending_ = false;
    std::atomic<bool> resend_{false};
    // Last: its worker calls SendFrame; the destructor stops it first.
    LightFrameSender sender_;
};

}  // namespace rerov
