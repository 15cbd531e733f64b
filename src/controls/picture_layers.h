#pragma once

#include <QHash>
#include <QImage>
#include <QPair>
#include <QRect>
#include <QString>
#include <array>
#include <vector>

namespace rerov::ui {

class CControlUI;
class CDeviceKeyButtonUI;

/// The cached drawing of a device picture, so that a frame of the lighting costs a few small
/// copies per changed key instead of every key's images:
///   - caps: each key's tile at rest (what is behind the picture, the picture's own
///     background and the key's cap): opaque; keys whose tiles are alike to the pixel share
///     one, so a frame reads a few small images that stay in the cache, not a layer the
///     size of the picture;
///   - labels: each key's label over transparency, only the box its pixels cover, drawn
///     over the light as the key itself would;
///   - masks: each key's light shape as 8-bit alpha, drawn once where the key lies in device
///     pixels (keys of one shape and offset share it);
///   - shades: per cap and mask, what of the cap a light at full level leaves under it, so
///     that such a light (the common case) is added to it instead of blended over the cap;
///   - picture: caps, light and labels composed; the control copies it to the screen.
/// A changed key's tile is composed in one pass over its pixels (cap, tinted shape, label),
/// without a painter or a scratch image.
/// Keys are the picture's direct CDeviceKeyButtonUI children at their geometry; any shape
/// works (a rectangle with the images the layout names). Used on the UI thread only.
class PictureLayers {
  public:
    /// Draws every layer for `picture` (its size, at `dpr` device pixels per pixel, its own
    /// background by its DoPaint) and the given keys. Called by the picture's paint when the
    /// size, the pixel ratio, a key's look or the language changed.
    void Build(CControlUI& picture, const std::vector<CDeviceKeyButtonUI*>& keys, qreal dpr);
    /// Draws `keys`' tiles of the composed picture again (caps, the key's light, labels) in
    /// the look each shows now: called by the picture's paint for the keys whose light or
    /// look may have changed since the last one. A hovered or pressed cap and label are drawn
    /// once per change of that state, over what is behind the key, so that a frame composes
    /// them as it does a key at rest.
    void ComposeKeys(CControlUI& picture, const std::vector<CDeviceKeyButtonUI*>& keys);
    /// True when the layers were built for this size and pixel ratio.
    bool Fits(QSize size, qreal dpr) const {
        return !picture_.isNull() && size_ == size && dpr_ == dpr;
    }
    /// The composed picture (device pixels, ratio set).
    const QImage& Picture() const { return picture_; }
    /// `rect` (logical pixels) in the layers' device pixels.
    QRectF Pixels(const QRectF& rect) const;
    /// The device pixels of the picture that `rect` (logical pixels) touches.
    QRect PixelBox(const QRect& rect) const;
    /// Bytes held by the layer images and the light masks.
    qint64 Bytes() const;
    /// Drops every layer (the next paint builds them again).
    void Clear();

  private:
    // What a key looks like without its light, in device pixels over its tile.
    struct Look {
        QImage cap;    // the tile without light (RGB32)
        QImage shade;  // what of the cap a full-level light leaves (premultiplied)
        QRect label;   // the part of the tile its label covers (picture pixels)
        QImage text;   // the label's pixels over `label` (premultiplied ARGB)
    };
    // What a key's tile is composed from, in device pixels.
    struct Tile {
        QRect pixels;        // the key's pixels in the picture
        QImage mask;         // the light shape over `pixels` (Alpha8), null: the key has no light
        Look rest;           // at rest; caps and shades shared by alike tiles
        Look shown;          // hovered or pressed, made when the key shows so
        int shownState = 0;  // what `shown` was made for (KeyState); 0: at rest, none made
    };
    // A light's tint table with what it was made for: lights of one colour and level share
    // one (a wave lights whole columns alike, a static effect every key).
    struct TintSlot {
        quint64 made = ~quint64(0);  // colour << 8 | level; none
        QRgb table[256];
    };
    const QRgb* Tint(quint32 colour, int level);
    QImage NewLayer(bool opaque) const;
    QImage Mask(const CDeviceKeyButtonUI& key, const QRect& pixels);
    static QRect LabelBox(const QImage& labels, const QRect& pixels);
    static QImage SharedCap(QHash<size_t, QImage>& caps, const QImage& layer, const QRect& pixels);
    // What of `cap` a full-level light of shape `mask` leaves; null without memory for it.
    static QImage Shade(const QImage& cap, const QImage& mask);
    static QImage SharedShade(QHash<QPair<qint64, qint64>, QImage>& shades, const QImage& cap,
                              const QImage& mask);
    // Draws the look `key` shows now into `tile.shown` (none at rest).
    void TakeLook(CControlUI& picture, CDeviceKeyButtonUI& key, Tile& tile);
    // `tint` null: the key unlit; `fullLevel`: its table keeps the shape's alpha.
    void ComposeTile(const Tile& tile, const QRgb* tint, bool fullLevel);
    static int KeyState(const CDeviceKeyButtonUI& key);

    QSize size_;
    qreal dpr_ = 1.0;
    QImage picture_;
    QHash<QString, QImage> masks_;  // by size, offset and light image description
    QHash<const CDeviceKeyButtonUI*, Tile> tiles_;
    std::array<TintSlot, 32> tints_;  // the tables used last, replaced in turn
    size_t nextTint_ = 0;
};

}  // namespace rerov::ui
