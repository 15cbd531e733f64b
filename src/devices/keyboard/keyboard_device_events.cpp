/*
 * Input threads deliver each device event code to HandleEventCode, which turns configuration and
 * profile-data changes into a resync, key presses into reactive preview steps and profile reports
 * into the current onboard profile. A profile-data change also sets the program-wide reload
 * marker, which BeforeSyncRead consumes on the following sync.
 */
#include "devices/keyboard/keyboard_device.h"

// Device events, input threads and power status.

#include "device_link/supported_devices.h"
#include "devices/keyboard/keyboard_event_codes.h"
#include "devices/keyboard/parameter_block.h"

namespace rerov {
namespace {

// The lighting modes whose preview reacts to key presses.
constexpr std::array<int, 4> kReactiveModes{25, 8, 7, 9};

}  // namespace

CZidiraKeyboardDevice::~CZidiraKeyboardDevice() {
    // The threads call into this object: they end before anything of it goes.
    StopAnimation();
    StopEventReaders();
}

void CZidiraKeyboardDevice::SetProfileListReload(std::function<void()> reload) {
    profileListReload_ = std::move(reload);
}

void CZidiraKeyboardDevice::HandleEventCode(uint16_t code) {
    const keyboard::DeviceEvent event = keyboard::DecodeEventCode(code);
    switch (event.kind) {
        case keyboard::EventKind::ProfileDataChanged:
            // Falls through: a profile-data change needs the same resync, with the marker telling
            // BeforeSyncRead to reload first.
            SetProfileReloadMarker(kProfileReloadMarker);
            [[fallthrough]];
        case keyboard::EventKind::ConfigChanged:
            RequestResync();
            break;
        case keyboard::EventKind::KeyPressed:
            OnKeyEvent(event.position, keyboard::kKeyPress);
            break;
        case keyboard::EventKind::KeyReleased:
            OnKeyEvent(event.position, keyboard::kKeyRelease);
            break;
        case keyboard::EventKind::ProfileReport:
            OnProfileReport(code);
            break;
        case keyboard::EventKind::KeepAlive:
        case keyboard::EventKind::Unknown:
            break;
    }
}

void CZidiraKeyboardDevice::BeforeSyncRead() {
    if (ProfileReloadMarker() != kProfileReloadMarker) return;
    if (profileListReload_) profileListReload_();
    ApplyProfile();
    // Cleared only after the reload, so a later sync without event 0x402 applies nothing.
    SetProfileReloadMarker(0);
}

void CZidiraKeyboardDevice::OnKeyEvent(int position, int action) {
    // Outside 0..255 the cast below would wrap (256 to 0) and hit another key, so such positions
    // are dropped.
    if (position < 0 || position > UINT8_MAX) return;
    const int key = KeyAtPosition(*PositionMapsSnapshot(), static_cast<uint8_t>(position));
    if (key < 0 || key >= kKeyboardKeyCount) return;
    const int mode = Lighting().Setting().bytes[LightSetting::kMode];
    // Only modes 25, 8, 7 and 9 react to keys; in any other mode the event is ignored.
    for (int reactive : kReactiveModes) {
        if (mode == reactive) {
            ReactiveKeyStep(mode, key, action);
            return;
        }
    }
}

void CZidiraKeyboardDevice::OnProfileReport(uint16_t code) {
    if (!MainLink().IsConnected()) return;
    const keyboard::DeviceEvent event = keyboard::DecodeEventCode(code);
    if (event.kind != keyboard::EventKind::ProfileReport) return;
    SetCurrentOnboardProfile(event.profile);
    // A negative field means the report carries none, and the block's byte is left as it was.
    if (event.field >= 0) {
        std::lock_guard<std::mutex> guard(parametersLock_);
        parameterBlock_[keyboard::kProfileFieldByte] = static_cast<uint8_t>(event.field);
    }
    // Widgets belong to the UI thread: the settings are shown there, not on this thread.
    OnUiThread([this] { AnnounceSettings(); });
}

}  // namespace rerov
