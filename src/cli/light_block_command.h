#pragma once
// rerovctl mousepad|headset read [--json] | set-lighting ...: the families whose lighting is
// one block (the mouse pad, the headset) as the program acts on them (the shared family
// target, device_target.h).

#include <string>
#include <vector>

#include "cli/cli_session.h"

namespace rerov::cli {

// Runs one mousepad command; returns the exit code.
int RunMousePadCommand(CliSession& session, const std::vector<std::string>& args);
// Runs one headset command; returns the exit code.
int RunHeadsetCommand(CliSession& session, const std::vector<std::string>& args);

}  // namespace rerov::cli
