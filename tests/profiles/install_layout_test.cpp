// Where a program finds its run-time data and its companion: beside itself in a build
// folder, under the prefix's share and libexec folders when installed.
#include "profiles/install_layout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "profiles/profile_folders.h"

namespace rerov {
namespace {

namespace fs = std::filesystem;

TEST(InstallLayout, DataAndCompanionFolders) {
    const fs::path base =
        fs::temp_directory_path() / ("install_layout_" + std::to_string(getpid()));
    fs::remove_all(base);
    struct Case {
        const char* name;
        const char* program;     // the program's folder below base
        const char* besideData;  // a data folder made beside it, or nullptr
        const char* data;        // expected data folder below base
        const char* companion;   // expected companion folder below base
    };
    const Case cases[] = {
        {"build folder with skin", "build/bin", "skin", "build/bin", "build/bin"},
        {"build folder with factory data only", "b2/bin", "DefaultData", "b2/bin", "b2/bin"},
        {"installed", "usr/bin", nullptr, "usr/share/rerov-ever", "usr/libexec/rerov-ever"},
        {"prefix with spaces", "opt/my apps/bin", nullptr, "opt/my apps/share/rerov-ever",
         "opt/my apps/libexec/rerov-ever"},
        // A file called skin is no data folder.
        {"a file named skin", "odd/bin", nullptr, "odd/share/rerov-ever", "odd/libexec/rerov-ever"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path program = base / c.program;
        fs::create_directories(program);
        if (c.besideData != nullptr) fs::create_directories(program / c.besideData);
        if (std::string(c.name) == "a file named skin") std::ofstream(program / "skin") << "x";
        EXPECT_EQ(RuntimeDataFolderOf(program), base / c.data);
        EXPECT_EQ(CompanionFolderOf(program), base / c.companion);
    }
    EXPECT_TRUE(RuntimeDataFolderOf({}).empty());
    EXPECT_TRUE(CompanionFolderOf({}).empty());
    fs::remove_all(base);
}

// The test program runs from the build folder, beside the copied data.
TEST(InstallLayout, TestProgramUsesTheBuildFolder) {
    EXPECT_EQ(RuntimeDataFolder(), ExecutableFolder());
    EXPECT_EQ(CompanionFolder(), ExecutableFolder());
}

}  // namespace
}  // namespace rerov
