// The headset's light reports: the frame the host builds from three colour planes, and the
// reading of one report that the simulated headset relies on.

#include "device_link/headset_light_report.h"

#include <gtest/gtest.h>

#include <vector>

namespace rerov::headset_light {
namespace {

// A plane byte that names its colour and light, so a byte in the wrong place shows.
uint8_t Marker(size_t colour, size_t light) {
    // Colour c and light l give 16 * (c + 1) + l, so colour 1, light 5 is 37 and colour 2, light
    // 12 is 60. For the lights 0 to 12 these tests use, every pair gets its own byte, and all of
    // them stay below the 247 cap, so nothing is cut and reads compare exactly.
    return static_cast<uint8_t>(16 * (colour + 1) + light);
}

// Fills every plane byte with its marker, so any byte the builder puts in the wrong place shows as
// the wrong colour or light.
Planes MarkedPlanes() {
    Planes planes{};
    for (size_t c = 0; c < kColourCount; ++c) {
        for (size_t light = 0; light < kLightCount; ++light) planes[c][light] = Marker(c, light);
    }
    return planes;
}

// With every plane byte at 0xFF, each report must carry 247 in bytes 4 to 10. That includes byte
// 10 of a high report, which holds the repeated byte rather than a light.
TEST(HeadsetLightReportTest, WhiteAtFullIsCutTo247InEveryPlaneByte) {
    Planes white{};
    for (Plane& plane : white) plane.fill(0xFF);
    for (const Report& report : BuildHeadsetLightFrame(white)) {
        SCOPED_TRACE(static_cast<int>(report[kCodeByte]));
        // Codes 0xAD to 0xAF are the high reports that carry lights 7 to 12; codes 0xAA to 0xAC
        // carry lights 0 to 6, as the slot table of the next test lays out.
        const bool high = report[kCodeByte] >= 0xAD;
        for (size_t i = 4; i <= 10; ++i) EXPECT_EQ(report[i], 247) << "byte " << i;
        DecodedReport decoded;
        ASSERT_TRUE(ReadHeadsetLightReport(report.data(), report.size(), &decoded));
        // A high report gives 6 lights and a low one 7, because byte 10 of a high report repeats
        // plane byte 6 instead of a seventh light.
        EXPECT_EQ(decoded.lightCount, high ? 6u : 7u);
    }
}

TEST(HeadsetLightReportTest, EachReportOfAFrameCarriesItsZoneCodeAndPlaneBytes) {
    const Frame frame = BuildHeadsetLightFrame(MarkedPlanes());
    // The order of (zone, code): per colour, zone 0x22 low and high, then zone 0x44.
    const uint8_t expectedSlots[kFrameReports][2] = {
        {0x22, 0xAA}, {0x22, 0xAD}, {0x44, 0xAA}, {0x44, 0xAD}, {0x22, 0xAB}, {0x22, 0xAE},
        {0x44, 0xAB}, {0x44, 0xAE}, {0x22, 0xAC}, {0x22, 0xAF}, {0x44, 0xAC}, {0x44, 0xAF}};
    // Each colour takes four reports in a row and odd positions are high. For example, i = 5 gives
    // colour 1, high, and the expected zone 0x22 with code 0xAE.
    for (size_t i = 0; i < kFrameReports; ++i) {
        SCOPED_TRACE(i);
        const Report& report = frame[i];
        const size_t colour = i / 4;
        const bool high = i % 2 == 1;
        // Every byte not set below must be zero: byte 3, and byte 11 onward, in both kinds of
        // report.
        std::vector<uint8_t> expected(kReportSize, 0);
        expected[0] = 0xFF;
        expected[1] = expectedSlots[i][0];
        expected[2] = expectedSlots[i][1];
        if (high) {
            // Light 7 lands in byte 4 and light 12 in byte 9.
            for (size_t light = 7; light <= 12; ++light)
                expected[4 + light - 7] = Marker(colour, light);
            expected[10] = Marker(colour, 6);  // plane byte 6 once more
        } else {
            for (size_t light = 0; light <= 6; ++light) expected[4 + light] = Marker(colour, light);
        }
        EXPECT_EQ(std::vector<uint8_t>(report.begin(), report.end()), expected);
    }
}

// Each decoded report writes its lights back at firstLight. The twelve reports of one frame
// together must rebuild every plane byte, and each report's frameIndex must point at its own
// (zone, code) slot.
TEST(HeadsetLightReportTest, ReadingAReportGivesBackWhatBuiltIt) {
    const Planes planes = MarkedPlanes();
    Planes read{};
    for (const Report& report : BuildHeadsetLightFrame(planes)) {
        DecodedReport decoded;
        ASSERT_TRUE(ReadHeadsetLightReport(report.data(), report.size(), &decoded));
        EXPECT_EQ(kFrameOrder[decoded.frameIndex], (ReportSlot{decoded.zone, decoded.code}));
        EXPECT_EQ(report[kZoneByte], decoded.zone);
        EXPECT_EQ(report[kCodeByte], decoded.code);
        const size_t colour = static_cast<size_t>(decoded.colour);
        for (size_t i = 0; i < decoded.lightCount; ++i) {
            read[colour][decoded.firstLight + i] = decoded.bytes[i];
        }
        // Only high reports start above light 0, and their repeated byte must equal plane byte 6
        // of their colour.
        if (decoded.firstLight > 0) EXPECT_EQ(decoded.repeatedByte, planes[colour][6]);
    }
    EXPECT_EQ(read, planes);
}

// Each case changes one byte of a good report and reads it at the given length.
struct MalformedCase {
    const char* name;
    size_t index;  // the byte of a good report set to `value`
    uint8_t value;
    size_t length;  // the length the report is read with
};

TEST(HeadsetLightReportTest, MalformedReportsAreRefusedAndLeaveTheResultAlone) {
    const MalformedCase cases[] = {
        {"short", 0, 0xFF, kReportSize - 1},
        {"long", 0, 0xFF, kReportSize + 1},
        {"other report id", 0, 0x04, kReportSize},
        {"unknown zone", kZoneByte, 0x33, kReportSize},
        {"zone zero", kZoneByte, 0x00, kReportSize},
        {"unknown code below", kCodeByte, 0xA9, kReportSize},
        {"unknown code above", kCodeByte, 0xB0, kReportSize},
        {"byte 3 set", 3, 0x01, kReportSize},
        {"byte 11 set", 11, 0x01, kReportSize},
        {"byte 16 set", 16, 0x80, kReportSize},
        {"plane byte above 247", 5, 248, kReportSize},
        {"repeated byte above 247", 10, 0xFF, kReportSize},
    };
    // Report 7 is high, so its byte 10 holds the repeat, which the last case pushes above 247.
    const Report good = BuildHeadsetLightFrame(MarkedPlanes())[7];  // zone 0x44, code 0xAE
    DecodedReport untouched;
    ASSERT_TRUE(ReadHeadsetLightReport(good.data(), good.size(), &untouched));
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes(good.begin(), good.end());
        // One spare zero byte lets the "long" case read kReportSize + 1 real bytes.
        bytes.resize(kReportSize + 1, 0);
        bytes[c.index] = c.value;
        // The result starts as the good decode, so a refused read that still wrote into it shows
        // as a changed code or changed bytes.
        DecodedReport out = untouched;
        EXPECT_FALSE(ReadHeadsetLightReport(bytes.data(), c.length, &out));
        EXPECT_EQ(out.code, untouched.code);
        EXPECT_EQ(out.bytes, untouched.bytes);
    }
    EXPECT_FALSE(ReadHeadsetLightReport(nullptr, kReportSize, &untouched));
}

}  // namespace
}  // namespace rerov::headset_light
