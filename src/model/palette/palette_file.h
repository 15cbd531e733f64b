#pragma once
// The colour chooser's file "color_option_info.config": the twenty preset swatches with the
// selected one, and the twenty swatches the user collected (each with its user data, "1"
// when it holds a colour) with the selected one. The working copy lives in the product's
// user folder, the factory copy in DefaultData. Every save reads the working file, changes
// its own members and writes it whole and atomically, so members it does not know survive.
// Nothing read from either file can end the program. One thread (the UI thread).

#include <json/value.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace rerov::palette {

inline constexpr const char* kPaletteFileName = "color_option_info.config";
/// Swatches per row kind (presets, collected).
inline constexpr int kSwatchCount = 20;
/// The user data of a collected swatch that holds a colour.
inline constexpr const char* kFilledUserData = "1";

/// A collected swatch as stored: its colour and its user data.
struct CollectedSwatch {
    std::uint32_t colour = 0xFFFFFFFFu;
    std::string userData;
    bool operator==(const CollectedSwatch&) const = default;
};

/// What a palette file says. An entry without a usable "color" is empty: the swatch keeps
/// what the layout gave it.
struct PaletteContents {
    std::array<std::optional<std::uint32_t>, kSwatchCount> presets{};
    std::optional<int> presetIndex;
    std::array<std::optional<CollectedSwatch>, kSwatchCount> collected{};
    std::optional<int> collectedIndex;
};

/// `argb` as 8 upper-case hexadecimal digits, alpha first ("FF102030").
std::string ColourText(std::uint32_t argb);
/// The colour of 1 to 8 hexadecimal digits (either case); empty for anything else.
std::optional<std::uint32_t> ParseColourText(const std::string& text);

/// The palette members of `document`; odd members read as absent.
PaletteContents ContentsFromJson(const Json::Value& document);

/// Reads and writes one palette file pair. Who calls it: the colour chooser, on the UI thread.
class PaletteStore {
  public:
    PaletteStore(std::filesystem::path workingFile, std::filesystem::path defaultFile);
    /// The program's files: "color_option_info.config" in the product user folder and in
    /// DefaultData.
    static PaletteStore ForProgram();

    /// Reads the working file; when it is missing or is not a palette document, the factory
    /// file is read and written as the working file. Empty when neither gave a document
    /// (nothing is written then). A working file that exists but cannot be read (no
    /// permission, too large) is never written over.
    std::optional<PaletteContents> Load();
    /// Writes the colours of the presets and the selected preset into the working file; an
    /// empty colour leaves its entry as it was. False when the file could not be written (it
    /// is then as it was).
    bool SavePresets(const std::array<std::optional<std::uint32_t>, kSwatchCount>& colours,
                     int index);
    /// Writes the collected swatches and the selected one into the working file; an empty
    /// swatch leaves its entry as it was. False when the file could not be written.
    bool SaveCollected(const std::array<std::optional<CollectedSwatch>, kSwatchCount>& swatches,
                       int index);

    const std::filesystem::path& WorkingFile() const { return workingFile_; }

  private:
    // The working document to change, or empty when the file is there and must not be
    // replaced.
    std::optional<Json::Value> WorkingForSave() const;
    bool Write(const Json::Value& document) const;

    std::filesystem::path workingFile_;
    std::filesystem::path defaultFile_;
};

}  // namespace rerov::palette
