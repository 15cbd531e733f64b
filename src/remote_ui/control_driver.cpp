/*
 * Checks one UiAction against the live widgets and turns it into a DeliverEvents closure that
 * later plays the matching clicks and keys. PlanAction resolves the control by name, refuses it
 * when a modal window blocks it or it is hidden or disabled, then hands it to the planner for its
 * kind. The select, text and value planners check items, ranges and steps now, so a refusal comes
 * back through *error before any event is sent. Each closure holds QPointer guards and re-checks
 * them after every event, since an event can delete the widget; a vanished widget ends the closure
 * with an empty result rather than a message.
 */
#include "remote_ui/control_driver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "controls/control_base.h"
#include "controls/list_base.h"
#include "controls/option_ui.h"
#include "remote_ui/control_inventory.h"
#include "remote_ui/input_events.h"

namespace rerov::remote_ui {

namespace {

// Quotes a name for messages, so an empty object name still shows as "" rather than vanishing from
// the sentence.
QString Quoted(const QString& text) { return u'"' + text + u'"'; }

QString ClassOf(QWidget* control) { return QString::fromStdString(Describe(control).className); }

// An empty control gets its own message so "0..-1" never appears; index 5 of 3 items reads "index
// 5 is out of range: "x" has 3 items (0..2)".
QString OutOfRange(QWidget* control, int index, int count) {
    if (count == 0) return QStringLiteral("%1 has no items").arg(Quoted(control->objectName()));
    return QStringLiteral("index %1 is out of range: %2 has %3 items (0..%4)")
        .arg(index)
        .arg(Quoted(control->objectName()))
        .arg(count)
        .arg(count - 1);
}

// Why a person could not use `widget` now (hidden or disabled); empty when they could.
QString Unusable(QWidget* widget, const QString& what) {
    // Hidden is tested before disabled, so a widget that is both reports that it is hidden.
    if (!widget->isVisible()) return what + QStringLiteral(" is hidden");
    if (!widget->isEnabled()) return what + QStringLiteral(" is disabled");
    return {};
}

// ---- select -----------------------------------------------------------------------------

// The point of a combo box that opens its list: the arrow of an editable one, else anywhere.
QPoint ComboOpenPoint(QComboBox* combo) {
    // A click anywhere on a non-editable combo opens its list, so its centre is used.
    if (!combo->isEditable()) return combo->rect().center();
    // initFrom fills only the generic style fields, so editable is set by hand to get the arrow
    // rect of an editable box from the style.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = true;
    const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxArrow, combo);
    // When the style gives no arrow rect, the point is 4 pixels in from the right edge at mid
    // height; a 120×24 combo gives (116, 12).
    return arrow.isValid() ? arrow.center() : QPoint(combo->width() - 4, combo->height() / 2);
}

// Opens the list with a click, moves to the item with the arrow keys and takes it with
// Return, as a person can. (A click on the item is no good here: the list ignores a
// release that follows its opening too quickly, which a person never notices.)
DeliverEvents SelectComboItem(QComboBox* target, int index, QString* error) {
    // Range and enabled checks run at plan time, so the caller gets the reason before any event
    // reaches the combo.
    if (index < 0 || index >= target->count()) {
        *error = OutOfRange(target, index, target->count());
        return {};
    }
    // The item is looked up in the combo's model column under its root index, the same cell the
    // combo shows as row `index`.
    const QModelIndex item =
        target->model()->index(index, target->modelColumn(), target->rootModelIndex());
    const QString what =
        QStringLiteral("item %1 of %2").arg(index).arg(Quoted(target->objectName()));
    if (!(target->model()->flags(item) & Qt::ItemIsEnabled)) {
        *error = what + QStringLiteral(" is disabled");
        return {};
    }
    // The combo is held by QPointer: the click or a key may delete it, and each step checks before
    // touching it again.
    return [combo = QPointer<QComboBox>(target), index, what]() -> QString {
        if (!combo) return {};
        ClickAt(combo, ComboOpenPoint(combo));
        if (!combo) return {};
        QPointer<QAbstractItemView> view = combo->view();
        // Without a visible popup view the arrow keys would go nowhere, so the closure gives up
        // with a message.
        if (!view || !view->isVisible()) {
            return QStringLiteral("the list of %1 did not open").arg(Quoted(combo->objectName()));
        }
        // Home puts the view on its first row, so the Down presses count from a known place.
        PressKey(view, Qt::Key_Home);
        // At most `index` Down presses, and it stops once the current row reaches `index`; for
        // index 3 that is three presses. The cap ends the loop when the view skips or refuses
        // rows.
        for (int presses = 0; view && view->currentIndex().row() < index && presses < index;
             ++presses) {
            PressKey(view, Qt::Key_Down);
        }
        if (!view || !combo) return {};
        // An overshoot or undershoot (rows the view skips) is not taken: Escape closes the list
        // without changing the combo's choice.
        if (view->currentIndex().row() != index) {
            PressKey(view, Qt::Key_Escape);
            return what + QStringLiteral(" cannot be reached with the arrow keys");
        }
        // Return carries the text "\r" as a real key press does; it takes the current row of the
        // list.
        PressKey(view, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        if (!combo) return {};
        // The combo's current index is compared afterwards, because a list can close without
        // taking the row.
        if (combo->currentIndex() != index) return what + QStringLiteral(" was not taken");
        return {};
    };
}

// Clicks a row of a toolkit list.
DeliverEvents SelectListRow(ui::CListUI* list, int index, QString* error) {
    // The index counts the list's Elements(), the same list the range check and the inventory's
    // item count use.
    const QList<ui::CListContainerElementUI*> rows = list->Elements();
    if (index < 0 || index >= rows.size()) {
        *error = OutOfRange(list, index, static_cast<int>(rows.size()));
        return {};
    }
    // Unusable leaves *error empty when the row can be used, so a returned closure always comes
    // with an empty *error.
    ui::CListContainerElementUI* row = rows[index];
    *error =
        Unusable(row, QStringLiteral("item %1 of %2").arg(index).arg(Quoted(list->objectName())));
    if (!error->isEmpty()) return {};
    return [row = QPointer<ui::CListContainerElementUI>(row), index,
            name = list->objectName()]() -> QString {
        if (!row) return {};
        // Only a click is sent; success is judged by the row's IsSelected afterwards, and a row
        // deleted by the click yields no message.
        ClickCentre(row);
        if (row && !row->IsSelected()) {
            return QStringLiteral("item %1 of %2 did not become selected")
                .arg(index)
                .arg(Quoted(name));
        }
        return {};
    };
}

// Clicks a row of an item view (list widget, list view).
DeliverEvents SelectViewRow(QAbstractItemView* target, int index, QString* error) {
    // A view with no model counts as having 0 rows, which produces the "has no items" message.
    QAbstractItemModel* model = target->model();
    const int count = model ? model->rowCount(target->rootIndex()) : 0;
    if (index < 0 || index >= count) {
        *error = OutOfRange(target, index, count);
        return {};
    }
    const QModelIndex item = model->index(index, 0, target->rootIndex());
    // Only a QListView can hide single rows, so the hidden-row check applies to list views alone.
    const auto* listView = qobject_cast<QListView*>(target);
    const QString what =
        QStringLiteral("item %1 of %2").arg(index).arg(Quoted(target->objectName()));
    if (listView != nullptr && listView->isRowHidden(index)) {
        *error = what + QStringLiteral(" is hidden");
        return {};
    }
    if (!(model->flags(item) & Qt::ItemIsEnabled)) {
        *error = what + QStringLiteral(" is disabled");
        return {};
    }
    return [view = QPointer<QAbstractItemView>(target), index, what]() -> QString {
        if (!view) return {};
        // The model index is taken again when the events are delivered, since the model can change
        // between planning and delivery.
        const QModelIndex row = view->model()->index(index, 0, view->rootIndex());
        // scrollTo first, so visualRect lies inside the viewport; a row scrolled out of sight
        // would give a point the viewport cannot hit.
        view->scrollTo(row);
        // The click goes to the viewport because item views take mouse events there and visualRect
        // is in viewport coordinates.
        ClickAt(view->viewport(), view->visualRect(row).center());
        if (view && view->currentIndex().row() != index) {
            return what + QStringLiteral(" did not become current");
        }
        return {};
    };
}

// An option is a toolkit COptionUI or any checkable Qt button, such as a check box, radio button
// or toggle.
bool IsOption(QWidget* widget) {
    if (qobject_cast<ui::COptionUI*>(widget) != nullptr) return true;
    auto* button = qobject_cast<QAbstractButton*>(widget);
    return button != nullptr && button->isCheckable();
}

// Selected means IsSelected for a toolkit option, or checked for a Qt button; any other widget
// counts as not selected.
bool IsSelectedOption(QWidget* widget) {
    if (auto* option = qobject_cast<ui::COptionUI*>(widget)) return option->IsSelected();
    auto* button = qobject_cast<QAbstractButton*>(widget);
    return button != nullptr && button->isChecked();
}

// Clicks option `index` of those below `group` (in tree order), unless it is selected.
DeliverEvents SelectOption(QWidget* group, int index, QString* error) {
    // Options are gathered in findChildren order, which is the order `index` counts.
    QList<QWidget*> options;
    const QList<QWidget*> below = group->findChildren<QWidget*>();
    for (QWidget* widget : below) {
        // Widgets in other windows (dialogs owned by the group) are left out, matching how
        // NamedControls splits windows.
        if (widget->window() == group->window() && IsOption(widget)) options.append(widget);
    }
    if (options.isEmpty()) {
        *error = QStringLiteral("%1 (%2) has no items to select")
                     .arg(Quoted(group->objectName()), ClassOf(group));
        return {};
    }
    if (index < 0 || index >= options.size()) {
        *error = OutOfRange(group, index, static_cast<int>(options.size()));
        return {};
    }
    QWidget* option = options[index];
    const QString what =
        QStringLiteral("item %1 of %2").arg(index).arg(Quoted(group->objectName()));
    *error = Unusable(option, what);
    if (!error->isEmpty()) return {};
    // An option already selected gets no click and no error, so selecting it twice is harmless.
    return [option = QPointer<QWidget>(option), what]() -> QString {
        // A second click would turn a lone option off again.
        if (!option || IsSelectedOption(option)) return {};
        ClickCentre(option);
        if (option && !IsSelectedOption(option))
            return what + QStringLiteral(" did not become selected");
        return {};
    };
}

// The first match wins: combo, toolkit list, item view. Any other control is treated as a group of
// options found below it.
DeliverEvents PlanSelect(QWidget* control, int index, QString* error) {
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return SelectComboItem(combo, index, error);
    if (auto* list = qobject_cast<ui::CListUI*>(control)) return SelectListRow(list, index, error);
    if (auto* view = qobject_cast<QAbstractItemView*>(control))
        return SelectViewRow(view, index, error);
    return SelectOption(control, index, error);
}

// ---- text -------------------------------------------------------------------------------

// What an edit shows of the typed text: its text, or a spin box's number without the
// prefix and suffix.
QString Shown(QWidget* edit) {
    // For spin boxes cleanText drops prefix and suffix, so "5" compares equal to typed "5" even
    // when the box shows "5 ms".
    if (auto* line = qobject_cast<QLineEdit*>(edit)) return line->text();
    if (auto* spin = qobject_cast<QSpinBox*>(edit)) return spin->cleanText();
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(edit)) return spin->cleanText();
    return {};
}

// Only line edits and integer or double spin boxes are compared after typing; other spin boxes
// make Shown return empty, so they are not checked.
bool ChecksShownText(QWidget* edit) {
    return qobject_cast<QLineEdit*>(edit) || qobject_cast<QSpinBox*>(edit) ||
           qobject_cast<QDoubleSpinBox*>(edit);
}

DeliverEvents PlanText(QWidget* control, const QString& text, QString* error) {
    QWidget* edit = control;
    // An editable combo is typed into through its line edit; a non-editable one falls through to
    // the "not a one-line edit" error.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit()) {
        edit = combo->lineEdit();
    }
    auto* line = qobject_cast<QLineEdit*>(edit);
    auto* spin = qobject_cast<QAbstractSpinBox*>(edit);
    if (line == nullptr && spin == nullptr) {
        *error = QStringLiteral("%1 (%2) is not a one-line edit")
                     .arg(Quoted(control->objectName()), ClassOf(control));
        return {};
    }
    if ((line && line->isReadOnly()) || (spin && spin->isReadOnly())) {
        *error = QStringLiteral("%1 is read-only").arg(Quoted(control->objectName()));
        return {};
    }
    // Each character is sent as its own key press, so text holding control characters such as
    // newline or tab is refused here, before any event.
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control) {
            *error = QStringLiteral(
                "the text holds a control character; only printable text can be typed");
            return {};
        }
    }
    return [edit = QPointer<QWidget>(edit), text, name = control->objectName()]() -> QString {
        if (!edit) return {};
        // Into the edit, everything in it selected, then the new text over it.
        ClickCentre(edit);
        if (!edit) return {};
        // Ctrl+A selects everything already there, so the typed text replaces it instead of being
        // added to it.
        PressKey(edit, Qt::Key_A, Qt::ControlModifier);
        if (!edit) return {};
        // Typing nothing would leave the old text in place, so an empty text deletes the selection
        // with Backspace.
        if (text.isEmpty()) {
            PressKey(edit, Qt::Key_Backspace);
        } else {
            TypeText(edit, text);
        }
        if (!edit) return {};
        // A validator or range can refuse keys: typing "12a" into a spin box may leave "12", which
        // is reported here.
        if (ChecksShownText(edit) && Shown(edit) != text) {
            return QStringLiteral("%1 did not take %2: it shows %3")
                .arg(Quoted(name), Quoted(text), Quoted(Shown(edit)));
        }
        // Return is pressed only after the check passes, so text the edit did not take is never
        // committed with Return.
        PressKey(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        return {};
    };
}

// ---- value ------------------------------------------------------------------------------

// The keys that move a slider towards `target`: Home and End for the ends, Page Up/Down
// while a page fits, then single steps. Its controls may be inverted.
struct SliderKeys {
    // Key codes for one step and one page in each direction, after any inversion.
    int up, down, pageUp, pageDown;
};

SliderKeys KeysOf(const QAbstractSlider* slider) {
    // With inverted controls Up lowers the value, so the up/down and page pairs are swapped.
    if (slider->invertedControls()) {
        return {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp};
    }
    return {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};
}

// Where the keys start from: the current value when the target is whole single steps away,
// else the minimum or the maximum (Home, End) when it is from there. False when no key
// reaches the target.
bool StartForSteps(const QAbstractSlider* slider, int target, int* startKey) {
    // The step is at least 1, and the arithmetic is done in long long so target minus an end of
    // the range cannot overflow int.
    const long long step = std::max(1, slider->singleStep());
    const auto reachableFrom = [&](int from) {
        // Range 0..100, step 5, value 3, target 13: 13 − 3 = 10 divides by 5, so the keys start
        // from the current value.
        return (static_cast<long long>(target) - from) % step == 0;
    };
    *startKey = 0;
    // The ends come first, since Home and End reach them exactly whatever the step.
    if (target == slider->minimum()) {
        *startKey = Qt::Key_Home;
    } else if (target == slider->maximum()) {
        *startKey = Qt::Key_End;
    } else if (reachableFrom(slider->value())) {
        *startKey = 0;
    } else if (reachableFrom(slider->minimum())) {
        *startKey = Qt::Key_Home;
    } else if (reachableFrom(slider->maximum())) {
        *startKey = Qt::Key_End;
    } else {
        return false;
    }
    return true;
}

QString MoveSlider(QAbstractSlider* slider, int target, int startKey) {
    const QString name = slider->objectName();
    QPointer<QAbstractSlider> guard = slider;
    // Focus is given only to sliders that take Tab focus, as a person tabbing in would; the keys
    // are sent straight to the slider either way.
    if (slider->focusPolicy() & Qt::TabFocus) slider->setFocus(Qt::TabFocusReason);
    if (startKey != 0) PressKey(slider, startKey);
    const SliderKeys keys = KeysOf(slider);
    // Each key moves the value closer; more presses than the range has steps means the
    // slider does not follow its keys.
    const long long span = static_cast<long long>(slider->maximum()) - slider->minimum();
    // The press budget is the range in single steps plus 2; range 0..100 with step 1 allows 102
    // presses before giving up.
    long long pressesLeft = span / std::max(1, slider->singleStep()) + 2;
    while (guard && guard->value() != target && pressesLeft-- > 0) {
        const long long gap = static_cast<long long>(target) - guard->value();
        const long long distance = gap < 0 ? -gap : gap;
        const int page = guard->pageStep();
        const int single = std::max(1, guard->singleStep());
        // A page is used only when it is a whole number of single steps and does not overshoot.
        // With page 10, step 1 and distance 25, that is two Page presses, then five single steps.
        const bool pageFits = page > 0 && page % single == 0 && distance >= page;
        const int key =
            pageFits ? (gap > 0 ? keys.pageUp : keys.pageDown) : (gap > 0 ? keys.up : keys.down);
        PressKey(guard, key);
    }
    // The stopping value is reported; a slider deleted during the presses gives no message.
    if (guard && guard->value() != target) {
        return QStringLiteral("%1 stopped at %2").arg(Quoted(name)).arg(guard->value());
    }
    return {};
}

DeliverEvents PlanValue(QWidget* control, int target, QString* error) {
    auto* slider = qobject_cast<QAbstractSlider*>(control);
    if (slider == nullptr) {
        *error = QStringLiteral("%1 (%2) is not a slider")
                     .arg(Quoted(control->objectName()), ClassOf(control));
        return {};
    }
    // The range is checked before the step grid, so a value outside the range is reported as out
    // of range, not as off-step.
    if (target < slider->minimum() || target > slider->maximum()) {
        *error = QStringLiteral("%1 is out of range: %2 takes %3..%4")
                     .arg(target)
                     .arg(Quoted(slider->objectName()))
                     .arg(slider->minimum())
                     .arg(slider->maximum());
        return {};
    }
    int startKey = 0;
    if (!StartForSteps(slider, target, &startKey)) {
        *error = QStringLiteral("%1 is not a value %2 can take: it moves in steps of %3")
                     .arg(target)
                     .arg(Quoted(slider->objectName()))
                     .arg(slider->singleStep());
        return {};
    }
    return [slider = QPointer<QAbstractSlider>(slider), target, startKey]() -> QString {
        if (!slider) return {};
        return MoveSlider(slider, target, startKey);
    };
}

}  // namespace

DeliverEvents PlanAction(QWidget* mainWindow, const UiAction& action, QString* error) {
    const QString name = QString::fromStdString(action.control);
    // FindNamedControl has already filled *error when it returns null.
    QWidget* control = FindNamedControl(mainWindow, name, error);
    if (control == nullptr) return {};
    // Application-modal windows take every click and key away from the windows below them.
    if (QWidget* modal = TopModalWindow(); modal != nullptr && control->window() != modal) {
        *error = QStringLiteral("%1 is in %2, which the modal window %3 blocks")
                     .arg(Quoted(name), Quoted(control->window()->objectName()),
                          Quoted(modal->objectName()));
        return {};
    }
    *error = Unusable(control, Quoted(name));
    if (!error->isEmpty()) return {};
    switch (action.kind) {
        case UiAction::Kind::Click:
            // A click is not checked afterwards: the closure always returns an empty result.
            return [target = QPointer<QWidget>(control)]() -> QString {
                if (target) ClickCentre(target);
                return {};
            };
        case UiAction::Kind::Select:
            // For Select, action.number is the index of the item.
            return PlanSelect(control, action.number, error);
        case UiAction::Kind::Text:
            return PlanText(control, QString::fromStdString(action.text), error);
        case UiAction::Kind::Value:
            return PlanValue(control, action.number, error);
    }
    *error = QStringLiteral("unknown action");
    return {};
}

}  // namespace rerov::remote_ui
