#pragma once
// The audio light setting as the lighting previews read it (the keyboard's and the mouse's
// sound modes): the device object keeps it as three words, the preview as an AudioInput
// (the light setting: preview::LightingInputOf).

#include "devices/czidira_usb_device.h"
#include "devices/preview/preview_engine.h"
#include "profiles/profile_records.h"

namespace rerov {

/// The nine bytes of the audio light setting laid into three little-endian words: bytes 0
/// to 3 (audio type, background red, green, blue) in `type`, bytes 4 to 7 (foreground red,
/// green, blue, seven-colour flag) in `colour`, byte 8 (the edited-colour flag) in `option`.
AudioLightWords PackAudioLight(const AudioLightSetting& setting);
AudioLightSetting UnpackAudioLight(const AudioLightWords& words);

/// Audio type, background, foreground and seven-colour flag.
preview::AudioInput AudioInputOf(const AudioLightSetting& setting);

}  // namespace rerov
