/*
 * Builds the identity that discovery compares with supported-device rows, in two stages.
 * IdentityFromPath takes the four ids a canonical path names. IdentityOfOpened then replaces
 * vendor and product with what the device itself reports, and adds the opened collection's usage
 * page and usage. RowNamesInterface compares only the path ids; RowMatchesInterface compares the
 * usages as well.
 */
#include "device_link/interface_match.h"

#include "device_link/hid_device.h"

namespace rerov {

InterfaceIdentity IdentityFromPath(const std::string& path) {
    InterfaceIdentity identity;
    identity.vendorId = VendorIdFromPath(path);
    identity.productId = ProductIdFromPath(path);
    identity.interfaceNumber = InterfaceFromPath(path);
    identity.collectionNumber = CollectionFromPath(path);
    return identity;
}

InterfaceIdentity IdentityOfOpened(const HidDevice& device, const std::string& path) {
    InterfaceIdentity identity = IdentityFromPath(path);
    identity.vendorId = device.Attributes().vendorId;
    identity.productId = device.Attributes().productId;
    identity.usagePage = device.Caps().usagePage;
    identity.usage = device.Caps().usage;
    return identity;
}

bool RowNamesInterface(const SupportedDevice& row, const InterfaceIdentity& identity) {
    return row.vendorId == identity.vendorId && row.productId == identity.productId &&
           row.interfaceNumber == identity.interfaceNumber &&
           row.collectionNumber == identity.collectionNumber;
}

bool RowMatchesInterface(const SupportedDevice& row, const InterfaceIdentity& identity) {
    return RowNamesInterface(row, identity) && row.usagePage == identity.usagePage &&
           row.usage == identity.usage;
}

int MatchingRow(const std::vector<SupportedDevice>& rows, const InterfaceIdentity& identity) {
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows are tried in table order, so when two rows match, the earlier one wins.
        if (RowMatchesInterface(rows[i], identity)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace rerov
