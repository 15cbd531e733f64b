#include "cli/family_commands.h"

#include "cli/keyboard_command.h"
#include "cli/light_block_command.h"
#include "cli/mouse_command.h"
#include "device_link/family_description.h"

namespace rerov::cli {

namespace {

struct FamilyCommandRegistration {
    int familyIndex;
    FamilyCommand run;
};

// One line a family.
constexpr FamilyCommandRegistration kRegistrations[] = {
    {kFamilyMouse, &RunMouseCommand},
    {kFamilyKeyboard, &RunKeyboardCommand},
    {kFamilyMousePad, &RunMousePadCommand},
    {kFamilyHeadset, &RunHeadsetCommand},
};

}  // namespace

FamilyCommand FamilyCommandOf(int familyIndex) {
    for (const FamilyCommandRegistration& registration : kRegistrations) {
        if (registration.familyIndex == familyIndex) return registration.run;
    }
    return nullptr;
}

FamilyCommand FamilyCommandNamed(const std::string& name) {
    const FamilyDescription* family = FamilyDescriptionNamed(name);
    return family == nullptr ? nullptr : FamilyCommandOf(family->familyIndex);
}

}  // namespace rerov::cli
