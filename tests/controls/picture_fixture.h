#pragma once
// A keyboard picture built from the skin's generated layout, as the keyboard page hosts it,
// in a window of a fixed background; shared by the picture tests.

#include <QImage>
#include <memory>
#include <vector>

#include "controls/control_base.h"
#include "tests/controls/test_support.h"

namespace rerov::ui {
class CDevicePictureUI;
class CSelectPanelUI;
class CDeviceKeyButtonUI;
}  // namespace rerov::ui

namespace rerov::ui::test {

enum class PictureScene {
    Static,     // every key lit in one colour
    Running,    // a fixed wave of colours and levels
    Selection,  // static, plus the editor's selected key, set marks, a pending and a hot key
    Drag,       // static, with a rectangle drag under way
};

struct KeyboardPicture {
    /// Builds and shows the picture at `scale` times its design size.
    explicit KeyboardPicture(double scale);
    ~KeyboardPicture();
    /// Sets the lights, marks and pointer state of `scene`.
    void Show(PictureScene scene);
    /// Lights key `i` (in key-number order) with 0xBBGGRR at `level`.
    void Light(size_t i, quint32 colour, int level);
    /// The window as drawn now.
    QImage Grab() const;

    Recorder recorder;  // outlives the window
    std::unique_ptr<CControlUI> window;
    CDevicePictureUI* picture = nullptr;
    CSelectPanelUI* panel = nullptr;
    std::vector<CDeviceKeyButtonUI*> keys;  // key_0, key_1, ... in number order
};

/// The colour list of the running scene: one 0xLLBBGGRR word per light.
std::vector<quint32> RunningColours(size_t count, int phase = 0);

}  // namespace rerov::ui::test
