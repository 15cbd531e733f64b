#pragma once
// The mouse as rerovctl mouse's commands reach it: the shared family target
// (device_target.h) with the mouse's rows and object, and the --screen option.

#include <optional>
#include <string>
#include <vector>

#include "cli/device_target.h"
#include "devices/mouse/mouse_device.h"
#include "devices/mouse/mouse_parameter_block.h"

namespace rerov::cli {

inline constexpr CliFamily kMouseFamily{
    kFamilyMouse, kMouseRows, static_cast<int>(kTablePageSize / 3), &mouse::kLightingFormat};

using MouseTarget = DeviceTarget<CZidiraMouseDevice>;

// The mouse opened with the screen size its blocks carry: `screen` when given (--screen),
// else the size the window last recorded. False with a reason, as OpenTarget.
bool OpenMouse(CliSession& session, const std::optional<ScreenSize>& screen, MouseTarget* target,
               std::string* error);

// Takes "--screen WxH" out of `args` (wherever it stands) into *screen. Returns "" or the
// reason for a usage error.
std::string TakeScreenOption(std::vector<std::string>* args, std::optional<ScreenSize>* screen);

}  // namespace rerov::cli
