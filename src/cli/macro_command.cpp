/*
 * Runs the macro subcommands against the macro library kept in a family's profile folder, without
 * opening any device. RunMacroCommand checks the family and looks the command up in a table that
 * fixes its word count and whether a trailing --json is allowed. It then parses the macro number
 * where one is needed, builds a MacroLibrary over the folder and calls a single library operation.
 * Results print on stdout, and refusals print the library's result text on stderr. The exit code
 * is 0 on success, 1 on a refusal and 2 on a usage error.
 */
#include "cli/macro_command.h"

#include <iostream>
#include <optional>

#include "cli/cli_text.h"
#include "model/assignment/code_tables.h"
#include "model/macro/macro_assignments.h"
#include "model/macro/macro_library.h"
#include "profiles/json_file_io.h"
#include "profiles/profile_folders.h"

namespace {

using rerov::cli::ParseInt;
using rerov::cli::Printable;
using rerov::cli::PrintJson;

using rerov::editors::MacroEvent;
using rerov::editors::MacroLibrary;
using rerov::editors::MacroResult;

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: rerovctl macro FAMILY COMMAND\n"
    "  FAMILY   keyboard | mouse\n"
    "  COMMAND  list [--json] | add | rename I NAME | delete I | import FILE |\n"
    "           export I FILE | show I [--json]\n"
    "  delete I also gives every key of every profile that ran macro I its default\n"
    "  function back and moves keys of later macros one number down.\n";

// Command name and the number of words after it (the optional --json is extra).
struct CommandSpec {
    // Matched exactly against the command word.
    const char* name;
    // Count of words required after the command, not counting a trailing --json.
    std::size_t arguments;
    // Whether a single trailing --json may follow those words.
    bool json;
};

constexpr CommandSpec kCommands[] = {
    {"list", 0, true},    {"add", 0, false},    {"rename", 2, false}, {"delete", 1, false},
    {"import", 1, false}, {"export", 2, false}, {"show", 1, true},
};

// Prints the message, then the full usage text, both on stderr.
int UsageError(const std::string& message) {
    std::cerr << "rerovctl macro: " << message << "\n" << kUsage;
    return kExitUsage;
}

// Used when the arguments were well formed but the library or a profile refused the action.
int Refused(const std::string& what, MacroResult result) {
    std::cerr << "rerovctl macro: " << what
              << " refused: " << rerov::editors::MacroResultText(result) << "\n";
    return kExitRefused;
}

// Maps a step type to its column name in the show output. Any type not listed prints as "?".
const char* StepKindName(int type) {
    using namespace rerov::editors;
    switch (type) {
        case kStepKey:
            return "key";
        case kStepModifier:
            return "modifier";
        case kStepMouseButton:
            return "mouse";
        case kStepMoveX:
            return "move-x";
        case kStepMoveY:
            return "move-y";
        case kStepWheel:
            return "wheel";
        case kStepCursor:
            return "cursor";
        default:
            return "?";
    }
}

// The JSON form reports each macro's step count by reading its steps, and it prints no over-limit
// warning. The text form marks a macro longer than kMaxMacroSteps.
int PrintList(const MacroLibrary& library, bool asJson) {
    const auto& macros = library.Macros();
    if (asJson) {
        Json::Value root(Json::arrayValue);
        for (int i = 0; i < library.Count(); ++i) {
            Json::Value item(Json::objectValue);
            item["index"] = i;
            item["name"] = macros[static_cast<std::size_t>(i)].name;
            item["guid"] = macros[static_cast<std::size_t>(i)].guid;
            item["steps"] = static_cast<int>(library.ReadSteps(i).size());
            root.append(item);
        }
        PrintJson(root);
        return kExitOk;
    }
    for (int i = 0; i < library.Count(); ++i) {
        const std::size_t steps = library.ReadSteps(i).size();
        std::cout << i << "\t" << Printable(macros[static_cast<std::size_t>(i)].name) << "\t"
                  << steps << " steps";
        if (steps > static_cast<std::size_t>(rerov::editors::kMaxMacroSteps))
            std::cout << " (the device plays the first " << rerov::editors::kMaxMacroSteps << ")";
        std::cout << "\n";
    }
    // The warning goes to stderr only, and the exit code stays 0.
    if (library.OverDeviceLimit()) {
        std::cerr << "rerovctl macro: the device takes " << rerov::editors::kMaxMacros
                  << " macros; the ones past that cannot be given to keys\n";
    }
    return kExitOk;
}

int PrintSteps(const MacroLibrary& library, int index, bool asJson) {
    MacroResult result = MacroResult::Ok;
    const std::vector<MacroEvent> steps = library.ReadSteps(index, &result);
    // Only these two results refuse. Any other result still prints the steps that were returned.
    if (result == MacroResult::NoSuchMacro || result == MacroResult::ReadFailed) {
        return Refused("show", result);
    }
    if (asJson) {
        Json::Value root(Json::objectValue);
        root["index"] = index;
        root["name"] = library.Macros()[static_cast<std::size_t>(index)].name;
        Json::Value& events = root["steps"];
        events = Json::Value(Json::arrayValue);
        for (const MacroEvent& step : steps) {
            Json::Value item = rerov::editors::EventToJson(step);
            // The step's name key is added next to EventToJson's own fields under "Name".
            item["Name"] = rerov::editors::StepNameKey(step);
            events.append(item);
        }
        PrintJson(root);
        return kExitOk;
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const MacroEvent& step = steps[i];
        // Columns are: step number, kind, down or up, button, name key, and delay in milliseconds.
        std::cout << i << "\t" << StepKindName(step.type) << "\t" << (step.down ? "down" : "up")
                  << "\t" << step.button << "\t" << rerov::editors::StepNameKey(step) << "\t"
                  << step.delay << " ms\n";
    }
    return kExitOk;
}

}  // namespace

int RunMacroCommand(const std::vector<std::string>& args) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return kExitOk;
    }
    // Help is handled only as the first word. Any other call needs at least a family and a
    // command.
    if (args.size() < 2) return UsageError("a family and a command are required");
    const std::string& family = args[0];
    // The kind is also passed to the profile renumbering when a macro is deleted.
    const int kind = rerov::DeviceKindOfFamily(family);
    // Only the keyboard and the mouse replay macros.
    if (kind != 1 && kind != 2) return UsageError("no macros on family \"" + family + "\"");
    const std::string& command = args[1];
    const CommandSpec* found = nullptr;
    for (const CommandSpec& candidate : kCommands) {
        if (command == candidate.name) found = &candidate;
    }
    if (found == nullptr) return UsageError("unknown command \"" + command + "\"");
    std::vector<std::string> words(args.begin() + 2, args.end());
    bool asJson = false;
    // Example: "show 3 --json" leaves {"3"} with asJson set. "show --json 3" keeps both words
    // because the last word is not --json, so the count check below refuses it.
    if (found->json && words.size() == found->arguments + 1 && words.back() == "--json") {
        asJson = true;
        words.pop_back();
    }
    if (words.size() != found->arguments) {
        return UsageError(command + " takes " + std::to_string(found->arguments) + " argument(s)");
    }
    std::optional<int> index;
    // Each of these commands takes the macro number as its first word. A negative or non-numeric
    // value is a usage error, and the upper bound is left to the library or to the delete check.
    if (command == "rename" || command == "delete" || command == "export" || command == "show") {
        index = ParseInt(words[0]);
        if (!index || *index < 0)
            return UsageError(command + " needs a macro number, not \"" + words[0] + "\"");
    }

    const std::filesystem::path folder = rerov::ProfileFolder(family);
    // A missing data folder is a refusal with exit code 1, not a usage error.
    if (folder.empty()) {
        std::cerr << "rerovctl macro: no user data folder\n";
        return kExitRefused;
    }
    // The library is built only after every argument has been checked. list and show return
    // directly without a MacroResult.
    MacroLibrary library(folder);
    if (command == "list") return PrintList(library, asJson);
    if (command == "show") return PrintSteps(library, *index, asJson);

    MacroResult result = MacroResult::Ok;
    if (command == "add") {
        std::string name;
        int added = -1;
        result = library.Add(&name, &added);
        if (result == MacroResult::Ok)
            std::cout << "added " << added << "\t" << Printable(name) << "\n";
    } else if (command == "rename") {
        result = library.Rename(*index, words[1]);
        if (result == MacroResult::Ok) {
            std::cout << "renamed " << *index << "\t"
                      << Printable(library.Macros()[static_cast<std::size_t>(*index)].name) << "\n";
        }
    } else if (command == "delete") {
        // The range is checked before any profile is touched, so deleting a macro that does not
        // exist renumbers nothing.
        if (*index >= library.Count()) return Refused(command, MacroResult::NoSuchMacro);
        // The name is copied here because Remove drops the entry it would otherwise be read from.
        const std::string name = library.Macros()[static_cast<std::size_t>(*index)].name;
        // Every profile is renumbered first: when one cannot be saved the macro stays, so
        // no key points at the wrong macro.
        int failed = 0;
        // changed counts the profiles that were renumbered and saved; failed counts the profiles
        // that could not be saved.
        const int changed = rerov::editors::RenumberProfilesAfterMacroRemoval(
            {kind, folder, rerov::DefaultProfilePath(family)}, *index, &failed);
        if (failed > 0) {
            std::cerr << "rerovctl macro: " << failed
                      << " profile(s) could not be saved; the macro is kept\n";
            return kExitRefused;
        }
        // The removal runs only after every profile was saved, so keys and macro numbers stay in
        // step.
        result = library.Remove(*index);
        if (result == MacroResult::Ok) {
            std::cout << "deleted " << *index << "\t" << Printable(name) << "\t" << changed
                      << " profile(s) renumbered\n";
        }
    } else if (command == "import") {
        std::string name;
        int added = -1;
        result = library.Import(rerov::PathFromUtf8(words[0]), &name, &added);
        if (result == MacroResult::Ok) {
            std::cout << "imported " << added << "\t" << Printable(name) << "\n";
        }
    } else if (command == "export") {
        result = library.Export(*index, rerov::PathFromUtf8(words[1]));
        if (result == MacroResult::Ok)
            std::cout << "exported " << *index << " to " << words[1] << "\n";
    }
    // Any non-Ok result from add, rename, delete, import or export is reported with the command's
    // name and exit code 1.
    return result == MacroResult::Ok ? kExitOk : Refused(command, result);
}
