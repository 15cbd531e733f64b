#include "controls/picture_layers.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "controls/control_base.h"
#include "controls/device_key_button.h"
#include "controls/render_engine.h"

namespace rerov::ui {
namespace {

// The ancestors' own drawing behind `widget`, top-level first, so that the picture can be
// opaque: it then repaints alone, and nothing behind it is drawn again per frame.
void PaintBehind(QPainter& painter, const QWidget& widget) {
    std::vector<QWidget*> chain;
    for (QWidget* w = widget.parentWidget(); w != nullptr; w = w->parentWidget()) {
        chain.push_back(w);
        if (w->isWindow()) break;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        QWidget* ancestor = *it;
        const QRect behind(widget.mapTo(ancestor, QPoint(0, 0)), widget.size());
        // A window's background is filled by the system on screen; the others draw what they
        // draw themselves.
        const QWidget::RenderFlags flags =
            ancestor->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags();
        ancestor->render(&painter, QPoint(0, 0), QRegion(behind), flags);
    }
}

QString MaskKey(const CDeviceKeyButtonUI& key) {
    return QStringLiteral("%1x%2|").arg(key.width()).arg(key.height()) + key.GetLightImage();
}

}  // namespace

QImage PictureLayers::NewLayer(bool opaque) const {
    // Opaque layers in an opaque format: copying them to the screen is a plain copy, not a
    // blend.
    QImage layer((QSizeF(size_) * dpr_).toSize(),
                 opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) return layer;  // no memory for it: the paint draws nothing
    layer.setDevicePixelRatio(dpr_);
    layer.fill(opaque ? Qt::black : Qt::transparent);
    return layer;
}

QRectF PictureLayers::Pixels(const QRectF& rect) const {
    return QRectF(rect.topLeft() * dpr_, rect.size() * dpr_);
}

void PictureLayers::Build(CControlUI& picture, const std::vector<CDeviceKeyButtonUI*>& keys,
                          qreal dpr) {
    size_ = picture.size();
    dpr_ = dpr;
    masks_.clear();
    keyMasks_.clear();
    caps_ = NewLayer(true);
    labels_ = NewLayer(false);
    if (caps_.isNull() || labels_.isNull()) {
        Clear();
        return;
    }
    {
        QPainter painter(&caps_);
        PaintBehind(painter, picture);
        picture.DoPaint(painter, picture.rect());
        for (CDeviceKeyButtonUI* key : keys) {
            painter.save();
            painter.translate(key->pos());
            key->PaintRestCap(painter);
            painter.restore();
        }
    }
    {
        QPainter painter(&labels_);
        for (CDeviceKeyButtonUI* key : keys) {
            painter.save();
            painter.translate(key->pos());
            key->PaintLabel(painter);
            painter.restore();
        }
    }
    labelBoxes_.clear();
    for (const CDeviceKeyButtonUI* key : keys) labelBoxes_.insert(key, LabelBox(key->geometry()));
    picture_ = caps_;
    {
        QPainter painter(&picture_);
        painter.drawImage(QPoint(0, 0), labels_);
    }
    ComposeKeys(keys);
}

void PictureLayers::ComposeKeys(const std::vector<CDeviceKeyButtonUI*>& keys) {
    if (picture_.isNull() || keys.empty()) return;
    const QRect bounds(QPoint(0, 0), size_);
    QPainter painter(&picture_);
    for (const CDeviceKeyButtonUI* key : keys) {
        const QRect tile = key->geometry().intersected(bounds);
        if (tile.isEmpty()) continue;
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(tile, caps_, Pixels(tile));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (key->GetLightOn() != 0 && key->GetLightLevel() > 0) {
            const QImage& mask = Mask(*key);
            if (!mask.isNull()) {
                const ImageTint tint{key->GetLightColour(), key->GetLightLevel(), true};
                const QImage& lit = render::Tinted(mask, tint);
                painter.drawImage(QRectF(key->geometry()), lit,
                                  QRectF(QPointF(0, 0), QSizeF(mask.size())));
            }
        }
        const QRect label = labelBoxes_.value(key).intersected(tile);
        if (!label.isEmpty()) painter.drawImage(label, labels_, Pixels(label));
    }
}

QRect PictureLayers::LabelBox(const QRect& tile) const {
    // The label covers a small part of its key: only that part is drawn again per frame.
    const QRect pixels = Pixels(tile).toAlignedRect().intersected(labels_.rect());
    int left = pixels.right() + 1, right = pixels.left() - 1;
    int top = pixels.bottom() + 1, bottom = pixels.top() - 1;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(labels_.constScanLine(y));
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (qAlpha(line[x]) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (left > right) return {};
    // Back to logical pixels, rounded outwards.
    const QRectF box(QPointF(left, top) / dpr_, QPointF(right + 1, bottom + 1) / dpr_);
    return box.toAlignedRect();
}

const QImage& PictureLayers::Mask(const CDeviceKeyButtonUI& key) {
    auto known = keyMasks_.constFind(&key);
    if (known != keyMasks_.constEnd()) return *known;
    const QString name = MaskKey(key);
    auto found = masks_.constFind(name);
    if (found != masks_.constEnd()) return *keyMasks_.insert(&key, *found);
    // Drawn once per shape: the tint needs the light's alpha at the key's size, and keys of
    // one shape share it.
    QImage mask((QSizeF(key.size()) * dpr_).toSize(), QImage::Format_ARGB32_Premultiplied);
    bool drawn = false;
    if (!mask.isNull()) {
        mask.setDevicePixelRatio(dpr_);
        mask.fill(Qt::transparent);
        QPainter painter(&mask);
        drawn = render::DrawImageString(painter, key.rect(), key.rect(), key.GetLightImage());
    }
    // No light image, or one that cannot be read: the key stays dark.
    if (!drawn) mask = QImage();
    masks_.insert(name, mask);
    return *keyMasks_.insert(&key, mask);  // shares the shape's pixels
}

qint64 PictureLayers::Bytes() const {
    qint64 bytes = caps_.sizeInBytes() + labels_.sizeInBytes() + picture_.sizeInBytes();
    for (const QImage& mask : masks_) bytes += mask.sizeInBytes();
    return bytes;
}

void PictureLayers::Clear() {
    caps_ = labels_ = picture_ = QImage();
    masks_.clear();
    keyMasks_.clear();
    labelBoxes_.clear();
    size_ = QSize();
}

}  // namespace rerov::ui
