/*
 * Parses and applies one key reassignment for any family with a key list. ParseKeyChange checks
 * the index and requires exactly one form, --default or the full type/value/code triple.
 * CommitKeyChange then copies that key's entry from the device's list, edits its current
 * assignment and commits it, leaving the reporting to the caller's callback.
 */
#include "cli/key_options.h"

#include <optional>

#include "cli/cli_options.h"

namespace rerov::cli {

std::string ParseKeyChange(const std::vector<std::string>& args, int keyCount, KeyChange* change) {
    if (args.empty()) return "a key index is required";
    const uint32_t lastKey = static_cast<uint32_t>(keyCount - 1);
    // For a keyCount of 170 the message gives the range as 0-169.
    if (!ParseNumber(args[0], lastKey, &change->key)) {
        return "the key index must be 0-" + std::to_string(lastKey) + ", not \"" + args[0] + "\"";
    }
    std::optional<uint32_t> type, value, code;
    const std::string reason = ParseOptions(
        args, 1,
        {{"--type", kByteMax, &type}, {"--value", kByteMax, &value}, {"--code", kByteMax, &code}},
        &change->asJson, [change](const std::vector<std::string>& all, size_t* i, std::string*) {
            // Only --default is claimed here; it sets toDefault and takes no value.
            if (all[*i] != "--default") return false;
            change->toDefault = true;
            return true;
        });
    if (!reason.empty()) return reason;
    const bool assignment = type && value && code;
    const bool anyPart = type || value || code;
    // With --default, any of the three parts is refused; without it, all three are needed, so
    // --type 1 --value 2 alone is refused.
    if (change->toDefault ? anyPart : !assignment) {
        return "give either --default or all of --type, --value and --code";
    }
    if (!change->toDefault) {
        change->type = static_cast<uint8_t>(*type);
        change->value = static_cast<uint8_t>(*value);
        change->code = static_cast<uint8_t>(*code);
    }
    return {};
}

int CommitKeyChange(const CommandErrors& errors, CZidiraKeyedDevice& device,
                    const KeyChange& change,
                    const std::function<int(const CommitOutcome&)>& report) {
    const std::vector<KeyEntry> keys = device.KeyList();
    if (change.key >= keys.size()) {
        return errors.Fail("the profile has no key " + std::to_string(change.key) + " (it lists " +
                           std::to_string(keys.size()) + ")");
    }
    KeyEntry entry = keys[change.key];
    if (change.toDefault) {
        // A reset copies the whole default assignment, while an explicit change overwrites the
        // three parts.
        entry.current = entry.defaults;
    } else {
        entry.current.type = change.type;
        entry.current.value = change.value;
        entry.current.code = change.code;
    }
    return report(device.CommitKey(static_cast<int>(change.key), entry));
}

}  // namespace rerov::cli
