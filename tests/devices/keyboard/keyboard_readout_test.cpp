/*
 * Checks how the host turns a keyboard's factory key table and LED table into per-key position and
 * LED maps. It tests the pure functions KeyboardKeyTable, FactoryTripleOfKey and BuildPositionMaps
 * first, then the device object end to end on the simulated bus. The fixture tests connect the
 * simulated keyboard, call ReadGeometry or ReadAll, and compare the device's maps with the
 * simulated firmware's own tables. They also compare against the requests recorded per command
 * byte: three bytes per position for 0x07, one per position for 0x1B. They check that one 0x02
 * request follows a successful read, and what stays unchanged when a read is refused or fails.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "devices/keyboard/keyboard_key_table.h"
#include "devices/keyboard/keyboard_position_maps.h"
#include "sim/keyboard_layout.h"
#include "tests/devices/keyboard/keyboard_files.h"
#include "tests/devices/keyboard/keyboard_test_support.h"

namespace rerov::test {
namespace {

// The host's key table holds the documented factory codes, indices from 126 on the code of
// no key, and nothing outside it.
TEST(KeyboardKeyTable, HoldsTheFactoryCodesOfTheKeyIndices) {
    const auto& table = KeyboardKeyTable();
    // 170 entries cover key indices 0 to 169, so 170 is the first index outside the table.
    ASSERT_EQ(table.size(), 170u);
    EXPECT_EQ(table[0], (KeyCodeTriple{0x20, 0x00, 0x29}));
    EXPECT_EQ(table[17], (KeyCodeTriple{0x30, 0x92, 0x01}));
    EXPECT_EQ(table[110], (KeyCodeTriple{0xA0, 0x01, 0x00}));
    EXPECT_EQ(table[124], (KeyCodeTriple{0xD0, 0xA2, 0x05}));
    // Key 125 is read through FactoryTripleOfKey rather than the table, so the accessor is checked
    // against the same factory data.
    EXPECT_EQ(FactoryTripleOfKey(125), (KeyCodeTriple{0x20, 0x80, 0x00}));
    for (size_t key = 126; key < table.size(); ++key) {
        EXPECT_EQ(table[key], (KeyCodeTriple{0x20, 0, 0})) << "key index " << key;
    }
    // Indices on either side of the table, -1 and 170, give a value-initialized triple instead of
    // an entry.
    EXPECT_EQ(FactoryTripleOfKey(-1), KeyCodeTriple{});
    EXPECT_EQ(FactoryTripleOfKey(170), KeyCodeTriple{});
}

// A factory table of `positions` zero triples with the given triples placed.
std::vector<uint8_t> FactoryTable(int positions, const std::map<int, KeyCodeTriple>& placed) {
    // Each position takes three consecutive bytes in the order type, value, code, so position p
    // starts at byte 3 * p; every placed p must be below `positions`.
    std::vector<uint8_t> table(static_cast<size_t>(positions) * 3, 0);
    for (const auto& [p, t] : placed) {
        table[3 * p] = t.type;
        table[3 * p + 1] = t.value;
        table[3 * p + 2] = t.code;
    }
    return table;
}

TEST(KeyboardPositionMaps, FindEachKeyAtTheFirstPositionHoldingItsTriple) {
    const KeyCodeTriple esc = FactoryTripleOfKey(0);
    const KeyCodeTriple f1 = FactoryTripleOfKey(1);
    std::vector<uint8_t> leds(20);
    // LED numbers 100 to 119 make each position's LED distinct, so a key mapped to the wrong
    // position also shows a wrong LED.
    std::iota(leds.begin(), leds.end(), uint8_t{100});
    leds[9] = 255;  // no LED under position 9

    // Esc at 7; F1 at 12 and 4: the lower wins; Alt (key 105) at 9 without a LED.
    const PositionMaps maps = BuildPositionMaps(
        FactoryTable(20, {{7, esc}, {12, f1}, {4, f1}, {9, FactoryTripleOfKey(105)}}), leds, 20);
    EXPECT_EQ(maps.keyPosition.at(0), 7);
    EXPECT_EQ(maps.lightPosition.at(0), leds[7]);
    // F1's triple sits at positions 4 and 12; the lower position, 4, is the one kept.
    EXPECT_EQ(maps.keyPosition.at(1), 4);
    EXPECT_EQ(maps.lightPosition.at(1), leds[4]);
    EXPECT_EQ(maps.keyPosition.at(105), 9);
    // An LED byte of 255 leaves the key out of lightPosition altogether rather than storing 255.
    EXPECT_EQ(maps.lightPosition.count(105), 0u);
    // The zero triples at the other positions match no key here, so exactly the three placed keys
    // are found.
    EXPECT_EQ(maps.keyPosition.size(), 3u);
}

TEST(KeyboardPositionMaps, SearchOnlyThePositionsTheDeviceReports) {
    const std::vector<uint8_t> factory = FactoryTable(20, {{15, FactoryTripleOfKey(0)}});
    const std::vector<uint8_t> leds(20, 1);
    // With the key at position 15, a count of 15 searches positions 0 to 14 and misses it, while
    // 16 reaches it.
    EXPECT_TRUE(BuildPositionMaps(factory, leds, 15).keyPosition.empty());
    EXPECT_EQ(BuildPositionMaps(factory, leds, 16).keyPosition.at(0), 15);
    // A count larger than the tables reads no further than they go.
    EXPECT_EQ(BuildPositionMaps(factory, leds, 170).keyPosition.at(0), 15);
    // A count of zero searches nothing.
    EXPECT_TRUE(BuildPositionMaps(factory, leds, 0).keyPosition.empty());
}

TEST(KeyboardPositionMaps, LetEveryUnnamedKeyClaimTheFirstEmptyKeyPosition) {
    // Key 104 and every index from 126 on share (0x20, 0, 0).
    const PositionMaps maps = BuildPositionMaps(FactoryTable(10, {{6, KeyCodeTriple{0x20, 0, 0}}}),
                                                std::vector<uint8_t>(10, 3), 10);
    // Keys that share one triple each map to the first position holding it, so one position can
    // belong to many keys.
    EXPECT_EQ(maps.keyPosition.at(104), 6);
    EXPECT_EQ(maps.keyPosition.at(126), 6);
    EXPECT_EQ(maps.keyPosition.at(169), 6);
}

using KeyboardReadout = KeyboardSimTest;

size_t BytesRequested(const std::vector<CommandReport>& reports) {
    size_t total = 0;
    // Summing payload lengths counts a table read split over several reports as the total number
    // of bytes asked for.
    for (const CommandReport& r : reports) total += r.DataLength();
    return total;
}

TEST_F(KeyboardReadout, MapsEveryKeyOfTheFirmwareToItsPositionAndLed) {
    Connect();
    ASSERT_TRUE(device_->ReadGeometry());
    const std::vector<uint8_t> leds = Firmware().LedTable();
    for (int key = 0; key < kDownloadKeyCount; ++key) {
        // A negative position means the simulated layout has no such key, and the device must then
        // report kNoKeyboardPosition.
        const int position = sim::FirstPositionOfKey(key);
        if (position < 0) {
            EXPECT_EQ(device_->KeyPosition(key), kNoKeyboardPosition) << "key " << key;
            continue;
        }
        EXPECT_EQ(device_->KeyPosition(key), position) << "key " << key;
        // The expected LED is the firmware's LED table entry at the key's first position.
        EXPECT_EQ(device_->LedNumber(key), leds[static_cast<size_t>(position)]) << "key " << key;
    }
    const int count = Firmware().KeyPositionCount();
    EXPECT_EQ(device_->KeyPositionCount(), count);
    // The factory table read asks for three bytes per reported position, e.g. 104 positions give
    // 312 bytes.
    EXPECT_EQ(BytesRequested(Sent(0x07)), static_cast<size_t>(count) * 3);
    EXPECT_EQ(BytesRequested(Sent(0x1B)), static_cast<size_t>(count));
    const std::vector<uint8_t> factory = device_->FactoryKeyTable();
    const std::vector<uint8_t> firmware = Firmware().FactoryKeyTable();
    // Only the bytes of the reported positions, count * 3, are compared with the firmware's table.
    EXPECT_TRUE(std::equal(factory.begin(), factory.begin() + count * 3, firmware.begin()));
    EXPECT_EQ(Sent(0x02).size(), 1u);
    // The read leaves no session open on the simulated firmware once it returns.
    EXPECT_FALSE(Firmware().SessionOpen());
}

TEST_F(KeyboardReadout, ReadsAsManyBytesAsTheDeviceHasPositions) {
    ASSERT_TRUE(Firmware().SetInfoByte(sim::KeyboardModel::kInfoKeyPositionCount, 104));
    Connect();
    ASSERT_TRUE(device_->ReadGeometry());
    // 104 positions times three bytes per triple gives 312.
    EXPECT_EQ(BytesRequested(Sent(0x07)), 312u);
    EXPECT_EQ(BytesRequested(Sent(0x1B)), 104u);
    // Keys past position 103 are not on this device.
    EXPECT_EQ(device_->KeyPosition(104), kNoKeyboardPosition);
    // Key 0 is still found because the reduced count only drops positions from 104 on.
    EXPECT_EQ(device_->KeyPosition(0), sim::FirstPositionOfKey(0));
}

TEST_F(KeyboardReadout, StopsAfterTheInformationBlockWhenTheDeviceHasTooManyPositions) {
    // 171 is one more than the 170 entries of the host key table.
    ASSERT_TRUE(Firmware().SetInfoByte(sim::KeyboardModel::kInfoKeyPositionCount, 171));
    Connect();
    EXPECT_FALSE(device_->ReadGeometry());
    EXPECT_EQ(Sent(0x01).size(), 1u);
    // Together with the single 0x01 request, every other request sent is 0x03, so no table read
    // started.
    EXPECT_EQ(Sent(0x03).size(), Sent().size() - 1);
    EXPECT_TRUE(Sent(0x02).empty()) << "the device expects no end of session here";
    // A refused read builds no maps.
    EXPECT_EQ(device_->KeyPosition(0), kNoKeyboardPosition);
}

TEST_F(KeyboardReadout, KeepsTheLastGoodMapsWhenATableReadFails) {
    Connect();
    ASSERT_TRUE(device_->ReadGeometry());
    // Esc's position from the first good read, to compare after the failed one.
    const uint8_t escape = device_->KeyPosition(0);
    bus_->InjectFault(sim::SimPath::KeyboardCable,
                      {sim::SimFault::Kind::StatusFE, 1, 0x1B, std::chrono::milliseconds(0)});
    // A new position count means a read that went through would rebuild the maps from other data.
    ASSERT_TRUE(Firmware().SetInfoByte(sim::KeyboardModel::kInfoKeyPositionCount, 10));
    EXPECT_FALSE(device_->ReadGeometry());
    EXPECT_EQ(device_->KeyPosition(0), escape);
    // The session is closed even though the read failed partway.
    EXPECT_FALSE(Firmware().SessionOpen());
}

TEST_F(KeyboardReadout, ADeviceWithoutPositionsHasNoKeys) {
    ASSERT_TRUE(Firmware().SetInfoByte(sim::KeyboardModel::kInfoKeyPositionCount, 0));
    Connect();
    // Zero positions is a success, and no factory table request is sent at all.
    EXPECT_TRUE(device_->ReadGeometry());
    EXPECT_TRUE(Sent(0x07).empty());
    for (int key = 0; key < kKeyboardKeyCount; ++key) {
        // ASSERT stops at the first wrong key, so one fault does not repeat for every index.
        ASSERT_EQ(device_->KeyPosition(key), kNoKeyboardPosition) << key;
        ASSERT_EQ(device_->LedNumber(key), kNoKeyboardPosition) << key;
    }
}

TEST_F(KeyboardReadout, ChangesNothingWithoutADevice) {
    // Without Connect the read fails before sending anything, and the position count stays 0.
    EXPECT_FALSE(device_->ReadGeometry());
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(device_->KeyPositionCount(), 0);
    EXPECT_EQ(device_->KeyPosition(0), kNoKeyboardPosition);
}

TEST_F(KeyboardReadout, ReadAllTakesTheGeometryAndTheCurrentProfile) {
    RecordingKeyView view;
    // The observer is set before Connect and ReadAll, so every notification from the read is
    // recorded.
    device_->SetObserver(&view);
    Connect();
    device_->ReadAll();
    EXPECT_EQ(device_->KeyPosition(0), sim::FirstPositionOfKey(0));
    // The key list holds kKeyboardKeyCount entries, one per host key index.
    EXPECT_EQ(device_->KeyList().size(), static_cast<size_t>(kKeyboardKeyCount));
    EXPECT_FALSE(device_->ProfileName().empty());
    EXPECT_FALSE(device_->NameLists().modeNames.empty());
    EXPECT_GE(view.settingsShown, 1);
    // The page labels the keys of the profile taken (its labels: key_button_labels_page_test).
    EXPECT_GE(view.keysChanged, 1);
    // Detaching the observer before `view` goes out of scope leaves the device no pointer to a
    // destroyed object during TearDown.
    device_->SetObserver(nullptr);
}

}  // namespace
}  // namespace rerov::test
