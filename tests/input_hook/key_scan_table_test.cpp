// The whole key table checked against a transcription kept as data (data/key_scan_rows.csv):
// every capturable key's Linux evdev code lands, through the scan key the capture reports,
// on the row of that key's name, and every row has the virtual key, scan code and extended
// flag written there. One wrong code anywhere fails its row.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "input_hook/scan_codes.h"
#include "model/assignment/code_tables.h"

namespace rerov::input_hook {
namespace {

struct KeyRow {
    int row = -1;
    std::string name;
    int virtualKey = 0;
    int scanCode = 0;
    bool extended = false;
    int evdev = 0;
    std::string evdevName;
};

std::vector<KeyRow> ReadRows(std::string* error) {
    std::ifstream in(REROV_KEY_SCAN_ROWS);
    if (!in) {
        *error = "cannot read " REROV_KEY_SCAN_ROWS;
        return {};
    }
    std::vector<KeyRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
        if (fields.size() != 7) {
            *error = "not seven fields: " + line;
            return {};
        }
        KeyRow row;
        row.row = std::stoi(fields[0]);
        row.name = fields[1];
        row.virtualKey = std::stoi(fields[2], nullptr, 16);
        row.scanCode = std::stoi(fields[3], nullptr, 16);
        row.extended = fields[4] == "1";
        row.evdev = std::stoi(fields[5]);
        row.evdevName = fields[6];
        rows.push_back(row);
    }
    return rows;
}

TEST(KeyScanTable, EveryRowsEvdevCodeLandsOnTheRowOfItsName) {
    std::string error;
    const std::vector<KeyRow> rows = ReadRows(&error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(rows.size(), editors::KeyScanTable().size()) << "a row of the table is not listed";
    std::set<int> seen;
    for (const KeyRow& expected : rows) {
        SCOPED_TRACE(expected.name + " (" + expected.evdevName + ")");
        ASSERT_TRUE(seen.insert(expected.row).second) << "row listed twice";
        ASSERT_GE(expected.row, 0);
        ASSERT_LT(static_cast<std::size_t>(expected.row), editors::KeyScanTable().size());
        const auto index = static_cast<std::size_t>(expected.row);

        const editors::ScanRow& scan = editors::KeyScanTable()[index];
        EXPECT_EQ(scan.virtualKey, expected.virtualKey);
        EXPECT_EQ(scan.scanCode, expected.scanCode);
        EXPECT_EQ(scan.extended, expected.extended);
        EXPECT_STREQ(editors::KeyCodeTable()[index].nameKey, expected.name.c_str());

        const auto key = ScanKeyOfEvdev(expected.evdev);
        ASSERT_TRUE(key.has_value()) << "evdev " << expected.evdev << " has no scan key";
        EXPECT_EQ(key->scanCode, expected.scanCode);
        EXPECT_EQ(key->extended, expected.extended);
        const auto landed = editors::FindScanRow(key->scanCode, key->extended);
        ASSERT_TRUE(landed.has_value());
        EXPECT_STREQ(editors::KeyCodeTable()[static_cast<std::size_t>(*landed)].nameKey,
                     expected.name.c_str());
        // The way back, which tests use to type a key of the table.
        EXPECT_EQ(EvdevOfScanKey(*key), expected.evdev);
    }
}

}  // namespace
}  // namespace rerov::input_hook
