/*
 * Converts the nine-byte audio light setting to and from three 32-bit words, and reads it into the
 * preview's AudioInput. Byte i sits in word i / 4 at bit 8 × (i % 4), so packing and unpacking are
 * exact inverses for the nine bytes.
 */
#include "devices/audio_light_input.h"

#include <cstddef>

namespace rerov {

namespace {

constexpr int kBitsPerByte = 8;
constexpr size_t kBytesPerWord = 4;

// Reads three consecutive bytes from first, so first must leave room for two more bytes in the
// setting.
preview::Rgb RgbAt(const AudioLightSetting& setting, int first) {
    const auto& b = setting.bytes;
    return {b[static_cast<size_t>(first)], b[static_cast<size_t>(first) + 1],
            b[static_cast<size_t>(first) + 2]};
}

}  // namespace

AudioLightWords PackAudioLight(const AudioLightSetting& setting) {
    uint32_t words[3] = {0, 0, 0};
    for (size_t i = 0; i < setting.bytes.size(); ++i) {
        // For example, byte 5 lands in word 1 at bits 8 to 15. Byte 8 fills only option's low
        // byte, and option's upper 24 bits stay 0.
        words[i / kBytesPerWord] |= uint32_t{setting.bytes[i]}
                                    << (kBitsPerByte * (i % kBytesPerWord));
    }
    return {words[0], words[1], words[2]};
}

AudioLightSetting UnpackAudioLight(const AudioLightWords& words) {
    const uint32_t packed[3] = {words.type, words.colour, words.option};
    AudioLightSetting setting;
    for (size_t i = 0; i < setting.bytes.size(); ++i) {
        // The cast keeps the low 8 bits after the shift, so upper bits of option are dropped.
        setting.bytes[i] =
            static_cast<uint8_t>(packed[i / kBytesPerWord] >> (kBitsPerByte * (i % kBytesPerWord)));
    }
    return setting;
}

preview::AudioInput AudioInputOf(const AudioLightSetting& setting) {
    preview::AudioInput input;
    input.type = setting.bytes[AudioLightSetting::kMode];
    input.background = RgbAt(setting, AudioLightSetting::kBackground);
    input.foreground = RgbAt(setting, AudioLightSetting::kForeground);
    input.sevenColour = setting.bytes[AudioLightSetting::kSevenColour] != 0;
    return input;
}

}  // namespace rerov
