// The protocol header against the documented protocol (src/device_link/DESIGN.md, "The
// protocol header"): the expected values below are the document's, written as numbers.

#include "device_link/protocol.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace rerov {
namespace {

// Both values are widened to uint64_t, so constants of any integer type fit one table.
struct Fact {
    const char* name;
    uint64_t actual;
    uint64_t documented;
};

// The payload room of 56 follows from the layout: a 64-byte report less the 8 bytes before the
// payload offset. The settle time compares the duration's tick count, so it matches only in the
// unit the duration is declared in.
TEST(Protocol, ConstantsHaveTheDocumentedValues) {
    const Fact facts[] = {
        {"report size", kCommandReportSize, 64},
        {"report id", kCommandReportId, 4},
        {"checksum offset", kReportChecksumOffset, 1},
        {"command offset", kReportCommandOffset, 3},
        {"length offset", kReportLengthOffset, 4},
        {"data offset offset", kReportDataOffsetOffset, 5},
        {"status offset", kReportStatusOffset, 7},
        {"payload offset", kReportPayloadOffset, 8},
        {"payload room", kMaxReportPayload, 56},
        {"status ok", kStatusOk, 0x00},
        {"status error", kStatusError, 0xFF},
        {"status refused", kStatusRefused, 0xFE},
        {"cable chunk", kWiredChunkSize, 56},
        {"receiver chunk", kReceiverChunkSize, 24},
        {"receiver unreachable command", kReceiverUnreachableCommand, 0xAA},
        {"receiver in reach", kReceiverInReach, 0xFF},
        {"receiver out of reach", kReceiverOutOfReach, 0x00},
        {"session settle ms", static_cast<uint64_t>(kEndSessionSettleTime.count()), 10},
        {"information block", kDeviceInfoSize, 34},
        {"table page", kTablePageSize, 512},
        {"keyboard parameter block", keyboard::kParameterBlockSize, 42},
        {"info byte profiles", keyboard::kInfoProfileCount, 4},
        {"info byte key positions", keyboard::kInfoKeyPositionCount, 5},
        {"info byte macro units", keyboard::kInfoMacroUnits, 6},
        {"info byte custom slots", keyboard::kInfoCustomSlots, 7},
        {"macro unit", keyboard::kMacroUnitBytes, 128},
        {"power status", keyboard::kPowerStatusSize, 6},
        {"power battery byte", keyboard::kPowerBatteryByte, 0},
        {"power charge state byte", keyboard::kPowerChargeStateByte, 1},
        {"power link type byte", keyboard::kPowerLinkTypeByte, 3},
    };
    // EXPECT rather than ASSERT lets every wrong constant be reported by name in one run.
    for (const Fact& fact : facts) EXPECT_EQ(fact.actual, fact.documented) << fact.name;
}

// Each command code is checked against the byte the document gives, one named row per command.
TEST(Protocol, CommandCodesHaveTheDocumentedValues) {
    const Fact codes[] = {
        {"BeginSession", kCmdBeginSession, 0x01},
        {"EndSession", kCmdEndSession, 0x02},
        {"ReadDeviceInfo", kCmdReadDeviceInfo, 0x03},
        {"ReadParameters", kCmdReadParameters, 0x05},
        {"WriteParameters", kCmdWriteParameters, 0x06},
        {"ReadKeyTable", kCmdReadKeyTable, 0x07},
        {"WriteKeyTable", kCmdWriteKeyTable, 0x09},
        {"WriteLightTable", kCmdWriteLightTable, 0x0B},
        {"StreamLightFrame", kCmdStreamLightFrame, 0x12},
        {"WriteMacroData", kCmdWriteMacroData, 0x15},
        {"WriteShootData", kCmdWriteShootData, 0x17},
        {"ReadStatus", kCmdReadStatus, 0x1A},
        {"ReadLedTable", kCmdReadLedTable, 0x1B},
        {"HostLightControl", kCmdHostLightControl, 0x1C},
        {"WriteFnKeyTable", kCmdWriteFnKeyTable, 0x27},
        {"QueryReceiverLink", kCmdQueryReceiverLink, 0xAA},
    };
    // Every row is checked even after a mismatch, so one run lists all wrong codes.
    for (const Fact& code : codes) EXPECT_EQ(code.actual, code.documented) << code.name;
}

}  // namespace
}  // namespace rerov
