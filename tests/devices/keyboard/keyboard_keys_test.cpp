/*
 * Tests how the keyboard's key assignments become a device key table, how assignments and keys are
 * named and marked, and how the device object commits, downloads, prunes and saves keys.
 * FactoryKeys, ShiftedMaps and TripleAt build the inputs and read three-byte entries back. The
 * plain tests call BuildKeyTable, UsedMacroList, AssignmentLabel, DefaultKeyName and
 * SelectKeyMarks directly. The KeyboardSimTest tests first write a macro list into the profile
 * folder, then connect and read geometry where a device is needed. They drive device_ and then
 * check the simulated firmware's key table, the observer's counts or the profile saved on disk.
 */
#include <gtest/gtest.h>

#include "devices/key_table_builder.h"
#include "devices/keyboard/key_labels.h"
#include "devices/keyboard/key_marks.h"
#include "devices/keyboard/keyboard_key_table.h"
#include "model/assignment/code_tables.h"
#include "profiles/keyboard_profile_data.h"
#include "tests/devices/keyboard/keyboard_files.h"
#include "tests/devices/keyboard/keyboard_test_support.h"

namespace rerov::test {
namespace {

// The factory key list: every key does its own job.
std::vector<KeyEntry> FactoryKeys() {
    std::vector<KeyEntry> keys;
    for (int k = 0; k < kKeyboardKeyCount; ++k) {
        const KeyCodeTriple t = FactoryTripleOfKey(k);
        // Assign stamps key k with its factory type, value and code. The same assignment goes into
        // both current and defaults, so no key starts out edited, and the mark and prune tests can
        // compare the two.
        const KeyAssignment a = Assign(k, t.type, t.value, t.code);
        keys.push_back({a, a});
    }
    return keys;
}

// Key k at position k + 1 for every key below `count` (position 0 holds no key).
PositionMaps ShiftedMaps(int count) {
    PositionMaps maps;
    for (int k = 0; k < count; ++k)
        maps.keyPosition[static_cast<uint8_t>(k)] = static_cast<uint8_t>(k + 1);
    return maps;
}

std::array<uint8_t, 3> TripleAt(const std::vector<uint8_t>& table, int position) {
    // Each position takes three bytes in type, value, code order, so position 4 starts at byte 12.
    // The table must reach byte position * 3 + 2.
    const auto p = static_cast<size_t>(position) * 3;
    return {table[p], table[p + 1], table[p + 2]};
}

// Macro numbers follow key-index order, not the macro's own index. Key 3 meets macro 5 first and
// gets number 0, key 10's macro 2 gets 1, and key 40 reuses 0. These keys sit at positions 4, 11
// and 41, each written as type 0x70 with the number as value and code 1.
TEST(KeyTableBuild, NumbersMacrosInOrderOfFirstUse) {
    std::vector<KeyEntry> keys = FactoryKeys();
    GiveMacro(&keys, 3, 5);
    GiveMacro(&keys, 10, 2);
    GiveMacro(&keys, 40, 5);
    const PositionMaps maps = ShiftedMaps(126);
    EXPECT_EQ(UsedMacroList(keys, maps, 6), (std::vector<int>{5, 2}));
    // An empty factory table with zero positions, so only the mapped keys decide what is written.
    const KeyTableBuild build = BuildKeyTable({}, 0, keys, maps, 6);
    EXPECT_EQ(build.usedMacros, (std::vector<int>{5, 2}));
    EXPECT_EQ(TripleAt(build.table, 4), (std::array<uint8_t, 3>{0x70, 0, 1}));
    EXPECT_EQ(TripleAt(build.table, 41), (std::array<uint8_t, 3>{0x70, 0, 1}));
    EXPECT_EQ(TripleAt(build.table, 11), (std::array<uint8_t, 3>{0x70, 1, 1}));
}

TEST(KeyTableBuild, SendsReferencesToMissingMacrosAsTheKeysDefault) {
    struct Case {
        int macroCount;
        int macro;
        bool kept;
    };
    // A reference is kept only while the macro index is below macroCount. Against 4 macros, 9 and
    // 4 fail; against none, 0 fails; 3 of 4 is kept.
    for (const Case c :
         {Case{4, 9, false}, Case{4, 4, false}, Case{0, 0, false}, Case{4, 3, true}}) {
        std::vector<KeyEntry> keys = FactoryKeys();
        GiveMacro(&keys, 7, c.macro);
        const KeyTableBuild build = BuildKeyTable({}, 0, keys, ShiftedMaps(126), c.macroCount);
        const KeyCodeTriple factory = FactoryTripleOfKey(7);
        // A kept macro becomes number 0, being the only one used. A dropped one is written as key
        // 7's factory triple at position 8 and is left out of the used list.
        const std::array<uint8_t, 3> expected =
            c.kept ? std::array<uint8_t, 3>{0x70, 0, 1}
                   : std::array<uint8_t, 3>{factory.type, factory.value, factory.code};
        EXPECT_EQ(TripleAt(build.table, 8), expected)
            << "macro " << c.macro << " of " << c.macroCount;
        EXPECT_EQ(UsedMacroList(keys, ShiftedMaps(126), c.macroCount).size(), c.kept ? 1u : 0u);
    }
}

TEST(KeyTableBuild, KeepsFactoryCodesWhereNoKeyIsWritten) {
    // Ten positions of factory codes, each byte 0x80 plus its offset, so a copied triple can be
    // told apart from a written one.
    std::vector<uint8_t> factory(30);
    for (size_t i = 0; i < factory.size(); ++i) factory[i] = static_cast<uint8_t>(0x80 + i);
    std::vector<KeyEntry> keys = FactoryKeys();
    keys[2].current = Assign(2, 0x30, 0xE2, 0);
    GiveMacro(&keys, 5, 0);  // no position: neither written nor numbered
    PositionMaps maps;
    maps.keyPosition[2] = 6;
    // Only key 2, mapped to position 6, is written. The other nine positions keep their factory
    // triples, and the bytes from 30 up to kKeyTableBufferSize stay zero.
    const KeyTableBuild build = BuildKeyTable(factory, 10, keys, maps, 3);
    EXPECT_EQ(TripleAt(build.table, 6), (std::array<uint8_t, 3>{0x30, 0xE2, 0}));
    for (int p = 0; p < 10; ++p) {
        if (p == 6) continue;
        EXPECT_EQ(TripleAt(build.table, p), TripleAt(factory, p)) << "position " << p;
    }
    EXPECT_EQ(build.table.size(), kKeyTableBufferSize);
    EXPECT_EQ(build.table[30], 0) << "past the device's positions the buffer is zero";
    EXPECT_TRUE(build.usedMacros.empty());
}

TEST(KeyTableBuild, WritesOnlyTheFirst126Keys) {
    std::vector<KeyEntry> keys = FactoryKeys();
    // Key 130 is mapped to position 1 but lies past the first 126 keys, so position 1 keeps the
    // empty table's zeros.
    keys[130].current = Assign(130, 0x30, 0xE9, 0);
    PositionMaps maps;
    maps.keyPosition[130] = 1;
    const KeyTableBuild build = BuildKeyTable({}, 0, keys, maps, 0);
    EXPECT_EQ(TripleAt(build.table, 1), (std::array<uint8_t, 3>{0, 0, 0}));
}

// Identity translator: labels and names come back as their raw name keys, so the expectations can
// be written as keys.
std::string Key(const std::string& key) { return key; }

TEST(KeyLabels, NameEachKindOfAssignment) {
    // Type 0x70 takes its label from this list by value, so value 2 reads "c". Type 0x71 reads
    // empty.
    const std::vector<std::string> macros = {"a", "b", "c"};
    // A pattern's name is appended only when it is non-empty, whatever its flag: choice 0 reads
    // "(rifle)", choice 1 has no suffix, choice 2 still shows "(smg)". Value 3, past the three
    // choices, reads shoot_gun_3, and value 4 reads key_assignment_off.
    const std::vector<shoot::PatternChoice> patterns = {
        {"rifle", true}, {"", true}, {"smg", false}};
    struct Case {
        KeyAssignment assignment;
        std::string label;
    };
    // Every type of the code tables, and the types that have none.
    const Case cases[] = {
        {Assign(0, 0x20, 0x01, 0x04), "keyboard_key_LCtrl+keyboard_key_A"},
        {Assign(0, 0x20, 0x10, 0x06), "custem_copy"},
        {Assign(0, 0x20, 0x00, 0x00), "com_key_nothing"},
        {Assign(0, 0x20, 0x00, 0x29), "keyboard_key_Esc"},
        {Assign(0, 0x10, 0x04, 0), "mouse_key_middle"},
        {Assign(0, 0x11, 0, 0x80), "mouse_key_right_Swing"},
        {Assign(0, 0x12, 0, 0x01), "mouse_key_up_Swing"},
        {Assign(0, 0x13, 0x03, 0), "mouse_key_DPI_loop"},
        {Assign(0, 0x14, 0x50, 2), "mouse_key_fire_key"},
        {Assign(0, 0x16, 0, 0), "mouse_key_DPI_shift"},
        {Assign(0, 0x22, 0, 4), "custem_copy"},
        {Assign(0, 0x23, 0, 0), "show_window"},
        {Assign(0, 0x30, 0xE2, 0x00), "media_mute"},
        {Assign(0, 0x40, 2, 0), "system_sleep"},
        {Assign(0, 0x70, 2, 1), "c"},
        {Assign(0, 0x71, 3, 1), ""},
        {Assign(0, 0x72, 0, 0), "shoot_gun_0 (rifle)"},
        {Assign(0, 0x72, 1, 0), "shoot_gun_1"},
        {Assign(0, 0x72, 2, 0), "shoot_gun_2 (smg)"},
        {Assign(0, 0x72, 3, 0), "shoot_gun_3"},
        {Assign(0, 0x72, 4, 0), "key_assignment_off"},
        {Assign(0, 0xA0, 0x00, 0), "com_key_nothing"},
        {Assign(0, 0xA0, 0x02, 0), "mouse_key_smart_key"},
        {Assign(0, 0x05, 0, 0), "key_assignment_off"},
        {Assign(0, 0x15, 0, 0), ""},
        {Assign(0, 0x21, 0, 0), ""},
        {Assign(0, 0x50, 1, 1), ""},
        {Assign(0, 0x60, 0, 0), ""},
        {Assign(0, 0xB0, 0, 0), ""},
        {Assign(0, 0xC0, 0, 0), ""},
    };
    // Under type 0x20, a modifier value plus a key code reads as two name keys joined by '+'. Each
    // is passed through the translator on its own, as the last check shows with Ctrl and A.
    for (const Case& c : cases) {
        // On a mismatch the triple is printed in hex to show which case failed.
        EXPECT_EQ(AssignmentLabel(c.assignment, macros, patterns, Key), c.label)
            << std::hex << int(c.assignment.type) << " " << int(c.assignment.value) << " "
            << int(c.assignment.code);
    }
    // Texts come through the language.
    EXPECT_EQ(AssignmentLabel(
                  Assign(0, 0x20, 0x01, 0x04), macros, patterns,
                  [](const std::string& k) { return k == "keyboard_key_LCtrl" ? "Ctrl" : "A"; }),
              "Ctrl+A");
}

// A key's name key is the keyboard code table's name for its factory code: the first row of
// equal Type, Value and Code, none for a code that no row names.
TEST(KeyLabels, EveryKeysNameIsTheCodeTablesNameOfItsFactoryCode) {
    // For every key with a factory triple, the expected name is that of the first code-table row
    // matching all three bytes, or empty when no row matches.
    for (int key = 0; key < static_cast<int>(kKeyCodeTripleCount); ++key) {
        const KeyCodeTriple t = FactoryTripleOfKey(key);
        std::string expected;
        for (const editors::CodeRow& row : editors::KeyCodeTable()) {
            if (row.type == t.type && row.value == t.value && row.code == t.code) {
                expected = row.nameKey;
                break;
            }
        }
        EXPECT_EQ(DefaultKeyName(key, Key), expected) << "key index " << key;
    }
    // Key 17's name key contains a space and is taken as it stands; key 104's factory code matches
    // no row.
    EXPECT_EQ(DefaultKeyName(17, Key), "keyboard_key_Launch App2");
    EXPECT_EQ(DefaultKeyName(104, Key), "") << "its code names no key";
}

TEST(KeyLabels, ToolTipJoinsTheKeysNameAndItsLabel) {
    EXPECT_EQ(DefaultKeyName(0, Key), "keyboard_key_Esc");
    // Index 150 lies past the factory triples and gives an empty name.
    EXPECT_EQ(DefaultKeyName(150, Key), "");
    // With the identity translator the tip reads the name, then Key_Set, then the label.
    EXPECT_EQ(KeyToolTipText("Esc", "Mute", Key), "EscKey_SetMute");
    // The comparison ignores case here: "Esc" matches "ESC".
    EXPECT_TRUE(LabelIsDefaultName("Esc", "ESC"));
    EXPECT_FALSE(LabelIsDefaultName("Esc", "Mute"));
}

TEST(KeyMarks, FollowTheSelectedAndTheEditedKeys) {
    std::vector<KeyEntry> keys = FactoryKeys();
    std::vector<KeyMarkFlags> marks(keys.size());
    const auto all = [](int) { return true; };
    // pending(k) is the negation of key k's pendingMark flag; the steps below read true as key k
    // carrying its mark.
    const auto pending = [&](int k) { return !marks[static_cast<size_t>(k)].pendingMark; };

    // Selecting key 3 returns the keys it marked: just key 3.
    EXPECT_EQ(SelectKeyMarks(&marks, keys, 3, all), (std::vector<int>{3}));
    EXPECT_TRUE(pending(3));
    // Key 3 was not edited: selecting another key takes its mark away.
    SelectKeyMarks(&marks, keys, 5, all);
    EXPECT_FALSE(pending(3));
    EXPECT_TRUE(pending(5));
    // Key 5 edited: it keeps its mark while key 8 is selected.
    keys[5].current = Assign(5, 0x30, 0xE2, 0);
    SelectKeyMarks(&marks, keys, 8, all);
    EXPECT_TRUE(pending(5));
    EXPECT_TRUE(pending(8));
    // Key 5 back to its default and selected again: its mark goes.
    keys[5].current = keys[5].defaults;
    SelectKeyMarks(&marks, keys, 5, all);
    // Key 5 is reselected with current equal to defaults, which clears its mark and also key 8's
    // unedited one.
    EXPECT_FALSE(pending(5));
    EXPECT_FALSE(pending(8));
    // A key without a button is left alone; a key past the list selects nothing.
    EXPECT_TRUE(SelectKeyMarks(&marks, keys, 9, [](int k) { return k != 9; }).empty());
    EXPECT_TRUE(SelectKeyMarks(&marks, keys, 170, all).empty());
}

using KeyboardKeys = KeyboardSimTest;

// The keys get their macros in the order 3, 40, 10. Macro 5 is still numbered first because key 3
// is the lowest key using it.
TEST_F(KeyboardKeys, DownloadRenumbersMacrosIntoTheDeviceTable) {
    // Six macros in the profile's list, so macros 5 and 2 are both in range.
    WriteMacros(ProfileFolder(), 6);
    Connect();
    ASSERT_TRUE(device_->ReadGeometry());
    std::vector<KeyEntry> keys = FactoryKeys();
    GiveMacro(&keys, 3, 5);
    GiveMacro(&keys, 40, 5);
    GiveMacro(&keys, 10, 2);
    EXPECT_EQ(device_->CommitKeys(keys).save, SaveResult::Saved);
    EXPECT_EQ(device_->UsedMacros(), (std::vector<int>{5, 2}));
    // The download returns the link's result; 1 is what a completed key download returns in these
    // tests.
    EXPECT_EQ(device_->DownloadKeyAssignments(0), 1);

    const std::vector<uint8_t> table = Firmware().KeyTable();
    EXPECT_EQ(TripleAt(table, device_->KeyPosition(3)), (std::array<uint8_t, 3>{0x70, 0, 1}));
    EXPECT_EQ(TripleAt(table, device_->KeyPosition(40)), (std::array<uint8_t, 3>{0x70, 0, 1}));
    EXPECT_EQ(TripleAt(table, device_->KeyPosition(10)), (std::array<uint8_t, 3>{0x70, 1, 1}));
    // Every other position holds its factory code; the key list itself is not renumbered.
    const std::vector<uint8_t> factory = Firmware().FactoryKeyTable();
    for (int p = 0; p < Firmware().KeyPositionCount(); ++p) {
        if (p == device_->KeyPosition(3) || p == device_->KeyPosition(40) ||
            p == device_->KeyPosition(10))
            continue;
        ASSERT_EQ(TripleAt(table, p), TripleAt(factory, p)) << "position " << p;
    }
    // The committed list still names macro 5 for key 3; only the table sent to the device holds
    // number 0.
    EXPECT_EQ(device_->KeyList()[3].current.value, 5);
}

TEST_F(KeyboardKeys, StaleMacroReferencesReachTheDeviceAsDefaults) {
    // Each pass reconnects. The second pass deletes macro.config, so a key on macro 0 refers to a
    // list of zero macros.
    for (const bool listPresent : {true, false}) {
        if (listPresent) {
            WriteMacros(ProfileFolder(), 4);
        } else {
            std::filesystem::remove(ProfileFolder() / "macro.config");
        }
        Connect();
        ASSERT_TRUE(device_->ReadGeometry());
        std::vector<KeyEntry> keys = FactoryKeys();
        GiveMacro(&keys, 0, listPresent ? 9 : 0);
        // In both passes key 0's reference is out of range, and the device receives Esc's factory
        // triple at key 0's position.
        ASSERT_EQ(device_->WriteKeyAssignments(0, keys), 1);
        const KeyCodeTriple esc = FactoryTripleOfKey(0);
        EXPECT_EQ(TripleAt(Firmware().KeyTable(), device_->KeyPosition(0)),
                  (std::array<uint8_t, 3>{esc.type, esc.value, esc.code}))
            << (listPresent ? "macro 9 of 4" : "no macro list");
    }
}

TEST_F(KeyboardKeys, KeyDownloadReportsWhatTheLinkDid) {
    // Without Connect the write returns 0 and sends nothing.
    EXPECT_EQ(device_->WriteKeyAssignments(0, FactoryKeys()), 0) << "no device";
    EXPECT_TRUE(Sent().empty());
    Connect();
    ASSERT_TRUE(device_->ReadGeometry());
    ClearTrace();
    // Page 1 is rejected with kResultBadPage before any report goes out.
    EXPECT_EQ(device_->WriteKeyAssignments(1, FactoryKeys()), kResultBadPage);
    EXPECT_TRUE(Sent().empty());

    // The injected fault answers a 0x09 report with status FE. The write must return
    // kResultStatusFE after two 0x09 reports, with the device session closed afterwards.
    bus_->InjectFault(sim::SimPath::KeyboardCable,
                      {sim::SimFault::Kind::StatusFE, 2, 0x09, std::chrono::milliseconds(0)});
    EXPECT_EQ(device_->WriteKeyAssignments(0, FactoryKeys()), kResultStatusFE);
    EXPECT_EQ(Sent(0x09).size(), 2u) << "the download stops at the refused chunk";
    EXPECT_FALSE(Firmware().SessionOpen());
}

TEST_F(KeyboardKeys, EveryChangeOfTheKeysIsAnnouncedToThePage) {
    WriteMacros(ProfileFolder(), 3);
    RecordingKeyView view;
    device_->SetObserver(&view);
    // No Connect here: ApplyProfile loads the profile's keys and announces them once.
    ASSERT_EQ(device_->ApplyProfile(), 1);
    EXPECT_EQ(view.keysChanged, 1) << "a profile taken";
    KeyEntry entry = device_->KeyList()[4];
    entry.current = Assign(4, 0x70, 2, 1);  // macro 2
    struct Change {
        const char* what;
        std::function<void()> change;
        int announced;
    };
    // Each change must announce exactly the listed number of key changes. A prune that resets
    // nothing announces none, and so does a key index past the list.
    const Change changes[] = {
        {"an entry kept in the object", [&] { device_->SetKeyEntry(4, entry); }, 1},
        {"a key committed", [&] { device_->CommitKey(4, entry); }, 1},
        {"the key list committed", [&] { device_->CommitKeys(device_->KeyList()); }, 1},
        {"nothing to prune", [&] { device_->PruneMacroAssignments(); }, 0},
        {"a key of a removed macro pruned",
         [&] {
             // Cutting the list to two macros puts macro 2 out of range, so key 4, set to it
             // above, goes back to its defaults.
             WriteMacros(ProfileFolder(), 2);
             device_->PruneMacroAssignments();
         },
         1},
        {"a key the list does not have", [&] { device_->SetKeyEntry(kKeyboardKeyCount, entry); },
         0},
    };
    for (const Change& c : changes) {
        const int before = view.keysChanged;
        c.change();
        EXPECT_EQ(view.keysChanged - before, c.announced) << c.what;
    }
    EXPECT_EQ(device_->KeyList()[4].current, device_->KeyList()[4].defaults) << "pruned";
    device_->SetObserver(nullptr);
}

TEST_F(KeyboardKeys, PruningPutsKeysOfRemovedMacrosBackToTheirDefaults) {
    WriteMacros(ProfileFolder(), 3);
    ASSERT_EQ(device_->ApplyProfile(), 1);
    std::vector<KeyEntry> keys = device_->KeyList();
    GiveMacro(&keys, 4, 2);
    // Macro 1 stays below the new count of two, so it survives the prune.
    GiveMacro(&keys, 5, 1);
    device_->CommitKeys(keys);
    WriteMacros(ProfileFolder(), 2);  // macro 2 was deleted
    device_->PruneMacroAssignments();
    EXPECT_EQ(device_->KeyList()[4].current, device_->KeyList()[4].defaults);
    EXPECT_EQ(device_->KeyList()[5].current.type, 0x70);

    // The profile is read back from disk to show that the prune also saved the reset key and kept
    // key 5's macro.
    CKeyboardProfiledata saved;
    saved.LoadProfile(CurrentKeyboardProfile());
    const std::vector<KeyEntry> stored = saved.ReadKeyList();
    ASSERT_GT(stored.size(), 5u);
    EXPECT_EQ(stored[4].current.Packed(), stored[4].defaults.Packed());
    EXPECT_EQ(stored[5].current.type, 0x70);
}

TEST_F(KeyboardKeys, SavingTheKeysKeepsWhatOtherEditorsSaved) {
    ASSERT_EQ(device_->ApplyProfile(), 1);
    // Another editor saves its section of the same file meanwhile.
    const std::filesystem::path path = CurrentKeyboardProfile();
    {
        // A second profile object loads the same file, writes its system words and saves, all
        // before the keys are committed.
        CKeyboardProfiledata other;
        other.SetProfilePath(path);
        other.LoadProfile(path);
        other.WriteKeyboardSystem({{0x00030007u, 0, 0}});
        ASSERT_TRUE(other.Save());
    }
    std::vector<KeyEntry> keys = device_->KeyList();
    keys[1].current = Assign(1, 0x30, 0xE2, 0);
    // CommitKeys saves into the file without losing the system word written by the other object.
    ASSERT_EQ(device_->CommitKeys(keys).save, SaveResult::Saved);

    CKeyboardProfiledata saved;
    saved.LoadProfile(path);
    EXPECT_EQ(saved.ReadKeyboardSystem().words[0], 0x00030007u);
    EXPECT_EQ(saved.ReadKeyList()[1].current.type, 0x30);
}

TEST_F(KeyboardKeys, AKeyEntryIsKeptInTheObjectUntilItIsCommitted) {
    ASSERT_EQ(device_->ApplyProfile(), 1);
    KeyEntry entry = device_->KeyList()[6];
    // The entry's keyIndex of 99 is not kept: SetKeyEntry stores it as key 6.
    entry.current = Assign(99, 0x30, 0xE9, 0);
    // Index -1 is refused by both calls; CommitKey reports NotTried because no save was attempted.
    EXPECT_FALSE(device_->SetKeyEntry(-1, entry)) << "no key";
    EXPECT_EQ(device_->CommitKey(-1, entry).save, SaveResult::NotTried);
    const std::string before = ReadBytes(CurrentKeyboardProfile());
    ASSERT_TRUE(device_->SetKeyEntry(6, entry));
    EXPECT_EQ(device_->KeyList()[6].current.type, 0x30);
    EXPECT_EQ(device_->KeyList()[6].current.keyIndex, 6);
    EXPECT_EQ(ReadBytes(CurrentKeyboardProfile()), before) << "only the commit saves";

    // CommitKey saves the profile and then tries a download. With no keyboard connected the link
    // reports kResultNoReply, yet the outcome does not count as failed.
    const CommitOutcome outcome = device_->CommitKey(6, entry);
    EXPECT_EQ(outcome.save, SaveResult::Saved);
    EXPECT_EQ(outcome.download.link, kResultNoReply) << "no keyboard: it gets the key on arrival";
    EXPECT_FALSE(outcome.Failed());
    CKeyboardProfiledata saved;
    saved.LoadProfile(CurrentKeyboardProfile());
    EXPECT_EQ(saved.ReadKeyList()[6].current.type, 0x30);
}

}  // namespace
}  // namespace rerov::test
