/*
 * Parses a set command's options after its positional words: --json, "--name N" number options
 * with their ranges, and anything else through the command's own callback. The first error stops
 * the parse and comes back as the reason. ColorOption is one such callback, and CommandErrors
 * prints a command's usage error or failure line and returns the exit code.
 */
#include "cli/set_options.h"

#include "cli/cli_options.h"
#include "cli/cli_session.h"

namespace rerov::cli {

std::string ParseOptions(const std::vector<std::string>& args, size_t first,
                         const std::vector<NumberOption>& options, bool* asJson,
                         const OtherOption& other) {
    for (size_t i = first; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // --json may appear anywhere and more than once.
        if (arg == "--json") {
            *asJson = true;
            continue;
        }
        const NumberOption* option = nullptr;
        // When two options share a name the last one wins; a repeated option on the command line
        // overwrites its earlier value.
        for (const NumberOption& candidate : options) {
            if (arg == candidate.name) option = &candidate;
        }
        if (option == nullptr) {
            std::string reason;
            // The callback may move i past the words it consumed, and the loop's ++i then steps
            // over them.
            if (other && other(args, &i, &reason)) continue;
            // false with no reason means the callback does not know the word.
            return reason.empty() ? "unknown argument " + arg : reason;
        }
        if (i + 1 >= args.size()) return arg + " needs a value";
        uint32_t value = 0;
        // For example "--enabled 2" with kFlagMax gives `--enabled must be 0-1, not "2"`.
        if (!ParseNumber(args[i + 1], option->max, &value)) {
            return arg + " must be 0-" + std::to_string(option->max) + ", not \"" + args[i + 1] +
                   "\"";
        }
        *option->value = value;
        ++i;
    }
    return {};
}

OtherOption ColorOption(std::vector<uint8_t>* color) {
    return [color](const std::vector<std::string>& all, size_t* i, std::string* why) {
        // A word that is not --color returns false with no reason, so the caller treats it as
        // unknown.
        if (all[*i] != "--color") return false;
        std::vector<uint8_t> bytes;
        // The length check means a parsed color always holds three bytes.
        if (*i + 1 >= all.size() || all[*i + 1].size() != 6 ||
            !ParseHexBytes(all[*i + 1], &bytes)) {
            *why = "--color needs RRGGBB (six hex digits)";
            return false;
        }
        *color = bytes;
        ++*i;
        return true;
    };
}

// Exit code kExitUsage, with a pointer to the family's help.
int CommandErrors::Refuse(const std::string& message) const {
    PrintError(family + " " + command + ": " + message + " (see rerovctl " + family + " --help)");
    return kExitUsage;
}

// Exit code kExitFailure, with no help pointer.
int CommandErrors::Fail(const std::string& message) const {
    PrintError(family + " " + command + ": " + message);
    return kExitFailure;
}

}  // namespace rerov::cli
