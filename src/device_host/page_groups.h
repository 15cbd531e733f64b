#pragma once
// The main window keeps its device pages in one list per family, numbered as the families
// are (mouse, keyboard, MousePad, HD); the window's page-wide operations each reach the
// families whose description says so.

#include <cstddef>

#include "device_link/family_description.h"

namespace rerov::shell {

enum PageGroup : int {
    kMousePages = kFamilyMouse,
    kKeyboardPages = kFamilyKeyboard,
    kMousePadPages = kFamilyMousePad,
    kHeadsetPages = kFamilyHeadset,
};
inline constexpr size_t kPageGroupCount = kDeviceFamilyCount;

// Told when the window becomes active or inactive and when the lighting control changes
// hands (a headset page keeps both flags as created).
inline bool FollowsWindowActivation(size_t group) {
    const FamilyDescription* family = FamilyDescriptionOf(static_cast<int>(group));
    return family != nullptr && family->followsWindowActivation;
}

// The group of a device kind (a receiver kind belongs to its device's group); -1 for a kind
// no list takes.
inline int PageGroupOfKind(int kind) { return FamilyIndexForKind(static_cast<uint16_t>(kind)); }

}  // namespace rerov::shell
