// A long-lived store (the running program) while another store (another program) changes the
// same folder, and the watcher that brings the long-lived one up to date.
#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLockFile>
#include <optional>

#include "profiles/profile_list_watcher.h"
#include "tests/profiles/store_fixture.h"

namespace rerov {
namespace {

using test::StoreTest;
using ::testing::ElementsAre;

// Reads the first device's LightInfo SelectItem as an int. The tests use it to tell profiles
// apart: C ends at 6 after a reset ("took the default"), and D keeps 3.
int LightMode(const std::filesystem::path& file) {
    return JsonFileIO::ReadJsonFile(file)["Device"][0]["LightInfo"]["SelectItem"].asInt();
}

class SharedFolderTest : public StoreTest {
  protected:
    // The running program shows C of A, B, C, D; another program then deletes A.
    std::unique_ptr<ProfileStore> ShowingCThenADeletedElsewhere() {
        // The folder starts with A, B, C, D, and the assertions below find C in u2.Json and D in
        // u3.Json. The shown store has index 2, which is C, selected.
        auto shown = StoreWith({"A", "B", "C", "D"}, 2);
        // The second store reads the same folder. Its delete changes the folder's list, but the
        // shown store's own list still holds A at index 0.
        auto other = MakeStore();
        EXPECT_EQ(other->Build(), StoreResult::Ok);
        EXPECT_EQ(other->Select(0), StoreResult::Ok);
        EXPECT_EQ(other->Delete(), StoreResult::Ok);
        // The folder now lists B, C, D, so index 2 there names D. Operations of the shown store
        // must still reach C.
        EXPECT_THAT(ListNames(), ElementsAre("B", "C", "D"));
        return shown;
    }
};

TEST_F(SharedFolderTest, ResetActsOnTheShownProfileAfterAnotherProgramDeletedOne) {
    auto store = ShowingCThenADeletedElsewhere();
    // Reset must change u2 (C), not D, even though the stale index 2 would point at D in the
    // folder's current list.
    ASSERT_EQ(store->Reset(), StoreResult::Ok);
    EXPECT_EQ(LightMode(folder_ / "u2.Json"), 6) << "C took the default";
    EXPECT_EQ(LightMode(folder_ / "u3.Json"), 3) << "D keeps its settings";
    EXPECT_EQ(store->CurrentUUID(), "u2");
    // After the reset, the store shows the list as the folder now has it, with C at index 1.
    EXPECT_THAT(store->Names(), ElementsAre("B", "C", "D"));
    EXPECT_EQ(store->Selected(), 1);
}

TEST_F(SharedFolderTest, DeleteRenameCopyAndExportFindTheShownProfileByUuid) {
    {
        auto store = ShowingCThenADeletedElsewhere();
        // The shown store deletes C by its UUID. The selection then falls back to B, the entry
        // before C.
        ASSERT_EQ(store->Delete(), StoreResult::Ok);
        EXPECT_THAT(ListNames(), ElementsAre("B", "D"));
        EXPECT_FALSE(std::filesystem::exists(folder_ / "u2.Json"));
        EXPECT_TRUE(std::filesystem::exists(folder_ / "u3.Json"));
        EXPECT_EQ(store->CurrentUUID(), "u1") << "the one before C";
    }
    // The folder is emptied so that the second block starts again from the same four profiles.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    {
        auto store = ShowingCThenADeletedElsewhere();
        // Only C's name changes. D's file still holds "D", which shows the rename did not go by
        // the stale index.
        ASSERT_EQ(store->Rename("Cee"), StoreResult::Ok);
        EXPECT_THAT(ListNames(), ElementsAre("B", "Cee", "D"));
        EXPECT_EQ(JsonFileIO::ReadJsonFile(folder_ / "u3.Json")["profilename"].asString(), "D");
        // The copy takes C's new name and is appended at the end of the list.
        ASSERT_EQ(store->Copy(), StoreResult::Ok);
        EXPECT_THAT(ListNames(), ElementsAre("B", "Cee", "D", "Cee copy"));
        const auto target = Root() / "out.json";
        ASSERT_EQ(store->Export(target), StoreResult::Ok);
        // The exported file holds C's own value 2, not D's 3.
        EXPECT_EQ(LightMode(target), 2);
    }
}

TEST_F(SharedFolderTest, OperationsOnAProfileRemovedElsewhereAreRefusedAndTheListReadAgain) {
    auto shown = StoreWith({"A", "B", "C", "D"}, 2);
    auto other = MakeStore();
    // This store deletes its stored selection without selecting first, so it removes C, the very
    // profile the first store shows.
    ASSERT_EQ(other->Build(), StoreResult::Ok);
    ASSERT_EQ(other->Delete(), StoreResult::Ok);  // C, shown by the first store
    ASSERT_THAT(ListNames(), ElementsAre("A", "B", "D"));
    // After that delete, the stored selection is 1, which is B.
    ASSERT_EQ(List()["profileselect"].asInt(), 1);

    const std::string listBefore = ReadText(ListPath());
    const std::string dBefore = ReadText(folder_ / "u3.Json");
    int changes = 0;
    // The counter must end at exactly one. That single notification comes from the store reading
    // the list again after the refusal.
    shown->SetChangeCallback([&changes] { ++changes; });
    // Reset is refused with ProfileRemoved. The list text, D's file and the absence of u2.Json
    // show that nothing was written.
    EXPECT_EQ(shown->Reset(), StoreResult::ProfileRemoved);
    EXPECT_EQ(ReadText(ListPath()), listBefore);
    EXPECT_EQ(ReadText(folder_ / "u3.Json"), dBefore);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "u2.Json")) << "nothing brought back";
    EXPECT_EQ(changes, 1);
    EXPECT_THAT(shown->Names(), ElementsAre("A", "B", "D"));
    // The shown profile becomes the list's stored selection, u1, and that is what lets the rename
    // below act on B.
    EXPECT_EQ(shown->CurrentUUID(), "u1") << "the list's stored selection";
    // Shown again as stored, the store works on.
    EXPECT_EQ(shown->Rename("bee"), StoreResult::Ok);
    EXPECT_THAT(ListNames(), ElementsAre("A", "bee", "D"));
}

TEST_F(SharedFolderTest, EveryOperationOnTheRemovedProfileIsRefused) {
    using Operation = std::function<StoreResult(ProfileStore&)>;
    // Each operation runs against its own fresh folder. "select" asks for index 2, which is C in
    // the shown store's stale list.
    const std::pair<const char*, Operation> operations[] = {
        {"delete", [](ProfileStore& s) { return s.Delete(); }},
        {"copy", [](ProfileStore& s) { return s.Copy(); }},
        {"rename", [](ProfileStore& s) { return s.Rename("new"); }},
        {"reset", [](ProfileStore& s) { return s.Reset(); }},
        {"export", [this](ProfileStore& s) { return s.Export(Root() / "out.json"); }},
        {"select", [](ProfileStore& s) { return s.Select(2); }},
    };
    for (const auto& [label, operation] : operations) {
        auto shown = StoreWith({"A", "B", "C"}, 2);
        auto other = MakeStore();
        ASSERT_EQ(other->Build(), StoreResult::Ok);
        ASSERT_EQ(other->Delete(), StoreResult::Ok);
        const auto filesBefore = FileNames(folder_);
        const std::string listBefore = ReadText(ListPath());
        // A refused operation leaves the same file names and the same list text. The store still
        // rereads its names, which then no longer include C.
        EXPECT_EQ(operation(*shown), StoreResult::ProfileRemoved) << label;
        EXPECT_EQ(FileNames(folder_), filesBefore) << label;
        EXPECT_EQ(ReadText(ListPath()), listBefore) << label;
        EXPECT_THAT(shown->Names(), ElementsAre("A", "B")) << label;
        // The folder is cleared so that the next StoreWith in the loop starts from A, B, C again.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
}

TEST_F(SharedFolderTest, AddsOfTwoStoresAreBothKept) {
    auto first = StoreWith({"A"}, 0);
    // The second store is built before the first one adds. Its in-memory list therefore lacks the
    // first store's addition.
    auto second = MakeStore();
    ASSERT_EQ(second->Build(), StoreResult::Ok);
    ASSERT_EQ(first->Add(), StoreResult::Ok);
    ASSERT_EQ(second->Add(), StoreResult::Ok);
    // The second add is kept alongside the first one rather than replacing it. The second store's
    // names then include both added profiles.
    EXPECT_THAT(ListNames(), ElementsAre("A", "profile1", "profile2"));
    EXPECT_THAT(second->Names(), ElementsAre("A", "profile1", "profile2"));
}

TEST_F(SharedFolderTest, AnotherProgramsLockDelaysAndThenRefusesAChange) {
    auto store = StoreWith({"A"}, 0);
    // The store's own lock file is locked by this test. tryLock(0) either takes it at once or
    // fails without waiting.
    QLockFile held(QString::fromStdString((folder_ / ProfileStore::kLockFileName).string()));
    ASSERT_TRUE(held.tryLock(0));
    // A lock of a live program is never taken over, so this waits out the bound.
    const std::string listBefore = ReadText(ListPath());
    // The add waits for the bound and then gives up with FolderBusy. The list is unchanged, and
    // A's u0.Json is still present.
    EXPECT_EQ(store->Add(), StoreResult::FolderBusy);
    EXPECT_EQ(ReadText(ListPath()), listBefore);
    EXPECT_EQ(FileNames(folder_).count("u0.Json"), 1u);
    held.unlock();
    // Once the lock is released, the same store adds normally.
    EXPECT_EQ(store->Add(), StoreResult::Ok);
}

// Building a store (every apply of a profile does) only reads a list that needs no repair:
// another program's lock does not hold it up, and the folder is not touched. A list that
// needs a repair is repaired under the lock only.
TEST_F(SharedFolderTest, ABuildTakesTheLockOnlyForARepair) {
    // The folder holds A and B with B selected. The lock is then held, as another program would
    // hold it.
    StoreWith({"A", "B"}, 1);
    QLockFile held(QString::fromStdString((folder_ / ProfileStore::kLockFileName).string()));
    ASSERT_TRUE(held.tryLock(0));
    const auto filesBefore = FileNames(folder_);
    auto reader = MakeStore();
    // Reading a list that needs no repair succeeds while the lock is held, and no files are added
    // or removed.
    EXPECT_EQ(reader->Build(), StoreResult::Ok);
    EXPECT_EQ(reader->CurrentUUID(), "u1");
    EXPECT_EQ(FileNames(folder_), filesBefore);

    // A profile file the list misses (an add broken off before its list was written).
    Json::Value stray(Json::objectValue);
    stray["profilename"] = "C";
    stray["profileUUID"] = "u9";
    // u9.Json has no entry in the list, so the next build has to repair the list and needs the
    // lock.
    WriteJson(folder_ / "u9.Json", stray);
    const std::string listBefore = ReadText(ListPath());
    // While the lock is held, that repair is refused with FolderBusy and the list text is left
    // unchanged.
    EXPECT_EQ(MakeStore()->Build(), StoreResult::FolderBusy);
    EXPECT_EQ(ReadText(ListPath()), listBefore);
    held.unlock();
    auto repairer = MakeStore();
    EXPECT_EQ(repairer->Build(), StoreResult::Ok);
    // The repair appends the stray file's profile to the list under the name it carries.
    EXPECT_THAT(ListNames(), ElementsAre("A", "B", "C"));
}

TEST_F(SharedFolderTest, AnEmptyLockLeftByAProgramThatDiedWhileLockingIsTakenOver) {
    auto store = StoreWith({"A"}, 0);
    // Killed between creating the lock file and writing its name into it.
    const auto lock = folder_ / ProfileStore::kLockFileName;
    // The lock file is empty and is dated three seconds back. The test expects that state to be
    // enough for the store to take the lock over, where a live lock makes it wait and refuse.
    WriteText(lock, "");
    std::filesystem::last_write_time(
        lock, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(3));
    EXPECT_EQ(store->Add(), StoreResult::Ok);
    EXPECT_EQ(store->Names().size(), 2u);
}

// A watcher needs the event loop of a QCoreApplication.
class WatchedFolderTest : public SharedFolderTest {
  protected:
    void SetUp() override {
        SharedFolderTest::SetUp();
        // A fresh QCoreApplication is created for each test, after the folder fixture is ready,
        // and is destroyed in TearDown.
        app_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

    // Runs the event loop until the watcher reported or the (generous) bound passed.
    static void RunUntil(const std::optional<RefreshResult>& reported, int boundMs) {
        QElapsedTimer clock;
        clock.start();
        while (!reported && clock.elapsed() < boundMs) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
    }

  private:
    // argc and argv are members because QCoreApplication requires them to stay valid for as long
    // as the application object exists.
    int argc_ = 1;
    // Eight chars hold the seven letters plus the terminating null.
    char name_[8] = "watcher";
    char* argv_[1] = {name_};
    std::unique_ptr<QCoreApplication> app_;
};

TEST_F(WatchedFolderTest, AChangeByAnotherStoreIsNoticedAndShown) {
    auto shown = StoreWith({"A", "B"}, 1);
    std::optional<RefreshResult> reported;
    ProfileListWatcher watcher(*shown, [&reported](RefreshResult result) { reported = result; });

    auto other = MakeStore();
    ASSERT_EQ(other->Build(), StoreResult::Ok);
    // The other store's add changes the list but not the shown profile, so the report is
    // ListChanged and u1 stays current.
    ASSERT_EQ(other->Add(), StoreResult::Ok);
    RunUntil(reported, 20000);
    ASSERT_TRUE(reported.has_value());
    EXPECT_EQ(*reported, RefreshResult::ListChanged);
    EXPECT_THAT(shown->Names(), ElementsAre("A", "B", "profile1"));
    EXPECT_EQ(shown->CurrentUUID(), "u1");

    reported.reset();
    ASSERT_EQ(other->Select(1), StoreResult::Ok);
    // The other store deletes B, the profile that is shown. The report becomes CurrentChanged, and
    // the shown store moves to u0.
    ASSERT_EQ(other->Delete(), StoreResult::Ok);  // B, the shown one
    RunUntil(reported, 20000);
    ASSERT_TRUE(reported.has_value());
    EXPECT_EQ(*reported, RefreshResult::CurrentChanged);
    EXPECT_THAT(shown->Names(), ElementsAre("A", "profile1"));
    EXPECT_EQ(shown->CurrentUUID(), "u0");
}

TEST_F(WatchedFolderTest, TheStoresOwnChangesAreNotReported) {
    auto shown = StoreWith({"A"}, 0);
    int reports = 0;
    ProfileListWatcher watcher(*shown, [&reports](RefreshResult) { ++reports; });
    // The watched store's own add and rename must not reach the callback. After ten settle
    // periods, the report count is still zero.
    ASSERT_EQ(shown->Add(), StoreResult::Ok);
    ASSERT_EQ(shown->Rename("Alpha"), StoreResult::Ok);
    // Long enough for the watcher to have settled and looked several times.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10 * ProfileListWatcher::kSettleMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    EXPECT_EQ(reports, 0);
    EXPECT_THAT(shown->Names(), ElementsAre("Alpha", "profile1"));
}

}  // namespace
}  // namespace rerov
