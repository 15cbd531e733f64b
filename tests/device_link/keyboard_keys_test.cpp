// The keyboard's key data against its documented values: cells of the key matrix, factory
// codes, name keys and how many indices are keys, lights only or nothing.

#include "device_link/keyboard_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

namespace rerov {
namespace {

struct KeyCase {
    int index;
    bool hasSwitch;
    int column;
    int row;
    KeyCodeTriple factory;
    const char* nameKey;
};

constexpr KeyCodeTriple kNoKey{0x20, 0x00, 0x00};

// Documented cells of the key matrix (column by column, rows 0 to 5) and rows of the keyboard
// key table, with the key's name key; then lights without a key, which report no code.
const KeyCase kDocumentedKeys[] = {
    {0, true, 2, 0, {0x20, 0x00, 0x29}, "keyboard_key_Esc"},
    {1, true, 3, 0, {0x20, 0x00, 0x3A}, "keyboard_key_F1"},
    {15, true, 18, 0, {0x20, 0x00, 0x48}, "keyboard_key_Pause"},
    {16, true, 22, 2, {0xA0, 0x1B, 0x00}, "keyboard_key_GM"},
    {17, true, 19, 0, {0x30, 0x92, 0x01}, "keyboard_key_Launch App2"},
    {20, true, 22, 0, {0x30, 0xE9, 0x00}, "keyboard_key_Volume Up"},
    {21, true, 1, 1, {0x20, 0x00, 0x35}, "keyboard_key_`"},
    {42, true, 1, 2, {0x20, 0x00, 0x2B}, "keyboard_key_Tab"},
    {46, true, 5, 2, {0x20, 0x00, 0x15}, "keyboard_key_R"},
    {62, true, 13, 3, {0x20, 0x00, 0x32}, "keyboard_key_K42"},
    {64, true, 2, 3, {0x20, 0x00, 0x04}, "keyboard_key_A"},
    {83, true, 17, 3, {0x20, 0x00, 0x88}, "keyboard_key_K133"},
    {84, true, 1, 4, {0x20, 0x02, 0x00}, "keyboard_key_LShift"},
    {95, true, 15, 4, {0x20, 0x20, 0x00}, "keyboard_key_RShift"},
    {101, true, 15, 1, {0x20, 0x00, 0x89}, "keyboard_key_K14"},
    {104, true, 20, 5, kNoKey, ""},
    {105, true, 1, 5, {0x20, 0x01, 0x00}, "keyboard_key_LCtrl"},
    {108, true, 7, 5, {0x20, 0x00, 0x2C}, "keyboard_key_Space"},
    {110, true, 12, 5, {0xA0, 0x01, 0x00}, "keyboard_key_FN"},
    {118, true, 22, 4, {0x20, 0x00, 0x58}, "keyboard_key_Num Enter"},
    {119, true, 22, 3, {0x20, 0x00, 0x57}, "keyboard_key_Num +"},
    {120, true, 0, 1, {0xD0, 0xA2, 0x01}, "keyboard_key_M1"},
    {124, true, 0, 5, {0xD0, 0xA2, 0x05}, "keyboard_key_M5"},
    {125, true, 11, 5, {0x20, 0x80, 0x00}, "keyboard_key_RWin"},
    {126, false, 5, 5, kNoKey, ""},
    {131, false, 22, 5, kNoKey, ""},
    {132, false, 18, 3, kNoKey, ""},
    {133, false, 7, 0, kNoKey, ""},
    {135, false, 3, 5, kNoKey, ""},
};

TEST(KeyboardKeys, DocumentedKeysAndLightsHaveTheirCellCodeAndName) {
    for (const KeyCase& c : kDocumentedKeys) {
        SCOPED_TRACE(c.index);
        const KeyboardKey& key = kKeyboardKeys[static_cast<size_t>(c.index)];
        EXPECT_EQ(key.hasSwitch, c.hasSwitch);
        EXPECT_EQ(key.column, c.column);
        EXPECT_EQ(key.row, c.row);
        EXPECT_EQ(key.factory, c.factory);
        EXPECT_EQ(std::string(key.nameKey), c.nameKey);
    }
}

TEST(KeyboardKeys, CountsOfKeysLightsAndEmptyIndices) {
    ASSERT_EQ(kKeyboardKeys.size(), 170u);
    EXPECT_EQ(kKeyboardSwitchKeys, 126u);
    int keys = 0;
    int lightsOnly = 0;
    int named = 0;
    std::set<std::pair<int, int>> cells;
    for (size_t index = 0; index < kKeyboardKeys.size(); ++index) {
        SCOPED_TRACE(index);
        const KeyboardKey& key = kKeyboardKeys[index];
        EXPECT_EQ(key.hasSwitch, index < 126);
        keys += key.hasSwitch ? 1 : 0;
        named += std::string(key.nameKey).empty() ? 0 : 1;
        if (key.column != kNoCell) {
            EXPECT_TRUE(cells.insert({key.column, key.row}).second) << "cell held twice";
            lightsOnly += key.hasSwitch ? 0 : 1;
        }
        if (index >= 136) {
            EXPECT_EQ(key.column, kNoCell);
            EXPECT_EQ(key.row, kNoCell);
            EXPECT_EQ(key.factory, kNoKey);
        }
    }
    EXPECT_EQ(keys, 126);
    EXPECT_EQ(lightsOnly, 10);
    EXPECT_EQ(named, 125) << "every key but index 104 has a name";
    // 23 x 6 cells, two of them empty: column 0 and column 1 in row 0.
    EXPECT_EQ(cells.size(), 136u);
    EXPECT_FALSE(cells.count({0, 0}));
    EXPECT_FALSE(cells.count({1, 0}));
}

// The read-out finds a key by its code, so no two keys may report the same one.
TEST(KeyboardKeys, EveryKeyReportsItsOwnCode) {
    std::set<std::tuple<int, int, int>> codes;
    for (size_t index = 0; index < kKeyboardSwitchKeys; ++index) {
        const KeyCodeTriple& t = kKeyboardKeys[index].factory;
        EXPECT_TRUE(codes.insert({t.type, t.value, t.code}).second) << "key index " << index;
    }
}

}  // namespace
}  // namespace rerov
