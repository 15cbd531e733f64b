#pragma once
// The keyboard as rerovctl keyboard's commands reach it: the shared family target
// (device_target.h) with the keyboard's rows and object.

#include "cli/device_target.h"
#include "devices/keyboard/keyboard_device.h"
#include "devices/keyboard/parameter_block.h"

namespace rerov::cli {

inline constexpr CliFamily kKeyboardFamily{kFamilyKeyboard, kKeyboardRows, kKeyboardKeyCount,
                                           &keyboard::kLightingFormat};

using KeyboardTarget = DeviceTarget<CZidiraKeyboardDevice>;

}  // namespace rerov::cli
