/*
 * Decides which windows count as open, which widgets in them are named controls, and how each is
 * described. OpenWindows lists the main window, other visible modal windows, the top-most modal
 * window last, then a listed pop-up; FindNamedControl walks that list backwards, so the top-most
 * window wins. ListedName and FindNamedControl both count repeats of a name over NamedControls of
 * one window in the same order, so a control listed as "row#2" resolves to that same widget.
 * Describe builds a ControlInfo from geometry plus either the toolkit's state or Qt's, whichever
 * applies.
 */
#include "remote_ui/control_inventory.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

#include "controls/control_base.h"
#include "controls/device_key_button.h"
#include "controls/list_base.h"
#include "controls/option_ui.h"
#include "controls/progress_ui.h"

namespace rerov::remote_ui {

namespace {

// Converts to UTF-8 through QString::toStdString.
std::string Std(const QString& text) { return text.toStdString(); }

// The toolkit's controls and their state; false when `control` is none of them.
bool DescribeToolkitControl(QWidget* control, ControlInfo* info) {
    // Toolkit controls are tried first; Describe falls back to the Qt description only when this
    // returns false.
    auto* base = qobject_cast<ui::CControlUI*>(control);
    if (base == nullptr) return false;
    info->className = Std(base->GetClass());
    // Empty text leaves info->text unset rather than setting it to an empty string.
    if (!base->GetText().isEmpty()) info->text = Std(base->GetText());
    // The window's background (the skin) is what these show.
    if (!base->GetBkImage().isEmpty()) info->bkimage = Std(base->GetBkImage());
    // A colour of 0 counts as none; any other is written as eight uppercase hex digits, 0xff336699
    // giving "#FF336699".
    if (base->GetBkColor() != 0) {
        info->bkcolor =
            Std(QStringLiteral("#%1").arg(base->GetBkColor(), 8, 16, QLatin1Char('0')).toUpper());
    }
    // Only the first matching class adds its state.
    if (auto* option = qobject_cast<ui::COptionUI*>(control)) {
        info->selected = option->IsSelected();
    } else if (auto* row = qobject_cast<ui::CListContainerElementUI*>(control)) {
        info->selected = row->IsSelected();
    } else if (auto* list = qobject_cast<ui::CListUI*>(control)) {
        info->index = list->GetCurSel();
        info->count = static_cast<int>(list->Elements().size());
    } else if (auto* tabs = qobject_cast<ui::CTabLayoutUI*>(control)) {
        info->index = tabs->GetCurSel();
        info->count = static_cast<int>(tabs->Items().size());
    } else if (auto* key = qobject_cast<ui::CDeviceKeyButtonUI*>(control)) {
        // The light as the picture draws it (the key's colour list holds byte 0 red).
        const quint32 bgr = key->GetLightColour();
        // Swaps bytes 0 and 2: a stored 0x336699 becomes 0x996633, written "#996633".
        const quint32 rgb = (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
        // The colour is reported only while the light is on; otherwise the light reads "off", but
        // the level is still set.
        info->light = key->GetLightOn() != 0
                          ? Std(QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper())
                          : std::string("off");
        info->lightLevel = key->GetLightLevel();
    } else if (auto* progress = qobject_cast<ui::CProgressUI*>(control)) {
        info->value = progress->GetValue();
        info->minimum = progress->GetMinValue();
        info->maximum = progress->GetMaxValue();
    }
    return true;
}

// Qt's own widgets and their state.
void DescribeQtWidget(QWidget* control, ControlInfo* info) {
    // The class name comes from the meta-object, so a subclass reports its own name rather than
    // the Qt base class.
    info->className = control->metaObject()->className();
    // Only the first matching branch applies, and `checked` is set only for checkable buttons.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        info->text = Std(button->text());
        if (button->isCheckable()) info->checked = button->isChecked();
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        info->text = Std(label->text());
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        info->text = Std(edit->text());
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        info->index = combo->currentIndex();
        info->count = combo->count();
        info->text = Std(combo->currentText());
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
        info->value = slider->value();
        info->minimum = slider->minimum();
        info->maximum = slider->maximum();
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
        info->text = Std(spin->text());
        if (auto* integer = qobject_cast<QSpinBox*>(control)) {
            info->value = integer->value();
            info->minimum = integer->minimum();
            info->maximum = integer->maximum();
        }
    } else if (auto* text = qobject_cast<QTextEdit*>(control)) {
        info->text = Std(text->toPlainText());
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        info->text = Std(plain->toPlainText());
    } else if (auto* view = qobject_cast<QAbstractItemView*>(control)) {
        const QModelIndex current = view->currentIndex();
        // The index is -1 while the view has no current row; a view without a model reports 0
        // rows.
        info->index = current.isValid() ? current.row() : -1;
        info->count = view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
    }
}

}  // namespace

QWidget* TopModalWindow() { return QApplication::activeModalWidget(); }

QList<QWidget*> OpenWindows(QWidget* mainWindow) {
    QList<QWidget*> windows;
    if (mainWindow != nullptr) windows.append(mainWindow);
    QWidget* top = TopModalWindow();
    const QList<QWidget*> topLevels = QApplication::topLevelWidgets();
    for (QWidget* window : topLevels) {
        // The main window and the top-most modal window are skipped here, so neither is listed
        // twice and the top-most one can go last.
        if (window == mainWindow || window == top) continue;
        // Other modal windows follow in topLevelWidgets order, only while visible.
        if (window->isVisible() && window->isModal()) windows.append(window);
    }
    if (top != nullptr && top != mainWindow) windows.append(top);
    // A pop-up window of the skin (the background frame) sits above everything while open.
    if (QWidget* popup = QApplication::activePopupWidget();
        popup != nullptr && !windows.contains(popup) && IsListedName(popup->objectName())) {
        windows.append(popup);
    }
    return windows;
}

bool IsListedName(const QString& name) {
    // Names such as "qt_scrollarea_viewport" are Qt's own and stay out of the inventory.
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

QList<QWidget*> NamedControls(QWidget* window) {
    QList<QWidget*> controls;
    if (window == nullptr) return controls;
    if (IsListedName(window->objectName())) controls.append(window);
    const QList<QWidget*> below = window->findChildren<QWidget*>();
    for (QWidget* widget : below) {
        // Widgets whose window() is another window belong to that window's inventory, not this
        // one.
        if (widget->window() == window && IsListedName(widget->objectName())) {
            controls.append(widget);
        }
    }
    return controls;
}

QString ListedName(QWidget* control) {
    const QString name = control->objectName();
    // Three controls named "row" in one window are listed "row#0", "row#1" and "row#2"; a name
    // used once has no suffix.
    const QList<QWidget*> controls = NamedControls(control->window());
    int index = -1;
    int count = 0;
    for (QWidget* other : controls) {
        if (other->objectName() != name) continue;
        if (other == control) index = count;
        ++count;
    }
    return count > 1 ? QStringLiteral("%1#%2").arg(name).arg(index) : name;
}

QWidget* FindNamedControl(QWidget* mainWindow, const QString& name, QString* error) {
    // "name#K" picks the K-th control of that name in its window, as `ui list` shows it.
    QString base = name;
    int wanted = -1;
    // Only the last '#' counts, and only after at least one character: "a#b#2" looks for the third
    // "a#b", while "#2" stays a plain name.
    if (const qsizetype hash = name.lastIndexOf(QLatin1Char('#')); hash > 0) {
        bool ok = false;
        const int index = name.mid(hash + 1).toInt(&ok);
        // A suffix that is not a non-negative number keeps the whole text as the name, so "a#x"
        // looks for a control named "a#x".
        if (ok && index >= 0) {
            base = name.left(hash);
            wanted = index;
        }
    }
    const auto quoted = [](const QString& text) { return QStringLiteral("\"%1\"").arg(text); };
    // Empty names and Qt's own are never listed, so they are refused without searching.
    if (!IsListedName(base)) {
        *error = QStringLiteral("no control named %1 in the window or an open modal window")
                     .arg(quoted(name));
        return nullptr;
    }
    const QList<QWidget*> windows = OpenWindows(mainWindow);
    // Windows are searched from the top-most down; the first window holding that name decides the
    // result, even when it is an error.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QList<QWidget*> matches;
        for (QWidget* control : NamedControls(*it)) {
            if (control->objectName() == base) matches.append(control);
        }
        if (matches.isEmpty()) continue;
        // A "#K" name that runs past the matches in that window is an error; lower windows are not
        // searched.
        if (wanted >= 0) {
            if (wanted < matches.size()) return matches.at(wanted);
            *error = QStringLiteral("%1 has no control %2: there are %3 named %4")
                         .arg(quoted((*it)->objectName()), quoted(name))
                         .arg(matches.size())
                         .arg(quoted(base));
            return nullptr;
        }
        if (matches.size() == 1) return matches.first();
        // Repeated controls (one per list entry): the one a person can see is meant.
        QList<QWidget*> shown;
        for (QWidget* control : matches) {
            if (control->isVisible()) shown.append(control);
        }
        // Among repeats, exactly one shown control picks itself; none shown or several shown is
        // ambiguous.
        if (shown.size() == 1) return shown.first();
        *error = QStringLiteral(
                     "%1 controls are named %2 and %3 of them shown: name one as "
                     "%2#0 to %2#%4, as `ui list` does")
                     .arg(matches.size())
                     .arg(quoted(base))
                     .arg(shown.size())
                     .arg(matches.size() - 1);
        return nullptr;
    }
    *error = QStringLiteral("no control named %1 in the window or an open modal window")
                 .arg(quoted(name));
    return nullptr;
}

ControlInfo Describe(QWidget* control) {
    ControlInfo info;
    QWidget* window = control->window();
    info.window = Std(window->objectName());
    info.name = Std(ListedName(control));
    info.visible = control->isVisible();
    info.enabled = control->isEnabled();
    // The position is relative to the control's window, so the window itself is at (0, 0).
    const QPoint origin = control == window ? QPoint() : control->mapTo(window, QPoint());
    info.x = origin.x();
    info.y = origin.y();
    info.width = control->width();
    info.height = control->height();
    if (!DescribeToolkitControl(control, &info)) DescribeQtWidget(control, &info);
    // The tooltip is set only when it is not empty.
    if (!control->toolTip().isEmpty()) info.tip = Std(control->toolTip());
    return info;
}

}  // namespace rerov::remote_ui
