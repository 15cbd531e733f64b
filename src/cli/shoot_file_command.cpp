#include "cli/shoot_file_command.h"

#include <iostream>

namespace rerov::cli {

int RunShootFileCommand(CliSession& /*session*/, const std::vector<std::string>& args) {
    // Placeholder until the shooting-pattern file commands land.
    std::cerr << "rerovctl mouse shoot " << (args.empty() ? "" : args.front())
              << ": not available in this build\n";
    return kExitUsage;
}

}  // namespace rerov::cli
