// rerovctl mouse shoot show | set | reset | import | export on a private profile folder: what
// each verb prints and writes, its exit code, and the files a refused verb leaves alone.

#include "cli/shoot_file_command.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "devices/mouse/shoot_data.h"
#include "model/shoot/shoot_pattern.h"
#include "profiles/json_file_io.h"
#include "profiles/profile_folders.h"
#include "tests/support/scoped_environment.h"

namespace rerov::cli {
namespace {

// What one in-process run of the shoot command gave: the value RunShootFileCommand returned and
// everything it wrote to std::cout and std::cerr.
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Reads the whole file as raw bytes so tests can compare files byte for byte, both to check that a
// refused verb left a file exactly as it was and to check that a copy matches its source.
std::string BytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets a fresh temporary directory as XDG_DATA_HOME, so the mouse profile folder is
// private to the test, and REROV_DEFAULT_DATA points at the test factory data that reset copies
// from.
class ShootCommandTest : public ::testing::Test {
  protected:
    ShootCommandTest()
        : dataHome_("XDG_DATA_HOME", home_.path().toUtf8()),
          defaultData_("REROV_DEFAULT_DATA", QByteArray(REROV_TEST_DEFAULT_DATA)) {}

    // Redirects std::cout and std::cerr into string streams around one call, then restores them
    // before reading the captured text. A new CliSession per call means only the files on disk
    // carry over from one run to the next.
    Outcome Shoot(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
        std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
        CliSession session;
        Outcome run;
        run.code = RunShootFileCommand(session, args);
        std::cout.rdbuf(oldOut);
        std::cerr.rdbuf(oldErr);
        run.out = out.str();
        run.err = err.str();
        return run;
    }
    // The working shoot file of one gun in the private mouse profile folder.
    std::filesystem::path Gun(int gun) const {
        return mouse::ShootFilePath(ProfileFolder(kFamilyNameMouse), gun);
    }
    // The factory copy of a gun's file, which reset is expected to reproduce byte for byte.
    std::filesystem::path Factory(int gun) const {
        return mouse::ShootFilePath(REROV_TEST_DEFAULT_DATA, gun);
    }
    // A path in the temporary home but outside the profile folder, used as the far side of import
    // and export.
    std::string Outside(const char* name) const {
        return home_.filePath(QString::fromLatin1(name)).toStdString();
    }

    // Declared before the two environment guards so it is constructed first; their initialisers
    // read home_.path(), so moving this field below them would read an unbuilt directory.
    QTemporaryDir home_;
    test::ScopedEnvironment dataHome_;
    test::ScopedEnvironment defaultData_;
};

// --y 300 is stored and printed as 255. The printed row is bullet, x, horizontal, y, vertical and
// delay, tab-separated.
TEST_F(ShootCommandTest, SetThenShowGivesTheStoredValuesAsTableAndJson) {
    Outcome set =
        Shoot({"set", "2", "29", "--x", "3", "--left", "--y", "300", "--down", "--delay", "90"});
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(set.out, "29\t3\tleft\t255\tdown\t90\n") << "y kept to a byte";
    // Only what is given changes.
    ASSERT_EQ(Shoot({"set", "2", "29", "--up"}).code, 0);
    // After the second set, only the vertical direction differs from the first set; x 3, left, y
    // 255 and delay 90 are kept.
    EXPECT_EQ(shoot::ReadBullet(JsonFileIO::ReadJsonFile(Gun(2)), 29),
              (shoot::Bullet{3, true, 255, true, 90}));

    const Outcome row = Shoot({"show", "2", "29"});
    ASSERT_EQ(row.code, 0) << row.err;
    // The row is searched after a newline because show prints a header line before it.
    EXPECT_NE(row.out.find("\n29\t3\tleft\t255\tup\t90\n"), std::string::npos) << row.out;

    const Outcome all = Shoot({"show", "2", "--json"});
    ASSERT_EQ(all.code, 0) << all.err;
    Json::Value root;
    std::istringstream in(all.out);
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, &errors)) << errors;
    EXPECT_EQ(root["gun"], 2);
    // Guns hold 30 bullets, 0 to 29, so index 29 is the last one.
    ASSERT_EQ(root["bullets"].size(), 30u);
    const Json::Value& last = root["bullets"][29];
    EXPECT_EQ(last["bullet"], 29);
    EXPECT_EQ(last["x"], 3);
    EXPECT_EQ(last["horizontal"], "left");
    EXPECT_EQ(last["y"], 255);
    EXPECT_EQ(last["vertical"], "up");
    EXPECT_EQ(last["delay"], 90);
    // Only the gun edited has a working file now.
    for (int gun : {0, 1, 3}) EXPECT_FALSE(std::filesystem::exists(Gun(gun))) << gun;
}

TEST_F(ShootCommandTest, UsageErrorsExit2AndChangeNothing) {
    ASSERT_EQ(Shoot({"show", "0"}).code, 0);  // sets the files up
    // Snapshot of every gun's file, taken after the show above created them.
    std::string before[shoot::kGunCount];
    for (int gun = 0; gun < shoot::kGunCount; ++gun) before[gun] = BytesOf(Gun(gun));
    // Gun indexes run 0 to 3 and bullet indexes 0 to 29. A set needs at least one option, may not
    // name both directions of an axis, may not repeat an option, and needs a non-negative number
    // after --x.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"fire"},
        {"show"},
        {"show", "4"},
        {"show", "-1"},
        {"show", "0", "30"},
        {"show", "0", "1", "2"},
        {"set", "0", "31", "--x", "1"},
        {"set", "0", "-1", "--x", "1"},
        {"set", "0", "1"},
        {"set", "0", "1", "--left", "--right"},
        {"set", "0", "1", "--up", "--down"},
        {"set", "0", "1", "--x"},
        {"set", "0", "1", "--x", "-4"},
        {"set", "0", "1", "--x", "ten"},
        {"set", "0", "1", "--delay", "5", "--delay", "6"},
        {"set", "0", "1", "--speed", "2"},
        {"reset"},
        {"reset", "9"},
        {"import", "1"},
        {"export", "1", "a", "b"},
    };
    for (const std::vector<std::string>& args : cases) {
        std::string line;
        for (const std::string& word : args) line += word + " ";
        SCOPED_TRACE(line);
        const Outcome run = Shoot(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(run.out.empty());
        // rfind with position 0 is true only when stderr begins with the command prefix.
        EXPECT_EQ(run.err.rfind("rerovctl mouse shoot: ", 0), 0u) << run.err;
    }
    for (int gun = 0; gun < shoot::kGunCount; ++gun) EXPECT_EQ(BytesOf(Gun(gun)), before[gun]);
}

TEST_F(ShootCommandTest, ResetImportAndExportActOnOneGunAndRefusalsExit1WithOneLine) {
    for (int gun = 0; gun < shoot::kGunCount; ++gun) {
        // Bullet 0 of every gun gets x 40, so every working file differs from the factory data
        // before reset.
        ASSERT_EQ(Shoot({"set", std::to_string(gun), "0", "--x", "40"}).code, 0);
    }
    const std::string gun3 = BytesOf(Gun(3));
    ASSERT_EQ(Shoot({"reset", "1"}).code, 0);
    EXPECT_EQ(BytesOf(Gun(1)), BytesOf(Factory(1)));
    EXPECT_EQ(BytesOf(Gun(3)), gun3);

    ASSERT_EQ(Shoot({"export", "3", Outside("three.shoot")}).code, 0);
    EXPECT_EQ(BytesOf(Outside("three.shoot")), gun3);
    ASSERT_EQ(Shoot({"import", "0", Outside("three.shoot")}).code, 0);
    EXPECT_EQ(BytesOf(Gun(0)), gun3);

    {
        std::ofstream bad(Outside("bad.shoot"), std::ios::binary);
        // Well-formed JSON whose content is not a shooting pattern, so the import must be refused
        // on its content rather than on parsing.
        bad << R"({"Events":[{"Action":"down","Button":1,"Delay":10,"Type":1}]})";
    }
    const std::string gun2 = BytesOf(Gun(2));
    for (const char* file : {"bad.shoot", "absent.shoot"}) {
        SCOPED_TRACE(file);
        const Outcome refused = Shoot({"import", "2", Outside(file)});
        // Both a bad file and a missing one exit 1 with exactly one stderr line and leave gun 2
        // unchanged.
        EXPECT_EQ(refused.code, 1);
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        EXPECT_EQ(BytesOf(Gun(2)), gun2);
    }
    EXPECT_NE(Shoot({"import", "2", Outside("bad.shoot")}).err.find("not a shooting pattern"),
              std::string::npos);
}

}  // namespace
}  // namespace rerov::cli
