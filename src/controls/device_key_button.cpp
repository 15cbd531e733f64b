/*
 * A device key button that keeps its light, marks and chosen flag, and reports each real change to
 * the select panel that is its parent widget. Without such a panel it repaints itself, except
 * after a light change. Each setter returns early on an unchanged value, so the panel only hears
 * of actual changes. PaintCap and PaintLabel give the panel separate layers, drawn as shown or as
 * at rest. PaintStatusImage is used when the key paints itself: base state image, then tinted
 * light, then marks.
 */
#include "controls/device_key_button.h"

#include <QMouseEvent>
#include <algorithm>
#include <functional>

#include "controls/notification.h"
#include "controls/render_engine.h"
#include "controls/select_panel.h"

namespace rerov::ui {

CDeviceKeyButtonUI::CDeviceKeyButtonUI(QWidget* parent) : CButtonUI(parent) {}

void CDeviceKeyButtonUI::Changed(KeyChange change) {
    // Only the direct parent is checked, so a key nested deeper inside a panel paints itself.
    if (auto* panel = qobject_cast<CSelectPanelUI*>(parentWidget())) {
        panel->KeyChanged(*this, change);
    } else if (change != KeyChange::Light) {
        update();
    }
}

bool CDeviceKeyButtonUI::SetAttribute(const QString& name, const QString& value) {
    if (name == QLatin1String("lightimage")) {
        lightImage_ = value;
    } else if (name == QLatin1String("keysetimage")) {
        keySetImage_ = value;
    } else if (name == QLatin1String("keyunsetimage")) {
        keyUnsetImage_ = value;
    } else if (name == QLatin1String("selectedimage")) {
        selectedImage_ = value;
    } else if (name == QLatin1String("gmnametextcolor")) {
        // Accepted for the layouts' sake; the key has no name text of that colour.
        quint32 ignored = 0;
        // The value is still parsed, and the attribute is reported as handled without any redraw.
        render::ParseColor(value, &ignored);
        return true;
    } else if (!CButtonUI::SetAttribute(name, value)) {
        return false;
    }
    Changed(KeyChange::Look);
    return true;
}

void CDeviceKeyButtonUI::SetText(const QString& text) {
    CButtonUI::SetText(text);
    Changed(KeyChange::Look);
}

void CDeviceKeyButtonUI::SetKeyLight(quint32 colour, int level, int on) {
    if (lightColour_ == colour && lightLevel_ == level && lightOn_ == on) return;
    lightColour_ = colour;
    lightLevel_ = level;
    lightOn_ = on;
    Changed(KeyChange::Light);
}

void CDeviceKeyButtonUI::SetKeySetMarkHidden(int hidden) {
    if (setMarkHidden_ == hidden) return;
    setMarkHidden_ = hidden;
    Changed(KeyChange::Marks);
}

void CDeviceKeyButtonUI::SetKeyUnsetMarkHidden(int hidden) {
    if (unsetMarkHidden_ == hidden) return;
    unsetMarkHidden_ = hidden;
    Changed(KeyChange::Marks);
}

void CDeviceKeyButtonUI::SetKeyChosen(int chosen) {
    if (chosen_ == chosen) return;
    chosen_ = chosen;
    Changed(KeyChange::Marks);
}

void CDeviceKeyButtonUI::SetPendingMark(int pending) { pendingMark_ = pending; }

void CDeviceKeyButtonUI::PaintAs(Look look, const std::function<void()>& paint) {
    // hot_ and pushed_ are restored after paint, so drawing at rest leaves the key's state as it
    // was.
    const bool hot = hot_;
    const bool pushed = pushed_;
    if (look == Look::AtRest) hot_ = pushed_ = false;
    paint();
    hot_ = hot;
    pushed_ = pushed;
}

void CDeviceKeyButtonUI::PaintCap(QPainter& painter, Look look) {
    PaintAs(look, [&] {
        const QRect all = rect();
        PaintBkColor(painter, all);
        PaintBkImage(painter, all);
        CButtonUI::PaintStatusImage(painter, all);
        PaintForeColor(painter, all);
        PaintForeImage(painter, all);
    });
}

void CDeviceKeyButtonUI::PaintLabel(QPainter& painter, Look look) {
    PaintAs(look, [&] {
        PaintText(painter, rect());
        PaintBorder(painter, rect());
    });
}

QRect CDeviceKeyButtonUI::MarkBox() const {
    // Example: a 60x40 key gives a 40x40 box at (20, 0), flush with its top right corner.
    const int side = std::min(width(), height());
    return QRect(width() - side, 0, side, side);
}

void CDeviceKeyButtonUI::PaintMarks(QPainter& painter, const QRect& paint) {
    // The order matters: the selected image covers the whole key first, then the unset mark is
    // drawn, and the set mark goes on top in the same box.
    if (chosen_ != 0 && !selectedImage_.isEmpty()) {
        render::DrawImageString(painter, rect(), paint, selectedImage_);
    }
    if (unsetMarkHidden_ == 0 && !keyUnsetImage_.isEmpty()) {
        render::DrawImageString(painter, MarkBox(), paint, keyUnsetImage_);
    }
    if (setMarkHidden_ == 0 && !keySetImage_.isEmpty()) {
        render::DrawImageString(painter, MarkBox(), paint, keySetImage_);
    }
}

void CDeviceKeyButtonUI::PaintStatusImage(QPainter& painter, const QRect& paint) {
    CButtonUI::PaintStatusImage(painter, paint);
    // A light at level 0 tints to nothing: skip the per-pixel work (dark modes leave most
    // keys there).
    if (lightOn_ != 0 && lightLevel_ > 0 && !lightImage_.isEmpty()) {
        const ImageTint tint{lightColour_, lightLevel_, true};
        render::DrawImageString(painter, rect(), paint, lightImage_, &tint);
    }
    PaintMarks(painter, paint);
}

void CDeviceKeyButtonUI::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled() && IsInside(event->position().toPoint())) {
        // A valid left double click leaves the key pressed and captured and skips the base class's
        // double-click handling.
        pushed_ = captured_ = true;
        SendNotify(this, QStringLiteral("dbclick"));
        update();
        return;
    }
    CButtonUI::mouseDoubleClickEvent(event);
}

}  // namespace rerov::ui
