/*
 * Converts between an "AudioLightInfo" JSON object and an AudioStyleSet, and builds the style
 * colour record. Both directions go through the same key tables, indexed by style and then by
 * channel. Reading clamps every number it takes, and writing clamps again into the object it is
 * given, so members outside the tables stay. StyleColourValues reads only the selected style's
 * levels.
 */
#include "audio_bridge/audio_style_set.h"

#include <algorithm>

#include "app_channel/audio_records.h"

namespace rerov::audio {
namespace {

constexpr const char* kSelectedKey = "nAudioStyle";
constexpr const char* kNameKeys[kAudioStyleCount] = {"nStyleName1", "nStyleName2", "nStyleName3",
                                                     "nStyleName4"};
// Indexed [style][channel], with channel 0 red, 1 green and 2 blue; the level keys count styles
// from 0, while the name keys count from 1.
constexpr const char* kLevelKeys[kAudioStyleCount][3] = {{"nStyleR0", "nStyleG0", "nStyleB0"},
                                                         {"nStyleR1", "nStyleG1", "nStyleB1"},
                                                         {"nStyleR2", "nStyleG2", "nStyleB2"},
                                                         {"nStyleR3", "nStyleG3", "nStyleB3"}};
constexpr const char* kDefaultNames[kAudioStyleCount] = {"第一组", "第二组", "第三组", "第四组"};

// A whole number member clamped to 0..max; anything else (missing, text, fraction) is 0.
int ClampedMember(const Json::Value& object, const char* key, int max) {
    // A missing member reads as null, which is not integral, so it yields 0.
    const Json::Value& value = object[key];
    if (!value.isIntegral()) return 0;
    // With max 9, -5 gives 0, 4 stays 4 and 12 gives 9.
    if (value.isInt64()) {
        return static_cast<int>(std::clamp<Json::Int64>(value.asInt64(), 0, max));
    }
    // Integral but not Int64 can only be an unsigned value above the Int64 range, so it takes the
    // top of the range.
    return max;  // a whole number above the signed 64-bit range
}

}  // namespace

std::string DefaultStyleName(int style) {
    // A style index outside 0..3 gives an empty name.
    if (style < 0 || style >= kAudioStyleCount) return {};
    return kDefaultNames[style];
}

AudioStyleSet StyleSetFromJson(const Json::Value& audioLightInfo) {
    AudioStyleSet styles;
    // Anything but an object keeps the default set: style 0, empty names and every level 0.
    if (!audioLightInfo.isObject()) return styles;
    // A stored selection of 7 reads as 3, and -1 reads as 0.
    styles.selected = ClampedMember(audioLightInfo, kSelectedKey, kAudioStyleCount - 1);
    for (int style = 0; style < kAudioStyleCount; ++style) {
        const Json::Value& name = audioLightInfo[kNameKeys[style]];
        // A name that is not a string leaves that style's name empty.
        if (name.isString()) styles.names[size_t(style)] = name.asString();
        for (int channel = 0; channel < 3; ++channel) {
            styles.levels[size_t(style)][size_t(channel)] =
                ClampedMember(audioLightInfo, kLevelKeys[style][channel], kAudioLevelMax);
        }
    }
    return styles;
}

Json::Value StyleSetToJson(const AudioStyleSet& styles, Json::Value audioLightInfo) {
    // An object keeps its other members; anything else is replaced by an empty object.
    if (!audioLightInfo.isObject()) audioLightInfo = Json::Value(Json::objectValue);
    // Clamped again, so an out-of-range set in memory never reaches the file.
    audioLightInfo[kSelectedKey] = std::clamp(styles.selected, 0, kAudioStyleCount - 1);
    for (int style = 0; style < kAudioStyleCount; ++style) {
        audioLightInfo[kNameKeys[style]] = styles.names[size_t(style)];
        for (int channel = 0; channel < 3; ++channel) {
            audioLightInfo[kLevelKeys[style][channel]] =
                std::clamp(styles.levels[size_t(style)][size_t(channel)], 0, kAudioLevelMax);
        }
    }
    return audioLightInfo;
}

std::vector<int32_t> StyleColourValues(const AudioStyleSet& styles) {
    // Every slot starts at 0; only the first three are filled below.
    std::vector<int32_t> values(size_t(ipc::kAudioStyleValues), 0);
    // The clamp keeps the array index inside the four styles even when `selected` is out of range.
    const auto& rgb = styles.levels[size_t(std::clamp(styles.selected, 0, kAudioStyleCount - 1))];
    values[0] = rgb[0];
    // Levels {3, 0, 5} go out as 3, 1, 5 followed by zeros.
    values[1] = rgb[1] == 0 ? 1 : rgb[1];
    values[2] = rgb[2];
    return values;
}

}  // namespace rerov::audio
