#pragma once
// The mouse's eleven on-screen buttons: their factory codes (device_link/protocol.h, which the
// simulated mouse reads too), by which they are found in the mouse's key table, and their
// names. Pure.

#include <array>
#include <cstdint>
#include <vector>

#include "device_link/protocol.h"

namespace rerov::mouse {

// A button whose factory code is not in the key table has no device position (the
// keyboard's maps use kNoKeyboardPosition, another value).
inline constexpr uint8_t kNoButtonPosition = 170;

// The factory code (type, code, second code) and the name of a button.
struct ButtonDefault : ButtonCode {
    const char* nameKey;  // the language key of the button's name
};

/// Button index -> its factory assignment and name.
extern const std::array<ButtonDefault, kButtonCount> kButtonDefaults;

/// Device key position of each button (kNoButtonPosition when missing): the first position k below
/// `positionCount` whose three bytes in `keyTable` (3 bytes per position) equal the
/// button's factory code. A table shorter than the positions it claims is read as far as
/// it goes.
std::array<uint8_t, kButtonCount> MapButtons(const std::vector<uint8_t>& keyTable,
                                             int positionCount);

}  // namespace rerov::mouse
