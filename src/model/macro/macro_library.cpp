/*
 * Manages the macro list file of a folder and the step files its rows name. Reload caches the list
 * document and one MacroInfo per row; Add, Rename, Remove and Import reload first, edit macros_,
 * rewrite the list through WriteList and undo their in-memory edit when that write fails. A
 * macro's file is the folder joined with its guid and the macro extension; a guid that is not a
 * plain file name is dropped, leaving that macro without a file. ReadSteps and WriteSteps work on
 * that file's Events array, while Import and Export copy whole files byte for byte.
 */
#include "model/macro/macro_library.h"

#include <QString>
#include <fstream>
#include <iterator>
#include <system_error>

#include "profiles/atomic_file_writer.h"
#include "profiles/json_access.h"
#include "profiles/json_file_io.h"
#include "profiles/plain_file_name.h"

namespace rerov::editors {

namespace {

// Trims through QString, so whitespace as Qt sees it, not only ASCII blanks, is removed from both
// ends.
std::string Trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

// Reads a whole file of at most `limit` bytes; false when it cannot be read completely.
bool ReadBytes(const std::filesystem::path& path, std::uintmax_t limit, std::string* bytes) {
    std::error_code error;
    // The size is checked before reading so an oversized file is refused unread; comparing it with
    // the bytes read afterwards catches a file that changed length in between.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > limit) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad() && bytes->size() == size;
}

}  // namespace

// Fixed English texts for the results; a value outside the enum falls through to "unknown result".
const char* MacroResultText(MacroResult result) {
    switch (result) {
        case MacroResult::Ok:
            return "done";
        case MacroResult::NoSuchMacro:
            return "no macro has that number";
        case MacroResult::ListFull:
            return "the device already has 50 macros";
        case MacroResult::NameEmpty:
            return "the name is empty";
        case MacroResult::NameTaken:
            return "another macro has that name";
        case MacroResult::NotAMacroFile:
            return "the file is not a macro file";
        case MacroResult::NoFile:
            return "the macro has no file";
        case MacroResult::ReadFailed:
            return "the file could not be read";
        case MacroResult::WriteFailed:
            return "the file could not be written";
    }
    return "unknown result";
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    // Example: "Macro_1" and "MACRO_1" count as the same name.
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

MacroLibrary::MacroLibrary(std::filesystem::path folder, JsonFileCache* files)
    : folder_(std::move(folder)), files_(files) {
    // Loading at construction makes the library usable at once; a missing or unreadable list
    // leaves it empty.
    Reload();
}

JsonReadResult MacroLibrary::ReadFile(const std::filesystem::path& path) const {
    // Reads go through the shared cache when one was given, otherwise straight to JsonFileIO.
    return files_ != nullptr ? files_->Read(path) : JsonFileIO::ReadJson(path);
}

const std::vector<MacroInfo>& MacroLibrary::Reload() {
    // State is cleared first, so any early return leaves an empty list and an empty object rather
    // than rows from an earlier load.
    macros_.clear();
    list_ = Json::Value(Json::objectValue);
    if (folder_.empty()) return macros_;
    JsonReadResult read = ReadFile(folder_ / kMacroListFileName);
    if (!read.Ok() || !read.document.isObject()) return macros_;
    list_ = std::move(read.document);
    const Json::Value& info = json::Member(list_, "MacroInfo");
    if (!info.isArray()) return macros_;
    // Every row is kept, even past what the device takes: the next write must not drop any.
    for (Json::ArrayIndex i = 0; i < info.size(); ++i) {
        MacroInfo macro;
        macro.name = json::ToString(json::Member(info[i], "MacroName"));
        const std::string guid = json::ToString(json::Member(info[i], "Guid"));
        // A rejected guid leaves the row in place with an empty guid, so MacroPath returns an
        // empty path and file operations report NoFile.
        if (IsPlainFileName(guid + kMacroFileExtension)) macro.guid = guid;
        macros_.push_back(std::move(macro));
    }
    return macros_;
}

std::vector<std::string> MacroLibrary::Names() const {
    std::vector<std::string> names;
    names.reserve(macros_.size());
    for (const MacroInfo& macro : macros_) names.push_back(macro.name);
    return names;
}

std::filesystem::path MacroLibrary::MacroPath(int index) const {
    if (index < 0 || index >= Count()) return {};
    const std::string& guid = macros_[static_cast<std::size_t>(index)].guid;
    if (guid.empty()) return {};
    return folder_ / PathFromUtf8(guid + kMacroFileExtension);
}

bool MacroLibrary::HasName(const std::string& name) const {
    for (const MacroInfo& macro : macros_) {
        if (SameNameIgnoringCase(macro.name, name)) return true;
    }
    return false;
}

bool MacroLibrary::WriteList() const {
    // Starting from the loaded document keeps members other than MacroInfo; only that array is
    // rebuilt from macros_, in order.
    Json::Value document = list_;
    Json::Value& info = json::WritableArray(document, "MacroInfo");
    info.resize(0);
    for (const MacroInfo& macro : macros_) {
        Json::Value element(Json::objectValue);
        element["MacroName"] = macro.name;
        element["Guid"] = macro.guid;
        info.append(std::move(element));
    }
    return JsonFileIO::WriteJsonFile(folder_ / kMacroListFileName, document);
}

std::string MacroLibrary::NewGuid() const {
    constexpr int kGuidAttempts = 1000;
    // Up to 1000 timestamp names are tried; a name is refused when a listed macro uses it or its
    // file already exists, and an empty result makes Append report WriteFailed.
    for (int attempt = 0; attempt < kGuidAttempts; ++attempt) {
        const std::string guid = JsonFileIO::MakeTimeStampName();
        bool taken = false;
        for (const MacroInfo& macro : macros_) taken = taken || macro.guid == guid;
        std::error_code error;
        // Another process may have made a macro in the same millisecond, or left its file.
        if (!taken &&
            !std::filesystem::exists(folder_ / PathFromUtf8(guid + kMacroFileExtension), error)) {
            return guid;
        }
    }
    return {};
}

MacroResult MacroLibrary::Append(const std::string& name, std::string* guid) {
    // The row is pushed before the list is written and popped if the write fails, so a failed
    // write leaves macros_ as it was and no guid is handed out.
    MacroInfo macro{name, NewGuid()};
    if (macro.guid.empty()) return MacroResult::WriteFailed;
    macros_.push_back(macro);
    if (!WriteList()) {
        macros_.pop_back();
        return MacroResult::WriteFailed;
    }
    if (guid != nullptr) *guid = macro.guid;
    return MacroResult::Ok;
}

MacroResult MacroLibrary::Add(std::string* name, int* index) {
    // Reloading first makes the count and name checks see the list as it is on disk now.
    Reload();
    if (Count() >= kMaxMacros) return MacroResult::ListFull;
    std::string candidate;
    // The lowest free number is used: with macro_1 and macro_3 listed, the new macro is macro_2.
    // The new row is last, hence index Count() - 1.
    for (int n = 1;; ++n) {
        candidate = "macro_" + std::to_string(n);
        if (!HasName(candidate)) break;
    }
    const MacroResult result = Append(candidate, nullptr);
    if (result != MacroResult::Ok) return result;
    if (name != nullptr) *name = candidate;
    if (index != nullptr) *index = Count() - 1;
    return MacroResult::Ok;
}

MacroResult MacroLibrary::Rename(int index, const std::string& name) {
    Reload();
    if (index < 0 || index >= Count()) return MacroResult::NoSuchMacro;
    const std::string trimmed = Trimmed(name);
    if (trimmed.empty()) return MacroResult::NameEmpty;
    // HasName also sees this macro's own row, so renaming a macro to its current name, or changing
    // only its case, gives NameTaken.
    if (HasName(trimmed)) return MacroResult::NameTaken;
    MacroInfo& macro = macros_[static_cast<std::size_t>(index)];
    const std::string old = macro.name;
    macro.name = trimmed;
    if (!WriteList()) {
        macro.name = old;
        return MacroResult::WriteFailed;
    }
    return MacroResult::Ok;
}

MacroResult MacroLibrary::Remove(int index) {
    Reload();
    if (index < 0 || index >= Count()) return MacroResult::NoSuchMacro;
    // The path is taken before the row is erased, since it is built from that row's guid.
    const std::filesystem::path file = MacroPath(index);
    const MacroInfo removed = macros_[static_cast<std::size_t>(index)];
    macros_.erase(macros_.begin() + index);
    if (!WriteList()) {
        macros_.insert(macros_.begin() + index, removed);
        return MacroResult::WriteFailed;
    }
    // The list no longer names the file; a file that cannot be removed is only litter.
    if (!file.empty()) {
        std::error_code error;
        std::filesystem::remove(file, error);
    }
    return MacroResult::Ok;
}

MacroResult MacroLibrary::Import(const std::filesystem::path& source, std::string* name,
                                 int* index) {
    Reload();
    if (source.empty()) return MacroResult::NoFile;
    if (Count() >= kMaxMacros) return MacroResult::ListFull;
    const JsonReadResult read = JsonFileIO::ReadJson(source, kOutsideFileLimits);
    // Only a missing or unreadable source is ReadFailed; any other failed read, or a document
    // without an Events array or with more than kMaxMacroSteps entries, is NotAMacroFile.
    if (read.status == JsonReadStatus::Missing || read.status == JsonReadStatus::Unreadable) {
        return MacroResult::ReadFailed;
    }
    if (!read.Ok() || !read.document.isObject() || !read.document["Events"].isArray() ||
        read.document["Events"].size() > static_cast<Json::ArrayIndex>(kMaxMacroSteps)) {
        return MacroResult::NotAMacroFile;
    }
    // The source is then copied as raw bytes rather than re-serialized, so the stored file is
    // exactly what was imported.
    std::string bytes;
    if (!ReadBytes(source, kOutsideFileLimits.maxBytes, &bytes)) return MacroResult::ReadFailed;

    std::string candidate = JsonFileIO::FileTitle(PathToUtf8(source));
    if (Trimmed(candidate).empty()) candidate = "macro";
    // Suffixes are appended to the growing candidate: with "walk" and "walk_1" listed, the tries
    // are walk_1 and then walk_1_2.
    for (int suffix = 1; HasName(candidate); ++suffix) {
        candidate += "_" + std::to_string(suffix);
    }
    std::string guid;
    const MacroResult appended = Append(candidate, &guid);
    if (appended != MacroResult::Ok) return appended;
    if (!WriteFileAtomically(folder_ / PathFromUtf8(guid + kMacroFileExtension), bytes)) {
        // Without its file the new row would be an empty macro: take it back.
        macros_.pop_back();
        WriteList();
        return MacroResult::WriteFailed;
    }
    if (name != nullptr) *name = candidate;
    if (index != nullptr) *index = Count() - 1;
    return MacroResult::Ok;
}

MacroResult MacroLibrary::Export(int index, const std::filesystem::path& target) const {
    if (index < 0 || index >= Count()) return MacroResult::NoSuchMacro;
    const std::filesystem::path file = MacroPath(index);
    if (file.empty()) return MacroResult::NoFile;
    std::error_code error;
    // symlink_status makes a symbolic link at the macro's path count as NoFile instead of being
    // followed.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error))) {
        return MacroResult::NoFile;
    }
    std::string bytes;
    if (!ReadBytes(file, kProfileFileLimits.maxBytes, &bytes)) return MacroResult::ReadFailed;
    return WriteFileAtomically(target, bytes) ? MacroResult::Ok : MacroResult::WriteFailed;
}

Json::Value MacroLibrary::ReadEventArray(int index, MacroResult* result) const {
    Json::Value events;
    MacroResult outcome = MacroResult::Ok;
    const std::filesystem::path file = MacroPath(index);
    // MacroPath already returns an empty path for a bad index, so taking it before this check is
    // harmless.
    if (index < 0 || index >= Count()) {
        outcome = MacroResult::NoSuchMacro;
    } else if (file.empty()) {
        outcome = MacroResult::NoFile;
    } else {
        const JsonReadResult read = ReadFile(file);
        // A missing file is NoFile and any other failed read is ReadFailed; a readable file
        // without an Events array gives an empty array with Ok.
        if (read.status == JsonReadStatus::Missing) {
            outcome = MacroResult::NoFile;
        } else if (!read.Ok()) {
            outcome = MacroResult::ReadFailed;
        } else {
            const Json::Value& array = json::Member(read.document, "Events");
            events = array.isArray() ? array : Json::Value(Json::arrayValue);
        }
    }
    if (result != nullptr) *result = outcome;
    return events;
}

std::vector<MacroEvent> MacroLibrary::ReadSteps(int index, MacroResult* result) const {
    std::vector<MacroEvent> steps;
    const Json::Value events = ReadEventArray(index, result);
    // Entries that EventFromJson rejects are skipped, so a partly bad file still gives its valid
    // steps; after a failed read events is null and the loop does not run.
    for (Json::ArrayIndex i = 0; events.isArray() && i < events.size(); ++i) {
        if (const auto event = EventFromJson(events[i])) steps.push_back(*event);
    }
    return steps;
}

MacroResult MacroLibrary::WriteSteps(int index, const std::vector<MacroEvent>& steps) const {
    if (index < 0 || index >= Count()) return MacroResult::NoSuchMacro;
    const std::filesystem::path file = MacroPath(index);
    if (file.empty()) return MacroResult::NoFile;
    const MacroInfo& macro = macros_[static_cast<std::size_t>(index)];
    // The file is rebuilt from scratch with the list's name and guid, so members the old file held
    // beyond these are not kept.
    Json::Value document(Json::objectValue);
    document["MacroName"] = macro.name;
    document["Guid"] = macro.guid;
    Json::Value& events = document["Events"];
    events = Json::Value(Json::arrayValue);
    // All steps are written: what the device cannot take is told, never cut off here.
    for (const MacroEvent& step : steps) events.append(EventToJson(step));
    document["Version"] = kMacroFileVersion;
    return JsonFileIO::WriteJsonFile(file, document) ? MacroResult::Ok : MacroResult::WriteFailed;
}

}  // namespace rerov::editors
