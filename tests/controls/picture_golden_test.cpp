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
#include <string>
#include <vector>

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
// Far pixels one key may have at the design size: anti-aliasing moves a pixel of an edge or a
// glyph here and there; a lost or wrong label, mark or light moves tens.
constexpr int kFarPerKey = 4;

bool IsFar(QRgb p, QRgb q) {
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                     std::abs(qBlue(p) - qBlue(q))}) > kFar;
}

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
            sum += std::abs(qRed(p[col]) - qRed(q[col])) +
                   std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
            if (IsFar(p[col], q[col])) ++far;
        }
    }
    const double pixels = double(x.width()) * x.height();
    d.mean = sum / (3 * pixels);
    d.farShare = double(far) / pixels;
    return d;
}

// The rectangle of each key in the window's image, with a pixel around it (a key's hovered
// look reaches that far).
std::vector<QRect> KeyBoxes(const test::KeyboardPicture& picture) {
    std::vector<QRect> boxes;
    for (const CDeviceKeyButtonUI* key : picture.keys) {
        const QRect box(key->mapTo(picture.window.get(), QPoint(0, 0)), key->size());
        boxes.push_back(box.adjusted(-1, -1, 1, 1));
    }
    return boxes;
}

// The keys, by number, whose rectangle has more far pixels than anti-aliasing explains:
// each key is judged on its own, so one lost label fails however large the picture.
std::vector<size_t> KeysOff(const QImage& a, const QImage& b, const std::vector<QRect>& boxes,
                            double scale) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    const int allowed = int(std::ceil(kFarPerKey * scale * scale));
    std::vector<size_t> off;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const QRect box = boxes[i] & x.rect();
        int far = 0;
        for (int row = box.top(); row <= box.bottom(); ++row) {
            const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
            const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
            for (int col = box.left(); col <= box.right(); ++col) far += IsFar(p[col], q[col]);
        }
        if (far > allowed) off.push_back(i);
    }
    return off;
}

std::string Numbers(const std::vector<size_t>& keys) {
    std::string out;
    for (size_t key : keys) out += (out.empty() ? "" : " ") + std::to_string(key);
    return out;
}

QString ReferenceFile(const char* scene, double scale) {
    return QStringLiteral(REROV_CONTROLS_DATA_DIR "/picture/keyboard_%1_%2.png")
        .arg(QLatin1String(scene), scale == 1.0 ? QStringLiteral("1x") : QStringLiteral("1.5x"));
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
    const QString dir = QFileInfo(ReferenceFile("static", scale)).path();
    for (const GoldenCase& c : cases) {
        test::KeyboardPicture picture(scale);
        ASSERT_NE(picture.panel, nullptr) << picture.picture->PictureError().toStdString();
        picture.Show(c.scene);
        const QImage shot = picture.Grab();
        const QString file = ReferenceFile(c.name, scale);
        if (write) {
            ASSERT_TRUE(QDir().mkpath(dir));
            ASSERT_TRUE(shot.save(file)) << file.toStdString();
            continue;
        }
        const QImage golden(file);
        ASSERT_FALSE(golden.isNull()) << "missing reference " << file.toStdString();
        const Difference d = Compare(shot, golden);
        // Anti-aliasing may differ by a level here and there; a misplaced key or a wrong
        // light moves many pixels far, and a lost label many in its own key.
        const std::vector<size_t> keysOff = KeysOff(shot, golden, KeyBoxes(picture), scale);
        const bool same = d.mean < 1.0 && d.farShare < 0.002 && keysOff.empty();
        if (!same) shot.save(QDir::temp().filePath(QFileInfo(file).fileName()));
        EXPECT_TRUE(same) << c.name << " at " << scale << ": mean difference " << d.mean
                          << ", far pixels " << d.farShare * 100
                          << " %, keys off: " << Numbers(keysOff);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, PictureGolden, ::testing::Values(1.0, 1.5));

// The comparison itself: a reference with one label erased differs in that key alone, far
// below the share of the whole picture that anti-aliasing is allowed.
TEST(PictureGoldenCompare, OneLostLabelFailsItsKey) {
    test::KeyboardPicture picture(1.0);
    ASSERT_NE(picture.panel, nullptr) << picture.picture->PictureError().toStdString();
    const auto q = std::find_if(picture.keys.begin(), picture.keys.end(),
                                [](CDeviceKeyButtonUI* key) { return key->GetText() == "Q"; });
    ASSERT_NE(q, picture.keys.end()) << "no key labelled Q";
    const size_t index = size_t(q - picture.keys.begin());
    const QImage golden(ReferenceFile("static", 1.0));
    ASSERT_FALSE(golden.isNull());

    // The label sits in the middle of the key: painted over with the key's own face.
    QImage erased = golden.convertToFormat(QImage::Format_ARGB32);
    const QRect key((*q)->mapTo(picture.window.get(), QPoint(0, 0)), (*q)->size());
    const QRect label =
        key.adjusted(key.width() / 4, key.height() / 4, -key.width() / 4, -key.height() / 4);
    const QRgb face = erased.pixel(key.left() + key.width() / 2, key.top() + 2);
    for (int row = label.top(); row <= label.bottom(); ++row) {
        for (int col = label.left(); col <= label.right(); ++col) erased.setPixel(col, row, face);
    }

    const Difference d = Compare(golden, erased);
    ASSERT_GT(d.farShare, 0.0) << "nothing was erased";
    EXPECT_LT(d.farShare, 0.002) << "the whole picture's share alone would pass it";
    EXPECT_EQ(KeysOff(golden, erased, KeyBoxes(picture), 1.0), std::vector<size_t>{index});
}

}  // namespace
}  // namespace rerov::ui
