/*
 * Draws the layouts' painting primitives with a QPainter: described images (whole, tiled or
 * nine-sliced, faded or tinted), cover-fitted backgrounds, colour fills, borders and text, and
 * parses the colours, rectangles and fonts they use. A description string is parsed once into an
 * ImageDescription, its image comes from ImageCache at target or natural size, a tint swaps it for
 * the shared scratch filled from a TintTable, and the pieces go through DrawPiece. Three
 * function-level statics are shared by every call: the parsed descriptions, the tint scratch and
 * the fitted backgrounds.
 */
#include "controls/render_engine.h"

#include <QApplication>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>

#include "controls/image_cache.h"

namespace rerov::ui {
namespace {

// Strips one pair of matching outer quotes after trimming, so 'a' gives a, while 'a" or a lone
// quote stays as it is.
QString Unquote(QString v) {
    v = v.trimmed();
    if (v.size() >= 2 && (v.front() == u'\'' || v.front() == u'"') && v.back() == v.front()) {
        v = v.mid(1, v.size() - 2);
    }
    return v;
}

// Needs exactly `count` comma-separated integers; on false, `out` may already hold the parts read
// before the bad one.
bool ParseInts(const QString& text, int count, int* out) {
    const QStringList parts = text.split(u',');
    if (parts.size() != count) return false;
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        out[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return false;
    }
    return true;
}

// Scratch buffer for tinted images: reused across paints so the key lights allocate nothing
// once it has grown to the largest key.
QImage& TintScratch(QSize size) {
    static QImage scratch;
    // The buffer only grows, to the widest and tallest sizes asked so far, so it can be larger
    // than `size`; a failed allocation leaves it null and the next call tries again.
    if (scratch.width() < size.width() || scratch.height() < size.height()) {
        scratch = QImage(size.expandedTo(scratch.size()), QImage::Format_ARGB32_Premultiplied);
    }
    return scratch;
}

}  // namespace

namespace {

// (n + 127) / 255 for n up to 255 * 255, by a multiply and a shift: a table is built per lit
// key per frame, and the divisions were most of its cost.
constexpr uint Div255Rounded(uint n) { return ((n + 127) * 257 + 257) >> 16; }
// Boundary checks of the rounding: 127/255 gives 0, 128/255 gives 1, 382/255 (1.498) gives 1 and
// 383/255 (1.502) gives 2.
static_assert(Div255Rounded(0) == 0 && Div255Rounded(128) == 1 && Div255Rounded(127) == 0 &&
              Div255Rounded(255 * 255) == 255 && Div255Rounded(382) == 1 &&
              Div255Rounded(383) == 2);

}  // namespace

void render::TintTable(const ImageTint& tint, QRgb (&table)[256]) {
    // Red sits in the colour's low byte and blue in its third. Each entry is premultiplied: its
    // alpha a is alpha times level / 255 and each channel is channel times a / 255, both rounded;
    // level 128 at alpha 255 gives a = 128, and red 200 then gives 100.
    const uint r = tint.colour & 0xFF, g = (tint.colour >> 8) & 0xFF,
               b = (tint.colour >> 16) & 0xFF;
    const uint level = static_cast<uint>(std::clamp(tint.level, 0, 255));
    for (uint alpha = 0; alpha < 256; ++alpha) {
        const uint a = Div255Rounded(alpha * level);
        table[alpha] = qRgba(Div255Rounded(r * a), Div255Rounded(g * a), Div255Rounded(b * a), a);
    }
}

// One table entry per alpha value keeps the per-pixel work to a lookup.
const QImage& render::Tinted(const QImage& mask, const ImageTint& tint) {
    // The result is the shared scratch: it holds only until the next call, and only its top-left
    // mask-sized part is written, so callers draw from the mask's own rectangle.
    QImage& out = TintScratch(mask.size());
    if (out.isNull()) return out;  // no memory for it: the light is not drawn
    QRgb table[256];
    TintTable(tint, table);
    const int width = mask.width();
    const int height = mask.height();
    const qsizetype srcStride = mask.bytesPerLine();
    const qsizetype dstStride = out.bytesPerLine();
    const uchar* srcBits = mask.constBits();
    uchar* dstBits = out.bits();
    for (int y = 0; y < height; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(srcBits + y * srcStride);
        auto* dst = reinterpret_cast<QRgb*>(dstBits + y * dstStride);
        // Only each 32-bit pixel's alpha is read, so the image's colours are dropped and the
        // light's colour fills its shape.
        for (int x = 0; x < width; ++x) dst[x] = table[qAlpha(src[x])];
    }
    return out;
}

namespace {

void DrawPiece(QPainter& painter, const QRect& target, const QImage& image, const QRect& source,
               bool xtiled, bool ytiled) {
    if (target.isEmpty() || source.isEmpty()) return;
    if (!xtiled && !ytiled) {
        painter.drawImage(target, image, source);
        return;
    }
    // In a tiled direction each copy keeps the source size; otherwise one step spans the target
    // and the source is stretched. A 100-pixel target with a 30-pixel source tiled across draws at
    // 0, 30, 60 and 90, the last cut to 10 pixels by the clip.
    const int stepX = xtiled ? source.width() : target.width();
    const int stepY = ytiled ? source.height() : target.height();
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    for (int y = target.top(); y < target.top() + target.height(); y += stepY) {
        for (int x = target.left(); x < target.left() + target.width(); x += stepX) {
            painter.drawImage(QRect(x, y, stepX, stepY), image, source);
        }
    }
    painter.restore();
}

}  // namespace

// Text without '=' is only a file name. Otherwise unknown keys are skipped, and a quoted value
// with no closing quote ends the parse with what was read so far.
ImageDescription ImageDescription::Parse(const QString& text) {
    ImageDescription d;
    if (!text.contains(u'=')) {
        d.file = text.trimmed();
        return d;
    }
    // key='value' pairs separated by blanks; values may not contain quotes.
    int pos = 0;
    const int n = static_cast<int>(text.size());
    while (pos < n) {
        while (pos < n && text[pos].isSpace()) ++pos;
        const int eq = static_cast<int>(text.indexOf(u'=', pos));
        if (eq < 0) break;
        const QString key = text.mid(pos, eq - pos).trimmed();
        int vs = eq + 1;
        QString value;
        if (vs < n && (text[vs] == u'\'' || text[vs] == u'"')) {
            const QChar quote = text[vs];
            const int ve = static_cast<int>(text.indexOf(quote, vs + 1));
            if (ve < 0) break;
            value = text.mid(vs + 1, ve - vs - 1);
            pos = ve + 1;
        } else {
            int ve = vs;
            while (ve < n && !text[ve].isSpace()) ++ve;
            value = text.mid(vs, ve - vs);
            pos = ve;
        }
        // A value inside a second pair of quotes, such as "'a.png'", comes out as a.png.
        value = Unquote(value);
        int v[4];
        if (key == QLatin1String("file") || key == QLatin1String("res")) {
            d.file = value;
        } else if (key == QLatin1String("source")) {
            render::ParseRectEdges(value, &d.source);
        } else if (key == QLatin1String("dest")) {
            render::ParseRectEdges(value, &d.dest);
        } else if (key == QLatin1String("corner") && ParseInts(value, 4, v)) {
            d.corner = QMargins(v[0], v[1], v[2], v[3]);
        } else if (key == QLatin1String("fade")) {
            // A fade that is not a number reads as 0.
            d.fade = std::clamp(value.toInt(), 0, 255);
        } else if (key == QLatin1String("hole")) {
            // Only the exact text true turns a flag on.
            d.hole = value == QLatin1String("true");
        } else if (key == QLatin1String("xtiled")) {
            d.xtiled = value == QLatin1String("true");
        } else if (key == QLatin1String("ytiled")) {
            d.ytiled = value == QLatin1String("true");
        }
        // "restype", "mask" and "hsl" need nothing here: images carry their own alpha.
    }
    return d;
}

namespace render {

bool ParseRectEdges(const QString& text, QRect* rect) {
    int v[4];
    if (!ParseInts(text, 4, v)) return false;
    *rect = QRect(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
    return true;
}

bool DrawImageString(QPainter& painter, const QRect& control, const QRect& paint,
                     const QString& description, const ImageTint* tint) {
    if (description.isEmpty()) return false;
    // Descriptions are kept by their text, so each is parsed once until the whole cache is
    // cleared.
    static QHash<QString, ImageDescription> parsed;
    auto it = parsed.constFind(description);
    if (it == parsed.cend()) {
        // Panned pictures make a new description per position: keep the cache bounded.
        if (parsed.size() > 4096) parsed.clear();
        it = parsed.insert(description, ImageDescription::Parse(description));
    }
    const ImageDescription& d = *it;

    QRect target = control;
    // dest is relative to the control and is clipped to it; without one the image fills the
    // control.
    if (!d.dest.isNull()) target = d.dest.translated(control.topLeft()).intersected(control);
    const QRect visible = target.intersected(paint);
    // Nothing shows, but a described file still counts as drawn, without being loaded.
    if (visible.isEmpty()) return !d.file.isEmpty();

    // Whole-image drawing of an SVG renders it at the target size for crisp edges; source
    // rectangles and corners work in the image's own pixels.
    const bool whole = d.source.isNull() && d.corner.isNull() && !d.xtiled && !d.ytiled;
    const QImage* image = ImageCache::Instance().Get(d.file, whole ? target.size() : QSize());
    if (image == nullptr) return false;
    // The tinted scratch is drawn before any other Tinted call can overwrite it.
    const QImage& drawn = (tint != nullptr && tint->on) ? render::Tinted(*image, *tint) : *image;
    // A source reaching past the image is cut to the image.
    const QRect source = d.source.isNull() ? image->rect() : d.source.intersected(image->rect());

    // Plain images stay inside their target by themselves; only fades and tiles need painter
    // state, which keeps the per-key painting free of state pushes.
    const bool needsState = d.fade < 255 || d.xtiled || d.ytiled;
    if (needsState) {
        painter.save();
        painter.setClipRect(visible, Qt::IntersectClip);
        if (d.fade < 255) painter.setOpacity(painter.opacity() * d.fade / 255.0);
    }
    if (d.corner.isNull()) {
        DrawPiece(painter, target, drawn, source, d.xtiled, d.ytiled);
    } else {
        const QMargins c = d.corner;
        // Four edges per axis cut source and target into three columns and rows: corners keep
        // their size, edge strips stretch along one axis, and the middle stretches or tiles. A
        // 30-pixel source with 10-pixel corners into a 100-pixel target maps source 10..19 onto
        // target 10..89.
        const int sx[4] = {source.left(), source.left() + c.left(), source.right() + 1 - c.right(),
                           source.right() + 1};
        const int sy[4] = {source.top(), source.top() + c.top(), source.bottom() + 1 - c.bottom(),
                           source.bottom() + 1};
        const int tx[4] = {target.left(), target.left() + c.left(), target.right() + 1 - c.right(),
                           target.right() + 1};
        const int ty[4] = {target.top(), target.top() + c.top(), target.bottom() + 1 - c.bottom(),
                           target.bottom() + 1};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                if (row == 1 && col == 1 && d.hole) continue;
                const QRect s(QPoint(sx[col], sy[row]), QPoint(sx[col + 1] - 1, sy[row + 1] - 1));
                const QRect t(QPoint(tx[col], ty[row]), QPoint(tx[col + 1] - 1, ty[row + 1] - 1));
                const bool middle = row == 1 && col == 1;
                DrawPiece(painter, t, drawn, s, middle && d.xtiled, middle && d.ytiled);
            }
        }
    }
    if (needsState) painter.restore();
    return true;
}

bool DrawImageCover(QPainter& painter, const QRect& control, const QRect& paint,
                    const QString& file) {
    if (file.isEmpty() || control.isEmpty()) return false;
    // Backgrounds are large: the scaled picture is kept, so that every later paint of the
    // window (the device picture animates above it) is a copy, not a smooth scaling.
    static QCache<QString, QImage> scaled(64 * 1024 * 1024);
    const QString key =
        QStringLiteral("%1|%2x%3").arg(file).arg(control.width()).arg(control.height());
    QImage* picture = scaled.object(key);
    if (picture == nullptr) {
        const QSize natural = ImageCache::Instance().NaturalSize(file);
        if (natural.isEmpty()) return false;
        // The image is asked at the size that covers the control with its aspect kept, so an SVG
        // comes at that size while a raster image may keep its own.
        const QSize covering = natural.scaled(control.size(), Qt::KeepAspectRatioByExpanding);
        // SVG files render at the covering size; raster ones are scaled from their own.
        const QImage* image = ImageCache::Instance().Get(file, covering);
        if (image == nullptr) return false;
        // The centre is cut to the control's aspect: a 1920×1080 image for an 800×800 control
        // gives a 1080×1080 cut from x 420, which is smoothed down to 800×800.
        const QSize cut = control.size().scaled(image->size(), Qt::KeepAspectRatio);
        const QRect source(
            QPoint((image->width() - cut.width()) / 2, (image->height() - cut.height()) / 2), cut);
        auto fitted = std::make_unique<QImage>(image->copy(source).scaled(
            control.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        if (fitted->isNull()) return false;
        picture = fitted.get();
        const qsizetype cost = std::max<qsizetype>(1, picture->sizeInBytes());
        // A failed insert makes QCache delete the picture, so `picture` is not touched again; the
        // fallback draws the file stretched over the control.
        if (!scaled.insert(key, fitted.release(), cost)) {
            // Larger than the whole cache: drawn once, not kept.
            return DrawImageString(painter, control, paint, file);
        }
    }
    const QRect visible = control.intersected(paint);
    if (visible.isEmpty()) return true;
    // Only the part inside the paint region is copied, pixel for pixel from the matching part of
    // the fitted picture.
    painter.drawImage(visible, *picture, visible.translated(-control.topLeft()));
    return true;
}

void DrawColor(QPainter& painter, const QRect& rect, quint32 argb) {
    if ((argb >> 24) == 0) return;
    painter.fillRect(rect, QColor::fromRgba(argb));
}

void DrawRect(QPainter& painter, const QRect& rect, int size, quint32 argb) {
    if (size <= 0 || (argb >> 24) == 0) return;
    const QColor colour = QColor::fromRgba(argb);
    // The four bands of `size` pixels lie inside `rect`; each corner is covered by two bands.
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), size), colour);
    painter.fillRect(QRect(rect.left(), rect.bottom() + 1 - size, rect.width(), size), colour);
    painter.fillRect(QRect(rect.left(), rect.top(), size, rect.height()), colour);
    painter.fillRect(QRect(rect.right() + 1 - size, rect.top(), size, rect.height()), colour);
}

void DrawText(QPainter& painter, const QRect& rect, const QString& text, quint32 argb,
              const QFont& font, int alignment) {
    if (text.isEmpty()) return;
    // Font and pen are left set: every drawing helper sets what it uses.
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(argb));
    painter.drawText(rect, alignment, text);
}

bool ParseColor(const QString& text, quint32* argb) {
    QString t = text.trimmed();
    if (t.startsWith(u'#')) {
        t = t.mid(1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        t = t.mid(2);
    }
    // Six hex digits are RRGGBB and are made opaque, eight are AARRGGBB: "#336699" gives
    // 0xFF336699. On false `argb` is unchanged.
    if (t.size() != 6 && t.size() != 8) return false;
    bool ok = false;
    quint32 v = t.toUInt(&ok, 16);
    if (!ok) return false;
    if (t.size() == 6) v |= 0xFF000000u;
    *argb = v;
    return true;
}

QFont FontForIndex(int index, qreal scale) {
    struct FontRow {
        int index;
        int pixelSize;
        bool underline;
        bool bold;
    };
    // The font set of the layouts; -1 is the default font.
    static constexpr FontRow kFonts[] = {
        {-1, 14, false, false}, {0, 15, false, false}, {1, 14, true, false},
        {2, 18, false, false},  {3, 30, false, false}, {4, 16, false, false},
        {5, 20, false, false},  {6, 22, false, false}, {7, 14, false, false},
        {8, 12, false, false},  {9, 11, false, false}, {10, 10, false, false},
        {11, 28, false, false}, {50, 18, false, true},
    };
    // Family and other settings come from the application font; only size, underline and bold are
    // set here.
    QFont font = QApplication::font();
    // An index not in the table keeps the first row, the default font at 14 pixels.
    const FontRow* row = &kFonts[0];
    for (const FontRow& r : kFonts) {
        if (r.index == index) row = &r;
    }
    // Sizes are scaled and rounded, never below one pixel: index 3 at scale 1.5 gives 45.
    font.setPixelSize(std::max(1, int(std::lround(row->pixelSize * scale))));
    font.setUnderline(row->underline);
    font.setBold(row->bold);
    return font;
}

}  // namespace render
}  // namespace rerov::ui
