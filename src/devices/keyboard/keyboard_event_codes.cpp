/*
 * Turns one 16-bit code from the keyboard's secondary interface into a DeviceEvent. The three
 * fixed codes are matched whole first. The rest are split into a kind and its payload: a key
 * position, or an onboard profile and a field. Any other code comes back as Unknown with the
 * default fields.
 */
#include "devices/keyboard/keyboard_event_codes.h"

namespace rerov::keyboard {

DeviceEvent DecodeEventCode(uint16_t code) {
    DeviceEvent event;
    switch (code) {
        case event_code::kConfigChanged:
            event.kind = EventKind::ConfigChanged;
            return event;
        case event_code::kProfileDataChanged:
            event.kind = EventKind::ProfileDataChanged;
            return event;
        case event_code::kKeepAlive:
            event.kind = EventKind::KeepAlive;
            return event;
        default:
            break;
    }
    // Codes not matched whole are classed by the kind part that KindOf takes from them. A code
    // that fits no kind falls through as Unknown, with position 0, profile 0 and field -1.
    const uint16_t kind = event_code::KindOf(code);
    if (kind == event_code::kKeyPressedBase || kind == event_code::kKeyReleasedBase) {
        event.kind =
            kind == event_code::kKeyPressedBase ? EventKind::KeyPressed : EventKind::KeyReleased;
        event.position = event_code::PositionOf(code);
    } else if (kind == event_code::kProfileBase || kind == event_code::kProfileFieldBase) {
        event.kind = EventKind::ProfileReport;
        event.profile = event_code::ProfileOf(code);
        if (kind == event_code::kProfileFieldBase) event.field = event_code::FieldOf(code);
    }
    return event;
}

}  // namespace rerov::keyboard
