/*
 * Builds a device picture from a skin layout inside a window with a fixed background. The window
 * is sized from the picture's design bounds times a scale, plus a 10-pixel margin on each side.
 * The constructor also collects the picture's key buttons sorted by number. Show then drives one
 * scene's lights, marks and pointer events on those keys, and Grab renders the window to an image.
 */
#include "tests/controls/picture_fixture.h"

#include <QApplication>
#include <QColor>
#include <algorithm>
#include <cmath>

#include "controls/device_key_button.h"
#include "controls/device_picture.h"
#include "controls/select_panel.h"
#include "tests/controls/test_support.h"

namespace rerov::ui::test {
namespace {

constexpr int kMargin = 10;
constexpr quint32 kStaticColour = 0xFF8030;  // a light blue (byte 0 is red)

// Reads the number after the four-character prefix of the object name, so "key_12" gives 12.
// Sorting by this number puts key_10 after key_9, where sorting by text would not.
int KeyNumber(const QWidget* key) { return key->objectName().mid(4).toInt(); }

}  // namespace

KeyboardPicture::KeyboardPicture(double scale) {
    window = std::make_unique<CControlUI>();
    window->SetBkColor(0xFF0B0D11);
    // The recorder is a member declared before the window, so it is destroyed after the window and
    // the bridge.
    auto* bridge = new NotifyBridge(window.get());
    bridge->AddNotifier(&recorder);
    picture = new CDevicePictureUI(window.get());
    picture->SetAttribute(QStringLiteral("bkimage"), QStringLiteral("images/picture_glow.svg"));
    picture->SetAttribute(QStringLiteral("picture"),
                          QStringLiteral("XML\\DeviceXml\\keyboard_picture.xml"));
    // The picture builds its content when polished; its design box sizes the window.
    picture->ensurePolished();
    const QRect design = picture->DesignBounds();
    // The size is rounded up, so a design width of 401 at scale 1.5 gives 602 pixels and a window
    // width of 622.
    const QSize drawn(int(std::ceil(design.width() * scale)),
                      int(std::ceil(design.height() * scale)));
    picture->setGeometry(kMargin, kMargin, drawn.width(), drawn.height());
    window->resize(drawn + QSize(2 * kMargin, 2 * kMargin));
    window->show();
    QApplication::processEvents();
    bridge->Attach(window.get());
    panel = picture->findChild<CSelectPanelUI*>();
    // Without a select panel the key list stays empty, and Light does nothing. The tests check the
    // panel before using the fixture.
    if (panel == nullptr) return;
    for (auto* key : panel->findChildren<CDeviceKeyButtonUI*>()) keys.push_back(key);
    std::sort(keys.begin(), keys.end(),
              [](const QWidget* a, const QWidget* b) { return KeyNumber(a) < KeyNumber(b); });
}

KeyboardPicture::~KeyboardPicture() = default;

void KeyboardPicture::Light(size_t i, quint32 colour, int level) {
    // An index past the key list is ignored rather than indexing out of range.
    if (i < keys.size()) keys[i]->SetKeyLight(colour, level, 1);
}

std::vector<quint32> RunningColours(size_t count, int phase) {
    std::vector<quint32> colours;
    for (size_t i = 0; i < count; ++i) {
        // The hue steps 17 degrees per key and 9 per phase. The level cycles through 255, 195, 135
        // and 75. For key 0 at phase 0 the hue is 0, pure red, giving 0xFF0000FF.
        const QColor c = QColor::fromHsv(int((i * 17 + size_t(phase) * 9) % 360), 255, 255);
        const quint32 level = 255 - quint32((i + size_t(phase)) % 4) * 60;
        colours.push_back(level << 24 | quint32(c.blue()) << 16 | quint32(c.green()) << 8 |
                          quint32(c.red()));
    }
    return colours;
}

void KeyboardPicture::Show(PictureScene scene) {
    if (scene == PictureScene::Running) {
        const std::vector<quint32> colours = RunningColours(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            Light(i, colours[i] & 0xFFFFFF, int(colours[i] >> 24));
    } else {
        for (size_t i = 0; i < keys.size(); ++i) Light(i, kStaticColour, 255);
    }
    // Every key index used below is under 46, which the size check guarantees.
    if (scene == PictureScene::Selection && keys.size() > 45) {
        keys[5]->SetKeyUnsetMarkHidden(0);  // the key the editor shows
        keys[20]->SetKeySetMarkHidden(0);   // edited keys
        keys[21]->SetKeySetMarkHidden(0);
        keys[41]->SetPendingMark(1);
        Enter(keys[40]);  // the pointer over a key
    }
    if (scene == PictureScene::Drag) {
        // The drag is pressed and moved but never released, so the grab shows the rectangle while
        // the drag is still under way.
        Press(panel, QPoint(panel->width() / 5, panel->height() / 4));
        Move(panel, QPoint(panel->width() / 2, panel->height() * 3 / 4));
    }
    QApplication::processEvents();
}

QImage KeyboardPicture::Grab() const { return window->grab().toImage(); }

}  // namespace rerov::ui::test
