/*
 * Reads and writes the colour chooser's palette JSON. ContentsFromJson turns a document into
 * PaletteContents, reading every odd member as absent, and colours travel as 8-digit hex text
 * through ColourText and ParseColourText. PaletteStore::Load prefers the working file and
 * otherwise reads the factory file, seeding the working file from it. Each save first gets the
 * current document from WorkingForSave. RootOf and SwatchArray then shape it, the save overwrites
 * only the entries it was given plus its selected index, and Write stores the whole document
 * again.
 */
#include "model/palette/palette_file.h"

#include <cstdio>

#include "profiles/factory_copy_rule.h"
#include "profiles/json_file_io.h"
#include "profiles/profile_folders.h"

namespace rerov::palette {
namespace {

constexpr const char* kRootKey = "coloroptioninfo";
constexpr const char* kPresetsKey = "palletDialogcoloroption";
constexpr const char* kPresetIndexKey = "palletDialogcoloroption_selectitem";
constexpr const char* kCollectedKey = "palletDialogcollectcoloroption";
constexpr const char* kCollectedIndexKey = "palletDialogcollectcoloroption_selectitem";
constexpr const char* kColourKey = "color";
constexpr const char* kUserDataKey = "UserData";

// A palette file is a few KiB; the list limits leave ample room.
constexpr JsonReadLimits kPaletteLimits = kListFileLimits;

// The colour of entry `entry`, empty when it has none that parses.
std::optional<std::uint32_t> EntryColour(const Json::Value& entry) {
    // Both a non-object entry and a "color" that is not a string read as an empty swatch.
    if (!entry.isObject()) return std::nullopt;
    const Json::Value& text = entry[kColourKey];
    if (!text.isString()) return std::nullopt;
    return ParseColourText(text.asString());
}

// An index member within [low, kSwatchCount - 1], else empty.
std::optional<int> IndexMember(const Json::Value& root, const char* key, int low) {
    const Json::Value& value = root[key];
    // Only a JSON integer counts: the string "3" reads as absent.
    if (!value.isInt()) return std::nullopt;
    const int index = value.asInt();
    // `low` is 0 for presets and -1 for collected swatches, where -1 means none is selected. 20 is
    // always out of range.
    if (index < low || index >= kSwatchCount) return std::nullopt;
    return index;
}

// `root[key]` as an array of kSwatchCount objects, keeping what each object held.
Json::Value& SwatchArray(Json::Value& root, const char* key) {
    Json::Value& array = root[key];
    if (!array.isArray()) array = Json::Value(Json::arrayValue);
    // A longer array is cut to twenty. Missing or non-object elements become empty objects, while
    // existing objects keep their other members.
    array.resize(kSwatchCount);
    for (Json::ArrayIndex i = 0; i < kSwatchCount; ++i) {
        if (!array[i].isObject()) array[i] = Json::Value(Json::objectValue);
    }
    return array;
}

// The "coloroptioninfo" object of `document`, made one when it is not.
Json::Value& RootOf(Json::Value& document) {
    Json::Value& root = document[kRootKey];
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    return root;
}

}  // namespace

std::string ColourText(std::uint32_t argb) {
    char text[9];
    // Nine bytes hold the eight padded digits and the terminator: 0x00102030 becomes "00102030".
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(argb));
    return text;
}

std::optional<std::uint32_t> ParseColourText(const std::string& text) {
    // At most eight digits fit 32 bits, so the shift below never drops a digit.
    if (text.empty() || text.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return std::nullopt;
        }
        // Each digit shifts in four bits: "1F" gives 0x1F. Text shorter than eight digits fills
        // only the low digits.
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

PaletteContents ContentsFromJson(const Json::Value& document) {
    PaletteContents contents;
    // Without an object root, every swatch and both indexes stay empty.
    if (!document.isObject() || !document[kRootKey].isObject()) return contents;
    const Json::Value& root = document[kRootKey];
    const Json::Value& presets = root[kPresetsKey];
    const Json::Value& collected = root[kCollectedKey];
    for (Json::ArrayIndex i = 0; i < kSwatchCount; ++i) {
        if (presets.isArray() && i < presets.size()) contents.presets[i] = EntryColour(presets[i]);
        if (!collected.isArray() || i >= collected.size()) continue;
        const Json::Value& entry = collected[i];
        if (const auto colour = EntryColour(entry)) {
            const Json::Value& data = entry[kUserDataKey];
            // A swatch is kept only when its colour parses. Its user data falls back to "" when it
            // is not a string.
            contents.collected[i] =
                CollectedSwatch{*colour, data.isString() ? data.asString() : ""};
        }
    }
    contents.presetIndex = IndexMember(root, kPresetIndexKey, 0);
    contents.collectedIndex = IndexMember(root, kCollectedIndexKey, -1);
    return contents;
}

PaletteStore::PaletteStore(std::filesystem::path workingFile, std::filesystem::path defaultFile)
    : workingFile_(std::move(workingFile)), defaultFile_(std::move(defaultFile)) {}

PaletteStore PaletteStore::ForProgram() {
    const std::filesystem::path user = ProductUserFolder();
    // An empty user folder gives an empty working path. Load then reads only the factory file and
    // writes nothing, and every save returns false.
    return PaletteStore(user.empty() ? std::filesystem::path() : user / kPaletteFileName,
                        DefaultDataFolder() / kPaletteFileName);
}

std::optional<PaletteContents> PaletteStore::Load() {
    const JsonReadResult working = workingFile_.empty()
                                       ? JsonReadResult{}
                                       : JsonFileIO::ReadJson(workingFile_, kPaletteLimits);
    if (HoldsObject(working)) return ContentsFromJson(working.document);
    const JsonReadResult factory = JsonFileIO::ReadJson(defaultFile_, kOutsideFileLimits);
    if (!HoldsObject(factory)) return std::nullopt;
    // The factory copy becomes the working copy, so the user's first save starts from it.
    // When it cannot be written the colours are still the factory's, and the first save
    // tries again and reports its failure to the user.
    if (!workingFile_.empty() && MayReplaceWithFactoryCopy(working)) (void)Write(factory.document);
    return ContentsFromJson(factory.document);
}

std::optional<Json::Value> PaletteStore::WorkingForSave() const {
    if (workingFile_.empty()) return std::nullopt;
    JsonReadResult working = JsonFileIO::ReadJson(workingFile_, kPaletteLimits);
    if (HoldsObject(working)) return std::move(working.document);
    // A file that is there but was not read as an object is left alone, and the save fails without
    // writing.
    if (!MayReplaceWithFactoryCopy(working)) return std::nullopt;
    // Replacing starts from an empty object, so the file written holds only the members this save
    // sets.
    return Json::Value(Json::objectValue);
}

bool PaletteStore::Write(const Json::Value& document) const {
    return JsonFileIO::WriteJson(workingFile_, document).ok;
}

bool PaletteStore::SavePresets(
    const std::array<std::optional<std::uint32_t>, kSwatchCount>& colours, int index) {
    std::optional<Json::Value> document = WorkingForSave();
    if (!document) return false;
    Json::Value& root = RootOf(*document);
    Json::Value& presets = SwatchArray(root, kPresetsKey);
    for (Json::ArrayIndex i = 0; i < kSwatchCount; ++i) {
        // An empty colour leaves that entry's earlier "color" untouched.
        if (colours[i]) presets[i][kColourKey] = ColourText(*colours[i]);
    }
    // The index is stored as given; it is not range-checked here.
    root[kPresetIndexKey] = index;
    return Write(*document);
}

bool PaletteStore::SaveCollected(
    const std::array<std::optional<CollectedSwatch>, kSwatchCount>& swatches, int index) {
    std::optional<Json::Value> document = WorkingForSave();
    if (!document) return false;
    Json::Value& root = RootOf(*document);
    Json::Value& collected = SwatchArray(root, kCollectedKey);
    for (Json::ArrayIndex i = 0; i < kSwatchCount; ++i) {
        if (!swatches[i]) continue;
        collected[i][kColourKey] = ColourText(swatches[i]->colour);
        // The user data is written with the colour, so a filled swatch keeps its stored text.
        collected[i][kUserDataKey] = swatches[i]->userData;
    }
    root[kCollectedIndexKey] = index;
    return Write(*document);
}

}  // namespace rerov::palette
