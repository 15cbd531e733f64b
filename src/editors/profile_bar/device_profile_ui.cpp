/*
 * Implements the profile bar: it builds its widgets from a layout file, finds its combo, name
 * edit, menu and feature tabs by object name, and mirrors a ProfileStore onto them. SetDeviceKind
 * must come before SetFolders, which creates the store with the kind in effect, and before
 * BuildProfileBar, whose tab visibility reads it. Each store command is followed by ShowStore, so
 * the combo and name edit are refreshed from the store's list and selection. A ProfileListWatcher,
 * made after the first successful build, refreshes the bar and emits outsideChange when the list
 * changes from outside.
 */
#include "editors/profile_bar/device_profile_ui.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "controls/control_lookup.h"
#include "controls/layout_builder.h"
#include "controls/notify_bridge.h"
#include "device_link/family_description.h"
#include "profiles/profile_list_watcher.h"

namespace rerov::profile_bar {

// Index i holds the object name of tab i + 1, and bit i of a family's tabs mask controls the same
// tab. This order must therefore match those masks, and the lighting tab must stay first.
const char* const kFeatureTabNames[kFeatureTabCount] = {
    "deng_Op_tab",       "key_Op_tab",   "macro_Op_tab",      "system_Op_tab", "cursor_Op_tab",
    "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab", "shoot_Op_tab"};

namespace {

constexpr const char* kComboName = "device_profile_combo";
constexpr const char* kNameEditName = "device_profile_name_edit";
constexpr const char* kMenuName = "profile_menu_layout";

// Tab visibility of the kinds no family describes: the tabs a kind hides and shows; the
// others keep the layout's. A family's kind shows the tabs its description names. The
// lighting tab is always shown.
struct TabRow {
    int kind;
    std::initializer_list<const char*> hidden;
    std::initializer_list<const char*> shown;
};
// Only kinds 5 and 4 have rows. Rows are applied after any family description, so for a kind with
// both, the row decides the tabs it names.
const TabRow kTabRows[] = {
    {5, {"cursor_Op_tab", "macro_Op_tab", "system_Op_tab", "key_Op_tab"}, {}},
    {4, {"cursor_Op_tab", "macro_Op_tab", "key_Op_tab"}, {}},
};

}  // namespace

CDeviceProfileUI::CDeviceProfileUI(QWidget* parent) : ui::CHorizontalLayoutUI(parent) {}

CDeviceProfileUI::~CDeviceProfileUI() = default;

bool CDeviceProfileUI::BuildContent(QString* error) {
    // A second call keeps the existing content and reports success.
    if (content_ != nullptr) return true;
    ui::LayoutBuilder builder;
    content_ = builder.Create(QLatin1String(kProfileBarLayout), nullptr, this);
    if (content_ == nullptr) {
        // error may be null when the caller does not want the message.
        if (error != nullptr) *error = builder.ErrorString();
        return false;
    }
    Add(content_);
    // Profile names are typed here; the combo shows them, it never takes typed text.
    if (QComboBox* combo = Combo()) combo->setEditable(false);
    return true;
}

QWidget* CDeviceProfileUI::Control(const char* name) const {
    return ui::FindSubControlByName(this, QLatin1String(name));
}

QComboBox* CDeviceProfileUI::Combo() const { return qobject_cast<QComboBox*>(Control(kComboName)); }

QLineEdit* CDeviceProfileUI::NameEdit() const {
    return qobject_cast<QLineEdit*>(Control(kNameEditName));
}

void CDeviceProfileUI::SetFolders(const std::filesystem::path& folder,
                                  const std::filesystem::path& defaultFile) {
    // The old watcher was constructed on the old store, so it is dropped before that store is
    // replaced; BuildProfileBar makes a new one.
    watcher_.reset();
    store_ = std::make_unique<ProfileStore>(kind_, folder, defaultFile);
}

StoreResult CDeviceProfileUI::BuildProfileBar() {
    // Without SetFolders there is nothing to read.
    if (!store_) return StoreResult::FolderUnavailable;
    const StoreResult built = store_->Build();
    // The combo is filled even when Build fails, showing whatever the store holds.
    ShowStore();
    ApplyTabVisibility();
    // The watcher is made once, and only after a successful build; later builds keep it.
    if (built == StoreResult::Ok && !watcher_) {
        watcher_ = std::make_unique<ProfileListWatcher>(*store_, [this](RefreshResult result) {
            ShowStore();
            // The watcher is a member, so it is destroyed with the bar and the captured this does
            // not outlive it.
            emit outsideChange(result == RefreshResult::CurrentChanged);
        });
    }
    return built;
}

void CDeviceProfileUI::ShowStore() {
    QComboBox* combo = Combo();
    if (combo == nullptr || !store_) return;
    QStringList names;
    for (const ProfileEntry& entry : store_->Entries()) {
        names.append(QString::fromStdString(entry.name));
    }
    // The items are rebuilt only when the names changed, so an open list is not disturbed.
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i) shown.append(combo->itemText(i));
    // The comparison is ordered and exact, so a reorder or rename also rebuilds the items; each
    // item carries its name as data as well as text.
    if (shown != names) {
        // Silence keeps clear and addItem from emitting the combo's change signals during the
        // rebuild.
        ui::NotifySilence silence(combo);
        combo->clear();
        for (const QString& name : names) combo->addItem(name, name);
    }
    // The selection is reapplied even when the items stayed. The name edit then copies the combo's
    // current text, which is empty when nothing is selected.
    ui::SelectItemSilently(combo, store_->Selected());
    SetNameEditText(combo->currentText());
}

void CDeviceProfileUI::ApplyTabVisibility() {
    if (const FamilyDescription* family = FamilyDescriptionOfKind(kind_)) {
        for (int tab = 0; tab < kFeatureTabCount; ++tab) {
            if (QWidget* control = Control(kFeatureTabNames[tab])) {
                // Bit tab of the mask decides tab number tab + 1: e.g. tabs = 0b101 shows
                // deng_Op_tab and macro_Op_tab and hides the other seven.
                control->setVisible((family->tabs & (1u << tab)) != 0);
            }
        }
    }
    for (const TabRow& row : kTabRows) {
        if (row.kind != kind_) continue;
        for (const char* name : row.hidden) {
            if (QWidget* tab = Control(name)) tab->setVisible(false);
        }
        for (const char* name : row.shown) {
            if (QWidget* tab = Control(name)) tab->setVisible(true);
        }
    }
    // Runs last, so neither a family mask nor a row can hide lighting.
    if (QWidget* lighting = Control(kFeatureTabNames[0])) lighting->setVisible(true);
}

StoreResult CDeviceProfileUI::SelectProfile(int index, bool notify) {
    if (!store_) return StoreResult::NoSelection;
    const StoreResult result = store_->Select(index);
    if (QComboBox* combo = Combo()) {
        // The combo is moved only for a notifying, successful select to a different index.
        // ShowStore below reselects silently, so without notify no selection signal reaches
        // listeners.
        if (notify && result == StoreResult::Ok && combo->currentIndex() != index) {
            combo->setCurrentIndex(index);
        }
    }
    ShowStore();
    return result;
}

int CDeviceProfileUI::GetSelectedProfile() const {
    const QComboBox* combo = Combo();
    return combo != nullptr ? combo->currentIndex() : -1;
}

QString CDeviceProfileUI::GetNameEditText() const {
    const QLineEdit* edit = NameEdit();
    return edit != nullptr ? edit->text() : QString();
}

void CDeviceProfileUI::SetNameEditText(const QString& text) {
    if (QLineEdit* edit = NameEdit()) edit->setText(text);
}

void CDeviceProfileUI::SetMenuVisible(bool visible) {
    if (QWidget* menu = Control(kMenuName)) menu->setVisible(visible);
}

bool CDeviceProfileUI::IsMenuVisible() const {
    const QWidget* menu = Control(kMenuName);
    // isHidden reads the menu's own flag, so the menu counts as visible even while the bar's
    // window is not shown.
    return menu != nullptr && !menu->isHidden();
}

int CDeviceProfileUI::GetProfileCount() const { return store_ ? store_->GetProfileCount() : 0; }

std::filesystem::path CDeviceProfileUI::GetProfileFilePath(int index) const {
    return store_ ? store_->GetProfileFilePath(index) : std::filesystem::path();
}

StoreResult CDeviceProfileUI::AddProfile() {
    if (!store_) return StoreResult::NoSelection;
    const StoreResult result = store_->Add();
    ShowStore();
    return result;
}

StoreResult CDeviceProfileUI::DeleteProfile() {
    // The commands that act on the selected profile refuse when the combo has no selection; Add
    // needs none, and Rename only needs the combo.
    if (!store_ || GetSelectedProfile() < 0) return StoreResult::NoSelection;
    const StoreResult result = store_->Delete();
    ShowStore();
    return result;
}

StoreResult CDeviceProfileUI::CopyProfile() {
    if (!store_ || GetSelectedProfile() < 0) return StoreResult::NoSelection;
    const StoreResult result = store_->Copy();
    ShowStore();
    return result;
}

StoreResult CDeviceProfileUI::ResetProfile() {
    if (!store_ || GetSelectedProfile() < 0) return StoreResult::NoSelection;
    const StoreResult result = store_->Reset();
    ShowStore();
    return result;
}

StoreResult CDeviceProfileUI::ImportProfile(const std::filesystem::path& path) {
    if (!store_ || GetSelectedProfile() < 0) return StoreResult::NoSelection;
    const StoreResult result = store_->Import(path);
    ShowStore();
    return result;
}

StoreResult CDeviceProfileUI::ExportProfile(const std::filesystem::path& path) {
    if (!store_ || GetSelectedProfile() < 0) return StoreResult::NoSelection;
    const StoreResult result = store_->Export(path);
    ShowStore();
    return result;
}

StoreResult CDeviceProfileUI::RenameProfile(const QString& name) {
    if (!store_ || Combo() == nullptr) return StoreResult::NoSelection;
    const StoreResult result = store_->Rename(name.toStdString());
    ShowStore();
    // A refused name stays in the edit, so the user can correct it.
    if (result == StoreResult::NameBlank || result == StoreResult::NameInUse) {
        // ShowStore has just written the stored name back into the edit, so the refused name is
        // put over it again.
        SetNameEditText(name);
    }
    return result;
}

void CDeviceProfileUI::SelectFeatureTab(int n) {
    QAbstractButton* tabs[kFeatureTabCount] = {};
    for (int i = 0; i < kFeatureTabCount; ++i) {
        tabs[i] = qobject_cast<QAbstractButton*>(Control(kFeatureTabNames[i]));
        // A missing or non-button tab stops the whole selection, before n is even checked.
        if (tabs[i] == nullptr) return;
    }
    // n is 1-based: 0, a negative number or anything above kFeatureTabCount changes nothing.
    if (n < 1 || n > kFeatureTabCount) return;
    // e.g. n = 3 checks tabs[2], "macro_Op_tab", and unchecks the others.
    for (int i = 0; i < kFeatureTabCount; ++i) ui::SetCheckedSilently(tabs[i], i == n - 1);
}

int CDeviceProfileUI::SelectedFeatureTab() const {
    for (int i = 0; i < kFeatureTabCount; ++i) {
        const auto* tab = qobject_cast<const QAbstractButton*>(Control(kFeatureTabNames[i]));
        // The first checked tab wins, reported 1-based as SelectFeatureTab takes it.
        if (tab != nullptr && tab->isChecked()) return i + 1;
    }
    return 0;
}

std::string CDeviceProfileUI::GetCurrentUUID() const {
    return store_ ? store_->CurrentUUID() : std::string();
}

std::filesystem::path CDeviceProfileUI::CurrentProfilePath() const {
    return store_ ? store_->CurrentProfilePath() : std::filesystem::path();
}

}  // namespace rerov::profile_bar
