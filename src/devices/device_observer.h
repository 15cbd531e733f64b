#pragma once
// DeviceObserver: what a device object announces to whoever shows it and drives its timers
// (in the program the device's page, which hands the entry's requests on to its list entry).
// The device says what changed in its own terms and never what to draw: labels, key
// buttons, tabs and texts are the observer's business. Every call may come from any thread;
// an implementation that touches widgets hands the work to its UI thread and never blocks
// the caller. A device without an observer works headless (rerovctl, the tests).

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "devices/device_lighting.h"

namespace rerov {

class DeviceObserver {
  public:
    virtual ~DeviceObserver() = default;

    /// The object's settings changed (read-out, a profile applied, a commit, a change made
    /// on the device, a language switch asked for them): whatever shows them reads them
    /// again.
    virtual void SettingsChanged() = 0;
    /// The key list or the macro names changed: the key labels are made again.
    virtual void KeysChanged() {}
    /// The music lighting's words were stored.
    virtual void AudioLightingChanged(const AudioLightWords& words) = 0;
    /// A power status was read: level, charge state and link type at bytes 0, 1 and 3.
    virtual void PowerStatusRead(const std::array<uint8_t, 6>& status) = 0;
    /// One lighting frame (the entry's frame timer, UI thread): the light colours, light 0
    /// first (byte 0 red, 1 green, 2 blue, 3 brightness), handed over only when they changed
    /// since the last frame or a repaint was asked for (RepaintLights).
    virtual void LightColoursChanged(const std::vector<uint32_t>& colours) = 0;

    /// The device reported a change of its own settings: it asks to be read again
    /// (OnSyncRequest on the UI thread) `delayMs` from now; a request while one is pending
    /// re-arms it.
    virtual void ResyncWanted(int delayMs) = 0;
    /// The device's lighting frames have somewhere to go again (its preview came on screen,
    /// a colour changed while the frame timer rested, the device shows the frames): the
    /// frame timer starts soon when it is stopped and the device is connected and read.
    virtual void LightFramesWanted() = 0;

    /// Runs `work` later on the observer's UI thread; never blocks the caller. The work
    /// must not outlive the device object (the observer owns it, so a queued call dies
    /// with it).
    virtual void Post(std::function<void()> work) = 0;
};

}  // namespace rerov
