/*
 * Builds a device's name lists from two JSON sources. The first is row defaultDataIndex of the
 * factory file's "DefaultLightName" array, which gives mode names, visibility flags and codes, and
 * its "AreaLightName" row; these are cached in factoryNames_ until the factory file path changes.
 * The second is the "LightInfo" row of the profile folder's light config, read through the
 * caller's JsonFileCache, which gives the custom light names. Each Fill overwrites the four
 * factory lists, but an empty folder leaves customLightNames as it was.
 */
#include "devices/light_name_lists.h"

#include <json/value.h>

#include "profiles/json_access.h"
#include "profiles/json_file_io.h"
#include "profiles/profile_folders.h"

namespace rerov {

namespace {

constexpr const char* kDefaultLightFile = "default_light.json";

// Element `index` of an array member, or null.
const Json::Value& Entry(const Json::Value& root, const char* member, int index) {
    // A negative index gives the null value instead of being cast to a huge unsigned array index.
    if (index < 0) return Json::Value::nullSingleton();
    return json::Element(json::Member(root, member), static_cast<Json::ArrayIndex>(index));
}

// The "LightName" of every element of `entries` (an array of objects).
std::vector<std::string> LightNamesOf(const Json::Value& entries) {
    std::vector<std::string> names;
    // A missing or non-array row gives an empty list; otherwise each element adds exactly one
    // name, so names keep the positions of their entries.
    if (!entries.isArray()) return names;
    for (const Json::Value& entry : entries) {
        names.push_back(json::ToString(json::Member(entry, "LightName")));
    }
    return names;
}

}  // namespace

void LightNameLists::Fill(DeviceNameLists* lists, int defaultDataIndex,
                          const std::filesystem::path& folder, JsonFileCache& folderFiles) {
    // The factory data does not change while the program runs: its file is read once.
    const std::filesystem::path factoryFile = DefaultDataFolder() / kDefaultLightFile;
    if (!factoryNames_ || factoryNamesFile_ != factoryFile) {
        factoryNames_.emplace();
        factoryNamesFile_ = factoryFile;
        const Json::Value defaults = JsonFileIO::ReadJsonFile(factoryFile);
        const Json::Value& modes = Entry(defaults, "DefaultLightName", defaultDataIndex);
        // Each mode entry adds one element to all three lists, so position i in names, flags and
        // codes describes the same mode.
        if (modes.isArray()) {
            for (const Json::Value& mode : modes) {
                factoryNames_->modeNames.push_back(json::ToString(json::Member(mode, "LightName")));
                factoryNames_->modeVisible.push_back(json::ToFlag(json::Member(mode, "visible")));
                factoryNames_->modeCodes.push_back(json::ToI32(json::Member(mode, "value")));
            }
        }
        factoryNames_->areaLightNames =
            LightNamesOf(Entry(defaults, "AreaLightName", defaultDataIndex));
    }
    lists->modeNames = factoryNames_->modeNames;
    lists->modeVisible = factoryNames_->modeVisible;
    lists->modeCodes = factoryNames_->modeCodes;
    lists->areaLightNames = factoryNames_->areaLightNames;

    if (!folder.empty()) {
        const Json::Value& lights = folderFiles.Read(LightConfigPath(folder)).document;
        lists->customLightNames = LightNamesOf(Entry(lights, "LightInfo", defaultDataIndex));
    }
}

}  // namespace rerov
