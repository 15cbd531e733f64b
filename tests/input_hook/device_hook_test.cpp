// CDeviceHook over a fake backend: modes name their messages, installing twice holds the
// input once, a refused grab installs nothing, and removal and destruction give it back.

#include "input_hook/device_hook.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "tests/input_hook/fake_capture_backend.h"

namespace rerov::input_hook {
namespace {

using FakeState = test::FakeCaptureState;
using FakeBackend = test::FakeCaptureBackend;

// HookMessageName is asked for each message by its number. Messages are numbered from 1 up to
// kHookMessageCount, so the loop starts at 1, not 0.
TEST(DeviceHook, TheTwentyNamesInRegistrationOrder) {
    EXPECT_STREQ(HookMessageName(HookMessage::KeySingleKey), "WM_HOOK_KEY_SINGLEKEY_MSG");
    EXPECT_STREQ(HookMessageName(HookMessage::KeyMsMacroLater), "WM_HOOK_KEY_MSMACROLATER_MSG");
    EXPECT_STREQ(HookMessageName(HookMessage::MouseMove), "UWM_MOUSEMOVE_USER_MSG");
    // Numbers 15 and 19 share their name.
    EXPECT_STREQ(HookMessageName(HookMessage::MouseRButtonDown),
                 HookMessageName(HookMessage::MouseRButtonDownAgain));
    // A set holds each distinct name once. Messages 15 and 19 share a name, so it ends with one
    // entry fewer than there are messages: the 19 checked below.
    std::set<std::string> names;
    for (int i = 1; i <= kHookMessageCount; ++i) {
        const char* name = HookMessageName(static_cast<HookMessage>(i));
        EXPECT_GT(std::strlen(name), 0u) << i;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 19u);
}

// Each record mode maps to its own key message. Only some modes also have a mouse message. A mode
// with no mapping, such as 3 for keys or key capture for the mouse, yields an empty optional
// rather than a default.
TEST(DeviceHook, ModesSendTheirMessages) {
    EXPECT_EQ(KeyMessageOfMode(kModeKeyCapture), HookMessage::KeySingleKey);
    EXPECT_EQ(KeyMessageOfMode(kModeRecordAppend), HookMessage::KeyKbMacro);
    EXPECT_EQ(KeyMessageOfMode(kModeRecordBefore), HookMessage::KeyKbMacroPrevious);
    EXPECT_EQ(KeyMessageOfMode(kModeRecordAfter), HookMessage::KeyKbMacroLater);
    EXPECT_EQ(KeyMessageOfMode(kModeRecordReplace), HookMessage::KeyKbMacroSingle);
    EXPECT_EQ(KeyMessageOfMode(1024), HookMessage::MouKbMacro);
    EXPECT_FALSE(KeyMessageOfMode(3).has_value());
    EXPECT_EQ(MouseMessageOfMode(kModeRecordAppend), HookMessage::KeyMsMacro);
    EXPECT_EQ(MouseMessageOfMode(kModeRecordReplace), HookMessage::KeyMsMacroSingle);
    EXPECT_FALSE(MouseMessageOfMode(kModeKeyCapture).has_value());
}

TEST(DeviceHook, InstallTwiceHoldsTheInputOnceAndRemoveGivesItBack) {
    FakeState state;
    auto backend = std::make_unique<FakeBackend>(&state);
    FakeBackend* fake = backend.get();
    std::vector<std::optional<HookMessage>> keyMessages;
    std::vector<std::optional<HookMessage>> mouseMessages;
    {
        CDeviceHook hook(std::move(backend));
        const auto onKey = [&](std::optional<HookMessage> m, const KeyEvent&) {
            keyMessages.push_back(m);
        };
        const auto onMouse = [&](std::optional<HookMessage> m, const MouseEvent&) {
            mouseMessages.push_back(m);
        };
        // Install returns 1 on success. A second Install while already installed also returns 1
        // and switches the mode, without opening a second grab.
        ASSERT_EQ(hook.Install(kModeKeyCapture, onKey, onMouse), 1);
        ASSERT_EQ(hook.Install(kModeRecordAfter, onKey, onMouse), 1);
        EXPECT_TRUE(state.held);
        // The fake counts every start and stop of its grab. A difference of 1 means the two
        // installs left one grab open.
        EXPECT_EQ(state.starts - state.stops, 1) << "one grab at a time";
        // These events come after the second install, so they carry kModeRecordAfter's messages:
        // KeyKbMacroLater and KeyMsMacroLater.
        fake->Press({0x1E, false});
        fake->Click(kMouseLeftDown);
        hook.Remove();
        EXPECT_FALSE(state.held);
        fake->Press({0x1E, false});  // nothing reported after removal
        // Installing again inside the scope leaves the grab open. That way the check after the
        // scope shows that destruction alone releases the input.
        ASSERT_EQ(hook.Install(kModeKeyCapture, onKey, onMouse), 1);
    }
    EXPECT_FALSE(state.held) << "the destructor gives the input back";
    ASSERT_EQ(keyMessages.size(), 1u);
    EXPECT_EQ(keyMessages[0], HookMessage::KeyKbMacroLater);
    ASSERT_EQ(mouseMessages.size(), 1u);
    EXPECT_EQ(mouseMessages[0], HookMessage::KeyMsMacroLater);
}

TEST(DeviceHook, AFocusLostIsReportedOnlyWhileInstalled) {
    FakeState state;
    auto backend = std::make_unique<FakeBackend>(&state);
    FakeBackend* fake = backend.get();
    CDeviceHook hook(std::move(backend));
    int lost = 0;
    // The handler ends what installed the hook, as the capture session does.
    hook.SetFocusLostHandler([&] {
        ++lost;
        hook.Remove();
    });
    // This loss comes before any install and is ignored.
    fake->LoseFocus();
    ASSERT_EQ(hook.Install(kModeRecordAppend, nullptr, nullptr), 1);
    // The handler removes the hook on the first loss, so the second loss is not reported and lost
    // stays at 1.
    fake->LoseFocus();
    fake->LoseFocus();
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(state.held);
}

TEST(DeviceHook, ARefusedGrabInstallsNothing) {
    FakeState state;
    CDeviceHook hook(std::make_unique<FakeBackend>(&state));
    ASSERT_EQ(hook.Install(kModeRecordAppend, nullptr, nullptr), 1);
    // A refused grab returns 0. It also leaves the hook uninstalled, so the earlier install is
    // gone too, while the earlier mode is kept.
    state.refuse = true;
    EXPECT_EQ(hook.Install(kModeKeyCapture, nullptr, nullptr), 0);
    EXPECT_FALSE(hook.IsInstalled());
    EXPECT_FALSE(state.held);
    EXPECT_EQ(hook.Mode(), kModeRecordAppend) << "the mode stays as it was";
}

TEST(DeviceHook, WithoutBackendOnlyTheWindowCaptures) {
    // With no backend there is nothing to grab. Install returns 0 and the hook names itself
    // "window", capturing only within the program's own window.
    CDeviceHook hook(nullptr);
    EXPECT_EQ(hook.Install(kModeKeyCapture, nullptr, nullptr), 0);
    EXPECT_EQ(hook.BackendName(), "window");
    EXPECT_FALSE(hook.IsDesktopWide());
}

TEST(DeviceHook, TheBestAvailableCaptureIsChosen) {
    struct Case {
        bool x11;
        bool evdev;
        CaptureKind kind;
    };
    // X11 wins whenever it is available. Evdev is used only without X11, and the window only when
    // neither is available.
    const Case cases[] = {
        {true, true, CaptureKind::X11},
        {true, false, CaptureKind::X11},
        {false, true, CaptureKind::Evdev},
        {false, false, CaptureKind::Window},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseCaptureKind(c.x11, c.evdev), c.kind) << c.x11 << c.evdev;
    }
}

}  // namespace
}  // namespace rerov::input_hook
