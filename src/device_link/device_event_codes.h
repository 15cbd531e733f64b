#pragma once
// The values the devices report by themselves on their event interface, one 16-bit code per
// input report. Every family reads a part of them and the simulator sends them: they have
// this one home. Pure constants, no Qt.

#include <cstdint>

namespace rerov::event_code {

inline constexpr uint16_t kConfigChanged = 0x0401;       // read the settings again
inline constexpr uint16_t kProfileDataChanged = 0x0402;  // and the profile's data too
inline constexpr uint16_t kReactiveFlash = 0x0403;       // the mouse: a press to answer
inline constexpr uint16_t kKeepAlive = 0x0404;           // the keyboard: nothing to do
inline constexpr uint16_t kKeyPressedBase = 0x0500;      // + the device key position
inline constexpr uint16_t kKeyReleasedBase = 0x0600;     // + the device key position
inline constexpr uint16_t kProfileBase = 0x1000;         // + onboard profile n
inline constexpr uint16_t kProfileFieldBase = 0x1100;    // + 16 m + n: profile n, field m

/// The part of a code that says its kind (the base of the forms with a number in them).
constexpr uint16_t KindOf(uint16_t code) { return code & 0xFF00; }
/// The number in the low byte: a key position.
constexpr int PositionOf(uint16_t code) { return code & 0xFF; }
/// The onboard profile of a profile form (low nibble) and the field of the 0x11 form.
constexpr int ProfileOf(uint16_t code) { return code & 0x0F; }
constexpr int FieldOf(uint16_t code) { return (code >> 4) & 0x0F; }

/// The code of key position `position` pressed or released (one byte).
constexpr uint16_t KeyCode(bool pressed, uint8_t position) {
    return static_cast<uint16_t>((pressed ? kKeyPressedBase : kKeyReleasedBase) | position);
}
/// Onboard profile `profile` chosen (0x10 form), or with field `field` (0x11 form); each a
/// nibble.
constexpr uint16_t ProfileCode(uint8_t profile) {
    return static_cast<uint16_t>(kProfileBase | (profile & 0x0F));
}
constexpr uint16_t ProfileFieldCode(uint8_t profile, uint8_t field) {
    return static_cast<uint16_t>(kProfileFieldBase | ((field & 0x0F) << 4) | (profile & 0x0F));
}

}  // namespace rerov::event_code
