/*
 * Keeps each light's record and its preview timers under one mutex: Load rebuilds every light with
 * fresh timers, Settings and Snapshot copy the list out, and Update runs the preview's per-light
 * step in place.
 */
#include "devices/custom_light_list.h"

namespace rerov {

CustomLightTimers FreshTimers(const LightSetting& setting) {
    const uint8_t speed = setting.bytes[LightSetting::kSpeed];
    CustomLightTimers timers;
    // Speed 2, for example, gives an interval of 4 loops and a blink period of 4 × 200 = 800 ms.
    timers.interval = kCustomCycleIntervals[ClampLightLevel(speed)];
    timers.blinkPeriodMs = kCustomBlinkPeriods[ClampLightLevel(speed)] * kBlinkPeriodUnitMs;
    return timers;
}

void CustomLightList::Load(const std::vector<LightSetting>& settings) {
    std::vector<CustomLight> fresh;
    fresh.reserve(settings.size());
    for (const LightSetting& setting : settings) fresh.push_back({setting, FreshTimers(setting)});
    // The new list is built before locking, so the preview thread waits only for the swap.
    std::lock_guard<std::mutex> guard(lock_);
    lights_.swap(fresh);
}

std::vector<LightSetting> CustomLightList::Settings() const {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<LightSetting> settings;
    settings.reserve(lights_.size());
    for (const CustomLight& light : lights_) settings.push_back(light.setting);
    return settings;
}

std::vector<CustomLight> CustomLightList::Snapshot() const {
    std::lock_guard<std::mutex> guard(lock_);
    return lights_;
}

size_t CustomLightList::Size() const {
    std::lock_guard<std::mutex> guard(lock_);
    return lights_.size();
}

void CustomLightList::Update(const std::function<void(std::vector<CustomLight>&)>& work) {
    std::lock_guard<std::mutex> guard(lock_);
    work(lights_);
}

}  // namespace rerov
