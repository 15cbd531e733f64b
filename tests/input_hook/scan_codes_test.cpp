// The key number conversions every capture backend relies on.

#include "input_hook/scan_codes.h"

#include <QtCore/qnamespace.h>
#include <gtest/gtest.h>

#include "model/assignment/code_tables.h"

namespace rerov::input_hook {
namespace {

// One evdev code paired with the scan key it must map to; the test checks both directions, so each
// pair has to round-trip.
struct EvdevCase {
    int evdev;
    ScanKey key;
};

// Lets gtest name a failing parameter by its evdev code alone instead of printing the struct's raw
// bytes.
void PrintTo(const EvdevCase& c, std::ostream* os) { *os << "evdev " << c.evdev; }

class EvdevTest : public ::testing::TestWithParam<EvdevCase> {};

TEST_P(EvdevTest, MapsBothWays) {
    EXPECT_EQ(ScanKeyOfEvdev(GetParam().evdev), GetParam().key);
    EXPECT_EQ(EvdevOfScanKey(GetParam().key), GetParam().evdev);
}

// Cases where keys share a scan code are included: Enter (28) and keypad Enter (96) both give 0x1C
// and differ only in the extended flag, while Num Lock is 0x45 extended and Pause is 0x45 not
// extended.
INSTANTIATE_TEST_SUITE_P(Keys, EvdevTest,
                         ::testing::Values(EvdevCase{1, {0x01, false}},     // Esc
                                           EvdevCase{30, {0x1E, false}},    // A
                                           EvdevCase{28, {0x1C, false}},    // Enter
                                           EvdevCase{96, {0x1C, true}},     // keypad Enter
                                           EvdevCase{69, {0x45, true}},     // Num Lock
                                           EvdevCase{119, {0x45, false}},   // Pause
                                           EvdevCase{29, {0x1D, false}},    // left Ctrl
                                           EvdevCase{97, {0x1D, true}},     // right Ctrl
                                           EvdevCase{54, {0x36, true}},     // right Shift
                                           EvdevCase{87, {0x57, false}},    // F11
                                           EvdevCase{125, {0x5B, true}},    // left Win
                                           EvdevCase{111, {0x53, true}}));  // Delete

TEST(ScanCodes, EveryCapturableKeyOfTheTableHasAnEvdevCode) {
    // Every KeyScanTable row can come from a Linux keyboard, so every key can be captured.
    for (std::size_t row = 0; row < editors::KeyScanTable().size(); ++row) {
        const editors::ScanRow& scan = editors::KeyScanTable()[row];
        // Each row's scan key must give an evdev code, and that code must lead back to the row's
        // own scan key and flag.
        const auto evdev = EvdevOfScanKey({scan.scanCode, scan.extended});
        ASSERT_TRUE(evdev.has_value()) << "row " << row;
        EXPECT_EQ(ScanKeyOfEvdev(*evdev), (ScanKey{scan.scanCode, scan.extended})) << row;
    }
}

// Zero, a negative code and a large code each give an empty optional rather than a key, and Qt's
// unknown key does the same.
TEST(ScanCodes, UnknownCodesHaveNoKey) {
    EXPECT_FALSE(ScanKeyOfEvdev(0).has_value());
    EXPECT_FALSE(ScanKeyOfEvdev(-8).has_value());
    EXPECT_FALSE(ScanKeyOfEvdev(500).has_value());
    EXPECT_FALSE(ScanKeyOfQtKey(Qt::Key_unknown, false).has_value());
}

// The flag changes the result for Qt::Key_7 (0x47 when true, 0x08 when false), and Key_Enter with
// it true gives the same extended Enter as evdev 96.
TEST(ScanCodes, QtKeysInsideTheWindow) {
    EXPECT_EQ(ScanKeyOfQtKey(Qt::Key_A, false), (ScanKey{0x1E, false}));
    EXPECT_EQ(ScanKeyOfQtKey(Qt::Key_Return, false), (ScanKey{0x1C, false}));
    EXPECT_EQ(ScanKeyOfQtKey(Qt::Key_Enter, true), (ScanKey{0x1C, true}));
    EXPECT_EQ(ScanKeyOfQtKey(Qt::Key_7, true), (ScanKey{0x47, false}));
    EXPECT_EQ(ScanKeyOfQtKey(Qt::Key_7, false), (ScanKey{0x08, false}));
    EXPECT_EQ(ScanKeyOfQtKey(Qt::Key_NumLock, false), (ScanKey{0x45, true}));
    EXPECT_EQ(ScanKeyOfQtKey(Qt::Key_Pause, false), (ScanKey{0x45, false}));
}

}  // namespace
}  // namespace rerov::input_hook
