// The desktop-wide capture on a real X server (run under xvfb-run): keys synthesised with
// XTest arrive as set-1 scan keys, no other client gets a key while the capture holds the
// keyboard (the lock keys still toggle), stopping or destroying the capture gives the
// keyboard back, and a recording made from the captured keys has the measured delays.

#include "input_hook/x11_capture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <thread>
#include <vector>

#include "input_hook/device_hook.h"
#include "input_hook/scan_codes.h"
#include "model/macro/macro_recorder.h"

// Xlib's macros (None, Status, Bool) clash with names of the headers above: it comes last.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace rerov::input_hook {
namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned kKeycodeA = 30 + kX11KeycodeOffset;
constexpr unsigned kKeycodeB = 48 + kX11KeycodeOffset;
constexpr unsigned kKeycodeKeypadEnter = 96 + kX11KeycodeOffset;
constexpr unsigned kKeycodeCapsLock = 58 + kX11KeycodeOffset;

class X11CaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        test_ = XOpenDisplay(nullptr);
        ASSERT_NE(test_, nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(test_, &event, &error, &major, &minor)) << "no XTest";
        capture_ = X11Capture::Open();
        ASSERT_NE(capture_, nullptr);
        capture_->onKey = [this](const KeyEvent& key) { keys_.push_back(key); };
        capture_->onMouse = [this](const MouseEvent& mouse) { mice_.push_back(mouse); };
    }
    void TearDown() override {
        capture_.reset();
        if (window_ != 0) XDestroyWindow(test_, window_);
        if (test_ != nullptr) XCloseDisplay(test_);
    }

    void Tap(unsigned keycode) {
        XTestFakeKeyEvent(test_, keycode, True, 0);
        XTestFakeKeyEvent(test_, keycode, False, 0);
        XSync(test_, False);
    }
    // Lets the capture read until `done` or two seconds pass.
    template <typename Done>
    bool Pump(Done done) {
        const auto end = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < end) {
            capture_->DispatchPending();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // A window of another client that has the input focus and listens to keys.
    void MakeFocusedWindow() {
        window_ = XCreateSimpleWindow(test_, DefaultRootWindow(test_), 0, 0, 200, 200, 0, 0, 0);
        XSelectInput(test_, window_, KeyPressMask | KeyReleaseMask | FocusChangeMask);
        XMapWindow(test_, window_);
        XSync(test_, False);
        XSetInputFocus(test_, window_, RevertToParent, CurrentTime);
        XSync(test_, False);
        DrainWindow();
    }
    // Key presses the window received in the last `ms` milliseconds.
    int WindowKeyPresses(int ms) {
        int presses = 0;
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            while (XPending(test_) > 0) {
                XEvent event;
                XNextEvent(test_, &event);
                if (event.type == KeyPress) ++presses;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return presses;
    }
    void DrainWindow() { WindowKeyPresses(50); }
    bool CapsLocked() {
        XkbStateRec state{};
        XkbGetState(test_, XkbUseCoreKbd, &state);
        return (state.locked_mods & LockMask) != 0;
    }

    Display* test_ = nullptr;
    Window window_ = 0;
    std::unique_ptr<X11Capture> capture_;
    std::vector<KeyEvent> keys_;
    std::vector<MouseEvent> mice_;
};

TEST_F(X11CaptureTest, KeysArriveAsScanKeys) {
    ASSERT_TRUE(capture_->Start());
    Tap(kKeycodeA);
    Tap(kKeycodeKeypadEnter);
    ASSERT_TRUE(Pump([&] { return keys_.size() >= 4; })) << keys_.size() << " key events";
    EXPECT_EQ(keys_[0].key, (ScanKey{0x1E, false}));
    EXPECT_TRUE(keys_[0].down);
    EXPECT_FALSE(keys_[1].down);
    EXPECT_EQ(keys_[2].key, (ScanKey{0x1C, true})) << "keypad Enter is the extended Enter";
}

TEST_F(X11CaptureTest, TheDesktopGetsNoKeyWhileCapturedButLocksToggle) {
    MakeFocusedWindow();
    Tap(kKeycodeA);
    ASSERT_EQ(WindowKeyPresses(300), 1) << "the window hears keys before the capture";

    ASSERT_TRUE(capture_->Start());
    const bool capsBefore = CapsLocked();
    Tap(kKeycodeA);
    Tap(kKeycodeCapsLock);
    EXPECT_EQ(WindowKeyPresses(300), 0) << "a key reached another client during the capture";
    EXPECT_NE(CapsLocked(), capsBefore) << "Caps Lock must still toggle";
    ASSERT_TRUE(Pump([&] { return keys_.size() >= 4; }));

    capture_->Stop();
    Tap(kKeycodeB);
    EXPECT_EQ(WindowKeyPresses(300), 1) << "the keyboard was not given back";
    if (CapsLocked() != capsBefore) Tap(kKeycodeCapsLock);
}

TEST_F(X11CaptureTest, DestroyingTheCaptureGivesTheKeyboardBack) {
    MakeFocusedWindow();
    ASSERT_TRUE(capture_->Start());
    capture_.reset();
    Tap(kKeycodeB);
    EXPECT_EQ(WindowKeyPresses(300), 1);
}

TEST_F(X11CaptureTest, ASecondGrabIsRefusedCleanly) {
    auto other = X11Capture::Open();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->Start());
    EXPECT_FALSE(capture_->Start());
    EXPECT_FALSE(capture_->IsStarted());
    other.reset();
    EXPECT_TRUE(capture_->Start());
}

TEST_F(X11CaptureTest, MouseButtonsOfTheDesktopAreReported) {
    ASSERT_TRUE(capture_->Start());
    XTestFakeMotionEvent(test_, -1, 120, 80, 0);
    XTestFakeButtonEvent(test_, 9, True, 0);
    XTestFakeButtonEvent(test_, 9, False, 0);
    XTestFakeButtonEvent(test_, 3, True, 0);
    XTestFakeButtonEvent(test_, 3, False, 0);
    XSync(test_, False);
    ASSERT_TRUE(Pump([&] { return mice_.size() >= 4; })) << mice_.size() << " mouse events";
    EXPECT_EQ(mice_[0].message, kMouseExtraDown);
    EXPECT_EQ(mice_[0].extraButton, kExtraForward);
    EXPECT_EQ(mice_[1].message, kMouseExtraUp);
    EXPECT_EQ(mice_[2].message, kMouseRightDown);
    EXPECT_TRUE(mice_[2].hasPosition);
    EXPECT_EQ(mice_[2].x, 120);
    EXPECT_EQ(mice_[2].y, 80);
    EXPECT_EQ(mice_[3].message, kMouseRightUp);
}

TEST_F(X11CaptureTest, RecordingAThenBAfter300MillisecondsMeasuresTheGap) {
    editors::MacroRecorder recorder;
    const auto start = Clock::now();
    const auto now = [start] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    };
    capture_->onKey = [&](const KeyEvent& key) {
        recorder.RecordKey(editors::InsertMode::Append, key.key.scanCode, key.key.extended,
                           key.down, now());
    };
    recorder.Start(editors::RecordMode::Measured, editors::InsertMode::Append, now());
    ASSERT_TRUE(capture_->Start());
    XTestFakeKeyEvent(test_, kKeycodeA, True, 0);
    XSync(test_, False);
    ASSERT_TRUE(Pump([&] { return recorder.Steps().size() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XTestFakeKeyEvent(test_, kKeycodeB, True, 0);
    XSync(test_, False);
    ASSERT_TRUE(Pump([&] { return recorder.Steps().size() == 2; }));
    XTestFakeKeyEvent(test_, kKeycodeA, False, 0);
    XTestFakeKeyEvent(test_, kKeycodeB, False, 0);
    XSync(test_, False);
    // The gap is measured when the press is read: at least the 300 ms slept, and a loaded
    // machine may add to it.
    EXPECT_GE(recorder.Steps()[0].delay, 300);
    EXPECT_LT(recorder.Steps()[0].delay, 1500);
    EXPECT_EQ(recorder.Steps()[1].delay, 0);
    EXPECT_EQ(recorder.Steps()[0].button, 0x04);
    EXPECT_EQ(recorder.Steps()[1].button, 0x05);
    // Stopping delivers what is still queued (the releases): the recorder must still be there.
    capture_->Stop();
    EXPECT_EQ(recorder.Steps().size(), 4u);
}

// Another client taking the input focus while the capture holds the keyboard is reported
// once; the focus changes of the capture's own grab and of the focus moving into a child of
// the window are not. Without a window that has the focus there is nothing to report.
TEST_F(X11CaptureTest, AnotherClientTakingTheFocusIsReported) {
    int lost = 0;
    capture_->onFocusLost = [&] { ++lost; };
    MakeFocusedWindow();
    const Window child = XCreateSimpleWindow(test_, window_, 0, 0, 50, 50, 0, 0, 0);
    const Window other =
        XCreateSimpleWindow(test_, DefaultRootWindow(test_), 300, 0, 100, 100, 0, 0, 0);
    XMapWindow(test_, child);
    XMapWindow(test_, other);
    XSync(test_, False);
    const auto focus = [this](Window window) {
        XSetInputFocus(test_, window, RevertToParent, CurrentTime);
        XSync(test_, False);
    };

    ASSERT_TRUE(capture_->Start());
    focus(child);
    Tap(kKeycodeA);  // read past the focus change: the key comes after it
    ASSERT_TRUE(Pump([&] { return keys_.size() == 2; }));
    EXPECT_EQ(lost, 0) << "the grab or a child window read as another program";

    focus(other);
    focus(window_);
    focus(other);
    ASSERT_TRUE(Pump([&] { return lost > 0; }));
    Tap(kKeycodeA);
    ASSERT_TRUE(Pump([&] { return keys_.size() == 4; }));
    EXPECT_EQ(lost, 1);
    EXPECT_TRUE(capture_->IsStarted()) << "the handler decides what ends";

    // Started again with the focus on the other client's window: that window is watched.
    capture_->Stop();
    ASSERT_TRUE(capture_->Start());
    focus(window_);
    ASSERT_TRUE(Pump([&] { return lost == 2; }));
    capture_->Stop();

    // Nothing is reported once stopped, nor for a focus that was no window at the start.
    focus(other);
    focus(PointerRoot);
    ASSERT_TRUE(capture_->Start());
    focus(window_);
    Tap(kKeycodeA);
    ASSERT_TRUE(Pump([&] { return keys_.size() == 6; }));
    EXPECT_EQ(lost, 2);
    capture_->Stop();
    XDestroyWindow(test_, other);
}

// The window watched may go while the capture runs: the X server's error about it on
// Stop does not end the program.
TEST_F(X11CaptureTest, TheFocusWindowGoingMeanwhileIsHarmless) {
    MakeFocusedWindow();
    ASSERT_TRUE(capture_->Start());
    XDestroyWindow(test_, window_);
    window_ = 0;
    XSync(test_, False);
    capture_->Stop();
    EXPECT_TRUE(capture_->Start());
    capture_->Stop();
}

// The X server repeats a held key from about 0.6 s on. A recording of A held 1.6 s has two
// steps and a key capture of a held key hears one press: the capture connection asks for
// detectable auto-repeat (repeats are presses, no release between them) and the hook drops
// the repeated presses.
TEST_F(X11CaptureTest, AHeldKeyIsOnePressAndOneRelease) {
    X11Capture* raw = capture_.get();
    CDeviceHook hook(std::move(capture_));
    std::vector<KeyEvent> fromServer;
    const auto hookHandler = raw->onKey;
    raw->onKey = [&](const KeyEvent& key) {
        fromServer.push_back(key);
        hookHandler(key);
    };
    struct Case {
        int mode;
        int holdMs;
    };
    for (const Case& c : {Case{kModeRecordAppend, 1600}, Case{kModeKeyCapture, 1000}}) {
        SCOPED_TRACE(c.mode);
        fromServer.clear();
        editors::MacroRecorder recorder;
        recorder.Start(editors::RecordMode::NoDelay, editors::InsertMode::Append, 0);
        std::vector<KeyEvent> heard;
        ASSERT_EQ(hook.Install(
                      c.mode,
                      [&](std::optional<HookMessage>, const KeyEvent& key) {
                          heard.push_back(key);
                          recorder.RecordKey(editors::InsertMode::Append, key.key.scanCode,
                                             key.key.extended, key.down, 0);
                      },
                      nullptr),
                  1);
        XTestFakeKeyEvent(test_, kKeycodeA, True, 0);
        XSync(test_, False);
        const auto readFor = [raw](int ms) {
            const auto until = Clock::now() + std::chrono::milliseconds(ms);
            while (Clock::now() < until) {
                raw->DispatchPending();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        };
        readFor(c.holdMs);
        XTestFakeKeyEvent(test_, kKeycodeA, False, 0);
        XSync(test_, False);
        readFor(100);
        hook.Remove();
        int pressesFromServer = 0, releasesFromServer = 0;
        for (const KeyEvent& key : fromServer)
            (key.down ? pressesFromServer : releasesFromServer)++;
        EXPECT_GT(pressesFromServer, 1) << "the server did not repeat the held key";
        EXPECT_EQ(releasesFromServer, 1) << "auto-repeat is not detectable";
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_TRUE(heard[0].down);
        EXPECT_FALSE(heard[1].down);
        EXPECT_EQ(recorder.Steps().size(), 2u);
    }
}

}  // namespace
}  // namespace rerov::input_hook

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // An X server resets when its last client leaves and refuses connections meanwhile: one
    // connection stays open for the whole run.
    Display* keeper = qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : XOpenDisplay(nullptr);
    const int result = RUN_ALL_TESTS();
    if (keeper != nullptr) XCloseDisplay(keeper);
    return result;
}
