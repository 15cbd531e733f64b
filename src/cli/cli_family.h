#pragma once
// What tells one rerovctl family command (keyboard, mouse, mousepad, headset) apart from the
// others: its row of the family table, its command interfaces, its key-position limit and
// how its block holds the lighting record.
// Its name, and whether it also answers through a receiver, are its description's.

#include <string>

#include "cli/interface_scan.h"
#include "cli/set_options.h"
#include "device_link/family_description.h"
#include "devices/lighting_record.h"

namespace rerov::cli {

struct CliFamily {
    int familyIndex;      // its row of the family table
    CommandRows rows;     // its command interfaces
    int maxKeyPositions;  // more key positions than this is a device the program cannot map
    const LightingRecordFormat* lighting;  // how its block holds the lighting record

    const FamilyDescription& Description() const;
    // The family's command name ("keyboard", "mouse"): the command and its messages.
    const char* Name() const { return Description().commandName; }
    // The error lines of the family's `command` ("" for the family command itself).
    CommandErrors Errors(const std::string& command = {}) const { return {Name(), command}; }
};

// The first line of the family's usage text:
// "usage: rerovctl [--simulate=LIST] [--receiver] [--trace FILE] NAME COMMAND" (--receiver
// only for a family reached through a receiver), with its line end.
std::string UsageHead(const CliFamily& family);

}  // namespace rerov::cli
