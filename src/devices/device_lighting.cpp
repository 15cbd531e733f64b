#include "devices/device_lighting.h"

namespace rerov {

LightingState DeviceLighting::State() const {
    std::lock_guard<std::mutex> guard(stateLock_);
    return state_;
}

void DeviceLighting::SetState(const LightingState& state) {
    std::lock_guard<std::mutex> guard(stateLock_);
    state_ = state;
}

void DeviceLighting::SetSetting(const LightSetting& setting) {
    std::lock_guard<std::mutex> guard(stateLock_);
    state_.setting = setting;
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
    steps_.swap(steps);
}

}  // namespace rerov
