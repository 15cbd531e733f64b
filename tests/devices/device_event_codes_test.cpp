// The event codes as the simulator composes them and as each family reads them: one table of
// codes, read back the same by the keyboard and the mouse; and the re-read each family asks
// for when its device reports a change of its own.
#include "device_link/device_event_codes.h"

#include <gtest/gtest.h>

#include <vector>

#include "device_link/supported_devices.h"
#include "devices/family_devices.h"
#include "devices/keyboard/keyboard_event_codes.h"
#include "devices/mouse/mouse_report_codes.h"
#include "tests/support/list_entry_observer.h"

namespace rerov {
namespace {

// Each code built by the simulator's helpers must equal its expected value and decode the same way
// in the keyboard and mouse readers, so both families read one table.
TEST(DeviceEventCodes, ComposedCodesReadBackAsTheFamiliesReadThem) {
    struct Case {
        uint16_t code;
        uint16_t expected;
        keyboard::EventKind keyboard;
        mouse::ReportKind mouse;
        int profile;
        int field;  // the 0x11 form's field, -1 for none
    };
    // Key codes carry the position in the low byte: pressed 0x3A gives 0x053A and released 0xFF
    // gives 0x06FF. The mouse ignores both.
    const Case cases[] = {
        {event_code::KeyCode(true, 0x3A), 0x053A, keyboard::EventKind::KeyPressed,
         mouse::ReportKind::Ignored, 0, -1},
        {event_code::KeyCode(false, 0xFF), 0x06FF, keyboard::EventKind::KeyReleased,
         mouse::ReportKind::Ignored, 0, -1},
        {event_code::ProfileCode(3), 0x1003, keyboard::EventKind::ProfileReport,
         mouse::ReportKind::ProfileChanged, 3, -1},
        {event_code::ProfileFieldCode(2, 4), 0x1142, keyboard::EventKind::ProfileReport,
         mouse::ReportKind::ProfileAndStageChanged, 2, 4},
        {event_code::ProfileFieldCode(15, 15), 0x11FF, keyboard::EventKind::ProfileReport,
         mouse::ReportKind::ProfileAndStageChanged, 15, 15},
        {event_code::kConfigChanged, 0x0401, keyboard::EventKind::ConfigChanged,
         mouse::ReportKind::SyncRequest, 0, -1},
        {event_code::kProfileDataChanged, 0x0402, keyboard::EventKind::ProfileDataChanged,
         mouse::ReportKind::SyncRequest, 0, -1},
        {event_code::kReactiveFlash, 0x0403, keyboard::EventKind::Unknown,
         mouse::ReportKind::ReactiveFlash, 0, -1},
        {event_code::kKeepAlive, 0x0404, keyboard::EventKind::KeepAlive, mouse::ReportKind::Ignored,
         0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.code, c.expected);
        const keyboard::DeviceEvent event = keyboard::DecodeEventCode(c.code);
        EXPECT_EQ(event.kind, c.keyboard) << std::hex << c.code;
        const mouse::DeviceReport report = mouse::ParseDeviceReport(c.code);
        EXPECT_EQ(report.kind, c.mouse) << std::hex << c.code;
        // Per the table, ProfileFieldCode(2, 4) gives 0x1142: field 4 in the high nibble and
        // profile 2 in the low nibble. The mouse reads the field as its stage and reports stage 0
        // for the plain profile form.
        if (c.keyboard == keyboard::EventKind::ProfileReport) {
            EXPECT_EQ(event.profile, c.profile) << std::hex << c.code;
            EXPECT_EQ(event.field, c.field) << std::hex << c.code;
            EXPECT_EQ(report.profile, c.profile) << std::hex << c.code;
            EXPECT_EQ(report.stage, c.field < 0 ? 0 : c.field) << std::hex << c.code;
        }
        if (c.keyboard == keyboard::EventKind::KeyPressed ||
            c.keyboard == keyboard::EventKind::KeyReleased) {
            // A key event's position is the code's low byte.
            EXPECT_EQ(event.position, c.code & 0xFF) << std::hex << c.code;
        }
    }
}

// Records the delay of each re-read the device asks for and ignores requests for light frames.
struct ResyncRecorder : DeviceListEntry {
    std::vector<int> delays;
    void RequestSync(int delayMs) override { delays.push_back(delayMs); }
    void LightFramesWanted() override {}
};

TEST(DeviceEventCodes, ASettingsChangeTheDeviceReportsIsReadAgainAfterItsFamilysDelay) {
    struct Case {
        int family;
        int delayMs;
    };
    // The pad waits ten times as long as the keyboard and the mouse.
    const Case cases[] = {{kFamilyMouse, 50}, {kFamilyKeyboard, 50}, {kFamilyMousePad, 500}};
    for (const Case& c : cases) {
        // An empty device record is enough, because only the family decides the delay.
        auto device = CreateFamilyDevice(c.family, SupportedDevice{});
        ASSERT_NE(device, nullptr) << c.family;
        ResyncRecorder entry;
        test::ListEntryObserver observer(entry);
        device->SetObserver(&observer);
        // One config-changed code must lead to exactly one re-read request, after the family's
        // delay.
        device->HandleEventCode(event_code::kConfigChanged);
        EXPECT_EQ(entry.delays, std::vector<int>{c.delayMs}) << "family " << c.family;
        // Cleared before observer and entry leave scope at the end of the iteration, since the
        // device outlives both and must not keep a pointer to them.
        device->SetObserver(nullptr);
    }
}

}  // namespace
}  // namespace rerov
