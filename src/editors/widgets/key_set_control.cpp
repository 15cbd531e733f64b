/*
 * Builds the key assignment editor from its layout resource, fills its lists from the code tables
 * and language keys, and keeps the widgets and the KeyAssignmentModel's form in step. Each user
 * action follows one order: Harvest copies every control into the form, the model applies its
 * rule, and Render writes the form back through silent setters, so a render is not routed back as
 * a user choice. The function list stores each category number as item data, so rows and category
 * numbers can differ once SetDeviceKind drops categories. Key presses in the key text edit are
 * turned into scan codes and emitted, never typed.
 */
#include "editors/widgets/key_set_control.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <span>

#include "controls/control_lookup.h"
#include "controls/language_texts.h"
#include "controls/layout_builder.h"
#include "controls/notify_bridge.h"
#include "model/assignment/code_tables.h"

namespace rerov::editors {

namespace {

// The categories of the function list, in list order, with their language keys.
struct CategoryEntry {
    // The category number stored as the combo item's data; CategoryItem and Harvest match on it,
    // not on the row.
    int category;
    const char* nameKey;
};
// Also the order in which Build and SetDeviceKind add items; SetDeviceKind skips entries the model
// does not offer, so an entry's position here need not be its row in the list.
constexpr CategoryEntry kCategoryItems[] = {
    {kCategoryDefault, "keyset_category_default"},
    {kCategoryKeyboard, "keyset_category_keyboard"},
    {kCategoryShortcut, "keyset_category_shortcut"},
    {kCategoryMedia, "keyset_category_media"},
    {kCategoryMacro, "keyset_category_macro"},
    {kCategoryMouseButton, "keyset_category_mouse"},
    {kCategoryWheel, "keyset_category_wheel"},
    {kCategoryTilt, "keyset_category_tilt"},
    {kCategoryFire, "keyset_category_fire"},
    {kCategoryDpi, "keyset_category_dpi"},
    {kCategorySystem, "keyset_category_system"},
    {kCategoryGunKey, "keyset_category_gunkey"},
};

// The texts that name what the user points at on each family's page: a keyboard's keys, a
// mouse's buttons. A kind not listed keeps the layout's texts.
struct KindTexts {
    // A DeviceKind number as SetDeviceKind receives it; a kind without an entry keeps whatever
    // texts were bound last.
    int kind;
    const char* titleKey;
    const char* emptyHintKey;
    const char* defaultHintKey;
};
constexpr KindTexts kKindTexts[] = {
    {KindNumber(DeviceKind::Keyboard), "keyset_title", "keyset_empty_hint", "keyset_default_hint"},
    {KindNumber(DeviceKind::Mouse), "keyset_title_mouse", "keyset_empty_hint_mouse",
     "keyset_default_hint_mouse"},
};

// The order is the index the form holds: a tiltDirection of 0 selects the first key here, 1 the
// second, as Render selects and Harvest reads by row.
constexpr const char* kDirectionTilt[] = {"keyset_direction_left", "keyset_direction_right"};
constexpr const char* kDirectionWheel[] = {"keyset_direction_up", "keyset_direction_down"};
// Five run modes; the form's macroRunMode is the row in this list.
constexpr const char* kRunModes[] = {"keyset_macro_mode_0", "keyset_macro_mode_1",
                                     "keyset_macro_mode_2", "keyset_macro_mode_3",
                                     "keyset_macro_mode_repeat"};

// Clears and refills the combo with one language-bound item per table row, in table order, and
// leaves nothing selected; the whole refill runs under NotifySilence so it does not reach the host
// page as a user choice.
void FillFromTable(QComboBox* combo, std::span<const CodeRow> table) {
    ui::NotifySilence silence(combo);
    combo->clear();
    for (const CodeRow& row : table) {
        ui::LanguageTexts::AddBoundItem(combo, QString::fromLatin1(row.nameKey));
    }
    ui::SelectItemSilently(combo, -1);
}

// The same for a fixed array of language keys; N comes from the array, so the item count always
// follows it.
template <std::size_t N>
void FillFromKeys(QComboBox* combo, const char* const (&keys)[N]) {
    ui::NotifySilence silence(combo);
    combo->clear();
    for (const char* key : keys) ui::LanguageTexts::AddBoundItem(combo, QString::fromLatin1(key));
    ui::SelectItemSilently(combo, -1);
}

// Skips the write when the text already matches, so a render leaves an unchanged edit untouched.
void SetTextSilently(QLineEdit* edit, const std::string& text) {
    const QString value = QString::fromStdString(text);
    if (edit->text() == value) return;
    ui::NotifySilence silence(edit);
    edit->setText(value);
}

// Any index outside the combo's rows, including -1 from CategoryItem, selects nothing. Example:
// index 5 on a 3-item combo becomes -1.
void Select(QComboBox* combo, int index) {
    ui::SelectItemSilently(combo, index >= 0 && index < combo->count() ? index : -1);
}

}  // namespace

CKeySetControlUI::CKeySetControlUI(QWidget* parent) : ui::CHorizontalLayoutUI(parent) {
    setObjectName(QStringLiteral("KeySetControlItem_host"));
}

// The lookups are all made first and checked once by Complete, so a missing control fails the
// build before any list is filled or any pointer is used.
bool CKeySetControlUI::Build(QString* error) {
    ui::LayoutBuilder builder;
    QWidget* root = builder.Create(QString::fromLatin1(kKeySetLayout), nullptr, this);
    if (root == nullptr) {
        if (error != nullptr) *error = builder.ErrorString();
        return false;
    }
    Add(root);
    ui::SubControlBinder find(this);
    find(&body_, "keyset_layout");
    find(&title_, "keyset_title");
    find(&emptyHint_, "keyset_empty_hint");
    find(&defaultHint_, "keyset_default_hint");
    find(&keyName_, "keyset_key_name");
    find(&captureNote_, "keyset_capture_note");
    find(&textTest_, "text_test");
    find(&function_, "keyset_function_combo");
    find(&pages_, "function_switch_tablayout");
    find(&mouseKey_, "keyset_mousekey_combo");
    find(&tiltDirection_, "keyset_mouseswing_combo");
    find(&tiltCount_, "keyset_mouseswing_num_edit");
    find(&tiltDelay_, "keyset_mouseswing_delay_edit");
    find(&tiltSpeed_, "keyset_mouseswing_speed_edit");
    find(&wheelDirection_, "keyset_mousewheel_combo");
    find(&wheelCount_, "keyset_mousewheel_num_edit");
    find(&wheelDelay_, "keyset_mousewheel_delay_edit");
    find(&wheelSpeed_, "keyset_mousewheel_speed_edit");
    find(&dpi_, "keyset_mousedpi_combo");
    find(&fireInterval_, "keyset_mousefire_interval_edit");
    find(&fireCount_, "keyset_mousefire_num_edit");
    find(&keyText_, "keyset_keyboard_text_edit");
    find(&media_, "keyset_media_combo");
    find(&system_, "keyset_system_combo");
    find(&macro_, "keyset_macro_combo");
    find(&macroOver_, "keyset_macro_over_combo");
    find(&macroCycleLayout_, "keyset_macro_cycle_layout");
    find(&macroCycle_, "keyset_macro_cycle_edit");
    find(&gunKey_, "keyset_gunkey_combo");
    find(&shortcut_, "keyset_combokey_combo");
    find(&buttons_[0], "key_butt_keysave");
    find(&buttons_[1], "key_butt_keydefalut");
    find(&buttons_[2], "key_butt_keycancel");
    find(&buttons_[3], "key_butt_prosave");
    // One radio button per modifier option, its name formed by IndexedName from the prefix and n.
    for (int n = 0; n < kModifierOptionCount; ++n) {
        const QString name = ui::IndexedName(QStringLiteral("key_ComBox_check_"), n);
        find(&modifiers_[static_cast<std::size_t>(n)], name);
    }
    if (!find.Complete(error)) return false;

    {
        // Scoped to this block so the silence ends before the other combos fill; each item carries
        // its category number as data.
        ui::NotifySilence silence(function_);
        for (const CategoryEntry& item : kCategoryItems) {
            ui::LanguageTexts::AddBoundItem(function_, QString::fromLatin1(item.nameKey),
                                            QString::number(item.category));
        }
    }
    FillFromTable(mouseKey_, MouseButtonTable());
    FillFromTable(dpi_, DpiActionTable());
    FillFromTable(media_, MediaKeyTable());
    FillFromTable(system_, SystemKeyTable());
    FillFromTable(shortcut_, ShortcutKeyTable());
    FillFromKeys(tiltDirection_, kDirectionTilt);
    FillFromKeys(wheelDirection_, kDirectionWheel);
    FillFromKeys(macroOver_, kRunModes);
    // Digits only: the fields hold small unsigned numbers.
    for (QLineEdit* edit : {tiltCount_, tiltDelay_, tiltSpeed_, wheelCount_, wheelDelay_,
                            wheelSpeed_, macroCycle_, fireInterval_, fireCount_}) {
        // Range 0..999; the edit is the validator's parent, so it goes with the edit. The text is
        // still stored as a string in the form.
        edit->setValidator(new QIntValidator(0, 999, edit));
    }
    // Sends the key text's focus and key events to eventFilter, which turns them into capture
    // signals.
    keyText_->installEventFilter(this);
    captureNote_->hide();
    // Starts with no key chosen: the empty hint shows, save, cancel and profile save are off while
    // the default button keeps the layout's state, and Render shows the model's initial form.
    SetBodyVisible(false);
    SetEditButtonsEnabled(false);
    Render();
    return true;
}

// Finds the row whose item data parses to `category`; -1 when that category is not in the list,
// for instance after SetDeviceKind left it out.
int CKeySetControlUI::CategoryItem(int category) const {
    for (int i = 0; i < function_->count(); ++i) {
        if (function_->itemData(i).toString().toInt() == category) return i;
    }
    return -1;
}

void CKeySetControlUI::SetDeviceKind(int kind) {
    // The model learns the kind first, so IsCategoryOffered answers for the new kind when the list
    // is rebuilt below.
    model_.SetDeviceKind(kind);
    for (const KindTexts& texts : kKindTexts) {
        if (texts.kind != kind) continue;
        ui::LanguageTexts::BindText(title_, "text", QLatin1String(texts.titleKey));
        ui::LanguageTexts::BindText(emptyHint_, "text", QLatin1String(texts.emptyHintKey));
        ui::LanguageTexts::BindText(defaultHint_, "text", QLatin1String(texts.defaultHintKey));
    }
    // Offered categories only: the keyboard has no DPI and no gun key.
    ui::NotifySilence silence(function_);
    // The current category is kept by number, not row, so it stays selected after the rebuild when
    // still offered and is deselected otherwise; empty data becomes -1 before the lookup.
    const QString current = function_->currentData().toString();
    function_->clear();
    for (const auto& item : kCategoryItems) {
        if (!model_.IsCategoryOffered(item.category)) continue;
        ui::LanguageTexts::AddBoundItem(function_, QString::fromLatin1(item.nameKey),
                                        QString::number(item.category));
    }
    Select(function_, CategoryItem(current.isEmpty() ? -1 : current.toInt()));
}

void CKeySetControlUI::FillMacroList(const QStringList& names) {
    // The model gets the count before the list changes, so its macro index checks match the new
    // list; nothing is selected until a render selects the form's macro.
    model_.SetMacroCount(static_cast<int>(names.size()));
    ui::NotifySilence silence(macro_);
    macro_->clear();
    macro_->addItems(names);
    ui::SelectItemSilently(macro_, -1);
}

void CKeySetControlUI::FillPatternList(const QStringList& names, const std::vector<bool>& usable) {
    // The model's flags and the greyed rows come from the same vector; a row past the end of
    // `usable` is greyed too.
    model_.SetPatterns(usable);
    ui::NotifySilence silence(gunKey_);
    gunKey_->clear();
    gunKey_->addItems(names);
    // Per-item flags are only reachable through a QStandardItemModel; with any other model no row
    // is greyed.
    if (auto* items = qobject_cast<QStandardItemModel*>(gunKey_->model())) {
        for (int row = 0; row < items->rowCount(); ++row) {
            const bool ok = static_cast<size_t>(row) < usable.size() && usable[row];
            if (QStandardItem* item = items->item(row); item != nullptr && !ok) {
                item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            }
        }
    }
    ui::SelectItemSilently(gunKey_, model_.Form().gunKey);
}

void CKeySetControlUI::SetKeyEntry(const KeyAssignment& current, const KeyAssignment& defaults) {
    model_.SetKeyEntry(current, defaults);
    Render();
}

void CKeySetControlUI::ShowDefault() {
    model_.ShowDefault();
    Render();
}

void CKeySetControlUI::ShowCurrent() {
    model_.ShowCurrent();
    Render();
}

// Harvest first, so the model composes from what the controls show now, including typed numbers
// not yet rendered.
KeyEntry CKeySetControlUI::ComposeAssignment() {
    Harvest();
    return model_.ComposeAssignment();
}

// Harvest before the reset so the model starts from the shown values; Render then shows the
// result.
void CKeySetControlUI::ResetFields() {
    Harvest();
    model_.ResetFields();
    Render();
}

void CKeySetControlUI::SetBodyVisible(bool visible) {
    // The body and the empty hint are shown alternately, never both.
    body_->setVisible(visible);
    emptyHint_->setVisible(!visible);
}

void CKeySetControlUI::SetEditButtonsEnabled(bool enabled) {
    // buttons_[1], the default button, is left alone; only save, cancel and profile save follow
    // `enabled`.
    for (QPushButton* button : {buttons_[0], buttons_[2], buttons_[3]}) button->setEnabled(enabled);
}

void CKeySetControlUI::SetKeyName(const QString& name) { keyName_->setText(name); }

// An empty note hides the label; the tooltip is set on the key text even then.
void CKeySetControlUI::SetCaptureNote(const QString& note, const QString& tooltip) {
    captureNote_->setText(note);
    captureNote_->setVisible(!note.isEmpty());
    keyText_->setToolTip(tooltip);
}

// Harvest stores the newly chosen category in the form; ChooseCategory applies its rule and Render
// shows the fields it changed. The two handlers below follow the same order.
void CKeySetControlUI::OnCategoryChosen() {
    Harvest();
    model_.ChooseCategory(model_.Form().category);
    Render();
}

void CKeySetControlUI::OnRunModeChosen() {
    Harvest();
    model_.ChooseMacroRunMode(model_.Form().macroRunMode);
    Render();
}

void CKeySetControlUI::OnModifierOptionChosen(int n) {
    Harvest();
    model_.SelectModifierOption(n);
    Render();
}

// An extended key is passed as 1, any other as 0; the model's verdict is returned, and the form is
// rendered either way.
bool CKeySetControlUI::CaptureKey(input_hook::ScanKey key) {
    Harvest();
    const bool taken = model_.CaptureKey(key.scanCode, key.extended ? 1u : 0u);
    Render();
    return taken;
}

// The edit copies the label's text, so both always show the same words; an empty key clears both.
// The edit is silenced because the text comes from the model, not from typing.
void CKeySetControlUI::ShowKeyText(const std::string& nameKey) {
    // The label turns the language key into the text of the current language.
    if (nameKey.empty()) {
        textTest_->clear();
    } else {
        textTest_->setText(ui::Tr(QString::fromStdString(nameKey)));
    }
    ui::NotifySilence silence(keyText_);
    keyText_->setText(textTest_->text());
}

// Other events pass straight to the base class handler.
void CKeySetControlUI::changeEvent(QEvent* event) {
    // The lists are bound to their keys; the key text is composed from the form.
    if (event->type() == QEvent::LanguageChange) ShowKeyText(model_.Form().keyTextKey);
    ui::CHorizontalLayoutUI::changeEvent(event);
}

// Writes every form field to its control with silent setters; Select turns an out-of-range index
// into no selection. The page follows the category only when one is set, so -1 leaves the last
// page shown.
void CKeySetControlUI::Render() {
    const KeySetForm& f = model_.Form();
    SetBodyVisible(f.bodyVisible);
    Select(function_, CategoryItem(f.category));
    if (f.category >= 0) pages_->SelectItem(f.category);
    Select(mouseKey_, f.mouseButton);
    Select(tiltDirection_, f.tiltDirection);
    SetTextSilently(tiltCount_, f.tiltCount);
    SetTextSilently(tiltDelay_, f.tiltDelay);
    SetTextSilently(tiltSpeed_, f.tiltSpeed);
    Select(wheelDirection_, f.wheelDirection);
    SetTextSilently(wheelCount_, f.wheelCount);
    SetTextSilently(wheelDelay_, f.wheelDelay);
    SetTextSilently(wheelSpeed_, f.wheelSpeed);
    Select(dpi_, f.dpiAction);
    SetTextSilently(fireInterval_, f.fireInterval);
    SetTextSilently(fireCount_, f.fireCount);
    ShowKeyText(f.keyTextKey);
    for (int n = 0; n < kModifierOptionCount; ++n) {
        ui::SetCheckedSilently(modifiers_[static_cast<std::size_t>(n)],
                               f.modifierOptions[static_cast<std::size_t>(n)]);
    }
    Select(media_, f.media);
    Select(system_, f.system);
    Select(macro_, f.macro);
    Select(macroOver_, f.macroRunMode);
    SetTextSilently(macroCycle_, f.macroRepeatCount);
    // The repeat count row is shown only when the form asks for it.
    macroCycleLayout_->setVisible(f.macroRepeatVisible);
    Select(gunKey_, f.gunKey);
    Select(shortcut_, f.shortcut);
}

// The inverse of Render. The category is the selected item's data parsed as base 10; no selection
// or unparsable data gives -1.
void CKeySetControlUI::Harvest() {
    KeySetForm& f = model_.Form();
    const QString category = function_->currentData().toString();
    bool ok = false;
    const int parsed = category.toInt(&ok, 10);
    f.category = function_->currentIndex() >= 0 && ok ? parsed : -1;
    f.mouseButton = mouseKey_->currentIndex();
    f.tiltDirection = tiltDirection_->currentIndex();
    f.tiltCount = tiltCount_->text().toStdString();
    f.tiltDelay = tiltDelay_->text().toStdString();
    f.tiltSpeed = tiltSpeed_->text().toStdString();
    f.wheelDirection = wheelDirection_->currentIndex();
    f.wheelCount = wheelCount_->text().toStdString();
    f.wheelDelay = wheelDelay_->text().toStdString();
    f.wheelSpeed = wheelSpeed_->text().toStdString();
    f.dpiAction = dpi_->currentIndex();
    f.fireInterval = fireInterval_->text().toStdString();
    f.fireCount = fireCount_->text().toStdString();
    // The key text is what the model put there; a cleared edit clears the key.
    if (keyText_->text().isEmpty()) f.keyTextKey.clear();
    for (int n = 0; n < kModifierOptionCount; ++n) {
        f.modifierOptions[static_cast<std::size_t>(n)] =
            modifiers_[static_cast<std::size_t>(n)]->isChecked();
    }
    f.media = media_->currentIndex();
    f.system = system_->currentIndex();
    f.macro = macro_->currentIndex();
    f.macroRunMode = macroOver_->currentIndex();
    f.macroRepeatCount = macroCycle_->text().toStdString();
    f.gunKey = gunKey_->currentIndex();
    f.shortcut = shortcut_->currentIndex();
}

// Only keyText_ is handled here; every other watched object goes to the base class.
bool CKeySetControlUI::eventFilter(QObject* watched, QEvent* event) {
    // The capture begins when the user puts the focus on the field, not when the toolkit
    // hands it back with the window's activation (a grab ending, the window raised): a key
    // pressed then belongs to whatever the user does next.
    if (watched == keyText_ && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        emit keyTextFocusChanged(true);
    }
    if (watched == keyText_ && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        emit keyTextFocusChanged(false);
    }
    if (watched == keyText_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeats are swallowed without a signal, so holding a key captures it once.
        if (key->isAutoRepeat()) return true;
        std::optional<input_hook::ScanKey> scan;
        // On X11 the native scan code is the X key code: the evdev code plus 8.
        if (key->nativeScanCode() > static_cast<quint32>(input_hook::kX11KeycodeOffset) &&
            QGuiApplication::platformName() == QLatin1String("xcb")) {
            scan = input_hook::ScanKeyOfEvdev(static_cast<int>(key->nativeScanCode()) -
                                              input_hook::kX11KeycodeOffset);
        }
        // The fallback maps Qt's key and keypad flag, used off xcb or when the evdev lookup found
        // nothing.
        if (!scan) {
            scan = input_hook::ScanKeyOfQtKey(key->key(),
                                              key->modifiers().testFlag(Qt::KeypadModifier));
        }
        // A key with no scan code is still consumed, just without a signal.
        if (scan) emit keyPressedInWindow(scan->scanCode, scan->extended);
        // The key is the editor's: it never types into the edit or moves the focus.
        return true;
    }
    return ui::CHorizontalLayoutUI::eventFilter(watched, event);
}

}  // namespace rerov::editors
