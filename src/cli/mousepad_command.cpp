// rerovctl mousepad read [--json] | set-lighting ...

#include "cli/mousepad_command.h"

#include <iostream>

#include "cli/cli_options.h"
#include "cli/cli_text.h"
#include "cli/device_target.h"
#include "cli/lighting_options.h"
#include "devices/mousepad/mousepad_device.h"

namespace rerov::cli {

namespace {

// The pad has no keys: no key position is a read-out failure.
inline constexpr CliFamily kMousePadFamily{"mousepad", kFamilyMousePad, kMousePadRows, 0};

using MousePadTarget = DeviceTarget<CZidiraMousePadDevice>;

// The head of the help text; the shared lighting usage and kUsageAfterLighting follow it in the
// --help output.
constexpr const char* kUsage =
    "usage: rerovctl [--simulate=LIST] [--trace FILE] mousepad COMMAND\n"
    "  read [--json]        the read-out: the pad's current profile and its lighting\n"
    "                       block decoded (the profiles stay as they are)\n";
constexpr const char* kUsageAfterLighting =
    "                       change the selected profile's lighting, save it and write\n"
    "                       the pad's block\n";

// Usage errors name the family and point at its help, with the usage exit code.
int Usage(const std::string& message) {
    PrintError("mousepad: " + message + " (see rerovctl mousepad --help)");
    return kExitUsage;
}

// The pad opened and its block read, as on its arrival: the object then holds the pad's
// own bytes of the block, which a write gives back unchanged. False with a reason.
bool OpenAndRead(CliSession& session, MousePadTarget* target, std::string* error) {
    // OpenTarget creates the device object; the name lists are loaded next, before the block is
    // read.
    if (!OpenTarget(session, kMousePadFamily, target, error)) return false;
    // Mode codes as the window knows them: the block carries a mode's code.
    target->device->LoadNameLists();
    // Any result other than kResultSuccess is a failure, and its description goes into the
    // message.
    const int read = target->device->ReadParameterBlock();
    if (read != kResultSuccess) {
        *error = "reading the pad's block failed: " + DescribeResult(read);
        return false;
    }
    return true;
}

// Builds the read-out from the pad's light record: the profile and lighting fields are single
// bytes at fixed offsets, while the mode and the speed come from the record's own accessors.
Json::Value ReadOutJson(const CZidiraMousePadDevice& pad) {
    const mousepad::LightRecord record = pad.LightRecord();
    Json::Value root(Json::objectValue);
    root["onboardProfile"] = record.bytes[mousepad::kProfileByte];
    // The whole record as hex, so bytes the fields do not name still show.
    root["lightRecord"] = HexBytes(record.bytes.data(), record.bytes.size());
    Json::Value lighting(Json::objectValue);
    lighting["mode"] = record.Mode();
    lighting["brightness"] = record.bytes[mousepad::kBrightnessByte];
    lighting["speed"] = record.Speed();
    lighting["direction"] = record.bytes[mousepad::kDirectionByte];
    lighting["multicolor"] = record.bytes[mousepad::kMultiColorByte];
    // ColorText reads three bytes starting at the red byte.
    lighting["color"] = ColorText(&record.bytes[mousepad::kRedByte]);
    root["lighting"] = lighting;
    return root;
}

// `read` takes only --json, which may be repeated; any other word is a usage error before the pad
// is opened.
int RunRead(CliSession& session, const std::vector<std::string>& args) {
    bool asJson = false;
    for (const std::string& arg : args) {
        if (arg != "--json") return Usage("read: unknown argument " + arg);
        asJson = true;
    }
    MousePadTarget target;
    std::string error;
    if (!OpenAndRead(session, &target, &error)) {
        PrintError("mousepad read: " + error);
        return kExitFailure;
    }
    // The text form is printed back from the same JSON, so both forms show the same values.
    const Json::Value root = ReadOutJson(*target.device);
    if (asJson) {
        PrintJson(root);
        return kExitOk;
    }
    const Json::Value& lighting = root["lighting"];
    std::cout << "onboard profile: " << root["onboardProfile"].asInt() << '\n'
              << "light record: " << root["lightRecord"].asString() << '\n'
              << "lighting: mode " << lighting["mode"].asInt() << " brightness "
              << lighting["brightness"].asInt() << " speed " << lighting["speed"].asInt()
              << " direction " << lighting["direction"].asInt() << " multicolor "
              << lighting["multicolor"].asInt() << " color " << lighting["color"].asString()
              << '\n';
    return kExitOk;
}

// Parses the lighting change before the pad is opened, so a bad option never touches the device.
int RunSetLighting(CliSession& session, const std::vector<std::string>& args) {
    // The family name and the command name fill every error line.
    const CommandErrors errors{kMousePadFamily.name, "set-lighting"};
    LightingChange change;
    const std::string reason = ParseLightingChange(args, &change);
    if (!reason.empty()) return errors.Refuse(reason);
    MousePadTarget target;
    std::string error;
    if (!OpenAndRead(session, &target, &error)) return errors.Fail(error);
    CZidiraMousePadDevice& pad = *target.device;
    // The block was read in OpenAndRead; the profile is applied before the lighting change is made
    // on it.
    pad.ApplyProfile();
    // The custom effects follow the pad's mode list; the pad runs mode 0 for them.
    const size_t customModes = pad.NameLists().customLightNames.size();
    // The commit callback prints under the mousepad family and returns the exit code.
    return CommitLightingChange(
        errors, pad, change, customModes, [&](const CommitOutcome& outcome) {
            return PrintCommit(kMousePadFamily, "set-lighting", outcome, change.asJson);
        });
}

}  // namespace

// Dispatches to the one command named in args[0]; --help prints the three usage parts in order.
int RunMousePadCommand(CliSession& session, const std::vector<std::string>& args) {
    if (args.empty()) return Usage("a command is required");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") {
        std::cout << kUsage << kLightingUsage << kUsageAfterLighting;
        return kExitOk;
    }
    // The command word is dropped, so each command sees only its own arguments.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "read") return RunRead(session, rest);
    if (command == "set-lighting") return RunSetLighting(session, rest);
    return Usage("unknown command \"" + command + "\"");
}

}  // namespace rerov::cli
