#pragma once
// What a family's page has besides what every page has (its layout, the lighting editor, the
// profile bar, the settings panel): each family registers it once (family_pages.cpp). A
// family with lighting only registers no extra wiring.

namespace rerov {

class CDevicePageUI;

/// Wires a built page's family-only editors and routes; null for a lighting-only family.
using WireFamilyPage = void (*)(CDevicePageUI& page);

struct FamilyPage {
    int familyIndex;
    WireFamilyPage wire;
};

/// The registration of family row `familyIndex`; null when the family registered none.
const FamilyPage* FamilyPageOf(int familyIndex);

}  // namespace rerov
