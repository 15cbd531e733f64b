#pragma once
// Files of the keyboard's user data folder as tests lay them out: the macro list, macro
// files, the current profile file; key assignments as tests write them; and a page that
// counts what the device tells it.

#include <gtest/gtest.h>
#include <json/value.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "devices/device_observer.h"
#include "profiles/json_file_io.h"
#include "profiles/profile_folders.h"
#include "profiles/profile_records.h"
#include "profiles/profile_store.h"

namespace rerov::test {

// One step of a macro file as the macro editor writes it.
inline Json::Value MacroStep(int type, int button, const std::string& action,
                             const std::string& delay) {
    Json::Value step(Json::objectValue);
    step["Type"] = type;
    step["Button"] = button;
    step["Action"] = action;
    step["Delay"] = delay;
    return step;
}

// Writes "macro.config" listing macros "m0".."m<n-1>" with Guids "g0".. and, for each
// given, its ".mac" file with those events.
inline void WriteMacros(const std::filesystem::path& folder, int count,
                        const std::map<int, std::vector<Json::Value>>& events = {}) {
    Json::Value list(Json::objectValue);
    Json::Value& info = list["MacroInfo"];
    info = Json::Value(Json::arrayValue);
    for (int i = 0; i < count; ++i) {
        Json::Value row(Json::objectValue);
        row["MacroName"] = "m" + std::to_string(i);
        row["Guid"] = "g" + std::to_string(i);
        info.append(row);
    }
    ASSERT_TRUE(JsonFileIO::WriteJsonFile(folder / "macro.config", list));
    for (const auto& [index, steps] : events) {
        Json::Value file(Json::objectValue);
        file["Events"] = Json::Value(Json::arrayValue);
        for (const Json::Value& step : steps) file["Events"].append(step);
        ASSERT_TRUE(
            JsonFileIO::WriteJsonFile(folder / ("g" + std::to_string(index) + ".mac"), file));
    }
}

// `count` alternating presses and releases of button 4.
inline std::vector<Json::Value> Steps(int count) {
    std::vector<Json::Value> steps;
    for (int i = 0; i < count; ++i) steps.push_back(MacroStep(10, 4, i % 2 ? "up" : "down", "5"));
    return steps;
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    ASSERT_TRUE(out) << path;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The keyboard's current profile file (made from the factory profile on first use).
inline std::filesystem::path CurrentKeyboardProfile() {
    ProfileStore store(DeviceKindOfFamily(kFamilyNameKeyboard), ProfileFolder(kFamilyNameKeyboard),
                       DefaultProfilePath(kFamilyNameKeyboard));
    if (store.Build() != StoreResult::Ok) return {};
    return store.CurrentProfilePath();
}

// Key `key` assigned type, value and code.
inline KeyAssignment Assign(int key, uint8_t type, uint8_t value, uint8_t code) {
    KeyAssignment a;
    a.keyIndex = static_cast<uint16_t>(key);
    a.type = type;
    a.value = value;
    a.code = code;
    return a;
}

// Key `key` of `keys` runs macro `macro`.
inline void GiveMacro(std::vector<KeyEntry>* keys, int key, int macro) {
    (*keys)[static_cast<size_t>(key)].current = Assign(key, 0x70, static_cast<uint8_t>(macro), 1);
}

// An observer that counts what the device tells it about its settings and keys.
class RecordingKeyView : public DeviceObserver {
  public:
    void SettingsChanged() override { ++settingsShown; }
    void KeysChanged() override { ++keysChanged; }
    void AudioLightingChanged(const AudioLightWords&) override {}
    void PowerStatusRead(const std::array<uint8_t, 6>&) override {}
    void LightColoursChanged(const std::vector<uint32_t>&) override {}
    void ResyncWanted(int) override {}
    void LightFramesWanted() override {}
    void Post(std::function<void()> work) override { work(); }

    int settingsShown = 0;
    int keysChanged = 0;
};

}  // namespace rerov::test
