/*
 * Shows one list row per mouse button: the button's name, and on the right, in an accent colour,
 * what it is assigned, both taken from the page's KeyButtonLabels. Attach builds the rows and
 * refreshes them all whenever the labels are shown again. It mirrors the page's selected key, and
 * row clicks go to the key editor's SelectKey. The layout's logo light, found by its tooltip, gets
 * its tooltip rebuilt with the current lighting mode's name each time it is about to show.
 */
#include "pages/mouse_button_list.h"

#include <QEvent>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <algorithm>

#include "controls/control_lookup.h"
#include "controls/notification.h"
#include "controls/select_panel.h"
#include "devices/mouse/mouse_buttons.h"
#include "devices/mouse/mouse_parameter_block.h"
#include "pages/device_page.h"
#include "pages/key_button_labels.h"
#include "pages/key_editing.h"

namespace rerov {

namespace {

// The minimum row height; sizeHint grows past it with the font.
constexpr int kRowHeight = 30;
// The layout's mark of the logo light (its tip before the page gives it its own).
constexpr const char* kLogoMark = "logo";
// Used left of the name, between the name and the assignment, and at the right edge.
constexpr int kRowPadding = 10;
// The row's second text: what the button does now.
constexpr int kAssignmentRole = Qt::UserRole + 1;
const QColor kAssignmentColour(0x19, 0xC3, 0xFF);

// A row: the button's name on the left (the item's text, as the style draws it), what it
// does on the right in the accent colour, elided to the room left.
class ButtonRowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style draws the item, then the assignment goes into the room right of the name. In a
    // 200-wide row with a 60-wide name, the room spans 80 to 190, so it is 110 wide; with no room
    // nothing is drawn.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QString assignment = index.data(kAssignmentRole).toString();
        if (assignment.isEmpty()) return;
        const QFontMetrics metrics(option.font);
        const int nameWidth = metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
        QRect room =
            option.rect.adjusted(kRowPadding + nameWidth + kRowPadding, 0, -kRowPadding, 0);
        if (room.width() <= 0) return;
        painter->save();
        painter->setPen(kAssignmentColour);
        painter->drawText(room, Qt::AlignRight | Qt::AlignVCenter,
                          metrics.elidedText(assignment, Qt::ElideRight, room.width()));
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Taller with a larger font (the window scales its fonts to the screen).
        return {QStyledItemDelegate::sizeHint(option, index).width(),
                std::max(kRowHeight, option.fontMetrics.height() + kRowPadding + 4)};
    }
};

}  // namespace

MouseButtonList::MouseButtonList(CDevicePageUI& page, const KeyButtonLabels& labels,
                                 QListWidget* list)
    : QObject(&page), page_(page), labels_(labels), list_(list) {
    // The layout marks the logo by its tip, as the picture's other lights carry none.
    if (QWidget* panel = page.SelectPanel()) {
        // Only the first child whose tip matches, ignoring case, is taken; the filter lets its tip
        // be rebuilt on demand.
        for (QWidget* child : panel->findChildren<QWidget*>()) {
            if (child->toolTip().compare(QLatin1String(kLogoMark), Qt::CaseInsensitive) == 0) {
                logo_ = child;
                logo_->installEventFilter(this);
                break;
            }
        }
    }
}

MouseButtonList* MouseButtonList::Attach(CDevicePageUI& page) {
    const KeyButtonLabels* labels = KeyButtonLabels::Of(page);
    // Null without labels or without the named list widget.
    if (labels == nullptr) return nullptr;
    auto* list = qobject_cast<QListWidget*>(
        ui::FindSubControlByName(&page, QLatin1String(kMouseButtonListName)));
    if (list == nullptr) return nullptr;
    auto* buttons = new MouseButtonList(page, *labels, list);
    list->setItemDelegate(new ButtonRowDelegate(list));
    // One empty item per button, so the row index equals the button number.
    for (int b = 0; b < mouse::kButtonCount; ++b) new QListWidgetItem(list);
    buttons->ShowAll();
    page.Pump().On(ui::notify_type::kItemClick, QLatin1String(kMouseButtonListName),
                   [&page](const ui::Notification& msg) {
                       if (KeyEditing* keys = KeyEditing::Of(page)) {
                           // The notification's wParam is taken as the key number to select.
                           keys->SelectKey(static_cast<int>(msg.wParam));
                       }
                   });
    connect(labels, &KeyButtonLabels::labelsShown, buttons, &MouseButtonList::ShowAll);
    connect(&page, &CDevicePageUI::keySelectionShown, buttons,
            [buttons](int key) { buttons->ShowSelection(key); });
    return buttons;
}

void MouseButtonList::ShowAll() {
    for (int b = 0; b < mouse::kButtonCount; ++b) ShowButton(b);
    // Selection and logo tip are shown again with the refreshed rows.
    ShowSelection(page_.ShownSelectedKey());
    ShowLogoTip();
}

void MouseButtonList::ShowLogoTip() {
    if (logo_ == nullptr) return;
    const DeviceNameLists& lists = page_.Device().NameLists();
    const int mode = page_.Device().Lighting().Setting().bytes[LightSetting::kMode];
    // Modes past the factory list are the custom lights, numbered after it.
    std::string modeKey;
    // Below kFirstCustomMode the mode indexes modeNames; from it on, mode minus kFirstCustomMode
    // indexes customLightNames. Out-of-range modes give an empty name.
    if (mode < mouse::kFirstCustomMode) {
        if (static_cast<size_t>(mode) < lists.modeNames.size()) modeKey = lists.modeNames[mode];
    } else if (static_cast<size_t>(mode - mouse::kFirstCustomMode) <
               lists.customLightNames.size()) {
        modeKey = lists.customLightNames[static_cast<size_t>(mode - mouse::kFirstCustomMode)];
    }
    const auto text = [this](const char* key) {
        return QString::fromStdString(page_.LanguageText(key));
    };
    const QString modeName =
        modeKey.empty() ? QString() : QString::fromStdString(page_.LanguageText(modeKey));
    // Three texts on separate lines, the mode name appended to the last.
    logo_->setToolTip(text("logo_tip_title") + QLatin1Char('\n') + text("Light_Set") +
                      QLatin1Char('\n') + text("Overall_Light_Set") + modeName);
}

bool MouseButtonList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == logo_ && event->type() == QEvent::ToolTip) {
        // The name lists are read while no commit loads them again.
        const CommitQueue::Held held = page_.Commits().Hold();
        ShowLogoTip();
    }
    // Always passes the event on, so the default tooltip then shows the new text.
    return QObject::eventFilter(watched, event);
}

void MouseButtonList::ShowButton(int button) {
    QListWidgetItem* item = list_->item(button);
    // A button without a row is skipped.
    if (item == nullptr) return;
    const QString label = QString::fromStdString(labels_.Label(button));
    item->setText(QString::fromStdString(labels_.Name(button)));
    item->setData(kAssignmentRole, label);
    // The full label is the tip, since the drawn one may be elided.
    item->setToolTip(label);
}

void MouseButtonList::ShowSelection(int button) {
    // Blocks the list's signals, so showing the selection emits no selection change. An
    // out-of-range button, such as -1, clears it.
    const QSignalBlocker quiet(list_);
    if (button >= 0 && button < list_->count()) {
        list_->setCurrentRow(button);
    } else {
        list_->clearSelection();
    }
}

}  // namespace rerov
