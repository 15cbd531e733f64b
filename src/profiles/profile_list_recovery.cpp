/*
 * Rebuilds and tidies a family's profile folder. ProfilesInFolder finds profile files the list
 * lacks and checks each one by reading it. AdoptProfiles appends those entries with unique names.
 * StrayTemporaries and RemoveStrayTemporaries find and delete what interrupted saves left behind.
 * Folder scans go through FolderEntries and keep only entries that are regular files themselves,
 * never links.
 */
#include "profiles/profile_list_recovery.h"

#include <QString>
#include <algorithm>
#include <set>
#include <system_error>

#include "profiles/atomic_file_writer.h"
#include "profiles/json_access.h"
#include "profiles/json_file_io.h"
#include "profiles/plain_file_name.h"
#include "profiles/profile_names.h"

namespace rerov {

namespace {

bool IsValidUtf8(const std::string& text) {
    // QString::fromUtf8 replaces bad sequences, so only valid UTF-8 converts back to the same
    // bytes.
    return QString::fromUtf8(text).toUtf8() == QByteArray::fromStdString(text);
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsRegularFile(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    // symlink_status does not follow links, so a link to a file is not a regular file here; any
    // error also gives false.
    return entry.symlink_status(error).type() == std::filesystem::file_type::regular && !error;
}

// The folder's entries; an unreadable folder has none.
std::vector<std::filesystem::directory_entry> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // A failure to open or to advance ends the scan and keeps the entries gathered so far.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        entries.push_back(*it);
    }
    return entries;
}

bool NameBefore(const ProfileEntry& a, const ProfileEntry& b) {
    const int byName =
        QString::fromUtf8(a.name).compare(QString::fromUtf8(b.name), Qt::CaseInsensitive);
    if (byName != 0) return byName < 0;
    // Names equal but for case are next ordered by bytes, and equal names by UUID, so the result
    // does not depend on the folder's listing order.
    if (a.name != b.name) return a.name < b.name;
    return a.uuid < b.uuid;
}

}  // namespace

bool IsSaveTemporaryName(const std::string& fileName) {
    // The writer's own temporaries (".<target>.<digits>.tmp"), and only those of the files the
    // store writes: the list and the profiles.
    if (!IsWriteTemporaryName(fileName)) return false;
    // Searching back from the character before the last four skips ".tmp" and finds the dot before
    // the digits. For ".X.Json.42.tmp", tail is 7 and the target is "X.Json". A tail below 2
    // leaves no target between the leading dot and it.
    const std::size_t tail = fileName.find_last_of('.', fileName.size() - 5);  // before digits
    if (tail == std::string::npos || tail < 2) return false;
    const std::string target = fileName.substr(1, tail - 1);
    const std::string extension = kProfileFileExtension;
    return target == kProfileListFileName ||
           (target.size() > extension.size() && EndsWith(target, extension));
}

std::vector<ProfileEntry> ProfilesInFolder(const std::filesystem::path& folder,
                                           const ProfileList& listed) {
    std::set<std::string> known;
    for (const ProfileEntry& entry : listed.entries) known.insert(entry.uuid);
    std::vector<ProfileEntry> found;
    const std::string extension = kProfileFileExtension;
    for (const std::filesystem::directory_entry& entry : FolderEntries(folder)) {
        const std::string fileName = PathToUtf8(entry.path().filename());
        if (!EndsWith(fileName, extension) || !IsRegularFile(entry)) continue;
        const std::string title = fileName.substr(0, fileName.size() - extension.size());
        // Listed UUIDs are skipped before any file is read.
        if (known.count(title) > 0) continue;
        if (!IsPlainFileName(title) || !IsValidUtf8(title)) continue;
        const Json::Value document = JsonFileIO::ReadJsonFile(entry.path());
        if (!document.isObject()) continue;
        const Json::Value& uuid = json::Member(document, "profileUUID");
        // A file whose stored UUID differs from its file title is passed over.
        if (!uuid.isString() || uuid.asString() != title) continue;
        std::string name = json::ToString(json::Member(document, "profilename"));
        if (IsBlankProfileName(name) || !IsValidUtf8(name)) name = title;
        found.push_back({name, title});
    }
    std::sort(found.begin(), found.end(), NameBefore);
    return found;
}

int AdoptProfiles(ProfileList& list, const std::vector<ProfileEntry>& found) {
    std::set<std::string> uuids;
    std::vector<std::string> names;
    for (const ProfileEntry& entry : list.entries) {
        uuids.insert(entry.uuid);
        names.push_back(entry.name);
    }
    int adopted = 0;
    for (const ProfileEntry& entry : found) {
        // The set starts with the listed UUIDs and grows with each adoption, so a UUID already
        // listed, or repeated within found, is skipped.
        if (!uuids.insert(entry.uuid).second) continue;
        const std::string name = ImportedProfileName(entry.name, names);
        names.push_back(name);
        list.entries.push_back({name, entry.uuid});
        ++adopted;
    }
    return adopted;
}

std::vector<std::filesystem::path> StrayTemporaries(const std::filesystem::path& folder,
                                                    std::chrono::seconds minAge) {
    std::vector<std::filesystem::path> stray;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const std::filesystem::directory_entry& entry : FolderEntries(folder)) {
        if (!IsSaveTemporaryName(PathToUtf8(entry.path().filename())) || !IsRegularFile(entry)) {
            continue;
        }
        std::error_code error;
        const auto modified = std::filesystem::last_write_time(entry.path(), error);
        // With minAge 60 s, a file written 30 s ago is kept. A modification time in the future
        // gives a negative age and is kept too, as is a file whose time cannot be read.
        if (error || now - modified < minAge) continue;
        stray.push_back(entry.path());
    }
    return stray;
}

int RemoveStrayTemporaries(const std::filesystem::path& folder, std::chrono::seconds minAge) {
    int removed = 0;
    for (const std::filesystem::path& path : StrayTemporaries(folder, minAge)) {
        std::error_code error;
        // Only actual deletions count; a file that another program removed in the meantime makes
        // remove return false and is not counted.
        if (std::filesystem::remove(path, error) && !error) ++removed;
    }
    return removed;
}

}  // namespace rerov
