#include "cli/cli_family.h"

#include <cassert>

namespace rerov::cli {

const FamilyDescription& CliFamily::Description() const {
    const FamilyDescription* description = FamilyDescriptionOf(familyIndex);
    assert(description != nullptr);  // every CliFamily is built on a row of the family table
    return *description;
}

std::string UsageHead(const CliFamily& family) {
    const char* receiver = family.Description().hasReceiver ? " [--receiver]" : "";
    return std::string("usage: rerovctl [--simulate=LIST]") + receiver + " [--trace FILE] " +
           family.Name() + " COMMAND\n";
}

}  // namespace rerov::cli
