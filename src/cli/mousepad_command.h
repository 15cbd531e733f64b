#pragma once
// rerovctl mousepad read [--json] | set-lighting ...: the mouse pad as the program acts on
// it (the shared family target, device_target.h).

#include <string>
#include <vector>

#include "cli/cli_session.h"

namespace rerov::cli {

// Runs one mousepad command; returns the exit code.
int RunMousePadCommand(CliSession& session, const std::vector<std::string>& args);

}  // namespace rerov::cli
