#pragma once
// The mouse page's wiring beyond the editors it shares with the keyboard: its tabs (the
// sensitivity stages and report rate, the pointer settings), the button list beside the
// picture, the primary screen's size recorded for the parameter block, and the profile the
// page shows before a mouse is there. UI thread only.

#include "devices/mouse/mouse_device.h"
#include "pages/key_button_labels.h"

class QScreen;

namespace rerov {

class CDevicePageUI;

/// The mouse object of `page`, or null on another family's page.
CZidiraMouseDevice* MouseOf(CDevicePageUI& page);

/// The size in device pixels of `screen` (0 × 0 for none): what the mouse's block carries.
ScreenSize ScreenSizeOf(const QScreen* screen);

/// How the mouse labels its buttons (KeyButtonLabels): a button's name from its default
/// (mouse::kButtonDefaults), only the button in the key editor marked.
KeyFamilyLabels MouseButtonLabels();

/// After the page's editors are built: the panels and the button list, the primary screen's
/// size recorded in the mouse object, and the shown profile taken into the object so the
/// page shows it before a mouse is plugged in. Nothing on another family's page.
void WireMousePage(CDevicePageUI& page);

}  // namespace rerov
