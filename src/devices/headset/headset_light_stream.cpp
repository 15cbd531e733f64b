/*
 * Turns a colour list into brightness-scaled per-channel planes, and flattens a frame's reports
 * into one byte vector; neither function keeps state between calls.
 */
#include "devices/headset/headset_light_stream.h"

#include <algorithm>

namespace rerov::headset_light {

namespace {

uint8_t ByteOf(uint32_t word, int index) { return static_cast<uint8_t>(word >> (8 * index)); }

uint8_t Level(uint8_t component, uint8_t brightness) {
    // The product is shifted by 8, which divides by 256, so component 255 at brightness 255 gives
    // 254 and brightness 0 always gives 0.
    return static_cast<uint8_t>((static_cast<unsigned>(component) * brightness) >> 8);
}

}  // namespace

Planes PlanesOfColours(const std::vector<uint32_t>& colours) {
    Planes planes{};
    // Colours past kLightCount are ignored; lights the list lacks keep the zeros of the
    // value-initialised planes.
    const size_t lights = std::min(colours.size(), kLightCount);
    for (size_t light = 0; light < lights; ++light) {
        const uint32_t colour = colours[light];
        const uint8_t brightness = ByteOf(colour, 3);
        for (size_t channel = 0; channel < kColourCount; ++channel) {
            planes[channel][light] = Level(ByteOf(colour, static_cast<int>(channel)), brightness);
        }
    }
    return planes;
}

std::vector<uint8_t> PackFrame(const Frame& frame) {
    std::vector<uint8_t> bytes;
    bytes.reserve(kFrameReports * kReportSize);
    for (const Report& report : frame) bytes.insert(bytes.end(), report.begin(), report.end());
    return bytes;
}

}  // namespace rerov::headset_light
