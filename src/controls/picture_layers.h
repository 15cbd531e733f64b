#pragma once

#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

namespace rerov::ui {

class CControlUI;
class CDeviceKeyButtonUI;

/// The cached drawing of a device picture, so that a frame of the lighting costs a few small
/// copies per changed key instead of every key's images:
///   - caps: what is behind the picture (the ancestors' backgrounds), the picture's own
///     background and every key's cap at rest: opaque;
///   - labels: every key's label on a transparent layer, drawn over the light as the key
///     itself would (only the box its pixels cover);
///   - masks: each key shape's light image drawn once at its size, tinted per frame;
///   - picture: caps, light and labels composed; the control copies it to the screen.
/// Keys are the picture's direct CDeviceKeyButtonUI children at their geometry; any shape
/// works (a rectangle with the images the layout names). Used on the UI thread only.
class PictureLayers {
  public:
    /// Draws every layer for `picture` (its size, at `dpr` device pixels per pixel, its own
    /// background by its DoPaint) and the given keys. Called by the picture's paint when the
    /// size, the pixel ratio, a key's look or the language changed.
    void Build(CControlUI& picture, const std::vector<CDeviceKeyButtonUI*>& keys, qreal dpr);
    /// Draws `keys`' tiles of the composed picture again (caps, the key's light, labels):
    /// called by the picture's paint for the keys whose light changed since the last one.
    void ComposeKeys(const std::vector<CDeviceKeyButtonUI*>& keys);
    /// True when the layers were built for this size and pixel ratio.
    bool Fits(QSize size, qreal dpr) const {
        return !picture_.isNull() && size_ == size && dpr_ == dpr;
    }
    /// The composed picture (device pixels, ratio set).
    const QImage& Picture() const { return picture_; }
    /// `rect` (logical pixels) in the layers' device pixels.
    QRectF Pixels(const QRectF& rect) const;
    /// Bytes held by the layer images and the light masks.
    qint64 Bytes() const;
    /// Drops every layer (the next paint builds them again).
    void Clear();

  private:
    QImage NewLayer(bool opaque) const;
    const QImage& Mask(const CDeviceKeyButtonUI& key);
    QRect LabelBox(const QRect& tile) const;

    QSize size_;
    qreal dpr_ = 1.0;
    QImage caps_;
    QImage labels_;
    QImage picture_;
    QHash<QString, QImage> masks_;                        // by size and light image description
    QHash<const CDeviceKeyButtonUI*, QImage> keyMasks_;   // the same, found by key
    QHash<const CDeviceKeyButtonUI*, QRect> labelBoxes_;  // the drawn part of each key's label
};

}  // namespace rerov::ui
