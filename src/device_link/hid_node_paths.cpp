/*
 * Turns the facts the backend gathered about one hidraw node into its canonical paths, without
 * asking the system anything itself. HidNodePaths checks the node name, takes vendor and product
 * from HID_ID, reads the hex interface number, parses the report descriptor and calls
 * CanonicalPath once per top-level collection. Skip records why a node is unusable and returns the
 * empty list that tells the caller to pass the node by.
 */
#include "device_link/hid_node_paths.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "device_link/report_descriptor.h"

namespace rerov::hidraw {
namespace {

// Vendor and product from a HID_ID property ("bus:vendor:product", hexadecimal).
bool ParseHidId(const std::string& hidId, uint16_t* vid, uint16_t* pid) {
    unsigned bus = 0, v = 0, p = 0;
    // sscanf must fill all three hex fields. The bus is dropped, and wider values keep only their
    // low 16 bits, so "0003:0000372B:00001101" gives vendor 0x372B and product 0x1101.
    if (std::sscanf(hidId.c_str(), "%x:%x:%x", &bus, &v, &p) != 3) return false;
    *vid = static_cast<uint16_t>(v);
    *pid = static_cast<uint16_t>(p);
    return true;
}

std::vector<std::string> Skip(std::string* skipped, std::string reason) {
    if (skipped) *skipped = std::move(reason);
    return {};
}

}  // namespace

std::string CanonicalPath(uint16_t vid, uint16_t pid, int interfaceNumber, int collection,
                          const std::string& node) {
    char prefix[64];
    if (collection > 0) {
        std::snprintf(prefix, sizeof prefix, "vid_%04x&pid_%04x&mi_%02x&col%02x#", vid, pid,
                      interfaceNumber, collection);
    } else {
        std::snprintf(prefix, sizeof prefix, "vid_%04x&pid_%04x&mi_%02x#", vid, pid,
                      interfaceNumber);
    }
    return prefix + node;
}

std::vector<std::string> HidNodePaths(const HidNodeFacts& facts, std::string* skipped) {
    if (facts.node.empty()) return Skip(skipped, "no device node");
    uint16_t vid = 0, pid = 0;
    if (!ParseHidId(facts.hidId, &vid, &pid)) return Skip(skipped, "no HID_ID");
    // Base 16, and an empty or unparsable string yields 0, so a node off USB is interface 0; "0a"
    // gives 10.
    const int interfaceNumber =
        static_cast<int>(std::strtol(facts.interfaceNumber.c_str(), nullptr, 16));
    if (facts.reportDescriptor.empty()) return Skip(skipped, "report descriptor unreadable");
    ParsedReportDescriptor parsed;
    std::string error;
    if (!ParseReportDescriptor(facts.reportDescriptor.data(), facts.reportDescriptor.size(),
                               &parsed, &error)) {
        return Skip(skipped, error);
    }
    // A lone collection is given number 0, so its path carries no "&col" part.
    if (parsed.collections.size() == 1) {
        return {CanonicalPath(vid, pid, interfaceNumber, 0, facts.node)};
    }
    std::vector<std::string> paths;
    for (const HidTopLevelCollection& c : parsed.collections) {
        paths.push_back(CanonicalPath(vid, pid, interfaceNumber, c.number, facts.node));
    }
    return paths;
}

}  // namespace rerov::hidraw
