#pragma once
// Opening the keyboard's (or another device's) command interface on a DeviceLink for the
// commands that talk to a device.

#include <string>

#include "cli/cli_session.h"
#include "cli/interface_scan.h"
#include "device_link/device_link.h"

namespace rerov::cli {

// Finds the command interface, opens it on link (cable or receiver path as the row
// says), selects the link mode and marks the link connected. On failure returns false
// with a one-line reason (the HID layer's own message when Open fails).
bool OpenCommandLink(CliSession& session, DeviceLink& link, std::string* error);

// The same for one family's own command interface (`rows`; --receiver takes its receiver
// row first) and never another family's: "no mouse with a command interface found" when
// it is not there.
bool OpenFamilyLink(CliSession& session, DeviceLink& link, const CommandRows& rows,
                    const std::string& familyName, std::string* error);

}  // namespace rerov::cli
