/*
 * Maps each device family to its rerovctl command through one fixed table, which serves lookup by
 * family index, lookup by command name and the top-level help text. FamilyCommandNamed first
 * resolves the name to a family description, then searches the table by that family's index, so a
 * family that has a description but no table row yields null.
 */
#include "cli/family_commands.h"

#include "cli/cli_text.h"
#include "cli/keyboard_command.h"
#include "cli/light_block_command.h"
#include "cli/mouse_command.h"
#include "device_link/family_description.h"

namespace rerov::cli {

namespace {

// Pairs a family index with its entry point; lookups scan the table in order and take the first
// row whose index matches.
struct FamilyCommandRegistration {
    int familyIndex;
    FamilyCommand run;
    const char* verbs;    // for the help: after the name
    const char* subject;  // for the help: what the command acts on
};

// One line a family, in the order the help lists them.
constexpr FamilyCommandRegistration kRegistrations[] = {
    {kFamilyKeyboard, &RunKeyboardCommand, "read|apply|set-key|set-lighting|set-system",
     "the keyboard"},
    {kFamilyMouse, &RunMouseCommand,
     "read|apply|set-stage|set-active|set-rate|set-lighting|set-key|shoot", "the mouse"},
    {kFamilyMousePad, &RunMousePadCommand, "read|set-lighting", "the mouse pad"},
    {kFamilyHeadset, &RunHeadsetCommand, "read|set-lighting", "the headset's lighting"},
};

// The help's description column.
constexpr size_t kHelpIndent = 27;
constexpr size_t kHelpWidth = 78;

}  // namespace

FamilyCommand FamilyCommandOf(int familyIndex) {
    for (const FamilyCommandRegistration& registration : kRegistrations) {
        if (registration.familyIndex == familyIndex) return registration.run;
    }
    return nullptr;
}

std::string FamilyCommandsHelp() {
    std::string help;
    for (const FamilyCommandRegistration& registration : kRegistrations) {
        // The description is used without a null check, so every registered index must have a
        // family description.
        const std::string name = FamilyDescriptionOf(registration.familyIndex)->commandName;
        // Each entry is a line with the name and verbs, then the subject sentence wrapped by
        // WrapWords to the help's indent and width.
        help += "  " + name + " " + registration.verbs + " ...\n" +
                WrapWords(std::string(registration.subject) +
                              " as the program acts on it (see rerovctl " + name + " --help)",
                          kHelpIndent, kHelpWidth);
    }
    return help;
}

FamilyCommand FamilyCommandNamed(const std::string& name) {
    const FamilyDescription* family = FamilyDescriptionNamed(name);
    return family == nullptr ? nullptr : FamilyCommandOf(family->familyIndex);
}

}  // namespace rerov::cli
