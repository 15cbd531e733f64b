#include "devices/mousepad/mousepad_device.h"

#include "device_link/supported_devices.h"

namespace rerov {

CZidiraMousePadDevice::CZidiraMousePadDevice(std::shared_ptr<HidBackend> backend)
    : CLightBlockDevice({.readsDeviceInfo = true,
                         .takesDeviceLightingOnArrival = true,
                         .secondaryKind = kKindMousePad},
                        std::move(backend)) {}

}  // namespace rerov
