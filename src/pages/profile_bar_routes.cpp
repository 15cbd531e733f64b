#include "pages/profile_bar_routes.h"

#include <QFileDialog>
#include <QPointer>
#include <QVariant>

#include "controls/control_lookup.h"
#include "controls/control_timers.h"
#include "devices/czidira_usb_device.h"
#include "devices/keyed_device.h"
#include "editors/profile_bar/device_profile_ui.h"
#include "pages/device_page.h"
#include "pages/key_button_labels.h"
#include "pages/key_editing.h"
#include "pages/page_editors.h"
#include "profiles/store_result.h"

namespace rerov {
namespace {

using profile_bar::CDeviceProfileUI;

constexpr const char* kRoutesProperty = "rerov_profile_bar_routes";
constexpr const char* kProfileComboName = "device_profile_combo";

// The commands that ask first, with the language key of their question.
struct ConfirmedCommand {
    const char* control;
    const char* question;
    StoreResult (CDeviceProfileUI::*command)();
    bool reloadsPage;  // the shown profile changes: the page loads and downloads it
};
constexpr ConfirmedCommand kConfirmedCommands[] = {
    {"device_add_btn", "message_text_27", &CDeviceProfileUI::AddProfile, false},
    {"device_sub_btn", "message_text_29", &CDeviceProfileUI::DeleteProfile, true},
    {"device_copy_btn", "message_text_26", &CDeviceProfileUI::CopyProfile, false},
    {"device_reset_btn", "message_text_22", &CDeviceProfileUI::ResetProfile, true},
};

CDeviceProfileUI* BarOf(const CDevicePageUI& page) {
    return page.Editors() != nullptr ? page.Editors()->ProfileBar() : nullptr;
}

// A refused or failed command tells the user why; the store has changed nothing.
void ReportResult(CDevicePageUI& page, StoreResult result) {
    if (result == StoreResult::Ok) return;
    page.Notice(StoreResultMessageKey(result));
}

// The page takes the profile the bar shows now, and a keyboard or mouse downloads it on
// the page's commit worker with the report (`control` busy until then); after a reset the
// keyboard's custom slot is written again too.
void LoadShownProfile(CDevicePageUI& page, bool reset, QWidget* control) {
    page.Editors()->LoadSelectedProfile();
    if (auto* keyed = dynamic_cast<CZidiraKeyedDevice*>(&page.Device())) {
        const ProfileCommit commit = reset ? ProfileCommit::LoadReset : ProfileCommit::Load;
        page.Commit(
            control, "profile", [keyed, commit] { return keyed->CommitProfile(commit); },
            [&page](const CommitOutcome&) {
                // Marks tell edits since the last download; a profile just loaded has none.
                if (auto* labels = KeyButtonLabels::Of(page)) labels->ClearMarks();
                if (auto* keys = KeyEditing::Of(page)) keys->ShowKeysAgain();
            });
        return;
    }
    // A family without keys: its profile is its lighting, which goes to the device as the
    // lighting editor's changes go (a refusal is reported and the device keeps its own).
    // ApplyProfile's result says whether a profile was applied, not what a download came to.
    CZidiraUSBDevice* device = &page.Device();
    if (!device->ApplyProfile()) return;
    PageEditors* editors = page.Editors();
    page.Commit(
        control, "profile",
        [device, setting = device->Lighting().Setting()] {
            return device->CommitLighting(setting);
        },
        [editors](const CommitOutcome& outcome) { editors->ShowLightingOutcome(outcome); });
}

// The page is held by a guard in what follows a question or a dialog: the device may have
// gone meanwhile (unplugged: the page is no longer shown; the program ended: no page).
// File dialogs belong to the page's window, not to the page: the page hears the named
// controls below it, and a dialog's own widgets notify even while it is taken apart.
bool StillShown(const QPointer<CDevicePageUI>& page) { return page && page->IsShownInWindow(); }

void RunCommand(CDevicePageUI* page, const ConfirmedCommand& command, QWidget* control) {
    CDeviceProfileUI* bar = BarOf(*page);
    if (bar == nullptr) return;
    const StoreResult result = (bar->*command.command)();
    const bool reset = command.command == &CDeviceProfileUI::ResetProfile;
    if (result == StoreResult::Ok && command.reloadsPage) LoadShownProfile(*page, reset, control);
    if (result == StoreResult::ProfileRemoved) page->Editors()->LoadSelectedProfile();
    // A reset also brings back what the window keeps beside the profile (the audio styles).
    if (result == StoreResult::Ok && reset) emit page->profileReset();
    ReportResult(*page, result);
}

// The page guards the answer: the command runs only while the page is still shown.
void RunConfirmed(CDevicePageUI& page, const ConfirmedCommand& command, QWidget* control) {
    if (BarOf(page) == nullptr) return;
    page.Ask(command.question, [page = &page, &command, button = QPointer<QWidget>(control)] {
        RunCommand(page, command, button.data());
    });
}

void ImportProfile(QPointer<CDevicePageUI> page) {
    CDeviceProfileUI* bar = BarOf(*page);
    if (bar == nullptr || bar->GetSelectedProfile() < 0) return;
    const QString path = QFileDialog::getOpenFileName(page->window(), QString(), QString(),
                                                      QLatin1String(kProfileFileFilter));
    if (path.isEmpty() || !StillShown(page)) return;
    // A file that is not a profile is refused by the store and named as such here: a user
    // who picked a file deserves an answer.
    ReportResult(*page, bar->ImportProfile(path.toStdString()));
}

void ExportProfile(QPointer<CDevicePageUI> page) {
    CDeviceProfileUI* bar = BarOf(*page);
    if (bar == nullptr || bar->GetSelectedProfile() < 0) return;
    QFileDialog dialog(page->window(), QString(), QString(), QLatin1String(kProfileFileFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.selectFile(bar->GetNameEditText() + QStringLiteral(".json"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    if (path.isEmpty() || !StillShown(page)) return;
    ReportResult(*page, bar->ExportProfile(path.toStdString()));
}

void RenameProfile(CDevicePageUI& page) {
    CDeviceProfileUI* bar = BarOf(page);
    if (bar == nullptr) return;
    const QString name = bar->GetNameEditText();
    if (name.isEmpty()) return;
    ReportResult(page, bar->RenameProfile(name));
}

void SwitchProfile(QPointer<CDevicePageUI> page) {
    CDeviceProfileUI* bar = BarOf(*page);
    if (bar == nullptr) return;
    const int index = bar->GetSelectedProfile();
    if (index < 0) return;
    const StoreResult result = bar->SelectProfile(index, false);
    // Whatever the store shows now (the chosen profile, or the list as another program left
    // it) is what the page loads; the list shows it is busy until the download's report.
    LoadShownProfile(*page, false,
                     ui::FindSubControlByName(page.data(), QLatin1String(kProfileComboName)));
    ReportResult(*page, result);
}

void SelectFeatureTab(CDevicePageUI& page, int tab) {
    CDeviceProfileUI* bar = BarOf(page);
    if (bar == nullptr) return;
    page.SelectFunctionTab(tab);
    bar->SelectFeatureTab(tab);
}

}  // namespace

ProfileBarRoutes::ProfileBarRoutes(CDevicePageUI& page) : QObject(&page), page_(page) {
    page_.setProperty(kRoutesProperty, QVariant::fromValue<QObject*>(this));
}

ProfileBarRoutes* ProfileBarRoutes::Attach(CDevicePageUI& page) {
    if (BarOf(page) == nullptr) return nullptr;
    auto* routes = new ProfileBarRoutes(page);
    routes->SetUpRoutes();
    return routes;
}

ProfileBarRoutes* ProfileBarRoutes::Of(CDevicePageUI& page) {
    return qobject_cast<ProfileBarRoutes*>(page.property(kRoutesProperty).value<QObject*>());
}

void ProfileBarRoutes::SetUpRoutes() {
    using ui::Notification;
    namespace type = ui::notify_type;
    ui::NotifyPump& pump = page_.Pump();
    CDevicePageUI& page = page_;
    for (const ConfirmedCommand& command : kConfirmedCommands) {
        pump.On(type::kClick, QLatin1String(command.control),
                [&page, &command](const Notification& msg) {
                    RunConfirmed(page, command, msg.sender);
                });
    }
    pump.On(type::kClick, QStringLiteral("device_import_btn"),
            [&page](const Notification&) { ImportProfile(&page); });
    pump.On(type::kClick, QStringLiteral("device_export_btn"),
            [&page](const Notification&) { ExportProfile(&page); });
    pump.On(type::kClick, QStringLiteral("device_profile_edit_save_btn"),
            [&page](const Notification&) { RenameProfile(page); });
    // Enter in the name edit renames as the button does.
    pump.On(type::kReturn, QStringLiteral("device_profile_name_edit"),
            [&page](const Notification&) { RenameProfile(page); });
    pump.On(type::kClick, QStringLiteral("profile_fun_spread_btn"), [&page](const Notification&) {
        if (CDeviceProfileUI* bar = BarOf(page)) bar->SetMenuVisible(!bar->IsMenuVisible());
    });
    // A run of selections in the combo becomes one switch, 400 ms after the last.
    pump.On(type::kItemSelect, QLatin1String(kProfileComboName), [this](const Notification&) {
        ui::SetControlTimer(this, kTimerProfileSwitch, kProfileSwitchDelayMs);
    });
    for (int tab = 1; tab <= profile_bar::kFeatureTabCount; ++tab) {
        pump.On(type::kSelectChanged, QLatin1String(profile_bar::kFeatureTabNames[tab - 1]),
                [&page, tab](const Notification& msg) {
                    if (msg.wParam != 0) SelectFeatureTab(page, tab);
                });
    }
}

bool ProfileBarRoutes::event(QEvent* event) {
    if (event->type() != ui::ControlTimerEvent::EventType()) return QObject::event(event);
    const int id = static_cast<ui::ControlTimerEvent*>(event)->TimerId();
    // Control timers repeat: the switch fires once per arming.
    ui::KillControlTimer(this, id);
    // Nothing of this object is touched after the switch. From the timer, not through the
    // page's handlers: never beside a commit.
    if (id == kTimerProfileSwitch) {
        const CommitQueue::Held held = page_.Commits().Hold();
        SwitchProfile(&page_);
    }
    return true;
}

}  // namespace rerov
