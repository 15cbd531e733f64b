#pragma once
// The headset's live light reports: plain HID output reports (not command reports) that set
// its 13 lights. A frame is twelve reports; each carries part of one colour plane (one byte
// per light) for one of the headset's two zones, which always get the same planes. The one
// home of the report's layout: the host's light stream builds frames with it and the
// simulated headset reads them with it.
//
// Report (17 bytes): byte 0 report id 0xFF, byte 1 zone (0x22 or 0x44), byte 2 code, byte 3
// zero, bytes 4-10 plane bytes, bytes 11-16 zero.
//   codes 0xAA, 0xAB, 0xAC (red, green, blue): plane bytes 0-6 in bytes 4-10;
//   codes 0xAD, 0xAE, 0xAF (red, green, blue): plane bytes 7-12 in bytes 4-9, and plane
//   byte 6 again in byte 10.

#include <array>
#include <cstddef>
#include <cstdint>

namespace rerov::headset_light {

inline constexpr uint8_t kReportId = 0xFF;
inline constexpr size_t kReportSize = 17;  // with the report id byte
inline constexpr size_t kLightCount = 13;
// The highest plane byte the headset takes: brighter values are cut to it.
inline constexpr uint8_t kMaxPlaneByte = 247;

// Byte positions inside a report.
inline constexpr size_t kZoneByte = 1;
inline constexpr size_t kCodeByte = 2;
inline constexpr size_t kPlaneBytesStart = 4;

// The zones and, per colour, the codes of the low part (plane bytes 0-6) and of the high
// part (plane bytes 7-12, then plane byte 6 repeated).
inline constexpr std::array<uint8_t, 2> kZones = {0x22, 0x44};
enum class Colour : uint8_t { Red = 0, Green = 1, Blue = 2 };
inline constexpr size_t kColourCount = 3;
inline constexpr std::array<uint8_t, kColourCount> kLowPartCodes = {0xAA, 0xAB, 0xAC};
inline constexpr std::array<uint8_t, kColourCount> kHighPartCodes = {0xAD, 0xAE, 0xAF};
// Plane bytes per part: the low part's 7 (0-6); the high part's 6 (7-12), then the repeat.
inline constexpr size_t kLowPartLights = 7;
inline constexpr size_t kHighPartLights = kLightCount - kLowPartLights;
inline constexpr size_t kRepeatedPlaneByte = kLowPartLights - 1;  // plane byte 6

// One report's place in a frame.
struct ReportSlot {
    uint8_t zone;
    uint8_t code;
    friend bool operator==(const ReportSlot&, const ReportSlot&) = default;
};

inline constexpr size_t kFrameReports = 12;
// The order of a frame's reports: red, then green, then blue; per colour the low and high
// part of zone 0x22, then of zone 0x44.
inline constexpr std::array<ReportSlot, kFrameReports> kFrameOrder = {{
    {0x22, 0xAA},
    {0x22, 0xAD},
    {0x44, 0xAA},
    {0x44, 0xAD},
    {0x22, 0xAB},
    {0x22, 0xAE},
    {0x44, 0xAB},
    {0x44, 0xAE},
    {0x22, 0xAC},
    {0x22, 0xAF},
    {0x44, 0xAC},
    {0x44, 0xAF},
}};

using Report = std::array<uint8_t, kReportSize>;
using Frame = std::array<Report, kFrameReports>;
// One byte per light for one colour.
using Plane = std::array<uint8_t, kLightCount>;
// The red, green and blue planes, indexed by Colour.
using Planes = std::array<Plane, kColourCount>;

// The twelve reports of one frame in kFrameOrder, each plane byte cut to kMaxPlaneByte.
// Pure; the host writes them in order.
Frame BuildHeadsetLightFrame(const Planes& planes);

// What one report says.
struct DecodedReport {
    uint8_t zone = 0;
    uint8_t code = 0;
    Colour colour = Colour::Red;
    size_t firstLight = 0;  // 0 for the low part, 7 for the high part
    size_t lightCount = 0;  // 7 for the low part, 6 for the high part
    // The plane bytes of lights firstLight .. firstLight + lightCount - 1.
    std::array<uint8_t, kLowPartLights> bytes{};
    // The high part only: its copy of plane byte 6 (byte 10); 0 in a low part.
    uint8_t repeatedByte = 0;
    // The report's index in kFrameOrder.
    size_t frameIndex = 0;
};

// Reads one report of `length` bytes (report id in byte 0). Returns false, leaving *out
// untouched, for anything the headset does not take: another length or report id, an
// unknown zone or code, a non-zero byte 3 or 11-16, a plane byte above kMaxPlaneByte.
bool ReadHeadsetLightReport(const uint8_t* report, size_t length, DecodedReport* out);

}  // namespace rerov::headset_light
