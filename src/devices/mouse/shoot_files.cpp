/*
 * Reads and writes the mouse's pattern file for each gun in a user folder, taking byte copies from
 * a factory folder when a working file needs setting up. ReadWorking parses a working file into an
 * object document. Load adds the repair: when that read failed in a way MayReplaceWithFactoryCopy
 * accepts, it writes the factory bytes atomically. Peek stops at ReadWorking, while Prepare,
 * SaveBullet and Export all go through Load first, so any of them may set a file up before doing
 * their own work. Reset, Import and Export copy raw bytes, so the written file matches its source
 * byte for byte.
 */
#include "devices/mouse/shoot_files.h"

#include <utility>

#include "devices/mouse/shoot_data.h"
#include "profiles/atomic_file_writer.h"
#include "profiles/factory_copy_rule.h"
#include "profiles/json_file_io.h"
#include "profiles/profile_folders.h"

namespace rerov::mouse {
namespace {

ShootFileOutcome Failed(ShootFileResult result, std::string detail) {
    return ShootFileOutcome{result, std::move(detail)};
}

// An empty (Ok) outcome on success; otherwise WriteFailed, with the path and the writer's reason
// in the detail.
ShootFileOutcome WriteOutcomeOf(const WriteOutcome& written, const std::filesystem::path& path) {
    if (written.ok) return {};
    return Failed(ShootFileResult::WriteFailed,
                  "cannot write " + PathToUtf8(path) + ": " + written.reason);
}

}  // namespace

ShootFiles::ShootFiles(std::filesystem::path userFolder, std::filesystem::path factoryFolder)
    : user_(std::move(userFolder)), factory_(std::move(factoryFolder)) {}

// Working files come from the mouse family's profile folder and factory copies from the default
// data folder.
ShootFiles ShootFiles::ForMouse() {
    return ShootFiles(ProfileFolder(kFamilyNameMouse), DefaultDataFolder());
}

std::filesystem::path ShootFiles::GunPath(int gun) const {
    // An empty user folder gives an empty path, which ReadWorking, Reset and Import report as
    // NoFolder. The gun number is clamped by shoot::ClampGun before the file is named.
    if (user_.empty()) return {};
    return ShootFilePath(user_, shoot::ClampGun(gun));
}

std::filesystem::path ShootFiles::FactoryPath(int gun) const {
    return ShootFilePath(factory_, shoot::ClampGun(gun));
}

// Both the raw text and the parsed object come back: callers write the bytes, so the copy is
// exact, and Load hands out the document.
ShootFileOutcome ShootFiles::ReadFactory(int gun, std::string* bytes, Json::Value* document) const {
    const std::filesystem::path path = FactoryPath(gun);
    JsonReadStatus status = JsonFileIO::ReadJsonText(path, kOutsideFileLimits, bytes);
    if (status == JsonReadStatus::Ok) {
        JsonReadResult parsed = JsonFileIO::ParseJsonText(*bytes, kOutsideFileLimits, path);
        if (HoldsObject(parsed)) {
            *document = std::move(parsed.document);
            return {};
        }
        // A parse that succeeds but holds no object is reported as NotJson, and a failed parse
        // keeps its own status. A failed raw read skips parsing and is reported with its read
        // status.
        status = parsed.Ok() ? JsonReadStatus::NotJson : parsed.status;
    }
    return Failed(ShootFileResult::NoFactoryCopy,
                  "the factory pattern " + PathToUtf8(path) +
                      " cannot be used: " + JsonReadStatusText(status));
}

// The full JsonReadResult goes back through `working` so that Load can ask
// MayReplaceWithFactoryCopy about the exact failure.
ShootDocument ShootFiles::ReadWorking(int gun, JsonReadResult* working) const {
    ShootDocument out;
    const std::filesystem::path path = GunPath(gun);
    if (path.empty()) {
        out.outcome = Failed(ShootFileResult::NoFolder, "the mouse's profile folder is unknown");
        return out;
    }
    *working = JsonFileIO::ReadJson(path, kProfileFileLimits);
    if (HoldsObject(*working)) {
        out.document = std::move(working->document);
        return out;
    }
    // As in ReadFactory, valid JSON that is not an object becomes NotJson in the detail.
    const JsonReadStatus status = working->Ok() ? JsonReadStatus::NotJson : working->status;
    out.outcome =
        Failed(ShootFileResult::Unreadable, PathToUtf8(path) + ": " + JsonReadStatusText(status));
    return out;
}

ShootDocument ShootFiles::Peek(int gun) const {
    JsonReadResult working;
    return ReadWorking(gun, &working);
}

ShootDocument ShootFiles::Load(int gun) const {
    JsonReadResult working;
    ShootDocument out = ReadWorking(gun, &working);
    // A file that could not be read at all may still be the user's work: kept.
    if (out.outcome.result != ShootFileResult::Unreadable || !MayReplaceWithFactoryCopy(working)) {
        return out;
    }
    // The factory copy is read only once the working file has proved replaceable. A missing or
    // broken factory copy returns NoFactoryCopy with a null document.
    std::string bytes;
    Json::Value factory;
    out.outcome = ReadFactory(gun, &bytes, &factory);
    if (!out.outcome.Ok()) return out;
    // This path is not empty here: an empty one gives NoFolder in ReadWorking, and the check above
    // returns on that.
    const std::filesystem::path path = GunPath(gun);
    out.outcome = WriteOutcomeOf(WriteFileAtomically(path, bytes), path);
    // The factory document is given back even when the write failed, so the caller still has a
    // pattern to show along with WriteFailed.
    out.document = std::move(factory);
    return out;
}

ShootFileOutcome ShootFiles::Prepare() const {
    // Stops at the first gun whose Load fails and leaves the later guns alone. For example, if gun
    // 1's factory copy is missing, guns 2 and 3 are never looked at.
    for (int gun = 0; gun < shoot::kGunCount; ++gun) {
        ShootFileOutcome outcome = Load(gun).outcome;
        if (!outcome.Ok()) return outcome;
    }
    return {};
}

ShootFileOutcome ShootFiles::SaveBullet(int gun, int bullet, const shoot::Bullet& value) const {
    ShootDocument loaded = Load(gun);
    // Goes on whenever Load gave a document, even with a WriteFailed from setting up. Only a null
    // document stops the save: NoFolder, a kept Unreadable file, or NoFactoryCopy.
    if (loaded.document.isNull()) return loaded.outcome;
    shoot::WriteBullet(loaded.document, bullet, value);
    const std::filesystem::path path = GunPath(gun);
    // Unlike Reset and Import, this writes the edited document through WriteJson instead of
    // copying bytes.
    const WriteOutcome written = JsonFileIO::WriteJson(path, loaded.document);
    return WriteOutcomeOf(written, path);
}

ShootFileOutcome ShootFiles::Reset(int gun) const {
    // The working file is never read, so a file that Load would keep as Unreadable is still
    // replaced.
    const std::filesystem::path path = GunPath(gun);
    if (path.empty())
        return Failed(ShootFileResult::NoFolder, "the mouse's profile folder is unknown");
    std::string bytes;
    Json::Value factory;
    ShootFileOutcome read = ReadFactory(gun, &bytes, &factory);
    if (!read.Ok()) return read;
    return WriteOutcomeOf(WriteFileAtomically(path, bytes), path);
}

ShootFileOutcome ShootFiles::Export(int gun, const std::filesystem::path& target) const {
    // Load runs first so that a missing or broken working file is set up before the copy. Any Load
    // failure, WriteFailed included, stops the export.
    const ShootDocument loaded = Load(gun);
    if (!loaded.outcome.Ok()) return loaded.outcome;
    const std::filesystem::path path = GunPath(gun);
    std::string bytes;
    // The file is read again as raw text with the profile limits, so the target gets the working
    // file's exact bytes and not a reserialised document.
    const JsonReadStatus status = JsonFileIO::ReadJsonText(path, kProfileFileLimits, &bytes);
    if (status != JsonReadStatus::Ok) {
        return Failed(ShootFileResult::Unreadable,
                      PathToUtf8(path) + ": " + JsonReadStatusText(status));
    }
    return WriteOutcomeOf(WriteFileAtomically(target, bytes), target);
}

ShootFileOutcome ShootFiles::Import(int gun, const std::filesystem::path& source) const {
    const std::filesystem::path path = GunPath(gun);
    if (path.empty())
        return Failed(ShootFileResult::NoFolder, "the mouse's profile folder is unknown");
    std::string bytes;
    // The source is read with the outside-file limits, the same ones used for the factory copy.
    const JsonReadStatus status = JsonFileIO::ReadJsonText(source, kOutsideFileLimits, &bytes);
    const std::string name = PathToUtf8(source);
    // An empty source is NotAPattern, not a read failure. Every other read failure is
    // SourceUnreadable.
    if (status == JsonReadStatus::Empty) {
        return Failed(ShootFileResult::NotAPattern,
                      name + " is not a shooting pattern: it is empty");
    }
    if (status != JsonReadStatus::Ok) {
        return Failed(ShootFileResult::SourceUnreadable, name + ": " + JsonReadStatusText(status));
    }
    const JsonReadResult parsed = JsonFileIO::ParseJsonText(bytes, kOutsideFileLimits, source);
    if (!parsed.Ok()) {
        return Failed(ShootFileResult::NotAPattern,
                      name + " is not a shooting pattern: " + JsonReadStatusText(parsed.status));
    }
    // The checks run in order: readable, parses, then PatternProblem on the document. Each failure
    // returns before anything is written.
    const std::string problem = shoot::PatternProblem(parsed.document);
    if (!problem.empty()) {
        return Failed(ShootFileResult::NotAPattern,
                      name + " is not a shooting pattern: " + problem);
    }
    // The checked bytes themselves replace the working file.
    return WriteOutcomeOf(WriteFileAtomically(path, bytes), path);
}

}  // namespace rerov::mouse
