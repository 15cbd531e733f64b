/*
 * Builds a key assignment editor into the page of a keyed device and drives it from the page's
 * notification pump. Attach creates the editor, registers KeyEditing on the page through a dynamic
 * property so that Of can find it, fills the macro and pattern lists and sets up the routes.
 * Clicks on key buttons select a key. Combo selections, leaving or confirming an edit, and the
 * save, default and profile buttons compose the entry and queue a commit on the page's commit
 * worker; a commit that reaches the device and saves makes the key labels mark the keys as sent.
 * Key capture starts and stops with the key text's focus and is coordinated with other recordings
 * through CaptureSession.
 */
#include "pages/key_editing.h"

#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QRect>
#include <QVariant>
#include <algorithm>
#include <optional>

#include "controls/control_lookup.h"
#include "controls/language_texts.h"
#include "editors/widgets/key_set_control.h"
#include "model/assignment/code_tables.h"
#include "model/macro/macro_assignments.h"
#include "model/macro/macro_library.h"
#include "pages/capture_session.h"
#include "pages/device_page.h"
#include "pages/key_button_labels.h"
#include "pages/keyboard_page.h"
#include "profiles/profile_folders.h"
#include "profiles/profile_store.h"

namespace rerov {

namespace {

constexpr const char* kEditorPlace = "key_editor_place";
// The dynamic property under which the page stores this object for Of.
constexpr const char* kEditingProperty = "rerov_key_editing";
// The key editor is tab 1 of the key functions, which are tab 0 of the page's functions.
constexpr int kKeyFunctionsTab = 0;
constexpr int kKeyEditorTab = 1;
// The macro editor is tab 1 of the page's functions.
constexpr int kMacroEditorTab = 1;

// Combos whose every selection applies the entry at once.
constexpr const char* kApplyingCombos[] = {
    "keyset_mousekey_combo", "keyset_mouseswing_combo", "keyset_mousewheel_combo",
    "keyset_mousedpi_combo", "keyset_media_combo",      "keyset_system_combo",
    "keyset_macro_combo",    "keyset_gunkey_combo",     "keyset_combokey_combo",
};
// Edits whose leaving applies the entry.
constexpr const char* kApplyingEdits[] = {
    "keyset_mouseswing_num_edit",     "keyset_mouseswing_delay_edit",
    "keyset_mouseswing_speed_edit",   "keyset_mousewheel_num_edit",
    "keyset_mousewheel_delay_edit",   "keyset_mousewheel_speed_edit",
    "keyset_mousefire_interval_edit", "keyset_mousefire_num_edit",
    "keyset_macro_cycle_edit",
};

// "key_<digits>": the key's number; -1 for any other name that starts with "key_".
int KeyNumberOf(const QString& name) {
    // Example: "key_12" gives 12, while "key_1a" and "key_" give -1; toInt still reports overflow,
    // so a digit run too long for an int gives -1.
    static const QString prefix = QStringLiteral("key_");
    if (!name.startsWith(prefix)) return -1;
    const QString digits = name.mid(prefix.size());
    if (digits.isEmpty()) return -1;
    for (const QChar c : digits) {
        if (!c.isDigit()) return -1;
    }
    bool ok = false;
    const int number = digits.toInt(&ok, 10);
    return ok ? number : -1;
}

// The factory name of a key: the keyboard row that equals its default assignment, else
// the name its family gives it (the mouse's buttons).
QString DefaultKeyName(CDevicePageUI& page, int key, const KeyAssignment& defaults) {
    // The code table is searched first; a row matching type, value and code gives its translated
    // name.
    for (const editors::CodeRow& row : editors::KeyCodeTable()) {
        if (row.type == defaults.type && row.value == defaults.value && row.code == defaults.code) {
            return ui::Tr(QString::fromLatin1(row.nameKey));
        }
    }
    const KeyButtonLabels* labels = KeyButtonLabels::Of(page);
    // Falls back to the family's name from the page's key labels, which is empty when the page has
    // none.
    return labels != nullptr ? QString::fromStdString(labels->Name(key)) : QString();
}

}  // namespace

KeyEditing::KeyEditing(CDevicePageUI& page, CZidiraKeyedDevice& device,
                       editors::CKeySetControlUI* editor)
    : QObject(&page), page_(page), device_(device), editor_(editor) {
    // Stored as a QObject* property so that Of finds it without a child search; the page is also
    // this object's parent.
    page_.setProperty(kEditingProperty, QVariant::fromValue<QObject*>(this));
}

KeyEditing* KeyEditing::Attach(CDevicePageUI& page) {
    // Only keyed devices get an editor; for other devices Attach returns null.
    auto* device = dynamic_cast<CZidiraKeyedDevice*>(&page.Device());
    if (device == nullptr) return nullptr;
    auto* place = ui::FindSubControl<QWidget>(&page, QString::fromLatin1(kEditorPlace));
    // The place must already have a layout for the editor to be added to.
    if (place == nullptr || place->layout() == nullptr) return nullptr;
    auto* editor = new editors::CKeySetControlUI(place);
    QString error;
    if (!editor->Build(&error)) {
        qCWarning(lcDevicePage) << "key editor not built:" << error;
        // The editor was created with the place as its parent, so on failure it is deleted here
        // explicitly.
        delete editor;
        return nullptr;
    }
    place->layout()->addWidget(editor);
    editor->SetDeviceKind(DeviceKindOfFamily(device->Config().familyName));
    auto* editing = new KeyEditing(page, *device, editor);
    // The lists, the routes and the capture note are set once here; later changes go through the
    // public reload methods.
    editing->ReloadChoiceLists();
    editing->SetUpRoutes();
    editing->UpdateCaptureNote();
    // The focus of the key text switches capture on and off.
    connect(editor, &editors::CKeySetControlUI::keyTextFocusChanged, editing,
            [editing](bool focused) {
                if (focused) {
                    editing->StartCapture();
                } else {
                    editing->StopCapture();
                }
            });
    connect(editor, &editors::CKeySetControlUI::keyPressedInWindow, editing,
            [editing](int scanCode, bool extended) {
                // With a desktop-wide source running, the same press arrives from it.
                if (editing->capturing_ && !editing->sourceCapturing_) {
                    editing->OnCapturedKey({static_cast<std::uint8_t>(scanCode), extended});
                }
            });
    return editing;
}

KeyEditing* KeyEditing::Of(CDevicePageUI& page) {
    // Returns null when the property is missing or holds an object of another type.
    return qobject_cast<KeyEditing*>(page.property(kEditingProperty).value<QObject*>());
}

KeyEditing::~KeyEditing() {
    // The capture session is told this object is done, then the desktop source is stopped if it
    // was capturing for it.
    CaptureSession::Instance().Finish(this);
    if (sourceCapturing_ && source_ != nullptr) source_->StopKeyCapture();
}

void KeyEditing::SetCaptureSource(KeyCaptureSource* source) {
    // A running capture is stopped first, so it ends on the source that started it.
    StopCapture();
    source_ = source;
    UpdateCaptureNote();
}

void KeyEditing::UpdateCaptureNote() {
    // No source means capture inside the window, and then the in-window note is shown.
    const bool inWindow = source_ == nullptr || source_->CapturesInWindowOnly();
    const QString description = source_ != nullptr ? source_->CaptureDescription()
                                                   : ui::Tr(QStringLiteral("capture_in_window"));
    // A language without the tip's text shows its key; the description still follows.
    QString tip = ui::Tr(QStringLiteral("capture_tip"));
    // Example: the tip "Keys: %1" with description D gives "Keys: D"; a tip without %1 gets a
    // space and D appended.
    tip = tip.contains(QLatin1String("%1")) ? tip.arg(description) : tip + u' ' + description;
    editor_->SetCaptureNote(inWindow ? ui::Tr(QStringLiteral("keyset_capture_note")) : QString(),
                            tip);
}

void KeyEditing::SetUpRoutes() {
    ui::NotifyPump& pump = page_.Pump();
    using ui::Notification;
    // Every click on a control named key_... arrives here; the editor's own buttons (key_butt_...)
    // get -1 from KeyNumberOf and are dropped, leaving them to their own routes.
    pump.OnPrefix(ui::notify_type::kClick, QStringLiteral("key_"), [this](const Notification& msg) {
        const int key = KeyNumberOf(msg.SenderName());
        if (key < 0) return;
        // In the custom lighting mode a click on the lighting tab paints the key.
        if (PaintCustomKeys(page_, {key}, msg.sender)) return;
        SelectKey(key);
    });
    pump.On(ui::notify_type::kItemSelect, QStringLiteral("keyset_function_combo"),
            [this](const Notification&) {
                // The editor updates its own fields for the new category before the entry is
                // composed and applied.
                editor_->OnCategoryChosen();
                ApplyKeyEntry();
            });
    pump.On(ui::notify_type::kItemSelect, QStringLiteral("keyset_macro_over_combo"),
            [this](const Notification&) {
                editor_->OnRunModeChosen();
                ApplyKeyEntry();
            });
    // Every selection in these combos applies at once, each as a separate commit.
    for (const char* name : kApplyingCombos) {
        pump.On(ui::notify_type::kItemSelect, QString::fromLatin1(name),
                [this](const Notification&) { ApplyKeyEntry(); });
    }
    // Both leaving the edit and pressing Return apply the entry.
    for (const char* name : kApplyingEdits) {
        pump.On(ui::notify_type::kKillFocus, QString::fromLatin1(name),
                [this](const Notification&) { ApplyKeyEntry(); });
        pump.On(ui::notify_type::kReturn, QString::fromLatin1(name),
                [this](const Notification&) { ApplyKeyEntry(); });
    }
    pump.OnPrefix(
        ui::notify_type::kSelectChanged, QStringLiteral("key_ComBox_check_"),
        [this](const Notification& msg) {
            bool ok = false;
            // Example: "key_ComBox_check_3" gives option 3; a suffix that is not a number is
            // ignored.
            const int n =
                msg.SenderName().mid(QStringLiteral("key_ComBox_check_").size()).toInt(&ok, 10);
            if (!ok) return;
            editor_->OnModifierOptionChosen(n);
            ApplyKeyEntry();
        });
    pump.On(ui::notify_type::kClick, QStringLiteral("keyset_macro_edit_btn"),
            [this](const Notification&) { page_.SelectTab(kFunctionSwitchName, kMacroEditorTab); });
    pump.On(ui::notify_type::kClick, QStringLiteral("key_butt_keysave"),
            [this](const Notification& msg) {
                // The pressed button is handed on so that it stays busy until the commit reports.
                ApplyKeyEntry(msg.sender);
                editor_->SetEditButtonsEnabled(false);
            });
    pump.On(ui::notify_type::kClick, QStringLiteral("key_butt_keydefalut"),
            [this](const Notification& msg) {
                // The editor shows the defaults first, so the composed assignment is the default
                // one; if SetKeyEntry accepts it, the whole profile is committed.
                editor_->ShowDefault();
                if (device_.SetKeyEntry(SelectedKey(), editor_->ComposeAssignment())) {
                    CZidiraKeyedDevice* device = &device_;
                    Commit(msg.sender, "profile", [device] { return device->CommitAll(); });
                }
                editor_->SetEditButtonsEnabled(false);
            });
    pump.On(ui::notify_type::kClick, QStringLiteral("key_butt_keycancel"),
            [this](const Notification&) {
                // Cancel only restores the fields from the current entry; nothing is committed.
                editor_->ShowCurrent();
                editor_->SetEditButtonsEnabled(false);
            });
    pump.On(ui::notify_type::kClick, QStringLiteral("key_butt_prosave"),
            [this](const Notification& msg) {
                CZidiraKeyedDevice* device = &device_;
                // Commits everything the object holds, not just the selected key.
                Commit(msg.sender, "profile", [device] { return device->CommitAll(); });
                editor_->SetEditButtonsEnabled(false);
            });
}

CZidiraKeyedDevice& KeyEditing::Device() const { return device_; }

std::vector<KeyEntry> KeyEditing::Keys() const { return device_.KeyList(); }

// The selection lives on the page, not here.
int KeyEditing::SelectedKey() const { return page_.ShownSelectedKey(); }

void KeyEditing::Commit(QWidget* control, const std::string& record, CommitQueue::Work work) {
    // When the commit reached the device and the save did not fail, the marks follow the sent
    // keys; the page shows the outcome itself.
    page_.Commit(control, record, std::move(work), [this](const CommitOutcome& outcome) {
        if (outcome.ReachedDevice() && !outcome.SaveFailed()) {
            if (KeyButtonLabels* labels = KeyButtonLabels::Of(page_)) labels->MarkKeysSent();
        }
    });
}

void KeyEditing::LabelKeys() {
    if (KeyButtonLabels* labels = KeyButtonLabels::Of(page_)) labels->ShowAll();
}

void KeyEditing::ReloadChoiceLists() {
    // The macro names are read again from the family's profile folder on every call.
    editors::MacroLibrary library(ProfileFolder(page_.Device().Config().familyName));
    QStringList names;
    for (const std::string& name : library.Names()) names << QString::fromStdString(name);
    editor_->FillMacroList(names);
    const std::vector<shoot::PatternChoice>& patterns = device_.NameLists().patterns;
    const LanguageText text = [this](const std::string& key) { return page_.LanguageText(key); };
    QStringList patternNames;
    std::vector<bool> usable;
    for (size_t gun = 0; gun < patterns.size(); ++gun) {
        std::string label = PatternLabel(static_cast<int>(gun), patterns[gun].name, text);
        // An unusable pattern stays in the list with a note appended, and a false entry in usable
        // goes to FillPatternList beside it.
        if (!patterns[gun].usable) label += " " + text("keyset_pattern_unusable");
        patternNames << QString::fromStdString(label);
        usable.push_back(patterns[gun].usable);
    }
    editor_->FillPatternList(patternNames, usable);
}

bool KeyEditing::ProfileUsesMacro(int index) {
    return editors::UsesMacro(device_.KeyList(), index);
}

void KeyEditing::ShowSelectedKeyAgain() {
    const int key = SelectedKey();
    // With no key selected, only the lists are refreshed.
    if (key >= 0) {
        SelectKey(key);
    } else {
        ReloadChoiceLists();
    }
}

void KeyEditing::ReloadKeys() {
    // Another part changed the profile file (macros were renumbered): the object takes it
    // (and the page labels the keys again).
    device_.ApplyProfile();
    ShowSelectedKeyAgain();
}

void KeyEditing::ReloadKeysAndDownload() {
    ReloadKeys();
    ReloadChoiceLists();
    CZidiraKeyedDevice* device = &device_;
    // The key list is copied when the commit is queued, so the worker sends the keys as reloaded
    // here.
    Commit(nullptr, "key table",
           [device, keys = device_.KeyList()] { return device->CommitKeys(keys); });
}

void KeyEditing::ShowKeysAgain() {
    // Capture ends first, so a captured key is not applied to an entry that is being replaced.
    StopCapture();
    LabelKeys();
    ReloadChoiceLists();
    ShowEntryOf(SelectedKey());
}

bool KeyEditing::ShowEntryOf(int key) {
    const std::vector<KeyEntry> keys = device_.KeyList();
    // An out-of-range key, including -1, returns false and leaves the editor unchanged.
    if (key < 0 || static_cast<std::size_t>(key) >= keys.size()) return false;
    const KeyEntry& entry = keys[static_cast<std::size_t>(key)];
    editor_->SetKeyName(DefaultKeyName(page_, key, entry.defaults));
    editor_->SetKeyEntry(entry.current, entry.defaults);
    // A freshly shown entry has its edit buttons off until something changes.
    editor_->SetEditButtonsEnabled(false);
    return true;
}

void KeyEditing::FollowOutsideChange() {
    // While a key is being captured nothing is reloaded.
    if (capturing_) return;
    const int key = SelectedKey();
    const auto entryOf = [this](int k) -> std::optional<KeyEntry> {
        const std::vector<KeyEntry> keys = device_.KeyList();
        if (k < 0 || static_cast<std::size_t>(k) >= keys.size()) return std::nullopt;
        return keys[static_cast<std::size_t>(k)];
    };
    // The selected key's entry is compared before and after the file is read again; only a
    // difference redraws it, which keeps a half-done edit.
    const std::optional<KeyEntry> before = entryOf(key);
    device_.ApplyProfile();
    ReloadChoiceLists();
    if (entryOf(key) != before) ShowEntryOf(key);
}

void KeyEditing::RefreshKeyLabels() {
    LabelKeys();
    ShowSelectedKeyAgain();
}

void KeyEditing::DownloadIfMacroUsed(int index) {
    const std::vector<int> used = device_.UsedMacros();
    // Nothing is sent when no key uses the macro.
    if (std::find(used.begin(), used.end(), index) == used.end()) return;
    CZidiraKeyedDevice* device = &device_;
    Commit(nullptr, "macros", [device] { return device->CommitMacros(); });
}

bool KeyEditing::event(QEvent* event) {
    // A language change, handed on by the page: the texts composed here follow; the
    // editor's fields (perhaps half edited) stay as they are.
    if (event->type() == QEvent::LanguageChange) {
        UpdateCaptureNote();
        const int key = SelectedKey();
        const std::vector<KeyEntry> keys = device_.KeyList();
        // Only the key name is composed again; the editor's fields keep their contents.
        if (key >= 0 && static_cast<std::size_t>(key) < keys.size()) {
            editor_->SetKeyName(
                DefaultKeyName(page_, key, keys[static_cast<std::size_t>(key)].defaults));
        }
    }
    return QObject::event(event);
}

void KeyEditing::SelectKey(int key) {
    // A new selection ends any capture for the previous key.
    StopCapture();
    // A refusal text shows as a notice, and the selection stays where it was.
    if (const std::string refusal = device_.KeyEditRefusal(key); !refusal.empty()) {
        page_.Notice(refusal.c_str());
        return;
    }
    page_.ShowSelectedKey(key);
    // Both switches move to the key editor: first the key functions tab, then the editor tab
    // inside it.
    page_.SelectTab(kFunctionSwitchName, kKeyFunctionsTab);
    page_.SelectTab(kKeyFunctionSwitchName, kKeyEditorTab);
    ReloadChoiceLists();
    // A key the profile does not list cannot be given a function.
    if (!ShowEntryOf(key)) editor_->SetBodyVisible(false);
}

void KeyEditing::ApplyKeyEntry(QWidget* control) {
    const int key = SelectedKey();
    // Nothing is applied without a selected key that the key list holds.
    if (key < 0 || static_cast<std::size_t>(key) >= device_.KeyList().size()) return;
    editor_->SetEditButtonsEnabled(true);
    // The object keeps the entry and saves it (the page labels the keys again), then
    // downloads.
    CZidiraKeyedDevice* device = &device_;
    Commit(control, "key " + std::to_string(key),
           [device, key, entry = editor_->ComposeAssignment()] {
               return device->CommitKey(key, entry);
           });
}

void KeyEditing::StartCapture() {
    // A second focus event while capturing is ignored.
    if (capturing_) return;
    // First: a recording that holds the keyboard ends and gives it back.
    CaptureSession::Instance().EndNow();
    capturing_ = true;
    qCDebug(lcDevicePage) << "key capture starts";
    if (source_ != nullptr) {
        // The source's callbacks check through the QPointer that this object still exists before
        // using it.
        QPointer<KeyEditing> self(this);
        sourceCapturing_ = source_->StartKeyCapture(
            [self](input_hook::ScanKey key) {
                if (self) self->OnCapturedKey(key);
            },
            [self](int x, int y) {
                if (self) self->OnPressDuringCapture(x, y);
            });
        qCDebug(lcDevicePage) << "desktop capture" << sourceCapturing_;
    }
    // Registers this capture with the session; when the session ends it, the callback stops the
    // capture and drops the field's focus.
    CaptureSession::Instance().Begin(this, editor_, CaptureSession::Kind::KeyCapture,
                                     sourceCapturing_, [this] {
                                         StopCapture();
                                         // The field would take the capture up again when
                                         // it gets the focus back.
                                         editor_->KeyTextEdit()->clearFocus();
                                     });
}

void KeyEditing::StopCapture() {
    // A second stop does nothing.
    if (!capturing_) return;
    capturing_ = false;
    CaptureSession::Instance().Finish(this);
    qCDebug(lcDevicePage) << "key capture ends";
    if (sourceCapturing_ && source_ != nullptr) source_->StopKeyCapture();
    sourceCapturing_ = false;
}

void KeyEditing::OnPressDuringCapture(int x, int y) {
    // A click anywhere but on the key text ends the capture: the desktop gets its keyboard
    // back even when the click went to another program.
    QLineEdit* edit = editor_->KeyTextEdit();
    // The edit's rectangle in global coordinates, the same space as the pointer position the
    // source reports.
    const QRect area(edit->mapToGlobal(QPoint(0, 0)), edit->size());
    if (area.contains(x, y)) return;
    StopCapture();
    edit->clearFocus();
}

void KeyEditing::OnCapturedKey(input_hook::ScanKey key) {
    qCDebug(lcDevicePage) << "captured key" << key.scanCode << key.extended << capturing_;
    // Presses that arrive after capture stopped are ignored.
    if (!capturing_) return;
    // From the capture, not through the page's handlers: never beside a commit.
    const CommitQueue::Held held = page_.Commits().Hold();
    if (editor_->CaptureKey(key)) ApplyKeyEntry();
}

}  // namespace rerov
