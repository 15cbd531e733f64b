#include "controls/select_panel.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

#include "controls/device_key_button.h"
#include "controls/notification.h"
#include "controls/render_engine.h"

namespace rerov::ui {
namespace {

CDeviceKeyButtonUI* AsKey(QObject* object) {
    auto* key = qobject_cast<CDeviceKeyButtonUI*>(object);
    return key != nullptr && key->GetClass() == QLatin1String("DeviceKeyButton") ? key : nullptr;
}

// The one rule of the rectangle selection: a key is selected when the drag touches it.
bool Touched(const QRect& key, const QRect& selection) { return key.intersects(selection); }

}  // namespace

CSelectPanelUI::CSelectPanelUI(QWidget* parent) : CVerticalLayoutUI(parent) {
    // Every pixel comes from the layers, which hold what is behind the panel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CSelectPanelUI::SetAttribute(const QString& name, const QString& value) {
    if (name == QLatin1String("selectcolor")) {
        render::ParseColor(value, &selectColour_);  // a colour that does not parse: kept
    } else if (name == QLatin1String("selectbordercolor")) {
        render::ParseColor(value, &selectBorderColour_);
    } else {
        return CVerticalLayoutUI::SetAttribute(name, value);
    }
    if (dragging_) update(selection_);
    return true;
}

const std::vector<CDeviceKeyButtonUI*>& CSelectPanelUI::Keys() const {
    if (!keysKnown_) {
        keys_.clear();
        for (QObject* object : children()) {
            if (CDeviceKeyButtonUI* key = AsKey(object)) keys_.push_back(key);
        }
        keysKnown_ = true;
    }
    return keys_;
}

CDeviceKeyButtonUI* CSelectPanelUI::KeyAt(const QPoint& pos) const {
    for (CDeviceKeyButtonUI* key : Keys()) {
        if (!key->isHidden() && key->geometry().contains(pos)) return key;
    }
    return nullptr;
}

void CSelectPanelUI::KeyChanged(CDeviceKeyButtonUI& key, KeyChange change) {
    switch (change) {
        case KeyChange::Light:
            changedKeys_.push_back(&key);
            // One rectangle around the lights a frame changed, asked for once after the
            // frame: a running effect changes most keys, and a region of a hundred small
            // rectangles costs more to track, draw and flush than the pixels between them.
            if (!lightUpdateQueued_) {
                lightUpdateQueued_ = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        lightUpdateQueued_ = false;
                        update(std::exchange(lightBounds_, QRect()));
                    },
                    Qt::QueuedConnection);
            }
            lightBounds_ |= key.geometry();
            break;
        case KeyChange::Marks:
            update(key.geometry());
            break;
        case KeyChange::Look:
            LookChanged();
            break;
    }
}

void CSelectPanelUI::LookMayChange(CDeviceKeyButtonUI& key) {
    // The key takes the event after its panel sees it: its new state is read at the paint.
    changedKeys_.push_back(&key);
    update(key.geometry());
}

void CSelectPanelUI::LookChanged() {
    lookChanged_ = true;
    update();
}

bool CSelectPanelUI::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::LanguageChange:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Show:  // what is behind the panel may have changed while it was hidden
        case QEvent::Move:
            lookChanged_ = true;
            break;
        default:
            break;
    }
    return CVerticalLayoutUI::event(event);
}

// The keys take the mouse first; the panel watches their events too, as the container sees
// every event of its children, so a drag may start on a key, and a key's hover, press or
// change of place reaches the picture that draws it.
void CSelectPanelUI::childEvent(QChildEvent* event) {
    CVerticalLayoutUI::childEvent(event);
    // A child is a whole key only once polished; a removed one is gone from the list at once.
    keysKnown_ = false;
    if (event->added() && event->child()->isWidgetType()) {
        event->child()->installEventFilter(this);
    } else if (event->type() == QEvent::ChildPolished) {
        // The key is a whole key by now (when added it was still being made): the panel
        // draws it from here on, Qt no longer paints it.
        if (CDeviceKeyButtonUI* key = AsKey(event->child())) {
            key->setUpdatesEnabled(false);
            LookChanged();
        }
    } else if (event->removed()) {
        event->child()->removeEventFilter(this);
        changedKeys_.clear();  // the next paint draws every key again
        LookChanged();
    }
}

void CSelectPanelUI::WatchKeyEvent(CDeviceKeyButtonUI& key, QEvent::Type type) {
    switch (type) {
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            LookMayChange(key);
            break;
        case QEvent::MouseMove:
            if (key.IsCaptured()) LookMayChange(key);  // pressed while over it, or not
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::EnabledChange:
        case QEvent::FontChange:
            LookChanged();
            break;
        default:
            break;
    }
}

bool CSelectPanelUI::eventFilter(QObject* watched, QEvent* event) {
    auto* child = qobject_cast<QWidget*>(watched);
    if (child == nullptr || child->parentWidget() != this) return false;
    if (CDeviceKeyButtonUI* key = AsKey(child)) WatchKeyEvent(*key, event->type());
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton) Press(child->mapToParent(me->position().toPoint()));
            break;
        }
        case QEvent::MouseMove:
            Move(child->mapToParent(static_cast<QMouseEvent*>(event)->position().toPoint()));
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Release();
            break;
        default:
            break;
    }
    return false;
}

void CSelectPanelUI::paintEvent(QPaintEvent* event) {
    const std::vector<CDeviceKeyButtonUI*>& keys = Keys();
    const qreal dpr = devicePixelRatioF();
    if (lookChanged_ || !layers_.Fits(size(), dpr)) {
        std::vector<CDeviceKeyButtonUI*> shown;
        for (CDeviceKeyButtonUI* key : keys) {
            if (!key->isHidden()) shown.push_back(key);
        }
        layers_.Build(*this, shown, dpr);
        lookChanged_ = false;
    } else if (!changedKeys_.empty()) {
        // A key that changed twice since the last paint is composed once.
        std::sort(changedKeys_.begin(), changedKeys_.end());
        changedKeys_.erase(std::unique(changedKeys_.begin(), changedKeys_.end()),
                           changedKeys_.end());
        std::erase_if(changedKeys_, [](const CDeviceKeyButtonUI* key) { return key->isHidden(); });
        layers_.ComposeKeys(*this, changedKeys_);
    }
    changedKeys_.clear();

    QPainter painter(this);
    const QImage& picture = layers_.Picture();
    if (picture.isNull()) {
        // No layers (no room, or no memory for them): the panel's own background only.
        DoPaint(painter, event->rect());
        return;
    }
    for (const QRect& rect : event->region()) {
        painter.drawImage(rect, picture, layers_.Pixels(rect));
    }
    // The marks, which come and go with the editor, are drawn over the layers.
    for (CDeviceKeyButtonUI* key : keys) {
        if (key->isHidden() || !key->HasShownMarks()) continue;
        if (!event->region().intersects(key->geometry())) continue;
        painter.save();
        painter.translate(key->pos());
        key->PaintMarks(painter, key->rect());
        painter.restore();
    }
    if (dragging_) PaintDrag(painter, event->region());
}

void CSelectPanelUI::PaintDrag(QPainter& painter, const QRegion& region) {
    // The keys the drag would select show the pending mark (unless they show it already).
    for (CDeviceKeyButtonUI* key : Keys()) {
        if (key->isHidden() || key->GetKeyUnsetMarkHidden() == 0) continue;
        const QRect place = key->geometry();
        if (!Touched(place, selection_) || !region.intersects(place)) continue;
        const QString mark = key->GetKeyUnsetImage();
        if (!mark.isEmpty()) {
            render::DrawImageString(painter, key->MarkBox().translated(place.topLeft()), place,
                                    mark);
        }
    }
    if (selection_.isEmpty()) return;
    render::DrawColor(painter, selection_, selectColour_);
    render::DrawRect(painter, selection_, 1, selectBorderColour_);
}

void CSelectPanelUI::UpdateDrag(const QRect& before, const QRect& after) {
    QRegion dirty = QRegion(before).united(after);
    for (CDeviceKeyButtonUI* key : Keys()) {
        const QRect place = key->geometry();
        if (Touched(place, before) != Touched(place, after)) dirty += place;
    }
    update(dirty);
}

void CSelectPanelUI::mousePressEvent(QMouseEvent* event) {
    CVerticalLayoutUI::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        Press(event->position().toPoint());
        event->accept();  // the drag belongs to the panel, not to the window behind it
    }
}

void CSelectPanelUI::mouseMoveEvent(QMouseEvent* event) {
    CVerticalLayoutUI::mouseMoveEvent(event);
    Move(event->position().toPoint());
    event->accept();
}

void CSelectPanelUI::mouseReleaseEvent(QMouseEvent* event) {
    CVerticalLayoutUI::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        Release();
        event->accept();
    }
}

void CSelectPanelUI::Press(const QPoint& pos) {
    if (!isEnabled()) return;
    pressed_ = true;
    anchor_ = pos;
}

void CSelectPanelUI::Move(const QPoint& pos) {
    if (pressed_) dragging_ = true;
    if (!dragging_) return;
    const QRect before = selection_;
    // Edges as spanned (right and bottom exclusive): a drag along one axis selects nothing.
    const QPoint topLeft(std::min(anchor_.x(), pos.x()), std::min(anchor_.y(), pos.y()));
    const QPoint bottomRight(std::max(anchor_.x(), pos.x()), std::max(anchor_.y(), pos.y()));
    selection_ =
        QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
    UpdateDrag(before, selection_);
}

void CSelectPanelUI::Release() {
    pressed_ = false;
    if (!dragging_) return;
    dragging_ = false;
    UpdateDrag(selection_, QRect());  // the rectangle and its marks go
    for (CDeviceKeyButtonUI* key : Keys()) {
        key->SetKeySelected(Touched(key->geometry(), selection_) ? 1 : 0);
    }
    SendNotify(this, QStringLiteral("click_select_end"), 0, 0);
}

}  // namespace rerov::ui
