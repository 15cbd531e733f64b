// The X server's device pixels turned into the window's coordinates, as the hook capture
// places a captured click before the stop button and the key field are compared with it.

#include "shell/hook_key_capture.h"

#include <gtest/gtest.h>

namespace rerov::shell {
namespace {

struct PlaceCase {
    QPoint device;
    QPoint screenOrigin;
    qreal scale;
    QPoint logical;
};

TEST(HookKeyCapture, DevicePixelsBecomeTheWindowsCoordinates) {
    const PlaceCase cases[] = {
        {{640, 360}, {0, 0}, 1.0, {640, 360}},
        {{640, 360}, {0, 0}, 2.0, {320, 180}},
        {{641, 361}, {0, 0}, 2.0, {321, 181}},       // rounded, as the window rounds
        {{2000, 500}, {1600, 0}, 2.0, {1800, 250}},  // a second screen right of the first
        {{300, 150}, {0, 0}, 1.5, {200, 100}},
        {{5, 5}, {0, 0}, 0.0, {5, 5}},  // a scale no screen has is no scale
    };
    for (const PlaceCase& c : cases) {
        EXPECT_EQ(LogicalOfDevicePixels(c.device, c.screenOrigin, c.scale), c.logical)
            << c.device.x() << "," << c.device.y() << " at " << c.scale;
    }
}

}  // namespace
}  // namespace rerov::shell
