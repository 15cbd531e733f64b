/*
 * Implements the mouse set commands for one stage, the active stage, the report rate, the lighting
 * and a key binding. Each command checks what it can of its arguments before the mouse is opened,
 * so a usage error never touches the device. It then opens the mouse and reads it as on its
 * arrival (set-key reads only the geometry and the profile), makes the one change on the device
 * object and commits it. Every commit outcome goes through PrintCommit under the mouse family and
 * the command's name. set-stage edits a copy of the device's stage list and commits the whole
 * list.
 */
#include "cli/mouse_edits.h"

#include <iostream>

#include "cli/cli_options.h"
#include "cli/cli_text.h"
#include "cli/key_options.h"
#include "cli/lighting_options.h"
#include "cli/mouse_target.h"
#include "cli/set_options.h"
#include "devices/mouse/stage_rules.h"

namespace rerov::cli {

namespace {

// Highest stage index accepted; stages count from 0, so a mouse with 5 stages would take 0-4.
constexpr uint32_t kLastStage = mouse::kStageCount - 1;

// The mouse opened and read out as on its arrival, or the failure's exit code.
std::optional<int> OpenAndReadOut(CliSession& session, const std::optional<ScreenSize>& screen,
                                  const CommandErrors& errors, MouseTarget* target) {
    // OpenAndReadOut returns nullopt on success, so callers write `if (failed = ...) return
    // *failed;` and go on with the opened target.
    std::string error;
    if (!OpenMouse(session, screen, target, &error) ||
        !ReadAsOnArrival(kMouseFamily, *target->device, &error)) {
        return errors.Fail(error);
    }
    // A read that succeeds but leaves no loaded profile is still a failure (exit 1), because every
    // edit below works on the loaded profile.
    if (!target->device->ProfileLoaded()) return errors.Fail("the profile cannot be read");
    return std::nullopt;
}

// The stage number of args[0], or the reason it is not one.
std::string ParseStage(const std::vector<std::string>& args, uint32_t* stage) {
    if (args.empty()) return "a stage number is required";
    // The error repeats the argument as typed; for example "9" with kLastStage 4 gives `the stage
    // must be 0-4, not "9"`.
    if (!ParseNumber(args[0], kLastStage, stage)) {
        return "the stage must be 0-" + std::to_string(kLastStage) + ", not \"" + args[0] + "\"";
    }
    return {};
}

// Prints the commit outcome under this command's name and returns its exit code.
int Report(const CommandErrors& errors, const CommitOutcome& outcome, bool asJson) {
    return PrintCommit(kMouseFamily, errors.command, outcome, asJson);
}

}  // namespace

int RunSetStage(CliSession& session, const std::optional<ScreenSize>& screen,
                const std::vector<std::string>& args) {
    // Names the command in every error line, for example "mouse set-stage: ...".
    const CommandErrors errors = kMouseFamily.Errors("set-stage");
    uint32_t stage = 0;
    std::string reason = ParseStage(args, &stage);
    if (!reason.empty()) return errors.Refuse(reason);
    // Each value stays empty unless its option is given, so only the options given are applied.
    std::optional<uint32_t> enabled, position;
    std::optional<std::string> dpi;
    std::vector<uint8_t> color;
    bool asJson = false;
    // ColorOption fills `color` only when "--color RRGGBB" parses, so an empty vector means no
    // color was given.
    const OtherOption colorOption = ColorOption(&color);
    reason = ParseOptions(
        args, 1, {{"--enabled", kFlagMax, &enabled}, {"--position", kByteMax, &position}}, &asJson,
        [&](const std::vector<std::string>& all, size_t* i, std::string* why) {
            // Any argument other than --dpi goes to the color option; an argument that option does
            // not know comes back false with no reason, and ParseOptions reports it as unknown.
            if (all[*i] != "--dpi") return colorOption(all, i, why);
            uint32_t value = 0;
            // The resolution is only checked to fit 0-65535 here and is kept as text; it becomes a
            // slider position only after the mouse is open and its scale is known.
            if (*i + 1 >= all.size() || !ParseNumber(all[*i + 1], UINT16_MAX, &value)) {
                *why = "--dpi needs a resolution";
                return false;
            }
            // The pre-increment consumes the value word, so ParseOptions' loop resumes after it.
            dpi = all[++*i];
            return true;
        });
    if (!reason.empty()) return errors.Refuse(reason);
    // Both options set the stage's X position, so giving both would leave it unclear which one
    // applies.
    if (position && dpi) return errors.Refuse("give --position or --dpi, not both");
    // Refused before the mouse is opened, so an empty request never reads the device.
    if (!enabled && !position && !dpi && color.empty()) return errors.Refuse("nothing to change");

    MouseTarget target;
    if (const std::optional<int> failed = OpenAndReadOut(session, screen, errors, &target)) {
        return *failed;
    }
    CZidiraMouseDevice& mouse = *target.device;
    const mouse::ResolutionScale scale = mouse.Scale();
    // The parse allowed positions up to 255; the real ceiling is the scale's highest position,
    // which is known only once the mouse is open.
    if (position && *position > scale.highest) {
        return errors.Refuse("--position must be 0-" + std::to_string(scale.highest) +
                             " on this mouse, not " + std::to_string(*position));
    }
    // The edits go to this copy; CommitStages is given the whole list.
    std::vector<DpiStage> stages = mouse.GetStages();
    const int n = static_cast<int>(stage);
    // The call runs only when --enabled was given, with its value as a bool; it also receives the
    // active stage so it can refuse the switch-off the message names.
    if (enabled && !mouse::SetStageEnabled(&stages, n, *enabled != 0, mouse.ActiveStage())) {
        return errors.Fail("stage " + std::to_string(n) +
                           " cannot be switched off: it is the active stage or the last "
                           "enabled one");
    }
    // n was checked against kLastStage above, so it names one of the stages.
    DpiStage* edited = mouse::StageAt(&stages, n);
    // The page's slider and edit box set the X position; the Y position stays.
    if (position) edited->x = static_cast<uint16_t>(*position);
    // --dpi goes through the scale to a position; this line and the one above are never both
    // reached, because of the check at the top.
    if (dpi) edited->x = static_cast<uint16_t>(scale.PositionFor(*dpi));
    // ColorOption accepts exactly six hex digits, so a non-empty `color` holds three bytes.
    if (!color.empty()) {
        edited->red = color[0];
        edited->green = color[1];
        edited->blue = color[2];
    }
    // A copy of the edited stage, so the printed line shows the values as they were sent.
    const DpiStage sent = *edited;
    const CommitOutcome outcome = mouse.CommitStages(stages);
    // The text line appears only after a commit that did not fail, and only without --json; Report
    // then prints the outcome in either form.
    if (!outcome.Failed() && !asJson) {
        const uint8_t rgb[] = {sent.red, sent.green, sent.blue};
        // The dpi shown is worked back from the stored position through the scale, not taken from
        // the --dpi text.
        std::cout << "stage " << n << ": enabled " << int{sent.active} << " position " << sent.x
                  << " (" << scale.ResolutionAt(sent.x) << " dpi) color " << ColorText(rgb) << '\n';
    }
    return Report(errors, outcome, asJson);
}

int RunSetActive(CliSession& session, const std::optional<ScreenSize>& screen,
                 const std::vector<std::string>& args) {
    const CommandErrors errors = kMouseFamily.Errors("set-active");
    uint32_t stage = 0;
    bool asJson = false;
    std::string reason = ParseStage(args, &stage);
    // The options are parsed only when the stage parsed, so the first error is the one reported;
    // only --json is accepted after the stage.
    if (reason.empty()) reason = ParseOptions(args, 1, {}, &asJson, nullptr);
    if (!reason.empty()) return errors.Refuse(reason);
    MouseTarget target;
    if (const std::optional<int> failed = OpenAndReadOut(session, screen, errors, &target)) {
        return *failed;
    }
    // The stage is within 0..kLastStage here, so the cast to int cannot overflow.
    return Report(errors, target.device->CommitActiveStage(static_cast<int>(stage)), asJson);
}

int RunSetRate(CliSession& session, const std::optional<ScreenSize>& screen,
               const std::vector<std::string>& args) {
    const CommandErrors errors = kMouseFamily.Errors("set-rate");
    // Checked before the mouse is opened, like every argument of this command.
    if (args.empty()) return errors.Refuse("a report-rate stage is required");
    uint32_t rate = 0;
    // The page offers 0 to 4; the block carries whatever byte is stored.
    if (!ParseNumber(args[0], kByteMax, &rate)) {
        return errors.Refuse("the report-rate stage must be 0-" + std::to_string(kByteMax) +
                             ", not \"" + args[0] + "\"");
    }
    bool asJson = false;
    const std::string reason = ParseOptions(args, 1, {}, &asJson, nullptr);
    if (!reason.empty()) return errors.Refuse(reason);
    MouseTarget target;
    if (const std::optional<int> failed = OpenAndReadOut(session, screen, errors, &target)) {
        return *failed;
    }
    return Report(errors, target.device->CommitReportRate(static_cast<int>(rate)), asJson);
}

// ParseLightingChange keeps its own --json flag in change.asJson, which the commit's report uses.
int RunMouseSetLighting(CliSession& session, const std::optional<ScreenSize>& screen,
                        const std::vector<std::string>& args) {
    const CommandErrors errors = kMouseFamily.Errors("set-lighting");
    LightingChange change;
    const std::string reason = ParseLightingChange(args, &change);
    if (!reason.empty()) return errors.Refuse(reason);
    MouseTarget target;
    if (const std::optional<int> failed = OpenAndReadOut(session, screen, errors, &target)) {
        return *failed;
    }
    // CommitLightingChange calls back with the outcome, and Report turns it into the exit code.
    return CommitLightingChange(
        errors, kMouseFamily, *target.device, change,
        [&](const CommitOutcome& outcome) { return Report(errors, outcome, change.asJson); });
}

// Takes no screen size: it opens the target directly rather than through OpenMouse, so no --screen
// size is applied.
int RunMouseSetKey(CliSession& session, const std::vector<std::string>& args) {
    const CommandErrors errors = kMouseFamily.Errors("set-key");
    KeyChange change;
    const std::string reason = ParseKeyChange(args, mouse::kButtonCount, &change);
    if (!reason.empty()) return errors.Refuse(reason);
    MouseTarget target;
    std::string error;
    // The device object has to exist before its geometry can be read.
    if (!OpenTarget(session, kMouseFamily, &target, &error)) return errors.Fail(error);
    CZidiraMouseDevice& mouse = *target.device;
    // The key table needs the button map only; the block is not read for it.
    if (!ReadGeometryOf(kMouseFamily, mouse, &error)) return errors.Fail(error);
    // The name lists are loaded before the profile is applied, and the failure check follows the
    // apply.
    mouse.LoadNameLists();
    if (!mouse.ApplyProfile()) return errors.Fail("the profile cannot be read");
    return CommitKeyChange(errors, mouse, change, [&](const CommitOutcome& outcome) {
        return Report(errors, outcome, change.asJson);
    });
}

}  // namespace rerov::cli
