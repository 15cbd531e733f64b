#pragma once
// A family's device object made as the program's factory makes it (configuration from the
// family's description, the record of its command row), typed as the family's class.

#include <memory>

#include "device_link/supported_devices.h"
#include "devices/family_devices.h"

namespace rerov::test {

// The device of family row `family` on `backend`, with the record of interface row
// `commandRow`; null when the factory makes no `Device` for that family.
template <class Device>
std::unique_ptr<Device> MakeFamilyDevice(int family, int commandRow,
                                         std::shared_ptr<HidBackend> backend) {
    std::unique_ptr<CZidiraUSBDevice> made = CreateFamilyDevice(
        family, SupportedDevices()[static_cast<size_t>(commandRow)], std::move(backend));
    auto* typed = dynamic_cast<Device*>(made.get());
    if (typed == nullptr) return nullptr;
    made.release();
    return std::unique_ptr<Device>(typed);
}

}  // namespace rerov::test
