#pragma once
// The device families. The keyboard, the mouse and the mouse pad have their own headers; the
// headset has the base behaviour until its own operations are built; the factory configures
// a device from the family's rows of the supported-device tables.

#include <memory>

#include "devices/czidira_usb_device.h"
#include "devices/keyboard/keyboard_device.h"
#include "devices/mouse/mouse_device.h"
#include "devices/mousepad/mousepad_device.h"

namespace rerov {

/// The headset on its audio chip.
class CZidiraRI6533Device : public CZidiraUSBDevice {
  public:
    using CZidiraUSBDevice::CZidiraUSBDevice;
    std::string GetClass() const override { return "ZidiraRI6533Device"; }
};

/// The configuration of family row `familyIndex` (kFamilyMouse ... kFamilyHeadset) from the
/// supported-device tables: counts, power-display flag, layout path, light file name,
/// family name, default-data index and family index; an empty one for an unknown family.
DeviceConfig FamilyDeviceConfig(int familyIndex);

/// A device of family row `familyIndex` configured with FamilyDeviceConfig and `record` as
/// its device record; null for an unknown family.
std::unique_ptr<CZidiraUSBDevice> CreateFamilyDevice(int familyIndex, const SupportedDevice& record,
                                                     std::shared_ptr<HidBackend> backend = nullptr);

}  // namespace rerov
