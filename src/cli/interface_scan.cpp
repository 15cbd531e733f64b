/*
 * Enumerates HID paths, keeps those a supported-device row names, opens each one with probe access
 * to match its full identity against the table, and returns every match sorted by row and then
 * path, along with the paths that failed to open. The pick functions choose from that sorted list:
 * a family's preferred row first, then its other row, and for the command link the keyboard first
 * with any non-headset command interface as the fallback. Because the list is sorted, the lowest
 * path wins when one row has several devices.
 */
#include "cli/interface_scan.h"

#include <algorithm>

#include "device_link/family_description.h"
#include "device_link/hid_device.h"
#include "device_link/interface_match.h"
#include "device_link/supported_devices.h"

namespace rerov::cli {

namespace {

// True as soon as one row names the identity; an empty table names nothing.
bool NamedByAnyRow(const std::vector<SupportedDevice>& table, const InterfaceIdentity& named) {
    for (const SupportedDevice& row : table) {
        if (RowNamesInterface(row, named)) return true;
    }
    return false;
}

const FoundInterface* FindRow(const ScanResult& scan, int row) {
    for (const FoundInterface& found : scan.found) {
        if (found.row == row) return &found;
    }
    return nullptr;
}

}  // namespace

ScanResult ScanSupportedInterfaces() {
    ScanResult result;
    HidDevice hid;
    // When enumeration fails, the result comes back with enumerated false and both lists empty.
    if (!hid.Enumerate()) return result;
    result.enumerated = true;
    const std::vector<SupportedDevice> table = SupportedDevices();
    // One probe object is reused for every path and is closed after each match attempt.
    HidDevice probe;
    for (const std::string& path : hid.Paths()) {
        // The scan thread's rule: a row must name the path before it is opened, and the
        // opened interface must then match a row in all six identifiers.
        if (!NamedByAnyRow(table, IdentityFromPath(path))) continue;
        // Read access only, shared: a running program may hold the same interface.
        if (!probe.Open(path, kProbeAccess)) {
            result.openErrors.push_back(path + ": " + probe.LastError());
            continue;
        }
        const int row = MatchingRow(table, IdentityOfOpened(probe, path));
        probe.Close();
        if (row < 0) continue;
        const SupportedDevice& match = table[static_cast<size_t>(row)];
        result.found.push_back({row, match.kind, match.role, path});
    }
    std::sort(result.found.begin(), result.found.end(),
              [](const FoundInterface& a, const FoundInterface& b) {
                  return a.row != b.row ? a.row < b.row : a.path < b.path;
              });
    return result;
}

const FoundInterface* PickFamilyInterface(const ScanResult& scan, const CommandRows& rows,
                                          bool preferReceiver) {
    // A row of -1, the receiver row of the mouse pad and the headset, finds nothing, because
    // entries with a negative row are never added.
    const int first = preferReceiver ? rows.receiver : rows.cable;
    const int second = preferReceiver ? rows.cable : rows.receiver;
    if (const FoundInterface* found = FindRow(scan, first)) return found;
    return FindRow(scan, second);
}

const FoundInterface* PickCommandInterface(const ScanResult& scan, bool preferReceiver) {
    if (const FoundInterface* found = PickFamilyInterface(scan, kKeyboardRows, preferReceiver)) {
        return found;
    }
    for (const FoundInterface& found : scan.found) {
        if (found.role == kRoleCommand && found.kind != kKindHeadset) return &found;
    }
    return nullptr;
}

std::string KindName(uint16_t kind) {
    const FamilyDescription* family = FamilyDescriptionOfKind(kind);
    if (family == nullptr) return "unknown";
    return std::string(family->commandName) + (IsReceiverKind(kind) ? "-receiver" : "");
}

// Any role other than the command role prints as secondary.
const char* RoleName(uint16_t role) { return role == kRoleCommand ? "command" : "secondary"; }

}  // namespace rerov::cli
