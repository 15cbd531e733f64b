#pragma once
// The keyboard page's routing of the keyboard's own settings: the system tab (polling
// rate, key switches, key repeat) to CommitSystemSettings, the profile back to its
// defaults (CommitProfile), and the keys painted in the custom lighting mode (one by a
// click, many by a drag: CommitCustomColours). UI thread only.

namespace rerov {

class CDevicePageUI;

/// Adds the keyboard settings' rows to `page`'s pump; nothing on another family's page.
/// Called once, by the page when its editors are built.
void RouteKeyboardSettings(CDevicePageUI& page);

}  // namespace rerov
