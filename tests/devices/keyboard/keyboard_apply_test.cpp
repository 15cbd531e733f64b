/*
 * Tests how a keyboard profile is committed to the simulated device: what is sent, in which order,
 * when nothing may be sent, and what becomes of the profile file on disk. Most tests call
 * SetUpProfile first to get a read-out device with a saved profile. They then run a commit and
 * inspect three things: the simulated firmware's tables, the command trace, and the profile file's
 * bytes. ClearTrace at the end of SetUpProfile means later trace checks see only the commit under
 * test. Tests that loop over cases call TearDown and SetUp for each case, so every case starts
 * from a fresh device and simulator.
 */
#include <gtest/gtest.h>

#include <functional>

#include "devices/keyboard/keyboard_key_table.h"
#include "devices/keyboard/parameter_block.h"
#include "profiles/json_access.h"
#include "profiles/keyboard_profile_data.h"
#include "tests/devices/keyboard/keyboard_files.h"
#include "tests/devices/keyboard/keyboard_test_support.h"

namespace rerov::test {
namespace {

// Holds the path of the current profile file and a byte snapshot of it, so tests can tell whether
// a commit rewrote the file.
class KeyboardApply : public KeyboardSimTest {
  protected:
    // A read-out device whose profile gives key 3 macro 1 (of two, 6 and 4 events) and a
    // media key to F1, saved in the current profile file.
    void SetUpProfile(int macroEvents = 6) {
        // Writes macro.config listing m0 and m1, then g0.mac with 2 steps and g1.mac with
        // macroEvents steps, alternating presses and releases of button 4.
        WriteMacros(ProfileFolder(), 2, {{0, Steps(2)}, {1, Steps(macroEvents)}});
        Connect();
        // The geometry read-out must succeed first; NothingIsWrittenUntilAWholeReadOut shows that
        // commits are refused until it does.
        ASSERT_TRUE(device_->ReadGeometry());
        ASSERT_EQ(device_->ApplyProfile(), 1);
        std::vector<KeyEntry> keys = device_->KeyList();
        ASSERT_GT(keys.size(), 3u);
        // Type 0x70, value 1, code 1 is the form GiveMacro writes for "run macro 1", so key 3 now
        // uses the second macro.
        keys[3].current.type = 0x70;
        keys[3].current.value = 1;
        keys[3].current.code = 1;
        // Key 1 gets type 0x30, value 0xE2, code 0, which is checked later byte for byte in the
        // device's key table.
        keys[1].current.type = 0x30;
        keys[1].current.value = 0xE2;
        keys[1].current.code = 0;
        ASSERT_EQ(device_->CommitKeys(keys).save, SaveResult::Saved);
        // The snapshot is taken after CommitKeys saved, so it holds the file exactly as the edits
        // left it.
        profilePath_ = CurrentKeyboardProfile();
        profileBytes_ = ReadBytes(profilePath_);
        ASSERT_FALSE(profileBytes_.empty());
        ClearTrace();
    }

    // Each key takes 3 bytes in the firmware's key table, starting at its position times 3;
    // position 5, for example, gives bytes 15, 16 and 17.
    std::array<uint8_t, 3> DeviceTriple(int key) {
        const std::vector<uint8_t> table = Firmware().KeyTable();
        const size_t p = size_t{device_->KeyPosition(key)} * 3;
        return {table[p], table[p + 1], table[p + 2]};
    }

    // Commands in the order the device received them.
    std::vector<uint8_t> Commands() {
        // Collapses runs of the same command, so a command spread over many reports appears once
        // per run: reports 15, 15, 09, 09 give 15, 09.
        std::vector<uint8_t> commands;
        for (const CommandReport& r : Sent()) {
            if (commands.empty() || commands.back() != r.Command()) commands.push_back(r.Command());
        }
        return commands;
    }

    std::filesystem::path profilePath_;
    std::string profileBytes_;
};

TEST_F(KeyboardApply, SendsMacrosAndThenTheKeyTable) {
    SetUpProfile();
    const DownloadReport report = device_->CommitProfile(ProfileCommit::Load).download;
    EXPECT_EQ(report.report, 0);
    EXPECT_FALSE(report.Failed());
    // The device triple carries value 0 where the profile has macro 1, as the expected bytes show;
    // only the 6-event macro sits in the macro area.
    EXPECT_EQ(DeviceTriple(3), (std::array<uint8_t, 3>{0x70, 0, 1}));
    EXPECT_EQ(DeviceTriple(1), (std::array<uint8_t, 3>{0x30, 0xE2, 0}));
    const std::vector<uint8_t> area = Firmware().MacroArea();
    // The header length 16 + 6 + 24 fits 6 events at 4 bytes each, the same per-event size the
    // overflow test uses.
    EXPECT_EQ(std::vector<uint8_t>(area.begin(), area.begin() + 6),
              (std::vector<uint8_t>{0xAA, 0x55, 16 + 6 + 24, 0, 1, 0}));
    const std::vector<uint8_t> commands = Commands();
    // The first 0x15 (macro) run must come before the first 0x09 (key table) run.
    const auto macros = std::find(commands.begin(), commands.end(), 0x15);
    const auto keys = std::find(commands.begin(), commands.end(), 0x09);
    ASSERT_NE(macros, commands.end());
    ASSERT_NE(keys, commands.end());
    EXPECT_LT(macros, keys);
    // A download does not rewrite the profile file.
    EXPECT_EQ(ReadBytes(profilePath_), profileBytes_);
}

TEST_F(KeyboardApply, SkipsTheKeyTableWhenTheMacrosOverflow) {
    SetUpProfile(100);
    // With the macro-unit info byte set to 1, the test's own comment puts the capacity at 128
    // bytes, while 100 events need 400.
    ASSERT_TRUE(Firmware().SetInfoByte(sim::KeyboardModel::kInfoMacroUnits, 1));
    const DownloadReport report = device_->CommitProfile(ProfileCommit::Load).download;
    // 16 + 6 + 400 bytes against 128.
    EXPECT_EQ(report.report, (16 + 6 + 400 - 128) / 4 + 1);
    // Neither the macros nor the key table are sent once the size check fails.
    EXPECT_TRUE(Sent(0x15).empty());
    EXPECT_TRUE(Sent(0x09).empty());
}

TEST_F(KeyboardApply, ARefusedOrBrokenDownloadLeavesTheProfileFileAsItWas) {
    struct Case {
        sim::SimFault::Kind kind;
        int command;
        int atReport;
        bool keysSent;
        int link;
    };
    // Each case names the fault, the command and report it hits, whether key-table commands still
    // show in the trace, and the link result expected. A fault on the first macro report stops the
    // download before 0x09 is ever sent.
    const Case cases[] = {
        {sim::SimFault::Kind::StatusFE, 0x09, 2, true, kResultStatusFE},
        {sim::SimFault::Kind::StatusFE, 0x15, 1, false, kResultStatusFE},
        {sim::SimFault::Kind::WriteFails, 0x09, 3, true, kResultWriteFailed},
        // Unplugged or silent midway: the link says only "no reply"; the download knows the
        // device was there when it began.
        {sim::SimFault::Kind::DisconnectDuring, 0x09, 3, true, kDownloadBrokenOff},
        {sim::SimFault::Kind::NoReply, 0x09, 2, true, kDownloadBrokenOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fault " << static_cast<int>(c.kind) << " at report "
                                          << c.atReport << " of command " << c.command);
        // Calling TearDown and SetUp rebuilds the device and the bus, so one case's injected fault
        // cannot leak into the next.
        TearDown();
        SetUp();
        SetUpProfile();
        bus_->InjectFault(sim::SimPath::KeyboardCable,
                          {c.kind, c.atReport, c.command, std::chrono::milliseconds(0)});
        const DownloadReport report = device_->CommitProfile(ProfileCommit::Load).download;
        EXPECT_EQ(report.link, c.link);
        // A failed link leaves the overflow count at 0; that count only measures macro overflow.
        EXPECT_EQ(report.report, 0);
        EXPECT_EQ(Sent(0x09).empty(), !c.keysSent);
        EXPECT_EQ(ReadBytes(profilePath_), profileBytes_);
    }
}

// With no Connect, the profile is still applied locally: the link result is 0, no command goes
// out, and the full key list of kKeyboardKeyCount entries is built.
TEST_F(KeyboardApply, WithoutADeviceTheProfileIsAppliedAndNothingFails) {
    ASSERT_EQ(device_->ApplyProfile(), 1);
    const DownloadReport report = device_->CommitProfile(ProfileCommit::Load).download;
    EXPECT_EQ(report.link, 0);
    EXPECT_FALSE(report.Failed());
    EXPECT_EQ(report.report, 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(device_->KeyList().size(), static_cast<size_t>(kKeyboardKeyCount));
}

TEST_F(KeyboardApply, TheKeyEditorsDownloadSendsMacrosOnlyWhenAKeyUsesOne) {
    SetUpProfile();
    DownloadReport report = device_->CommitMacros().download;
    EXPECT_EQ(report, (DownloadReport{0, 1}));
    // The editor's download starts with command 0x03 before the macros go out.
    EXPECT_EQ(Commands().front(), 0x03);
    EXPECT_FALSE(Sent(0x15).empty());
    EXPECT_EQ(DeviceTriple(3), (std::array<uint8_t, 3>{0x70, 0, 1}));

    std::vector<KeyEntry> keys = device_->KeyList();
    // Putting key 3 back to its defaults leaves no key using a macro, so the next CommitKeys must
    // skip 0x15.
    keys[3].current = keys[3].defaults;
    ClearTrace();
    report = device_->CommitKeys(keys).download;
    EXPECT_EQ(report, (DownloadReport{0, 1}));
    EXPECT_TRUE(Sent(0x15).empty());
    const KeyCodeTriple factory = FactoryTripleOfKey(3);
    // The device then holds the factory triple for key 3.
    EXPECT_EQ(DeviceTriple(3), (std::array<uint8_t, 3>{factory.type, factory.value, factory.code}));
}

TEST_F(KeyboardApply, TheDefaultProfileReplacesTheCurrentOneUnderItsName) {
    SetUpProfile();
    const Json::Value before = JsonFileIO::ReadJsonFile(profilePath_);
    RecordingKeyView view;
    // The recording view counts SettingsChanged calls; it is detached again before the checks.
    device_->SetObserver(&view);
    device_->ApplyDefaultProfile();
    device_->SetObserver(nullptr);
    EXPECT_TRUE(device_->LastSaveSucceeded());
    EXPECT_EQ(device_->KeyList()[1].current, device_->KeyList()[1].defaults);
    EXPECT_GE(view.settingsShown, 1);

    const Json::Value after = JsonFileIO::ReadJsonFile(profilePath_);
    // Resetting to defaults keeps the current profile's name and UUID, and only the key list
    // matches the factory file.
    EXPECT_EQ(after["profilename"], before["profilename"]);
    EXPECT_EQ(after["profileUUID"], before["profileUUID"]);
    CKeyboardProfiledata saved;
    saved.LoadProfile(profilePath_);
    CKeyboardProfiledata factory;
    factory.LoadProfile(device_->DefaultProfilePath());
    EXPECT_EQ(saved.ReadKeyList(), factory.ReadKeyList());
    EXPECT_EQ(device_->ProfileName(), json::ToString(before["profilename"]));
}

TEST_F(KeyboardApply, NothingIsWrittenUntilAWholeReadOut) {
    Connect();
    ASSERT_EQ(device_->ApplyProfile(), 1);
    bus_->InjectFault(sim::SimPath::KeyboardCable,
                      {sim::SimFault::Kind::StatusFE, 1, 0x1B, std::chrono::milliseconds(0)});
    EXPECT_FALSE(device_->ReadGeometry()) << "the LED table was refused";
    EXPECT_FALSE(device_->IsReadOut());
    EXPECT_EQ(device_->ReadOutResult(), kResultStatusFE);
    ClearTrace();
    LightSetting custom = device_->Lighting().Setting();
    custom.bytes[LightSetting::kMode] = 19;
    // Every commit path is tried in turn; each must report kDownloadNotReadOut, count as failed,
    // and send nothing.
    const std::function<CommitOutcome()> commits[] = {
        [&] { return device_->CommitProfile(ProfileCommit::Load); },
        [&] { return device_->CommitProfile(ProfileCommit::Reapply); },
        [&] { return device_->CommitAll(); },
        [&] { return device_->CommitKeys(device_->KeyList()); },
        [&] { return device_->CommitMacros(); },
        [&] { return device_->CommitSystemSettings(device_->SystemSettings()); },
        [&] {
            const CommitOutcome outcome = device_->CommitLighting(custom);
            EXPECT_NE(device_->Lighting().Setting().bytes[LightSetting::kMode], 19)
                << "a refused lighting is not kept";
            return outcome;
        },
        [&] {
            // Mode 19 is set locally first, so the colour commit is refused for the missing
            // read-out rather than for the mode.
            device_->SetLightSetting(custom);  // painting needs the custom mode
            const uint32_t before = device_->GetLightColor(0);
            const CommitOutcome outcome = device_->CommitCustomColours({0, 1}, 3, 0);
            EXPECT_EQ(device_->GetLightColor(0), before) << "a refused colour is not kept";
            return outcome;
        },
    };
    for (size_t i = 0; i < std::size(commits); ++i) {
        SCOPED_TRACE(::testing::Message() << "commit " << i);
        const CommitOutcome outcome = commits[i]();
        EXPECT_EQ(outcome.download.link, kDownloadNotReadOut);
        EXPECT_TRUE(outcome.Failed());
        EXPECT_TRUE(Sent().empty()) << "a keyboard not read out was written to";
    }

    // Once a whole read-out succeeds, the same device accepts a commit again.
    ASSERT_TRUE(device_->ReadGeometry());
    EXPECT_TRUE(device_->CommitProfile(ProfileCommit::Load).ReachedDevice());
}

// A lighting change made while the keyboard was away is the one it shows after its arrival,
// on the onboard profile it is on; its own lighting does not replace the edit in the profile.
TEST_F(KeyboardApply, ALightingEditMadeWhileTheKeyboardWasAwayReachesItOnArrival) {
    SetUpProfile();
    // The keyboard sits on onboard profile 2 before it goes away.
    ASSERT_TRUE(Firmware().SetCurrentProfile(2));
    // Unplugging the cable and marking the main link down makes the lighting commit save to the
    // file without reaching the device.
    bus_->Unplug(sim::SimPath::KeyboardCable);
    device_->MainLink().SetConnected(false);
    LightSetting edit = device_->Lighting().Setting();
    edit.bytes[LightSetting::kRed] = 0x37;
    edit.bytes[LightSetting::kBrightness] = 1;
    const CommitOutcome away = device_->CommitLighting(edit);
    ASSERT_EQ(away.save, SaveResult::Saved);
    ASSERT_FALSE(away.ReachedDevice());
    Connect();
    // After arrival the saved edit wins over the lighting the keyboard reports, both in the live
    // setting and in the profile's copy.
    device_->ReadAll();
    EXPECT_EQ(device_->Lighting().Setting().bytes[LightSetting::kRed], 0x37);
    EXPECT_EQ(device_->ProfileLighting().bytes[LightSetting::kRed], 0x37);
    // The block goes to the host's slot, carrying the onboard profile the keyboard is on.
    const std::vector<uint8_t> block = Firmware().ParameterBlock(0);
    EXPECT_EQ(block.at(keyboard::kRedByte), 0x37);
    EXPECT_EQ(block.at(keyboard::kBrightnessByte), 1);
    EXPECT_EQ(block.at(keyboard::kProfileByte), 2);
    EXPECT_EQ(Firmware().CurrentProfile(), 2);
    CKeyboardProfiledata stored;
    ASSERT_FALSE(stored.LoadProfile(CurrentKeyboardProfile()).isNull());
    // The edit counts as delivered, so the stored profile has no unsent edits left.
    EXPECT_FALSE(stored.HasUnsentEdits());
}

TEST_F(KeyboardApply, TheReApplyKeepsTheOnboardProfileWhileALoadTakesSlotZero) {
    SetUpProfile();
    ASSERT_TRUE(Firmware().SetCurrentProfile(2));
    // The block is read again so the device side knows profile 2 is current before the reapply.
    ASSERT_EQ(device_->ReadParameterBlock(), kResultSuccess);
    EXPECT_TRUE(device_->CommitProfile(ProfileCommit::Reapply).ReachedDevice());
    EXPECT_EQ(Firmware().CurrentProfile(), 2);
    EXPECT_TRUE(device_->CommitProfile(ProfileCommit::Load).ReachedDevice());
    EXPECT_EQ(Firmware().CurrentProfile(), 0) << "the profile shown goes to slot 0";
}

TEST_F(KeyboardApply, AResetWritesTheCustomSlotAgain) {
    struct Case {
        ProfileCommit how;
        bool slotWritten;
    };
    // Defaults and LoadReset must rewrite the custom colour slot with 0x0B; a plain Load must
    // leave it as painted.
    const Case cases[] = {{ProfileCommit::Defaults, true},
                          {ProfileCommit::LoadReset, true},
                          {ProfileCommit::Load, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "commit " << int(c.how));
        TearDown();
        SetUp();
        SetUpProfile();
        LightSetting light = device_->Lighting().Setting();
        light.bytes[LightSetting::kMode] = 19;
        // Mode 19 must reach the device before painting, because painting needs the custom mode.
        ASSERT_TRUE(device_->CommitLighting(light).ReachedDevice());
        ASSERT_TRUE(device_->CommitCustomColours({0, 1, 2}, 4, 0).ReachedDevice());
        // The slot to compare is the one the setting's custom-group byte names.
        const int slot = device_->Lighting().Setting().bytes[LightSetting::kCustomGroup];
        const std::vector<uint8_t> painted = Firmware().CustomColorSlot(slot);
        ClearTrace();
        EXPECT_TRUE(device_->CommitProfile(c.how).ReachedDevice());
        EXPECT_EQ(!Sent(0x0B).empty(), c.slotWritten);
        EXPECT_EQ(Firmware().CustomColorSlot(slot) != painted, c.slotWritten)
            << "the keyboard keeps the old per-key colours";
    }
}

// Another program's change of a JSON file that the file's size and times cannot tell: the
// same number of bytes, written in place, the modification time put back (what a write within
// one tick of the file system's clock leaves).
void ChangeUnseenByTimes(const std::filesystem::path& file,
                         const std::function<void(Json::Value&)>& change) {
    Json::Value document = JsonFileIO::ReadJsonFile(file);
    change(document);
    // The scratch file is written two folders up, so no extra file appears beside the changed one.
    const auto scratch = file.parent_path().parent_path() / "scratch.txt";
    ASSERT_TRUE(JsonFileIO::WriteJsonFile(scratch, document));
    const std::string bytes = ReadBytes(scratch);
    std::filesystem::remove(scratch);
    // Same size and different content are both required; otherwise the size alone would reveal the
    // change.
    ASSERT_EQ(bytes.size(), std::filesystem::file_size(file)) << file;
    ASSERT_NE(bytes, ReadBytes(file)) << file;
    const auto modified = std::filesystem::last_write_time(file);
    WriteText(file, bytes);
    // Putting back the old modification time leaves size and time as they were before the change.
    std::filesystem::last_write_time(file, modified);
}

// An apply reads what it needs only when it changed; whatever another program changed between
// two applies still reaches the keyboard.
TEST_F(KeyboardApply, AnotherProgramsChangesBetweenTwoAppliesReachTheKeyboard) {
    SetUpProfile();
    {
        // A second profile in the list, the first one still selected.
        ProfileStore other(DeviceKindOfFamily(kFamilyNameKeyboard), ProfileFolder(),
                           device_->DefaultProfilePath());
        ASSERT_EQ(other.Build(), StoreResult::Ok);
        ASSERT_EQ(other.Add(), StoreResult::Ok);
        ASSERT_EQ(other.Select(0), StoreResult::Ok);
    }
    // A first Load gives the later applies a baseline to compare against.
    ASSERT_FALSE(device_->CommitProfile(ProfileCommit::Load).download.Failed());
    const auto macro1 = ProfileFolder() / "g1.mac";
    struct Case {
        const char* label;
        std::filesystem::path file;
        std::function<void(Json::Value&)> change;
        std::function<void()> expect;
    };
    std::vector<uint8_t> macrosBefore;
    // The cases run in order on one fixture, each on top of the last. Assignment 0x30E900 splits
    // into the triple 0x30, 0xE9, 0x00. Pointing macro 1's Guid at g0 changes which events the
    // macro area holds.
    const Case cases[] = {
        {"a key of the profile", profilePath_,
         [](Json::Value& profile) { profile["Device"][0]["KeyList"][1]["Assignment"] = 0x30E900; },
         [&] {
             EXPECT_EQ(DeviceTriple(1), (std::array<uint8_t, 3>{0x30, 0xE9, 0}));
         }},
        {"a macro's events", macro1, [](Json::Value& macro) { macro["Events"][0]["Button"] = 5; },
         [&] { EXPECT_NE(Firmware().MacroArea(), macrosBefore); }},
        {"the macro list", ProfileFolder() / "macro.config",
         [](Json::Value& list) { list["MacroInfo"][1]["Guid"] = "g0"; },
         [&] { EXPECT_NE(Firmware().MacroArea(), macrosBefore); }},
        {"the profile list's selection", ProfileFolder() / kProfileListFileName,
         [](Json::Value& list) { list["profileselect"] = 1; },
         [&] {
             EXPECT_EQ(device_->ProfileName(), "profile2");
             EXPECT_EQ(DeviceTriple(1), (std::array<uint8_t, 3>{0x20, 0x00, 0x3A}));
         }},
    };
    for (const Case& c : cases) {
        // The macro area is captured before each change so the macro cases can see it differ
        // afterwards.
        macrosBefore = Firmware().MacroArea();
        ChangeUnseenByTimes(c.file, c.change);
        const DownloadReport report = device_->CommitProfile(ProfileCommit::Load).download;
        ASSERT_FALSE(report.Failed()) << c.label;
        // The trace is set after the failure assert, which names the label itself.
        SCOPED_TRACE(c.label);
        c.expect();
    }
}

// The rule every commit saves by holds for a file the object keeps a parsed copy of: another
// program's change since the last load is read before the record goes in.
TEST_F(KeyboardApply, ACommitSavesIntoTheFileAsAnotherProgramLeftIt) {
    SetUpProfile();
    ASSERT_FALSE(device_->CommitProfile(ProfileCommit::Load).download.Failed());
    ChangeUnseenByTimes(
        profilePath_, [](Json::Value& profile) { profile["Device"][0]["LightInfo"]["Speed"] = 3; });
    KeyboardSystemSettings settings;
    // The commit must merge its system settings into the file as changed, keeping the other
    // program's speed.
    settings.words = {PackHalves(20, 3), PackHalves(1, 2), 1};
    ASSERT_EQ(device_->CommitSystemSettings(settings).save, SaveResult::Saved);
    CKeyboardProfiledata saved;
    // A fresh object loads the file, so the checks see what is on disk rather than a cached copy.
    saved.SetProfilePath(profilePath_);
    saved.LoadProfile(profilePath_);
    EXPECT_EQ(saved.ReadLightInfo().bytes[LightSetting::kSpeed], 3) << "the other program's";
    EXPECT_EQ(saved.ReadKeyboardSystem(), settings) << "the commit's";
}

TEST_F(KeyboardApply, NameListsComeFromTheirFilesAndEmptyWhenTheFilesGo) {
    WriteMacros(ProfileFolder(), 2);
    // zired_light.config holds LightInfo as an array of groups; the first group holds one entry
    // named "evening".
    Json::Value lights(Json::objectValue);
    Json::Value group(Json::arrayValue);
    Json::Value named(Json::objectValue);
    named["LightName"] = "evening";
    group.append(named);
    lights["LightInfo"].append(group);
    ASSERT_TRUE(JsonFileIO::WriteJsonFile(ProfileFolder() / "zired_light.config", lights));
    device_->LoadNameLists();
    const DeviceNameLists& lists = device_->NameLists();
    EXPECT_EQ(lists.macroNames, (std::vector<std::string>{"m0", "m1"}));
    EXPECT_EQ(lists.customLightNames, (std::vector<std::string>{"evening"}));
    EXPECT_FALSE(lists.modeNames.empty());
    // Mode names, visibility flags and codes are parallel lists and must stay the same length.
    EXPECT_EQ(lists.modeNames.size(), lists.modeVisible.size());
    EXPECT_EQ(lists.modeNames.size(), lists.modeCodes.size());

    // Removing both files empties the macro and custom-light names, while the mode names, which
    // come from neither file, remain.
    std::filesystem::remove(ProfileFolder() / "macro.config");
    std::filesystem::remove(ProfileFolder() / "zired_light.config");
    device_->LoadNameLists();
    EXPECT_TRUE(device_->NameLists().macroNames.empty());
    EXPECT_TRUE(device_->NameLists().customLightNames.empty());
    EXPECT_FALSE(device_->NameLists().modeNames.empty());
}

}  // namespace
}  // namespace rerov::test
