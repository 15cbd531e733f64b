// The macro list and files: naming rules, list operations, step files, imports, and what
// hostile list and macro files do (nothing outside the folder, never a crash).

#include "model/macro/macro_library.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <set>

#include "profiles/json_file_io.h"

namespace rerov::editors {
namespace {

// Each test gets a fresh temporary directory, and the library works in its "keyboard" subfolder.
// Files written beside that folder, in the root, serve as outside sources for imports and as
// places a bad Guid must never reach.
class MacroLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path().toStdString();
        folder_ = root_ / "keyboard";
        std::filesystem::create_directories(folder_);
    }
    // Reads in binary, so copies and the untouched list file can be compared byte for byte.
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const std::filesystem::path& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    // The parse result is not checked. A failed parse only shows up as mismatched members in the
    // caller's expectations.
    static Json::Value Parse(const std::string& text) {
        Json::Value value;
        Json::Reader().parse(text, value);
        return value;
    }
    // A list of macros with the given names, each with a Guid of its own.
    MacroLibrary WithNames(const std::vector<std::string>& names) {
        Json::Value list(Json::objectValue);
        for (std::size_t i = 0; i < names.size(); ++i) {
            Json::Value element;
            element["MacroName"] = names[i];
            element["Guid"] = "g" + std::to_string(i);
            list["MacroInfo"].append(element);
        }
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return void and cannot be used
        // in a function that returns a value. The library is then built from the file just
        // written, not from memory.
        EXPECT_TRUE(JsonFileIO::WriteJsonFile(folder_ / kMacroListFileName, list));
        return MacroLibrary(folder_);
    }

    QTemporaryDir dir_;
    std::filesystem::path root_;
    std::filesystem::path folder_;
};

// One naming case: the names already in the list, and the name Add is expected to choose for the
// new macro.
struct NamingCase {
    std::vector<std::string> existing;
    std::string added;
};

// Lets gtest print a case readably in failure output instead of dumping its bytes.
void PrintTo(const NamingCase& c, std::ostream* os) {
    *os << c.existing.size() << " names, adds " << c.added;
}

class AddNamingTest : public MacroLibraryTest, public ::testing::WithParamInterface<NamingCase> {};

// Add must append at an index equal to the old count and persist the row. A second library read
// from disk confirms that the list file, not just memory, holds the new name and a nonempty Guid.
TEST_P(AddNamingTest, TakesTheLowestFreeNumber) {
    MacroLibrary library = WithNames(GetParam().existing);
    std::string name;
    int index = -1;
    ASSERT_EQ(library.Add(&name, &index), MacroResult::Ok);
    EXPECT_EQ(name, GetParam().added);
    EXPECT_EQ(index, static_cast<int>(GetParam().existing.size()));
    // The list file holds it too, with a Guid that is a plain file name.
    MacroLibrary reread(folder_);
    ASSERT_EQ(reread.Count(), index + 1);
    EXPECT_EQ(reread.Macros().back().name, GetParam().added);
    EXPECT_FALSE(reread.Macros().back().guid.empty());
}

// Case two shows the lowest gap is taken: Macro_3 blocks 3, so 2 is chosen. Case four shows names
// are compared without case, so MACRO_1 blocks macro_1.
INSTANTIATE_TEST_SUITE_P(Names, AddNamingTest,
                         ::testing::Values(NamingCase{{}, "macro_1"},
                                           NamingCase{{"macro_1", "Macro_3"}, "macro_2"},
                                           NamingCase{{"macro_1", "macro_2"}, "macro_3"},
                                           NamingCase{{"MACRO_1"}, "macro_2"}));

TEST_F(MacroLibraryTest, AddStopsAtFiftyMacros) {
    std::vector<std::string> names;
    for (int i = 0; i < kMaxMacros; ++i) names.push_back("m" + std::to_string(i));
    MacroLibrary library = WithNames(names);
    const std::string before = Read(folder_ / kMacroListFileName);
    EXPECT_EQ(library.Add(), MacroResult::ListFull);
    // Importing a file that does not exist still returns ListFull rather than ReadFailed, so the
    // limit is checked before the source is read. The list file's unchanged bytes show that
    // neither refused call rewrote it.
    EXPECT_EQ(library.Import(folder_ / "nothing.mac"), MacroResult::ListFull);
    EXPECT_EQ(Read(folder_ / kMacroListFileName), before);
}

// Renaming row 0 to "JUMP" is refused although it differs from that row's own name only in case,
// so the check also covers the row being renamed. Spaces are trimmed before the blank check and
// before storing: "  leap " is saved as "leap".
TEST_F(MacroLibraryTest, RenameRefusesBlankAndTakenNamesIgnoringCase) {
    MacroLibrary library = WithNames({"jump", "run"});
    EXPECT_EQ(library.Rename(0, "JUMP"), MacroResult::NameTaken);
    EXPECT_EQ(library.Rename(0, "Run"), MacroResult::NameTaken);
    EXPECT_EQ(library.Rename(0, "   "), MacroResult::NameEmpty);
    EXPECT_EQ(library.Rename(5, "x"), MacroResult::NoSuchMacro);
    EXPECT_EQ(library.Rename(0, "  leap "), MacroResult::Ok);
    EXPECT_EQ(MacroLibrary(folder_).Names(), (std::vector<std::string>{"leap", "run"}));
}

TEST_F(MacroLibraryTest, StepsRoundTripWithDelaysAsStrings) {
    MacroLibrary library(folder_);
    ASSERT_EQ(library.Add(), MacroResult::Ok);
    // The third delay, 70000, is past kMaxStepDelay. It is written as "65535" and read back
    // clamped, so the expected vector is adjusted before the round-trip comparison.
    const std::vector<MacroEvent> steps{{kStepKey, 0x04, true, 0},
                                        {kStepKey, 0x04, false, 50},
                                        {kStepMouseButton, 0x10, true, 70000}};
    ASSERT_EQ(library.WriteSteps(0, steps), MacroResult::Ok);
    // The file records the list row's name and Guid beside the version. Each delay is a JSON
    // string, and a step with down false is written with Action "up".
    const Json::Value file = Parse(Read(library.MacroPath(0)));
    EXPECT_EQ(file["Version"].asInt(), kMacroFileVersion);
    EXPECT_EQ(file["MacroName"].asString(), "macro_1");
    EXPECT_EQ(file["Guid"].asString(), library.Macros()[0].guid);
    ASSERT_EQ(file["Events"].size(), 3u);
    EXPECT_TRUE(file["Events"][0]["Delay"].isString());
    EXPECT_EQ(file["Events"][0]["Delay"].asString(), "0");
    EXPECT_EQ(file["Events"][1]["Delay"].asString(), "50");
    EXPECT_EQ(file["Events"][1]["Action"].asString(), "up");
    EXPECT_EQ(file["Events"][2]["Delay"].asString(), "65535");
    std::vector<MacroEvent> expected = steps;
    expected[2].delay = kMaxStepDelay;
    EXPECT_EQ(library.ReadSteps(0), expected);
}

TEST_F(MacroLibraryTest, RemoveDropsTheRowAndTheFile) {
    MacroLibrary library(folder_);
    ASSERT_EQ(library.Add(), MacroResult::Ok);
    ASSERT_EQ(library.Add(), MacroResult::Ok);
    // Add alone creates no macro file (see the Export test), so a step is written first to give
    // Remove a file to delete.
    ASSERT_EQ(library.WriteSteps(0, {{kStepKey, 4, true, 0}}), MacroResult::Ok);
    const std::filesystem::path first = library.MacroPath(0);
    ASSERT_TRUE(std::filesystem::exists(first));
    ASSERT_EQ(library.Remove(0), MacroResult::Ok);
    EXPECT_FALSE(std::filesystem::exists(first));
    // The row is gone from the list on disk and the later row moves up to index 0, so index 3 does
    // not exist.
    EXPECT_EQ(MacroLibrary(folder_).Names(), (std::vector<std::string>{"macro_2"}));
    EXPECT_EQ(library.Remove(3), MacroResult::NoSuchMacro);
}

TEST_F(MacroLibraryTest, ImportingOneFileThreeTimesExtendsItsName) {
    const std::filesystem::path source = root_ / "jump.mac";
    const std::string content = R"({"Events":[{"Action":"down","Button":4,"Delay":"0","Type":10}],)"
                                R"("Guid":"source-guid","MacroName":"Original","Version":64})";
    Write(source, content);
    MacroLibrary library(folder_);
    std::vector<std::string> names;
    // Each import names the copy after the source file's stem and extends that name when it is
    // taken. The second import becomes jump_1; the third finds both jump and jump_1 taken and
    // becomes jump_1_2.
    for (int i = 0; i < 3; ++i) {
        std::string name;
        ASSERT_EQ(library.Import(source, &name), MacroResult::Ok);
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"jump", "jump_1", "jump_1_2"}));
    // The copy keeps the source's bytes, its inner name and Guid included.
    EXPECT_EQ(Read(library.MacroPath(2)), content);
    // The stored copy still parses: its one event is read back through row 2.
    EXPECT_EQ(library.ReadSteps(2).size(), 1u);
}

TEST_F(MacroLibraryTest, ImportRefusesWhatIsNotAMacroFile) {
    MacroLibrary library(folder_);
    // Five sources that can be read but fail the shape check: not JSON, a JSON array, an object
    // without Events, Events that is not an array, and an empty file.
    const std::pair<const char*, const char*> cases[] = {
        {"text.mac", "hello"},
        {"array.mac", "[1,2,3]"},
        {"noevents.mac", R"({"MacroName":"x"})"},
        {"eventsobject.mac", R"({"Events":{"a":1}})"},
        {"empty.mac", ""},
    };
    for (const auto& [name, text] : cases) {
        Write(root_ / name, text);
        EXPECT_EQ(library.Import(root_ / name), MacroResult::NotAMacroFile) << name;
    }
    // A path that cannot be opened is reported separately, as ReadFailed.
    EXPECT_EQ(library.Import(root_ / "missing.mac"), MacroResult::ReadFailed);
    EXPECT_EQ(MacroLibrary(folder_).Count(), 0);
    // Nothing was copied into the folder.
    int files = 0;
    // An empty folder shows that no refused import wrote a macro file or even the list file.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_)) ++files;
    EXPECT_EQ(files, 0);
}

TEST_F(MacroLibraryTest, ExportCopiesTheFileByteForByte) {
    MacroLibrary library(folder_);
    ASSERT_EQ(library.Add(), MacroResult::Ok);
    // Export needs the macro's own file. Right after Add there is none, so NoFile comes back
    // before any step is written.
    EXPECT_EQ(library.Export(0, root_ / "out.mac"), MacroResult::NoFile);
    ASSERT_EQ(library.WriteSteps(0, {{kStepModifier, 0x02, true, 10}}), MacroResult::Ok);
    ASSERT_EQ(library.Export(0, root_ / "out.mac"), MacroResult::Ok);
    EXPECT_EQ(Read(root_ / "out.mac"), Read(library.MacroPath(0)));
}

TEST_F(MacroLibraryTest, HostileGuidsNeverBecomePaths) {
    // The four rows carry a parent-relative Guid, an absolute path, a number and a plain name.
    // Only the plain name maps to a path, folder_/fine.mac.
    Write(folder_ / kMacroListFileName,
          R"({"MacroInfo":[{"MacroName":"up","Guid":"../../escape"},)"
          R"({"MacroName":"abs","Guid":"/etc/passwd"},{"MacroName":"num","Guid":5},)"
          R"({"MacroName":"ok","Guid":"fine"}]})");
    MacroLibrary library(folder_);
    ASSERT_EQ(library.Count(), 4) << "rows keep their places for the assignments";
    // For each of the first three rows the path is empty, and both writing steps and exporting
    // return NoFile, so no file is ever created or read from those Guids.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(library.MacroPath(i).empty()) << i;
        EXPECT_EQ(library.WriteSteps(i, {{kStepKey, 4, true, 0}}), MacroResult::NoFile) << i;
        EXPECT_EQ(library.Export(i, root_ / "x.mac"), MacroResult::NoFile) << i;
    }
    EXPECT_EQ(library.MacroPath(3), folder_ / "fine.mac");
    // Nothing was written beside the folder by the refused writes.
    EXPECT_FALSE(std::filesystem::exists(root_ / "escape.mac"));
    // Removing a row with a hostile Guid removes no file anywhere.
    Write(root_ / "escape.mac", "keep");
    // Remove still drops the row and reports Ok; only the file deletion is skipped. The decoy file
    // beside the folder keeps its text to show it.
    ASSERT_EQ(library.Remove(0), MacroResult::Ok);
    EXPECT_EQ(Read(root_ / "escape.mac"), "keep");
}

TEST_F(MacroLibraryTest, MalformedListFilesReadAsEmpty) {
    // Empty text, non-JSON, a top-level array, and MacroInfo as a number or as an object each give
    // an empty list rather than an error.
    for (const char* text : {"", "not json", "[]", R"({"MacroInfo":7})", R"({"MacroInfo":{}})"}) {
        Write(folder_ / kMacroListFileName, text);
        EXPECT_EQ(MacroLibrary(folder_).Count(), 0) << text;
    }
    // Inside a real MacroInfo array every element keeps a row, whatever its type, so row indices
    // stay in line. None of these elements has a usable Guid, so each path is empty.
    Write(folder_ / kMacroListFileName, R"({"MacroInfo":[7,"x",null,{"MacroName":3}]})");
    MacroLibrary library(folder_);
    EXPECT_EQ(library.Count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(library.MacroPath(i).empty());
}

TEST_F(MacroLibraryTest, StepsThatDoNotParseAreLeftOut) {
    Write(folder_ / kMacroListFileName, R"({"MacroInfo":[{"MacroName":"m","Guid":"m"}]})");
    // Of these entries, the unknown Type 77, the text button, the button 999, the bare number and
    // the null are dropped, leaving three steps.
    Write(folder_ / "m.mac",
          R"({"Events":[{"Type":10,"Button":4,"Action":"down","Delay":"5"},)"
          R"({"Type":77,"Button":4,"Action":"down","Delay":"5"},)"
          R"({"Type":10,"Button":"x","Action":"down","Delay":"5"},)"
          R"({"Type":10,"Button":999,"Action":"down","Delay":"5"},)"
          R"({"Type":1,"Button":1,"Action":"up","Delay":"-40"},)"
          R"({"Type":1,"Button":1,"Action":"up","Delay":"99999999999999999999"},)"
          R"(17,null],"Version":64})");
    MacroLibrary library(folder_);
    const std::vector<MacroEvent> steps = library.ReadSteps(0);
    ASSERT_EQ(steps.size(), 3u);
    // Type 10 reads as kStepKey. Delay "-40" reads as 0 and the twenty-digit delay as
    // kMaxStepDelay, so out-of-range delays are clamped, not dropped.
    EXPECT_EQ(steps[0], (MacroEvent{kStepKey, 4, true, 5}));
    EXPECT_EQ(steps[1].delay, 0);
    EXPECT_EQ(steps[2].delay, kMaxStepDelay);
}

TEST_F(MacroLibraryTest, AMacroPastTheStepLimitIsReadAndWrittenWhole) {
    Write(folder_ / kMacroListFileName, R"({"MacroInfo":[{"MacroName":"m","Guid":"m"}]})");
    std::string events;
    // kMaxMacroSteps + 10 identical events, joined with commas into one JSON array.
    for (int i = 0; i < kMaxMacroSteps + 10; ++i) {
        events +=
            std::string(i ? "," : "") + R"({"Type":10,"Button":4,"Action":"down","Delay":"1"})";
    }
    Write(folder_ / "m.mac", R"({"Events":[)" + events + "]}");
    MacroLibrary library(folder_);
    const std::vector<MacroEvent> steps = library.ReadSteps(0);
    // Neither ReadSteps nor WriteSteps cuts the list at kMaxMacroSteps; the rewritten file reads
    // back at full length.
    ASSERT_EQ(steps.size(), static_cast<std::size_t>(kMaxMacroSteps + 10));
    ASSERT_EQ(library.WriteSteps(0, steps), MacroResult::Ok);
    EXPECT_EQ(MacroLibrary(folder_).ReadSteps(0).size(), steps.size());
}

TEST_F(MacroLibraryTest, AListPastTheDeviceLimitIsKeptWholeByTheNextWrite) {
    std::vector<std::string> names;
    for (int i = 0; i < kMaxMacros + 5; ++i) names.push_back("m" + std::to_string(i));
    MacroLibrary library = WithNames(names);
    // The library keeps every row it reads, even past kMaxMacros, and reports the excess through
    // OverDeviceLimit.
    EXPECT_EQ(library.Count(), kMaxMacros + 5);
    EXPECT_TRUE(library.OverDeviceLimit());
    // A change of the first row rewrites the list: the rows past the limit stay.
    ASSERT_EQ(library.Rename(0, "first"), MacroResult::Ok);
    MacroLibrary again(folder_);
    ASSERT_EQ(again.Count(), kMaxMacros + 5);
    EXPECT_EQ(again.Names().back(), names.back());
    // Add still refuses, since the count is already past the limit.
    EXPECT_EQ(again.Add(), MacroResult::ListFull);
}

TEST_F(MacroLibraryTest, ANewGuidIsNotTheNameOfAFileInTheFolder) {
    // Files named as the next few hundred time stamps would be (another program's, or left
    // over): the new macro takes none of them.
    std::set<std::string> taken;
    // A file is written for each millisecond from now through the next 300, named in the
    // yyyy_MM_dd_HH_mm_ss_zzz format with the macro extension. The Guid that Add picks must match
    // none of those names.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (qint64 ms = now; ms < now + 300; ++ms) {
        const QString name =
            QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss_zzz"));
        taken.insert(name.toStdString());
        Write(folder_ / (name.toStdString() + kMacroFileExtension), "{}");
    }
    MacroLibrary library(folder_);
    int index = -1;
    ASSERT_EQ(library.Add(nullptr, &index), MacroResult::Ok);
    const std::string guid = library.Macros()[static_cast<std::size_t>(index)].guid;
    EXPECT_FALSE(guid.empty());
    EXPECT_EQ(taken.count(guid), 0u) << guid;
}

TEST_F(MacroLibraryTest, UnknownListMembersSurviveAChange) {
    // Extra is a member the library does not know. After Add rewrites the list, it is still there
    // with its value.
    Write(folder_ / kMacroListFileName, R"({"Extra":{"keep":1},"MacroInfo":[]})");
    MacroLibrary library(folder_);
    ASSERT_EQ(library.Add(), MacroResult::Ok);
    EXPECT_EQ(Parse(Read(folder_ / kMacroListFileName))["Extra"]["keep"].asInt(), 1);
}

}  // namespace
}  // namespace rerov::editors
