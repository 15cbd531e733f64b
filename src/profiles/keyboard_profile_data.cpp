/*
 * Moves the keyboard's system settings, custom light groups and group index between the profile
 * document and the cached copies system_, keyColors_ and customGroupIndex_. Writes go through
 * WritableDocument and the json helpers. Reads use Section and Member on the document as it stands
 * and refresh the cache with what they return. Each key colour is an object of four channel
 * members, and each custom group is an array of such objects under CustomLightMode.LightColorInfo.
 */
#include "profiles/keyboard_profile_data.h"

#include <array>

#include "profiles/half_word_fields.h"
#include "profiles/json_access.h"

namespace rerov {

using json::Member;

namespace {

// "SystemStages" members.
constexpr std::array<HalfWordField, 6> kKeyboardSystemFields{{
    {"Repeat", 0, false},
    {"RepeatDelay", 0, true},
    {"Key6Flag", 1, false},
    {"PollingRate", 1, true},
    {"WFlag", 2, false},
    {"WinFlag", 2, true},
}};

// Member names of one colour object, in the order of KeyColor's channels; the write loop pairs
// them by index with the channel array.
constexpr std::array<const char*, 4> kColorKeys{"Red", "Green", "Blue", "Alpha"};

}  // namespace

void CKeyboardProfiledata::WriteKeyboardSystem(const KeyboardSystemSettings& settings) {
    system_ = settings;
    Json::Value& section = json::WritableObject(WritableDocument(), "SystemStages");
    WriteHalfWordFields(section, kKeyboardSystemFields, settings.words);
}

KeyboardSystemSettings CKeyboardProfiledata::ReadKeyboardSystem() {
    KeyboardSystemSettings settings;
    const Json::Value& section = Section("SystemStages");
    // A missing or non-object section leaves every field at its default, and the cache takes those
    // defaults too.
    if (section.isObject()) {
        ReadHalfWordFields(section, kKeyboardSystemFields, settings.words);
    }
    system_ = settings;
    return settings;
}

bool CKeyboardProfiledata::WriteKeyColors(const std::vector<KeyColor>& colors, int group) {
    // Refused, with cache and document untouched, when the group lies outside 0 to
    // kMaxCustomGroups - 1 or there are more colours than kMaxKeysPerGroup.
    if (group < 0 || group >= kMaxCustomGroups || colors.size() > kMaxKeysPerGroup) return false;
    keyColors_ = colors;
    Json::Value& target = GroupForWriting(group);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        Json::Value& element = json::WritableObjectAt(target, static_cast<Json::ArrayIndex>(i));
        const std::array<std::uint8_t, 4> channels{colors[i].red, colors[i].green, colors[i].blue,
                                                   colors[i].alpha};
        for (std::size_t c = 0; c < kColorKeys.size(); ++c) {
            element[kColorKeys[c]] = Json::Value(static_cast<int>(channels[c]));
        }
    }
    return true;
}

std::vector<KeyColor> CKeyboardProfiledata::ReadKeyColors(int group, int count) {
    std::vector<KeyColor> colors;
    // Invalid arguments clear the cache and return no colours, and the document is not touched.
    if (group < 0 || group >= kMaxCustomGroups || count <= 0 || count > kMaxKeysPerGroup) {
        keyColors_ = colors;
        return colors;
    }
    const auto colourOf = [](const Json::Value& element) {
        return KeyColor{json::ToU8(Member(element, "Red")), json::ToU8(Member(element, "Green")),
                        json::ToU8(Member(element, "Blue")), json::ToU8(Member(element, "Alpha"))};
    };
    // A whole group is only read: filling one in is a change of the document, and an unchanged
    // document need not be parsed again on the next load of an unchanged file.
    const Json::Value& stored = json::Element(Member(Section("CustomLightMode"), "LightColorInfo"),
                                              static_cast<Json::ArrayIndex>(group));
    if (stored.isArray()) {
        // In order without a lookup per element; an array built in memory may miss elements,
        // which the index of the next one shows.
        for (auto element = stored.begin();
             element != stored.end() && element.index() == colors.size() && element->isObject() &&
             colors.size() < static_cast<std::size_t>(count);
             ++element) {
            colors.push_back(colourOf(*element));
        }
    }
    if (colors.size() == static_cast<std::size_t>(count)) {
        keyColors_ = colors;
        return colors;
    }
    colors.clear();
    // Only a short or damaged group reaches this point. Each element up to count that is not an
    // object becomes four zero channels, so the next read of this group takes the read-only path.
    Json::Value& target = GroupForWriting(group);
    for (int i = 0; i < count; ++i) {
        Json::Value& element = json::ArrayElement(target, static_cast<Json::ArrayIndex>(i));
        if (!element.isObject()) {
            element = Json::Value(Json::objectValue);
            for (const char* key : kColorKeys) element[key] = Json::Value(0);
        }
        colors.push_back(colourOf(element));
    }
    keyColors_ = colors;
    return colors;
}

void CKeyboardProfiledata::WriteCustomGroupIndex(int index) {
    // The index is stored as given, with no range check.
    customGroupIndex_ = index;
    json::WritableObject(WritableDocument(), "CustomLightMode")["CustomLightModeGroupIndex"] =
        Json::Value(index);
}

Json::Value& CKeyboardProfiledata::GroupForWriting(int group) {
    Json::Value& groups = json::WritableArray(
        json::WritableObject(WritableDocument(), "CustomLightMode"), "LightColorInfo");
    return json::WritableArrayAt(groups, static_cast<Json::ArrayIndex>(group));
}

int CKeyboardProfiledata::ReadCustomGroupIndex() {
    customGroupIndex_ =
        json::ToI32(Member(Section("CustomLightMode"), "CustomLightModeGroupIndex"));
    return customGroupIndex_;
}

}  // namespace rerov
