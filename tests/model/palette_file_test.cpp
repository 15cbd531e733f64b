// The colour chooser's palette file: colour texts, the members read and written, a round
// trip that keeps what the file holds besides, and where the first read takes its colours
// from when the working copy is missing or broken.

#include "model/palette/palette_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "profiles/json_file_io.h"

namespace rerov::palette {
namespace {

namespace fs = std::filesystem;

// Writes the text as raw bytes, replacing any existing file.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Each test has its own temporary folder, holding the working palette file under kPaletteFileName
// and a separate factory file. Store() builds a new store on each call, so every Load reads the
// files afresh.
class PaletteFileTest : public ::testing::Test {
  protected:
    fs::path Dir() const { return fs::path(dir_.path().toStdString()); }
    fs::path Working() const { return Dir() / kPaletteFileName; }
    fs::path Factory() const { return Dir() / "factory.config"; }
    PaletteStore Store() const { return PaletteStore(Working(), Factory()); }
    // The factory copy: two presets, preset selection 7, and two collected colours, the second
    // with UserData "1".
    void WriteFactory() {
        WriteText(Factory(), R"({"coloroptioninfo":{
            "palletDialogcoloroption":[{"color":"FF112233"},{"color":"FF445566"}],
            "palletDialogcoloroption_selectitem":7,
            "palletDialogcollectcoloroption":[{"color":"FFFFFFFF","UserData":""},
                                              {"color":"FF0A0B0C","UserData":"1"}],
            "palletDialogcollectcoloroption_selectitem":0}})");
    }

  private:
    QTemporaryDir dir_;
};

// Always eight upper-case hexadecimal digits, zero-padded on the left.
TEST(PaletteColourText, IsEightUpperCaseDigitsAlphaFirst) {
    EXPECT_EQ(ColourText(0xFF102030u), "FF102030");
    EXPECT_EQ(ColourText(0x0000000Au), "0000000A");
    EXPECT_EQ(ColourText(0xFFFFFFFFu), "FFFFFFFF");
}

TEST(PaletteColourText, ParsesHexadecimalAndRefusesTheRest) {
    // Parsing accepts either case and fewer than eight digits, with the missing high digits read
    // as zero, so FFFFFF has alpha 0. Empty text, a non-hex digit, nine digits, a leading space
    // and a sign are all refused.
    const struct {
        const char* text;
        std::optional<std::uint32_t> colour;
    } cases[] = {
        {"FF102030", 0xFF102030u},   {"ff10a0b0", 0xFF10A0B0u},
        {"FFFFFF", 0x00FFFFFFu},     {"0", 0u},
        {"", std::nullopt},          {"FF10203G", std::nullopt},
        {"1FF102030", std::nullopt}, {" FF102030", std::nullopt},
        {"-1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseColourText(c.text), c.colour) << c.text;
}

TEST(PaletteContentsTest, OddMembersReadAsAbsent) {
    Json::Value document;
    Json::Value& root = document["coloroptioninfo"];
    // Each odd member reads as absent on its own, while the well-formed entries beside it are
    // still taken.
    root["palletDialogcoloroption"][0]["color"] = "FF010203";
    root["palletDialogcoloroption"][1]["color"] = 5;          // not a text
    root["palletDialogcoloroption"][2] = "FF010203";          // not an object
    root["palletDialogcoloroption"][3]["colour"] = "FF0000";  // no "color"
    root["palletDialogcoloroption_selectitem"] = 20;          // past the last swatch
    root["palletDialogcollectcoloroption"][0]["color"] = "FF0A0B0C";
    root["palletDialogcollectcoloroption"][0]["UserData"] = 1;  // not a text
    root["palletDialogcollectcoloroption"][1]["color"] = "nope";
    root["palletDialogcollectcoloroption_selectitem"] = "3";
    const PaletteContents contents = ContentsFromJson(document);
    EXPECT_EQ(contents.presets[0], 0xFF010203u);
    for (int i = 1; i < kSwatchCount; ++i) EXPECT_FALSE(contents.presets[size_t(i)]) << i;
    // The preset selection 20 lies past the last swatch, and the collected selection is text, so
    // both read as absent.
    EXPECT_FALSE(contents.presetIndex);
    ASSERT_TRUE(contents.collected[0]);
    // A collected entry with a valid colour but non-text UserData is kept, with empty UserData.
    // The colour "nope" drops its entry.
    EXPECT_EQ(*contents.collected[0], (CollectedSwatch{0xFF0A0B0Cu, ""}));
    EXPECT_FALSE(contents.collected[1]);
    EXPECT_FALSE(contents.collectedIndex);

    Json::Value array(Json::arrayValue);
    array.append(1);
    // A document that is not an object gives no selection and no swatches.
    for (const Json::Value& odd : {array, Json::Value(), Json::Value("x")}) {
        const PaletteContents none = ContentsFromJson(odd);
        EXPECT_FALSE(none.presetIndex) << odd.toStyledString();
        EXPECT_FALSE(none.presets[0]) << odd.toStyledString();
    }
}

TEST_F(PaletteFileTest, SavesRoundTripAndKeepWhatTheFileHoldsBesides) {
    // The working file starts with members the palette does not use: one at the top, one inside
    // coloroptioninfo, and one inside the first preset entry.
    WriteText(Working(), R"({"kept":true,"coloroptioninfo":{"other":"x",
        "palletDialogcoloroption":[{"color":"FF000001","note":"n"}]}})");
    PaletteStore store = Store();

    std::array<std::optional<std::uint32_t>, kSwatchCount> presets{};
    for (int i = 0; i < kSwatchCount; ++i) presets[size_t(i)] = 0xFF000000u + std::uint32_t(i);
    presets[5].reset();  // a swatch the window does not have: its entry stays as it was
    // 9 is the preset selection saved with the swatches.
    ASSERT_TRUE(store.SavePresets(presets, 9));
    std::array<std::optional<CollectedSwatch>, kSwatchCount> collected{};
    collected[0] = CollectedSwatch{0xFF102030u, "1"};
    collected[19] = CollectedSwatch{0xFFFFFFFFu, ""};
    ASSERT_TRUE(store.SaveCollected(collected, 19));

    // Read back with a fresh store: presets[19] is 0xFF000000 + 19 = 0xFF000013, and the reset
    // slot 5 reads as absent.
    const std::optional<PaletteContents> read = Store().Load();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->presetIndex, 9);
    EXPECT_EQ(read->presets[0], 0xFF000000u);
    EXPECT_FALSE(read->presets[5]);
    EXPECT_EQ(read->presets[19], 0xFF000013u);
    EXPECT_EQ(read->collected[0], (CollectedSwatch{0xFF102030u, "1"}));
    EXPECT_FALSE(read->collected[1]);
    EXPECT_EQ(read->collected[19], (CollectedSwatch{0xFFFFFFFFu, ""}));
    EXPECT_EQ(read->collectedIndex, 19);

    // The raw file shows that saving rewrote only the palette members; the unknown members at all
    // three levels are still there.
    const Json::Value document = JsonFileIO::ReadJsonFile(Working());
    EXPECT_TRUE(document["kept"].asBool());
    EXPECT_EQ(document["coloroptioninfo"]["other"].asString(), "x");
    EXPECT_EQ(document["coloroptioninfo"]["palletDialogcoloroption"][0]["note"].asString(), "n");
    EXPECT_EQ(document["coloroptioninfo"]["palletDialogcollectcoloroption"][0]["color"].asString(),
              "FF102030");
}

TEST_F(PaletteFileTest, AMissingOrBrokenWorkingFileBecomesTheFactoryCopy) {
    WriteFactory();
    // Null stands for no working file; the others are cut-off JSON, a top-level array, and empty
    // text.
    for (const char* working :
         {static_cast<const char*>(nullptr), "{\"coloroptioninfo\": [", "[1]", ""}) {
        std::error_code ignored;
        fs::remove(Working(), ignored);
        if (working != nullptr) WriteText(Working(), working);
        const std::optional<PaletteContents> read = Store().Load();
        const std::string what = working == nullptr ? "missing" : working;
        ASSERT_TRUE(read) << what;
        EXPECT_EQ(read->presets[1], 0xFF445566u) << what;
        EXPECT_EQ(read->presetIndex, 7) << what;
        EXPECT_EQ(read->collected[1], (CollectedSwatch{0xFF0A0B0Cu, "1"})) << what;
        // Loading also writes the factory copy out as the working file, equal to it as JSON.
        EXPECT_EQ(JsonFileIO::ReadJsonFile(Working()), JsonFileIO::ReadJsonFile(Factory())) << what;
    }
}

TEST_F(PaletteFileTest, NeitherFileGivesNothingAndWritesNothing) {
    // With no working file and a missing or unparsable factory file, Load gives nothing and
    // creates no working file.
    EXPECT_FALSE(Store().Load());
    EXPECT_FALSE(fs::exists(Working()));
    WriteText(Factory(), "not json");
    EXPECT_FALSE(Store().Load());
    EXPECT_FALSE(fs::exists(Working()));
    // The first save starts the file.
    std::array<std::optional<CollectedSwatch>, kSwatchCount> collected{};
    collected[3] = CollectedSwatch{0xFF102030u, "1"};
    // A save still creates the working file when none exists, and the next Load reads it back.
    ASSERT_TRUE(Store().SaveCollected(collected, 3));
    EXPECT_EQ(Store().Load()->collected[3], (CollectedSwatch{0xFF102030u, "1"}));
}

TEST_F(PaletteFileTest, AWorkingNameThatCannotBeReadIsNeverWrittenOver) {
    WriteFactory();
    fs::create_directory(Working());  // something has the name, and it is no file
    const std::optional<PaletteContents> read = Store().Load();
    ASSERT_TRUE(read);  // the factory colours, for this opening
    EXPECT_EQ(read->presetIndex, 7);
    // Load falls back to the factory colours and leaves the directory in place. A later save
    // returns false instead of replacing it.
    EXPECT_TRUE(fs::is_directory(Working()));
    std::array<std::optional<std::uint32_t>, kSwatchCount> presets{};
    EXPECT_FALSE(Store().SavePresets(presets, 1));
    EXPECT_TRUE(fs::is_directory(Working()));
}

TEST(PaletteFactoryFile, HoldsTwentyPresetsAndNoCollectedColour) {
    const fs::path path = fs::path(REROV_TEST_DEFAULT_DATA) / kPaletteFileName;
    // The shipped data file serves as both working and factory file, so Load reads it directly.
    const std::optional<PaletteContents> read = PaletteStore(path, path).Load();
    ASSERT_TRUE(read);
    for (int i = 0; i < kSwatchCount; ++i) {
        ASSERT_TRUE(read->presets[size_t(i)]) << i;
        EXPECT_EQ(*read->presets[size_t(i)] >> 24, 0xFFu) << "preset " << i << " is opaque";
        ASSERT_TRUE(read->collected[size_t(i)]) << i;
        // Every collected slot is present, but none carries kFilledUserData.
        EXPECT_NE(read->collected[size_t(i)]->userData, kFilledUserData) << i;
    }
    EXPECT_EQ(read->presetIndex, 4);
}

}  // namespace
}  // namespace rerov::palette
