/*
 * Turns set-lighting's options into a LightingChange and writes the given fields over the
 * profile's current light setting before committing it. ParseLightingChange runs first.
 * CommitLightingChange then bounds the mode by the device's name lists, requires a loaded profile,
 * and hands the commit outcome to the caller's report callback, which yields the exit code.
 */
#include "cli/lighting_options.h"

#include <utility>

#include "devices/lighting_record.h"

namespace rerov::cli {

namespace {

// Mode indices the program knows when the mode list cannot be read.
constexpr uint32_t kLastKnownMode = 30;

}  // namespace

const char* const kLightingUsage =
    "  set-lighting [--mode N] [--brightness 0-4] [--speed 0-4] [--direction N]\n"
    "               [--multicolor 0|1] [--color RRGGBB] [--json]\n";

std::string ParseLightingChange(const std::vector<std::string>& args, LightingChange* change) {
    // Brightness and speed are bounded to 0-kMaxLightLevel, mode and direction to a byte, and
    // multicolor to a flag. ParseOptions returns a non-empty reason on the first bad option.
    const std::string reason = ParseOptions(args, 0,
                                            {{"--mode", kByteMax, &change->mode},
                                             {"--brightness", kMaxLightLevel, &change->brightness},
                                             {"--speed", kMaxLightLevel, &change->speed},
                                             {"--direction", kByteMax, &change->direction},
                                             {"--multicolor", kFlagMax, &change->multicolor}},
                                            &change->asJson, ColorOption(&change->color));
    if (!reason.empty()) return reason;
    // A command carrying only --json, or no options at all, sets no field and is refused.
    if (!change->mode && !change->brightness && !change->speed && !change->direction &&
        !change->multicolor && change->color.empty()) {
        return "nothing to change";
    }
    return {};
}

int CommitLightingChange(const CommandErrors& errors, const CliFamily& family,
                         CZidiraUSBDevice& device, const LightingChange& change,
                         const std::function<int(const CommitOutcome&)>& report) {
    // The modes the lighting editor offers: the family's mode list, then its custom effects
    // where the device runs mode 0 for them.
    const size_t modes = device.NameLists().modeCodes.size();
    const size_t customModes =
        family.lighting->firstUncodedMode ? device.NameLists().customLightNames.size() : 0;
    // Example: with 20 mode codes and 3 custom effects the last mode is 22. With no mode codes the
    // limit is kLastKnownMode, and custom effects are not counted.
    const uint32_t lastMode =
        modes > 0 ? static_cast<uint32_t>(modes - 1 + customModes) : kLastKnownMode;
    // The mode bound is checked before the profile check, so an out-of-range mode is refused as
    // usage even when the profile cannot be read.
    if (change.mode && *change.mode > lastMode) {
        return errors.Refuse("--mode must be 0-" + std::to_string(lastMode) + ", not " +
                             std::to_string(*change.mode));
    }
    if (!device.ProfileLoaded()) return errors.Fail("the profile cannot be read");
    LightSetting light = device.ProfileLighting();
    // Pairs each byte index with its optional. Only the options that were given overwrite a byte;
    // all others keep the profile's current values.
    const std::pair<int, const std::optional<uint32_t>*> fields[] = {
        {LightSetting::kMode, &change.mode},
        {LightSetting::kBrightness, &change.brightness},
        {LightSetting::kSpeed, &change.speed},
        {LightSetting::kDirection, &change.direction},
        {LightSetting::kMultiColor, &change.multicolor},
    };
    for (const auto& [index, field] : fields) {
        if (*field) light.bytes[static_cast<size_t>(index)] = static_cast<uint8_t>(**field);
    }
    // A non-empty color always holds red, green and blue in that order.
    if (!change.color.empty()) {
        light.bytes[LightSetting::kRed] = change.color[0];
        light.bytes[LightSetting::kGreen] = change.color[1];
        light.bytes[LightSetting::kBlue] = change.color[2];
    }
    // The report callback receives CommitLighting's outcome and decides both the printing and the
    // exit code.
    return report(device.CommitLighting(light));
}

}  // namespace rerov::cli
