#pragma once
// The mouse's resolution scale: a stage's resolution is stored and sent as a slider
// position; the user sees and types resolutions. The scale comes from the mouse's
// information block. Pure.

#include <array>
#include <cstdint>
#include <string>

#include "device_link/protocol.h"

namespace rerov::mouse {

// The sensor whose scale has two ranges: fine steps up to kFineLimitPosition, then
// kCoarseStep per position.
inline constexpr uint16_t kTwoRangeSensor = 0x3325;
inline constexpr int kFineLimitPosition = 48;
inline constexpr int kFineLimitResolution = 5000;
inline constexpr int kCoarseStep = 200;

struct ResolutionScale {
    uint16_t sensorCode = 0;
    uint16_t lowest = 0;  // the resolution at position 0
    uint8_t step = 0;     // resolution per position
    uint8_t highest = 0;  // the highest slider position

    /// The scale an information block describes.
    static ResolutionScale FromDeviceInfo(const std::array<uint8_t, kDeviceInfoSize>& info);

    /// The resolution shown for `position`.
    int ResolutionAt(int position) const;
    /// The position for a typed resolution: empty or non-numeric text counts as 0 (leading
    /// blanks and digits up to the first other character are read); a resolution below the
    /// lowest is raised to it; the result is kept within 0 .. highest, as the slider keeps it.
    /// A scale without a step (no mouse read yet) gives 0.
    int PositionFor(const std::string& text) const;
    /// The largest value the stage's edit box takes (highest × step).
    int EditMaximum() const { return int{highest} * int{step}; }
};

}  // namespace rerov::mouse
