#pragma once
// The family commands of rerovctl ("keyboard", "mouse", "mousepad", "headset"): each family
// registers its command's entry point and its help line once (family_commands.cpp), under
// the name its description gives it.

#include <string>
#include <vector>

#include "cli/cli_session.h"

namespace rerov::cli {

using FamilyCommand = int (*)(CliSession& session, const std::vector<std::string>& args);

/// The command of the family rerovctl calls `name`; null when no family is called so or the
/// family registered no command.
FamilyCommand FamilyCommandNamed(const std::string& name);
/// The command family row `familyIndex` registered; null when none.
FamilyCommand FamilyCommandOf(int familyIndex);
/// rerovctl --help's lines of the family commands: each one's name and verbs, then what it
/// acts on and where its own help is.
std::string FamilyCommandsHelp();

}  // namespace rerov::cli
