#pragma once
// rerovctl mouse shoot show | set | reset | import | export: the mouse's shooting-pattern
// files in the mouse's profile folder, edited as the window's shooting-pattern editor edits
// them. ("shoot send" needs the mouse and lives with the other mouse commands.)

#include <string>
#include <vector>

#include "cli/cli_session.h"

namespace rerov::cli {

/// `args` starts with the verb (show, set, reset, import, export). Returns the exit code.
int RunShootFileCommand(CliSession& session, const std::vector<std::string>& args);

}  // namespace rerov::cli
