#pragma once
// Finding a supported-device row's interface on a simulated bus.

#include <string>

#include "device_link/device_link.h"
#include "device_link/hid_device.h"
#include "device_link/supported_devices.h"
#include "sim/simulated_bus.h"

namespace rerov::test {

// The path of row `row` of the supported-device table on `bus` ("" when absent).
inline std::string PathOfRow(sim::SimulatedBus& bus, int row) {
    const SupportedDevice wanted = SupportedDevices()[static_cast<size_t>(row)];
    for (const std::string& candidate : bus.EnumeratePaths()) {
        if (VendorIdFromPath(candidate) == wanted.vendorId &&
            ProductIdFromPath(candidate) == wanted.productId &&
            InterfaceFromPath(candidate) == wanted.interfaceNumber &&
            CollectionFromPath(candidate) == wanted.collectionNumber) {
            return candidate;
        }
    }
    return {};
}

// Opens row `row`'s command interface on `link` as discovery does on arrival: the cable
// slot or, `receiver`, the receiver slot, and marks the link connected.
inline bool OpenCommandLink(sim::SimulatedBus& bus, DeviceLink& link, int row, bool receiver) {
    const std::string path = PathOfRow(bus, row);
    if (path.empty()) return false;
    HidDevice& hid = receiver ? link.Receiver() : link.Wired();
    if (!hid.Open(path, kCommandAccess)) return false;
    link.SetLinkMode(receiver ? LinkMode::Receiver : LinkMode::Wired);
    link.SetConnected(true);
    return true;
}

}  // namespace rerov::test
