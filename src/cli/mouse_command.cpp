// rerovctl mouse read [--json] | apply [--json] | set-... | shoot ...

#include "cli/mouse_command.h"

#include <iostream>

#include "cli/cli_options.h"
#include "cli/cli_text.h"
#include "cli/lighting_options.h"
#include "cli/lighting_read_out.h"
#include "cli/mouse_edits.h"
#include "cli/mouse_target.h"
#include "cli/read_out.h"
#include "cli/set_options.h"
#include "cli/shoot_file_command.h"
#include "devices/mouse/mouse_buttons.h"
#include "devices/mouse/resolution_scale.h"
#include "devices/mouse/shoot_files.h"

namespace rerov::cli {

namespace {

// The usage text after its head, around the shared set-lighting lines.
constexpr const char* kUsage =
    "                [--screen WxH]\n"
    "  read [--json]        the read-out: device information, button map, the block of\n"
    "                       the mouse's profile decoded (stages, report rate, lighting),\n"
    "                       onboard profile, power status (the profiles stay as they are)\n"
    "  apply [--json]       the selected profile to the mouse: parameter block, macros,\n"
    "                       key table\n"
    "  set-stage N [--enabled 0|1] [--position P | --dpi R] [--color RRGGBB] [--json]\n"
    "                       stage N (0-4): switched on or off, its resolution as a slider\n"
    "                       position or a resolution, its colour\n"
    "  set-active N [--json]  stage N (0-4) becomes the active one\n"
    "  set-rate N [--json]  the report-rate stage (0-4 on the page; sent as given)\n";
// kUsage opens with the --screen continuation line that follows UsageHead's text, and this part
// comes after kLightingUsage.
constexpr const char* kUsageAfterLighting =
    "  set-key BUTTON (--default | --type T --value V --code C) [--json]\n"
    "                       one button's assignment (BUTTON 0-10: left, right, middle,\n"
    "                       forward, back, resolution up, down, loop, game mode, M8, fire)\n"
    "  shoot show GUN [BULLET] | set GUN BULLET ... | reset GUN | import GUN FILE |\n"
    "        export GUN FILE  the shooting-pattern files\n"
    "  shoot send [--json]  the four shooting patterns to the mouse\n"
    "  The set commands change the selected profile, save it and write the mouse; the\n"
    "  blocks carry --screen's size, else the size the window last recorded.\n";

// Every usage error of the mouse command is refused through the mouse family's error path with the
// given message.
int Usage(const std::string& message) { return kMouseFamily.Errors().Refuse(message); }

// The raw device information goes out as hex bytes, together with the key-position count, the
// macro memory size and the fields of the resolution scale.
Json::Value InfoJson(const CZidiraMouseDevice& mouse) {
    const auto info = mouse.DeviceInfo();
    const mouse::ResolutionScale scale = mouse.Scale();
    Json::Value json(Json::objectValue);
    json["bytes"] = HexBytes(info.data(), info.size());
    json["keyPositions"] = mouse.KeyPositionCount();
    json["macroMemory"] = mouse.MacroMemorySize();
    json["sensor"] = scale.sensorCode;
    json["lowestResolution"] = scale.lowest;
    json["resolutionStep"] = scale.step;
    json["highestPosition"] = scale.highest;
    return json;
}

// One entry for each button from 0 to kButtonCount-1. The snapshot of the position maps is held by
// a shared_ptr for the whole loop.
Json::Value ButtonsJson(const CZidiraMouseDevice& mouse) {
    const std::shared_ptr<const PositionMaps> maps = mouse.PositionMapsSnapshot();
    Json::Value buttons(Json::arrayValue);
    for (int b = 0; b < mouse::kButtonCount; ++b) {
        Json::Value entry(Json::objectValue);
        entry["button"] = b;
        entry["name"] = mouse::kButtonDefaults[static_cast<size_t>(b)].nameKey;
        const auto found = maps->keyPosition.find(static_cast<uint8_t>(b));
        // A button with no key position in the map gets JSON null, which the text output shows as
        // "-".
        entry["position"] = found == maps->keyPosition.end() ? Json::Value() : found->second;
        buttons.append(entry);
    }
    return buttons;
}

// Each decoded stage's x and y slider positions are also turned into resolutions through the
// scale's ResolutionAt.
Json::Value StagesJson(const mouse::ParameterBytes& block, const mouse::ResolutionScale& scale) {
    Json::Value stages(Json::arrayValue);
    const std::vector<DpiStage> decoded = mouse::DecodeStages(block);
    for (size_t n = 0; n < decoded.size(); ++n) {
        const DpiStage& stage = decoded[n];
        Json::Value entry(Json::objectValue);
        entry["stage"] = static_cast<int>(n);
        entry["enabled"] = stage.active;
        entry["axisMode"] = stage.axisMode;
        entry["x"] = stage.x;
        entry["y"] = stage.y;
        entry["resolution"] = scale.ResolutionAt(stage.x);
        entry["resolutionY"] = scale.ResolutionAt(stage.y);
        // The colour bytes are gathered into red, green, blue order so ColorText can print them as
        // rrggbb.
        const uint8_t rgb[] = {stage.red, stage.green, stage.blue};
        entry["color"] = ColorText(rgb);
        stages.append(entry);
    }
    return stages;
}

// The block is copied once, so the onboard record, stages, active stage, report rate and lighting
// all come from the same bytes.
Json::Value ReadOutJson(CZidiraMouseDevice& mouse, bool receiver) {
    Json::Value root(Json::objectValue);
    root["link"] = receiver ? "receiver" : "cable";
    root["info"] = InfoJson(mouse);
    root["buttons"] = ButtonsJson(mouse);
    const mouse::ParameterBytes block = mouse.BlockCopy();
    PutOnboardRecord(&root, mouse.CurrentOnboardProfile(), kParameterBlockBytes, block);
    root["stages"] = StagesJson(block, mouse.Scale());
    root["activeStage"] = block[mouse::kActiveStageByte];
    root["reportRate"] = block[mouse::kReportRateByte];
    // Passing the device's mode codes makes the read-out show the mode as the index of its code in
    // that list.
    root["lighting"] = LightingJson(
        ShownLightingOfBlock(block, *kMouseFamily.lighting, mouse.NameLists().modeCodes));
    return root;
}

void PrintReadOut(const Json::Value& root) {
    const Json::Value& info = root["info"];
    std::cout << "link: " << root["link"].asString() << '\n'
              << "device information: " << info["bytes"].asString() << '\n'
              << "key positions: " << info["keyPositions"].asInt() << '\n'
              << "macro memory: " << info["macroMemory"].asInt() << " bytes\n"
              << "resolution scale: sensor 0x" << std::hex << info["sensor"].asInt() << std::dec
              << " lowest " << info["lowestResolution"].asInt() << " step "
              << info["resolutionStep"].asInt() << " highest position "
              << info["highestPosition"].asInt() << '\n'
              << "buttons (button:position)";
    for (const Json::Value& button : root["buttons"]) {
        std::cout << ' ' << button["button"].asInt() << ':'
                  << (button["position"].isNull() ? std::string("-")
                                                  : std::to_string(button["position"].asInt()));
    }
    std::cout << '\n';
    PrintOnboardRecord(root, kParameterBlockBytes);
    // The text line shows only the x position and its resolution; y, resolutionY and axisMode
    // appear only in the JSON.
    for (const Json::Value& stage : root["stages"]) {
        std::cout << "stage " << stage["stage"].asInt() << ": enabled " << stage["enabled"].asInt()
                  << " position " << stage["x"].asInt() << " (" << stage["resolution"].asInt()
                  << " dpi) color " << stage["color"].asString() << '\n';
    }
    std::cout << "active stage: " << root["activeStage"].asInt() << '\n'
              << "report rate: " << root["reportRate"].asInt() << '\n';
    PrintLightingLine(root["lighting"]);
    PrintPowerLine(root);
}

int RunRead(CliSession& session, bool asJson) {
    MouseTarget target;
    std::string error;
    // Opening and the arrival read share one failure path. Either failure leaves its reason in
    // error.
    if (!OpenTarget(session, kMouseFamily, &target, &error) ||
        !ReadAsOnArrival(kMouseFamily, *target.device, &error)) {
        return kMouseFamily.Errors("read").Fail(error);
    }
    CZidiraMouseDevice& mouse = *target.device;
    // The link is reported as "receiver" when the main link goes through a receiver, else as
    // "cable".
    Json::Value root = ReadOutJson(mouse, mouse.MainLink().IsReceiver());
    ReadPowerStatusInto(&root, kMouseFamily, mouse);
    if (asJson) {
        PrintJson(root);
    } else {
        PrintReadOut(root);
    }
    return kExitOk;
}

int RunApply(CliSession& session, const std::optional<ScreenSize>& screen, bool asJson) {
    MouseTarget target;
    std::string error;
    // The key table needs the button map, and the block the mode codes: the program has
    // both from the arrival.
    if (!OpenMouse(session, screen, &target, &error) ||
        !ReadAsOnArrival(kMouseFamily, *target.device, &error)) {
        return kMouseFamily.Errors("apply").Fail(error);
    }
    // ProfileCommit::Load commits the selected profile as a whole: parameter block, macros and key
    // table.
    return PrintCommit(kMouseFamily, "apply", target.device->CommitProfile(ProfileCommit::Load),
                       asJson);
}

int RunShootSend(CliSession& session, const std::vector<std::string>& args) {
    bool asJson = false;
    // Only --json is accepted, and --screen is not, because the shoot branch returns before
    // TakeScreenOption runs.
    const std::string unknown = ParseOptions(args, 0, {}, &asJson, nullptr);
    if (!unknown.empty()) return Usage("shoot send: " + unknown);
    // As the window does when it shows the editor: a gun file never set up goes from its
    // factory copy, so a first send carries patterns, not empty ones.
    const mouse::ShootFileOutcome prepared = mouse::ShootFiles::ForMouse().Prepare();
    if (!prepared.Ok()) return kMouseFamily.Errors("shoot send").Fail(prepared.detail);
    MouseTarget target;
    std::string error;
    // A download goes only to a mouse read out: the shooting patterns need no block.
    if (!OpenTarget(session, kMouseFamily, &target, &error) ||
        !ReadGeometryOf(kMouseFamily, *target.device, &error)) {
        return kMouseFamily.Errors("shoot send").Fail(error);
    }
    return PrintCommit(kMouseFamily, "shoot send", target.device->CommitShootData(), asJson);
}

}  // namespace

int RunMouseCommand(CliSession& session, const std::vector<std::string>& args) {
    if (args.empty()) return Usage("a command is required");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") {
        std::cout << UsageHead(kMouseFamily) << kUsage << kLightingUsage << kUsageAfterLighting;
        return kExitOk;
    }
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // shoot is handled before --screen is taken, so every shoot verb sees its words untouched.
    if (command == "shoot") {
        if (rest.empty())
            return Usage("shoot needs a verb: show, set, reset, import, export, send");
        // Only send goes to the device path here. Every other shoot verb, including an unknown
        // one, goes to RunShootFileCommand.
        if (rest[0] == "send") return RunShootSend(session, {rest.begin() + 1, rest.end()});
        return RunShootFileCommand(session, rest);
    }
    std::optional<ScreenSize> screen;
    // --screen is removed from rest for every remaining command, and the size goes to apply and to
    // the set-stage, set-active, set-rate and set-lighting commands.
    const std::string reason = TakeScreenOption(&rest, &screen);
    if (!reason.empty()) return Usage(command + ": " + reason);
    if (command == "read" || command == "apply") {
        bool asJson = false;
        // read and apply accept nothing but --json once --screen has been removed.
        const std::string unknown = ParseOptions(rest, 0, {}, &asJson, nullptr);
        if (!unknown.empty()) return Usage(command + ": " + unknown);
        return command == "read" ? RunRead(session, asJson) : RunApply(session, screen, asJson);
    }
    if (command == "set-stage") return RunSetStage(session, screen, rest);
    if (command == "set-active") return RunSetActive(session, screen, rest);
    if (command == "set-rate") return RunSetRate(session, screen, rest);
    if (command == "set-lighting") return RunMouseSetLighting(session, screen, rest);
    // set-key receives no screen size, unlike the other set- commands.
    if (command == "set-key") return RunMouseSetKey(session, rest);
    return Usage("unknown command \"" + command + "\"");
}

}  // namespace rerov::cli
