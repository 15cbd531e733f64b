/*
 * Implements DeviceLighting's accessors: each of the state, the audio words and the effect steps
 * is copied in and out under its own mutex, so a reader of one never waits on another. SetState
 * and SetSetting keep the old mode under the lock, then tell the observer after releasing it.
 */
#include "devices/device_lighting.h"

namespace rerov {

LightingState DeviceLighting::State() const {
    std::lock_guard<std::mutex> guard(stateLock_);
    return state_;
}

void DeviceLighting::SetState(const LightingState& state) {
    uint8_t previousMode = 0;
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        previousMode = state_.setting.bytes[LightSetting::kMode];
        state_ = state;
    }
    // Called outside the lock because the observer may call State(), and re-locking the
    // non-recursive stateLock_ would deadlock.
    NotifyMode(previousMode, state.setting.bytes[LightSetting::kMode]);
}

void DeviceLighting::SetSetting(const LightSetting& setting) {
    uint8_t previousMode = 0;
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        previousMode = state_.setting.bytes[LightSetting::kMode];
        state_.setting = setting;
    }
    NotifyMode(previousMode, setting.bytes[LightSetting::kMode]);
}

void DeviceLighting::NotifyMode(uint8_t previousMode, uint8_t mode) const {
    if (mode != previousMode && modeObserver_) modeObserver_();
}

AudioLightWords DeviceLighting::Audio() const {
    std::lock_guard<std::mutex> guard(audioLock_);
    return audio_;
}

void DeviceLighting::SetAudio(const AudioLightWords& words) {
    std::lock_guard<std::mutex> guard(audioLock_);
    audio_ = words;
}

std::vector<LedEffectStep> DeviceLighting::EffectSteps() const {
    std::lock_guard<std::mutex> guard(stepsLock_);
    return steps_;
}

void DeviceLighting::SetEffectSteps(std::vector<LedEffectStep> steps) {
    std::lock_guard<std::mutex> guard(stepsLock_);
    // The swap leaves the old steps in the by-value parameter, so they are freed only after the
    // lock is released.
    steps_.swap(steps);
}

}  // namespace rerov
