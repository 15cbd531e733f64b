// The X server's device pixels turned into the window's coordinates, as the hook capture
// places a captured click before the stop button and the key field are compared with it;
// and the window's hook, whose events reach the editors only while the system is awake.

#include "shell/hook_key_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "shell/main_wnd.h"
#include "tests/input_hook/fake_capture_backend.h"
#include "tests/shell/shell_test_support.h"

namespace rerov::shell {
namespace {

struct PlaceCase {
    QPoint device;
    QPoint screenOrigin;
    qreal scale;
    QPoint logical;
};

TEST(HookKeyCapture, DevicePixelsBecomeTheWindowsCoordinates) {
    const PlaceCase cases[] = {
        {{640, 360}, {0, 0}, 1.0, {640, 360}},
        {{640, 360}, {0, 0}, 2.0, {320, 180}},
        {{641, 361}, {0, 0}, 2.0, {321, 181}},       // rounded, as the window rounds
        {{2000, 500}, {1600, 0}, 2.0, {1800, 250}},  // a second screen right of the first
        {{300, 150}, {0, 0}, 1.5, {200, 100}},
        {{5, 5}, {0, 0}, 0.0, {5, 5}},  // a scale no screen has is no scale
    };
    for (const PlaceCase& c : cases) {
        EXPECT_EQ(LogicalOfDevicePixels(c.device, c.screenOrigin, c.scale), c.logical)
            << c.device.x() << "," << c.device.y() << " at " << c.scale;
    }
}

// Between the system's suspend and its resume the hook's events are dropped, for the key
// editor's capture and the macro recorder alike; before and after they pass.
TEST(HookKeyCapture, TheWindowsHookDropsWhatComesWhileTheSystemSleeps) {
    test::MainWindowOnSim sim;
    ASSERT_NE(sim.window, nullptr);
    CMainWnd& wnd = *sim.window;
    input_hook::test::FakeCaptureState state;
    auto backend = std::make_unique<input_hook::test::FakeCaptureBackend>(&state);
    input_hook::test::FakeCaptureBackend* fake = backend.get();
    ASSERT_TRUE(wnd.UseCaptureBackend(std::move(backend)));
    wnd.show();
    ASSERT_TRUE(wnd.IsStarted());
    ASSERT_TRUE(wnd.IsAwake());

    auto* keys = wnd.KeyCapture();
    auto* recorder = dynamic_cast<MacroCaptureSource*>(keys);
    ASSERT_NE(recorder, nullptr);
    const struct {
        const char* capture;
        std::function<bool(std::vector<int>*)> start;
    } captures[] = {
        {"key capture",
         [&](std::vector<int>* seen) {
             return keys->StartKeyCapture(
                 [seen](input_hook::ScanKey key) { seen->push_back(key.scanCode); },
                 [seen](int, int) { seen->push_back(-1); });
         }},
        {"recording",
         [&](std::vector<int>* seen) {
             return recorder->StartRecordCapture(
                 editors::InsertMode::Append,
                 [seen](input_hook::ScanKey key, bool) { seen->push_back(key.scanCode); },
                 [seen](int, int, int, int) { seen->push_back(-1); });
         }},
    };
    for (const auto& capture : captures) {
        std::vector<int> seen;
        ASSERT_TRUE(capture.start(&seen)) << capture.capture;
        fake->Press({0x1E, false});
        wnd.OnPrepareForSleep(true);
        fake->Press({0x30, false});
        fake->Click(input_hook::kMouseLeftDown);
        wnd.OnPrepareForSleep(false);
        fake->Press({0x2E, false});
        fake->Click(input_hook::kMouseLeftDown);
        EXPECT_EQ(seen, (std::vector<int>{0x1E, 0x2E, -1})) << capture.capture;
        keys->StopKeyCapture();
        EXPECT_FALSE(state.held) << capture.capture;
    }
}

}  // namespace
}  // namespace rerov::shell
