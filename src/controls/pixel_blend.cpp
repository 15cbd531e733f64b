#include "controls/pixel_blend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rerov::ui::blend {
namespace {

#if defined(__SSE2__)
// Four premultiplied pixels over four opaque ones: the under pixels' channels times the
// source's remaining alpha in 16-bit lanes, divided by 255 with rounding as ByteMul does,
// plus the source.
inline __m128i OverFour(__m128i source, __m128i under) {
    const __m128i lowBytes = _mm_set1_epi16(0x00ff);
    const __m128i half = _mm_set1_epi16(0x0080);
    __m128i rest = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(source, 24));
    rest = _mm_or_si128(rest, _mm_slli_epi32(rest, 16));
    __m128i rb = _mm_mullo_epi16(_mm_and_si128(under, lowBytes), rest);
    __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(under, 8), rest);
    rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
    ag = _mm_andnot_si128(lowBytes, _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    return _mm_or_si128(_mm_add_epi32(source, _mm_or_si128(ag, rb)), opaque);
}

// The table's entries for four shape pixels.
inline __m128i Lookup(const uchar* alpha, const QRgb* tint) {
    return _mm_set_epi32(static_cast<int>(tint[alpha[3]]), static_cast<int>(tint[alpha[2]]),
                         static_cast<int>(tint[alpha[1]]), static_cast<int>(tint[alpha[0]]));
}

inline __m128i Load(const QRgb* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(QRgb* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
#endif

}  // namespace

void TintOver(const uchar* alpha, const QRgb* tint, const QRgb* cap, QRgb* out, int width) {
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= width; x += 4) Store(out + x, OverFour(Lookup(alpha + x, tint), Load(cap + x)));
#endif
    for (; x < width; ++x) out[x] = Over(tint[alpha[x]], cap[x]);
}

void Shade(const uchar* alpha, const QRgb* cap, QRgb* shade, int width) {
    for (int x = 0; x < width; ++x) shade[x] = ByteMul(cap[x], 255 - alpha[x]);
}

void TintOverShade(const uchar* alpha, const QRgb* tint, const QRgb* shade, QRgb* out, int width) {
    // Each channel of tint[a] is at most a and each of the shade at most 255 - a, so the
    // sums carry nothing into the next byte, and the alphas add up to opaque.
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= width; x += 4)
        Store(out + x, _mm_add_epi32(Lookup(alpha + x, tint), Load(shade + x)));
#endif
    for (; x < width; ++x) out[x] = tint[alpha[x]] + shade[x];
}

void OverInPlace(const QRgb* source, QRgb* out, int width) {
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= width; x += 4) Store(out + x, OverFour(Load(source + x), Load(out + x)));
#endif
    for (; x < width; ++x) {
        if (qAlpha(source[x]) != 0) out[x] = Over(source[x], out[x]);
    }
}

}  // namespace rerov::ui::blend
