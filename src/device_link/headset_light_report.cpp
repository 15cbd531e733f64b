/*
 * Builds and checks the headset's light reports. BuildHeadsetLightFrame walks kFrameOrder, and
 * BuildReport fills each slot from the colour plane its code belongs to. ReadHeadsetLightReport
 * validates one report against the same layout and unpacks it. FindCode serves both directions.
 */
#include "device_link/headset_light_report.h"

#include <algorithm>

namespace rerov::headset_light {

namespace {

// Where a code sits: its colour and whether it carries the high part; false for a code the
// headset does not know.
bool FindCode(uint8_t code, Colour* colour, bool* high) {
    // A linear search over the three colours. Code 0xAE, for example, gives colour index 1 (Green)
    // with high set.
    for (size_t c = 0; c < kColourCount; ++c) {
        if (code == kLowPartCodes[c] || code == kHighPartCodes[c]) {
            *colour = static_cast<Colour>(c);
            *high = code == kHighPartCodes[c];
            return true;
        }
    }
    return false;
}

// Values above kMaxPlaneByte are cut down: 255 becomes 247, while 100 stays 100.
uint8_t Capped(uint8_t value) { return std::min(value, kMaxPlaneByte); }

Report BuildReport(const ReportSlot& slot, const Planes& planes) {
    // Zero-initialised, so byte 3 and every byte after the plane bytes stay zero, as the reader
    // requires.
    Report report{};
    report[0] = kReportId;
    report[kZoneByte] = slot.zone;
    report[kCodeByte] = slot.code;
    Colour colour = Colour::Red;
    bool high = false;
    // On an unknown code the defaults would stay as they are, giving a low-part red report.
    FindCode(slot.code, &colour, &high);  // every code of kFrameOrder is known
    const Plane& plane = planes[static_cast<size_t>(colour)];
    uint8_t* out = report.data() + kPlaneBytesStart;
    if (high) {
        // The high part writes plane bytes 7-12 into report bytes 4-9, then a second copy of plane
        // byte 6 into byte 10.
        for (size_t i = 0; i < kHighPartLights; ++i) out[i] = Capped(plane[kLowPartLights + i]);
        out[kHighPartLights] = Capped(plane[kRepeatedPlaneByte]);
    } else {
        // The low part writes plane bytes 0-6 into report bytes 4-10.
        for (size_t i = 0; i < kLowPartLights; ++i) out[i] = Capped(plane[i]);
    }
    return report;
}

}  // namespace

Frame BuildHeadsetLightFrame(const Planes& planes) {
    Frame frame{};
    for (size_t i = 0; i < kFrameReports; ++i) frame[i] = BuildReport(kFrameOrder[i], planes);
    return frame;
}

bool ReadHeadsetLightReport(const uint8_t* report, size_t length, DecodedReport* out) {
    // Only an exact 17-byte report with id 0xFF is accepted.
    if (report == nullptr || length != kReportSize || report[0] != kReportId) return false;
    const ReportSlot slot{report[kZoneByte], report[kCodeByte]};
    // The zone and code pair must be one of the twelve frame slots. A known code paired with zone
    // 0x33 is rejected.
    const auto* place = std::find(kFrameOrder.begin(), kFrameOrder.end(), slot);
    if (place == kFrameOrder.end()) return false;
    // The bytes around the plane bytes are zero on the wire.
    const size_t planeEnd = kPlaneBytesStart + kLowPartLights;
    if (report[kPlaneBytesStart - 1] != 0 ||
        std::any_of(report + planeEnd, report + length, [](uint8_t b) { return b != 0; })) {
        return false;
    }
    // All seven bytes 4-10 are range-checked, which covers a high part's repeated byte 10.
    if (std::any_of(report + kPlaneBytesStart, report + planeEnd,
                    [](uint8_t b) { return b > kMaxPlaneByte; })) {
        return false;
    }
    DecodedReport decoded;
    bool high = false;
    FindCode(slot.code, &decoded.colour, &high);
    decoded.zone = slot.zone;
    decoded.code = slot.code;
    decoded.frameIndex = static_cast<size_t>(place - kFrameOrder.begin());
    decoded.firstLight = high ? kLowPartLights : 0;
    decoded.lightCount = high ? kHighPartLights : kLowPartLights;
    // Copies 7 bytes for a low part or 6 for a high part; in a high part the seventh element of
    // bytes stays zero.
    std::copy_n(report + kPlaneBytesStart, decoded.lightCount, decoded.bytes.begin());
    if (high) decoded.repeatedByte = report[kPlaneBytesStart + kHighPartLights];
    *out = decoded;
    return true;
}

}  // namespace rerov::headset_light
