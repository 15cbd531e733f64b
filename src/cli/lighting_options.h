#pragma once
// rerovctl FAMILY set-lighting, for every family with a light setting: its options, and
// the profile's light setting with them committed as the lighting editor commits it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_family.h"
#include "cli/set_options.h"
#include "devices/czidira_usb_device.h"

namespace rerov::cli {

// The options' lines of a family's usage text.
extern const char* const kLightingUsage;

struct LightingChange {
    std::optional<uint32_t> mode, brightness, speed, direction, multicolor;
    std::vector<uint8_t> color;  // empty, or red, green, blue
    bool asJson = false;
};

// Parses the options. Returns "" or the reason for a usage error (nothing to change is one).
std::string ParseLightingChange(const std::vector<std::string>& args, LightingChange* change);

// The device's profile lighting (the device read out, its profile applied) with `change`,
// through CommitLighting. A mode past the family's mode list and the custom effects after
// it is a usage error and a device without a profile a failure, both through `errors`;
// else `report` tells the outcome and gives the exit code. The custom effects are the
// device's custom light list for a family whose lighting format has modes with no device
// code (the host's effects, which the lighting editor offers after the list); none else.
int CommitLightingChange(const CommandErrors& errors, const CliFamily& family,
                         CZidiraUSBDevice& device, const LightingChange& change,
                         const std::function<int(const CommitOutcome&)>& report);

}  // namespace rerov::cli
