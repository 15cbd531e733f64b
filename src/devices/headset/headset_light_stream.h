#pragma once
// The headset's lights as the stream carries them: the page's light colour list into the
// three planes of a frame, and a frame into the bytes a LightFrameSender hands on. Pure.

#include <cstdint>
#include <vector>

#include "device_link/headset_light_report.h"

namespace rerov::headset_light {

/// The planes of `colours` (words of byte 0 red, 1 green, 2 blue, 3 brightness): light i's
/// plane byte is (component × brightness) >> 8, for the first kLightCount lights; lights the
/// list lacks stay dark. BuildHeadsetLightFrame cuts the bytes to what the headset takes.
Planes PlanesOfColours(const std::vector<uint32_t>& colours);

/// The frame's twelve reports one after another (kFrameReports × kReportSize bytes), as a
/// LightFrameSender takes a frame.
std::vector<uint8_t> PackFrame(const Frame& frame);

}  // namespace rerov::headset_light
