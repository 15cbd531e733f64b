#include "devices/mouse/resolution_scale.h"

#include <algorithm>
#include <cctype>

namespace rerov::mouse {
namespace {

uint16_t Le16(const std::array<uint8_t, kDeviceInfoSize>& info, size_t at) {
    return static_cast<uint16_t>(info[at] | (info[at + 1] << 8));
}

// Leading blanks, an optional sign, then digits up to the first other character; anything
// else reads as 0. Saturates instead of overflowing on a long run of digits.
long ReadDecimal(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    long value = 0;
    constexpr long kCeiling = 1'000'000'000;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        value = std::min(kCeiling, value * 10 + (text[at] - '0'));
    return negative ? -value : value;
}

}  // namespace

ResolutionScale ResolutionScale::FromDeviceInfo(const std::array<uint8_t, kDeviceInfoSize>& info) {
    ResolutionScale scale;
    scale.sensorCode = Le16(info, kInfoSensorCode);
    scale.lowest = Le16(info, kInfoLowestResolution);
    scale.step = info[kInfoResolutionStep];
    scale.highest = info[kInfoHighestPosition];
    return scale;
}

int ResolutionScale::ResolutionAt(int position) const {
    if (sensorCode == kTwoRangeSensor && position > kFineLimitPosition)
        return lowest + kFineLimitPosition * step + kCoarseStep * (position - kFineLimitPosition);
    return lowest + position * step;
}

int ResolutionScale::PositionFor(const std::string& text) const {
    if (step == 0) return 0;
    const long resolution = std::max<long>(ReadDecimal(text), lowest);
    long position = 0;
    if (sensorCode == kTwoRangeSensor && resolution > kFineLimitResolution)
        position = (resolution - lowest - kFineLimitResolution) / kCoarseStep + kFineLimitPosition;
    else
        position = (resolution - lowest) / step;
    return static_cast<int>(std::clamp<long>(position, 0, highest));
}

}  // namespace rerov::mouse
