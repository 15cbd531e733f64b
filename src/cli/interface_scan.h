#pragma once
// Finding the supported interfaces that are present with discovery's own matching
// (device_link/interface_match.h): enumerate, keep the paths a table row names, open each
// for reading and take the row its usage page and usage match. Unlike the scan thread it
// lists every such path, two devices of one row included.

#include <cstdint>
#include <string>
#include <vector>

#include "device_link/device_kind.h"
#include "device_link/supported_devices.h"

namespace rerov::cli {

struct FoundInterface {
    int row = -1;
    uint16_t kind = 0;
    uint16_t role = 0;
    std::string path;
};

struct ScanResult {
    bool enumerated = false;              // false when the HID layer could not list interfaces
    std::vector<FoundInterface> found;    // sorted by row, then path
    std::vector<std::string> openErrors;  // matching paths that could not be opened
};

// Scans the HID interfaces of the backend in use.
ScanResult ScanSupportedInterfaces();

// The command-interface rows of one family: by cable and through its receiver.
struct CommandRows {
    int cable = -1;
    int receiver = -1;
};
inline constexpr CommandRows kKeyboardRows{kKeyboardCableCommandRow, kKeyboardReceiverCommandRow};
inline constexpr CommandRows kMouseRows{kMouseCableCommandRow, kMouseReceiverCommandRow};
inline constexpr CommandRows kMousePadRows{kMousePadCommandRow, -1};
inline constexpr CommandRows kHeadsetRows{kHeadsetCommandRow, -1};

// The family's command interface, the receiver row first with preferReceiver, else the
// cable row first; no other family's. Null when neither is found.
const FoundInterface* PickFamilyInterface(const ScanResult& scan, const CommandRows& rows,
                                          bool preferReceiver);

// The keyboard's command interface (row 0 on the cable, row 2 through the receiver);
// with preferReceiver the receiver row is taken first. Falls back to any other command
// interface of the protocol (the mouse or the mouse pad). Null when none is found.
const FoundInterface* PickCommandInterface(const ScanResult& scan, bool preferReceiver);

// The family's command name, with "-receiver" for a receiver kind ("keyboard",
// "keyboard-receiver", "mousepad"); "unknown" for a kind of no family.
std::string KindName(uint16_t kind);
// "command" or "secondary".
const char* RoleName(uint16_t role);

}  // namespace rerov::cli
