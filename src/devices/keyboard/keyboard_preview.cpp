/*
 * Connects the keyboard object's lighting and audio settings to its preview runner. Each setting
 * change goes to the base class first and is then converted into the runner's input form. Key
 * presses, audio data and mode changes from the device are forwarded to the runner as they arrive.
 * StopAnimation also stops the frame sender after the base animation stops.
 */
#include "devices/keyboard/keyboard_device.h"

// The keyboard's lighting preview: what the object hands its animation runner, and the
// runner's colours back into the light colour list.

#include <algorithm>

#include "devices/audio_light_input.h"

namespace rerov {

void CZidiraKeyboardDevice::StopAnimation() {
    CZidiraUSBDevice::StopAnimation();
    frameSender_.Stop();
}

preview::LightingInput CZidiraKeyboardDevice::PreviewLighting() const {
    return preview::LightingInputOf(Lighting().Setting());
}

std::vector<uint32_t> CZidiraKeyboardDevice::CustomGroupColours() {
    const std::vector<KeyColor> stored =
        profile_.ReadKeyColors(profile_.ReadCustomGroupIndex(), LightCount());
    std::vector<uint32_t> colours;
    colours.reserve(stored.size());
    for (const KeyColor& c : stored) {
        colours.push_back(keyboard::ColourWord(c.red, c.green, c.blue, c.alpha));
    }
    return colours;
}

void CZidiraKeyboardDevice::SetLightSetting(const LightSetting& setting) {
    // Read before the base call replaces the setting, so that the old mode can be compared with
    // the new one.
    const int previousMode = Lighting().Setting().bytes[LightSetting::kMode];
    CZidiraUSBDevice::SetLightSetting(setting);
    const preview::LightingInput lighting = preview::LightingInputOf(setting);
    // A new mode starts from its beginning, as on the device.
    if (lighting.mode != previousMode) {
        runner_.ModeChanged(lighting);
    } else {
        runner_.SetLighting(lighting);
    }
}

void CZidiraKeyboardDevice::SetAudioLightSetting(const AudioLightWords& words) {
    CZidiraUSBDevice::SetAudioLightSetting(words);
    runner_.SetAudio(AudioInputOf(UnpackAudioLight(words)));
}

void CZidiraKeyboardDevice::OnAudioSpectrum(const uint8_t* data, size_t length) {
    runner_.AudioSpectrum(data, length);
}

void CZidiraKeyboardDevice::OnAudioLevels(const uint32_t* data, size_t count) {
    runner_.SetAudioLevels(data, count);
}

// The first argument is ignored; only the key and the action reach the runner.
void CZidiraKeyboardDevice::ReactiveKeyStep(int, int key, int action) {
    runner_.KeyEvent(key, action);
}

// The runner restarts from the lighting the object now holds, not from a setting passed in.
void CZidiraKeyboardDevice::OnModeChanged(int) { runner_.ModeChanged(PreviewLighting()); }

}  // namespace rerov
