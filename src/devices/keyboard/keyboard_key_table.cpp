/*
 * Builds, at compile time, the factory triple of each key index from the keyboard key list, and
 * serves it as a whole or by index.
 */
#include "devices/keyboard/keyboard_key_table.h"

namespace rerov {

namespace {

constexpr std::array<KeyCodeTriple, kKeyCodeTripleCount> MakeTable() {
    std::array<KeyCodeTriple, kKeyCodeTripleCount> table{};
    for (size_t i = 0; i < table.size(); ++i) table[i] = kKeyboardKeys[i].factory;
    return table;
}

constexpr std::array<KeyCodeTriple, kKeyCodeTripleCount> kTable = MakeTable();

}  // namespace

const std::array<KeyCodeTriple, kKeyCodeTripleCount>& KeyboardKeyTable() { return kTable; }

KeyCodeTriple FactoryTripleOfKey(int key) {
    // A negative or too large index gives a value-initialised triple instead of reading out of
    // range.
    if (key < 0 || static_cast<size_t>(key) >= kTable.size()) return {};
    return kTable[static_cast<size_t>(key)];
}

}  // namespace rerov
