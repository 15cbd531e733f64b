#pragma once
// MousePointerPanel: the mouse page's pointer tab. It shows the four pointer settings of
// the profile (pointer speed, pointer precision, wheel lines or a page per notch,
// double-click speed) whenever the mouse shows its settings, and hands every change to
// CommitMouseSystem, which keeps them in the profile only: the mouse and the system
// settings are not changed. UI thread only.

#include <QObject>

#include "devices/mouse/mouse_device.h"
#include "pages/device_settings_panel.h"

class QWidget;

namespace rerov {

class CDevicePageUI;

/// The controls of the pointer tab.
inline constexpr const char* kPointerSpeedSlider = "pointer_speed_slider";
inline constexpr const char* kPointerPrecisionCheck = "pointer_precision_check";
inline constexpr const char* kScrollPageCheck = "scrolls_page_check";
inline constexpr const char* kScrollLinesSlider = "scroll_speed_slider";
inline constexpr const char* kDoubleClickSlider = "double_click_slider";

/// The pointer settings as the tab shows them, unpacked from the system words.
struct MousePointerValues {
    uint16_t doubleClickTime = 0;
    uint16_t pointerSpeed = 0;
    uint16_t pointerPrecision = 0;
    uint16_t scrollPage = 0;
    uint16_t wheelLines = 0;
    static MousePointerValues From(const MouseSystemSettings& system);
    /// The words with these settings (the report-rate half is 0: the commit ignores it).
    MouseSystemSettings Packed() const;
    bool operator==(const MousePointerValues&) const = default;
};

class MousePointerPanel : public QObject, public DeviceSettingsPanel {
    Q_OBJECT
  public:
    /// The panel of `page`'s pointer tab, registered and routed; null when the page shows no
    /// mouse or has no pointer controls. The page owns the result.
    static MousePointerPanel* Attach(CDevicePageUI& page);
    static MousePointerPanel* Of(CDevicePageUI& page);
    ~MousePointerPanel() override;

    /// Shows `values` without any control reporting a change.
    void Show(const MousePointerValues& values);
    /// What the controls hold now.
    MousePointerValues Read() const;
    /// A control changed: the tab's values go to CommitMouseSystem, the outcome is shown.
    /// Choosing wheel lines switches scrolling by page off.
    void OnChanged(bool linesChosen);

    // DeviceSettingsPanel
    void ShowDeviceSettings(CZidiraUSBDevice& device) override;
    void ShowAudioLightSetting(const AudioLightWords&) override {}

  private:
    MousePointerPanel(CDevicePageUI& page, CZidiraMouseDevice& mouse);
    void SetUpRoutes();
    QWidget* Control(const char* name) const;

    CDevicePageUI& page_;
    CZidiraMouseDevice& mouse_;
};

}  // namespace rerov
