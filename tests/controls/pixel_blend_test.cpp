// The picture's pixel steps against the plain per-pixel blend: the row kernels (four pixels at
// a time where the processor allows, one at a time for the rest) and the shaded path for
// full-level lights must give the same bytes, for every shape alpha.
#include "controls/pixel_blend.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "controls/render_engine.h"

namespace rerov::ui {
namespace {

// 256 alphas plus three, so that the rows end off the four-pixel step.
constexpr int kWidth = 259;

struct Row {
    std::vector<uchar> alpha;
    std::vector<QRgb> cap;  // opaque, as the caps are
};

Row MakeRow(std::mt19937& random) {
    Row row;
    for (int x = 0; x < kWidth; ++x) {
        row.alpha.push_back(static_cast<uchar>(x % 256));
        row.cap.push_back(0xff000000u | (random() & 0xffffffu));
    }
    row.cap[0] = 0xffffffffu;  // the channel extremes
    row.cap[1] = 0xff000000u;
    row.cap[255] = 0xffffffffu;
    return row;
}

TEST(PixelBlend, RowsGiveTheBytesOfThePixelByPixelBlend) {
    std::mt19937 random(7);
    const quint32 colours[] = {0xFFFFFF, 0x000000, 0x0000FF, 0x7F8081, 0x01FE40};
    for (const quint32 colour : colours) {
        for (const int level : {255, 254, 128, 1}) {
            QRgb tint[256];
            render::TintTable({colour, level, true}, tint);
            const Row row = MakeRow(random);
            std::vector<QRgb> blended(kWidth);
            blend::TintOver(row.alpha.data(), tint, row.cap.data(), blended.data(), kWidth);
            for (int x = 0; x < kWidth; ++x) {
                ASSERT_EQ(blended[x], blend::Over(tint[row.alpha[x]], row.cap[x]))
                    << std::hex << colour << std::dec << " level " << level << " at " << x;
            }
            if (level != 255) continue;
            // Full level: the shade made once and the light added give the blend's bytes.
            std::vector<QRgb> shade(kWidth), added(kWidth);
            blend::Shade(row.alpha.data(), row.cap.data(), shade.data(), kWidth);
            blend::TintOverShade(row.alpha.data(), tint, shade.data(), added.data(), kWidth);
            for (int x = 0; x < kWidth; ++x) {
                ASSERT_EQ(added[x], blended[x]) << std::hex << colour << std::dec << " at " << x;
            }
        }
    }
}

TEST(PixelBlend, ALabelOverTheLightKeepsWhatItDoesNotCover) {
    std::mt19937 random(11);
    std::vector<QRgb> source(kWidth), out(kWidth), want(kWidth);
    for (int x = 0; x < kWidth; ++x) {
        // Premultiplied: no channel above the alpha; every alpha, transparent ones included.
        const uint a = static_cast<uint>(x % 256);
        const auto channel = [&] { return a == 0 ? 0u : static_cast<uint>(random() % (a + 1)); };
        source[x] = qRgba(channel(), channel(), channel(), a);
        out[x] = 0xff000000u | (random() & 0xffffffu);
        want[x] = a == 0 ? out[x] : blend::Over(source[x], out[x]);
    }
    blend::OverInPlace(source.data(), out.data(), kWidth);
    for (int x = 0; x < kWidth; ++x) ASSERT_EQ(out[x], want[x]) << "at " << x;
}

}  // namespace
}  // namespace rerov::ui
