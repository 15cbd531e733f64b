#pragma once
// Discovery's matching of a HID interface against the supported-device table, the one
// rule the scan thread and rerovctl both use: the path names vendor, product, interface
// and collection; once the interface is open, its usage page and usage must be the row's
// too.

#include <cstdint>
#include <string>
#include <vector>

#include "device_link/supported_devices.h"

namespace rerov {

class HidDevice;

// What discovery compares against a row.
struct InterfaceIdentity {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t interfaceNumber = 0;
    uint16_t collectionNumber = 0;
    uint16_t usagePage = 0;  // known only once the interface is open
    uint16_t usage = 0;
};

// The four identifiers a canonical path names; usage page and usage 0.
InterfaceIdentity IdentityFromPath(const std::string& path);

// An interface opened from `path`: vendor and product as the device reports them,
// interface and collection from the path, usage page and usage of the opened collection.
InterfaceIdentity IdentityOfOpened(const HidDevice& device, const std::string& path);

// True when the row is for such an interface: vendor, product, interface and collection
// equal (the usage is not compared; it is known only after opening).
bool RowNamesInterface(const SupportedDevice& row, const InterfaceIdentity& identity);

// True when the row is this opened interface's: the four identifiers and the usage page
// and usage equal.
bool RowMatchesInterface(const SupportedDevice& row, const InterfaceIdentity& identity);

// The first row of `rows` that RowMatchesInterface; -1 when none.
int MatchingRow(const std::vector<SupportedDevice>& rows, const InterfaceIdentity& identity);

}  // namespace rerov
