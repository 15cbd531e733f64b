#pragma once
// ListEntryObserver: a device observer for headless tests that hands the device's requests
// for its timers on to a list entry, as a device page does, and drops everything the page
// would show. Posted work runs at once, on the caller's thread.

#include <functional>

#include "devices/device_observer.h"
#include "pages/device_list_entry.h"

namespace rerov::test {

class ListEntryObserver : public DeviceObserver {
  public:
    explicit ListEntryObserver(DeviceListEntry& entry) : entry_(entry) {}

    void SettingsChanged() override {}
    void AudioLightingChanged(const AudioLightWords&) override {}
    void PowerStatusRead(const std::array<uint8_t, 6>&) override {}
    void LightColoursChanged(const std::vector<uint32_t>&) override {}
    void ResyncWanted(int delayMs) override { entry_.RequestSync(delayMs); }
    void LightFramesWanted() override { entry_.LightFramesWanted(); }
    void Post(std::function<void()> work) override { work(); }

  private:
    DeviceListEntry& entry_;
};

}  // namespace rerov::test
