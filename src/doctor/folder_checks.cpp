// The folder checks: the program's own data, the user's data folder.
#include <system_error>

#include "doctor/doctor_checks_internal.h"

namespace rerov::doctor {

namespace {

namespace fs = std::filesystem;

// Below this the next profile saves may fail: a few profiles and their backups.
constexpr uint64_t kLowSpaceBytes = 16ull * 1024 * 1024;

void CheckProgramData(const DoctorEnvironment& env, std::vector<Finding>* out) {
    std::error_code error;
    // Both parts must exist. The first one missing gives a single Fatal finding and ends the
    // check, so at most one program-data finding is made. An empty folder is caught here too, and
    // its message then names the bare part, such as "skin/res.xml".
    for (const char* part : {"skin/res.xml", "DefaultData"}) {
        const fs::path path = env.programDataFolder / part;
        // The error_code overload does not throw, so an error while checking counts as missing.
        if (env.programDataFolder.empty() || !fs::exists(path, error)) {
            out->push_back({"program-data", Severity::Fatal,
                            "the program's data is incomplete: " + path.string() + " is missing",
                            "sudo apt install --reinstall rerov-ever"});
            return;
        }
    }
    out->push_back({"program-data", Severity::Ok,
                    "the program's data is in " + env.programDataFolder.string(), ""});
}

// The folder itself, or the nearest folder above it that exists (where it would be made).
fs::path ExistingFolder(const fs::path& folder) {
    fs::path path = folder;
    std::error_code error;
    while (!path.empty() && !fs::exists(path, error)) {
        // The parent of "/" is "/" itself, and the parent of a relative "a" is empty. The loop
        // therefore stops at the root or with an empty path. For example, "/home/u/.local/share/x"
        // with only "/home/u" existing gives "/home/u".
        if (path == path.parent_path()) break;
        path = path.parent_path();
    }
    return path;
}

void CheckUserData(const DoctorEnvironment& env, SystemProbe& probe, std::vector<Finding>* out) {
    const fs::path& folder = env.userDataFolder;
    if (folder.empty()) {
        out->push_back({"data-folder", Severity::Fatal,
                        "no user data folder is known (HOME and XDG_DATA_HOME are unset): no "
                        "profile can be kept",
                        "export XDG_DATA_HOME=$HOME/.local/share"});
        return;
    }
    // Checking the nearest existing ancestor lets a folder that does not exist yet pass, as long
    // as it could be created there.
    const fs::path existing = ExistingFolder(folder);
    std::error_code error;
    // An empty result (a relative path where no part exists) or something that is not a folder,
    // such as a file in the way, cannot hold the data folder. That is why the fix offered removes
    // it.
    if (existing.empty() || !fs::is_directory(existing, error)) {
        out->push_back({"data-folder", Severity::Fatal,
                        "the data folder " + folder.string() +
                            " cannot be made: " + existing.string() + " is not a folder",
                        "rm " + ShellQuote(existing.string())});
        return;
    }
    // Write access is asked through the probe rather than the file system, so a test can fake it.
    // The first failing step ends the check with one finding.
    if (!probe.MayCreateIn(existing)) {
        out->push_back({"data-folder", Severity::Fatal,
                        "the data folder " + existing.string() + " is read-only for " +
                            env.userName + ": no profile can be saved",
                        "sudo chown -R " + env.userName + ": " + ShellQuote(existing.string()) +
                            " && chmod -R u+rwX " + ShellQuote(existing.string())});
        return;
    }
    const std::optional<uint64_t> free = probe.FreeBytes(existing);
    // Unknown free space (nullopt) counts as enough. The limit is 16 MiB, so 10 MiB free is
    // reported as "only 10240 KiB".
    if (free && *free < kLowSpaceBytes) {
        out->push_back({"data-folder", Severity::Limited,
                        "only " + std::to_string(*free / 1024) +
                            " KiB are free for the data folder " + folder.string() +
                            ": profile saves may fail",
                        "free space on that disk (df -h " + ShellQuote(existing.string()) + ")"});
        return;
    }
    out->push_back({"data-folder", Severity::Ok,
                    "the data folder " + folder.string() +
                        (existing == folder ? " is writable" : " can be made"),
                    ""});
}

}  // namespace

void CheckFolders(const DoctorEnvironment& env, SystemProbe& probe, std::vector<Finding>* out) {
    CheckProgramData(env, out);
    CheckUserData(env, probe, out);
}

}  // namespace rerov::doctor
