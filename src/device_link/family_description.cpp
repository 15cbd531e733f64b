/*
 * A fixed table of the four device families, with three lookups into it: by row number, by device
 * kind and by command name. A compile-time check keeps each row's familyIndex equal to its
 * position in the table. FamilyDescriptionOf, FamilyRow and PageLayout all index by that number,
 * so they depend on this check. Each lookup returns a pointer into the static table, or null when
 * nothing matches.
 */
#include "device_link/family_description.h"

#include "device_link/entry_timers.h"

namespace rerov {

namespace {

// The pad and the headset (built like it) wait longest before a re-read; their effect modes
// are numbered alike.
constexpr std::array<FamilyDescription, kDeviceFamilyCount> kFamilies{{
    {.familyIndex = kFamilyMouse,
     .kind = DeviceKind::Mouse,
     .commandName = "mouse",
     .hasKeys = true,
     .hasReceiver = true,
     .hasSecondaryInterface = true,
     .followsWindowActivation = true,
     .resyncDelayMs = kSyncRequestAfterEventMs,
     .tabs = kTabLighting | kTabKeys | kTabMacros | kTabSystem | kTabPointer | kTabShooting,
     .commonEffects = {.breathing = 2, .steady = 3, .flashing = 4, .colourCycle = 1, .off = 10}},
    {.familyIndex = kFamilyKeyboard,
     .kind = DeviceKind::Keyboard,
     .commandName = "keyboard",
     .hasKeys = true,
     .hasReceiver = true,
     .hasSecondaryInterface = true,
     .followsWindowActivation = true,
     .resyncDelayMs = kSyncRequestAfterEventMs,
     .tabs = kTabLighting | kTabKeys | kTabMacros | kTabSystem,
     .commonEffects = {.breathing = 5, .steady = 6, .flashing = 23, .colourCycle = 4, .off = 20}},
    {.familyIndex = kFamilyMousePad,
     .kind = DeviceKind::MousePad,
     .commandName = "mousepad",
     .hasKeys = false,
     .hasReceiver = false,
     .hasSecondaryInterface = true,
     .followsWindowActivation = true,
     .resyncDelayMs = kSyncRequestAfterPadEventMs,
     .tabs = kTabLighting,
     .commonEffects = {.breathing = 2, .steady = 3, .flashing = 4, .colourCycle = 1, .off = 8}},
    {.familyIndex = kFamilyHeadset,
     .kind = DeviceKind::Headset,
     .commandName = "headset",
     .hasKeys = false,
     .hasReceiver = false,
     .hasSecondaryInterface = false,
     .followsWindowActivation = false,
     .resyncDelayMs = kSyncRequestAfterPadEventMs,
     // Its microphone, voice-effect and surround tabs come with its sound editors.
     .tabs = kTabLighting,
     .commonEffects = {.breathing = 2, .steady = 3, .flashing = 4, .colourCycle = 1, .off = 8}},
}};

// Evaluated by the static_assert below, so a misordered table fails the build. It returns false at
// the first row whose familyIndex is not its position; swapping the mouse and keyboard rows would
// stop it at row 0.
constexpr bool RowsInTableOrder() {
    for (size_t i = 0; i < kFamilies.size(); ++i) {
        if (kFamilies[i].familyIndex != static_cast<int>(i)) return false;
    }
    return true;
}
static_assert(RowsInTableOrder(), "a description's row is its family index");

}  // namespace

// The same static table on every call, in family-index order.
const std::array<FamilyDescription, kDeviceFamilyCount>& FamilyDescriptions() { return kFamilies; }

const FamilyDescription* FamilyDescriptionOf(int familyIndex) {
    // A negative number (including the default familyIndex of -1) or kDeviceFamilyCount and above
    // gives null instead of reading outside the array.
    if (familyIndex < 0 || familyIndex >= static_cast<int>(kFamilies.size())) return nullptr;
    return &kFamilies[static_cast<size_t>(familyIndex)];
}

const FamilyDescription* FamilyDescriptionOfKind(int recordKind) {
    // The record kind is first turned into a family kind by FamilyKindOf; the rows are then
    // searched by that kind.
    const DeviceKind family = FamilyKindOf(recordKind);
    for (const FamilyDescription& description : kFamilies) {
        // A record kind that maps to DeviceKind::None gives null. Otherwise the first row with the
        // mapped kind is returned.
        if (description.kind == family && family != DeviceKind::None) return &description;
    }
    return nullptr;
}

const FamilyDescription* FamilyDescriptionNamed(std::string_view commandName) {
    for (const FamilyDescription& description : kFamilies) {
        // An exact, case-sensitive comparison: "Keyboard" does not find the "keyboard" row. The
        // first matching row is returned.
        if (commandName == description.commandName) return &description;
    }
    return nullptr;
}

}  // namespace rerov
