// The factory data that ships beside the programs: every section each family reads, with
// its documented content.
#include <gmock/gmock.h>

#include <array>
#include <set>

#include "device_link/keyboard_keys.h"
#include "profiles/json_access.h"
#include "profiles/keyboard_profile_data.h"
#include "profiles/mouse_profile_data.h"
#include "profiles/ri6533_profile_data.h"
#include "tests/profiles/test_support.h"

namespace rerov {
namespace {

using test::TempFolderTest;

// Folder of the factory files, taken from the REROV_RUNTIME_DEFAULT_DATA macro.
const std::filesystem::path kDefaultData = REROV_RUNTIME_DEFAULT_DATA;

// The mouse's 11 buttons by their factory codes.
constexpr std::array<std::array<int, 3>, 11> kMouseButtons{{{0x10, 0x01, 0},
                                                            {0x10, 0x02, 0},
                                                            {0x10, 0x04, 0},
                                                            {0x10, 0x10, 0},
                                                            {0x10, 0x08, 0},
                                                            {0x13, 1, 0},
                                                            {0x13, 2, 0},
                                                            {0x13, 3, 0},
                                                            {0xA0, 0x1B, 0},
                                                            {0x16, 0x90, 1},
                                                            {0x14, 0x78, 2}}};

// The headset's twelve built-in equaliser presets (the equaliser page's options 1 to 12),
// band 0 (lowest frequency) first; preset 5 is flat.
constexpr std::array<std::array<std::int32_t, 10>, 12> kHeadsetEqPresets{{
    {7, 11, 2, -3, -1, 4, 9, 12, 9, 5},
    {7, 11, 6, -3, -11, -1, 6, 13, 6, 13},
    {10, 4, 0, -3, -4, -3, -2, -1, 0, 0},
    {2, 1, -2, -3, -5, -7, 0, 4, 9, 8},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {7, 14, -13, -6, -1, 8, 13, 7, 2, 6},
    {14, 10, 4, 0, -4, -3, -1, 1, 2, 3},
    {2, 1, -2, -3, -5, -1, 7, 11, 15, 13},
    {8, 2, -4, -8, 1, 3, 8, 11, 14, 16},
    {-3, 4, 10, 0, -11, 3, 9, 13, 6, 0},
    {18, 14, 8, 2, -3, -6, -1, 2, 5, 6},
    {2, 1, -2, -4, -8, 4, 12, 16, 18, 15},
}};

// Each family's default is loaded the way a device page does on first start: the profile
// file is missing and gets built from the factory file.
class FactoryDataTest : public TempFolderTest {
  protected:
    // LoadDefault points the default path at "<family>.Json" in the factory folder, for example
    // "keyboard" gives keyboard.Json. It aims the profile path at a file in the temporary root
    // that does not exist yet, so LoadProfile must build the profile from the factory file. A
    // failed ASSERT here ends only this helper, not the calling test.
    template <typename Data>
    void LoadDefault(Data& data, const std::string& family) {
        const auto defaultPath = kDefaultData / (family + ".Json");
        ASSERT_TRUE(std::filesystem::exists(defaultPath)) << defaultPath;
        data.SetDefaultPath(defaultPath);
        data.SetProfilePath(Root() / "new.Json");
        ASSERT_TRUE(data.LoadProfile(Root() / "new.Json").isObject()) << family;
    }
    // DefaultLight rereads the shared mode-name file on each call. Its "DefaultLightName" lists
    // are indexed by family: 0 keyboard, 1 mouse, 2 mouse pad, 3 headset.
    static Json::Value DefaultLight() {
        return JsonFileIO::ReadJsonFile(kDefaultData / "default_light.json");
    }
};

// The shipped key list starts every key at its factory code, as the keyboard's key data
// holds it.
TEST_F(FactoryDataTest, KeyboardKeyListIsTheFactoryKeyTable) {
    CKeyboardProfiledata data;
    LoadDefault(data, "keyboard");
    const auto keys = data.ReadKeyList();
    ASSERT_EQ(keys.size(), kKeyboardKeys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The expected assignment is built from the key's index and its factory type, value and
        // code, with 0 last. Both `current` and `defaults` must equal it, since a freshly built
        // profile holds no user change.
        const KeyCodeTriple& factory = kKeyboardKeys[i].factory;
        const KeyAssignment expected{static_cast<std::uint16_t>(i), factory.type, factory.value,
                                     factory.code, 0};
        EXPECT_EQ(keys[i].current, expected) << "key " << i;
        EXPECT_EQ(keys[i].defaults, expected) << "key " << i;
    }
    // Two documented keys, so a key data file and a key list that drifted together show too.
    EXPECT_EQ(keys[17].defaults, (KeyAssignment{17, 0x30, 0x92, 0x01, 0}));
    EXPECT_EQ(keys[120].defaults, (KeyAssignment{120, 0xD0, 0xA2, 0x01, 0}));
}

TEST_F(FactoryDataTest, KeyboardLightingAndSystemSectionsArePresent) {
    CKeyboardProfiledata data;
    LoadDefault(data, "keyboard");
    const Json::Value& doc = data.Document();
    // Each of these sections must be a JSON object, and "LightList" must be an array.
    for (const char* key : {"LightInfo", "AudioLightInfo", "SystemStages", "CustomLightMode"}) {
        EXPECT_TRUE(doc[key].isObject()) << key;
    }
    EXPECT_TRUE(doc["LightList"].isArray());
    // The mode index comes from the light-info bytes. It must lie inside the keyboard's mode list
    // and name a mode marked visible.
    const Json::Value modes = DefaultLight()["DefaultLightName"][0];
    const int mode = data.ReadLightInfo().bytes[LightSetting::kMode];
    ASSERT_LT(mode, static_cast<int>(modes.size()));
    EXPECT_TRUE(modes[mode]["visible"].asBool()) << "the default mode is one the user can pick";

    const KeyboardSystemSettings system = data.ReadKeyboardSystem();
    // The high half of each system word holds an option index: word 0 is the repeat delay and word
    // 1 the polling rate, each 0 to 3.
    EXPECT_LE(HighHalf(system.words[0]), 3) << "RepeatDelay option 0 to 3";
    EXPECT_LE(HighHalf(system.words[1]), 3) << "PollingRate option 0 to 3";

    // Every custom colour group must hold 170 entries, one for each colour ReadKeyColors is asked
    // for. The light info's group index must name an existing group whose first colour differs
    // from a default KeyColor.
    const Json::Value groups = doc["CustomLightMode"]["LightColorInfo"];
    ASSERT_TRUE(groups.isArray());
    ASSERT_GE(groups.size(), 1u);
    for (const Json::Value& group : groups) EXPECT_EQ(group.size(), 170u);
    const int customGroup = data.ReadLightInfo().bytes[LightSetting::kCustomGroup];
    EXPECT_LT(customGroup, static_cast<int>(groups.size()));
    const auto colors = data.ReadKeyColors(customGroup, 170);
    EXPECT_NE(colors[0], KeyColor{}) << "the factory custom group is lit";
}

TEST_F(FactoryDataTest, MouseButtonsStagesAndSettings) {
    CMouseProfiledata data;
    LoadDefault(data, "mouse");
    const auto keys = data.ReadKeyList();
    ASSERT_EQ(keys.size(), kMouseButtons.size());
    for (std::size_t b = 0; b < keys.size(); ++b) {
        // The structured binding unpacks each table row, and the casts narrow the ints to
        // KeyAssignment's 16-bit index and 8-bit fields.
        const auto& [type, value, code] = kMouseButtons[b];
        EXPECT_EQ(
            keys[b].defaults,
            (KeyAssignment{static_cast<std::uint16_t>(b), static_cast<std::uint8_t>(type),
                           static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(code), 0}))
            << "button " << b;
        EXPECT_EQ(keys[b].current, keys[b].defaults) << "button " << b;
    }
    // Five DPI stages are expected, the active index must lie in 0..4, and only that stage's
    // `active` flag is checked to be 1. Every stage needs a positive x.
    const auto stages = data.ReadDpiStages();
    ASSERT_EQ(stages.size(), 5u);
    EXPECT_GE(data.GetActiveStage(), 0);
    EXPECT_LT(data.GetActiveStage(), 5);
    EXPECT_EQ(stages[static_cast<std::size_t>(data.GetActiveStage())].active, 1);
    for (const DpiStage& stage : stages) EXPECT_GT(stage.x, 0);
    EXPECT_TRUE(data.Document()["ReportStages"].isObject());
    // The high half of system word 2 is the report-rate stage, 0 to 4.
    EXPECT_LE(HighHalf(data.ReadMouseSystem().words[2]), 4) << "report-rate stage 0 to 4";
    EXPECT_TRUE(data.Document()["CorrectInfo"].isArray());
    const int mode = data.ReadLightInfo().bytes[LightSetting::kMode];
    // Mouse modes come from family list 1, and 12 is the mouse minimum used in the mode-list test.
    EXPECT_LT(mode, 12);
    EXPECT_TRUE(DefaultLight()["DefaultLightName"][1][mode]["visible"].asBool());
}

TEST_F(FactoryDataTest, MousePadHasItsLightingSections) {
    // The mouse pad loads through the basic profile class. Its mode must be under 9 and visible in
    // family list 2.
    CBasicProfiledata data;
    LoadDefault(data, "MousePad");
    EXPECT_TRUE(data.Document()["LightInfo"].isObject());
    EXPECT_TRUE(data.Document()["LightList"].isArray());
    const int mode = data.ReadLightInfo().bytes[LightSetting::kMode];
    EXPECT_LT(mode, 9);
    EXPECT_TRUE(DefaultLight()["DefaultLightName"][2][mode]["visible"].asBool());
}

TEST_F(FactoryDataTest, HeadsetHasTwelveEqualiserPresetsAndItsSettings) {
    CRi6533Profiledata data;
    LoadDefault(data, "HD");
    EXPECT_TRUE(data.Document()["SystemSetStages"].isObject());
    const HeadsetSystemSettings settings = data.ReadHeadsetSystem();
    // Value 2 of the headset system settings is the equaliser type, which must lie in 0..13.
    const int eqType = settings.values[2];
    EXPECT_GE(eqType, 0);
    EXPECT_LE(eqType, 13);
    // Presets sit at "EQHzValueInfo" entries 1 to 12, while the expected table is zero-based,
    // hence `preset - 1`. Each preset must have ten bands with integer "value"s, and ReadEqPreset
    // must return them in table order.
    for (int preset = 1; preset <= 12; ++preset) {
        const Json::Value bands = data.Document()["EQHzValueInfo"][preset];
        ASSERT_EQ(bands.size(), 10u) << "preset " << preset;
        for (const Json::Value& band : bands) EXPECT_TRUE(band["value"].isInt());
        const auto& expected = kHeadsetEqPresets[static_cast<std::size_t>(preset - 1)];
        EXPECT_EQ(data.ReadEqPreset(preset),
                  std::vector<std::int32_t>(expected.begin(), expected.end()))
            << "preset " << preset;
    }
    EXPECT_TRUE(data.Document()["LightInfo"].isObject());
    EXPECT_TRUE(data.Document()["CustomEQNameInfo"].isArray());
    EXPECT_TRUE(data.Document()["CustomEQHzValueInfo"].isArray());
}

TEST_F(FactoryDataTest, ModeListsOfEveryFamily) {
    const Json::Value lists = DefaultLight()["DefaultLightName"];
    ASSERT_EQ(lists.size(), 4u) << "keyboard, mouse, mouse pad, headset";
    // Minimum mode counts in family order: keyboard, mouse, mouse pad, headset.
    const std::array<unsigned, 4> minimumModes{31, 12, 9, 9};
    for (Json::ArrayIndex family = 0; family < 4; ++family) {
        const Json::Value& list = lists[family];
        ASSERT_GE(list.size(), minimumModes[family]) << family;
        for (const Json::Value& mode : list) {
            EXPECT_TRUE(mode["LightName"].isString());
            EXPECT_FALSE(mode["LightName"].asString().empty());
            EXPECT_TRUE(mode["visible"].isBool());
            EXPECT_TRUE(mode["value"].isInt());
        }
    }
    const Json::Value& keyboard = lists[0];
    // The keyboard list must be exactly 31 long, while the other families only need their minimum.
    EXPECT_EQ(keyboard.size(), 31u) << "mode indices 0 to 30";
    // Host-driven modes carry the codes the parameter block replaces by 0xFE.
    EXPECT_EQ(keyboard[29]["value"].asInt(), 29);
    EXPECT_EQ(keyboard[30]["value"].asInt(), 30);
    // These keyboard modes must be offered to the user.
    for (int shown : {1, 5, 6, 19, 20, 29, 30}) {
        EXPECT_TRUE(keyboard[shown]["visible"].asBool()) << shown;
    }
    // Modes 0 and 28 only play back effect files, which nothing in the product writes.
    EXPECT_FALSE(keyboard[0]["visible"].asBool());
    EXPECT_FALSE(keyboard[28]["visible"].asBool());
    // "AreaLightName" likewise has one array per family, and each area in it needs a string name.
    const Json::Value areas = DefaultLight()["AreaLightName"];
    ASSERT_EQ(areas.size(), 4u);
    for (const Json::Value& family : areas) {
        ASSERT_TRUE(family.isArray());
        for (const Json::Value& area : family) EXPECT_TRUE(area["LightName"].isString());
    }
}

TEST_F(FactoryDataTest, LanguageListNamesEachLanguageOnce) {
    const Json::Value languages =
        JsonFileIO::ReadJsonFile(kDefaultData / "Language.config")["Language"];
    ASSERT_TRUE(languages.isArray());
    ASSERT_GE(languages.size(), 2u);
    // The IDs go into a set, so its size equals the list's only when no ID repeats.
    std::set<int> ids;
    for (const Json::Value& language : languages) {
        EXPECT_TRUE(language["Language_name"].isString());
        EXPECT_TRUE(language["Language_file"].isString());
        EXPECT_TRUE(language["Language_text"].isString());
        ASSERT_TRUE(language["Language_ID"].isInt());
        ids.insert(language["Language_ID"].asInt());
    }
    EXPECT_EQ(ids.size(), languages.size());
}

}  // namespace
}  // namespace rerov
