// rerovctl mousepad|headset read [--json] | set-lighting ...

#include "cli/light_block_command.h"

#include <iostream>

#include "cli/cli_options.h"
#include "cli/cli_text.h"
#include "cli/device_target.h"
#include "cli/lighting_options.h"
#include "cli/lighting_read_out.h"
#include "cli/read_out.h"
#include "devices/light_block_device.h"

namespace rerov::cli {

namespace {

// These families have no keys: no key position is a read-out failure.
inline constexpr CliFamily kMousePadFamily{kFamilyMousePad, kMousePadRows, 0,
                                           &light_block::kLightingFormat};
// The headset shares the mouse pad's lighting format and differs only in its family constant and
// rows, so both families go through the same RunLightBlockCommand.
inline constexpr CliFamily kHeadsetFamily{kFamilyHeadset, kHeadsetRows, 0,
                                          &light_block::kLightingFormat};

using LightBlockTarget = DeviceTarget<CLightBlockDevice>;

// The usage text after its head, around the shared set-lighting lines.
constexpr const char* kUsage =
    "  read [--json]        the read-out: the device's current profile and its lighting\n"
    "                       block decoded (the profiles stay as they are)\n";
// Printed after kLightingUsage, so the shared set-lighting option lines sit between kUsage and
// this description of what set-lighting does.
constexpr const char* kUsageAfterLighting =
    "                       change the selected profile's lighting, save it and write\n"
    "                       the device's block\n";

// The device opened and its block read: the object then holds the device's own bytes of the
// block, which a write gives back unchanged. False with a reason.
bool OpenAndRead(CliSession& session, const CliFamily& family, LightBlockTarget* target,
                 std::string* error) {
    // On an open failure the reason is whatever OpenTarget left in *error, and it is passed up
    // unchanged.
    if (!OpenTarget(session, family, target, error)) return false;
    // Mode codes as the window knows them: the block carries a mode's code.
    target->device->LoadNameLists();
    // ReadParameterBlock returns a result code. Any code other than kResultSuccess becomes a
    // message built from the family's name and DescribeResult's text.
    const int read = target->device->ReadParameterBlock();
    if (read != kResultSuccess) {
        *error = std::string("reading the ") + family.Name() +
                 "'s block failed: " + DescribeResult(read);
        return false;
    }
    // On success the block is left in the device object, and ReadOutJson and the set-lighting
    // commit both work from it.
    return true;
}

// Builds the read-out from the stored light record alone. The onboard record fields come from the
// record's bytes, and the lighting comes from the same bytes decoded through the family's lighting
// format.
Json::Value ReadOutJson(const CliFamily& family, const CLightBlockDevice& device) {
    const light_block::LightRecord record = device.LightRecord();
    Json::Value root(Json::objectValue);
    // The current profile handed to PutOnboardRecord is the record's own profile byte rather than
    // a separate query to the device.
    PutOnboardRecord(&root, record.bytes[light_block::kProfileByte], kLightRecordBytes,
                     record.bytes);
    // ShownLightingOfRecord is used because the record already holds the mode index and speed
    // level, so no mode-code list is needed, unlike the mouse's block.
    root["lighting"] = LightingJson(ShownLightingOfRecord(record.bytes, *family.lighting));
    return root;
}

// Every argument must be --json, and a repeated --json just sets the flag again. Any other word is
// refused as a usage error before the device is opened.
int RunRead(CliSession& session, const CliFamily& family, const std::vector<std::string>& args) {
    bool asJson = false;
    for (const std::string& arg : args) {
        if (arg != "--json") return family.Errors().Refuse("read: unknown argument " + arg);
        asJson = true;
    }
    LightBlockTarget target;
    std::string error;
    if (!OpenAndRead(session, family, &target, &error)) return family.Errors("read").Fail(error);
    Json::Value root = ReadOutJson(family, *target.device);
    // Power status goes into the same object before the JSON and text outputs split, so both carry
    // it, and PrintPowerLine reads it back from root.
    ReadPowerStatusInto(&root, family, *target.device);
    if (asJson) {
        PrintJson(root);
        return kExitOk;
    }
    PrintOnboardRecord(root, kLightRecordBytes);
    PrintLightingLine(root["lighting"]);
    PrintPowerLine(root);
    return kExitOk;
}

// The options are parsed before the device is opened, so a usage error such as "nothing to change"
// never touches the device.
int RunSetLighting(CliSession& session, const CliFamily& family,
                   const std::vector<std::string>& args) {
    const CommandErrors errors = family.Errors("set-lighting");
    LightingChange change;
    const std::string reason = ParseLightingChange(args, &change);
    if (!reason.empty()) return errors.Refuse(reason);
    LightBlockTarget target;
    std::string error;
    if (!OpenAndRead(session, family, &target, &error)) return errors.Fail(error);
    CLightBlockDevice& device = *target.device;
    // CommitLightingChange fails when ProfileLoaded() is false and edits ProfileLighting(), so the
    // profile is applied to the device object after the block has been read.
    device.ApplyProfile();
    // The callback prints the commit outcome, as JSON when change.asJson is set, and its return
    // value becomes this command's exit code.
    return CommitLightingChange(errors, family, device, change, [&](const CommitOutcome& outcome) {
        return PrintCommit(family, "set-lighting", outcome, change.asJson);
    });
}

int RunLightBlockCommand(CliSession& session, const CliFamily& family,
                         const std::vector<std::string>& args) {
    // --help and -h are recognised only as the first word. After it, args[0] is the command and
    // the rest holds only its own words.
    if (args.empty()) return family.Errors().Refuse("a command is required");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") {
        std::cout << UsageHead(family) << kUsage << kLightingUsage << kUsageAfterLighting;
        return kExitOk;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "read") return RunRead(session, family, rest);
    if (command == "set-lighting") return RunSetLighting(session, family, rest);
    return family.Errors().Refuse("unknown command \"" + command + "\"");
}

}  // namespace

// Selects the mouse pad's family constant; parsing and device work are shared with the headset.
int RunMousePadCommand(CliSession& session, const std::vector<std::string>& args) {
    return RunLightBlockCommand(session, kMousePadFamily, args);
}

int RunHeadsetCommand(CliSession& session, const std::vector<std::string>& args) {
    return RunLightBlockCommand(session, kHeadsetFamily, args);
}

}  // namespace rerov::cli
