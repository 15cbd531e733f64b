#include "pages/family_pages.h"

#include "device_link/supported_devices.h"
#include "pages/device_page.h"
#include "pages/key_button_labels.h"
#include "pages/key_editing.h"
#include "pages/keyboard_page.h"
#include "pages/keyboard_settings_routes.h"
#include "pages/macro_editing.h"
#include "pages/mouse_page.h"

namespace rerov {

namespace {

// The key and macro editors sit in places of the keyboard's and the mouse's layouts; the
// keys are labelled the family's way.
void WireKeyboard(CDevicePageUI& page) {
    KeyButtonLabels::Attach(page, KeyboardKeyLabels());
    KeyEditing::Attach(page);
    MacroEditing::Attach(page);
    WireKeyboardPage(page);
    RouteKeyboardSettings(page);
}

void WireMouse(CDevicePageUI& page) {
    KeyButtonLabels::Attach(page, MouseButtonLabels());
    KeyEditing::Attach(page);
    MacroEditing::Attach(page);
    WireMousePage(page);
}

// One line a family.
constexpr FamilyPage kRegistrations[] = {
    {kFamilyMouse, &WireMouse},
    {kFamilyKeyboard, &WireKeyboard},
    {kFamilyMousePad, nullptr},
    {kFamilyHeadset, nullptr},
};

}  // namespace

const FamilyPage* FamilyPageOf(int familyIndex) {
    for (const FamilyPage& registration : kRegistrations) {
        if (registration.familyIndex == familyIndex) return &registration;
    }
    return nullptr;
}

}  // namespace rerov
