#pragma once
// rerovctl --help: the commands and options, with the family commands' lines taken from
// their registrations.

#include <string>

namespace rerov::cli {

// The usage text of --help.
std::string UsageText();

}  // namespace rerov::cli
