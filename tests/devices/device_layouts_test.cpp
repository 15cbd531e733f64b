// The four page layouts of the skin: the keyboard picture follows the key matrix with keys
// sized as on a full keyboard and labelled by their names; the other pictures show their
// lights. The keyboard page is also rendered to a PNG for people to look at.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "controls/device_key_button.h"
#include "controls/select_panel.h"
#include "devices/family_devices.h"
#include "devices/preview/preview_tables.h"
#include "pages/device_page.h"
#include "tests/devices/family_page_support.h"

namespace rerov {
namespace {

using testing::BuildFamilyPage;
using testing::LayOut;

// The key matrix (light index per column and row) of the keyboard's key data; lights from
// kKeyLights on have no button.
using preview::kKeyLights;
using preview::kKeyMatrix;
// The page area of the fitted main window at 96 DPI.
constexpr QSize kPageArea(1000, 519);

// Where `widget` sits in `page`'s coordinates.
QRect InPage(const QWidget* widget, const QWidget* page) {
    // mapTo converts the widget's own origin into page coordinates and the size is kept, so the
    // result can index the image grabbed from the whole page, where the widget's own geometry()
    // would be relative to its parent.
    return QRect(widget->mapTo(page, QPoint(0, 0)), widget->size());
}

// Returns only direct children of the select panel that are CDeviceKeyButtonUI, because children()
// does not descend into nested containers; gives an empty list when the page has no select panel.
std::vector<ui::CDeviceKeyButtonUI*> PanelButtons(const CDevicePageUI& page) {
    std::vector<ui::CDeviceKeyButtonUI*> buttons;
    if (page.SelectPanel() == nullptr) return buttons;
    for (QObject* child : page.SelectPanel()->children()) {
        if (auto* button = qobject_cast<ui::CDeviceKeyButtonUI*>(child)) buttons.push_back(button);
    }
    return buttons;
}

// geometry() is in the panel's coordinates, so each button is checked against the panel's own
// rect(). The inner loop starts at i + 1, so every pair is tested exactly once: n buttons make
// n(n-1)/2 checks. The page must have a select panel, since its rect is read directly.
void ExpectNoOverlapInsidePanel(const CDevicePageUI& page) {
    const std::vector<ui::CDeviceKeyButtonUI*> buttons = PanelButtons(page);
    const QRect panel = page.SelectPanel()->rect();
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_TRUE(panel.contains(buttons[i]->geometry()))
            << buttons[i]->objectName().toStdString() << " leaves the picture";
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            EXPECT_FALSE(buttons[i]->geometry().intersects(buttons[j]->geometry()))
                << buttons[i]->objectName().toStdString() << " overlaps "
                << buttons[j]->objectName().toStdString();
        }
    }
}

// Each key index in the matrix must name exactly one button, "key_N", and that button must also be
// the page's light N, lit. The final size check also catches a matrix that lists an index twice:
// matrixKeys would count it twice while only one button carries the name.
TEST(DeviceLayoutsKeyboard, EveryMatrixKeyOnceAsKeyAndLight) {
    std::unique_ptr<CDevicePageUI> page = BuildFamilyPage(kFamilyKeyboard);
    ASSERT_NE(page->SelectPanel(), nullptr);
    EXPECT_EQ(page->SelectPanel()->objectName(), "keyboard_device_key_light");

    // operator[] inserts a zero count for a name no button carries, so a missing key shows up as 0
    // instead of 1 below.
    std::map<QString, int> names;
    for (ui::CDeviceKeyButtonUI* button : PanelButtons(*page)) ++names[button->objectName()];
    int matrixKeys = 0;
    for (const auto& column : kKeyMatrix) {
        for (int index : column) {
            // Matrix cells holding kKeyLights or more are empty positions with no button, so they
            // are neither counted nor looked up.
            if (index >= kKeyLights) continue;
            ++matrixKeys;
            const QString name = QStringLiteral("key_%1").arg(index);
            EXPECT_EQ(names[name], 1) << name.toStdString();
            ASSERT_NE(page->KeyButton(index), nullptr) << index;
            EXPECT_EQ(page->Light(index), page->KeyButton(index)) << index;
            EXPECT_EQ(page->Light(index)->GetLightOn(), 1) << index;
        }
    }
    // No button that the matrix does not hold.
    EXPECT_EQ(PanelButtons(*page).size(), static_cast<size_t>(matrixKeys));
    // The first index past the lit range must have no button, so the mapping stops at kKeyLights.
    EXPECT_EQ(page->KeyButton(kKeyLights), nullptr);
}

TEST(DeviceLayoutsKeyboard, KeysSitInTheirMatrixColumnsAndRows) {
    std::unique_ptr<CDevicePageUI> page = BuildFamilyPage(kFamilyKeyboard);
    ExpectNoOverlapInsidePanel(*page);
    // Left to right along every row, top to bottom down every column.
    for (int row = 0; row < 6; ++row) {
        int previousRight = -1;
        for (int column = 0; column < 23; ++column) {
            const int index = kKeyMatrix[column][row];
            if (index >= kKeyLights) continue;
            const QRect key = page->KeyButton(index)->geometry();
            EXPECT_GT(key.left(), previousRight) << "row " << row << " column " << column;
            previousRight = key.right();
        }
    }
    for (int column = 0; column < 23; ++column) {
        int previousBottom = -1;
        for (int row = 0; row < 6; ++row) {
            const int index = kKeyMatrix[column][row];
            if (index >= kKeyLights) continue;
            const QRect key = page->KeyButton(index)->geometry();
            EXPECT_GT(key.top(), previousBottom) << "row " << row << " column " << column;
            previousBottom = key.bottom();
        }
    }
}

TEST(DeviceLayoutsKeyboard, KeysSizedAsOnAFullKeyboard) {
    std::unique_ptr<CDevicePageUI> page = BuildFamilyPage(kFamilyKeyboard);
    // Key 64 is the reference one-unit key that every width below is measured against.
    const QRect letter = page->KeyButton(64)->geometry();  // A
    struct Wide {
        int index;
        double minimumUnits;
        const char* name;
    };
    const Wide wide[] = {{108, 5.5, "Space"}, {95, 2.5, "right Shift"}, {34, 1.9, "Backspace"},
                         {42, 1.4, "Tab"},    {63, 1.7, "Caps Lock"},   {84, 1.2, "left Shift"},
                         {75, 1.2, "Enter"},  {105, 1.2, "left Ctrl"}};
    // Adding 2 pixels to the width turns a key's width into its pitch. For example, a 30-pixel
    // letter gives a 32-pixel unit, so Space passes only when its width + 2 is at least 5.5 * 32 =
    // 176.
    const double unit = letter.width() + 2;  // pitch of a one-unit key
    for (const Wide& key : wide) {
        // The same 2 pixels are added to the wide key, so a key spanning n units with gaps inside
        // it, n * unit - 2 wide, meets exactly n units.
        EXPECT_GE(page->KeyButton(key.index)->width() + 2, key.minimumUnits * unit) << key.name;
    }
    // Keypad Enter spans two rows; ordinary keys are square.
    EXPECT_GE(page->KeyButton(118)->height(), 2 * letter.height());
    EXPECT_EQ(letter.width(), letter.height());
    // The picture is designed as wide as a keyboard; the page scales it to its room.
    EXPECT_GE(page->SelectPanel()->width(), 540);
}

// One expected label: the key index, the "_namekey" property it must carry and the text drawn on
// the key.
struct LabelCase {
    int index;
    const char* nameKey;
    const char* label;
};

TEST(DeviceLayoutsKeyboard, LabelsAreTheKeyNames) {
    // Cases 104 and 108 cover the empty ends: 104 has neither a name key nor a label, while 108
    // has a name key but draws no text.
    const LabelCase cases[] = {
        {0, "keyboard_key_Esc", "Esc"},
        {1, "keyboard_key_F1", "F1"},
        {12, "keyboard_key_F12", "12"},
        {16, "keyboard_key_GM", "G"},
        {17, "keyboard_key_Launch App2", "Ca"},
        {19, "keyboard_key_Volume Down", "V\u25be"},
        {21, "keyboard_key_`", "`"},
        {31, "keyboard_key_0", "0"},
        {34, "keyboard_key_BackSpace", "Bksp"},
        {55, "keyboard_key_xiegang", "\\"},
        {62, "keyboard_key_K42", "#"},
        {64, "keyboard_key_A", "A"},
        {79, "keyboard_key_K132", "Hk"},
        {84, "keyboard_key_LShift", "\u21e7"},
        {92, "keyboard_key_<", ","},
        {102, "keyboard_key_K45", "\\"},
        {104, "", ""},  // its factory code names no key
        {108, "keyboard_key_Space", ""},
        {110, "keyboard_key_FN", "Fn"},
        {111, "keyboard_key_App", "\u2261"},
        {116, "keyboard_key_Num 0", "0"},
        {118, "keyboard_key_Num Enter", "\u21b5"},
        {120, "keyboard_key_M1", "M1"},
        {124, "keyboard_key_M5", "M5"},
        {125, "keyboard_key_RWin", "\u229e"},
    };
    std::unique_ptr<CDevicePageUI> page = BuildFamilyPage(kFamilyKeyboard);
    for (const LabelCase& c : cases) {
        ui::CDeviceKeyButtonUI* key = page->KeyButton(c.index);
        ASSERT_NE(key, nullptr) << c.index;
        // Both sides are compared as QStrings built from UTF-8, so the non-ASCII symbols in the
        // table match the button text.
        EXPECT_EQ(key->property("_namekey").toString(), QString::fromUtf8(c.nameKey)) << c.index;
        EXPECT_EQ(key->GetText(), QString::fromUtf8(c.label)) << c.index;
    }
    // Every other key resolves to a name as well, shown in full as its tooltip.
    for (ui::CDeviceKeyButtonUI* key : PanelButtons(*page)) {
        // key_104 is skipped because its expected name key is empty, as the table above shows.
        if (key->objectName() == QLatin1String("key_104")) continue;
        EXPECT_TRUE(key->property("_namekey").toString().startsWith(QLatin1String("keyboard_key_")))
            << key->objectName().toStdString();
        EXPECT_FALSE(key->toolTip().isEmpty()) << key->objectName().toStdString();
    }
}

// One family's expected picture: its panel name and how many key buttons and lights it must have,
// counted from index 0.
struct FamilyLayoutCase {
    int family;
    const char* panel;
    int keys;
    int lights;
};

TEST(DeviceLayoutsFamilies, PicturesShowEveryLightAndButton) {
    // The mouse pad and headset expect 0 keys, so their key loop does not run and only their
    // lights are checked.
    const FamilyLayoutCase cases[] = {
        {kFamilyMouse, "mouse_device_key_light", 11, 15},
        {kFamilyMousePad, "mousepad_device_key_light", 0, 15},
        {kFamilyHeadset, "ri6533_device_key_light", 0, 13},
    };
    for (const FamilyLayoutCase& c : cases) {
        // SCOPED_TRACE adds the panel name to every failure reported inside this loop, so it shows
        // which family failed.
        SCOPED_TRACE(c.panel);
        std::unique_ptr<CDevicePageUI> page = BuildFamilyPage(c.family);
        ASSERT_NE(page->SelectPanel(), nullptr);
        EXPECT_EQ(page->SelectPanel()->objectName(), c.panel);
        for (int key = 0; key < c.keys; ++key) EXPECT_NE(page->KeyButton(key), nullptr) << key;
        for (int light = 0; light < c.lights; ++light) {
            EXPECT_NE(page->Light(light), nullptr) << light;
        }
        // Only the first index past the expected count is checked, so at least c.lights lights
        // exist and light c.lights does not.
        EXPECT_EQ(page->Light(c.lights), nullptr);
        ExpectNoOverlapInsidePanel(*page);
    }
}

TEST(DeviceLayoutsRender, KeyboardPageToPng) {
    std::unique_ptr<CDevicePageUI> page = BuildFamilyPage(kFamilyKeyboard);
    // The page is laid out at kPageArea first, so the grab below has the size of the fitted main
    // window.
    LayOut(*page, kPageArea);
    CZidiraUSBDevice& device = page->Device();
    // A colour sweep over the columns, so the picture shows lit keys as the preview would.
    for (int column = 0; column < 23; ++column) {
        for (int row = 0; row < 6; ++row) {
            const int light = kKeyMatrix[column][row];
            if (light >= kKeyLights) continue;
            // The hue steps 15 degrees per column: column 0 gets hue 0 and column 22 gets hue 330.
            const int hue = column * 15;
            const QColor colour = QColor::fromHsv(hue, 255, 255);
            // The colour is packed with 0xFF in the top byte, then blue, green and red from high
            // to low, so hue 0 (255, 0, 0) becomes 0xFF0000FF.
            device.SetLightColor(
                light, 0xFF000000u | (colour.blue() << 16) | (colour.green() << 8) | colour.red());
        }
    }
    // Streaming a frame pushes the whole colour list to the page's lights before the page is
    // grabbed.
    device.StreamLightFrame();
    const QImage image = page->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // The PNG goes to the directory named by the REROV_DEVICE_PNG_DIR macro, and a failed save is
    // reported with its path.
    const QString path = QDir(QStringLiteral(REROV_DEVICE_PNG_DIR)).filePath("keyboard_page.png");
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    // The Esc key (orange end of the sweep) is lit: red outweighs blue over its face.
    const QRect esc = InPage(page->KeyButton(0), page.get());
    long red = 0;
    long blue = 0;
    // QRect bottom() and right() are inclusive, so the loops cover every pixel of the key's face.
    // Summing over the face, instead of reading one pixel, keeps an edge or label from deciding
    // the check.
    for (int y = esc.top(); y <= esc.bottom(); ++y) {
        for (int x = esc.left(); x <= esc.right(); ++x) {
            red += image.pixelColor(x, y).red();
            blue += image.pixelColor(x, y).blue();
        }
    }
    // Red has to be more than twice blue across the whole face.
    EXPECT_GT(red, 2 * blue) << "Esc is not lit";
}

TEST(DeviceLayoutsRender, OtherFamiliesToPng) {
    const std::pair<int, const char*> families[] = {{kFamilyMouse, "mouse_page.png"},
                                                    {kFamilyMousePad, "mousepad_page.png"},
                                                    {kFamilyHeadset, "headset_page.png"}};
    for (const auto& [family, file] : families) {
        std::unique_ptr<CDevicePageUI> page = BuildFamilyPage(family);
        LayOut(*page, kPageArea);
        CZidiraUSBDevice& device = page->Device();
        for (int light = 0; light < device.LightCount(); ++light) {
            // Hues are spread evenly over the lights using integer division: with 15 lights, light
            // 1 gets hue 24 and light 14 gets hue 336. Light 0 always gets hue 0, which is red.
            const QColor colour = QColor::fromHsv(light * 360 / device.LightCount(), 255, 255);
            device.SetLightColor(
                light, 0xFF000000u | (colour.blue() << 16) | (colour.green() << 8) | colour.red());
        }
        device.StreamLightFrame();
        const QImage image = page->grab().toImage();
        const QString path = QDir(QStringLiteral(REROV_DEVICE_PNG_DIR)).filePath(file);
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        // Light 0 is red: its face shows more red than blue.
        const QRect light = InPage(page->Light(0), page.get());
        // Only the centre pixel of light 0 is read, which is enough for a single-colour
        // comparison.
        const QColor centre = image.pixelColor(light.center());
        EXPECT_GT(centre.red(), centre.blue()) << file;
    }
}

}  // namespace
}  // namespace rerov
