#pragma once
// PageEditors: the profile bar and the lighting editor of one device page, built into the
// places the page's layout keeps for them. Editors never talk to a device or a file: a
// changed record goes to the device object's commit operation, which keeps the one copy of
// the open profile. UI thread only.

#include <QPointer>
#include <filesystem>
#include <functional>
#include <memory>

#include "devices/commit_outcome.h"
#include "pages/device_settings_panel.h"
#include "profiles/profile_records.h"

class QWidget;

namespace rerov {
class CZidiraUSBDevice;
namespace profile_bar {
class CDeviceProfileUI;
}
namespace lighting {
class CLightControlUI;
}

/// The places of a page layout that the editors are built into.
inline constexpr const char* kProfileBarPlace = "device_profile_place";
inline constexpr const char* kLightEditorPlace = "lighting_editor_place";

class PageEditors : public DeviceSettingsPanel {
  public:
    /// Editors of `device`'s page, whose layout is `content`; nothing is built yet.
    PageEditors(CZidiraUSBDevice& device, QWidget* content);
    ~PageEditors() override;
    PageEditors(const PageEditors&) = delete;
    PageEditors& operator=(const PageEditors&) = delete;

    /// Builds the bar and the editor into the places the layout has (a page without a place
    /// has no such editor), builds the profile list, loads the selected profile and shows
    /// the first feature tab.
    void Build();

    /// The profile bar, or null when the page has none.
    profile_bar::CDeviceProfileUI* ProfileBar() const;
    /// The lighting editor, or null when the page has none.
    lighting::CLightControlUI* LightEditor() const;

    /// The device opens the bar's selected profile and takes its lighting record, and the
    /// editors show it. False when the page has no profile bar or no profile opened.
    bool LoadSelectedProfile();
    /// The profile file the device has open (empty before any).
    std::filesystem::path ProfilePath() const;

    /// The page's lighting record (the device object's).
    LightSetting Lighting() const;
    /// A changed lighting record goes to the device's commit (on the calling thread; the
    /// routes run it on the page's commit worker), then ShowLightingOutcome.
    CommitOutcome StoreLighting(const LightSetting& setting);
    /// After a lighting commit, UI thread: a record the device refused is not kept and the
    /// editor shows the lighting the device has again.
    void ShowLightingOutcome(const CommitOutcome& outcome);
    /// The page's audio-light record (as the profile holds it).
    AudioLightSetting AudioLighting() const;
    /// A changed audio-light record goes to the device's commit, then
    /// ShowAudioLightingOutcome.
    CommitOutcome StoreAudioLighting(const AudioLightSetting& setting);
    /// After an audio-light commit of `setting`, UI thread: the editor shows it.
    void ShowAudioLightingOutcome(const AudioLightSetting& setting, const CommitOutcome& outcome);
    /// The keyboard's custom light group: stored in the profile and saved. False on another
    /// family or when the save failed.
    bool StoreCustomGroup(int group);

    /// DeviceSettingsPanel: the lighting editor shows the device's lighting as it is now
    /// (after a read of the device, a change on the device or a profile switch).
    void ShowDeviceSettings(CZidiraUSBDevice& device) override;
    void ShowAudioLightSetting(const AudioLightWords& words) override;

  private:
    QWidget* Place(const char* name) const;
    void BuildProfileBar(QWidget* place);
    void BuildLightEditor(QWidget* place);

    CZidiraUSBDevice& device_;
    QWidget* content_;
    QPointer<profile_bar::CDeviceProfileUI> bar_;
    QPointer<lighting::CLightControlUI> editor_;
};

}  // namespace rerov
