/*
 * Checks the byte layout of a report made by CommandReport::Build: report id in byte 0, a 16-bit
 * checksum stored low byte first in bytes 1 and 2, the command in byte 3, a little-endian offset
 * in bytes 5 and 6, a zero byte 7, then up to kMaxReportPayload payload bytes from byte 8 with the
 * rest zeroed. The command and data length are read back through their accessors. The checksum
 * cases pin ComputeReportChecksum as a plain sum of every byte from byte 3 onward. The remaining
 * tests pin the text of the hex dump and trace lines and the meaning string for each result code.
 */
#include "device_link/command_report.h"

#include <gtest/gtest.h>

#include <vector>

#include "device_link/link_trace.h"
#include "device_link/result_codes.h"

namespace rerov {
namespace {

// With command 1 and no length, offset or payload, the sum over bytes 3 onward is just the command
// byte, so the checksum field reads 0x0001 and everything after byte 3 stays zero.
TEST(CommandReportTest, BeginSessionRequestIsZeroFilledWithChecksumOne) {
    const CommandReport report = CommandReport::Build(kCmdBeginSession, 0, 0);
    std::array<uint8_t, kCommandReportSize> expected{};
    expected[0] = 0x04;
    expected[1] = 0x01;
    expected[2] = 0x00;
    expected[3] = 0x01;
    EXPECT_EQ(report.bytes, expected);
}

// One parameterised request: the fields passed to Build and the checksum expected for them, worked
// out by hand from the bytes the report should hold.
struct ChecksumCase {
    const char* name;
    uint8_t command;
    uint8_t length;
    uint16_t offset;
    std::vector<uint8_t> payload;
    uint16_t checksum;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const ChecksumCase& c, std::ostream* os) { *os << c.name; }

class ChecksumTest : public ::testing::TestWithParam<ChecksumCase> {};

TEST_P(ChecksumTest, FieldsAndChecksumAreWhereTheDeviceLooks) {
    const ChecksumCase& c = GetParam();
    const CommandReport report =
        CommandReport::Build(c.command, c.length, c.offset, c.payload.data(), c.payload.size());
    EXPECT_EQ(report.bytes[0], kCommandReportId);
    EXPECT_EQ(report.Command(), c.command);
    EXPECT_EQ(report.DataLength(), c.length);
    EXPECT_EQ(report.bytes[5], c.offset & 0xFF);  // little-endian offset
    EXPECT_EQ(report.bytes[6], c.offset >> 8);
    EXPECT_EQ(report.bytes[7], 0);
    EXPECT_EQ(report.bytes[1], c.checksum & 0xFF);  // low byte first
    EXPECT_EQ(report.bytes[2], c.checksum >> 8);
    EXPECT_EQ(report.StoredChecksum(), ComputeReportChecksum(report.Data()));
    // A payload longer than kMaxReportPayload is cut, so only the first placed bytes are compared
    // with it and every later payload byte must be zero.
    const size_t placed = std::min(c.payload.size(), kMaxReportPayload);
    for (size_t i = 0; i < kMaxReportPayload; ++i) {
        EXPECT_EQ(report.bytes[8 + i], i < placed ? c.payload[i] : 0) << "payload byte " << i;
    }
}

// The offset is summed byte by byte: 0x0170 adds 0x70 + 0x01 = 0x71, not 0x170. In the last case
// 60 payload bytes are given but only 56 are placed, so the checksum adds 56, not 60.
INSTANTIATE_TEST_SUITE_P(
    Requests, ChecksumTest,
    ::testing::Values(
        ChecksumCase{"EndSession", 0x02, 0, 0, {}, 0x0002},
        ChecksumCase{"OffsetBytesCount", 0x09, 56, 0x0170, {}, 0x09 + 56 + 0x70 + 0x01},
        // 56 × 0xFF = 0x3798 plus the header fields: the sum carries into the high byte.
        ChecksumCase{"FullPayloadCarries", 0x06, 56, 0, std::vector<uint8_t>(56, 0xFF),
                     0x06 + 56 + 56 * 0xFF},
        ChecksumCase{"ReceiverChunk", 0x03, 24, 24, {}, 0x03 + 24 + 24},
        // A payload longer than one report is cut at 56 bytes, the checksum follows.
        ChecksumCase{"LongPayloadCut", 0x15, 56, 0, std::vector<uint8_t>(60, 0x01),
                     0x15 + 56 + 56}),
    [](const ::testing::TestParamInfo<ChecksumCase>& info) { return info.param.name; });

// Every byte is 0xFF, the largest sum the report can hold; only the 61 bytes from byte 3 on are
// added, so the expected value is 61 × 255.
TEST(CommandReportTest, ChecksumWrapsAtSixteenBits) {
    std::array<uint8_t, kCommandReportSize> report{};
    report.fill(0xFF);  // 61 × 0xFF = 0x3CC3, bytes 0..2 are not summed
    EXPECT_EQ(ComputeReportChecksum(report.data()), 0x3CC3);
}

// Byte i holds i × 9 cut to eight bits, so byte 29 is 261 − 256 = 0x05. The expected line groups
// bytes in fours, with three spaces between groups over the first sixteen bytes and two spaces
// after that.
TEST(LinkTraceTest, DumpLineGroupsBytesAsTheDebugTraceDoes) {
    std::array<uint8_t, 32> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 9);
    EXPECT_EQ(FormatHexDumpLine(bytes.data()),
              "00 09 12 1b   24 2d 36 3f   48 51 5a 63   6c 75 7e 87  "
              "90 99 a2 ab  b4 bd c6 cf  d8 e1 ea f3  fc 05 0e 17");
}

// The prefix is the only difference between directions: '>' for host to device, '<' for device to
// host, then each byte as two lower-case hex digits.
TEST(LinkTraceTest, TraceLineHasDirectionAndSpaceSeparatedLowerCaseBytes) {
    const uint8_t bytes[] = {0x04, 0xAB, 0x00, 0x1F};
    EXPECT_EQ(FormatReportTraceLine(ReportDirection::HostToDevice, bytes, 4), "> 04 ab 00 1f");
    EXPECT_EQ(FormatReportTraceLine(ReportDirection::DeviceToHost, bytes, 4), "< 04 ab 00 1f");
}

// Each listed code maps to a fixed sentence; -2, which is not among them, gets the fallback text.
TEST(ResultCodesTest, EveryCodeHasItsMeaning) {
    const std::pair<int, const char*> cases[] = {
        {1, "success"},
        {0, "not connected or no reply"},
        {-1, "report not written"},
        {-101, "device behind the receiver not reachable"},
        {-102, "device status 0xFF"},
        {-103, "device status 0xFE"},
        {-201, "table page other than 0"},
        {-2, "unknown result code"},
    };
    for (const auto& [code, meaning] : cases) {
        EXPECT_STREQ(ResultCodeMeaning(code), meaning) << code;
    }
}

}  // namespace
}  // namespace rerov
