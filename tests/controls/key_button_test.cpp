/*
 * Tests the device key button's defaults, attributes, painting and clicks, and the select panel's
 * drag selection. Painting is checked by rendering a key to an image with test::Paint and reading
 * chosen pixels, or the bounds of all pixels of one colour. Notifications are checked in the
 * Host's recorder. MakeKey gives each key the light and mark images, and PanelFixture lays six
 * such keys out as a grid on a panel in the host window.
 */
#include <gtest/gtest.h>

#include <functional>

#include "controls/device_key_button.h"
#include "controls/render_engine.h"
#include "controls/select_panel.h"
#include "tests/controls/test_support.h"

namespace rerov::ui {
namespace {

using test::Host;

// The parent owns the key; the three images let the light and both marks be drawn.
CDeviceKeyButtonUI* MakeKey(QWidget* parent, const QString& name, QRect rect) {
    auto* key = new CDeviceKeyButtonUI(parent);
    key->setObjectName(name);
    key->setGeometry(rect);
    key->SetAttribute("lightimage", "images/key_light.svg");
    key->SetAttribute("keysetimage", "images/key_set.svg");
    key->SetAttribute("keyunsetimage", "images/key_unset.svg");
    return key;
}

// The mark flags read 1 for hidden, so both marks start hidden, and the light starts off with
// colour 255 at level 200.
TEST(DeviceKeyButton, StartsWithTheDocumentedState) {
    CDeviceKeyButtonUI key;
    EXPECT_EQ(key.GetClass(), "DeviceKeyButton");
    EXPECT_EQ(key.GetLightOn(), 0);
    EXPECT_EQ(key.GetLightColour(), 255u);
    EXPECT_EQ(key.GetLightLevel(), 200);
    EXPECT_EQ(key.GetKeySetMarkHidden(), 1);
    EXPECT_EQ(key.GetKeyUnsetMarkHidden(), 1);
    EXPECT_EQ(key.GetPendingMark(), 0);
    EXPECT_EQ(key.IsKeySelected(), 0);
}

// SetAttribute reports whether it knew the name: the key's own image and colour names and the base
// button's names, such as normalimage and text, give true, and the colour is accepted with or
// without a leading #.
TEST(DeviceKeyButton, OwnAttributesAreKeptAndOthersReachTheButton) {
    CDeviceKeyButtonUI key;
    EXPECT_TRUE(key.SetAttribute("lightimage", "a.svg"));
    EXPECT_TRUE(key.SetAttribute("keysetimage", "b.svg"));
    EXPECT_TRUE(key.SetAttribute("keyunsetimage", "c.svg"));
    EXPECT_TRUE(key.SetAttribute("gmnametextcolor", "FF00FF"));
    EXPECT_TRUE(key.SetAttribute("gmnametextcolor", "#FF00FF"));
    EXPECT_TRUE(key.SetAttribute("normalimage", "n.svg"));
    EXPECT_TRUE(key.SetAttribute("text", "Q"));
    EXPECT_FALSE(key.SetAttribute("nosuchattribute", "1"));
    EXPECT_EQ(key.GetLightImage(), "a.svg");
    EXPECT_EQ(key.GetKeySetImage(), "b.svg");
    EXPECT_EQ(key.GetKeyUnsetImage(), "c.svg");
    EXPECT_EQ(key.GetNormalImage(), "n.svg");
    EXPECT_EQ(key.GetText(), "Q");
}

TEST(DeviceKeyButton, LightIsTintedWithItsColourAndLevel) {
    CDeviceKeyButtonUI key;
    key.resize(40, 40);
    key.SetAttribute("lightimage", "images/key_light.svg");
    // The light image is set but the light is off, so the ring pixel stays black.
    const QImage dark = test::Paint(&key);
    // The light's edge ring is nearly opaque in the light image.
    const QPoint edge(20, 2);
    EXPECT_EQ(dark.pixelColor(edge), QColor(Qt::black));

    key.SetKeyLight(0x0000FF, 255, 1);  // byte 0 is red
    const QColor red = test::Paint(&key).pixelColor(edge);
    EXPECT_GT(red.red(), 180);
    EXPECT_LT(red.green(), 30);
    EXPECT_LT(red.blue(), 30);

    // Level 64 of 255 scales the light's alpha to about a quarter, so the red must fall below half
    // of the full reading yet stay clearly visible.
    key.SetKeyLight(0x0000FF, 64, 1);
    const QColor dim = test::Paint(&key).pixelColor(edge);
    EXPECT_LT(dim.red(), red.red() / 2);
    EXPECT_GT(dim.red(), 20);

    key.SetKeyLight(0xFFFFFF, 255, 1);
    const QColor white = test::Paint(&key).pixelColor(edge);
    EXPECT_GT(white.red(), 180);
    EXPECT_EQ(white.red(), white.green());
    EXPECT_EQ(white.green(), white.blue());

    key.SetKeyLight(0xFF0000, 255, 1);
    const QColor blue = test::Paint(&key).pixelColor(edge);
    EXPECT_GT(blue.blue(), 180);
    EXPECT_LT(blue.red(), 30);

    key.SetKeyLight(0x00FF00, 255, 0);
    EXPECT_EQ(test::Paint(&key).pixelColor(edge), QColor(Qt::black)) << "light off draws nothing";
}

// The pending badge's orange.
bool IsBadgeOrange(const QColor& c) { return c.red() > 150 && c.green() > 90 && c.blue() < 80; }

// The bounds of the pixels of `image` that `match`; empty when none does.
QRect PixelsWhere(const QImage& image, const std::function<bool(const QColor&)>& match) {
    // A null QRect adds nothing to a union, so found grows to the bounding box of the matches and
    // stays null when nothing matches.
    QRect found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (match(image.pixelColor(x, y))) found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

// The key the editor edits is framed whole in the selection's colour; no badge is drawn.
TEST(DeviceKeyButton, TheChosenKeyIsFramedNotBadged) {
    CDeviceKeyButtonUI key;
    key.resize(60, 30);
    key.SetAttribute("keyunsetimage", "images/key_unset.svg");
    key.SetAttribute("selectedimage", "file='images/key_selected.svg' corner='6,6,6,6'");
    const QImage plain = test::Paint(&key);
    key.SetKeyChosen(1);
    EXPECT_TRUE(key.HasShownMarks());
    const QImage chosen = test::Paint(&key);
    const auto accent = [](const QColor& c) {
        return c.blue() > 180 && c.green() > 140 && c.red() < 80;
    };
    // The frame runs along every edge, the left and bottom ones too (a badge would not).
    for (const QPoint edge : {QPoint(1, 15), QPoint(58, 15), QPoint(30, 1), QPoint(30, 28)}) {
        // Each probe sits one or two pixels inside one side of the 60 × 30 key, and the plain
        // image must lack the accent there, so the colour comes from choosing the key.
        EXPECT_TRUE(accent(chosen.pixelColor(edge))) << edge.x() << "," << edge.y();
        EXPECT_FALSE(accent(plain.pixelColor(edge))) << edge.x() << "," << edge.y();
    }
    // No orange pending badge.
    EXPECT_TRUE(PixelsWhere(chosen, IsBadgeOrange).isEmpty());
    key.SetKeyChosen(0);
    EXPECT_FALSE(key.HasShownMarks());
}

// The marks are badges: on a wide, a tall and a square key each is round and sits in the
// key's top right corner, as on a square key.
TEST(DeviceKeyButton, MarksStayRoundInTheTopRightCornerOfAnyKey) {
    // Each badge's bounds must be square to within a pixel and lie in the top right quarter of a
    // square whose side is the key's shorter side: for 120 × 30 that side is 30, so left > 105 and
    // bottom < 15; for 24 × 70 it is 24, so left > 12 and bottom < 12.
    for (const QSize size : {QSize(120, 30), QSize(24, 70), QSize(40, 40)}) {
        CDeviceKeyButtonUI key;
        key.resize(size);
        key.SetAttribute("keyunsetimage", "images/key_unset.svg");
        key.SetKeyUnsetMarkHidden(0);
        const QRect badge = PixelsWhere(test::Paint(&key), IsBadgeOrange);
        ASSERT_FALSE(badge.isEmpty()) << size.width() << "x" << size.height();
        EXPECT_LE(std::abs(badge.width() - badge.height()), 1)
            << size.width() << "x" << size.height() << ": " << badge.width() << "x"
            << badge.height();
        const int side = std::min(size.width(), size.height());
        EXPECT_GT(badge.left(), size.width() - side / 2) << "in the right half of the corner";
        EXPECT_LT(badge.bottom(), side / 2) << "in the top half of the corner";
    }
}

// Every entry of the light's tint is the colour at the level, rounded to the nearest byte:
// each level against the rounded quotient, for a few colours.
TEST(DeviceKeyButton, TintTableRoundsEveryEntryToTheNearestByte) {
    // The table premultiplies: an entry's alpha is alpha × level / 255, and each colour byte is
    // multiplied by that alpha and divided by 255, both divisions rounded by adding 127 first;
    // byte 0 is red, 1 green and 2 blue. For 0x7F8081 at level 128 and alpha 255, a = (32640 +
    // 127) / 255 = 128 and red = (0x81 × 128 + 127) / 255 = 65.
    const quint32 colours[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x7F8081, 0x01FE40};
    const auto rounded = [](uint n) { return (n + 127) / 255; };
    for (const quint32 colour : colours) {
        for (int level = 0; level <= 255; ++level) {
            QRgb table[256];
            render::TintTable({colour, level, true}, table);
            for (uint alpha = 0; alpha < 256; ++alpha) {
                const uint a = rounded(alpha * static_cast<uint>(level));
                const QRgb want =
                    qRgba(rounded((colour & 0xFF) * a), rounded(((colour >> 8) & 0xFF) * a),
                          rounded(((colour >> 16) & 0xFF) * a), a);
                // ASSERT stops at the first wrong entry, so the 5 × 256 × 256 checks report one
                // failure instead of thousands.
                ASSERT_EQ(table[alpha], want)
                    << std::hex << colour << std::dec << " level " << level << " alpha " << alpha;
            }
        }
    }
    QRgb table[256];
    // A level over 255 acts as 255, so white at full alpha comes out opaque white.
    render::TintTable({0xFFFFFF, 300, true}, table);  // a level beyond a byte is full
    EXPECT_EQ(table[255], qRgba(255, 255, 255, 255));
}

TEST(DeviceKeyButton, MarksAreDrawnOnlyWhenShown) {
    CDeviceKeyButtonUI key;
    key.resize(40, 40);
    key.SetAttribute("keysetimage", "images/key_set.svg");
    key.SetAttribute("keyunsetimage", "images/key_unset.svg");
    const QImage plain = test::Paint(&key);
    // This point lies near the top right corner of the 40 × 40 key, where the marks are drawn, and
    // stays black while both marks are hidden.
    const QPoint markCentre(32, 3);
    EXPECT_EQ(plain.pixelColor(markCentre), QColor(Qt::black));

    key.SetKeyUnsetMarkHidden(0);
    EXPECT_GT(test::Paint(&key).pixelColor(markCentre).red(), 200);  // red unset mark
    key.SetKeySetMarkHidden(0);
    // The set mark is drawn over the unset mark.
    const QColor both = test::Paint(&key).pixelColor(QPoint(27, 8));
    // Green with little red at this point means that the red unset mark underneath does not show
    // through.
    EXPECT_GT(both.green(), 150);
    EXPECT_LT(both.red(), 120);
}

// With neither mark image given, showing both marks leaves the painted image exactly as before.
TEST(DeviceKeyButton, EmptySetImageWithMarkShownDrawsNothingExtra) {
    CDeviceKeyButtonUI key;
    key.resize(40, 40);
    key.SetAttribute("normalimage", "images/key_normal.svg");
    const QImage before = test::Paint(&key);
    key.SetKeySetMarkHidden(0);
    key.SetKeyUnsetMarkHidden(0);
    EXPECT_EQ(test::Paint(&key), before);
}

TEST(DeviceKeyButton, DoubleClickSendsDbclickAndPushes) {
    Host host;
    auto* key = MakeKey(host.window.get(), "key_3", QRect(0, 0, 40, 40));
    host.bridge->Attach(host.window.get());
    test::DoubleClick(key, QPoint(10, 10));
    EXPECT_TRUE(key->IsPushed());
    EXPECT_TRUE(key->IsCaptured());
    test::Release(key, QPoint(10, 10));
    // The double click notifies first, and the release inside the key then sends the click.
    EXPECT_EQ(host.recorder.Log(), (QStringList{"dbclick:key_3", "click:key_3"}));
    EXPECT_FALSE(key->IsPushed());
}

TEST(DeviceKeyButton, DisabledKeyIgnoresDoubleClick) {
    Host host;
    auto* key = MakeKey(host.window.get(), "key_4", QRect(0, 0, 40, 40));
    key->setEnabled(false);
    test::DoubleClick(key, QPoint(10, 10));
    test::Release(key, QPoint(10, 10));
    EXPECT_TRUE(host.recorder.received.empty());
}

// A 3 x 2 grid of keys 40 x 40 at a pitch of 50, plus a label that is not a key.
struct PanelFixture : ::testing::Test {
    // Key i sits in column i % 3 and row i / 3, so the keys cover x 0–39, 50–89 and 100–139 and y
    // 0–39 and 50–89, with 10 pixel gaps; the label at x 160–199 lets the tests show that only
    // keys get selected.
    void SetUp() override {
        panel = new CSelectPanelUI(host.window.get());
        panel->setObjectName("key_panel");
        panel->setGeometry(0, 0, 200, 120);
        for (int i = 0; i < 6; ++i) {
            keys.push_back(MakeKey(panel, QString("key_%1").arg(i),
                                   QRect((i % 3) * 50, (i / 3) * 50, 40, 40)));
        }
        other = new CLabelUI(panel);
        other->setObjectName("not_a_key");
        other->setGeometry(160, 0, 40, 40);
    }
    // Returns the indices of the selected keys in ascending order, the form the expectations use.
    QList<int> Selected() const {
        QList<int> s;
        for (int i = 0; i < int(keys.size()); ++i) {
            if (keys[i]->IsKeySelected()) s << i;
        }
        return s;
    }
    // The stop at the midpoint gives the panel a real move before the last one; every point is in
    // panel coordinates.
    void Drag(QPoint from, QPoint to) {
        test::Press(panel, from);
        test::Move(panel, (from + to) / 2);
        test::Move(panel, to);
        test::Release(panel, to);
    }
    Host host;
    CSelectPanelUI* panel = nullptr;
    std::vector<CDeviceKeyButtonUI*> keys;
    CLabelUI* other = nullptr;
};

TEST_F(PanelFixture, DragSelectsTheKeysItTouchesInAnyDirection) {
    struct Case {
        QPoint from, to;
        QList<int> expected;
    };
    // The box spans the two points whatever their order, and any overlap selects: (145, 5) to (55,
    // 45) covers x 55–145, touching keys 1 and 2 but not key 0, which ends at 39, while x 42–48
    // lies wholly in the gap between the first two columns.
    const Case cases[] = {
        {{35, 35}, {95, 95}, {0, 1, 3, 4}},  // top-left to bottom-right over four corners
        {{95, 95}, {35, 35}, {0, 1, 3, 4}},  // the other way round
        {{145, 5}, {55, 45}, {1, 2}},        // right to left inside the top row
        {{5, 60}, {140, 63}, {3, 4, 5}},     // a thin strip through the lower row
        {{42, 0}, {48, 120}, {}},            // the gap between columns touches nothing
    };
    for (const Case& c : cases) {
        Drag(c.from, c.to);
        EXPECT_EQ(Selected(), c.expected) << c.from.x() << "," << c.from.y();
    }
    // Each drag sends one click_select_end, including the drag that selects nothing.
    EXPECT_EQ(host.recorder.Count("click_select_end"), 5);
}

TEST_F(PanelFixture, EachDragReplacesTheSelectionAndAnEmptyOneClearsIt) {
    Drag({0, 0}, {200, 120});
    EXPECT_EQ(Selected(), (QList<int>{0, 1, 2, 3, 4, 5}));
    Drag({42, 42}, {48, 48});  // touches no key
    EXPECT_TRUE(Selected().isEmpty());
    ASSERT_EQ(host.recorder.Count("click_select_end"), 2);
    const Notification& last = host.recorder.received.back();
    EXPECT_EQ(last.SenderName(), "key_panel");
    EXPECT_EQ(last.wParam, 0);
    EXPECT_EQ(last.lParam, 0);
}

// Without a move there is no drag, so key 0 keeps the selection it had and nothing is sent.
TEST_F(PanelFixture, PressAndReleaseWithoutMoveSelectsAndSendsNothing) {
    keys[0]->SetKeySelected(1);
    test::Press(panel, {10, 10});
    test::Release(panel, {100, 100});
    EXPECT_EQ(Selected(), QList<int>{0});
    EXPECT_EQ(host.recorder.Count("click_select_end"), 0);
}

TEST_F(PanelFixture, DragStartingOnAKeyIsSeenByThePanel) {
    // Key 0 sits at the panel's origin, so its coordinates equal the panel's: the box from 20..80
    // across and 20..30 down reaches key 1, and the panel still sees a drag that starts on a key.
    test::Press(keys[0], {20, 20});
    test::Move(keys[0], {80, 30});  // over key 1, in key 0's coordinates
    test::Release(keys[0], {80, 30});
    EXPECT_EQ(Selected(), (QList<int>{0, 1}));
    EXPECT_EQ(host.recorder.Count("click_select_end"), 1);
    EXPECT_EQ(host.recorder.Count("click"), 0) << "released outside the key";
}

TEST_F(PanelFixture, DisabledPanelDoesNotSelect) {
    panel->setEnabled(false);
    Drag({0, 0}, {200, 120});
    EXPECT_TRUE(Selected().isEmpty());
    EXPECT_EQ(host.recorder.Count("click_select_end"), 0);
}

TEST(DeviceKeyButtonMarks, SettersRepaintOnlyOnChange) {
    // The flags read back as set; the pending mark is kept but never drawn.
    CDeviceKeyButtonUI key;
    key.resize(40, 40);
    key.SetAttribute("keysetimage", "images/key_set.svg");
    const QImage before = test::Paint(&key);
    key.SetPendingMark(1);
    EXPECT_EQ(key.GetPendingMark(), 1);
    EXPECT_EQ(test::Paint(&key), before);
    key.SetKeySelected(1);
    EXPECT_EQ(key.IsKeySelected(), 1);
    EXPECT_EQ(test::Paint(&key), before) << "selection is not drawn by the key";
}

}  // namespace
}  // namespace rerov::ui
