#pragma once
// The product's name, defined once for every layer: device_link is the lowest layer, so
// profiles, the shell and the programs can all include it. Pure constant, no Qt.

namespace rerov {

// The product's name: the folder under the user data folder that holds the profiles and
// the device id overrides, the settings' organisation and the window title.
inline constexpr char kProductName[] = "REROV ER60 EVER";

}  // namespace rerov
