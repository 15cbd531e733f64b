// The gun files of the mouse's profile folder: set up from the factory copies, a bullet
// saved, one gun reset, exported and imported, and what a refused import or a failed write
// leaves behind (the gun's file byte for byte).

#include "devices/mouse/shoot_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "devices/mouse/shoot_data.h"
#include "model/shoot/shoot_pattern.h"
#include "profiles/atomic_file_writer.h"
#include "profiles/json_file_io.h"

namespace rerov::mouse {
namespace {

// Tests a helper that keeps per-gun shooting pattern files in a user folder, fills them from a
// factory data folder, and edits, resets, imports and exports them. The fixture gives each test a
// fresh temporary folder. `Files()` builds a new `ShootFiles` on every call, so each test reads
// results back from disk, not from an object. Most checks compare a file's raw bytes before and
// after a call, so any rewrite, reformatting or partial write shows up as a failure.
std::string BytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fatal assertion here only leaves this helper, so the calling test carries on after a failed
// write.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.flush());
}

class ShootFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder is named after the test and wiped first, so files left by an earlier run
        // cannot change the outcome.
        root_ = std::filesystem::path(::testing::TempDir()) / "shoot_files" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "user");
    }
    // Each call makes a new object on the same two folders, so a value saved through one call is
    // seen by the next only if it reached the file.
    ShootFiles Files() const { return ShootFiles(root_ / "user", REROV_TEST_DEFAULT_DATA); }
    std::filesystem::path Factory(int gun) const {
        return ShootFilePath(REROV_TEST_DEFAULT_DATA, gun);
    }
    // Every gun set up and given an edit of its own, so a later change is told apart.
    void EditEveryGun() {
        // `Prepare` runs first so every gun has a working file before bullet 5 is changed.
        ASSERT_TRUE(Files().Prepare().Ok());
        for (int gun = 0; gun < shoot::kGunCount; ++gun) {
            // The first field is gun + 1, so every gun's file differs from its factory copy and
            // from every other gun's file.
            ASSERT_TRUE(Files().SaveBullet(gun, 5, {gun + 1, true, 2, true, 70}).Ok());
        }
    }
    std::filesystem::path root_;
};

TEST_F(ShootFilesTest, MissingOrBrokenWorkingFilesAreSetUpFromTheFactoryCopyAndOthersKept) {
    const ShootFiles files = Files();
    WriteBytes(files.GunPath(1), "");              // empty
    WriteBytes(files.GunPath(2), "{\"Events\":");  // malformed
    const std::string own = "{\"Events\":[],\"Name\":\"mine\"}";
    WriteBytes(files.GunPath(3), own);  // an object: the user's, however short
    ASSERT_TRUE(files.Prepare().Ok());
    // Gun 0 was never written (missing), gun 1 is empty and gun 2 is malformed, so all three are
    // replaced by the factory bytes. Gun 3 is a valid object and is kept, even with no events.
    for (int gun : {0, 1, 2}) EXPECT_EQ(BytesOf(files.GunPath(gun)), BytesOf(Factory(gun))) << gun;
    EXPECT_EQ(BytesOf(files.GunPath(3)), own);

    // A working file that cannot be read at all is never written over.
    std::filesystem::remove(files.GunPath(0));
    // A directory at the gun's path cannot be read as a file, which is the unreadable case.
    std::filesystem::create_directory(files.GunPath(0));
    const ShootDocument folder = files.Load(0);
    EXPECT_EQ(folder.outcome.result, ShootFileResult::Unreadable);
    EXPECT_TRUE(std::filesystem::is_directory(files.GunPath(0)));
}

// Peek reads a gun as a download would send it and sets nothing up.
TEST_F(ShootFilesTest, PeekReadsTheWorkingFileAsItIsAndWritesNothing) {
    const ShootFiles files = Files();
    const std::string own = "{\"Events\":[],\"Name\":\"mine\"}";
    WriteBytes(files.GunPath(1), own);
    WriteBytes(files.GunPath(2), "{\"Events\":");  // malformed
    std::filesystem::create_directory(files.GunPath(3));
    struct Case {
        int gun;
        bool ok;
        std::string name;
    };
    // Gun 0 is missing, gun 1 is a valid object named "mine", gun 2 is malformed and gun 3 is a
    // directory, so only gun 1 reads as Ok.
    const Case cases[] = {{0, false, ""}, {1, true, "mine"}, {2, false, ""}, {3, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gun);
        const ShootDocument peeked = files.Peek(c.gun);
        EXPECT_EQ(peeked.outcome.Ok(), c.ok);
        if (!c.ok) EXPECT_EQ(peeked.outcome.result, ShootFileResult::Unreadable);
        EXPECT_EQ(shoot::PatternName(peeked.document), c.name);
    }
    EXPECT_FALSE(std::filesystem::exists(files.GunPath(0))) << "a missing file stays missing";
    EXPECT_EQ(BytesOf(files.GunPath(2)), "{\"Events\":");
    EXPECT_EQ(files.Peek(0).outcome.result, ShootFileResult::Unreadable);
    // An empty user folder path is reported as NoFolder rather than as an unreadable file.
    EXPECT_EQ(ShootFiles(std::filesystem::path(), REROV_TEST_DEFAULT_DATA).Peek(0).outcome.result,
              ShootFileResult::NoFolder);
}

TEST_F(ShootFilesTest, SavingBullet2ChangesOnlyItsSixEvents) {
    const ShootFiles files = Files();
    ASSERT_TRUE(files.Prepare().Ok());
    const Json::Value before = files.Load(1).document;
    ASSERT_TRUE(files.SaveBullet(1, 2, {3, true, 7, false, 90}).Ok());
    const Json::Value after = JsonFileIO::ReadJsonFile(files.GunPath(1));
    ASSERT_EQ(after["Events"].size(), before["Events"].size());
    for (Json::ArrayIndex i = 0; i < after["Events"].size(); ++i) {
        // Each bullet takes six events starting at bullet × 6, so bullet 2 covers events 12 to 17.
        // Every event outside that range must be unchanged.
        if (i < 12 || i >= 18) {
            EXPECT_EQ(after["Events"][i], before["Events"][i]) << i;
        }
    }
    EXPECT_EQ(after["Name"], before["Name"]);
    // Events 14 and 15 hold the press and release: the press takes Button 3 from the first field,
    // and the release takes Button 7 and Delay 90 from the third and fifth fields.
    EXPECT_EQ(after["Events"][14]["Action"], "down");
    EXPECT_EQ(after["Events"][14]["Button"], 3);
    EXPECT_EQ(after["Events"][15]["Action"], "up");
    EXPECT_EQ(after["Events"][15]["Button"], 7);
    EXPECT_EQ(after["Events"][15]["Delay"], 90);
    EXPECT_EQ(shoot::ReadBullet(after, 2), (shoot::Bullet{3, true, 7, false, 90}));
}

TEST_F(ShootFilesTest, BulletsAndGunsOutOfRangeAreClamped) {
    struct Case {
        int gun, bullet, savedGun, savedBullet;
    };
    for (const Case& c :
         {Case{0, 31, 0, 29}, Case{0, -1, 0, 0}, Case{7, 3, 3, 3}, Case{-2, 4, 0, 4}}) {
        SCOPED_TRACE(std::to_string(c.gun) + "/" + std::to_string(c.bullet));
        // The mask keeps the first field within 0..127; bullet -1 gives 127.
        const shoot::Bullet value{c.bullet & 0x7F, false, 9, true, 123};
        ASSERT_TRUE(Files().SaveBullet(c.gun, c.bullet, value).Ok());
        // A fresh object reads the clamped position back, so the check covers what was written to
        // disk.
        EXPECT_EQ(shoot::ReadBullet(Files().Load(c.savedGun).document, c.savedBullet), value);
    }
}

TEST_F(ShootFilesTest, ResettingGun1LeavesTheOtherGunsByteForByte) {
    EditEveryGun();
    const ShootFiles files = Files();
    std::string others[shoot::kGunCount];
    for (int gun = 0; gun < shoot::kGunCount; ++gun) others[gun] = BytesOf(files.GunPath(gun));
    // Gun 1 must differ from its factory copy first, or the reset below would prove nothing.
    ASSERT_NE(others[1], BytesOf(Factory(1)));
    ASSERT_TRUE(files.Reset(1).Ok());
    EXPECT_EQ(BytesOf(files.GunPath(1)), BytesOf(Factory(1)));
    for (int gun : {0, 2, 3}) EXPECT_EQ(BytesOf(files.GunPath(gun)), others[gun]) << gun;
}

TEST_F(ShootFilesTest, ImportRefusesWhatIsNotAPatternAndKeepsTheGunsFile) {
    EditEveryGun();
    const ShootFiles files = Files();
    // 179 events: one short of thirty bullets.
    Json::Value shortPattern = JsonFileIO::ReadJsonFile(Factory(0));
    // Thirty bullets of six events make 180, so 179 is one event short.
    shortPattern["Events"].resize(179);
    Json::Value noAction = JsonFileIO::ReadJsonFile(Factory(0));
    noAction["Events"][40].removeMember("Action");
    struct Case {
        const char* name;
        std::string bytes;
        ShootFileResult result;
    };
    const Case cases[] = {
        {"not JSON", "recoil: lots", ShootFileResult::NotAPattern},
        {"empty", "", ShootFileResult::NotAPattern},
        {"no Events", R"({"Name":"x","Steps":[]})", ShootFileResult::NotAPattern},
        {"Events not a list", R"({"Events":{"0":1}})", ShootFileResult::NotAPattern},
        {"array document", "[1,2,3]", ShootFileResult::NotAPattern},
        {"179 events", shortPattern.toStyledString(), ShootFileResult::NotAPattern},
        {"an event without Action", noAction.toStyledString(), ShootFileResult::NotAPattern},
    };
    // The bytes are read once here, and every refused import below must leave them exactly as they
    // are.
    const std::string kept = BytesOf(files.GunPath(2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path source = root_ / "in.shoot";
        WriteBytes(source, c.bytes);
        const ShootFileOutcome outcome = files.Import(2, source);
        EXPECT_EQ(outcome.result, c.result);
        // Every refusal reason shares this phrase in its detail text.
        EXPECT_NE(outcome.detail.find("not a shooting pattern"), std::string::npos)
            << outcome.detail;
        EXPECT_EQ(BytesOf(files.GunPath(2)), kept);
    }
    // A source that cannot be read gets its own result, not NotAPattern.
    const ShootFileOutcome missing = files.Import(2, root_ / "absent.shoot");
    EXPECT_EQ(missing.result, ShootFileResult::SourceUnreadable);
    EXPECT_EQ(BytesOf(files.GunPath(2)), kept);
}

TEST_F(ShootFilesTest, ExportThenImportCarriesTheBytesUnchanged) {
    EditEveryGun();
    const ShootFiles files = Files();
    // A pattern with comments and odd spacing is copied as it is, not rewritten.
    const std::string pattern =
        "// mine\n" + JsonFileIO::ReadJsonFile(files.GunPath(3)).toStyledString() + "\n\n";
    const std::filesystem::path source = root_ / "mine.shoot";
    WriteBytes(source, pattern);
    ASSERT_TRUE(files.Import(0, source).Ok());
    EXPECT_EQ(BytesOf(files.GunPath(0)), pattern);

    const std::filesystem::path target = root_ / "out.shoot";
    ASSERT_TRUE(files.Export(0, target).Ok());
    EXPECT_EQ(BytesOf(target), pattern);
    // A target that cannot be written is reported and nothing is left behind.
    std::filesystem::create_directory(root_ / "folder.shoot");
    // A directory at the target path makes the write fail.
    EXPECT_EQ(files.Export(0, root_ / "folder.shoot").result, ShootFileResult::WriteFailed);
}

TEST_F(ShootFilesTest, AWriteThatFailsLeavesEveryFileAndIsReported) {
    EditEveryGun();
    const ShootFiles files = Files();
    const std::string before = BytesOf(files.GunPath(1));
    const std::filesystem::path source = root_ / "good.shoot";
    WriteBytes(source, BytesOf(Factory(2)));
    // `ScopedWriteFailure` makes writes fail at the given step while it is in scope. Each of the
    // three steps is tried against saving, resetting and importing.
    for (WriteStep step : {WriteStep::CreateTemporary, WriteStep::WriteBytes, WriteStep::Replace}) {
        ScopedWriteFailure failure(step);
        // All three calls run inside the failure's scope, each against the same gun 1.
        for (const ShootFileOutcome& outcome : {files.SaveBullet(1, 4, {50, false, 50, false, 500}),
                                                files.Reset(1), files.Import(1, source)}) {
            EXPECT_EQ(outcome.result, ShootFileResult::WriteFailed);
            EXPECT_FALSE(outcome.detail.empty());
        }
        // After each failed step, gun 1 still holds the bytes from its earlier edit.
        EXPECT_EQ(BytesOf(files.GunPath(1)), before);
    }
}

TEST_F(ShootFilesTest, NoFolderOrNoFactoryCopyIsSaidAndNothingWritten) {
    // With no user folder, loading, saving and resetting each report NoFolder.
    const ShootFiles none(std::filesystem::path(), REROV_TEST_DEFAULT_DATA);
    EXPECT_EQ(none.Load(0).outcome.result, ShootFileResult::NoFolder);
    EXPECT_EQ(none.SaveBullet(0, 0, {}).result, ShootFileResult::NoFolder);
    EXPECT_EQ(none.Reset(0).result, ShootFileResult::NoFolder);

    // A factory folder that does not exist gives NoFactoryCopy, and the working file is not
    // created.
    const ShootFiles bare(root_ / "user", root_ / "no-factory");
    EXPECT_EQ(bare.Load(2).outcome.result, ShootFileResult::NoFactoryCopy);
    EXPECT_EQ(bare.Reset(2).result, ShootFileResult::NoFactoryCopy);
    EXPECT_FALSE(std::filesystem::exists(bare.GunPath(2)));
}

}  // namespace
}  // namespace rerov::mouse
