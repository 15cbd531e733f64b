// rerovctl info: session open, information block, session close.

#include <iostream>

#include "cli/cli_options.h"
#include "cli/command_link.h"
#include "cli/commands.h"
#include "device_link/protocol.h"

namespace rerov::cli {

// Reads the device's information block inside a begin/end session on the command link and prints
// it raw in hex, then the key-position count and the macro memory size taken from fixed offsets in
// it. Any argument at all is a usage error.
int RunInfo(CliSession& session, const std::vector<std::string>& args) {
    if (!args.empty()) {
        PrintError("info: unknown argument " + args.front());
        return kExitUsage;
    }
    DeviceLink link;
    std::string error;
    if (!OpenCommandLink(session, link, &error)) {
        PrintError(error);
        return kExitFailure;
    }
    int result = link.BeginSession();
    if (result != kResultSuccess) {
        PrintError("BeginSession failed: " + DescribeResult(result));
        return kExitFailure;
    }
    uint8_t info[kDeviceInfoSize] = {};
    result = link.ReadDeviceInfo(info);
    // The session is closed whatever the read gave, so the device does not stay in it.
    const int endResult = link.EndSession(1);
    // A failed read is reported before a failed close, so when both fail only the read's error is
    // shown.
    if (result != kResultSuccess) {
        PrintError("ReadDeviceInfo failed: " + DescribeResult(result));
        return kExitFailure;
    }
    if (endResult != kResultSuccess) {
        PrintError("EndSession failed: " + DescribeResult(endResult));
        return kExitFailure;
    }
    // Macro memory is the unit count times the bytes per unit; unsigned{} keeps each byte from
    // printing as a character.
    std::cout << "info: " << HexBytes(info, sizeof info) << '\n'
              << "key positions: " << unsigned{info[keyboard::kInfoKeyPositionCount]} << '\n'
              << "macro memory: "
              << unsigned{info[keyboard::kInfoMacroUnits]} * keyboard::kMacroUnitBytes
              << " bytes\n";
    return kExitOk;
}

}  // namespace rerov::cli
