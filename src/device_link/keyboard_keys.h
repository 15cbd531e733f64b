#pragma once
// The keyboard's keys by key index: the cell of each key's light in the key matrix, the
// factory code the keyboard reports for the key and the key's name key. The host (key
// table, position maps, names, lighting preview) and the simulated firmware (its factory
// key table) take them from here; the rows themselves live in keyboard_keys.def, which the
// layout generator reads as well. Everything is constant, built at compile time.

#include <array>
#include <cstddef>
#include <cstdint>

namespace rerov {

/// A key code as a key table holds it: assignment type, value, code.
struct KeyCodeTriple {
    uint8_t type = 0;
    uint8_t value = 0;
    uint8_t code = 0;
    bool operator==(const KeyCodeTriple&) const = default;
};

/// Key indices 0..169 (the page's numbering of keys and lights).
inline constexpr size_t kKeyboardKeyIndices = 170;
/// The key matrix: 23 columns left to right, 6 rows top to bottom.
inline constexpr int kKeyMatrixColumns = 23;
inline constexpr int kKeyMatrixRows = 6;
/// Column and row of a key index without a cell.
inline constexpr int kNoCell = -1;
/// The factory code of every index without a key; it matches no key on the keyboard.
inline constexpr KeyCodeTriple kNoKeyTriple{0x20, 0x00, 0x00};

struct KeyboardKey {
    int column = kNoCell;
    int row = kNoCell;
    KeyCodeTriple factory = kNoKeyTriple;
    const char* nameKey = "";  // "" when the factory code names nothing
    bool hasSwitch = false;    // a key, not only a light (or nothing)
};

namespace keyboard_keys_detail {

struct Line {
    int index;
    int column;
    int row;
    KeyCodeTriple factory;
    const char* nameKey;
    bool hasSwitch;
};

inline constexpr Line kLines[] = {
#define KEYBOARD_KEY(index, column, row, type, value, code, name) \
    {index, column, row, {type, value, code}, name, true},
#define KEYBOARD_LIGHT(index, column, row) {index, column, row, kNoKeyTriple, "", false},
#include "device_link/keyboard_keys.def"
#undef KEYBOARD_KEY
#undef KEYBOARD_LIGHT
};

// Keys first, then lights, each line the next index; every cell inside the matrix and
// held by one index only.
constexpr bool LinesAreWellFormed() {
    bool taken[kKeyMatrixColumns][kKeyMatrixRows] = {};
    bool lightsStarted = false;
    for (size_t i = 0; i < std::size(kLines); ++i) {
        const Line& line = kLines[i];
        if (line.index != static_cast<int>(i)) return false;
        if (line.hasSwitch && lightsStarted) return false;
        lightsStarted = lightsStarted || !line.hasSwitch;
        if (line.column < 0 || line.column >= kKeyMatrixColumns) return false;
        if (line.row < 0 || line.row >= kKeyMatrixRows) return false;
        if (taken[line.column][line.row]) return false;
        taken[line.column][line.row] = true;
    }
    return std::size(kLines) <= kKeyboardKeyIndices;
}
static_assert(LinesAreWellFormed(), "keyboard_keys.def: one line per index, keys first");

constexpr std::array<KeyboardKey, kKeyboardKeyIndices> BuildKeys() {
    std::array<KeyboardKey, kKeyboardKeyIndices> keys{};
    for (const Line& line : kLines) {
        keys[static_cast<size_t>(line.index)] = {line.column, line.row, line.factory, line.nameKey,
                                                 line.hasSwitch};
    }
    return keys;
}

constexpr size_t CountSwitches() {
    size_t count = 0;
    for (const Line& line : kLines) count += line.hasSwitch ? 1 : 0;
    return count;
}

}  // namespace keyboard_keys_detail

/// Every key index's cell, factory code and name key.
inline constexpr std::array<KeyboardKey, kKeyboardKeyIndices> kKeyboardKeys =
    keyboard_keys_detail::BuildKeys();

/// Key indices below this have a key; the indices from it on are lights only, or nothing.
inline constexpr size_t kKeyboardSwitchKeys = keyboard_keys_detail::CountSwitches();

}  // namespace rerov
