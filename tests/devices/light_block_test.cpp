// The lighting block (the pad's and the headset's) both ways: the mode code and speed translations,
// what is kept as read, and the light setting into and out of the light record.

#include "devices/light_block.h"

#include <gtest/gtest.h>

namespace rerov::light_block {
namespace {

// A record whose every byte differs, so a byte moved or lost shows.
LightRecord Numbered() {
    LightRecord record;
    // Byte i holds 0x40 + i, e.g. byte 9 holds 0x49, which is where the literal values in the
    // expected arrays below come from.
    for (size_t i = 0; i < kBlockSize; ++i) record.bytes[i] = static_cast<uint8_t>(0x40 + i);
    return record;
}

// The codes for modes 0 to 8 differ from their indices, so a sent index and a sent code cannot be
// mistaken for each other.
const std::vector<int32_t> kShiftedCodes = {0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28};

TEST(PadBlock, EncodeSendsTheModesCodeAndFourMinusTheSpeed) {
    struct Case {
        const char* name;
        uint8_t mode;
        uint8_t speed;
        std::vector<int32_t> codes;
        uint8_t sentMode;
        uint8_t sentSpeed;
    };
    // The sent speed is 4 minus the speed clamped to 4: speed 1 sends 3, speed 9 clamps to 4 and
    // sends 0. Modes 9 and up send the first listed code.
    const Case cases[] = {
        {"a listed mode", 3, 1, kShiftedCodes, 0x23, 3},
        {"the last listed mode", 8, 0, kShiftedCodes, 0x28, 4},
        {"mode 9 counts as 0", 9, 4, kShiftedCodes, 0x20, 0},
        {"mode 10 counts as 0", 10, 2, kShiftedCodes, 0x20, 2},
        {"mode 255 counts as 0", 255, 3, kShiftedCodes, 0x20, 1},
        {"a mode past a short list is its own code", 5, 2, {0x30, 0x31}, 5, 2},
        {"no list: the index", 7, 2, {}, 7, 2},
        {"a speed past 4 counts as 4", 2, 9, kShiftedCodes, 0x22, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LightRecord record = Numbered();
        record.bytes[kModeByte] = c.mode;
        record.bytes[kSpeedByte] = c.speed;
        const PadBytes block = EncodePadBlock(record, c.codes);
        EXPECT_EQ(block[kModeByte], c.sentMode);
        EXPECT_EQ(block[kSpeedByte], c.sentSpeed);
        // Every byte except mode and speed passes through unchanged.
        for (size_t i = 0; i < kBlockSize; ++i) {
            if (i == kModeByte || i == kSpeedByte) continue;
            EXPECT_EQ(block[i], record.bytes[i]) << "byte " << i;
        }
        // Encoding leaves the record it was given unchanged.
        EXPECT_EQ(record.Mode(), c.mode) << "the record keeps its mode";
    }
}

TEST(PadBlock, DecodeTakesTheCodesIndexOrTheCodeItself) {
    struct Case {
        const char* name;
        uint8_t code;
        uint8_t speedByte;
        std::vector<int32_t> codes;
        uint8_t mode;
        uint8_t speed;
    };
    // Decoding turns the index of the first equal code into the mode and keeps an unlisted code as
    // the mode itself. The speed is 4 minus the byte clamped to 4, so 1 reads 3 and 200 reads 0.
    const Case cases[] = {
        {"a listed code", 0x26, 1, kShiftedCodes, 6, 3},
        {"the first equal entry wins", 0x21, 0, {0x21, 0x21, 0x05}, 0, 4},
        {"an unlisted code is taken as it is", 0x05, 4, kShiftedCodes, 0x05, 0},
        {"a code past 8 unlisted", 0x7F, 2, kShiftedCodes, 0x7F, 2},
        {"a speed byte past 4 reads as 4", 0x20, 200, kShiftedCodes, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PadBytes block = Numbered().bytes;
        block[kModeByte] = c.code;
        block[kSpeedByte] = c.speedByte;
        // The second argument becomes byte 0 of the decoded record.
        const LightRecord record = DecodePadBlock(block, 2, c.codes);
        EXPECT_EQ(record.Mode(), c.mode);
        EXPECT_EQ(record.Speed(), c.speed);
        EXPECT_EQ(record.bytes[kProfileByte], 2) << "byte 0 is the profile read";
        for (size_t i = kDirectionByte; i < kBlockSize; ++i) {
            EXPECT_EQ(record.bytes[i], block[i]) << "byte " << i;
        }
    }
}

TEST(PadBlock, ABlockReadBackDecodesToTheRecordThatWasSent) {
    // Every mode below kFirstUncodedMode with every speed 0 to kMaxSpeed. Profile 1 is passed to
    // decode to match the record's byte 0.
    for (uint8_t mode = 0; mode < kFirstUncodedMode; ++mode) {
        for (uint8_t speed = 0; speed <= kMaxSpeed; ++speed) {
            LightRecord record = Numbered();
            record.bytes[kProfileByte] = 1;
            record.bytes[kModeByte] = mode;
            record.bytes[kSpeedByte] = speed;
            EXPECT_EQ(DecodePadBlock(EncodePadBlock(record, kShiftedCodes), 1, kShiftedCodes),
                      record)
                << "mode " << int{mode} << " speed " << int{speed};
        }
    }
}

TEST(PadBlock, TheLightSettingMovesOnlyItsOwnFields) {
    LightSetting light;
    // Light bytes hold 1 to 14, so each expected value names the light byte it came from.
    for (size_t i = 0; i < light.bytes.size(); ++i) light.bytes[i] = static_cast<uint8_t>(i + 1);
    const LightRecord before = Numbered();
    const LightRecord after = WithLighting(before, light);
    // Light bytes 0 to 2 land in record bytes 1 to 3 and light bytes 4 to 7 in record bytes 5 to
    // 8. Record bytes 0, 4 and 9 onward keep their numbered values.
    const PadBytes expected = {before.bytes[0],
                               1,
                               2,
                               3,
                               before.bytes[4],
                               5,
                               6,
                               7,
                               8,
                               0x49,
                               0x4A,
                               0x4B,
                               0x4C,
                               0x4D,
                               0x4E,
                               0x4F,
                               0x50,
                               0x51,
                               0x52,
                               0x53,
                               0x54};
    EXPECT_EQ(after.bytes, expected);

    // Back: the light setting's direction and extra fields stay what they were.
    LightSetting current;
    // 0xEE marks the light bytes the record must not overwrite.
    current.bytes.fill(0xEE);
    const LightSetting taken = LightingOf(before, current);
    // Record bytes 1 to 3 fill light bytes 0 to 2 and record bytes 5 to 8 fill light bytes 4 to 7;
    // light bytes 3 and 8 to 13 stay 0xEE.
    const std::array<uint8_t, 14> expectedLight = {0x41, 0x42, 0x43, 0xEE, 0x45, 0x46, 0x47,
                                                   0x48, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(taken.bytes, expectedLight);
}

}  // namespace
}  // namespace rerov::light_block
