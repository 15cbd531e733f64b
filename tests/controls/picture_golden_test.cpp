// The keyboard picture's pixels against reference images kept in the tests' data: a static
// frame, a running frame, a selection with marks and hover, and a rectangle drag under way,
// at the design size and at 1.5 x. REROV_WRITE_PICTURE_GOLDENS=1 writes the references
// instead of comparing (only when the picture's look is meant to change).
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <cmath>

#include "controls/device_key_button.h"
#include "controls/device_picture.h"
#include "controls/select_panel.h"
#include "tests/controls/picture_fixture.h"
#include "tests/controls/test_support.h"

namespace rerov::ui {
namespace {

struct Difference {
    double mean = 0;      // mean absolute channel difference over all pixels
    double farShare = 0;  // share of pixels with a channel off by more than kFar
    QSize size;
};
constexpr int kFar = 48;

Difference Compare(const QImage& a, const QImage& b) {
    Difference d;
    d.size = a.size();
    if (a.size() != b.size()) {
        d.mean = d.farShare = 1e9;
        return d;
    }
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    qint64 far = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int dr = std::abs(qRed(p[col]) - qRed(q[col]));
            const int dg = std::abs(qGreen(p[col]) - qGreen(q[col]));
            const int db = std::abs(qBlue(p[col]) - qBlue(q[col]));
            sum += dr + dg + db;
            if (std::max({dr, dg, db}) > kFar) ++far;
        }
    }
    const double pixels = double(x.width()) * x.height();
    d.mean = sum / (3 * pixels);
    d.farShare = double(far) / pixels;
    return d;
}

struct GoldenCase {
    const char* name;
    test::PictureScene scene;
};

class PictureGolden : public ::testing::TestWithParam<double> {};

TEST_P(PictureGolden, MatchesTheReferenceImages) {
    const double scale = GetParam();
    const GoldenCase cases[] = {
        {"static", test::PictureScene::Static},
        {"running", test::PictureScene::Running},
        {"selection", test::PictureScene::Selection},
        {"drag", test::PictureScene::Drag},
    };
    const bool write = qEnvironmentVariableIntValue("REROV_WRITE_PICTURE_GOLDENS") == 1;
    const QString dir = QStringLiteral(REROV_CONTROLS_DATA_DIR "/picture");
    for (const GoldenCase& c : cases) {
        test::KeyboardPicture picture(scale);
        ASSERT_NE(picture.panel, nullptr) << picture.picture->PictureError().toStdString();
        picture.Show(c.scene);
        const QImage shot = picture.Grab();
        const QString file =
            dir +
            QStringLiteral("/keyboard_%1_%2.png").arg(c.name).arg(scale == 1.0 ? "1x" : "1.5x");
        if (write) {
            ASSERT_TRUE(QDir().mkpath(dir));
            ASSERT_TRUE(shot.save(file)) << file.toStdString();
            continue;
        }
        const QImage golden(file);
        ASSERT_FALSE(golden.isNull()) << "missing reference " << file.toStdString();
        const Difference d = Compare(shot, golden);
        // Anti-aliasing may differ by a level here and there; a misplaced key, a lost label or
        // a wrong light moves hundreds of pixels far.
        const bool same = d.mean < 1.0 && d.farShare < 0.002;
        if (!same) shot.save(QDir::temp().filePath(QFileInfo(file).fileName()));
        EXPECT_TRUE(same) << c.name << " at " << scale << ": mean difference " << d.mean
                          << ", far pixels " << d.farShare * 100 << " %";
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, PictureGolden, ::testing::Values(1.0, 1.5));

}  // namespace
}  // namespace rerov::ui
