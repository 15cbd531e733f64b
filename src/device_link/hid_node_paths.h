#pragma once
// The canonical paths of one hidraw node, built from what sysfs and udev tell about it: the
// device's ids, its USB interface and its report descriptor's top-level collections. Pure:
// the backend gathers the facts, this turns them into paths.

#include <cstdint>
#include <string>
#include <vector>

namespace rerov::hidraw {

// What the system tells about one hidraw node, as read; empty where it tells nothing.
struct HidNodeFacts {
    std::string node;             // the device node ("/dev/hidraw3")
    std::string hidId;            // HID_ID of the node's HID parent ("0003:0000372B:00001101")
    std::string interfaceNumber;  // bInterfaceNumber of its USB interface, hex ("01"); empty
                                  // off USB, taken as interface 0
    std::vector<uint8_t> reportDescriptor;  // the raw report descriptor
};

// "vid_%04x&pid_%04x&mi_%02x&col%02x#<node>"; without "&col" when collection is 0.
std::string CanonicalPath(uint16_t vendorId, uint16_t productId, int interfaceNumber,
                          int collection, const std::string& node);

// One canonical path per top-level collection of the node's report descriptor, "&colNN" left
// out when there is a single one (see HidBackend). Empty, with a one-line reason in *skipped
// (when given), for a node that cannot be used: no node, no readable HID_ID, or a report
// descriptor that is missing or does not parse.
std::vector<std::string> HidNodePaths(const HidNodeFacts& facts, std::string* skipped);

}  // namespace rerov::hidraw
