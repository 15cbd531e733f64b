#pragma once
// A device family as data: what the lists and switches of the program (the device factory,
// the simulator, rerovctl, the pages, the window's page groups, the lighting synchronisation)
// read about a family instead of naming it. The rows follow the family table: the family
// index is the row number (mouse, keyboard, MousePad, HD). Pure constants, no Qt.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "device_link/device_kind.h"
#include "device_link/supported_devices.h"

namespace rerov {

/// The light modes that stand for the program-wide effect types, in this family's numbers;
/// kNoMode where the family has no such mode.
struct CommonEffectModes {
    static constexpr int kNoMode = -1;
    int breathing = kNoMode;
    int steady = kNoMode;
    int flashing = kNoMode;
    int colourCycle = kNoMode;
    int off = kNoMode;
};

/// The feature tabs of a device page, as flags in the profile bar's tab order (tab n is
/// bit n - 1). A family's page offers the tabs its description names.
enum FamilyTab : uint16_t {
    kTabLighting = 1u << 0,
    kTabKeys = 1u << 1,
    kTabMacros = 1u << 2,
    kTabSystem = 1u << 3,
    kTabPointer = 1u << 4,
    kTabMicrophone = 1u << 5,
    kTabVoiceEffects = 1u << 6,
    kTabSurround = 1u << 7,
    kTabShooting = 1u << 8,
};

struct FamilyDescription {
    int familyIndex = -1;  // the family table's row
    DeviceKind kind = DeviceKind::None;
    const char* commandName;     // rerovctl's and the simulator's name ("keyboard", "headset")
    bool hasKeys;                // key assignments, macros and their editors
    bool hasReceiver;            // also reached through a 2.4 GHz receiver
    bool hasSecondaryInterface;  // an event interface beside the command interface
    // Told when the window becomes active or inactive and when the lighting control changes
    // hands (a headset page keeps both flags as created).
    bool followsWindowActivation;
    int resyncDelayMs;  // a change the device reported to its re-read
    uint16_t tabs;      // the feature tabs its page offers (FamilyTab flags)
    CommonEffectModes commonEffects;

    /// The family's row of the family table (names, default-data index, ids).
    const DeviceFamilyRow& FamilyRow() const {
        return kDeviceFamilyRows[static_cast<size_t>(familyIndex)];
    }
    /// The family's page layout row (light and key counts, power display, layout file).
    const DevicePageLayout& PageLayout() const {
        return kDevicePageLayouts[static_cast<size_t>(familyIndex)];
    }
    /// The family name: its user-data folder and factory profile name ("MousePad").
    const char* FolderName() const { return FamilyRow().familyName; }
    int LightCount() const { return PageLayout().lightCount; }
    bool HasPowerDisplay() const { return PageLayout().hasPowerDisplay != 0; }
};

/// Every family, in family-table order.
const std::array<FamilyDescription, kDeviceFamilyCount>& FamilyDescriptions();
/// The family of row `familyIndex`; null for any other number.
const FamilyDescription* FamilyDescriptionOf(int familyIndex);
/// The family of a device kind (a receiver kind gives its device's family); null for none.
const FamilyDescription* FamilyDescriptionOfKind(int recordKind);
/// The family rerovctl and the simulator call `commandName`; null for an unknown name.
const FamilyDescription* FamilyDescriptionNamed(std::string_view commandName);

}  // namespace rerov
