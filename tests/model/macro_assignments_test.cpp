// Deleting a macro renumbers the macro assignments of every profile of the device.

#include "model/macro/macro_assignments.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "model/assignment/code_tables.h"
#include "profiles/basic_profile_data.h"
#include "profiles/profile_store.h"

namespace rerov::editors {
namespace {

// reserved is 0 throughout, so comparisons depend only on index, type, value and code.
KeyAssignment A(std::uint16_t index, std::uint8_t type, std::uint8_t value, std::uint8_t code) {
    return {index, type, value, code, 0};
}

// Deleting macro 1: the key running it falls back to its default, the key running macro 2 moves
// down to macro 1 keeping its repeat code 5, and keys on macro 0 or on no macro are untouched.
TEST(MacroAssignments, DeletedMacroFallsBackLaterOnesMoveDown) {
    std::vector<KeyEntry> keys{
        {A(0, kTypeMacro, 1, 2), A(0, kTypeKey, 0, 0x29)},        // the deleted macro
        {A(1, kTypeMacroRepeat, 2, 5), A(1, kTypeKey, 0, 0x3A)},  // a later one
        {A(2, kTypeMacro, 0, 0), A(2, kTypeKey, 0, 0x3B)},        // an earlier one
        {A(3, kTypeKey, 0, 0x04), A(3, kTypeKey, 0, 0x3C)},       // not a macro
    };
    // Macro 1 must be in use before removal, or the renumbering below would have nothing to
    // change.
    ASSERT_TRUE(UsesMacro(keys, 1));
    ASSERT_TRUE(RenumberAfterMacroRemoval(&keys, 1));
    EXPECT_EQ(keys[0].current, keys[0].defaults);
    EXPECT_EQ(keys[1].current, A(1, kTypeMacroRepeat, 1, 5));
    EXPECT_EQ(keys[2].current, A(2, kTypeMacro, 0, 0));
    EXPECT_EQ(keys[3].current, A(3, kTypeKey, 0, 0x04));
    // After renumbering, macro 1 may be used only by the key that moved down to it from macro 2.
    EXPECT_FALSE(UsesMacro(keys, 1) && keys[1].current.value != 1);
    // No key uses macro 7, so nothing changes and false is returned.
    EXPECT_FALSE(RenumberAfterMacroRemoval(&keys, 7));
}

TEST(MacroAssignments, EveryProfileOfTheDeviceIsRenumbered) {
    // The profiles are real files under a temporary directory, which QTemporaryDir removes when it
    // goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path root = dir.path().toStdString();
    const std::filesystem::path defaults = root / "keyboard.Json";
    {
        // A factory profile of three keys, each with its default.
        Json::Value document;
        // Each key's assignment and default hold the same packed value, type 0x20 above codes
        // 0x29, 0x2A and 0x2B.
        for (int i = 0; i < 3; ++i) {
            Json::Value key;
            key["Assignment"] = 0x200029 + i;
            key["DefaultAssignment"] = 0x200029 + i;
            document["Device"][0]["KeyList"].append(key);
        }
        ASSERT_TRUE(JsonFileIO::WriteJsonFile(defaults, document));
    }
    // The family's profiles live in their own folder, created before the store builds, and all of
    // them take defaults from the same file.
    FamilyProfiles family{1, root / "keyboard", defaults};
    std::filesystem::create_directories(family.folder);
    ProfileStore store(family.kind, family.folder, defaults);
    // Build then Add leave two profiles, so renumbering has more than one file to rewrite.
    ASSERT_EQ(store.Build(), StoreResult::Ok);
    ASSERT_EQ(store.Add(), StoreResult::Ok);
    ASSERT_EQ(store.GetProfileCount(), 2);

    // Profile 0: key 0 runs macro 1, key 1 macro 2. Profile 1: key 2 runs macro 2.
    const auto assign = [&](int profile, std::vector<std::pair<int, KeyAssignment>> changes) {
        // Each change goes through load, read, write and save, so the file on disk holds the macro
        // assignment before renumbering.
        CBasicProfiledata data;
        data.SetDefaultPath(defaults);
        const std::filesystem::path path = store.GetProfileFilePath(profile);
        data.SetProfilePath(path);
        data.LoadProfile(path);
        std::vector<KeyEntry> keys = data.ReadKeyList();
        for (const auto& [key, assignment] : changes)
            keys[static_cast<std::size_t>(key)].current = assignment;
        data.WriteKeyList(keys);
        ASSERT_TRUE(data.Save());
    };
    assign(0, {{0, A(0, kTypeMacro, 1, 0)}, {1, A(1, kTypeMacro, 2, 0)}});
    assign(1, {{2, A(2, kTypeMacroRepeat, 2, 3)}});

    // failed starts at -1 so the check below shows the call wrote it.
    int failed = -1;
    // Both profiles use macro 1 or 2, so both are expected to be rewritten.
    EXPECT_EQ(RenumberProfilesAfterMacroRemoval(family, 1, &failed), 2);
    EXPECT_EQ(failed, 0);

    const auto keysOf = [&](int profile) {
        CBasicProfiledata data;
        data.SetDefaultPath(defaults);
        data.LoadProfile(store.GetProfileFilePath(profile));
        return data.ReadKeyList();
    };
    const std::vector<KeyEntry> first = keysOf(0);
    // The packed form holds type, value and code from high byte to low, so 0x700100 is type 0x70
    // with macro 1 and code 0.
    EXPECT_EQ(first[0].current.Packed(), 0x200029u) << "macro 1 gave way to the default";
    EXPECT_EQ(first[1].current.Packed(), 0x700100u) << "macro 2 became macro 1";
    const std::vector<KeyEntry> second = keysOf(1);
    // Profile 1's repeat of macro 2 with count 3 becomes macro 1 with the count kept, 0x710103.
    EXPECT_EQ(second[2].current.Packed(), 0x710103u);
}

}  // namespace
}  // namespace rerov::editors
