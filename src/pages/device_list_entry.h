#pragma once
// DeviceListEntry: what a device page hands on to its entry in the device list, when its
// device asks (DeviceObserver::ResyncWanted, LightFramesWanted). The entry lives in
// src/device_host and implements this; the page holds it only through this interface.

namespace rerov {

class DeviceListEntry {
  public:
    virtual ~DeviceListEntry() = default;
    /// Asks for OnSyncRequest on the UI thread `delayMs` from now (the entry's sync timer);
    /// a request while one is pending re-arms it. Any thread; never blocks.
    virtual void RequestSync(int delayMs) = 0;
    /// The device's lighting frames have somewhere to go again (its preview came on screen,
    /// or the device shows the frames): the entry's frame timer starts soon when it is
    /// stopped and the device is connected and read. Any thread; never blocks.
    virtual void LightFramesWanted() = 0;
};

}  // namespace rerov
