// The lighting record codec: the level range, the stored speed, and the record to and from a
// block in each family's format (and in one with other offsets, so the offsets are used).

#include "devices/lighting_record.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "devices/keyboard/parameter_block.h"
#include "devices/light_block.h"
#include "devices/mouse/mouse_parameter_block.h"

namespace rerov {
namespace {

using Block = std::array<uint8_t, 32>;

// A block whose every byte differs, so a byte moved, lost or written by mistake shows.
Block Numbered() {
    // The zero start is fully overwritten; it only gives the array a defined value before the
    // loop.
    Block block{};
    // Bytes run 0xA0 to 0xBF over the 32 places (0xA0 + 31 = 0xBF), so no value wraps and no two
    // places hold the same byte.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(0xA0 + i);
    return block;
}

// Every field of the record set, and the fields outside it set too.
LightSetting Light(uint8_t mode, uint8_t speed, uint8_t direction = 1) {
    LightSetting light;
    // The 0xEE fill marks the fields outside the record (kValid, kZzccLedMode, kCustomGroup,
    // kOldLedMode), so the decode test can prove they come through from the current setting
    // untouched.
    light.bytes.fill(0xEE);
    light.bytes[LightSetting::kMode] = mode;
    light.bytes[LightSetting::kBrightness] = 3;
    light.bytes[LightSetting::kSpeed] = speed;
    light.bytes[LightSetting::kDirection] = direction;
    light.bytes[LightSetting::kMultiColor] = 1;
    light.bytes[LightSetting::kRed] = 0x11;
    light.bytes[LightSetting::kGreen] = 0x22;
    light.bytes[LightSetting::kBlue] = 0x33;
    return light;
}

// Offsets no family uses, out of order, past the families' blocks' usual place.
constexpr LightingRecordFormat kScattered{
    .bytes = {.mode = 20,
              .brightness = 12,
              .speed = 30,
              .direction = 17,
              .multiColor = 11,
              .red = 25,
              .green = 24,
              .blue = 23},
    .direction = DirectionUse::kWrittenAndRead,
    .firstUncodedMode = 5,
    .hostDriven = HostDrivenModes{.codes = {0x40, 0x41}, .marker = 0x99},
};

// Pairs a trace name with a format, so the shared loops can say which family failed.
struct Family {
    const char* name;
    const LightingRecordFormat* format;
};
// kScattered is listed with the three real families, so the round trip also runs over offsets that
// no family shares.
const Family kFamilies[] = {
    {"keyboard", &keyboard::kLightingFormat},
    {"mouse", &mouse::kLightingFormat},
    {"mouse pad", &light_block::kLightingFormat},
    {"scattered offsets", &kScattered},
};

// Mode index i carries code 0x20 + i for 14 modes, so a mode written as its index rather than its
// code shows as a wrong byte.
const std::vector<int32_t> kShiftedCodes = {0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26,
                                            0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D};
const std::vector<int32_t> kListWith29 = {0, 3, 29};      // index 2 has a host-driven code
const std::vector<int32_t> kListWith0x41 = {0x00, 0x41};  // index 1 has one of kScattered's
const std::vector<int32_t> kShortList = {0, 3, 7};        // index 12 is past it
const std::vector<int32_t> kFourCodes = {0, 3, 7, 9};     // code 7 is index 2
const std::vector<int32_t> kTwice0x21 = {0x21, 0x21};     // two equal entries
const std::vector<int32_t> kNoCodes;                      // every index is its own code

// Checks the clamp to 0..4 and the speed byte, which in this table is 4 minus the speed for speeds
// 0 to 4 and 0 for anything above 4.
TEST(LightingLevels, ClampAndTheStoredSpeed) {
    struct Case {
        int value;
        uint8_t clamped;
        uint8_t speedByte;  // the byte stored for speed `value`, and the speed of byte `value`
    };
    // Worked rows: value 1 clamps to 1 and stores byte 3; value 5 and value 255 clamp to 4 and
    // store byte 0; value 0 stores byte 4.
    const Case cases[] = {
        {-7, 0, 4}, {0, 0, 4}, {1, 1, 3}, {2, 2, 2}, {3, 3, 1}, {4, 4, 0}, {5, 4, 0}, {255, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ClampLightLevel(c.value), c.clamped);
        // A negative value cast to uint8_t would wrap (for example -7 becomes 249), so negatives
        // are checked only against the clamp.
        if (c.value < 0) continue;
        const auto byte = static_cast<uint8_t>(c.value);
        EXPECT_EQ(SpeedByteOf(byte), c.speedByte);
        // Both directions share one expected column because the mapping 4 - v undoes itself over
        // 0..4, and bytes above 4 give 0 either way.
        EXPECT_EQ(SpeedOfByte(byte), c.speedByte);
    }
    // Every valid speed must survive a store and read back unchanged.
    for (uint8_t speed = 0; speed <= kMaxLightLevel; ++speed) {
        EXPECT_EQ(SpeedOfByte(SpeedByteOf(speed)), speed);
    }
    // Five levels, 0 to kMaxLightLevel.
    EXPECT_EQ(kLightLevelCount, 5u);
}

// Encodes into a numbered block and checks the mode and speed translation, the copied fields, the
// direction rule, and that no byte outside the eight record offsets moves.
TEST(LightingRecordCodec, EncodeWritesTheRecordAtTheFormatsOffsetsOnly) {
    struct Case {
        const char* name;
        const LightingRecordFormat* format;
        uint8_t mode;
        uint8_t speed;
        std::vector<int32_t> codes;
        uint8_t modeByte;
        uint8_t speedByte;
        bool directionWritten;
    };
    // Forty codes with code i at index i, for cases where only the host-driven codes or the speed
    // are under test, so the index and the code agree.
    const std::vector<int32_t> identity = [] {
        std::vector<int32_t> codes(40);
        for (size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<int32_t>(i);
        return codes;
    }();
    // Worked cases: keyboard mode 3 in kShiftedCodes is code 0x23 and speed 1 is byte 3; keyboard
    // codes 29 and 30 go out as 0xFE but 28 goes out as itself; mouse mode 12 and pad mode 9 reach
    // firstUncodedMode and go out as mode 0's code; the mouse has no host-driven list, so 29 stays
    // 29; scattered mode 1 maps to 0x41, one of its codes, so its marker 0x99 is written.
    const Case cases[] = {
        {"keyboard: a listed mode", &keyboard::kLightingFormat, 3, 1, kShiftedCodes, 0x23, 3, true},
        {"keyboard: host-driven code 29", &keyboard::kLightingFormat, 29, 2, identity, 0xFE, 2,
         true},
        {"keyboard: host-driven code 30", &keyboard::kLightingFormat, 30, 0, identity, 0xFE, 4,
         true},
        {"keyboard: the code decides, not the index", &keyboard::kLightingFormat, 2, 2, kListWith29,
         0xFE, 2, true},
        {"keyboard: mode 28 is its code", &keyboard::kLightingFormat, 28, 4, identity, 28, 0, true},
        {"keyboard: past the list, the index", &keyboard::kLightingFormat, 12, 2, kShortList, 12, 2,
         true},
        {"keyboard: a speed past 4 as 4", &keyboard::kLightingFormat, 1, 7, identity, 1, 0, true},
        {"mouse: the last coded mode", &mouse::kLightingFormat, 11, 3, kShiftedCodes, 0x2B, 1,
         true},
        {"mouse: a custom effect as mode 0", &mouse::kLightingFormat, 12, 3, kShiftedCodes, 0x20, 1,
         true},
        {"mouse: code 29 is no marker", &mouse::kLightingFormat, 2, 2, kListWith29, 29, 2, true},
        {"mouse: a speed past 4 as 4", &mouse::kLightingFormat, 0, 200, kShiftedCodes, 0x20, 0,
         true},
        {"pad: the last coded mode", &light_block::kLightingFormat, 8, 0, kShiftedCodes, 0x28, 4,
         false},
        {"pad: mode 9 as mode 0", &light_block::kLightingFormat, 9, 1, kShiftedCodes, 0x20, 3,
         false},
        {"pad: mode 255 as mode 0", &light_block::kLightingFormat, 255, 1, kNoCodes, 0, 3, false},
        {"scattered: uncoded from 5", &kScattered, 5, 1, kShiftedCodes, 0x20, 3, true},
        {"scattered: its own marker", &kScattered, 1, 1, kListWith0x41, 0x99, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The format's offsets, so every check below follows the family's layout rather than fixed
        // positions.
        const LightingRecordBytes& at = c.format->bytes;
        const Block before = Numbered();
        Block block = before;
        // The direction is sent as 1, so a written direction reads 1 and an unwritten one keeps
        // the numbered byte.
        EncodeLightingRecord(Light(c.mode, c.speed, 1), *c.format, c.codes, block);
        EXPECT_EQ(block[at.mode], c.modeByte);
        EXPECT_EQ(block[at.speed], c.speedByte);
        EXPECT_EQ(block[at.brightness], 3);
        EXPECT_EQ(block[at.multiColor], 1);
        EXPECT_EQ(block[at.red], 0x11);
        EXPECT_EQ(block[at.green], 0x22);
        EXPECT_EQ(block[at.blue], 0x33);
        // Formats that do not write the direction (the pad) must leave the block's own byte there.
        EXPECT_EQ(block[at.direction], c.directionWritten ? 1 : before[at.direction]);
        // Numbered gives each place a distinct byte, so any write outside the record's eight
        // offsets is caught here.
        for (size_t i = 0; i < block.size(); ++i) {
            const bool recordByte = i == at.mode || i == at.speed || i == at.brightness ||
                                    i == at.multiColor || i == at.red || i == at.green ||
                                    i == at.blue || i == at.direction;
            if (!recordByte) {
                EXPECT_EQ(block[i], before[i]) << "byte " << i << " changed";
            }
        }
    }
}

// Decodes a numbered block over a known current setting and checks mode lookup, the host-driven
// marker, the speed mapping, the direction rule, and the fields outside the record.
TEST(LightingRecordCodec, DecodeReadsTheRecordOverTheCurrentSetting) {
    struct Case {
        const char* name;
        const LightingRecordFormat* format;
        uint8_t modeByte;
        uint8_t speedByte;
        std::vector<int32_t> codes;
        uint8_t mode;
        uint8_t speed;
        bool hostDriven;
        bool directionRead;
    };
    // Worked cases: keyboard code 7 is index 2 in kFourCodes and speed byte 3 is speed 1; the
    // unlisted 0x55 becomes mode 0x55 and byte 0 becomes speed 4; marker 0xFE keeps the current
    // mode 6 and sets hostDriven; speed byte 9 gives speed 0, as byte 4 does; a duplicated 0x21
    // resolves to index 0; on the mouse 0xFE is just an unlisted code.
    const Case cases[] = {
        {"keyboard: a listed code", &keyboard::kLightingFormat, 7, 3, kFourCodes, 2, 1, false,
         true},
        {"keyboard: an unlisted code is the index", &keyboard::kLightingFormat, 0x55, 0,
         kShiftedCodes, 0x55, 4, false, true},
        {"keyboard: the marker keeps the mode", &keyboard::kLightingFormat, 0xFE, 4, kShiftedCodes,
         6, 0, true, true},
        {"keyboard: a speed byte past 4 reads as 4", &keyboard::kLightingFormat, 0x20, 9,
         kShiftedCodes, 0, 0, false, true},
        {"mouse: the first equal entry wins", &mouse::kLightingFormat, 0x21, 2, kTwice0x21, 0, 2,
         false, false},
        {"mouse: 0xFE is an unlisted code", &mouse::kLightingFormat, 0xFE, 1, kShiftedCodes, 0xFE,
         3, false, false},
        {"pad: a listed code", &light_block::kLightingFormat, 0x26, 1, kShiftedCodes, 6, 3, false,
         false},
        {"pad: a speed byte past 4 reads as 4", &light_block::kLightingFormat, 0x20, 200,
         kShiftedCodes, 0, 0, false, false},
        {"scattered: its marker", &kScattered, 0x99, 2, kShiftedCodes, 6, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LightingRecordBytes& at = c.format->bytes;
        Block block = Numbered();
        block[at.mode] = c.modeByte;
        block[at.speed] = c.speedByte;
        // Mode 6 is what a host-driven marker must keep, and direction 0x77 is what shows when a
        // format does not read the direction.
        const LightSetting current = Light(6, 2, 0x77);
        const DecodedLighting out = DecodeLightingRecord(block, *c.format, c.codes, current);
        const auto& got = out.light.bytes;
        EXPECT_EQ(out.hostDriven, c.hostDriven);
        EXPECT_EQ(got[LightSetting::kMode], c.mode);
        EXPECT_EQ(got[LightSetting::kSpeed], c.speed);
        EXPECT_EQ(got[LightSetting::kBrightness], block[at.brightness]);
        EXPECT_EQ(got[LightSetting::kMultiColor], block[at.multiColor]);
        EXPECT_EQ(got[LightSetting::kRed], block[at.red]);
        EXPECT_EQ(got[LightSetting::kGreen], block[at.green]);
        EXPECT_EQ(got[LightSetting::kBlue], block[at.blue]);
        EXPECT_EQ(got[LightSetting::kDirection], c.directionRead ? block[at.direction] : 0x77);
        // These fields are outside the record, so they must keep the 0xEE that Light filled into
        // the current setting.
        for (int field : {LightSetting::kValid, LightSetting::kZzccLedMode,
                          LightSetting::kCustomGroup, LightSetting::kOldLedMode}) {
            EXPECT_EQ(got[static_cast<size_t>(field)], 0xEE) << "field " << field << " changed";
        }
    }
}

// For every coded mode and every speed, encoding then decoding must give back the setting sent, on
// each family including the scattered offsets.
TEST(LightingRecordCodec, EveryFamilyReadsBackTheRecordItWrote) {
    for (const Family& family : kFamilies) {
        SCOPED_TRACE(family.name);
        const LightingRecordFormat& format = *family.format;
        // The keyboard has no uncoded modes, so its range is the 14 listed codes; the others stop
        // where encoding would turn a mode into mode 0.
        const int modes = format.firstUncodedMode.value_or(static_cast<int>(kShiftedCodes.size()));
        for (uint8_t mode = 0; mode < modes; ++mode) {
            for (uint8_t speed = 0; speed <= kMaxLightLevel; ++speed) {
                const LightSetting sent = Light(mode, speed, 1);
                Block block = Numbered();
                EncodeLightingRecord(sent, format, kShiftedCodes, block);
                // The current setting comes from Light too, so the fields outside the record hold
                // 0xEE on both sides and compare equal; its direction 0 is what an unread
                // direction leaves.
                const LightSetting current = Light(0, 0, 0);
                const DecodedLighting read =
                    DecodeLightingRecord(block, format, kShiftedCodes, current);
                LightSetting expected = sent;
                if (format.direction != DirectionUse::kWrittenAndRead) {
                    // Where the direction is not read back, the decoded setting keeps current's 0,
                    // not the 1 that was sent.
                    expected.bytes[LightSetting::kDirection] = 0;
                }
                EXPECT_EQ(read.light, expected) << "mode " << int{mode} << " speed " << int{speed};
                // The codes 0x20 to 0x2D include none of the host-driven codes these families use,
                // so the marker is never written here.
                EXPECT_FALSE(read.hostDriven);
            }
        }
    }
}

// The plain field copies do no mode or speed translation and follow only the format's direction
// rule in each direction.
TEST(LightingRecordCodec, FieldsCopiedAsTheyAreFollowTheDirectionUse) {
    const struct {
        DirectionUse use;
        bool put;
        bool taken;
    } cases[] = {
        {DirectionUse::kWrittenAndRead, true, true},
        {DirectionUse::kWrittenOnly, true, false},
        {DirectionUse::kDevicesOwn, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.use));
        // A copy of kScattered with only the direction use changed, so the three rules are tried
        // on the same offsets.
        LightingRecordFormat format = kScattered;
        format.direction = c.use;
        const LightingRecordBytes& at = format.bytes;
        const Block before = Numbered();
        Block bytes = before;
        // No translation: mode 9 and speed 7 are put as they are.
        PutRecordFields(Light(9, 7, 1), format, bytes);
        EXPECT_EQ(bytes[at.mode], 9);
        EXPECT_EQ(bytes[at.speed], 7);
        EXPECT_EQ(bytes[at.red], 0x11);
        EXPECT_EQ(bytes[at.direction], c.put ? 1 : before[at.direction]);

        // Takes from the untouched numbered block over a current setting whose direction is 0x77,
        // so an untaken direction shows as 0x77.
        const LightSetting taken = TakeRecordFields(before, format, Light(0, 0, 0x77));
        EXPECT_EQ(taken.bytes[LightSetting::kMode], before[at.mode]);
        EXPECT_EQ(taken.bytes[LightSetting::kSpeed], before[at.speed]);
        EXPECT_EQ(taken.bytes[LightSetting::kBlue], before[at.blue]);
        EXPECT_EQ(taken.bytes[LightSetting::kDirection], c.taken ? before[at.direction] : 0x77);
        EXPECT_EQ(taken.bytes[LightSetting::kZzccLedMode], 0xEE);
    }
}

TEST(LightingRecordFormats, EachFamilysDocumentedDifferences) {
    // The three blocks hold the record in bytes 1 to 8, the direction at 4.
    for (const Family& family : kFamilies) {
        // The scattered format is made up for these tests, so the real layout does not apply to
        // it.
        if (family.format == &kScattered) continue;
        SCOPED_TRACE(family.name);
        const LightingRecordBytes& at = family.format->bytes;
        EXPECT_EQ(std::vector<size_t>({at.mode, at.brightness, at.speed, at.direction,
                                       at.multiColor, at.red, at.green, at.blue}),
                  std::vector<size_t>({1, 2, 3, 4, 5, 6, 7, 8}));
    }
    // Only the keyboard reads the direction back, the mouse writes it without reading it, and the
    // pad leaves it to the device.
    EXPECT_EQ(keyboard::kLightingFormat.direction, DirectionUse::kWrittenAndRead);
    EXPECT_EQ(mouse::kLightingFormat.direction, DirectionUse::kWrittenOnly);
    EXPECT_EQ(light_block::kLightingFormat.direction, DirectionUse::kDevicesOwn);
    // Having no firstUncodedMode means the keyboard sends every mode through its code list.
    EXPECT_FALSE(keyboard::kLightingFormat.firstUncodedMode.has_value());
    EXPECT_EQ(mouse::kLightingFormat.firstUncodedMode, 12);
    EXPECT_EQ(light_block::kLightingFormat.firstUncodedMode, 9);
    EXPECT_FALSE(mouse::kLightingFormat.hostDriven.has_value());
    EXPECT_FALSE(light_block::kLightingFormat.hostDriven.has_value());
}

}  // namespace
}  // namespace rerov
