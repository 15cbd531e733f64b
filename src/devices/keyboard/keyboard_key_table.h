#pragma once
// The keyboard key table: for every key index of the page, the factory code (assignment
// type, value, code) the keyboard reports for that key in its own factory key table. The
// read-out finds each key's device position by looking its triple up there. The codes are
// those of device_link/keyboard_keys.def.

#include <array>
#include <cstddef>

#include "device_link/keyboard_keys.h"

namespace rerov {

/// Key indices of the table (the page's keys). Indices from 126 on name no key and all hold
/// (0x20, 0, 0).
inline constexpr size_t kKeyCodeTripleCount = kKeyboardKeyIndices;

/// The factory triple of every key index.
const std::array<KeyCodeTriple, kKeyCodeTripleCount>& KeyboardKeyTable();

/// The factory triple of key index `key`; (0, 0, 0) for an index outside the table.
KeyCodeTriple FactoryTripleOfKey(int key);

}  // namespace rerov
