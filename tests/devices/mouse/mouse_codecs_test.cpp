// The mouse's pure codecs: the parameter block both ways, the resolution scale, the button
// map and the codes of the secondary interface.

#include <gtest/gtest.h>

#include "devices/mouse/mouse_buttons.h"
#include "devices/mouse/mouse_parameter_block.h"
#include "devices/mouse/mouse_report_codes.h"
#include "devices/mouse/resolution_scale.h"

namespace rerov::mouse {
namespace {

// A mode code list that differs from the indices, so a missed translation shows.
const std::vector<int32_t> kModeCodes{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

// Unlike the record test's helper, this one leaves the fields outside the record at the
// LightSetting's own defaults.
LightSetting Light(uint8_t mode) {
    LightSetting light;
    light.bytes[LightSetting::kMode] = mode;
    light.bytes[LightSetting::kBrightness] = 3;
    light.bytes[LightSetting::kSpeed] = 1;
    light.bytes[LightSetting::kDirection] = 1;
    light.bytes[LightSetting::kMultiColor] = 1;
    light.bytes[LightSetting::kRed] = 0x11;
    light.bytes[LightSetting::kGreen] = 0x22;
    light.bytes[LightSetting::kBlue] = 0x33;
    return light;
}

// Three stages, all bytes distinct, and two selected presets, so the byte layout test can place
// each value.
BlockInputs Inputs() {
    BlockInputs in;
    in.profile = 0;
    in.light = Light(2);
    // Each stage lays out as nine bytes: two flags, two 16-bit values sent low byte first, then
    // three single bytes; 0x0102 becomes bytes 0x02, 0x01.
    in.stages = {{1, 0, 0x0102, 0x0304, 0xA1, 0xA2, 0xA3},
                 {1, 1, 0x0506, 0x0708, 0xB1, 0xB2, 0xB3},
                 {0, 0, 0x090A, 0x0B0C, 0xC1, 0xC2, 0xC3}};
    in.activeStage = 1;
    in.system.words = {PackHalves(500, 10), PackHalves(1, 0), PackHalves(3, 7)};
    // Only the first preset with a select of 1 ("first") is expected in the block, as 0x12 then
    // 0x21 at bytes 64 and 65.
    in.correctPresets = {{9, 8, 0, "off"}, {0x21, 0x12, 1, "first"}, {0x31, 0x13, 1, "second"}};
    // 1920 is 0x0780 and 1080 is 0x0438, sent little-endian as 0x80 0x07 and 0x38 0x04 at bytes 60
    // to 63.
    in.screenWidth = 1920;
    in.screenHeight = 1080;
    return in;
}

// Mode 2 goes out as 12, its entry in kModeCodes, and speed 1 goes out as byte 3; every byte not
// in the list must be zero.
TEST(MouseParameterBlock, LaysOutEveryFieldLittleEndian) {
    const ParameterBytes block = EncodeParameterBlock(Inputs(), kModeCodes);
    ParameterBytes expected{};
    const std::vector<std::pair<size_t, uint8_t>> bytes{
        {1, 12},    {2, 3},     {3, 3},     {4, 1},     {5, 1},     {6, 0x11},  {7, 0x22},
        {8, 0x33},  {11, 7},    {12, 1},  // rate 7 kept
        {14, 1},    {15, 0},    {16, 0x02}, {17, 0x01}, {18, 0x04}, {19, 0x03}, {20, 0xA1},
        {21, 0xA2}, {22, 0xA3}, {23, 1},    {24, 1},    {25, 0x06}, {26, 0x05}, {27, 0x08},
        {28, 0x07}, {29, 0xB1}, {30, 0xB2}, {31, 0xB3}, {32, 0},    {33, 0},    {34, 0x0A},
        {35, 0x09}, {36, 0x0C}, {37, 0x0B}, {38, 0xC1}, {39, 0xC2}, {40, 0xC3}, {59, 1},
        {60, 0x80}, {61, 0x07}, {62, 0x38}, {63, 0x04}, {64, 0x12}, {65, 0x21}};  // the first
                                                                                  // selected preset
                                                                                  // only
    for (const auto& [at, value] : bytes) expected[at] = value;
    // Stages 3 and 4 are missing from the list: nine zero bytes each (41 to 58).
    EXPECT_EQ(block, expected);
}

// The block always carries kStageCount stages; the three written come back equal and the rest come
// back empty.
TEST(MouseParameterBlock, DecodesTheFiveStagesItCarries) {
    const BlockInputs in = Inputs();
    const std::vector<DpiStage> stages = DecodeStages(EncodeParameterBlock(in, kModeCodes));
    ASSERT_EQ(stages.size(), size_t{kStageCount});
    for (size_t n = 0; n < in.stages.size(); ++n) EXPECT_EQ(stages[n], in.stages[n]) << n;
    // Stages the writer had none of read back as zeros.
    EXPECT_EQ(stages[3], DpiStage{});
    EXPECT_EQ(stages[4], DpiStage{});
}

// Modes 12, 13 and 40 all reach the mouse's firstUncodedMode of 12, so each goes out as mode 0's
// code, 10.
TEST(MouseParameterBlock, CustomModesAreSentAsModeZeroAndNoSelectedPresetSendsZeros) {
    BlockInputs in = Inputs();
    // The only preset left is not selected, so both correction bytes must be zero.
    in.correctPresets = {{9, 8, 0, "off"}};
    for (uint8_t mode : {uint8_t{12}, uint8_t{13}, uint8_t{40}}) {
        in.light = Light(mode);
        const ParameterBytes block = EncodeParameterBlock(in, kModeCodes);
        EXPECT_EQ(block[kModeByte], 10) << int{mode};
        EXPECT_EQ(block[kCorrectMinimumByte], 0);
        EXPECT_EQ(block[kCorrectThresholdByte], 0);
    }
    // More than five stages: the sixth is not sent and nothing is written past the block.
    in.stages.assign(7, DpiStage{1, 1, 0xFFFF, 0xFFFF, 1, 2, 3});
    const ParameterBytes block = EncodeParameterBlock(in, kModeCodes);
    EXPECT_EQ(block[kFlagByte], 1);
    // Offset 8 of the fifth stage holds that stage's third trailing byte (3), so the fifth of the
    // seven stages is written and the block's fixed size holds the rest out.
    EXPECT_EQ(block[kFirstStageByte + 4 * kStageSize + 8], 3);
}

TEST(MouseParameterBlock, DecodesTheLightingIntoTheRecordAndThePageKeepingTheDirection) {
    ParameterBytes block = EncodeParameterBlock(Inputs(), kModeCodes);
    // The read-back copy must clear this byte whatever the mouse sent.
    block[kReadBackZeroByte] = 0x5A;
    block[kDirectionByte] = 0;  // not taken over
    DeviceLightRecord current;
    current.direction = 2;
    LightSetting page = Light(5);
    page.bytes[LightSetting::kDirection] = 2;
    page.bytes[LightSetting::kCustomGroup] = 7;

    // Profile 3 is passed in; the direction comes from current (2) because the mouse's direction
    // byte is not read.
    const DecodedParameters out = DecodeParameterBlock(block, 3, current, page, kModeCodes);
    // Mode code 12 decodes to index 2, speed byte 3 to speed 1, and the direction is current's 2,
    // not the block's 0.
    EXPECT_EQ(out.record, (DeviceLightRecord{3, 2, 3, 1, 2, 1, 0x11, 0x22, 0x33}));
    EXPECT_EQ(out.light.bytes[LightSetting::kMode], 2);
    EXPECT_EQ(out.light.bytes[LightSetting::kSpeed], 1);
    // The page keeps its own direction and its custom group; only the record fields are read into
    // it.
    EXPECT_EQ(out.light.bytes[LightSetting::kDirection], 2);
    EXPECT_EQ(out.light.bytes[LightSetting::kCustomGroup], 7);
    EXPECT_EQ(out.activeStage, 1);
    // The 0x5A placed in this byte is gone from the copy, while the report rate 7 survives.
    EXPECT_EQ(out.copy[kReadBackZeroByte], 0);
    EXPECT_EQ(out.copy[kReportRateByte], 7);

    // A code the list does not have is taken as the mode itself.
    block[kModeByte] = 4;
    EXPECT_EQ(DecodeParameterBlock(block, 0, current, page, kModeCodes).record.mode, 4);
    EXPECT_EQ(BlockOffset(3), 384u);
}

TEST(MouseResolutionScale, ShowsAndReadsBothRanges) {
    // Fields in order: sensor code, lowest resolution, step, highest position; only
    // kTwoRangeSensor switches on the second range.
    const ResolutionScale twoRange{kTwoRangeSensor, 200, 100, 80};
    const ResolutionScale plain{0x1234, 200, 100, 80};
    struct Shown {
        const ResolutionScale& scale;
        int position;
        int resolution;
    };
    // Plain: position times 100 plus 200, so 80 gives 8200; two-range: the same up to position 48
    // (5000), then 200 a step, so 80 gives 5000 + 32 x 200 = 11400.
    for (const Shown& c :
         {Shown{twoRange, 0, 200}, Shown{twoRange, 48, 5000}, Shown{twoRange, 49, 5200},
          Shown{twoRange, 80, 11400}, Shown{plain, 49, 5100}, Shown{plain, 80, 8200}}) {
        EXPECT_EQ(c.scale.ResolutionAt(c.position), c.resolution) << c.position;
    }
    struct Typed {
        const ResolutionScale& scale;
        const char* text;
        int position;
    };
    // Typed text maps back to a position rounded down: " 850x" on the plain steps is (850 - 200) /
    // 100 = 6; empty, non-numeric, negative and below-lowest text give 0; a huge number stops at
    // the highest position 80.
    for (const Typed& c :
         {Typed{twoRange, "5200", 48}, Typed{twoRange, "5000", 48}, Typed{twoRange, "100", 0},
          Typed{twoRange, "", 0}, Typed{twoRange, "abc", 0}, Typed{twoRange, " 850x", 6},
          Typed{twoRange, "-300", 0}, Typed{twoRange, "99999999999999", 80},
          Typed{plain, "5200", 50}, Typed{plain, "299", 0}}) {
        EXPECT_EQ(c.scale.PositionFor(c.text), c.position) << c.text;
    }
    EXPECT_EQ(twoRange.EditMaximum(), 8000);
    // A default scale has no step, and the lookup still returns 0.
    EXPECT_EQ((ResolutionScale{}).PositionFor("400"), 0);  // no mouse read yet: no step
}

TEST(MouseResolutionScale, ComesFromTheInformationBlock) {
    std::array<uint8_t, kDeviceInfoSize> info{};
    info[kInfoSensorCode] = 0x25;
    info[kInfoSensorCode + 1] = 0x33;
    info[kInfoResolutionStep] = 50;
    info[kInfoHighestPosition] = 120;
    // The lowest resolution is stored low byte first: 0x90, 0x01 is 0x0190, which is 400.
    info[kInfoLowestResolution] = 0x90;
    info[kInfoLowestResolution + 1] = 0x01;
    const ResolutionScale scale = ResolutionScale::FromDeviceInfo(info);
    EXPECT_EQ(scale.sensorCode, kTwoRangeSensor);
    EXPECT_EQ(scale.lowest, 400);
    EXPECT_EQ(scale.step, 50);
    EXPECT_EQ(scale.highest, 120);
}

TEST(MouseButtons, MapsEachButtonToTheFirstPositionOfItsFactoryCode) {
    // Three bytes per position (type, code, second code) for 20 positions, but the mouse claims
    // only 14 below.
    std::vector<uint8_t> table(3 * 20, 0);
    auto put = [&](int k, const ButtonDefault& d) {
        table[3 * k] = d.type;
        table[3 * k + 1] = d.code;
        table[3 * k + 2] = d.secondCode;
    };
    // Button b's factory entry goes to position b + 2, so without the edits below each button
    // would map to b + 2.
    for (int b = 0; b < kButtonCount; ++b) put(b + 2, kButtonDefaults[b]);
    put(1, kButtonDefaults[3]);   // forward twice: the first wins
    put(19, kButtonDefaults[9]);  // beyond the positions the mouse claims below
    table[3 * 12] = 0;            // the fire key's code is gone

    // Forward (button 3) maps to position 1, the earlier of its two copies; position 19 lies past
    // the 14 claimed; button 10 lost its entry at position 12 and maps to kNoButtonPosition.
    const auto map = MapButtons(table, 14);
    const std::array<uint8_t, kButtonCount> expected{
        2, 3, 4, 1, 6, 7, 8, 9, 10, 11, kNoButtonPosition};
    EXPECT_EQ(map, expected);
    // A table shorter than its claimed positions is read as far as it goes.
    const auto shortMap = MapButtons(std::vector<uint8_t>(table.begin(), table.begin() + 9), 200);
    EXPECT_EQ(shortMap[3], 1);
    EXPECT_EQ(shortMap[0], 2);
    EXPECT_EQ(shortMap[1], kNoButtonPosition);
}

// 0x0401 and 0x0402 ask for a sync and 0x0403 is a reactive flash; in 0x10 reports the low nibble
// is the profile (0x10F3 still gives profile 3); 0x11 reports add the stage from the next nibble
// (0x1123 is profile 3, stage 2); anything else is no report.
TEST(MouseReportCodes, TakesEveryValueApart) {
    struct Case {
        uint16_t value;
        DeviceReport report;
    };
    for (const Case& c : {
             Case{0x0400, {}},
             Case{0x0401, {ReportKind::SyncRequest}},
             Case{0x0402, {ReportKind::SyncRequest}},
             Case{0x0403, {ReportKind::ReactiveFlash}},
             Case{0x0404, {}},
             Case{0x0FFF, {}},
             Case{0x1003, {ReportKind::ProfileChanged, 3, 0}},
             Case{0x10F3, {ReportKind::ProfileChanged, 3, 0}},
             Case{0x1123, {ReportKind::ProfileAndStageChanged, 3, 2}},
             Case{0x1203, {}},
             Case{0xFFFF, {}},
         }) {
        EXPECT_EQ(ParseDeviceReport(c.value), c.report) << std::hex << c.value;
    }
}

}  // namespace
}  // namespace rerov::mouse
