/*
 * Builds the profile bar and the lighting editor of one device page into named places of the
 * page's layout, then has the device open the bar's selected profile and shows its lighting.
 * Changed lighting and audio-light records go to the device object's commit calls. The
 * Show…Outcome methods then log a failed save and, when the device refused a record, put the
 * device's own lighting back in the editor. Until Build has run, ProfileBar and LightEditor return
 * null and LoadSelectedProfile returns false. Both widgets are held in QPointers, so a widget
 * destroyed with its place leaves a null pointer, not a dangling one.
 */
#include "pages/page_editors.h"

#include <QLoggingCategory>
#include <QWidget>

#include "controls/control_base.h"
#include "controls/control_lookup.h"
#include "device_link/device_kind.h"
#include "devices/czidira_usb_device.h"
#include "devices/keyboard/keyboard_device.h"
#include "devices/lighting_record.h"
#include "editors/lighting/light_control_ui.h"
#include "editors/lighting/light_mode_names.h"
#include "editors/profile_bar/device_profile_ui.h"
#include "profiles/profile_folders.h"

namespace rerov {

// Warnings and above of this category are logged by default; debug and info messages are filtered
// out unless enabled.
Q_LOGGING_CATEGORY(lcPageEditors, "rerov.devices.editors", QtWarningMsg)

namespace {

// The tab pages show first: the lighting.
constexpr int kFirstFeatureTab = 1;

}  // namespace

// Keeps a reference to the device, so the device must outlive every call made on this object; a
// null content makes Place find nothing, and Build then builds no editor.
PageEditors::PageEditors(CZidiraUSBDevice& device, QWidget* content)
    : device_(device), content_(content) {}

// The widgets belong to their places; the device is gone by the time this runs.
PageEditors::~PageEditors() = default;

profile_bar::CDeviceProfileUI* PageEditors::ProfileBar() const { return bar_.data(); }

lighting::CLightControlUI* PageEditors::LightEditor() const { return editor_.data(); }

// A null layout and a missing name both give null, which Build treats as a page without that
// editor.
QWidget* PageEditors::Place(const char* name) const {
    return content_ != nullptr ? ui::FindSubControlByName(content_, QLatin1String(name)) : nullptr;
}

void PageEditors::Build() {
    // The editor is built first, so it already exists when the load below or the bar's
    // outsideChange handler shows a profile's lighting.
    if (QWidget* place = Place(kLightEditorPlace)) BuildLightEditor(place);
    if (QWidget* place = Place(kProfileBarPlace)) BuildProfileBar(place);
    // Its false result (no bar, or no profile opened) is ignored here, and the editor keeps the
    // modes it was initialised with.
    LoadSelectedProfile();
    // The page selects the function tabs of the same kind after this.
    if (bar_) bar_->SelectFeatureTab(kFirstFeatureTab);
}

void PageEditors::BuildProfileBar(QWidget* place) {
    auto* bar = new profile_bar::CDeviceProfileUI();
    bar->setObjectName(QLatin1String(profile_bar::kProfileBarName));
    QString error;
    // On failure the bar is deleted and bar_ stays null, so the page acts as one without a profile
    // bar.
    if (!bar->BuildContent(&error)) {
        qCWarning(lcPageEditors, "profile bar: %s", qPrintable(error));
        delete bar;
        return;
    }
    // A container place adds the bar through its own Add; any other widget only becomes the bar's
    // parent.
    if (auto* container = qobject_cast<ui::CContainerUI*>(place)) {
        container->Add(bar);
    } else {
        bar->setParent(place);
    }
    // bar_ is set before the connection, so a LoadSelectedProfile run from the signal sees the
    // bar.
    bar_ = bar;
    // Another program removed the shown profile: the page shows the one the bar shows now.
    QObject::connect(bar, &profile_bar::CDeviceProfileUI::outsideChange, bar,
                     [this](bool currentChanged) {
                         // Only a change of the shown profile reloads; other outside changes leave
                         // the page's record as it is.
                         if (currentChanged) LoadSelectedProfile();
                     });
    bar->SetDeviceKind(FamilyKindNumberOf(device_.Kind()));
    bar->SetFolders(device_.ProfileFolder(), device_.DefaultProfilePath());
    const StoreResult built = bar->BuildProfileBar();
    // A failed list build is only logged: the bar stays in place and bar_ stays set.
    if (built != StoreResult::Ok) {
        qCWarning(lcPageEditors, "profile list of %s: %s", device_.Config().familyName.c_str(),
                  StoreResultText(built));
    }
}

void PageEditors::BuildLightEditor(QWidget* place) {
    auto* editor = new lighting::CLightControlUI();
    editor->setObjectName(QLatin1String(lighting::kLightControlName));
    QString error;
    if (!editor->BuildContent(&error)) {
        qCWarning(lcPageEditors, "lighting editor: %s", qPrintable(error));
        delete editor;
        return;
    }
    if (auto* container = qobject_cast<ui::CContainerUI*>(place)) {
        container->Add(editor);
    } else {
        editor->setParent(place);
    }
    editor_ = editor;
    editor->SetDeviceKind(FamilyKindNumberOf(device_.Kind()));
    // The mode list is read from the default data folder's light file, picking its entry by the
    // device config's defaultDataIndex.
    const lighting::LightModeList modes = lighting::ReadLightModeList(
        DefaultDataFolder() / lighting::kDefaultLightFileName, device_.Config().defaultDataIndex);
    DeviceNameLists& lists = device_.NameLists();
    lists.modeNames = modes.names;
    // assign copies element by element, so the device's lists need not have the same container
    // type as the mode list.
    lists.modeVisible.assign(modes.visible.begin(), modes.visible.end());
    lists.modeCodes.assign(modes.codes.begin(), modes.codes.end());
    editor->InitModes(modes.names, modes.visible, kMaxLightLevel, kMaxLightLevel);
}

// Reads the lighting of the device passed in, not of device_.
void PageEditors::ShowDeviceSettings(CZidiraUSBDevice& device) {
    if (editor_) editor_->ShowLightSetting(device.Lighting().Setting());
}

// The editor shows the audio lighting from the profile record it was saved in.
void PageEditors::ShowAudioLightSetting(const AudioLightWords&) {}

bool PageEditors::LoadSelectedProfile() {
    // An empty current path means no profile is selected, and nothing is opened.
    if (!bar_ || bar_->CurrentProfilePath().empty()) return false;
    // The device keeps the one copy of the profile: it opens the list's selected one.
    if (!device_.OpenProfile()) return false;
    const LightSetting light = device_.ProfileLighting();
    // After this the device's lighting equals the profile's, so Lighting() returns the same record
    // the editor is shown.
    device_.SetLightSetting(light);
    if (editor_) {
        editor_->ShowLightSetting(light);
        editor_->ShowAudioLightSetting(AudioLighting());
        // Only a keyboard has a custom light group; for other families the editor's group
        // selection is left as it was.
        if (auto* keyboard = dynamic_cast<CZidiraKeyboardDevice*>(&device_)) {
            editor_->SelectCustomGroup(keyboard->ProfileCustomGroup());
        }
    }
    return true;
}

std::filesystem::path PageEditors::ProfilePath() const { return device_.ProfilePath(); }

LightSetting PageEditors::Lighting() const { return device_.Lighting().Setting(); }

AudioLightSetting PageEditors::AudioLighting() const { return device_.ProfileAudioLighting(); }

CommitOutcome PageEditors::StoreLighting(const LightSetting& setting) {
    const CommitOutcome outcome = device_.CommitLighting(setting);
    ShowLightingOutcome(outcome);
    return outcome;
}

void PageEditors::ShowLightingOutcome(const CommitOutcome& outcome) {
    // A failed save is only logged; the device may still have taken the record.
    if (outcome.SaveFailed())
        qCWarning(lcPageEditors, "the lighting could not be saved in the profile");
    // What the device refused is not kept: the editor shows what the device has.
    if (outcome.DeviceFailed() && editor_) editor_->ShowLightSetting(device_.Lighting().Setting());
}

CommitOutcome PageEditors::StoreAudioLighting(const AudioLightSetting& setting) {
    const CommitOutcome outcome = device_.CommitAudioLighting(setting);
    ShowAudioLightingOutcome(setting, outcome);
    return outcome;
}

void PageEditors::ShowAudioLightingOutcome(const AudioLightSetting& setting,
                                           const CommitOutcome& outcome) {
    // The editor shows the record that was sent whatever the outcome, unlike lighting, where a
    // refusal brings back the device's record.
    if (editor_) editor_->ShowAudioLightSetting(setting);
    if (outcome.SaveFailed())
        qCWarning(lcPageEditors, "the audio lighting could not be saved in the profile");
}

bool PageEditors::StoreCustomGroup(int group) {
    auto* keyboard = dynamic_cast<CZidiraKeyboardDevice*>(&device_);
    // Non-keyboard families and negative groups are refused before any commit.
    if (keyboard == nullptr || group < 0) return false;
    // Any save result other than Saved, including a commit that did not save at all, gives false.
    return keyboard->CommitCustomGroup(group).save == SaveResult::Saved;
}

}  // namespace rerov
