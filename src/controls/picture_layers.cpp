#include "controls/picture_layers.h"

#include <QPainter>
#include <QSet>
#include <QWidget>
#include <algorithm>

#include "controls/control_base.h"
#include "controls/device_key_button.h"
#include "controls/pixel_blend.h"
#include "controls/render_engine.h"

namespace rerov::ui {
namespace {

// The ancestors' own drawing behind `part` of `widget` (its coordinates), top-level first, so
// that the picture can be opaque: it then repaints alone, and nothing behind it is drawn
// again per frame.
void PaintBehind(QPainter& painter, const QWidget& widget, const QRect& part) {
    std::vector<QWidget*> chain;
    for (QWidget* w = widget.parentWidget(); w != nullptr; w = w->parentWidget()) {
        chain.push_back(w);
        if (w->isWindow()) break;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        QWidget* ancestor = *it;
        const QRect behind(widget.mapTo(ancestor, part.topLeft()), part.size());
        // A window's background is filled by the system on screen; the others draw what they
        // draw themselves.
        const QWidget::RenderFlags flags =
            ancestor->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags();
        ancestor->render(&painter, part.topLeft(), QRegion(behind), flags);
    }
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

QRect PictureLayers::PixelBox(const QRect& rect) const {
    return Pixels(QRectF(rect)).toAlignedRect().intersected(picture_.rect());
}

void PictureLayers::Build(CControlUI& picture, const std::vector<CDeviceKeyButtonUI*>& keys,
                          qreal dpr) {
    size_ = picture.size();
    dpr_ = dpr;
    masks_.clear();
    tiles_.clear();
    // The whole layers are needed only while the tiles are cut from them.
    QImage caps = NewLayer(true);
    QImage labels = NewLayer(false);
    if (caps.isNull() || labels.isNull()) {
        Clear();
        return;
    }
    {
        QPainter painter(&caps);
        PaintBehind(painter, picture, picture.rect());
        picture.DoPaint(painter, picture.rect());
        for (CDeviceKeyButtonUI* key : keys) {
            painter.save();
            painter.translate(key->pos());
            key->PaintCap(painter, CDeviceKeyButtonUI::Look::AtRest);
            painter.restore();
        }
    }
    {
        QPainter painter(&labels);
        for (CDeviceKeyButtonUI* key : keys) {
            painter.save();
            painter.translate(key->pos());
            key->PaintLabel(painter, CDeviceKeyButtonUI::Look::AtRest);
            painter.restore();
        }
    }
    picture_ = caps;
    {
        QPainter painter(&picture_);
        painter.drawImage(QPoint(0, 0), labels);
    }
    QHash<size_t, QImage> sharedCaps;
    QHash<QPair<qint64, qint64>, QImage> shades;
    for (const CDeviceKeyButtonUI* key : keys) {
        Tile tile;
        tile.pixels = PixelBox(key->geometry());
        if (tile.pixels.isEmpty()) continue;
        Look& rest = tile.rest;
        rest.cap = SharedCap(sharedCaps, caps, tile.pixels);
        if (rest.cap.isNull()) continue;  // no memory for it: the key stays as built
        tile.mask = Mask(*key, tile.pixels);
        if (!tile.mask.isNull()) rest.shade = SharedShade(shades, rest.cap, tile.mask);
        rest.label = LabelBox(labels, tile.pixels);
        if (!rest.label.isEmpty()) rest.text = labels.copy(rest.label);
        if (rest.text.isNull()) rest.label = QRect();
        tiles_.insert(key, tile);
    }
    ComposeKeys(picture, keys);
}

int PictureLayers::KeyState(const CDeviceKeyButtonUI& key) {
    return (key.IsHot() ? 1 : 0) | (key.IsPushed() ? 2 : 0);
}

void PictureLayers::TakeLook(CControlUI& picture, CDeviceKeyButtonUI& key, Tile& tile) {
    const int state = KeyState(key);
    tile.shownState = 0;
    tile.shown = Look();
    if (state == 0) return;
    QImage cap(tile.pixels.size(), QImage::Format_RGB32);
    QImage label(tile.pixels.size(), QImage::Format_ARGB32_Premultiplied);
    if (cap.isNull() || label.isNull()) return;  // no memory for it: the key shows at rest
    cap.setDevicePixelRatio(dpr_);
    label.setDevicePixelRatio(dpr_);
    cap.fill(Qt::black);
    label.fill(Qt::transparent);
    // The tile's pixels in the picture's coordinates, drawn as the whole layers are drawn; a
    // pixel more around the key covers the tile's edge at a fractional pixel ratio.
    const QPointF origin = QPointF(tile.pixels.topLeft()) / dpr_;
    const QRect part = key.geometry().adjusted(-1, -1, 1, 1);
    {
        QPainter painter(&cap);
        painter.translate(-origin);
        PaintBehind(painter, picture, part);
        picture.DoPaint(painter, part);
        painter.translate(key.pos());
        key.PaintCap(painter, CDeviceKeyButtonUI::Look::Shown);
    }
    {
        QPainter painter(&label);
        painter.translate(QPointF(key.pos()) - origin);
        key.PaintLabel(painter, CDeviceKeyButtonUI::Look::Shown);
    }
    Look& shown = tile.shown;
    shown.cap = cap;
    if (!tile.mask.isNull()) shown.shade = Shade(shown.cap, tile.mask);
    const QRect box = LabelBox(label, label.rect());
    if (!box.isEmpty()) shown.text = label.copy(box);
    if (!shown.text.isNull()) shown.label = box.translated(tile.pixels.topLeft());
    tile.shownState = state;
}

QImage PictureLayers::SharedCap(QHash<size_t, QImage>& caps, const QImage& layer,
                                const QRect& pixels) {
    QImage cap = layer.copy(pixels);
    if (cap.isNull()) return cap;
    // Alike tiles have one hash; a hash shared by unlike ones keeps the first of them shared.
    const size_t hash =
        qHashBits(cap.constBits(), static_cast<size_t>(cap.sizeInBytes()), qHash(pixels.size()));
    const auto found = caps.constFind(hash);
    if (found != caps.constEnd() && *found == cap) return *found;
    if (found == caps.constEnd()) caps.insert(hash, cap);
    return cap;
}

void PictureLayers::ComposeKeys(CControlUI& picture, const std::vector<CDeviceKeyButtonUI*>& keys) {
    if (picture_.isNull()) return;
    for (CDeviceKeyButtonUI* key : keys) {
        const auto found = tiles_.find(key);
        if (found == tiles_.end()) continue;  // outside the picture
        // Hovered, pressed or at rest: the look is drawn again only when that changed.
        if (KeyState(*key) != found->shownState) TakeLook(picture, *key, *found);
        const int level = key->GetLightLevel();
        const bool lit = key->GetLightOn() != 0 && level > 0;
        ComposeTile(*found, lit ? Tint(key->GetLightColour(), level) : nullptr, level >= 255);
    }
}

QImage PictureLayers::Shade(const QImage& cap, const QImage& mask) {
    QImage shade(cap.size(), QImage::Format_ARGB32_Premultiplied);
    if (shade.isNull()) return shade;  // no memory for it: the key's light is blended in full
    for (int row = 0; row < cap.height(); ++row) {
        blend::Shade(mask.constScanLine(row), reinterpret_cast<const QRgb*>(cap.constScanLine(row)),
                     reinterpret_cast<QRgb*>(shade.scanLine(row)), cap.width());
    }
    return shade;
}

QImage PictureLayers::SharedShade(QHash<QPair<qint64, qint64>, QImage>& shades, const QImage& cap,
                                  const QImage& mask) {
    // Alike keys share their cap and their shape, so they share the shade too.
    const QPair<qint64, qint64> made(cap.cacheKey(), mask.cacheKey());
    const auto found = shades.constFind(made);
    if (found != shades.constEnd()) return *found;
    const QImage shade = Shade(cap, mask);
    shades.insert(made, shade);
    return shade;
}

const QRgb* PictureLayers::Tint(quint32 colour, int level) {
    const quint64 made = quint64(colour) << 8 | quint64(std::clamp(level, 0, 255));
    for (const TintSlot& slot : tints_) {
        if (slot.made == made) return slot.table;
    }
    TintSlot& slot = tints_[nextTint_];
    nextTint_ = (nextTint_ + 1) % tints_.size();
    render::TintTable({colour, level, true}, slot.table);
    slot.made = made;
    return slot.table;
}

void PictureLayers::ComposeTile(const Tile& tile, const QRgb* tint, bool fullLevel) {
    const QRect& px = tile.pixels;
    const Look& look = tile.shownState != 0 ? tile.shown : tile.rest;
    const bool lit = tint != nullptr && !tile.mask.isNull();
    // A full-level light leaves the same share of the cap under it in every frame: that
    // share is made once (the shade), and the frame adds the light to it.
    const bool shaded = lit && fullLevel && !look.shade.isNull();
    // Row pointers from the bits once: scanLine() on a writable image checks for sharing
    // on every call.
    const QImage& under = shaded ? look.shade : look.cap;
    const uchar* underBits = under.constBits();
    const uchar* maskBits = lit ? tile.mask.constBits() : nullptr;
    uchar* outBits = picture_.bits();
    const qsizetype underStride = under.bytesPerLine();
    const qsizetype maskStride = lit ? tile.mask.bytesPerLine() : 0;
    const qsizetype outStride = picture_.bytesPerLine();
    for (int row = 0; row < px.height(); ++row) {
        const auto* below = reinterpret_cast<const QRgb*>(underBits + row * underStride);
        auto* out = reinterpret_cast<QRgb*>(outBits + (px.top() + row) * outStride) + px.left();
        if (shaded) {
            blend::TintOverShade(maskBits + row * maskStride, tint, below, out, px.width());
        } else if (lit) {
            blend::TintOver(maskBits + row * maskStride, tint, below, out, px.width());
        } else {
            std::copy_n(below, px.width(), out);
        }
    }
    const QRect& label = look.label;
    const uchar* textBits = look.text.constBits();
    const qsizetype textStride = look.text.bytesPerLine();
    for (int row = 0; row < label.height(); ++row) {
        const auto* text = reinterpret_cast<const QRgb*>(textBits + row * textStride);
        auto* out =
            reinterpret_cast<QRgb*>(outBits + (label.top() + row) * outStride) + label.left();
        blend::OverInPlace(text, out, label.width());
    }
}

QRect PictureLayers::LabelBox(const QImage& labels, const QRect& pixels) {
    // The label covers a small part of its key: only that part is blended again per frame.
    int left = pixels.right() + 1, right = pixels.left() - 1;
    int top = pixels.bottom() + 1, bottom = pixels.top() - 1;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(labels.constScanLine(y));
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (qAlpha(line[x]) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (left > right) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage PictureLayers::Mask(const CDeviceKeyButtonUI& key, const QRect& pixels) {
    // The shape drawn where the key lies, as the key would draw its light there; keys of one
    // shape at the same offset inside their pixels share it.
    const QPointF offset = QPointF(key.pos()) * dpr_ - QPointF(pixels.topLeft());
    const QString name = QStringLiteral("%1x%2+%3+%4|")
                             .arg(key.width())
                             .arg(key.height())
                             .arg(offset.x())
                             .arg(offset.y()) +
                         key.GetLightImage();
    const auto found = masks_.constFind(name);
    if (found != masks_.constEnd()) return *found;
    QImage shape(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    bool drawn = false;
    if (!shape.isNull()) {
        shape.fill(Qt::transparent);
        shape.setDevicePixelRatio(dpr_);
        QPainter painter(&shape);
        painter.translate(offset / dpr_);
        drawn = render::DrawImageString(painter, key.rect(), key.rect(), key.GetLightImage());
    }
    // No light image, one that cannot be read, or no memory: the key stays dark.
    QImage mask = drawn ? shape.convertToFormat(QImage::Format_Alpha8) : QImage();
    masks_.insert(name, mask);
    return mask;
}

qint64 PictureLayers::Bytes() const {
    qint64 bytes = picture_.sizeInBytes();
    for (const QImage& mask : masks_) bytes += mask.sizeInBytes();
    // Shared caps and shades once each (alike tiles share the image's data).
    QSet<qint64> caps;
    for (const Tile& tile : tiles_) {
        for (const Look* look : {&tile.rest, &tile.shown}) {
            for (const QImage* shared : {&look->cap, &look->shade}) {
                if (shared->isNull() || caps.contains(shared->cacheKey())) continue;
                caps.insert(shared->cacheKey());
                bytes += shared->sizeInBytes();
            }
            bytes += look->text.sizeInBytes();
        }
    }
    return bytes;
}

void PictureLayers::Clear() {
    picture_ = QImage();
    masks_.clear();
    tiles_.clear();
    size_ = QSize();
}

}  // namespace rerov::ui
