#pragma once
// The device families' factory: each family registers how its device object is made (one
// line in family_devices.cpp), and the factory configures it from the family's description
// and rows of the supported-device tables.

#include <memory>

#include "devices/czidira_usb_device.h"
#include "devices/headset/headset_device.h"
#include "devices/keyboard/keyboard_device.h"
#include "devices/mouse/mouse_device.h"
#include "devices/mousepad/mousepad_device.h"

namespace rerov {

/// True when family row `familyIndex` has registered how its device object is made.
bool HasFamilyDevice(int familyIndex);

/// The configuration of family row `familyIndex` (kFamilyMouse ... kFamilyHeadset) from the
/// family's description and the supported-device tables: counts, power-display flag, layout
/// path, light file name, family name, default-data index, family index and re-read delay;
/// an empty one for an unknown family.
DeviceConfig FamilyDeviceConfig(int familyIndex);

/// A device of family row `familyIndex` configured with FamilyDeviceConfig and `record` as
/// its device record; null for an unknown family.
std::unique_ptr<CZidiraUSBDevice> CreateFamilyDevice(int familyIndex, const SupportedDevice& record,
                                                     std::shared_ptr<HidBackend> backend = nullptr);

}  // namespace rerov
