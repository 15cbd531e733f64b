/*
 * Builds the macro editor into a device page and wires it up. Attach creates the editor widget and
 * this object, registers the pump's click, select and focus routes, and connects the editor's menu
 * and name signals and a profile-folder follower. A recording first ends any key capture. It then
 * asks the capture source for desktop-wide input and otherwise installs an application event
 * filter; both paths feed the editor's RecordKey and RecordMouse with the insert mode.
 * EndRecording removes whichever path was active. Saves, row edits and deletions go through the
 * key editor found with KeyEditing::Of, so keys that play a macro are downloaded again or
 * renumbered.
 */
#include "pages/macro_editing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QVariant>

#include "controls/control_lookup.h"
#include "controls/language_texts.h"
#include "editors/widgets/macro_control.h"
#include "model/macro/macro_assignments.h"
#include "model/macro/macro_event.h"
#include "model/macro/macro_library.h"
#include "pages/capture_session.h"
#include "pages/device_page.h"
#include "pages/key_editing.h"
#include "pages/profile_folder_follower.h"
#include "profiles/profile_folders.h"

namespace rerov {

namespace {

// Object name of the widget that receives the editor; Attach returns null when it or its layout is
// missing.
constexpr const char* kEditorPlace = "macro_editor_place";
// Dynamic page property holding this object; the constructor sets it and Of reads it back.
constexpr const char* kEditingProperty = "rerov_macro_editing";
// Shared by the import and export dialogs; export also suggests the selected macro's name with
// ".mac" appended.
constexpr const char* kMacroFileFilter = "Macro Files(*.mac)";

// A list button and the operation string it hands to the editor's RowOperation.
struct RowOperation {
    const char* button;
    const char* operation;
};
constexpr RowOperation kRowOperations[] = {
    {"macro_btn_up", "up"},         {"macro_btn_down", "down"},
    {"macro_btn_uptop", "top"},     {"macro_btn_downbottom", "bottom"},
    {"macro_btn_delete", "delete"}, {"macro_btn_deleteall", "deleteall"},
};

// A button that inserts one fixed MacroEventTable row through InsertMouseRow.
struct MoveButton {
    const char* button;
    int row;  // MacroEventTable row
};
constexpr MoveButton kMoveButtons[] = {
    {"macro_inset_moveleftkey_btn", editors::kRowMoveLeft},
    {"macro_inset_moverightkey_btn", editors::kRowMoveRight},
    {"macro_inset_moveupkey_btn", editors::kRowMoveUp},
    {"macro_inset_movedownkey_btn", editors::kRowMoveDown},
};

// Mouse steps of the action menu: the down and up rows of MacroEventTable per button.
struct MenuButton {
    const char* prefix;
    // The up row is always downRow + 1, which OnMenu relies on; "right", for example, uses rows 2
    // and 3.
    int downRow;
};
constexpr MenuButton kMenuButtons[] = {
    {"left", 0}, {"right", 2}, {"middle", 4}, {"forward", 6}, {"back", 8},
};

// Under X11 ("xcb") a native code above the offset is an X keycode, so it is shifted back and
// looked up as an evdev code. When that lookup fails, or on other platforms, the Qt key and keypad
// flag are used. An empty result makes the filter swallow the key unrecorded.
std::optional<input_hook::ScanKey> ScanKeyOfEvent(const QKeyEvent* key) {
    if (key->nativeScanCode() > static_cast<quint32>(input_hook::kX11KeycodeOffset) &&
        QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto scan = input_hook::ScanKeyOfEvdev(static_cast<int>(key->nativeScanCode()) -
                                                   input_hook::kX11KeycodeOffset)) {
            return scan;
        }
    }
    return input_hook::ScanKeyOfQtKey(key->key(), key->modifiers().testFlag(Qt::KeypadModifier));
}

// Back and forward share the extra-button messages and differ only by *extra, which is reset first
// so other buttons report 0. Any other button returns 0, which eventFilter skips.
int MouseMessageOf(const QMouseEvent* mouse, bool down, int* extra) {
    *extra = 0;
    switch (mouse->button()) {
        case Qt::LeftButton:
            return down ? editors::kMsgLeftDown : editors::kMsgLeftUp;
        case Qt::RightButton:
            return down ? editors::kMsgRightDown : editors::kMsgRightUp;
        case Qt::MiddleButton:
            return down ? editors::kMsgMiddleDown : editors::kMsgMiddleUp;
        case Qt::BackButton:
            *extra = editors::kExtraButtonBack;
            return down ? editors::kMsgExtraDown : editors::kMsgExtraUp;
        case Qt::ForwardButton:
            *extra = editors::kExtraButtonForward;
            return down ? editors::kMsgExtraDown : editors::kMsgExtraUp;
        default:
            return 0;
    }
}

}  // namespace

// Parented to the page, so it is destroyed with it.
MacroEditing::MacroEditing(CDevicePageUI& page, editors::CMacroControlUI* editor)
    : QObject(&page), page_(page), editor_(editor) {
    page_.setProperty(kEditingProperty, QVariant::fromValue<QObject*>(this));
}

MacroEditing::~MacroEditing() {
    // The page is going (its device gone, the program ending): the keyboard goes back.
    CaptureSession::Instance().Finish(this);
    if (sourceRecording_ && source_ != nullptr) source_->StopRecordCapture();
    if (windowRecording_) qApp->removeEventFilter(this);
}

// Returns null, deleting the half-built editor, when there is no place or layout, or when Build
// fails.
MacroEditing* MacroEditing::Attach(CDevicePageUI& page) {
    auto* place = ui::FindSubControl<QWidget>(&page, QString::fromLatin1(kEditorPlace));
    if (place == nullptr || place->layout() == nullptr) return nullptr;
    auto* editor = new editors::CMacroControlUI(place);
    QString error;
    if (!editor->Build(&error)) {
        qCWarning(lcDevicePage) << "macro editor not built:" << error;
        delete editor;
        return nullptr;
    }
    place->layout()->addWidget(editor);
    editor->SetFolder(ProfileFolder(page.Device().Config().familyName));
    auto* editing = new MacroEditing(page, editor);
    editing->SetUpRoutes();
    connect(editor, &editors::CMacroControlUI::actionMenuChosen, editing,
            [editing](const QString& item) { editing->OnMenu(item); });
    connect(editor, &editors::CMacroControlUI::namesChanged, editing,
            [editing] { editing->NamesChanged(); });
    // The follower calls FollowFolder when the family's profile folder changes; its parent is the
    // editing object, so it stops with it.
    new ProfileFolderFollower(
        ProfileFolder(page.Device().Config().familyName), [editing] { editing->FollowFolder(); },
        editing);
    return editing;
}

// Null when no editor was attached, since the property then holds no MacroEditing.
MacroEditing* MacroEditing::Of(CDevicePageUI& page) {
    return qobject_cast<MacroEditing*>(page.property(kEditingProperty).value<QObject*>());
}

void MacroEditing::NamesChanged() {
    // The key editor's choice lists are reloaded so they show the macro list's current names.
    if (auto* keys = KeyEditing::Of(page_)) keys->ReloadChoiceLists();
}

void MacroEditing::FollowFolder() {
    qCDebug(lcDevicePage) << "profile folder changed";
    // Reloading the list mid-recording would disturb the steps being recorded, so the change is
    // ignored.
    if (editor_->IsRecording()) return;
    // The change may be a commit's own save: the records are read once it has ended, and no
    // commit starts while they are.
    const CommitQueue::Held held = page_.Commits().Hold();
    // The list is shown again only when its names changed: steps edited but not saved stay.
    const QStringList shown = editor_->Names();
    editors::MacroLibrary library(ProfileFolder(page_.Device().Config().familyName));
    QStringList names;
    for (const std::string& name : library.Names()) names << QString::fromStdString(name);
    // The selection survives when still in range: selected 5 with only 4 names reloads with -1, no
    // selection.
    if (names != shown) {
        const int selected = editor_->SelectedIndex();
        editor_->LoadList(selected < names.size() ? selected : -1);
    }
    // Runs even when the names are unchanged, so the key editor reads the changed folder too.
    if (auto* keys = KeyEditing::Of(page_)) keys->FollowOutsideChange();
}

void MacroEditing::SetUpRoutes() {
    ui::NotifyPump& pump = page_.Pump();
    using ui::Notification;
    // Registers a click handler under the control's name; the notification itself is discarded.
    const auto click = [&pump](const char* name, std::function<void()> action) {
        pump.On(ui::notify_type::kClick, QString::fromLatin1(name),
                [action](const Notification&) { action(); });
    };
    click("macro_btn_name_add", [this] {
        // Adding asks a question first; a full list is reported after the add.
        page_.Ask("message_text_28", [this] {
            if (editor_->AddMacro() == editors::MacroResult::ListFull)
                page_.Notice("macro_list_full");
        });
    });
    click("macro_btn_name_edit", [this] {
        const editors::MacroResult result = editor_->RenameMacro();
        if (result == editors::MacroResult::NameTaken) page_.Notice("macro_name_taken");
        if (result == editors::MacroResult::Ok) {
            // Key labels are refreshed only after a successful rename.
            if (auto* keys = KeyEditing::Of(page_)) keys->RefreshKeyLabels();
        }
    });
    click("macro_btn_name_sub", [this] { DeleteSelectedMacro(); });
    click("macro_btn_import", [this] {
        const QString path =
            QFileDialog::getOpenFileName(page_.window(), ui::Tr(QStringLiteral("macro_import")),
                                         QString(), QString::fromLatin1(kMacroFileFilter));
        // An empty path means the dialog was cancelled.
        if (path.isEmpty()) return;
        const editors::MacroResult result = editor_->ImportMacro(path);
        if (result == editors::MacroResult::NotAMacroFile) page_.Notice("macro_import_refused");
        if (result == editors::MacroResult::ListFull) page_.Notice("macro_list_full");
    });
    click("macro_btn_export", [this] {
        // Export needs a selected macro; the suggested file is its name plus ".mac".
        if (editor_->SelectedIndex() < 0) return;
        const QString path = QFileDialog::getSaveFileName(
            page_.window(), ui::Tr(QStringLiteral("macro_export")),
            editor_->Names().value(editor_->SelectedIndex()) + QStringLiteral(".mac"),
            QString::fromLatin1(kMacroFileFilter));
        if (path.isEmpty()) return;
        if (editor_->ExportMacro(path) != editors::MacroResult::Ok)
            page_.Notice("macro_export_failed");
    });
    pump.On(ui::notify_type::kItemSelect, QStringLiteral("macro_name_list"),
            [this](const Notification&) { editor_->LoadMacro(); });
    click("macro_btn_save", [this] {
        editor_->SaveMacro();
        MacroChanged();
    });
    // Cancel reloads the stored steps, which drops unsaved edits.
    click("macro_btn_cancel", [this] { editor_->LoadMacro(); });
    // The start button appends, with the timing taken from the "macro_check_time" box.
    click("macro_btn_starredio", [this] { StartRecording(editors::InsertMode::Append); });
    click("macro_btn_stopredio", [this] { StopRecording(); });
    // Each row edit is followed by MacroChanged, as a save is.
    for (const RowOperation& row : kRowOperations) {
        const QString operation = QString::fromLatin1(row.operation);
        click(row.button, [this, operation] {
            editor_->RowOperation(operation);
            MacroChanged();
        });
    }
    for (const MoveButton& move : kMoveButtons) {
        const int stepRow = move.row;
        click(move.button, [this, stepRow] {
            editor_->InsertMouseRow(stepRow);
            MacroChanged();
        });
    }
    // The fixed delay is taken when its edit loses focus.
    pump.On(ui::notify_type::kKillFocus, QStringLiteral("macro_fixed_time_edit"),
            [this](const Notification&) { editor_->TakeFixedDelay(); });
}

void MacroEditing::OnMenu(const QString& item) {
    using editors::InsertMode;
    using editors::RecordMode;
    // "record" uses the box's timing, "constant" and "ignore" force a mode; any other word starts
    // nothing.
    const auto record = [this](InsertMode insert, const QString& timing) {
        if (timing == QLatin1String("record")) StartRecording(insert);
        if (timing == QLatin1String("constant")) StartRecording(insert, RecordMode::Constant);
        if (timing == QLatin1String("ignore")) StartRecording(insert, RecordMode::NoDelay);
    };
    if (item.startsWith(QLatin1String("redio_previous_"))) {
        // The timing is the third '_'-separated field: "redio_previous_constant" gives "constant".
        record(InsertMode::Before, item.section(u'_', 2, 2));
        return;
    }
    if (item.startsWith(QLatin1String("redio_later_"))) {
        record(InsertMode::After, item.section(u'_', 2, 2));
        return;
    }
    if (item == QLatin1String("macro_action_edit")) {
        // Editing a step replaces it, recorded with no delays.
        StartRecording(InsertMode::Replace, RecordMode::NoDelay);
        return;
    }
    // "<prefix>_down" and "_up" insert one row each, and "_click" inserts both: "middle_click"
    // inserts rows 4 then 5. Items matching nothing are ignored.
    for (const MenuButton& button : kMenuButtons) {
        const QString prefix = QString::fromLatin1(button.prefix);
        if (item == prefix + QLatin1String("_down")) editor_->InsertMouseRow(button.downRow);
        if (item == prefix + QLatin1String("_up")) editor_->InsertMouseRow(button.downRow + 1);
        if (item == prefix + QLatin1String("_click")) {
            editor_->InsertMouseRow(button.downRow);
            editor_->InsertMouseRow(button.downRow + 1);
        }
    }
}

void MacroEditing::StartRecording(editors::InsertMode insert,
                                  std::optional<editors::RecordMode> mode) {
    // Ignored while a recording runs or when no macro is selected.
    if (editor_->IsRecording() || editor_->SelectedIndex() < 0) return;
    auto* constant =
        ui::FindSubControl<QAbstractButton>(editor_, QStringLiteral("macro_check_time"));
    // An explicit mode wins; otherwise a checked box gives Constant, and an unchecked or missing
    // box gives Measured.
    const editors::RecordMode timing =
        mode.value_or(constant != nullptr && constant->isChecked() ? editors::RecordMode::Constant
                                                                   : editors::RecordMode::Measured);
    // Kept for the event filter, whose events carry no insert mode.
    insert_ = insert;
    // First: a key capture that holds the keyboard ends and gives it back.
    CaptureSession::Instance().EndNow();
    editor_->StartRecording(timing, insert);
    if (source_ != nullptr) {
        // The callbacks hold a QPointer, so input arriving after the editor is destroyed is
        // dropped.
        QPointer<editors::CMacroControlUI> editor(editor_);
        sourceRecording_ = source_->StartRecordCapture(
            insert,
            [editor, insert](input_hook::ScanKey key, bool down) {
                if (editor) editor->RecordKey(insert, key.scanCode, key.extended, down);
            },
            [editor, insert](int message, int extra, int x, int y) {
                if (editor) editor->RecordMouse(insert, message, extra, x, y);
            });
    }
    qCDebug(lcDevicePage) << "recording starts, desktop-wide:" << sourceRecording_;
    if (!sourceRecording_) {
        // Only what reaches the program's own window can be recorded.
        windowRecording_ = true;
        qApp->installEventFilter(this);
    }
    // The session's end callback ends the recording as interrupted, so the editor shows a note.
    CaptureSession::Instance().Begin(this, editor_, CaptureSession::Kind::Recording,
                                     sourceRecording_, [this] { EndRecording(true); });
}

void MacroEditing::MacroChanged() {
    // A macro that a key runs lives in the device too.
    if (auto* keys = KeyEditing::Of(page_)) keys->DownloadIfMacroUsed(editor_->SelectedIndex());
}

void MacroEditing::StopRecording() {
    // The session is left first, then the recording ends as not interrupted, with no note.
    CaptureSession::Instance().Finish(this);
    EndRecording(false);
}

// Teardown of the capture and the filter runs even when the editor is not recording, and both
// flags are cleared, so a second call does nothing. Only a real recording is stopped, noted and
// passed to MacroChanged.
void MacroEditing::EndRecording(bool interrupted) {
    const bool recording = editor_->IsRecording();
    if (sourceRecording_ && source_ != nullptr) source_->StopRecordCapture();
    sourceRecording_ = false;
    if (windowRecording_) qApp->removeEventFilter(this);
    windowRecording_ = false;
    if (!recording) return;
    editor_->StopRecording();
    if (interrupted) editor_->ShowRecordNote(ui::Tr(QStringLiteral("macro_recording_ended")));
    MacroChanged();
}

bool MacroEditing::eventFilter(QObject* watched, QEvent* event) {
    // Non-widget objects are passed through, so each event is counted at most once per widget
    // chain.
    if (!windowRecording_ || !watched->isWidgetType()) return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Every widget on the way sees the event: only the first delivery counts.
        if (key->isAutoRepeat() || watched != QApplication::focusWidget()) return false;
        if (auto scan = ScanKeyOfEvent(key)) {
            editor_->RecordKey(insert_, scan->scanCode, scan->extended, type == QEvent::KeyPress);
        }
        // Unmapped keys are swallowed too.
        return true;  // keys do not type into the window while it records
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Counted only at the widget under the pointer; mouse events always pass on, so clicks,
        // including the stop button's, still work.
        if (watched != QApplication::widgetAt(mouse->globalPosition().toPoint())) return false;
        int extra = 0;
        const int message = MouseMessageOf(mouse, type == QEvent::MouseButtonPress, &extra);
        if (message != 0) {
            const QPoint at = mouse->globalPosition().toPoint();
            editor_->RecordMouse(insert_, message, extra, at.x(), at.y());
        }
    }
    return false;
}

void MacroEditing::DeleteSelectedMacro() {
    // The index is captured now and compared again after each question.
    const int index = editor_->SelectedIndex();
    if (index < 0) return;
    page_.Ask("message_text_4", [this, index] {
        // The selection may have moved while the question was open.
        if (editor_->SelectedIndex() != index) return;
        auto* keys = KeyEditing::Of(page_);
        // Keys that play the macro lose it: the user is told first.
        if (keys != nullptr && keys->ProfileUsesMacro(index)) {
            // The second question checks the selection again before deleting.
            page_.Ask("message_text_2", [this, index] {
                if (editor_->SelectedIndex() == index) DeleteMacro(index);
            });
            return;
        }
        DeleteMacro(index);
    });
}

void MacroEditing::DeleteMacro(int index) {
    auto* keys = KeyEditing::Of(page_);
    // Every profile is renumbered first: when one cannot be saved the macro stays, so no
    // key points at the wrong macro.
    const std::string family = page_.Device().Config().familyName;
    int failed = 0;
    // `failed` counts the profiles that could not be saved; any failure keeps the macro.
    editors::RenumberProfilesAfterMacroRemoval(
        {DeviceKindOfFamily(family), ProfileFolder(family), DefaultProfilePath(family)}, index,
        &failed);
    if (failed > 0) {
        page_.Notice("macro_renumber_failed");
        // The key editor reloads its keys from the profiles after the failed renumbering.
        if (keys != nullptr) keys->ReloadKeys();
        return;
    }
    // A failed deletion is reported, but the keys are still reloaded and downloaded.
    if (editor_->DeleteMacro() != editors::MacroResult::Ok) page_.Notice("macro_delete_failed");
    // The device plays what the renumbered key table and macros say, as the window shows.
    if (keys != nullptr) keys->ReloadKeysAndDownload();
}

}  // namespace rerov
