/*
 * Converts between slider positions and resolutions for a scale read from the information block.
 * On the two-range sensor, positions past kFineLimitPosition count kCoarseStep each.
 */
#include "devices/mouse/resolution_scale.h"

#include <algorithm>

#include "model/decimal_text.h"

namespace rerov::mouse {
namespace {

uint16_t Le16(const std::array<uint8_t, kDeviceInfoSize>& info, size_t at) {
    return static_cast<uint16_t>(info[at] | (info[at + 1] << 8));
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
    // A zero step would divide by zero below.
    if (step == 0) return 0;
    const long resolution = std::max<long>(LeadingDecimal(text), lowest);
    long position = 0;
    if (sensorCode == kTwoRangeSensor && resolution > kFineLimitResolution)
        position = (resolution - lowest - kFineLimitResolution) / kCoarseStep + kFineLimitPosition;
    else
        position = (resolution - lowest) / step;
    return static_cast<int>(std::clamp<long>(position, 0, highest));
}

}  // namespace rerov::mouse
