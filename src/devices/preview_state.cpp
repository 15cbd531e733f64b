/*
 * Carries out the level and peak operations of the shared preview state through SharedBytes'
 * per-byte steps, so the preview thread and the input threads can call them on the same arrays;
 * negative light indices never reach the array.
 */
#include "devices/preview_state.h"

#include "devices/preview/preview_math.h"

namespace rerov {

namespace {

// Peak ring entries 0..8 mark the light of the same number.
constexpr size_t kMarkedPeaks = 9;
constexpr uint8_t kPeakLevel = 255;

}  // namespace

void PreviewSharedState::DecayLevel(int light, int curve) {
    if (light < 0) return;
    levels.Update(static_cast<size_t>(light),
                  [curve](uint8_t level) { return DecayedLevel(level, curve); });
}

void PreviewSharedState::MarkPeaks() {
    for (size_t i = 0; i < kMarkedPeaks; ++i) {
        if (peaks.Get(i) != 0) levels.Set(i, kPeakLevel);
    }
}

void PreviewSharedState::RotateLevels(int direction) { peaks.Rotate(direction != 0); }

}  // namespace rerov
