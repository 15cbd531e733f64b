#include "pages/mouse_button_list.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

#include "controls/control_lookup.h"
#include "controls/notification.h"
#include "pages/device_page.h"
#include "pages/key_editing.h"

namespace rerov {

namespace {

constexpr int kRowHeight = 28;
constexpr const char* kNameLabel = "mouse_button_name";
constexpr const char* kAssignmentLabel = "mouse_button_assignment";

// A row: the button's name on the left, what it does on the right, elided to the room.
QWidget* MakeRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(8, 0, 8, 0);
    box->setSpacing(10);
    auto* name = new QLabel(row);
    name->setObjectName(QLatin1String(kNameLabel));
    name->setProperty("role", QStringLiteral("hint"));
    auto* assignment = new QLabel(row);
    assignment->setObjectName(QLatin1String(kAssignmentLabel));
    assignment->setStyleSheet(QStringLiteral("color: #19C3FF;"));
    assignment->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    assignment->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    box->addWidget(name);
    box->addWidget(assignment, 1);
    return row;
}

}  // namespace

MouseButtonList::MouseButtonList(CDevicePageUI& page, CZidiraMouseDevice& mouse, QListWidget* list)
    : QObject(&page), page_(page), mouse_(mouse), list_(list) {
    page_.AddSettingsPanel(this);
}

MouseButtonList::~MouseButtonList() { page_.RemoveSettingsPanel(this); }

MouseButtonList* MouseButtonList::Attach(CDevicePageUI& page) {
    auto* mouse = dynamic_cast<CZidiraMouseDevice*>(&page.Device());
    if (mouse == nullptr) return nullptr;
    auto* list = qobject_cast<QListWidget*>(
        ui::FindSubControlByName(&page, QLatin1String(kMouseButtonListName)));
    if (list == nullptr) return nullptr;
    auto* buttons = new MouseButtonList(page, *mouse, list);
    for (int b = 0; b < mouse::kButtonCount; ++b) {
        auto* item = new QListWidgetItem(list);
        item->setSizeHint(QSize(0, kRowHeight));
        list->setItemWidget(item, MakeRow(list));
    }
    buttons->ShowAll();
    page.Pump().On(ui::notify_type::kItemClick, QLatin1String(kMouseButtonListName),
                   [&page](const ui::Notification& msg) {
                       if (KeyEditing* keys = KeyEditing::Of(page)) {
                           keys->SelectKey(static_cast<int>(msg.wParam));
                       }
                   });
    connect(&page, &CDevicePageUI::keyLabelShown, buttons,
            [buttons](int key) { buttons->ShowButton(key); });
    connect(&page, &CDevicePageUI::keySelectionShown, buttons,
            [buttons](int key) { buttons->ShowSelection(key); });
    return buttons;
}

void MouseButtonList::ShowAll() {
    for (int b = 0; b < mouse::kButtonCount; ++b) ShowButton(b);
    ShowSelection(page_.ShownSelectedKey());
}

void MouseButtonList::ShowButton(int button) {
    QListWidgetItem* item = list_->item(button);
    QWidget* row = item != nullptr ? list_->itemWidget(item) : nullptr;
    if (row == nullptr) return;
    const QString name = QString::fromStdString(mouse_.KeyName(button));
    const QString label = QString::fromStdString(mouse_.ButtonLabel(button));
    if (auto* text = row->findChild<QLabel*>(QLatin1String(kNameLabel))) text->setText(name);
    if (auto* text = row->findChild<QLabel*>(QLatin1String(kAssignmentLabel))) {
        text->setText(label);
        text->setToolTip(label);
    }
}

void MouseButtonList::ShowSelection(int button) {
    const QSignalBlocker quiet(list_);
    if (button >= 0 && button < list_->count()) {
        list_->setCurrentRow(button);
    } else {
        list_->clearSelection();
    }
}

void MouseButtonList::ShowDeviceSettings(CZidiraUSBDevice& device) {
    if (&device == &mouse_) ShowAll();
}

bool MouseButtonList::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) ShowAll();
    return QObject::event(event);
}

}  // namespace rerov
