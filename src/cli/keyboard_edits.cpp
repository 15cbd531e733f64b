/*
 * Carries out the keyboard's three editing commands: set-key, set-lighting and set-system. Each
 * one parses its arguments and refuses a usage error before touching the device, then opens the
 * keyboard, reads what the change needs, edits and commits through the device object, and reports
 * the outcome. set-key reports with the shared commit printout, while set-lighting and set-system
 * print the parameter block as the device object holds it after the commit.
 */
#include "cli/keyboard_edits.h"

#include <iostream>
#include <optional>

#include "cli/cli_options.h"
#include "cli/cli_text.h"
#include "cli/key_options.h"
#include "cli/keyboard_target.h"
#include "cli/lighting_options.h"
#include "cli/set_options.h"

namespace rerov::cli {

namespace {

// Repeat delay and polling rate are 0-3 codes, each stored in the upper half of a system word.
constexpr uint32_t kMaxRepeatDelay = 3;
constexpr uint32_t kMaxPollingRate = 3;
// The repeat value fills a whole low half of a word, so it may go up to 65535.
constexpr uint32_t kHalfWordMax = 0xFFFF;

// A change to the lighting or the system settings came to `outcome`: the block is printed
// when the keyboard took it.
int ReportBlock(const CommandErrors& errors, const CZidiraKeyboardDevice& keyboard,
                const CommitOutcome& outcome, bool asJson) {
    // An empty failure text means the commit went through; otherwise the block is not printed.
    const std::string failure = CommitFailureText(outcome, kKeyboardFamily.Name());
    if (!failure.empty()) return errors.Fail(failure);
    const auto block = keyboard.ParameterBlock();
    if (asJson) {
        Json::Value root(Json::objectValue);
        root["parameterBlock"] = HexBytes(block.data(), block.size());
        PrintJson(root);
    } else {
        std::cout << "parameter block written: " << HexBytes(block.data(), block.size()) << '\n';
    }
    return kExitOk;
}

// The keyboard opened and read out as on its arrival, or the failure's exit code.
std::optional<int> OpenAndReadOut(CliSession& session, const CommandErrors& errors,
                                  KeyboardTarget* target) {
    std::string error;
    if (!OpenTarget(session, kKeyboardFamily, target, &error) ||
        !ReadAsOnArrival(kKeyboardFamily, *target->device, &error)) {
        return errors.Fail(error);
    }
    // No value means success, so callers write if (failed) return *failed.
    return std::nullopt;
}

}  // namespace

int RunSetKey(CliSession& session, const std::vector<std::string>& args) {
    const CommandErrors errors = kKeyboardFamily.Errors("set-key");
    KeyChange change;
    const std::string reason = ParseKeyChange(args, kKeyboardKeyCount, &change);
    if (!reason.empty()) return errors.Refuse(reason);

    KeyboardTarget target;
    std::string error;
    if (!OpenTarget(session, kKeyboardFamily, &target, &error)) return errors.Fail(error);
    CZidiraKeyboardDevice& keyboard = *target.device;
    // A key table needs the geometry only; the block is not read for it.
    if (!ReadGeometryOf(kKeyboardFamily, keyboard, &error)) return errors.Fail(error);
    // The profile must apply, since CommitKeyChange takes the key's entry from the list that
    // results.
    if (!keyboard.ApplyProfile()) return errors.Fail("the profile cannot be read");
    return CommitKeyChange(errors, keyboard, change, [&](const CommitOutcome& outcome) {
        return PrintCommit(kKeyboardFamily, errors.command, outcome, change.asJson);
    });
}

int RunSetLighting(CliSession& session, const std::vector<std::string>& args) {
    const CommandErrors errors = kKeyboardFamily.Errors("set-lighting");
    LightingChange change;
    const std::string reason = ParseLightingChange(args, &change);
    if (!reason.empty()) return errors.Refuse(reason);

    KeyboardTarget target;
    // Lighting changes need the full read-out, block included, unlike set-key.
    if (const std::optional<int> failed = OpenAndReadOut(session, errors, &target)) return *failed;
    CZidiraKeyboardDevice& keyboard = *target.device;
    return CommitLightingChange(errors, kKeyboardFamily, keyboard, change,
                                [&](const CommitOutcome& outcome) {
                                    return ReportBlock(errors, keyboard, outcome, change.asJson);
                                });
}

int RunSetSystem(CliSession& session, const std::vector<std::string>& args) {
    const CommandErrors errors = kKeyboardFamily.Errors("set-system");
    std::optional<uint32_t> repeat, delay, polling, winlock, wflag, sixkey;
    bool asJson = false;
    const std::string reason = ParseOptions(args, 0,
                                            {{"--repeat", kHalfWordMax, &repeat},
                                             {"--delay", kMaxRepeatDelay, &delay},
                                             {"--polling", kMaxPollingRate, &polling},
                                             {"--winlock", kFlagMax, &winlock},
                                             {"--wflag", kFlagMax, &wflag},
                                             {"--sixkey", kFlagMax, &sixkey}},
                                            &asJson, nullptr);
    if (!reason.empty()) return errors.Refuse(reason);
    // Refused before the keyboard is opened, so a bare set-system touches no device.
    if (!repeat && !delay && !polling && !winlock && !wflag && !sixkey) {
        return errors.Refuse("nothing to change");
    }

    KeyboardTarget target;
    if (const std::optional<int> failed = OpenAndReadOut(session, errors, &target)) return *failed;
    CZidiraKeyboardDevice& keyboard = *target.device;
    // Only the given fields are replaced; the rest keep the values SystemSettings returns.
    if (!keyboard.ProfileLoaded()) return errors.Fail("the profile cannot be read");
    KeyboardSystemSettings settings = keyboard.SystemSettings();
    // Three words, the first value of each pair in the low half.
    const auto set = [&](size_t word, bool high, const std::optional<uint32_t>& field) {
        if (!field) return;
        uint32_t& w = settings.words[word];
        // Keeps the other half of the word: with a word of 0x00020100 and --delay 3, the low half
        // 0x0100 stays and the word becomes 0x00030100. Word 0 holds repeat and delay, word 1
        // sixkey and polling, word 2 wflag and winlock.
        w = high ? (w & 0x0000FFFFu) | (*field << 16) : (w & 0xFFFF0000u) | *field;
    };
    set(0, false, repeat);
    set(0, true, delay);
    set(1, false, sixkey);
    set(1, true, polling);
    set(2, false, wflag);
    set(2, true, winlock);
    // The block is printed only if the commit succeeded.
    return ReportBlock(errors, keyboard, keyboard.CommitSystemSettings(settings), asJson);
}

}  // namespace rerov::cli
