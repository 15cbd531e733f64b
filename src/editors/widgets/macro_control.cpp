/*
 * Drives the macro editor: a MacroLibrary over a folder supplies the macro names and their step
 * files, and a recorder holds the selected macro's steps, shown as one row widget per step.
 * Selecting a name reloads its steps; each edit (a delay, a moved or deleted row, an inserted
 * mouse step, a finished recording) is written back to the macro's file at once through SaveMacro.
 * Recording locks the name list and the list buttons, ticks a timer that shows the elapsed time
 * and takes key and mouse events from the host, timed by an injectable clock. Menu choices and
 * name changes reach the host as signals.
 */
#include "editors/widgets/macro_control.h"

#include <QCheckBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "controls/control_lookup.h"
#include "controls/language_texts.h"
#include "controls/layout_builder.h"
#include "controls/notify_bridge.h"
#include "profiles/json_file_io.h"

namespace rerov::editors {

namespace {

// Height of every list row; the delay edit is sized to fit inside it.
constexpr int kRowHeight = 30;
// The recording display refreshes ten times a second, matching the tenths digit ShowRecordState
// prints.
constexpr int kRecordTickMs = 100;

// Items of the action menu, in order; an empty name is a separator.
constexpr const char* kMenuItems[] = {
    "redio_previous_record_time",
    "redio_previous_constant_time",
    "redio_previous_ignore_time",
    "",
    "redio_later_record_time",
    "redio_later_constant_time",
    "redio_later_ignore_time",
    "",
    "macro_action_edit",
    "",
    "left_click",
    "right_click",
    "middle_click",
    "forward_click",
    "back_click",
    "",
    "left_down",
    "left_up",
    "right_down",
    "right_up",
    "middle_down",
    "middle_up",
    "forward_down",
    "forward_up",
    "back_down",
    "back_up",
};

// Milliseconds since the first call: the static timer starts on first use, so values only mean
// something as differences, as recordStart_ uses them.
qint64 SteadyMs() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

}  // namespace

// An empty clock falls back to SteadyMs. The library starts over an empty path, so library_ is
// never null before SetFolder replaces it.
CMacroControlUI::CMacroControlUI(QWidget* parent, std::function<qint64()> clock)
    : ui::CHorizontalLayoutUI(parent),
      clock_(clock ? std::move(clock) : std::function<qint64()>(&SteadyMs)),
      library_(std::make_unique<MacroLibrary>(std::filesystem::path())) {
    setObjectName(QStringLiteral("MacroControlItem_host"));
}

CMacroControlUI::~CMacroControlUI() = default;

bool CMacroControlUI::Build(QString* error) {
    ui::LayoutBuilder builder;
    QWidget* root = builder.Create(QString::fromLatin1(kMacroControlLayout), nullptr, this);
    if (root == nullptr) {
        if (error != nullptr) *error = builder.ErrorString();
        return false;
    }
    Add(root);
    ui::SubControlBinder find(this);
    find(&names_, "macro_name_list");
    find(&actions_, "macro_action_list");
    find(&nameEdit_, "macro_edit_macroname");
    find(&fixedDelay_, "macro_fixed_time_edit");
    find(&constantTime_, "macro_check_time");
    find(&recordState_, "macro_record_state");
    find(&actionLayout_, "macro_action_layout");
    find(&mouseMoveLayout_, "mouse_move_layout");
    find(&start_, "macro_btn_starredio");
    find(&stop_, "macro_btn_stopredio");
    find(&moveEdits_[0], "mouse_x_left_edit");
    find(&moveEdits_[1], "mouse_x_right_edit");
    find(&moveEdits_[2], "mouse_y_up_edit");
    find(&moveEdits_[3], "mouse_y_down_edit");
    // Seventeen buttons, found by name and appended in this order; recording disables them all,
    // and SetMacroControlsEnabled picks three of them out by object name.
    for (const char* name :
         {"macro_btn_name_add", "macro_btn_name_sub", "macro_btn_name_edit", "macro_btn_import",
          "macro_btn_export", "macro_btn_up", "macro_btn_down", "macro_btn_uptop",
          "macro_btn_downbottom", "macro_btn_delete", "macro_btn_deleteall", "macro_btn_save",
          "macro_btn_cancel", "macro_inset_moveleftkey_btn", "macro_inset_moverightkey_btn",
          "macro_inset_moveupkey_btn", "macro_inset_movedownkey_btn"}) {
        QPushButton* button = nullptr;
        find(&button, name);
        lockedButtons_ << button;
    }
    // Checked before any control is touched.
    if (!find.Complete(error)) return false;
    // 0..999999; the edit starts at the recorder's current fixed delay.
    fixedDelay_->setValidator(new QIntValidator(0, 999999, fixedDelay_));
    fixedDelay_->setText(QString::number(recorder_.FixedDelay()));
    // The four move distances accept 0..255 and start at 10; InsertMouseRow reads them.
    for (QLineEdit* edit : moveEdits_) {
        edit->setValidator(new QIntValidator(0, 255, edit));
        edit->setText(QStringLiteral("10"));
    }
    // The recorder's selection follows the list row, so row operations act on the highlighted
    // step.
    connect(actions_, &QListWidget::currentRowChanged, this,
            [this](int row) { recorder_.Select(row); });
    connect(actions_, &QListWidget::itemDoubleClicked, this, [this] { ShowActionMenu(); });
    // Parented to the widget; it runs only between StartRecording and StopRecording.
    recordTimer_ = new QTimer(this);
    recordTimer_->setInterval(kRecordTickMs);
    connect(recordTimer_, &QTimer::timeout, this, [this] { ShowRecordState(); });
    // Nothing recorded and no macro chosen yet: stop is off, the macro controls are off and the
    // state text is empty.
    stop_->setEnabled(false);
    SetMacroControlsEnabled(false);
    ShowRecordState();
    return true;
}

// A new library for the folder, then the list reloads with nothing selected.
void CMacroControlUI::SetFolder(const std::filesystem::path& folder) {
    library_ = std::make_unique<MacroLibrary>(folder);
    LoadList(-1);
}

QStringList CMacroControlUI::Names() const {
    QStringList names;
    for (const std::string& name : library_->Names()) names << QString::fromStdString(name);
    return names;
}

// Reloads the library, refills the names silently, selects `select` when it is a valid row (else
// none), then loads that macro's steps.
void CMacroControlUI::LoadList(int select) {
    library_->Reload();
    {
        ui::NotifySilence silence(names_);
        names_->clear();
        for (const QString& name : Names()) {
            auto* item = new QListWidgetItem(name, names_);
            item->setSizeHint(QSize(0, kRowHeight));
        }
        names_->setCurrentRow(select >= 0 && select < names_->count() ? select : -1);
    }
    LoadMacro();
}

// A row past the library's count counts as no selection, so the list and the library cannot
// disagree on an index.
int CMacroControlUI::SelectedIndex() const {
    const int row = names_->currentRow();
    return row >= 0 && row < library_->Count() ? row : -1;
}

// Among the locked buttons only the three named here follow `enabled`; start also needs no
// recording in progress.
void CMacroControlUI::SetMacroControlsEnabled(bool enabled) {
    actionLayout_->setEnabled(enabled);
    mouseMoveLayout_->setEnabled(enabled);
    start_->setEnabled(enabled && !recorder_.IsRecording());
    for (QPushButton* button : lockedButtons_) {
        const QString name = button->objectName();
        if (name == QLatin1String("macro_btn_export") ||
            name == QLatin1String("macro_btn_name_sub") ||
            name == QLatin1String("macro_btn_name_edit")) {
            button->setEnabled(enabled);
        }
    }
}

// Without a selection the steps are cleared and the controls are off. A selected macro whose path
// is empty shows its name and no steps but keeps its controls on. Otherwise its steps are read
// from its file and shown, with any over-limit note.
void CMacroControlUI::LoadMacro() {
    const int index = SelectedIndex();
    if (index < 0 || library_->MacroPath(index).empty()) {
        nameEdit_->setText(index < 0 ? QString() : Names().value(index));
        recorder_.SetSteps({});
        SetMacroControlsEnabled(index >= 0);
        RebuildRows();
        return;
    }
    SetMacroControlsEnabled(true);
    recorder_.SetSteps(library_->ReadSteps(index));
    nameEdit_->setText(Names().value(index));
    RebuildRows();
    ShowLimitNote();
}

void CMacroControlUI::ShowLimitNote() {
    // Files written elsewhere may hold more than the device takes: they are kept whole, and
    // the user is told what the device can take.
    QStringList notes;
    // Both notes can show together, joined by a space; ShowRecordNote drops them while recording.
    if (library_->OverDeviceLimit())
        notes << ui::Tr(QStringLiteral("macro_list_over_limit")).arg(kMaxMacros);
    if (recorder_.Steps().size() > static_cast<std::size_t>(kMaxMacroSteps))
        notes << ui::Tr(QStringLiteral("macro_steps_over_limit")).arg(kMaxMacroSteps);
    if (!notes.isEmpty()) ShowRecordNote(notes.join(u' '));
}

// Each row's delay edit is copied into the recorder before writing, so the file holds what the
// rows show even for an edit not yet finished. False with no selection or when the write does not
// return Ok.
bool CMacroControlUI::SaveMacro() {
    const int index = SelectedIndex();
    if (index < 0) return false;
    // The edits are the authority on the delays: an empty one is 0.
    for (int row = 0; row < actions_->count(); ++row) {
        auto* edit = actions_->itemWidget(actions_->item(row))
                         ->findChild<QLineEdit*>(QStringLiteral("macro_delay"));
        // Rows without the delay edit are skipped.
        if (edit == nullptr) continue;
        if (edit->text().isEmpty()) edit->setText(QStringLiteral("0"));
        recorder_.SetDelay(row, edit->text().toLongLong());
    }
    return library_->WriteSteps(index, recorder_.Steps()) == MacroResult::Ok;
}

// Builds the widget for step `row`: name, mark, delay edit and unit label. The mark shows the
// distance for X and Y moves, down or up for the other steps, and stays empty for wheel and cursor
// steps. Mouse steps get one name colour, the rest another.
void CMacroControlUI::ShowRow(int row) {
    const MacroEvent& step = recorder_.Steps()[static_cast<std::size_t>(row)];
    auto* item = actions_->item(row);
    auto* widget = new QWidget();
    widget->setObjectName(QStringLiteral("macro_action"));
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(8);
    const bool mouse = step.type == kStepMouseButton || step.type == kStepMoveX ||
                       step.type == kStepMoveY || step.type == kStepWheel ||
                       step.type == kStepCursor;
    // The row's words are bound to their keys: they follow a language change.
    auto* name = new QLabel(widget);
    ui::LanguageTexts::BindText(name, "text", QString::fromStdString(StepNameKey(step)));
    name->setObjectName(QStringLiteral("macro_step_name"));
    name->setStyleSheet(mouse ? QStringLiteral("color: #FFB547;")
                              : QStringLiteral("color: #19C3FF;"));
    auto* mark = new QLabel(widget);
    mark->setObjectName(QStringLiteral("macro_step_mark"));
    if (step.type == kStepMoveX || step.type == kStepMoveY) {
        mark->setText(QString::number(step.button));
    } else if (step.type != kStepWheel && step.type != kStepCursor) {
        ui::LanguageTexts::BindText(
            mark, "text",
            step.down ? QStringLiteral("macro_step_down") : QStringLiteral("macro_step_up"));
    }
    mark->setStyleSheet(QStringLiteral("color: #8B93A3;"));
    auto* delay = new QLineEdit(QString::number(step.delay), widget);
    delay->setObjectName(QStringLiteral("macro_delay"));
    delay->setMaxLength(6);
    // The delay is limited to kMaxStepDelay and to six characters.
    delay->setValidator(new QIntValidator(0, kMaxStepDelay, delay));
    delay->setFixedSize(72, 24);
    // The rows are 30 pixels high: the edit keeps its text inside that.
    delay->setStyleSheet(QStringLiteral("padding: 0px 4px; min-height: 0px;"));
    auto* ms = new QLabel(widget);
    ui::LanguageTexts::BindText(ms, "text", QStringLiteral("macro_ms"));
    layout->addWidget(name, 1);
    layout->addWidget(mark);
    layout->addWidget(delay);
    layout->addWidget(ms);
    // The row is found from the item when editing ends, since rows can move; -1 means the item has
    // left the list. The edit then shows the value the recorder stored, and the macro is saved at
    // once.
    connect(delay, &QLineEdit::editingFinished, this, [this, delay, item] {
        const int at = actions_->row(item);
        if (at < 0) return;
        if (delay->text().isEmpty()) delay->setText(QStringLiteral("0"));
        recorder_.SetDelay(at, delay->text().toLongLong());
        delay->setText(QString::number(recorder_.Steps()[static_cast<std::size_t>(at)].delay));
        SaveMacro();
    });
    item->setSizeHint(QSize(0, kRowHeight));
    actions_->setItemWidget(item, widget);
}

void CMacroControlUI::RebuildRows() {
    // Signals are blocked so that clear() and setCurrentRow do not reach recorder_.Select and
    // change the recorder's selection while the rows are rebuilt.
    QSignalBlocker block(actions_);
    actions_->clear();
    const int count = static_cast<int>(recorder_.Steps().size());
    for (int row = 0; row < count; ++row) {
        new QListWidgetItem(actions_);
        ShowRow(row);
    }
    actions_->setCurrentRow(recorder_.Selected());
    if (recorder_.Selected() >= 0) {
        // After the list has laid out its new rows.
        QTimer::singleShot(50, this, [this] {
            // The selected row is looked up again when the timer fires, so a rebuild in between is
            // honoured and a missing row is skipped.
            if (QListWidgetItem* item = actions_->item(recorder_.Selected())) {
                actions_->scrollToItem(item);
            }
        });
    }
}

// The library picks the new name and index; on success the list reloads with it selected and the
// name is reported.
MacroResult CMacroControlUI::AddMacro(QString* name) {
    std::string added;
    int index = -1;
    const MacroResult result = library_->Add(&added, &index);
    if (result == MacroResult::Ok) {
        LoadList(index);
        if (name != nullptr) *name = QString::fromStdString(added);
        emit namesChanged();
    }
    return result;
}

// Renames the selected macro to the name edit's text; *name is read from the reloaded list at the
// same index.
MacroResult CMacroControlUI::RenameMacro(QString* name) {
    const int index = SelectedIndex();
    if (index < 0) return MacroResult::NoSuchMacro;
    const MacroResult result = library_->Rename(index, nameEdit_->text().toStdString());
    if (result == MacroResult::Ok) {
        LoadList(index);
        if (name != nullptr) *name = Names().value(index);
        emit namesChanged();
    }
    return result;
}

// After a removal the first macro is selected, or none when the library is empty; *deleted
// receives the removed index.
MacroResult CMacroControlUI::DeleteMacro(int* deleted) {
    const int index = SelectedIndex();
    if (index < 0) return MacroResult::NoSuchMacro;
    const MacroResult result = library_->Remove(index);
    if (result == MacroResult::Ok) {
        LoadList(library_->Count() > 0 ? 0 : -1);
        if (deleted != nullptr) *deleted = index;
        emit namesChanged();
    }
    return result;
}

// On success the imported macro becomes the selected one.
MacroResult CMacroControlUI::ImportMacro(const QString& path, QString* name) {
    std::string added;
    int index = -1;
    const MacroResult result = library_->Import(PathFromUtf8(path.toStdString()), &added, &index);
    if (result == MacroResult::Ok) {
        LoadList(index);
        if (name != nullptr) *name = QString::fromStdString(added);
        emit namesChanged();
    }
    return result;
}

MacroResult CMacroControlUI::ExportMacro(const QString& path) {
    const int index = SelectedIndex();
    if (index < 0) return MacroResult::NoSuchMacro;
    // Saves the shown delays first so the exported file matches the rows.
    SaveMacro();
    return library_->Export(index, PathFromUtf8(path.toStdString()));
}

// The edit is rewritten with the value the recorder kept; an empty edit parses to 0.
void CMacroControlUI::TakeFixedDelay() {
    recorder_.SetFixedDelay(fixedDelay_->text().toLongLong());
    fixedDelay_->setText(QString::number(recorder_.FixedDelay()));
}

// Locking disables the buttons, the name list and start, and enables stop; unlocking recomputes
// the macro controls from the selection.
void CMacroControlUI::SetEditingLocked(bool locked) {
    for (QPushButton* button : lockedButtons_) button->setEnabled(!locked);
    names_->setEnabled(!locked);
    start_->setEnabled(!locked && SelectedIndex() >= 0);
    stop_->setEnabled(locked);
    if (!locked) SetMacroControlsEnabled(SelectedIndex() >= 0);
}

// Ignored without a selected macro or while already recording. The fixed delay is taken first so
// the recording uses the edit's value; the start time feeds the elapsed display.
void CMacroControlUI::StartRecording(RecordMode mode, InsertMode insert) {
    if (SelectedIndex() < 0 || recorder_.IsRecording()) return;
    TakeFixedDelay();
    recordStart_ = clock_();
    recorder_.Start(mode, insert, recordStart_);
    SetEditingLocked(true);
    recordTimer_->start();
    ShowRecordState();
}

// The timer stops and the controls unlock before the state text is cleared; the recorded steps are
// then saved.
void CMacroControlUI::StopRecording() {
    if (!recorder_.IsRecording()) return;
    recorder_.Stop();
    recordTimer_->stop();
    SetEditingLocked(false);
    ShowRecordState();
    SaveMacro();
}

void CMacroControlUI::ShowRecordNote(const QString& note) {
    // A note never replaces the timer text; the next ShowRecordState call while idle clears it.
    if (!recorder_.IsRecording()) recordState_->setText(note);
}

void CMacroControlUI::ShowRecordState() {
    if (!recorder_.IsRecording()) {
        recordState_->clear();
        return;
    }
    const qint64 elapsed = clock_() - recordStart_;
    QString format = ui::Tr(QStringLiteral("macro_recording"));
    // A language without the text shows the marker and the time all the same.
    if (!format.contains(QLatin1String("%3"))) format = QStringLiteral("\u25CF %1:%2.%3");
    // Example: an elapsed 75300 ms gives 1 minute, 75 % 60 = 15 seconds and 753 % 10 = 3 tenths,
    // shown as 1:15.3; seconds are padded to two digits, so 5 shows as 05.
    recordState_->setText(format.arg(elapsed / 60000)
                              .arg((elapsed / 1000) % 60, 2, 10, QLatin1Char('0'))
                              .arg((elapsed / 100) % 10));
}

// The stop button's rectangle in global coordinates; a recorded mouse event at x, y inside it is
// passed to the recorder as a click on stop.
bool CMacroControlUI::OnStopButton(int x, int y) const {
    const QRect area(stop_->mapToGlobal(QPoint(0, 0)), stop_->size());
    return area.contains(x, y);
}

void CMacroControlUI::RecordKey(InsertMode insert, int scanCode, bool extended, bool down) {
    if (!recorder_.IsRecording()) return;
    // Rows are rebuilt only when the recorder reports it took the event; the scan code is narrowed
    // to a byte.
    if (recorder_.RecordKey(insert, static_cast<std::uint8_t>(scanCode), extended, down,
                            clock_())) {
        RebuildRows();
    }
}

void CMacroControlUI::RecordMouse(InsertMode insert, int message, int extraButton, int x, int y) {
    if (!recorder_.IsRecording()) return;
    if (recorder_.RecordMouse(insert, static_cast<std::uint16_t>(message), extraButton,
                              OnStopButton(x, y), clock_())) {
        RebuildRows();
    }
}

void CMacroControlUI::InsertMouseRow(int row) {
    if (SelectedIndex() < 0) return;
    TakeFixedDelay();
    int distance = 0;
    // Only the four move rows take a distance, from the edit at row - kRowMoveLeft; other rows,
    // and text that is not a number, give 0.
    if (row >= kRowMoveLeft && row <= kRowMoveDown) {
        distance = moveEdits_[static_cast<std::size_t>(row - kRowMoveLeft)]->text().toInt();
    }
    recorder_.InsertMouseStep(row, distance);
    RebuildRows();
    SaveMacro();
}

// Each operation name maps to one recorder call; unknown names and moves that change nothing skip
// the rebuild and the save, while deleteall always counts as a change.
void CMacroControlUI::RowOperation(const QString& operation) {
    bool changed = false;
    if (operation == QLatin1String("up")) changed = recorder_.MoveUp();
    if (operation == QLatin1String("down")) changed = recorder_.MoveDown();
    if (operation == QLatin1String("top")) changed = recorder_.MoveToTop();
    if (operation == QLatin1String("bottom")) changed = recorder_.MoveToBottom();
    if (operation == QLatin1String("delete")) changed = recorder_.DeleteSelected();
    if (operation == QLatin1String("deleteall")) {
        recorder_.DeleteAll();
        changed = true;
    }
    if (!changed) return;
    RebuildRows();
    SaveMacro();
}

void CMacroControlUI::ShowActionMenu() {
    // No menu while recording. exec blocks until the menu closes, and dismissing it emits nothing.
    if (recorder_.IsRecording()) return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("macro_action_menu"));
    for (const char* item : kMenuItems) {
        if (item[0] == '\0') {
            menu.addSeparator();
            continue;
        }
        // Each action's text is the translation of macro_menu_ plus the item, and its object name
        // is the bare item, which actionMenuChosen carries to the host.
        QAction* action =
            menu.addAction(ui::Tr(QStringLiteral("macro_menu_") + QLatin1String(item)));
        action->setObjectName(QString::fromLatin1(item));
    }
    if (QAction* chosen = menu.exec(QCursor::pos())) emit actionMenuChosen(chosen->objectName());
}

}  // namespace rerov::editors
