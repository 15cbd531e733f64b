/*
 * Tests how JsonFileIO reads and writes JSON files, how JsonFileCache reads them, and the helpers
 * MakeTimeStampName, FileTitle and IsPlainFileName. Each TempFolderTest case works in its own
 * folder under Root(). A read must give a null value for anything that is not a usable JSON file:
 * missing, empty, cut short, a directory or above a size limit. A write must replace the target
 * whole or leave it untouched, and never leave a temporary file beside it. The cache's Read
 * returns a status (NotJson, Missing, TooLarge) with the document and reflects the file as it is
 * at each call.
 */
#include "profiles/json_file_io.h"

#include <gmock/gmock.h>

#include "profiles/json_file_cache.h"
#if defined(__unix__)
#include <sys/resource.h>
#endif

#include <csignal>
#include <regex>
#include <set>

#include "profiles/plain_file_name.h"
#include "tests/profiles/test_support.h"

namespace rerov {
namespace {

using test::TempFolderTest;

class JsonFileIOTest : public TempFolderTest {};

// A round trip of an object with non-ASCII text. The text checks show the writer keeps UTF-8 as is
// rather than escaping it, and ends the file with a newline.
TEST_F(JsonFileIOTest, WrittenDocumentReadsBackWithUtf8TextAndEndsWithLineEnd) {
    Json::Value document(Json::objectValue);
    document["profilename"] = "Gäming 游戏";
    document["Device"][0]["LightInfo"]["Red"] = 255;
    const auto path = Root() / "p.Json";
    ASSERT_TRUE(JsonFileIO::WriteJsonFile(path, document));
    EXPECT_EQ(JsonFileIO::ReadJsonFile(path), document);
    const std::string text = ReadText(path);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.find("Gäming 游戏"), std::string::npos) << "names stay readable UTF-8";
}

TEST_F(JsonFileIOTest, CommentsAreAllowedOnReading) {
    const auto path = Root() / "c.json";
    WriteText(path, "// header\n{ /* inline */ \"a\": 1, // trailing\n \"b\": [2] }\n");
    const Json::Value value = JsonFileIO::ReadJsonFile(path);
    EXPECT_EQ(value["a"].asInt(), 1);
    EXPECT_EQ(value["b"][0].asInt(), 2);
}

// File content that ReadJsonFile must turn into a null value; create false leaves the path absent.
struct BadFileCase {
    const char* label;
    std::string content;  // empty with create=false means "no file"
    bool create;
};

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.label; }

class JsonFileIOBadInput : public JsonFileIOTest,
                           public ::testing::WithParamInterface<BadFileCase> {};

// Writes the file only when create is set, so "missing" and "empty" differ only in whether the
// file exists.
TEST_P(JsonFileIOBadInput, ReadsAsNull) {
    const auto path = Root() / "bad.json";
    if (GetParam().create) WriteText(path, GetParam().content);
    EXPECT_TRUE(JsonFileIO::ReadJsonFile(path).isNull());
}

// deep_nesting opens 100000 arrays and never closes them. The read must still come back as null
// like the other cases.
INSTANTIATE_TEST_SUITE_P(
    Files, JsonFileIOBadInput,
    ::testing::Values(BadFileCase{"missing", "", false}, BadFileCase{"empty", "", true},
                      BadFileCase{"truncated", "{\"Device\": [ {\"LightInfo\": {", true},
                      BadFileCase{"garbage", "\x01\x02not json", true},
                      BadFileCase{"unterminated_string", "{\"a\": \"abc", true},
                      BadFileCase{"deep_nesting", std::string(100000, '['), true}),
    [](const auto& info) { return std::string(info.param.label); });

// A directory with a .json name reads as null, not as an error the caller must handle.
TEST_F(JsonFileIOTest, FolderIsNotReadAsAFile) {
    std::filesystem::create_directories(Root() / "dir.json");
    EXPECT_TRUE(JsonFileIO::ReadJsonFile(Root() / "dir.json").isNull());
}

// The second argument is a byte limit. The file is 7 + 2000 + 2 = 2009 bytes, so a limit of 1000
// refuses it and 4000 lets it be read.
TEST_F(JsonFileIOTest, FileAboveTheLimitIsNotRead) {
    const auto path = Root() / "big.json";
    WriteText(path, "{\"a\": \"" + std::string(2000, 'x') + "\"}");
    EXPECT_TRUE(JsonFileIO::ReadJsonFile(path, 1000).isNull());
    EXPECT_FALSE(JsonFileIO::ReadJsonFile(path, 4000).isNull());
}

// The old text is longer than the new. A write that only overwrote the start would leave a tail
// and fail the read-back. FileNames shows no temporary sibling remains.
TEST_F(JsonFileIOTest, SuccessfulWriteReplacesTheFileAndLeavesNoTemporaryFile) {
    const auto path = Root() / "list.ini";
    WriteText(path, "old content that is longer than the new one ............");
    Json::Value document(Json::objectValue);
    document["x"] = 1;
    ASSERT_TRUE(JsonFileIO::WriteJsonFile(path, document));
    EXPECT_EQ(JsonFileIO::ReadJsonFile(path), document);
    EXPECT_EQ(FileNames(Root()), std::set<std::string>{"list.ini"});
}

// The write must not create the missing folder; it fails and leaves the parent as it was.
TEST_F(JsonFileIOTest, WriteIntoAMissingFolderFailsAndCreatesNothing) {
    Json::Value document(Json::objectValue);
    EXPECT_FALSE(JsonFileIO::WriteJsonFile(Root() / "nofolder" / "a.json", document));
    EXPECT_FALSE(std::filesystem::exists(Root() / "nofolder"));
}

// A directory at the target path is never replaced, and its content stays in place.
TEST_F(JsonFileIOTest, WriteOverAFolderFailsAndLeavesItAlone) {
    std::filesystem::create_directories(Root() / "target" / "inner");
    EXPECT_FALSE(JsonFileIO::WriteJsonFile(Root() / "target", Json::Value(1)));
    EXPECT_TRUE(std::filesystem::is_directory(Root() / "target" / "inner"));
    EXPECT_EQ(FileNames(Root()), std::set<std::string>{"target"});
}

#if defined(__unix__)
// A full disk, modelled by a file size limit: the write fails part-way, the previous file
// must stay byte for byte and no temporary file may be left behind.
TEST_F(JsonFileIOTest, FailingWriteKeepsThePreviousFileIntact) {
    const auto path = Root() / "profile.Json";
    Json::Value old(Json::objectValue);
    old["profilename"] = "keep me";
    ASSERT_TRUE(JsonFileIO::WriteJsonFile(path, old));
    const std::string before = ReadText(path);

    Json::Value big(Json::objectValue);
    big["blob"] = std::string(64 * 1024, 'x');

    // RLIMIT_FSIZE caps file size at 4096 bytes, far below the 64 KiB blob. SIGXFSZ is ignored, so
    // passing the cap makes the write call fail instead of ending the test process.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool written = JsonFileIO::WriteJsonFile(path, big);
    // Limit and handler are restored right after the write, before any expectation is checked.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadText(path), before);
    // Only the original file may remain: the partly written temporary one must have been removed.
    EXPECT_EQ(FileNames(Root()), std::set<std::string>{"profile.Json"});
}
#endif

// The cache reads the file on every use: whatever happened to it since is what Read gives,
// even a rewrite of the same length with the modification time put back.
TEST_F(JsonFileIOTest, TheCacheGivesTheFileAsItIsNow) {
    // Each step changes the file in a way a time- or size-based check would miss, or makes it
    // unusable. Read must report the status and document of the file as it is at that moment.
    const auto path = Root() / "m.mac";
    JsonFileCache cache;
    const auto mode = [&] { return cache.Read(path).document["Mode"].asInt(); };
    WriteText(path, R"({"Mode": 1})");
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(mode(), 1);
    const auto modified = std::filesystem::last_write_time(path);
    WriteText(path, R"({"Mode": 2})");
    std::filesystem::last_write_time(path, modified);
    EXPECT_EQ(mode(), 2);
    WriteText(path, R"({"Mode": 2)");
    EXPECT_EQ(cache.Read(path).status, JsonReadStatus::NotJson);
    std::filesystem::remove(path);
    EXPECT_EQ(cache.Read(path).status, JsonReadStatus::Missing);
    WriteText(path, R"({"Mode": 2})");
    EXPECT_EQ(mode(), 2) << "back after it was gone";
    // The file is 102 bytes, more than either number in the options passed to Read, and gives
    // TooLarge instead of a parsed empty object.
    const auto big = Root() / "big.mac";
    WriteText(big, std::string(100, ' ') + "{}");
    EXPECT_EQ(cache.Read(big, {16, 100, true}).status, JsonReadStatus::TooLarge);
}

// Seven underscore-separated digit fields, 4, 2, 2, 2, 2, 2 and 3 wide. The result must also pass
// IsPlainFileName, so it can serve as a file name.
TEST(MakeTimeStampName, HasTheDocumentedFormat) {
    const std::string name = JsonFileIO::MakeTimeStampName();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(\d{4}_\d{2}_\d{2}_\d{2}_\d{2}_\d{2}_\d{3})")))
        << name;
    EXPECT_TRUE(IsPlainFileName(name));
}

// 3000 names are made in far fewer than 3000 milliseconds, so several share a millisecond. The set
// size shows each is still distinct.
TEST(MakeTimeStampName, NeverRepeatsWithinOneProcessEvenInOneMillisecond) {
    std::set<std::string> names;
    constexpr int kCount = 3000;  // far more than fit in the milliseconds this loop takes
    for (int i = 0; i < kCount; ++i) names.insert(JsonFileIO::MakeTimeStampName());
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kCount));
}

TEST(FileTitle, StripsFolderAndExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/Game.json", "Game"},
        {"C:\\Users\\u\\Game.json", "Game"},
        {"Game.json", "Game"},
        {"Game", "Game"},
        {"dir.v2/My.Profile.json", "My.Profile"},
        {"/home/u/", ""},
        {"mixed\\a/b\\Name.JSON", "Name"},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(JsonFileIO::FileTitle(path), title) << path;
}

// Accepted names may hold spaces, brackets and non-ASCII letters. The cases refuse an empty name,
// "." and "..", either separator, a drive-style colon, an embedded NUL or line break, and a length
// of 201.
TEST(IsPlainFileName, AcceptsOnlyOneNameInsideAFolder) {
    const std::pair<std::string, bool> cases[] = {
        {"2026_12_10_02_33_01_123", true},
        {"my profile (1)", true},
        {"Ünïcødé", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../evil", false},
        {"a/b", false},
        {"a\\b", false},
        {"/etc/passwd", false},
        {"C:evil", false},
        {std::string("nul\0byte", 8), false},
        {"line\nbreak", false},
        {std::string(201, 'a'), false},
    };
    for (const auto& [name, plain] : cases) EXPECT_EQ(IsPlainFileName(name), plain) << name;
}

}  // namespace
}  // namespace rerov
