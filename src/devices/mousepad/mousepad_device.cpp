/*
 * Builds the mouse pad as a light-block device that reads its information block.
 */
#include "devices/mousepad/mousepad_device.h"

namespace rerov {

CZidiraMousePadDevice::CZidiraMousePadDevice(std::shared_ptr<HidBackend> backend)
    : CLightBlockDevice({.readsDeviceInfo = true}, std::move(backend)) {}

}  // namespace rerov
