#include "devices/mouse/mouse_device.h"

// The mouse's lighting preview: what the object hands its animation runner, and the
// runner's colours back into the light colour list.

#include <algorithm>

#include "devices/audio_light_input.h"

namespace rerov {

bool CZidiraMouseDevice::ApplyLighting() {
    if (!TakeProfileLighting()) return false;
    const AudioLightSetting audio = ProfileAudioLighting();
    CZidiraUSBDevice::SetAudioLightSetting(PackAudioLight(audio));
    runner_.SetAudio(AudioInputOf(audio));
    runner_.SetEffectSteps(Lighting().EffectSteps());
    runner_.ApplyLighting(preview::LightingInputOf(Lighting().Setting()),
                          Lighting().CustomLights().Settings());
    return true;
}

void CZidiraMouseDevice::SetLightSetting(const LightSetting& setting) {
    CZidiraUSBDevice::SetLightSetting(setting);
    // A new mode index starts the mode afresh in the engine, as on the mouse.
    runner_.SetLighting(preview::LightingInputOf(setting));
}

void CZidiraMouseDevice::SetAudioLightSetting(const AudioLightWords& words) {
    CZidiraUSBDevice::SetAudioLightSetting(words);
    runner_.SetAudio(AudioInputOf(UnpackAudioLight(words)));
}

void CZidiraMouseDevice::OnAudioSpectrum(const uint8_t* data, size_t length) {
    runner_.AudioSpectrum(data, length);
}

bool CZidiraMouseDevice::UsesAudioLighting() const {
    return Lighting().Setting().bytes[LightSetting::kMode] == preview::kMouseSoundMode;
}

}  // namespace rerov
