#pragma once
// rerovctl mouse read | apply | set-stage | set-active | set-rate | set-lighting | set-key |
// shoot ...: the mouse through its device object, as the program acts on it.

#include <string>
#include <vector>

#include "cli/cli_session.h"

namespace rerov::cli {

int RunMouseCommand(CliSession& session, const std::vector<std::string>& args);

}  // namespace rerov::cli
