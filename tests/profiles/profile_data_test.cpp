/*
 * Tests CBasicProfiledata, which loads one device element from a profile JSON file and repairs or
 * creates that file from a default file. It exposes the element through Read and Write methods for
 * lighting, audio lighting, key assignments and custom effects, and saves it back. Each fixture
 * sets the default and profile paths before any load. Read and Write act on the document of the
 * last LoadProfile, and Save writes that document to the profile path. A secondary document has
 * its own load, key list and save. The tests fix how bad files are handled, how JSON values turn
 * into bytes, and that each load reflects the file's current bytes.
 */
#include <QDir>
#include <functional>

#include "profiles/atomic_file_writer.h"
#include "profiles/basic_profile_data.h"
#include "tests/profiles/test_support.h"

namespace rerov {
namespace {

using test::ParseJson;
using test::TempFolderTest;

// The default file holds one device element with LightInfo and a single KeyList entry. The profile
// folder exists but p.Json does not, so the first load must create it.
class ProfileDataTest : public TempFolderTest {
  protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        defaultPath_ = Root() / "DefaultData" / "keyboard.Json";
        WriteJson(defaultPath_, ParseJson(R"({"Device": [ {"LightInfo": {"SelectItem": 6, "Red": 9},
                                                           "KeyList": [{"Assignment": 1, "DefaultAssignment": 1}]} ]})"));
        profilePath_ = Root() / "profiles" / "p.Json";
        std::filesystem::create_directories(profilePath_.parent_path());
        data_.SetDefaultPath(defaultPath_);
        data_.SetProfilePath(profilePath_);
    }

    // The default's first device element, read again from disk; a new or repaired profile must
    // hold exactly this.
    Json::Value DefaultElement() const {
        return JsonFileIO::ReadJsonFile(defaultPath_)["Device"][0];
    }

    std::filesystem::path defaultPath_;
    std::filesystem::path profilePath_;
    CBasicProfiledata data_;
};

// For a missing file, LoadProfile returns the default element and writes a profile whose Device[0]
// equals it.
TEST_F(ProfileDataTest, MissingProfileIsCreatedFromTheDefaultElement) {
    const Json::Value document = data_.LoadProfile(profilePath_);
    EXPECT_EQ(document, DefaultElement());
    EXPECT_EQ(JsonFileIO::ReadJsonFile(profilePath_)["Device"][0], DefaultElement());
}

// A profile file content that yields no usable device element; keepsName marks the cases whose
// top-level names must survive the repair.
struct ShapeCase {
    const char* label;
    const char* text;
    bool keepsName;  // the root was an object with "profilename"
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.label; }

class ProfileShapeTest : public ProfileDataTest, public ::testing::WithParamInterface<ShapeCase> {};

// Files that cannot give a device element are rewritten from the default, keeping the
// top-level members an object root had.
TEST_P(ProfileShapeTest, UnusableProfileIsRepairedFromTheDefault) {
    // The returned element and the rewritten file both must equal the default. Only an object root
    // has profilename and profileUUID to keep.
    WriteText(profilePath_, GetParam().text);
    EXPECT_EQ(data_.LoadProfile(profilePath_), DefaultElement());
    const Json::Value repaired = JsonFileIO::ReadJsonFile(profilePath_);
    ASSERT_TRUE(repaired.isObject());
    EXPECT_EQ(repaired["Device"][0], DefaultElement());
    if (GetParam().keepsName) {
        EXPECT_EQ(repaired["profilename"].asString(), "Mine");
        EXPECT_EQ(repaired["profileUUID"].asString(), "u1");
    }
}

// An empty file is repaired like the shape cases, unlike the truncated text of the next test,
// which is left on disk.
INSTANTIATE_TEST_SUITE_P(
    Files, ProfileShapeTest,
    ::testing::Values(
        ShapeCase{"empty_device_array", R"({"profilename":"Mine","profileUUID":"u1","Device":[]})",
                  true},
        ShapeCase{"no_device_member", R"({"profilename":"Mine","profileUUID":"u1"})", true},
        ShapeCase{"device_not_array",
                  R"({"profilename":"Mine","profileUUID":"u1","Device":{"a":1}})", true},
        ShapeCase{"element_not_object", R"({"profilename":"Mine","profileUUID":"u1","Device":[7]})",
                  true},
        ShapeCase{"null_element", R"({"profilename":"Mine","profileUUID":"u1","Device":[null]})",
                  true},
        ShapeCase{"root_array", R"([{"Device":[{}]}])", false},
        ShapeCase{"root_number", "42", false}, ShapeCase{"empty_file", "", false}),
    [](const auto& info) { return std::string(info.param.label); });

// A file that is there but is not JSON (cut short, say) may still hold what the user made:
// it is shown as the default and left on disk byte for byte, also by a save.
TEST_F(ProfileDataTest, MalformedProfileIsLeftAloneAndTheDefaultIsShown) {
    const std::string text = R"({"profilename":"Mine","Device": [ {)";
    WriteText(profilePath_, text);
    EXPECT_EQ(data_.LoadProfile(profilePath_), DefaultElement());
    EXPECT_EQ(ReadText(profilePath_), text);
    // Save returns false instead of writing the shown default over the unreadable file.
    EXPECT_FALSE(data_.Save());
    EXPECT_EQ(ReadText(profilePath_), text);
}

// With an unreadable default, LoadProfile returns null and still writes a profile whose Device
// array holds a null element. Every reader then gives its empty or zero value.
TEST_F(ProfileDataTest, UnusableDefaultLeavesNullDocumentAndDefaultReaders) {
    WriteText(defaultPath_, "not json");
    EXPECT_TRUE(data_.LoadProfile(profilePath_).isNull());
    const Json::Value written = JsonFileIO::ReadJsonFile(profilePath_);
    ASSERT_TRUE(written["Device"].isArray());
    EXPECT_TRUE(written["Device"][0].isNull());
    EXPECT_EQ(data_.ReadLightInfo(), LightSetting{});
    EXPECT_TRUE(data_.ReadKeyList().empty());
    EXPECT_TRUE(data_.ReadLightList().empty());
    EXPECT_EQ(data_.ReadAudioLightInfo(), AudioLightSetting{});
}

// Loading the default's own path must not repair it, which would overwrite the default with its
// own fallback.
TEST_F(ProfileDataTest, LoadingTheBrokenDefaultItselfNeverRewritesIt) {
    WriteText(defaultPath_, "{broken");
    data_.LoadProfile(defaultPath_);
    EXPECT_EQ(ReadText(defaultPath_), "{broken");
}

// Save writes the whole profile file, keeping the top-level profilename and profileUUID around the
// edited element. The kMode byte is stored as SelectItem.
TEST_F(ProfileDataTest, SaveKeepsNameAndUuidOfTheProfileFile) {
    WriteJson(profilePath_,
              ParseJson(R"({"profilename":"Mine","profileUUID":"u1","Device":[{}]})"));
    data_.LoadProfile(profilePath_);
    LightSetting light;
    light.bytes[LightSetting::kMode] = 5;
    data_.WriteLightInfo(light);
    ASSERT_TRUE(data_.Save());
    const Json::Value saved = JsonFileIO::ReadJsonFile(profilePath_);
    EXPECT_EQ(saved["profilename"].asString(), "Mine");
    EXPECT_EQ(saved["profileUUID"].asString(), "u1");
    EXPECT_EQ(saved["Device"][0]["LightInfo"]["SelectItem"].asInt(), 5);
}

// An empty path is ignored, so the paths set in SetUp stay.
TEST_F(ProfileDataTest, EmptyPathsAreIgnored) {
    data_.SetProfilePath({});
    data_.SetDefaultPath({});
    EXPECT_EQ(data_.GetProfilePath(), profilePath_);
    EXPECT_EQ(data_.GetDefaultPath(), defaultPath_);
}

// A device element without LightInfo reads as a default-constructed LightSetting.
TEST_F(ProfileDataTest, LightInfoAbsentReadsFourteenZeroBytes) {
    WriteJson(profilePath_, ParseJson(R"({"Device":[{"Other": 1}]})"));
    data_.LoadProfile(profilePath_);
    EXPECT_EQ(data_.ReadLightInfo(), LightSetting{});
}

// Each byte is set to its index plus one, and MultiColor to 1 because flags read back as 0 or 1.
// Only eleven members are written. Bytes 8, 9 and 10 have no member, so they read back as zero.
TEST_F(ProfileDataTest, LightInfoWritesElevenMembersAndRoundTrips) {
    data_.LoadProfile(profilePath_);
    LightSetting light;
    for (std::size_t i = 0; i < light.bytes.size(); ++i)
        light.bytes[i] = static_cast<std::uint8_t>(i + 1);
    light.bytes[LightSetting::kMultiColor] = 1;
    data_.WriteLightInfo(light);
    const Json::Value& info = data_.Document()["LightInfo"];
    EXPECT_EQ(info.size(), 11u);
    for (const char* key : {"SelectItem", "Light", "Speed", "MultiColor", "Red", "Green", "Blue",
                            "Fx", "ZZCCLedMode", "CustomGroup", "OldLedmode"}) {
        EXPECT_TRUE(info.isMember(key)) << key;
    }
    LightSetting expected = light;
    expected.bytes[8] = expected.bytes[9] = expected.bytes[10] = 0;
    EXPECT_EQ(data_.ReadLightInfo(), expected);
}

// Flags read any non-zero number as 1; other bytes truncate to 8 bits; odd types read 0.
TEST_F(ProfileDataTest, SectionValuesConvertLikeTheJsonLibrary) {
    WriteJson(profilePath_, ParseJson(R"({"Device":[{
        "LightInfo": {"SelectItem": 300, "MultiColor": 5, "Red": "abc", "Green": true, "Blue": 2.9, "Fx": -1},
        "AudioLightInfo": {"AudioMode": 3, "7ColorFlags": 2, "ColorTypeFlags": -4, "FgColorR": 256},
        "LightList": [null, {"LEDREGMode": 4, "LEDDirection": 7, "LEDMultiColor": 9, "red": 511}, 5]
    }]})"));
    data_.LoadProfile(profilePath_);
    const LightSetting light = data_.ReadLightInfo();
    EXPECT_EQ(light.bytes[LightSetting::kMode], 44);  // 300 truncated
    EXPECT_EQ(light.bytes[LightSetting::kMultiColor], 1);
    EXPECT_EQ(light.bytes[LightSetting::kRed], 0);
    EXPECT_EQ(light.bytes[LightSetting::kGreen], 1);
    EXPECT_EQ(light.bytes[LightSetting::kBlue], 2);
    EXPECT_EQ(light.bytes[LightSetting::kDirection], 255);

    // AudioMode 3 fills byte 0, 256 truncates to 0, and the flags 2 and −4 both read as 1.
    const AudioLightSetting audio = data_.ReadAudioLightInfo();
    EXPECT_EQ(audio.bytes[0], 3);
    EXPECT_EQ(audio.bytes[4], 0);
    EXPECT_EQ(audio.bytes[7], 1);
    EXPECT_EQ(audio.bytes[8], 1);

    // null reads as an all-zero entry. The object sets kValid; its flags 7 and 9 read as 1, and
    // red 511 keeps its low byte, 255. The number 5 is no entry, so kValid stays 0.
    const auto list = data_.ReadLightList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], LightSetting{});
    EXPECT_EQ(list[1].bytes[LightSetting::kValid], 1);
    EXPECT_EQ(list[1].bytes[LightSetting::kMode], 4);
    EXPECT_EQ(list[1].bytes[LightSetting::kDirection], 1);
    EXPECT_EQ(list[1].bytes[LightSetting::kMultiColor], 1);
    EXPECT_EQ(list[1].bytes[LightSetting::kRed], 255);
    EXPECT_EQ(list[2].bytes[LightSetting::kValid], 0) << "a non-object element is no entry";
}

// Each Assignment packs three bytes high to low. For example, 2097193 = 0x200029 gives 0x20, 0x00,
// 0x29, and 1049088 = 0x100200 gives 0x10, 0x02, 0x00.
TEST_F(ProfileDataTest, KeyListDecodesTheThreeBytesOfEachAssignment) {
    WriteJson(profilePath_, ParseJson(R"({"Device":[{"KeyList": [
        {"Assignment": 2097193, "DefaultAssignment": 2097193},
        {"Assignment": 7340034, "DefaultAssignment": 1049088}]}]})"));
    data_.LoadProfile(profilePath_);
    const auto keys = data_.ReadKeyList();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].current, (KeyAssignment{0, 0x20, 0x00, 0x29, 0}));
    EXPECT_EQ(keys[1].current, (KeyAssignment{1, 0x70, 0x00, 0x02, 0}));
    EXPECT_EQ(keys[1].defaults, (KeyAssignment{1, 0x10, 0x02, 0x00, 0}));
}

// Writing one entry changes only KeyList[0]'s Assignment, 0x30, 0xE2 and 0x01 packed as 0x30E201.
// Its DefaultAssignment 11 stays even though the entry carried other defaults. Entries 1 and 2 are
// untouched because the written list is shorter.
TEST_F(ProfileDataTest, WriteKeyListLeavesTailAndDefaultsUntouched) {
    WriteJson(profilePath_, ParseJson(R"({"Device":[{"KeyList": [
        {"Assignment": 1, "DefaultAssignment": 11}, {"Assignment": 2, "DefaultAssignment": 12},
        {"Assignment": 3, "DefaultAssignment": 13}]}]})"));
    data_.LoadProfile(profilePath_);
    KeyEntry entry;
    entry.current = {0, 0x30, 0xE2, 0x01, 0};
    entry.defaults = {0, 0x40, 0x40, 0x40, 0};
    data_.WriteKeyList({entry});
    ASSERT_TRUE(data_.Save());
    const Json::Value list = JsonFileIO::ReadJsonFile(profilePath_)["Device"][0]["KeyList"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["Assignment"].asUInt(), 0x30E201u);
    EXPECT_EQ(list[0]["DefaultAssignment"].asInt(), 11);
    EXPECT_EQ(list[1]["Assignment"].asInt(), 2);
    EXPECT_EQ(list[2]["Assignment"].asInt(), 3);
}

// A missing secondary file is created from the default like the profile, so its key list has the
// default's one entry. code is the low byte, so Assignment 1 becomes 0x2C. The profile path is
// never written.
TEST_F(ProfileDataTest, SecondaryDocumentLoadsAndSavesLikeTheProfile) {
    const auto secondary = profilePath_.parent_path() / "second.Json";
    EXPECT_EQ(data_.LoadSecondaryProfile(secondary), DefaultElement());
    auto keys = data_.ReadSecondaryKeyList();
    ASSERT_EQ(keys.size(), 1u);
    keys[0].current.code = 0x2C;
    data_.WriteSecondaryKeyList(keys);
    ASSERT_TRUE(data_.SaveSecondaryTo(secondary));
    EXPECT_EQ(JsonFileIO::ReadJsonFile(secondary)["Device"][0]["KeyList"][0]["Assignment"].asInt(),
              0x2C);
    EXPECT_FALSE(std::filesystem::exists(profilePath_)) << "the profile document is untouched";
}

// A load keeps the document parsed from the same bytes; whatever another program did to the
// file since is seen, however little it changed and however soon it came.
class ReloadTest : public ProfileDataTest {
  protected:
    // Two device elements, the first with SelectItem set to mode and the second with 7. A
    // one-digit mode keeps every version the same length, so the size cannot tell them apart.
    static std::string ProfileText(int mode) {
        return R"({"profilename": "Mine", "Device": [ {"LightInfo": {"SelectItem": )" +
               std::to_string(mode) + R"(}}, {"LightInfo": {"SelectItem": 7}} ]})";
    }
    int LoadedMode() {
        data_.LoadProfile(profilePath_);
        return data_.ReadLightInfo().bytes[LightSetting::kMode];
    }
};

// Each writer swaps mode 1 for 2 at unchanged size, and the second also restores the modification
// time. Only the file's bytes show the change. The repeat load checks that a kept parse does not
// bring back the old document.
TEST_F(ReloadTest, AnotherWritersChangeIsSeenWhateverTheFilesTimesAndSizeSay) {
    using Writer = std::function<void(const std::filesystem::path&, const std::string&)>;
    const std::pair<const char*, Writer> writers[] = {
        {"replaced whole",
         [](const auto& path, const auto& text) { ASSERT_TRUE(WriteFileAtomically(path, text)); }},
        // Within one tick of the file system's clock the times cannot tell the versions
        // apart: the writer here even puts the modification time back.
        {"rewritten in place, times put back",
         [](const auto& path, const auto& text) {
             const auto before = std::filesystem::last_write_time(path);
             WriteText(path, text);
             std::filesystem::last_write_time(path, before);
         }},
    };
    for (const auto& [label, write] : writers) {
        WriteText(profilePath_, ProfileText(1));
        ASSERT_EQ(LoadedMode(), 1) << label;
        const auto size = std::filesystem::file_size(profilePath_);
        write(profilePath_, ProfileText(2));
        ASSERT_EQ(std::filesystem::file_size(profilePath_), size) << label;
        EXPECT_EQ(LoadedMode(), 2) << label;
        EXPECT_EQ(LoadedMode(), 2) << label << ", loaded once more";
    }
}

// An unsaved WriteLightInfo is dropped when the unchanged file is loaded again. The key list edit
// is dropped too, and ProfileText has no KeyList, so the reader is empty.
TEST_F(ReloadTest, AnUnchangedFileGivesItsOwnDocumentBackNotTheEditedOne) {
    WriteText(profilePath_, ProfileText(1));
    ASSERT_EQ(LoadedMode(), 1);
    LightSetting edited;
    edited.bytes[LightSetting::kMode] = 5;
    data_.WriteLightInfo(edited);
    EXPECT_EQ(LoadedMode(), 1) << "an edit that was not saved is dropped, as by a fresh parse";
    KeyEntry key;
    key.current = {0, 0x30, 0xE2, 0x01, 0};
    data_.WriteKeyList({key});
    data_.LoadProfile(profilePath_);
    EXPECT_TRUE(data_.ReadKeyList().empty());
}

// SetDeviceSlot chooses the Device element a load takes: slot 1 gives the second element's 7. A
// different file gives its own mode, 3.
TEST_F(ReloadTest, AnotherSlotOrFileOfTheSameBytesIsTakenFromItsOwnElement) {
    WriteText(profilePath_, ProfileText(1));
    ASSERT_EQ(LoadedMode(), 1);
    data_.SetDeviceSlot(1);
    EXPECT_EQ(LoadedMode(), 7);
    data_.SetDeviceSlot(0);
    EXPECT_EQ(LoadedMode(), 1);
    const auto twin = profilePath_.parent_path() / "twin.Json";
    WriteText(twin, ProfileText(3));
    data_.LoadProfile(twin);
    EXPECT_EQ(data_.ReadLightInfo().bytes[LightSetting::kMode], 3);
}

// A loaded file that loses its Device member is repaired on the next load. A file removed after
// loading again loads as the default.
TEST_F(ReloadTest, AFileThatBecameUnusableIsRepairedAsOnItsFirstLoad) {
    WriteText(profilePath_, ProfileText(1));
    ASSERT_EQ(LoadedMode(), 1);
    WriteText(profilePath_, R"({"profilename": "Mine"})");
    EXPECT_EQ(data_.LoadProfile(profilePath_), DefaultElement());
    EXPECT_EQ(JsonFileIO::ReadJsonFile(profilePath_)["Device"][0], DefaultElement());
    std::filesystem::remove(profilePath_);
    EXPECT_EQ(data_.LoadProfile(profilePath_), DefaultElement());
}

class CustomEffectTest : public ProfileDataTest {
  protected:
    // The config's LightInfo is an array holding one array of entries. The path is both set and
    // loaded, because effect files are looked up beside it.
    void SetUpConfig(const std::string& entries) {
        configPath_ = profilePath_.parent_path() / "zired_light.config";
        WriteText(configPath_, R"({"LightInfo": [[)" + entries + "]]}");
        data_.SetLightConfigPath(configPath_);
        data_.LoadLightConfig(configPath_);
    }
    // Writes only kMode, which selects the config entry, by index, whose Guid names the effect
    // file.
    void SelectMode(int mode) {
        LightSetting light;
        light.bytes[LightSetting::kMode] = static_cast<std::uint8_t>(mode);
        data_.WriteLightInfo(light);
    }
    // One effect step whose red value is the argument; "Cyle" is the key the reader expects for
    // the cycle count.
    static std::string EffectText(int red) {
        return R"({"LEDEffectList": [{"LEDREGMode": 2, "LEDBrightness": 4, "LEDSpeed": 1,
            "LEDDirection": 1, "LEDMultiColor": 0, "red": )" +
               std::to_string(red) + R"(, "green": 2, "blue": 3, "Time": 1500, "Cyle": 4}]})";
    }
    std::filesystem::path configPath_;
};

// Mode 1 picks the second entry, so its Guid fx1 leads to fx1.light beside the config.
TEST_F(CustomEffectTest, EffectOfTheCurrentModeIsReadFromBesideTheConfig) {
    SetUpConfig(R"({"LightName": "a", "Guid": "fx0"}, {"LightName": "b", "Guid": "fx1"})");
    WriteText(profilePath_.parent_path() / "fx1.light", EffectText(200));
    SelectMode(1);
    const auto steps = data_.ReadCustomEffect();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].mode, 2);
    EXPECT_EQ(steps[0].direction, 1);
    EXPECT_EQ(steps[0].red, 200);
    EXPECT_EQ(steps[0].time, 1500);
    EXPECT_EQ(steps[0].cycle, 4);
}

// Neither a missing "Guid" (which would name ".light"), nor a name that climbs out of the
// folder, nor the current directory is ever used to find an effect file.
TEST_F(CustomEffectTest, UnsafeOrMissingGuidYieldsNoSteps) {
    // Bait files lie where each bad Guid could lead: ".light" beside the config, evil.light one
    // level up, and plain.light only in a folder made current.
    WriteText(profilePath_.parent_path() / ".light", EffectText(1));
    WriteText(Root() / "evil.light", EffectText(2));
    WriteText(Root() / "cwd" / "plain.light", EffectText(3));
    SetUpConfig(
        R"({"LightName": "nameless"}, {"Guid": "../evil"}, {"Guid": "plain"}, {"Guid": 5})");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString((Root() / "cwd").string())));
    // Modes 0 to 3 hit the four entries and 9 lies past them; none may yield steps.
    for (int mode : {0, 1, 2, 3, 9}) {
        SelectMode(mode);
        EXPECT_TRUE(data_.ReadCustomEffect().empty()) << "mode " << mode;
    }
    // Restores the working directory so later tests do not run in cwd.
    QDir::setCurrent(previous);
}

// The config path is reset to a bare name with no folder part. The current directory, though it
// holds fx0.light, must not be searched.
TEST_F(CustomEffectTest, ConfigWithoutFolderFindsNothing) {
    SetUpConfig(R"({"Guid": "fx0"})");
    data_.SetLightConfigPath("zired_light.config");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(Root().string())));
    WriteText(Root() / "fx0.light", EffectText(7));
    SelectMode(0);
    EXPECT_TRUE(data_.ReadCustomEffect().empty());
    QDir::setCurrent(previous);
}

}  // namespace
}  // namespace rerov
