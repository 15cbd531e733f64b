#include "controls/picture_layers.h"

#include <QPainter>
#include <QSet>
#include <QWidget>
#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// x times a / 255 for the four bytes of x at once (rounded), the one step of a blend.
inline QRgb ByteMul(QRgb x, uint a) {
    uint t = (x & 0xff00ffu) * a;
    t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return x | t;
}

// A premultiplied `source` over an opaque `under`; the result stays opaque.
inline QRgb Over(QRgb source, QRgb under) {
    return (source + ByteMul(under, 255 - qAlpha(source))) | 0xff000000u;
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
        QPainter painter(&labels);
        for (CDeviceKeyButtonUI* key : keys) {
            painter.save();
            painter.translate(key->pos());
            key->PaintLabel(painter);
            painter.restore();
        }
    }
    picture_ = caps;
    {
        QPainter painter(&picture_);
        painter.drawImage(QPoint(0, 0), labels);
    }
    QHash<size_t, QImage> sharedCaps;
    for (const CDeviceKeyButtonUI* key : keys) {
        Tile tile;
        tile.pixels = PixelBox(key->geometry());
        if (tile.pixels.isEmpty()) continue;
        tile.cap = SharedCap(sharedCaps, caps, tile.pixels);
        if (tile.cap.isNull()) continue;  // no memory for it: the key stays as built
        tile.mask = Mask(*key, tile.pixels);
        tile.label = LabelBox(labels, tile.pixels);
        if (!tile.label.isEmpty()) tile.text = labels.copy(tile.label);
        if (tile.text.isNull()) tile.label = QRect();
        tiles_.insert(key, tile);
    }
    ComposeKeys(keys);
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

void PictureLayers::ComposeKeys(const std::vector<CDeviceKeyButtonUI*>& keys) {
    if (picture_.isNull()) return;
    for (const CDeviceKeyButtonUI* key : keys) {
        const auto found = tiles_.constFind(key);
        if (found == tiles_.constEnd()) continue;  // outside the picture
        const bool lit = key->GetLightOn() != 0 && key->GetLightLevel() > 0;
        ComposeTile(*found, lit ? Tint(key->GetLightColour(), key->GetLightLevel()) : nullptr);
    }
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

namespace {

// One row of a lit key: each shape pixel's tint over the cap under it.
void BlendRow(const uchar* alpha, const QRgb* tint, const QRgb* cap, QRgb* out, int width) {
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time: the cap's channels times the tint's remaining alpha in 16-bit
    // lanes, divided by 255 with rounding, plus the tint.
    const __m128i lowBytes = _mm_set1_epi16(0x00ff);
    const __m128i half = _mm_set1_epi16(0x0080);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; x + 4 <= width; x += 4) {
        const __m128i source = _mm_set_epi32(
            static_cast<int>(tint[alpha[x + 3]]), static_cast<int>(tint[alpha[x + 2]]),
            static_cast<int>(tint[alpha[x + 1]]), static_cast<int>(tint[alpha[x]]));
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cap + x));
        __m128i rest = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(source, 24));
        rest = _mm_or_si128(rest, _mm_slli_epi32(rest, 16));
        __m128i rb = _mm_mullo_epi16(_mm_and_si128(under, lowBytes), rest);
        __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(under, 8), rest);
        rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
        ag = _mm_andnot_si128(lowBytes,
                              _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half));
        const __m128i blended = _mm_add_epi32(source, _mm_or_si128(ag, rb));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(blended, opaque));
    }
#endif
    for (; x < width; ++x) out[x] = Over(tint[alpha[x]], cap[x]);
}

}  // namespace

void PictureLayers::ComposeTile(const Tile& tile, const QRgb* tint) {
    const QRect& px = tile.pixels;
    const bool lit = tint != nullptr && !tile.mask.isNull();
    // Row pointers from the bits once: scanLine() on a writable image checks for sharing
    // on every call.
    const uchar* capBits = tile.cap.constBits();
    const uchar* maskBits = lit ? tile.mask.constBits() : nullptr;
    uchar* outBits = picture_.bits();
    const qsizetype capStride = tile.cap.bytesPerLine();
    const qsizetype maskStride = lit ? tile.mask.bytesPerLine() : 0;
    const qsizetype outStride = picture_.bytesPerLine();
    for (int row = 0; row < px.height(); ++row) {
        const auto* cap = reinterpret_cast<const QRgb*>(capBits + row * capStride);
        auto* out = reinterpret_cast<QRgb*>(outBits + (px.top() + row) * outStride) + px.left();
        if (lit) {
            BlendRow(maskBits + row * maskStride, tint, cap, out, px.width());
        } else {
            std::copy_n(cap, px.width(), out);
        }
    }
    const QRect& label = tile.label;
    const uchar* textBits = tile.text.constBits();
    const qsizetype textStride = tile.text.bytesPerLine();
    for (int row = 0; row < label.height(); ++row) {
        const auto* text = reinterpret_cast<const QRgb*>(textBits + row * textStride);
        auto* out =
            reinterpret_cast<QRgb*>(outBits + (label.top() + row) * outStride) + label.left();
        for (int x = 0; x < label.width(); ++x) {
            if (qAlpha(text[x]) != 0) out[x] = Over(text[x], out[x]);
        }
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
    // Shared caps once each (alike tiles share the image's data).
    QSet<qint64> caps;
    for (const Tile& tile : tiles_) {
        if (!caps.contains(tile.cap.cacheKey())) {
            caps.insert(tile.cap.cacheKey());
            bytes += tile.cap.sizeInBytes();
        }
        bytes += tile.text.sizeInBytes();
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
