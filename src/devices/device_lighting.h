#pragma once
// DeviceLighting: the lighting a device object holds for its preview and its writes, as
// one part: the lighting state (light setting plus the family's extra fields), the music
// lighting's three words, the per-light effect records (with the preview's timers) and the
// custom effect's steps. Every item is copied in and out under its own lock, so any thread
// may use the part.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "devices/custom_light_list.h"
#include "profiles/profile_records.h"

namespace rerov {

// The lighting state: the light setting's mode, brightness, speed, direction, multi-colour
// flag and colour, plus the family's extra fields.
struct LightingState {
    LightSetting setting;
    uint32_t word0 = 0;
    uint32_t word1 = 0;
    uint16_t half = 0;
    bool operator==(const LightingState&) const = default;
};

// The music lighting's setting as the preview takes it: three 32-bit words.
struct AudioLightWords {
    uint32_t type = 0;
    uint32_t colour = 0;
    uint32_t option = 0;
    bool operator==(const AudioLightWords&) const = default;
};

class DeviceLighting {
  public:
    /// A copy of the whole lighting state. Any thread.
    LightingState State() const;
    /// Replaces the whole lighting state, extra fields included. Any thread.
    void SetState(const LightingState& state);
    /// The light setting part of the state. Any thread.
    LightSetting Setting() const { return State().setting; }
    /// Replaces the light setting, the extra fields kept. Any thread.
    void SetSetting(const LightSetting& setting);

    /// Main window, when the device is created (before any worker thread of the device
    /// runs; never again): `observer` is called whenever SetState or SetSetting stores a
    /// mode other than the one before, on the thread that stored it and outside the lock
    /// (it may read the state again). Empty: nobody is told.
    void SetModeObserver(std::function<void()> observer) { modeObserver_ = std::move(observer); }

    /// The music lighting's words last stored. Any thread.
    AudioLightWords Audio() const;
    void SetAudio(const AudioLightWords& words);

    /// The per-light effect records with their timers, behind the custom-light lock.
    CustomLightList& CustomLights() { return customLights_; }
    const CustomLightList& CustomLights() const { return customLights_; }

    /// The custom effect's steps last loaded (a copy). Any thread.
    std::vector<LedEffectStep> EffectSteps() const;
    void SetEffectSteps(std::vector<LedEffectStep> steps);

  private:
    // Tells the mode observer when `mode` differs from `previousMode`.
    void NotifyMode(uint8_t previousMode, uint8_t mode) const;

    std::function<void()> modeObserver_;
    mutable std::mutex stateLock_;
    LightingState state_;
    mutable std::mutex audioLock_;
    AudioLightWords audio_;
    mutable std::mutex stepsLock_;
    std::vector<LedEffectStep> steps_;
    CustomLightList customLights_;
};

}  // namespace rerov
