#pragma once

#include <string>
#include <vector>

namespace rerov::cli {

/// `rerovctl doctor [--json]`: checks this machine for what the program needs and prints
/// each finding with its fix (lines, or one JSON object). Returns 0 all well, 1 a feature
/// is limited, 2 the program cannot work (also for a usage error). Called from main().
int RunDoctorCommand(const std::vector<std::string>& args);

}  // namespace rerov::cli
