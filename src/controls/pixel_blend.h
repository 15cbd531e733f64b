#pragma once
// The per-pixel steps a device picture's frame is composed with: rows of 32-bit pixels
// (premultiplied, 0xAARRGGBB), over opaque pixels, so every result is opaque. Pure functions,
// exact to the byte: each gives what blending pixel by pixel with Over gives.

#include <QRgb>
#include <QtGlobal>

namespace rerov::ui::blend {

/// x times a / 255 for the four bytes of x at once, rounded to the nearest.
inline QRgb ByteMul(QRgb x, uint a) {
    uint t = (x & 0xff00ffu) * a;
    t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return x | t;
}

/// A premultiplied `source` over an opaque `under`; the result stays opaque.
inline QRgb Over(QRgb source, QRgb under) {
    return (source + ByteMul(under, 255 - qAlpha(source))) | 0xff000000u;
}

/// out[x] = tint[alpha[x]] over cap[x]: a light of any level (its table of premultiplied
/// colours by shape alpha) over a key's cap.
void TintOver(const uchar* alpha, const QRgb* tint, const QRgb* cap, QRgb* out, int width);

/// shade[x] = what of cap[x] shows under a light whose own alpha is alpha[x]: the cap times
/// (255 - alpha) / 255, with that remainder as its alpha. Made once per cap and shape.
void Shade(const uchar* alpha, const QRgb* cap, QRgb* shade, int width);

/// out[x] = tint[alpha[x]] + shade[x]: the same bytes as TintOver for a full-level light (one
/// whose table keeps the shape's alpha, tint[a] has alpha a) over the cap `shade` was made
/// from, with an add in place of the blend.
void TintOverShade(const uchar* alpha, const QRgb* tint, const QRgb* shade, QRgb* out, int width);

/// out[x] = source[x] over out[x], in place (a transparent source pixel leaves out as it was).
void OverInPlace(const QRgb* source, QRgb* out, int width);

}  // namespace rerov::ui::blend
