#pragma once
// DevicePageView: how a device object reaches the page that shows it. The object owns the
// device's state and operations and works without any widget; the page widget implements
// this interface. Every call may come from any thread: an implementation that touches
// widgets hands the work to its UI thread and never blocks the caller.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace rerov {

class DevicePageView {
  public:
    virtual ~DevicePageView() = default;

    /// Maps the page's key buttons (InitPage): the first direct "SelectPanel" child, its
    /// "DeviceKeyButton" children named "key_<n>" (n < keyButtonCount) as key button n and
    /// with user data "light_<m>" (m < lightCount) as light m, each light painted white at
    /// full brightness. Numbers past the counts are skipped. UI thread only.
    virtual void MapKeyButtons(int keyButtonCount, int lightCount) = 0;
    /// True when light `light` was mapped.
    virtual bool HasLight(int light) const = 0;

    /// Shows the light colours: colours[i] is light i (byte 0 red, 1 green, 2 blue,
    /// 3 brightness 0..255); entries past the mapped lights are ignored. One repaint.
    virtual void PaintLights(const std::vector<uint32_t>& colours) = 0;
    /// Whether the page shows the light colours now; a page that shows the keys instead
    /// (the keyboard's functions other than the lighting) paints its lights dark. A change
    /// is told to the device (RepaintLights). True for a page without such functions.
    virtual bool ShowsLightColours() const { return true; }
    /// The object's key list or macro names changed (an edit, a profile taken, assignments
    /// of removed macros pruned): the page labels and marks its keys again from KeyList.
    /// Any thread; an implementation hands it to its UI thread and never blocks.
    virtual void KeysChanged() {}

    /// Shows the object's current settings in the page's controls.
    virtual void ShowSettings() = 0;
    /// Shows the audio light setting (type, colour, option words) in the audio control.
    virtual void ShowAudioLightSetting(uint32_t type, uint32_t colour, uint32_t option) = 0;

    /// Shows the power status block (level, charge state, link type at bytes 0, 1, 3) in
    /// the page's power control.
    virtual void ShowPowerStatus(const std::array<uint8_t, 6>& status) = 0;
    /// Runs `work` later on the page's UI thread; never blocks the caller. The work must
    /// not outlive the device object (the page owns it, so a queued call dies with it).
    virtual void Post(std::function<void()> work) = 0;
};

}  // namespace rerov
