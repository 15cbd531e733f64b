#pragma once
// The command protocol's facts, the one definition the host link and the simulator both
// include: the 64-byte report's layout, the command codes, the status bytes, the payload
// each path carries per report, the receiver's answers and the keyboard's memory layout
// as the commands address it. Pure constants, no I/O, no Qt.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace rerov {

// --- The command report ---

// Every request and reply is one report of this many bytes, report id included.
inline constexpr size_t kCommandReportSize = 64;
// Byte 0 of a request and of a reply: the vendor collection's report id.
inline constexpr uint8_t kCommandReportId = 4;
// Bytes 1-2: 16-bit sum of bytes 3..63, low byte first.
inline constexpr size_t kReportChecksumOffset = 1;
// Byte 3: the command code; a reply repeats the request's.
inline constexpr size_t kReportCommandOffset = 3;
// Byte 4: payload bytes carried (or, in a read request, asked for).
inline constexpr size_t kReportLengthOffset = 4;
// Bytes 5-6: position of the chunk in the device's data area, little-endian.
inline constexpr size_t kReportDataOffsetOffset = 5;
// Byte 7: zero in a request, the status in a reply.
inline constexpr size_t kReportStatusOffset = 7;
// Byte 8 on: the payload.
inline constexpr size_t kReportPayloadOffset = 8;
// Room for payload in one report (56).
inline constexpr size_t kMaxReportPayload = kCommandReportSize - kReportPayloadOffset;

// --- Status byte of a reply ---

// The status a device sends for a command it carried out; the host takes any value but
// the two below as success.
inline constexpr uint8_t kStatusOk = 0x00;
// Error: bad checksum, unknown command, or a command the device could not carry out.
inline constexpr uint8_t kStatusError = 0xFF;
// Refused: a length or offset outside the addressed memory, or more payload than the
// path carries.
inline constexpr uint8_t kStatusRefused = 0xFE;

// --- Command codes (byte 3) ---

enum CommandCode : uint8_t {
    kCmdBeginSession = 0x01,       // opens a read-out or download session
    kCmdEndSession = 0x02,         // closes it (kEndSessionSettleTime after the last data)
    kCmdReadDeviceInfo = 0x03,     // the kDeviceInfoSize-byte information block
    kCmdReadParameters = 0x05,     // the parameter area
    kCmdWriteParameters = 0x06,    // the parameter area
    kCmdReadKeyTable = 0x07,       // the factory key table
    kCmdWriteKeyTable = 0x09,      // the key table
    kCmdWriteLightTable = 0x0B,    // the custom-colour slots
    kCmdStreamLightFrame = 0x12,   // one lighting frame of an animation the host drives
    kCmdWriteMacroData = 0x15,     // the macro memory
    kCmdWriteShootData = 0x17,     // shooting patterns, kWiredChunkSize pieces on every path
    kCmdReadStatus = 0x1A,         // the status area (power status at address 0)
    kCmdReadLedTable = 0x1B,       // the LED table
    kCmdHostLightControl = 0x1C,   // hands the lighting to the host
    kCmdWriteFnKeyTable = 0x27,    // the Fn layer's key table
    kCmdQueryReceiverLink = 0xAA,  // asks the receiver whether the device behind it answers
};

// --- Payload per report on each path ---

// By cable a report carries a full payload.
inline constexpr uint8_t kWiredChunkSize = static_cast<uint8_t>(kMaxReportPayload);
// The receiver's radio frame carries fewer; a longer chunk is refused (kStatusRefused).
inline constexpr uint8_t kReceiverChunkSize = 24;

// --- The receiver's answers ---

// While the device behind it is out of reach the receiver answers every command itself,
// with this command byte whatever was asked.
inline constexpr uint8_t kReceiverUnreachableCommand = kCmdQueryReceiverLink;
// Payload byte 0 of the answer to kCmdQueryReceiverLink: the device behind answers.
inline constexpr uint8_t kReceiverInReach = 0xFF;
// Payload byte 0 of the receiver's own answer: no device in reach.
inline constexpr uint8_t kReceiverOutOfReach = 0x00;

// --- Timing ---

// The device closes a session only once the previous transfer has settled this long; an
// earlier kCmdEndSession is refused with kStatusError. Streamed frames do not count.
inline constexpr std::chrono::milliseconds kEndSessionSettleTime{10};

// --- Sizes of the device's data areas ---

// The information block kCmdReadDeviceInfo reads.
inline constexpr size_t kDeviceInfoSize = 34;
// One page of the key, Fn key and LED tables; table offsets are page × this.
inline constexpr uint32_t kTablePageSize = 512;

// The power status, kCmdReadStatus at address 0, of every device on a battery: battery
// percent, charge state (0 powered, 1 charging, 2 on battery), link type (0 cable,
// 1 receiver).
inline constexpr size_t kPowerStatusSize = 6;
inline constexpr size_t kPowerBatteryByte = 0;
inline constexpr size_t kPowerChargeStateByte = 1;
inline constexpr size_t kPowerLinkTypeByte = 3;

// The keyboard's memory as the commands address it.
namespace keyboard {

// One onboard profile's parameter block; profile n's starts at n × this.
inline constexpr size_t kParameterBlockSize = 42;
// Information block bytes: profile count, key positions, macro memory / kMacroUnitBytes,
// custom-colour slots.
inline constexpr size_t kInfoProfileCount = 4;
inline constexpr size_t kInfoKeyPositionCount = 5;
inline constexpr size_t kInfoMacroUnits = 6;
inline constexpr size_t kInfoCustomSlots = 7;
// The unit the information block counts macro memory in.
inline constexpr size_t kMacroUnitBytes = 128;
// The power status (the keyboard's layout, which the mouse shares).
using rerov::kPowerBatteryByte;
using rerov::kPowerChargeStateByte;
using rerov::kPowerLinkTypeByte;
using rerov::kPowerStatusSize;

}  // namespace keyboard

// The mouse's memory as the commands address it.
namespace mouse {

// One onboard profile's parameter block; profile n's starts at n × kParameterStride. The
// byte at offset 0 of the area is the current profile number (block 0 starts there too).
inline constexpr size_t kParameterBlockSize = 71;
inline constexpr uint32_t kParameterStride = 128;
// Information block bytes: key positions, macro memory / kMacroUnitBytes, the sensor code
// (16 bits), the resolution step per slider position, the highest slider position and the
// lowest resolution (16 bits).
inline constexpr size_t kInfoKeyPositionCount = 5;
inline constexpr size_t kInfoMacroUnits = 6;
inline constexpr size_t kInfoSensorCode = 9;
inline constexpr size_t kInfoResolutionStep = 11;
inline constexpr size_t kInfoHighestPosition = 12;
inline constexpr size_t kInfoLowestResolution = 14;
inline constexpr size_t kMacroUnitBytes = 128;

// Byte offsets inside the parameter block. Bytes 9, 10, 13 and 66 to 70 are always 0.
inline constexpr size_t kProfileByte = 0;
inline constexpr size_t kModeByte = 1;
inline constexpr size_t kBrightnessByte = 2;
inline constexpr size_t kSpeedByte = 3;  // holds 4 - speed
inline constexpr size_t kDirectionByte = 4;
inline constexpr size_t kMultiColorByte = 5;
inline constexpr size_t kRedByte = 6;
inline constexpr size_t kGreenByte = 7;
inline constexpr size_t kBlueByte = 8;
inline constexpr size_t kReadBackZeroByte = 9;  // cleared in the copy kept of a block read
inline constexpr size_t kReportRateByte = 11;
inline constexpr size_t kActiveStageByte = 12;
inline constexpr size_t kFirstStageByte = 14;
inline constexpr size_t kStageSize = 9;  // enabled, axis mode, X (16), Y (16), red, green, blue
inline constexpr size_t kFlagByte = 59;
inline constexpr size_t kScreenWidthByte = 60;   // 16 bits
inline constexpr size_t kScreenHeightByte = 62;  // 16 bits
inline constexpr size_t kCorrectMinimumByte = 64;
inline constexpr size_t kCorrectThresholdByte = 65;

// The sensitivity stages a block holds.
inline constexpr int kStageCount = 5;

// A factory assignment as the key table holds it: three bytes per device key position.
struct ButtonCode {
    uint8_t type;
    uint8_t code;
    uint8_t secondCode;
};
inline constexpr int kButtonCount = 11;
// The factory code of each of the mouse's buttons (left, right, middle, forward, back,
// resolution up, down and loop, game mode, M8, fire): the host finds a button's position by
// it, the mouse's factory key table holds it.
inline constexpr ButtonCode kFactoryButtonCodes[kButtonCount] = {
    {0x10, 0x01, 0}, {0x10, 0x02, 0}, {0x10, 0x04, 0}, {0x10, 0x10, 0},
    {0x10, 0x08, 0}, {0x13, 1, 0},    {0x13, 2, 0},    {0x13, 3, 0},
    {0xA0, 0x1B, 0}, {0x16, 0x90, 1}, {0x14, 0x78, 2},
};

}  // namespace mouse

// The lit mouse pad's memory as the commands address it. The host writes its lighting block
// at slot × kWriteStride and reads the current profile's block back as kReadBlockSize bytes
// at profile × kReadBlockSize; the two meet at offset 0, the only slot the host writes.
namespace mousepad {

inline constexpr size_t kBlockSize = 21;
inline constexpr size_t kReadBlockSize = 42;
inline constexpr uint32_t kWriteStride = 64;
// Byte offsets inside the block: the lighting bytes sit where the mouse's do. Bytes 9 to 20
// belong to the pad: the host sends back what it read.
using mouse::kBlueByte;
using mouse::kBrightnessByte;
using mouse::kDirectionByte;
using mouse::kGreenByte;
using mouse::kModeByte;
using mouse::kMultiColorByte;
using mouse::kProfileByte;
using mouse::kRedByte;
using mouse::kSpeedByte;  // holds 4 - speed

}  // namespace mousepad

}  // namespace rerov
