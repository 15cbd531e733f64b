#pragma once
// The state of a page's lighting preview that other threads touch as well: the per-light
// levels and wheel positions and the peak ring (written by the input threads and the audio
// bridge while the preview thread reads them) and the preview's counters. Every field is
// atomic; see SharedBytes for what that does and does not promise.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "devices/shared_bytes.h"

namespace rerov {

// Every 8-bit light index has a level and a wheel position.
inline constexpr size_t kLevelArraySize = 256;
// Entries of the peak ring beside the level array.
inline constexpr size_t kPeakRingSize = 23;

using LightLevels = SharedBytes<kLevelArraySize>;
using PeakRing = SharedBytes<kPeakRingSize>;

struct AnimationState {
    std::atomic<uint8_t> stepPosition{0};   // global colour-wheel position of most steps
    std::atomic<uint8_t> wheelPosition{0};  // running colour-wheel index
    std::atomic<uint8_t> blinkPhase{0};     // blink on/off
    std::atomic<uint64_t> lastTick{0};      // tick time of the last blink toggle (ms)
};

// The preview state a device object shares between its threads, as one part. Every
// operation is one atomic step per byte; any thread.
struct PreviewSharedState {
    LightLevels levels;
    LightLevels wheelPositions;
    PeakRing peaks;
    AnimationState animation;

    /// Lowers the level of `light` by the step of `curve`; a light outside the array is
    /// ignored.
    void DecayLevel(int light, int curve);
    /// Sets the level of light i to 255 for every non-zero peak ring entry i of 0..8.
    void MarkPeaks();
    /// Rotates the peak ring by one: towards higher indices when direction != 0.
    void RotateLevels(int direction);
};

}  // namespace rerov
