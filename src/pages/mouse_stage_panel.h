#pragma once
// MouseStagePanel: the mouse page's system tab. It shows the mouse's five sensitivity
// stages (the active one, on or off, the resolution on a slider and in a field, the colour
// swatch) and its report rate whenever the mouse shows its settings, and routes every
// change to the mouse object's commits: stage lists made by the stage rules go to
// CommitStages, the active stage to CommitActiveStage, the report rate to CommitReportRate,
// each outcome shown through the page's host. What the mouse refused is not kept: the tab
// shows the mouse object's settings again. UI thread only.

#include <QObject>
#include <QString>
#include <vector>

#include "devices/mouse/mouse_device.h"
#include "pages/commit_queue.h"
#include "pages/device_settings_panel.h"

class QWidget;

namespace rerov {

class CDevicePageUI;

/// The controls of the system tab: prefix + stage number (0 to 4) or option number.
inline constexpr const char* kStageSelectPrefix = "DPI_select_check_";
inline constexpr const char* kStageEnablePrefix = "DPI_enable_check_";
inline constexpr const char* kStageSliderPrefix = "DPI_slider_";
inline constexpr const char* kStageEditPrefix = "DPI_edit_";
inline constexpr const char* kStageColourPrefix = "DPI_color_option_";
inline constexpr const char* kStageRowPrefix = "DPI_layout_";
inline constexpr const char* kMouseRateOptionPrefix = "polling_rate_option_";

class MouseStagePanel : public QObject, public DeviceSettingsPanel {
    Q_OBJECT
  public:
    /// The panel of `page`'s system tab, registered with the page and routed; null when the
    /// page shows no mouse or has no stage controls. The page owns the result.
    static MouseStagePanel* Attach(CDevicePageUI& page);
    /// The panel of `page`, or null.
    static MouseStagePanel* Of(CDevicePageUI& page);
    ~MouseStagePanel() override;

    /// Shows the mouse object's stages, active stage and report-rate option without any
    /// control reporting a change.
    void Show();

    /// The user's changes, as the routes call them (the tests call them too).
    /// Stage `stage` switched on or off (a locked stage is not switched off).
    void OnEnableChanged(int stage, bool enabled);
    /// Stage `stage` becomes the active one.
    void OnStageSelected(int stage);
    /// Stage `stage`'s slider rests at `position`.
    void OnSliderChanged(int stage, int position);
    /// Stage `stage`'s slider is being dragged to `position`: only the field follows.
    void OnSliderMoving(int stage, int position);
    /// Stage `stage`'s field was confirmed: its text as a resolution.
    void OnEditConfirmed(int stage);
    /// Stage `stage`'s swatch was clicked: the window's colour chooser opens with the
    /// stage's colour; a confirmed colour is committed.
    void OnSwatchClicked(int stage);
    /// Report-rate option `option` was chosen.
    void OnRateChosen(int option);

    // DeviceSettingsPanel
    void ShowDeviceSettings(CZidiraUSBDevice& device) override;
    void ShowAudioLightSetting(const AudioLightWords&) override {}

  private:
    MouseStagePanel(CDevicePageUI& page, CZidiraMouseDevice& mouse);
    void SetUpRoutes();
    QWidget* Control(const char* prefix, int n) const;
    // The stage list with stage `stage`'s position `position` (X, the one the mouse uses).
    void CommitPosition(int stage, int position);
    // The list goes to CommitStages; the outcome is shown and the tab shows the object's
    // stages (what the mouse refused is gone again).
    void CommitList(const std::vector<DpiStage>& stages);
    // `work`, a commit of edit `record`, on the page's commit worker; the panel shows the
    // mouse's stages again after it.
    void Commit(const char* record, CommitQueue::Work work);
    void ShowResolution(int stage, int position);

    CDevicePageUI& page_;
    CZidiraMouseDevice& mouse_;
};

}  // namespace rerov
