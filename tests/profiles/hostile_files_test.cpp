/*
 * Checks that a ProfileStore keeps every read, write and delete inside its profiles folder when
 * the list file or an imported file was written by someone else. Each test builds a store with
 * MakeStore or StoreWith and runs Build or an operation. It then compares what the store reports
 * (Names, Selected, CurrentUUID, Count) with what is on disk, using ListPath, List, ListNames,
 * FileNames and ReadText. The StoreTest fixture's Root() and folder_ are the shared state. A
 * victim file sits in Root, beside the profiles folder, so any escape shows up as a changed victim
 * or an extra file in Root.
 */
#include <gmock/gmock.h>

#include "tests/profiles/store_fixture.h"

namespace rerov {
namespace {

using test::ParseJson;
using test::StoreTest;
using ::testing::ElementsAre;

// A list file written by someone else: entries whose UUIDs climb out of the folder, name
// absolute paths, are empty, are not objects, or repeat another entry's UUID.
class HostileListTest : public StoreTest {
  protected:
    // Writes a list of nine entries with profileselect 3, which points at the "good" entry after
    // the climb, abs and empty entries. Only "good" and "good2" carry a plain, unrepeated string
    // UUID with a file of their own, so the seven others are the cases the tests expect the store
    // to drop.
    void SetUp() override {
        StoreTest::SetUp();
        // The file that a UUID climbing out of the folder, or the absolute one, would reach once
        // ".Json" is appended to the UUID. Its content must survive every test byte for byte.
        victim_ = Root() / "victim.Json";
        WriteText(victim_, "{\"keep\": true}");
        WriteText(folder_ / "good.Json", R"({"profilename": "good", "profileUUID": "good"})");
        WriteText(folder_ / "good2.Json", R"({"profilename": "good2", "profileUUID": "good2"})");
        // An absolute path without extension, so this UUID names the victim by a second route
        // besides "../victim".
        const std::string absolute = (Root() / "victim").string();
        WriteText(ListPath(), R"({"profileselect": 3, "profilelist": [
            {"profilename": "climb", "profileUUID": "../victim"},
            {"profilename": "abs", "profileUUID": ")" +
                                  absolute + R"("},
            {"profilename": "empty", "profileUUID": ""},
            {"profilename": "good", "profileUUID": "good"},
            "not an object",
            {"profilename": "number", "profileUUID": 12},
            {"profilename": "twin", "profileUUID": "good"},
            {"profilename": "dots", "profileUUID": ".."},
            {"profilename": "good2", "profileUUID": "good2"}]})");
    }
    // Path of the file outside the profiles folder that no store operation may touch.
    std::filesystem::path victim_;
};

// Build keeps two of the nine entries. The file selected index 3, which was "good". After the
// drop, "good" is at index 0, so Selected follows the entry, not the number. ListNames shows the
// list file itself is rewritten without the dropped entries.
TEST_F(HostileListTest, UnsafeEntriesAreSkippedAndTheSelectionFollowsItsEntry) {
    auto store = MakeStore();
    ASSERT_EQ(store->Build(), StoreResult::Ok);
    EXPECT_THAT(store->Names(), ElementsAre("good", "good2"));
    EXPECT_EQ(store->CurrentUUID(), "good");
    EXPECT_EQ(store->Selected(), 0);
    EXPECT_THAT(ListNames(), ElementsAre("good", "good2"));
}

// Runs every changing operation and then deletes down to one profile. Any operation that resolved
// a dropped UUID would write, reset or delete at the victim's path.
TEST_F(HostileListTest, NoOperationReadsWritesOrDeletesOutsideTheFolder) {
    auto store = MakeStore();
    ASSERT_EQ(store->Build(), StoreResult::Ok);
    EXPECT_EQ(store->Copy(), StoreResult::Ok);
    EXPECT_EQ(store->Reset(), StoreResult::Ok);
    EXPECT_EQ(store->Rename("renamed"), StoreResult::Ok);
    while (store->Count() > 1) ASSERT_EQ(store->Delete(), StoreResult::Ok);
    // The victim must keep its exact text, so it was neither rewritten nor deleted and recreated.
    EXPECT_EQ(ReadText(victim_), "{\"keep\": true}");
    // Root must hold only these three names, so no operation created a file beside the profiles
    // folder either.
    EXPECT_EQ(FileNames(Root()), (std::set<std::string>{"DefaultData", "profiles", "victim.Json"}));
}

// A selection that is out of range or not an integer must select profile 0. The corrected value
// must also be written back to the list file.
TEST_F(StoreTest, SelectionOutsideTheListFallsBackToTheFirstProfile) {
    // -1 and 7 lie outside two entries; the string and null are not numbers at all.
    for (const char* select : {"-1", "7", "\"two\"", "null"}) {
        // Both profile files and the list are written again each round, so every value starts from
        // the same two-profile folder.
        WriteText(folder_ / "a.Json", "{}");
        WriteText(folder_ / "b.Json", "{}");
        WriteText(ListPath(), std::string(R"({"profileselect": )") + select + R"(, "profilelist": [
            {"profilename": "a", "profileUUID": "a"}, {"profilename": "b", "profileUUID": "b"}]})");
        auto store = MakeStore();
        ASSERT_EQ(store->Build(), StoreResult::Ok) << select;
        EXPECT_EQ(store->Selected(), 0) << select;
        // The fallback is persisted, not only held in memory.
        EXPECT_EQ(List()["profileselect"].asInt(), 0) << select;
    }
}

// One refused import: label names the generated test, text is written as the source file, and
// result is what Import must return.
struct ImportCase {
    const char* label;
    std::string text;
    StoreResult result;
};

// Prints only the label, so a failure message does not show the whole text; for too_large that
// text runs past kMaxImportBytes.
void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.label; }

class ImportRefusalTest : public StoreTest, public ::testing::WithParamInterface<ImportCase> {};

// Snapshots the list text and the folder's file names before Import. A refused import must leave
// both unchanged and the store still at one profile.
TEST_P(ImportRefusalTest, RefusedImportChangesNothing) {
    auto store = StoreWith({"a"}, 0);
    const auto source = Root() / "in" / "Bad.json";
    WriteText(source, GetParam().text);
    const std::string listBefore = ReadText(ListPath());
    const auto filesBefore = FileNames(folder_);
    EXPECT_EQ(store->Import(source), GetParam().result);
    EXPECT_EQ(ReadText(ListPath()), listBefore);
    EXPECT_EQ(FileNames(folder_), filesBefore);
    EXPECT_EQ(store->Count(), 1);
}

// Six cases fail on shape or parse and must give ImportInvalid. too_large pads an otherwise valid
// profile with kMaxImportBytes characters, so the file exceeds the limit whatever the rest adds.
// It must give ImportTooLarge instead.
INSTANTIATE_TEST_SUITE_P(
    Files, ImportRefusalTest,
    ::testing::Values(ImportCase{"array", R"([{"profilename": "a", "profileUUID": "b"}])",
                                 StoreResult::ImportInvalid},
                      ImportCase{"no_uuid", R"({"profilename": "a", "Device": []})",
                                 StoreResult::ImportInvalid},
                      ImportCase{"no_name", R"({"profileUUID": "a"})", StoreResult::ImportInvalid},
                      ImportCase{"null_uuid", R"({"profilename": "a", "profileUUID": null})",
                                 StoreResult::ImportInvalid},
                      ImportCase{"malformed", R"({"profilename": "a", "profileUUID": )",
                                 StoreResult::ImportInvalid},
                      ImportCase{"empty", "", StoreResult::ImportInvalid},
                      ImportCase{"too_large",
                                 R"({"profilename": "a", "profileUUID": "b", "pad": ")" +
                                     std::string(ProfileStore::kMaxImportBytes, 'x') + "\"}",
                                 StoreResult::ImportTooLarge}),
    [](const auto& info) { return std::string(info.param.label); });

// A missing path and a directory both give ImportUnreadable, a result distinct from content that
// is not a profile.
TEST_F(StoreTest, ImportOfAMissingFileOrAFolderIsRefused) {
    auto store = StoreWith({"a"}, 0);
    EXPECT_EQ(store->Import(Root() / "nothing.json"), StoreResult::ImportUnreadable);
    std::filesystem::create_directories(Root() / "dir.json");
    EXPECT_EQ(store->Import(Root() / "dir.json"), StoreResult::ImportUnreadable);
    EXPECT_EQ(store->Count(), 1);
}

// The imported file's own UUID never becomes a path: a hostile one is simply replaced.
TEST_F(StoreTest, ImportedUuidIsReplacedEvenWhenHostile) {
    // The imported entry lands at index 1 after "a". Its UUID must differ from the file's, and its
    // file must lie inside folder_ under that new UUID.
    auto store = StoreWith({"a"}, 0);
    const auto source = Root() / "in" / "Evil.json";
    WriteText(source, R"({"profilename": "x", "profileUUID": "../../victim"})");
    ASSERT_EQ(store->Import(source), StoreResult::Ok);
    const std::string uuid = List()["profilelist"][1]["profileUUID"].asString();
    EXPECT_NE(uuid, "../../victim");
    EXPECT_TRUE(std::filesystem::exists(folder_ / (uuid + ".Json")));
    EXPECT_FALSE(std::filesystem::exists(Root() / "victim.Json"));
}

// A list file that vanishes between operations must not lose the profiles shown.
TEST_F(StoreTest, OperationsAfterTheListVanishedStartFromWhatIsShown) {
    // With the list file removed, Add must still leave a, b and the new profile1 in the list. The
    // rewrite must therefore start from the store's own two entries, not from an empty list.
    auto store = StoreWith({"a", "b"}, 1);
    std::filesystem::remove(ListPath());
    ASSERT_EQ(store->Add(), StoreResult::Ok);
    EXPECT_THAT(ListNames(), ElementsAre("a", "b", "profile1"));
}

}  // namespace
}  // namespace rerov

namespace rerov {
namespace {

// The list file cannot be written (a folder took its name): every changing operation
// reports the failure and leaves the profile files as they were.
TEST_F(StoreTest, UnwritableListMakesOperationsFailWithoutSideEffects) {
    // A non-empty directory now stands at the list's path, so no file can replace it and every
    // list write fails.
    auto store = StoreWith({"a", "b"}, 1);
    std::filesystem::remove(ListPath());
    std::filesystem::create_directories(ListPath() / "blocker");
    const auto filesBefore = FileNames(folder_);
    // The content of u1.Json is kept to show that a failed operation changed no profile file.
    const std::string fileBefore = ReadText(folder_ / "u1.Json");

    // Each operation must report WriteFailed. The checks that follow require the files, the two
    // names and the selection at index 1 to be exactly as before.
    EXPECT_EQ(store->Rename("renamed"), StoreResult::WriteFailed);
    EXPECT_EQ(store->Add(), StoreResult::WriteFailed);
    EXPECT_EQ(store->Copy(), StoreResult::WriteFailed);
    EXPECT_EQ(store->Delete(), StoreResult::WriteFailed);
    EXPECT_EQ(store->Select(0), StoreResult::WriteFailed);

    EXPECT_EQ(FileNames(folder_), filesBefore);
    EXPECT_EQ(ReadText(folder_ / "u1.Json"), fileBefore);
    EXPECT_THAT(store->Names(), ElementsAre("a", "b"));
    EXPECT_EQ(store->Selected(), 1);
}

}  // namespace
}  // namespace rerov
