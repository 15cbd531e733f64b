// rerovctl keyboard read [--json] | apply [--json] | set-key ... | set-lighting ... |
// set-system ...

#include "cli/keyboard_command.h"

#include <iostream>

#include "cli/cli_options.h"
#include "cli/cli_text.h"
#include "cli/keyboard_edits.h"
#include "cli/keyboard_target.h"
#include "cli/lighting_options.h"
#include "cli/lighting_read_out.h"
#include "cli/read_out.h"
#include "cli/set_options.h"
#include "devices/keyboard/parameter_block.h"

namespace rerov::cli {

namespace {

// The usage text after its head, around the shared set-lighting lines.
constexpr const char* kUsage =
    "  read [--json]        the read-out: geometry, position maps, parameter block,\n"
    "                       onboard profile, power status (the profiles stay as they\n"
    "                       are)\n"
    "  apply [--json]       the selected profile to the keyboard: parameter block,\n"
    "                       macros, key table\n"
    "  set-key KEY (--default | --type T --value V --code C) [--json]\n"
    "                       one key's assignment (KEY 0-169), saved and downloaded\n";
// Printed after the shared lighting usage, so the help lists set-system last.
constexpr const char* kUsageAfterLighting =
    "  set-system [--repeat N] [--delay 0-3] [--polling 0-3] [--winlock 0|1]\n"
    "             [--wflag 0|1] [--sixkey 0|1] [--json]\n"
    "                       change the selected profile, save it, write the parameter\n"
    "                       block\n";

// Parameter block bytes the read-out shows as they are.
struct BlockField {
    // The JSON key under which the byte is stored.
    const char* name;
    // Index into the parameter block; the byte is copied as a plain number.
    size_t offset;
};
// The keyboard's lighting bytes beyond the record every family has, in the line's order.
constexpr BlockField kLightingExtension[] = {
    {"ledMode", keyboard::kZzccLedModeByte},
    {"customGroup", keyboard::kCustomGroupByte},
};
// Stored under "system"; the text line prints these in its own fixed order, polling first, not in
// this table's order.
constexpr BlockField kSystemFields[] = {{"wflag", keyboard::kWFlagByte},
                                        {"sixkey", keyboard::kKey6FlagByte},
                                        {"winlock", keyboard::kWinFlagByte},
                                        {"polling", keyboard::kPollingRateByte}};

// Sends every usage error of this file through the keyboard family's refusal.
int Usage(const std::string& message) { return kKeyboardFamily.Errors().Refuse(message); }

// Builds the read-out from the keyboard as already read: link kind, counts, each key that has a
// board position, the onboard record, the lighting and the system bytes. Keys whose position is
// the no-position marker are left out, and a key with a position but no LED gets a null led.
Json::Value ReadOutJson(const CZidiraKeyboardDevice& keyboard, bool receiver) {
    Json::Value root(Json::objectValue);
    root["link"] = receiver ? "receiver" : "cable";
    root["keyPositions"] = keyboard.KeyPositionCount();
    root["macroMemory"] = keyboard.MacroMemorySize();
    Json::Value keys(Json::arrayValue);
    for (int key = 0; key < kKeyboardKeyCount; ++key) {
        const uint8_t position = keyboard.KeyPosition(key);
        if (position == kNoKeyboardPosition) continue;
        Json::Value entry(Json::objectValue);
        entry["key"] = key;
        entry["position"] = position;
        const uint8_t led = keyboard.LedNumber(key);
        entry["led"] = led == kNoKeyboardPosition ? Json::Value() : Json::Value(led);
        keys.append(entry);
    }
    root["keys"] = keys;
    const auto block = keyboard.ParameterBlock();
    PutOnboardRecord(&root, keyboard.CurrentOnboardProfile(), kParameterBlockBytes, block);
    // The mode as the keyboard's code: no mode list.
    Json::Value lighting = LightingJson(ShownLightingOfBlock(block, *kKeyboardFamily.lighting, {}));
    // The extension bytes are added to the shared lighting object after it is built, so they
    // appear as extra fields of it.
    for (const BlockField& field : kLightingExtension) lighting[field.name] = block[field.offset];
    root["lighting"] = lighting;
    Json::Value system(Json::objectValue);
    for (const BlockField& field : kSystemFields) system[field.name] = block[field.offset];
    root["system"] = system;
    return root;
}

// Prints the JSON read-out as text, so text and --json show the same data; a null led prints as
// "-", giving entries such as 12:40/-.
void PrintReadOut(const Json::Value& root) {
    std::cout << "link: " << root["link"].asString() << '\n'
              << "key positions: " << root["keyPositions"].asInt() << '\n'
              << "macro memory: " << root["macroMemory"].asInt() << " bytes\n"
              << "keys mapped: " << root["keys"].size() << " (key:position/led)";
    for (const Json::Value& key : root["keys"]) {
        std::cout << ' ' << key["key"].asInt() << ':' << key["position"].asInt() << '/'
                  << (key["led"].isNull() ? std::string("-") : std::to_string(key["led"].asInt()));
    }
    std::cout << '\n';
    PrintOnboardRecord(root, kParameterBlockBytes);
    std::vector<std::string> extension;
    // The extension names are passed in table order, which fixes where they appear on the lighting
    // line.
    for (const BlockField& field : kLightingExtension) extension.emplace_back(field.name);
    PrintLightingLine(root["lighting"], extension);
    const Json::Value& system = root["system"];
    std::cout << "system: polling " << system["polling"].asInt() << " winlock "
              << system["winlock"].asInt() << " wflag " << system["wflag"].asInt() << " sixkey "
              << system["sixkey"].asInt() << '\n';
    PrintPowerLine(root);
}

// Opens the keyboard, reads it out as on arrival, then adds the power status before printing; any
// open or read failure ends with the read command's failure and nothing is printed.
int RunRead(CliSession& session, bool asJson) {
    KeyboardTarget target;
    std::string error;
    if (!OpenTarget(session, kKeyboardFamily, &target, &error) ||
        !ReadAsOnArrival(kKeyboardFamily, *target.device, &error)) {
        return kKeyboardFamily.Errors("read").Fail(error);
    }
    CZidiraKeyboardDevice& keyboard = *target.device;
    // The link kind comes from the opened main link, so a connection through the receiver shows as
    // receiver.
    Json::Value root = ReadOutJson(keyboard, keyboard.MainLink().IsReceiver());
    ReadPowerStatusInto(&root, kKeyboardFamily, keyboard);
    if (asJson) {
        PrintJson(root);
    } else {
        PrintReadOut(root);
    }
    return kExitOk;
}

int RunApply(CliSession& session, bool asJson) {
    KeyboardTarget target;
    std::string error;
    // The key table needs the position maps and the block the device's own bytes: the
    // program has both from the arrival.
    if (!OpenTarget(session, kKeyboardFamily, &target, &error) ||
        !ReadAsOnArrival(kKeyboardFamily, *target.device, &error)) {
        return kKeyboardFamily.Errors("apply").Fail(error);
    }
    // CommitProfile with Load sends the selected profile; PrintCommit reports the download and
    // save outcome and turns a failure into the failure exit code.
    return PrintCommit(kKeyboardFamily, "apply", target.device->CommitProfile(ProfileCommit::Load),
                       asJson);
}

}  // namespace

// Dispatches on the first argument, the only place where help is recognised. read and apply accept
// nothing but --json, and each set command gets the arguments after its name to parse itself.
int RunKeyboardCommand(CliSession& session, const std::vector<std::string>& args) {
    if (args.empty()) return Usage("a command is required");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") {
        // The help is put together in order: the family's head, the read, apply and set-key lines,
        // the shared lighting lines, then set-system.
        std::cout << UsageHead(kKeyboardFamily) << kUsage << kLightingUsage << kUsageAfterLighting;
        return kExitOk;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "read" || command == "apply") {
        bool asJson = false;
        // An empty option list with no extra handler leaves --json as the only accepted option.
        const std::string unknown = ParseOptions(rest, 0, {}, &asJson, nullptr);
        if (!unknown.empty()) return Usage(command + ": " + unknown);
        return command == "read" ? RunRead(session, asJson) : RunApply(session, asJson);
    }
    if (command == "set-key") return RunSetKey(session, rest);
    if (command == "set-lighting") return RunSetLighting(session, rest);
    if (command == "set-system") return RunSetSystem(session, rest);
    return Usage("unknown command \"" + command + "\"");
}

}  // namespace rerov::cli
