// The one-pass device picture: hit-testing, the rectangle selection over the real keyboard
// picture, no paint without a change, and bad input that must still leave a picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>

#include "controls/device_key_button.h"
#include "controls/device_picture.h"
#include "controls/select_panel.h"
#include "tests/controls/picture_fixture.h"
#include "tests/controls/test_support.h"

namespace rerov::ui {
namespace {

using test::KeyboardPicture;
using test::PictureScene;

// Counts the paints of a widget and the region they covered.
struct PaintCounter : QObject {
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            region += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
    int paints = 0;
    QRegion region;
};

// How many pixels differ by more than a few levels in some channel.
int FarPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height() + 1;
    int far = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8 ||
                std::abs(qBlue(p) - qBlue(q)) > 8)
                ++far;
        }
    }
    return far;
}

void Settle() {
    QApplication::processEvents();
    QApplication::processEvents();
}

TEST(DevicePicture, KeysAreHitAtTheirEdgesAndNothingInTheGaps) {
    for (const double scale : {1.0, 1.5}) {
        KeyboardPicture picture(scale);
        ASSERT_FALSE(picture.keys.empty());
        int gaps = 0;
        for (CDeviceKeyButtonUI* key : picture.keys) {
            const QRect r = key->geometry();
            for (const QPoint inside :
                 {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
                EXPECT_EQ(picture.panel->KeyAt(inside), key) << key->objectName().toStdString();
                EXPECT_EQ(picture.panel->childAt(inside), key) << "the pointer reaches the key";
            }
            for (const QPoint outside :
                 {r.topLeft() - QPoint(1, 0), r.topRight() + QPoint(1, 0),
                  r.topLeft() - QPoint(0, 1), r.bottomLeft() + QPoint(0, 1)}) {
                CDeviceKeyButtonUI* hit = picture.panel->KeyAt(outside);
                EXPECT_NE(hit, key) << key->objectName().toStdString();
                EXPECT_EQ(picture.panel->childAt(outside), static_cast<QWidget*>(hit));
                gaps += hit == nullptr ? 1 : 0;
            }
        }
        EXPECT_GT(gaps, int(picture.keys.size())) << "the keyboard has gaps between its keys";
    }
}

TEST(DevicePicture, RectangleSelectionSelectsTheKeysItTouches) {
    KeyboardPicture picture(1.5);
    ASSERT_GT(picture.keys.size(), 3u);
    // From inside Esc across F1 to inside F2, starting on a key as a person would.
    CDeviceKeyButtonUI* esc = picture.keys[0];
    const QPoint from = esc->geometry().center();
    const QPoint to = picture.keys[2]->geometry().center();
    test::Press(esc, esc->mapFromParent(from));
    test::Move(esc, esc->mapFromParent(to));
    test::Release(esc, esc->mapFromParent(to));
    QStringList selected;
    for (CDeviceKeyButtonUI* key : picture.keys) {
        if (key->IsKeySelected()) selected << key->objectName();
    }
    EXPECT_EQ(selected, (QStringList{"key_0", "key_1", "key_2"}));
    EXPECT_EQ(picture.recorder.Count("click_select_end"), 1);
    EXPECT_EQ(picture.recorder.Count("click"), 0) << "released off the pressed key";
}

// How many pixels differ by more than a few levels inside `rect` only.
int FarPixelsIn(const QImage& a, const QImage& b, const QRect& rect) {
    const QRect inside = rect.intersected(a.rect());
    return FarPixels(a.copy(inside), b.copy(inside));
}

// While the drag is under way the picture shows the rectangle and, on every key it touches,
// the pending mark: what letting go will select. Keys away from it stay as they were, and
// letting go leaves no trace.
TEST(DevicePicture, ADragShowsTheKeysItWillSelectWhileUnderWay) {
    KeyboardPicture picture(1.0);
    picture.Show(PictureScene::Static);
    Settle();
    const QImage before = picture.Grab();
    CDeviceKeyButtonUI* esc = picture.keys[0];
    ASSERT_GT(picture.keys.size(), 40u);
    const QPoint from = esc->geometry().center();
    const QPoint to = picture.keys[30]->geometry().center();  // a row or more below
    test::Press(esc, esc->mapFromParent(from));
    test::Move(esc, esc->mapFromParent(to));
    Settle();
    ASSERT_TRUE(picture.panel->IsDragging());
    const QRect selection = picture.panel->SelectionRect();
    ASSERT_FALSE(selection.isEmpty());
    const QImage during = picture.Grab();
    int touched = 0;
    for (CDeviceKeyButtonUI* key : picture.keys) {
        SCOPED_TRACE(key->objectName().toStdString());
        const QRect place(picture.panel->mapTo(picture.window.get(), key->pos()), key->size());
        if (key->geometry().intersects(selection)) {
            ++touched;
            EXPECT_GT(FarPixelsIn(during, before, place), key->width()) << "shown as selected";
        } else if (!key->geometry().intersects(selection.adjusted(-2, -2, 2, 2))) {
            EXPECT_EQ(FarPixelsIn(during, before, place), 0) << "away from the drag";
        }
    }
    EXPECT_GE(touched, 3);
    // The frame is drawn in the gaps as well (where no key is).
    int gapFrame = 0;
    for (int x = selection.left(); x <= selection.right(); ++x) {
        const QPoint edge(x, selection.top());
        if (picture.panel->KeyAt(edge) != nullptr) continue;
        const QPoint at = picture.panel->mapTo(picture.window.get(), edge);
        gapFrame += during.pixel(at) != before.pixel(at) ? 1 : 0;
    }
    EXPECT_GT(gapFrame, 0);

    test::Release(esc, esc->mapFromParent(to));
    Settle();
    EXPECT_FALSE(picture.panel->IsDragging());
    EXPECT_EQ(FarPixels(picture.Grab(), before), 0) << "the rectangle and its marks are gone";
}

TEST(DevicePicture, OnlyAChangedFrameIsPaintedAndOnlyWhereItChanged) {
    KeyboardPicture picture(1.5);
    picture.Show(PictureScene::Running);
    Settle();
    PaintCounter counter(picture.panel);
    const std::vector<quint32> frame = test::RunningColours(picture.keys.size());
    for (int repeat = 0; repeat < 3; ++repeat) {
        for (size_t i = 0; i < picture.keys.size(); ++i)
            picture.Light(i, frame[i] & 0xFFFFFF, int(frame[i] >> 24));
        Settle();
    }
    EXPECT_EQ(counter.paints, 0) << "the same frame again paints nothing";

    CDeviceKeyButtonUI* key = picture.keys[30];  // lit green-cyan by the running frame
    const QPoint edge = picture.panel->mapTo(
        picture.window.get(), key->geometry().topLeft() + QPoint(key->width() / 2, 3));
    picture.Light(30, 0x0000FF, 255);  // red
    Settle();
    EXPECT_GE(counter.paints, 1);
    EXPECT_EQ(counter.region.boundingRect(), key->geometry()) << "only the changed key";
    const QColor lit = picture.Grab().pixelColor(edge);
    EXPECT_GT(lit.red(), 100);
    EXPECT_LT(lit.green(), 60);
}

TEST(DevicePicture, HoverAndMarksComeAndGoWithoutTrace) {
    KeyboardPicture picture(1.0);
    picture.Show(PictureScene::Static);
    const QImage before = picture.Grab();
    picture.Show(PictureScene::Selection);
    EXPECT_GT(FarPixels(picture.Grab(), before), 50) << "hover and marks are drawn";
    test::Leave(picture.keys[40]);
    picture.keys[5]->SetKeyUnsetMarkHidden(1);
    picture.keys[20]->SetKeySetMarkHidden(1);
    picture.keys[21]->SetKeySetMarkHidden(1);
    Settle();
    EXPECT_EQ(FarPixels(picture.Grab(), before), 0);
}

// The hovered look is part of the key's tile: a frame that changes the hovered key's light
// keeps it hovered, the same as hovering it after the change.
TEST(DevicePicture, AHoveredKeyKeepsItsLookWhileItsLightChanges) {
    KeyboardPicture first(1.5);
    first.Show(PictureScene::Static);
    test::Enter(first.keys[40]);
    Settle();
    first.Light(40, 0x00FF00, 255);
    first.Light(41, 0x0000FF, 120);
    Settle();

    KeyboardPicture second(1.5);
    second.Show(PictureScene::Static);
    second.Light(40, 0x00FF00, 255);
    second.Light(41, 0x0000FF, 120);
    Settle();
    const QImage atRest = second.Grab();
    test::Enter(second.keys[40]);
    Settle();
    const QImage hovered = first.Grab();
    EXPECT_EQ(FarPixels(hovered, second.Grab()), 0);
    EXPECT_GT(FarPixels(hovered, atRest), 20) << "the hovered look shows";
    // Only the key itself changes: around it, up to the pixels its tile shares with the gap,
    // the picture is as at rest.
    const QRect key(first.panel->mapTo(first.window.get(), first.keys[40]->pos()),
                    first.keys[40]->size());
    QImage outside = hovered;
    QImage restOutside = atRest;
    for (QImage* image : {&outside, &restOutside}) {
        QPainter painter(image);
        painter.fillRect(key, Qt::black);
    }
    EXPECT_EQ(outside, restOutside);
}

TEST(DevicePicture, ScaleChangesWhileFramesArriveLeaveNoStaleKeys) {
    KeyboardPicture picture(1.0);
    const QRect start = picture.picture->geometry();
    const QSize sizes[] = {{900, 300}, {0, 0}, {301, 77}, {1, 1}, {700, 260}};
    int phase = 0;
    for (const QSize size : sizes) {
        picture.picture->resize(size);
        const std::vector<quint32> frame = test::RunningColours(picture.keys.size(), ++phase);
        for (size_t i = 0; i < picture.keys.size(); ++i)
            picture.Light(i, frame[i] & 0xFFFFFF, int(frame[i] >> 24));
        picture.panel->repaint();  // a zero-size picture must paint nothing and live
        Settle();
    }
    picture.picture->resize(start.size());
    picture.panel->repaint();
    Settle();
    // A picture built at this size from nothing, showing the same frame.
    KeyboardPicture fresh(1.0);
    const std::vector<quint32> last = test::RunningColours(fresh.keys.size(), phase);
    for (size_t i = 0; i < fresh.keys.size(); ++i)
        fresh.Light(i, last[i] & 0xFFFFFF, int(last[i] >> 24));
    Settle();
    EXPECT_EQ(FarPixels(picture.Grab(), fresh.Grab()), 0);
}

TEST(DevicePicture, BrokenOrOddCapImagesStillLeaveAPicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Smaller than its own corners, and one that is not an image at all.
    QImage tiny(3, 7, QImage::Format_ARGB32);
    tiny.fill(Qt::white);
    ASSERT_TRUE(tiny.save(dir.filePath("tiny.png")));
    QFile junk(dir.filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    const QString looks[] = {
        QStringLiteral("file='%1' corner='6,6,6,6'").arg(dir.filePath("tiny.png")),
        QStringLiteral("file='%1' corner='6,6,6,6'").arg(dir.filePath("junk.png")),
        QStringLiteral("file='images/no_such_key.svg' corner='6,6,6,6'"),
        QStringLiteral("file='%1' corner='60,60,60,60'").arg(dir.filePath("tiny.png")),
    };
    KeyboardPicture picture(1.5);
    for (size_t i = 0; i < std::size(looks); ++i) {
        picture.keys[i]->SetAttribute("normalimage", looks[i]);
        picture.keys[i]->SetAttribute("lightimage", looks[i]);
    }
    picture.Show(PictureScene::Running);
    const QImage shot = picture.Grab();
    ASSERT_FALSE(shot.isNull());
    // A key with its own images is still lit.
    CDeviceKeyButtonUI* good = picture.keys[10];
    const QPoint edge = picture.panel->mapTo(
        picture.window.get(), good->geometry().topLeft() + QPoint(good->width() / 2, 3));
    const QColor c = shot.pixelColor(edge);
    EXPECT_GT(std::max({c.red(), c.green(), c.blue()}), 100);
}

TEST(DevicePicture, LayersAreOpaqueAndTheirMemoryIsKnown) {
    KeyboardPicture picture(1.5);
    EXPECT_TRUE(picture.panel->testAttribute(Qt::WA_OpaquePaintEvent));
    picture.panel->repaint();
    const qint64 area = qint64(picture.panel->width()) * picture.panel->height() * 4;
    EXPECT_GE(picture.panel->LayerBytes(), area);
    // The composed picture, and per key what it is composed from: caps that alike keys share,
    // label boxes and masks.
    EXPECT_LT(picture.panel->LayerBytes(), 2 * area) << "whole layers kept besides the picture";
}

}  // namespace
}  // namespace rerov::ui
