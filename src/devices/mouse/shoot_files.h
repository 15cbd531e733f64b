#pragma once
// The mouse's four gun files in its profile folder: the one home of what the shooting-pattern
// editor and `rerovctl mouse shoot` do to them. A working file that is missing or broken is
// set up again from its factory copy; every write replaces the whole file or leaves it byte
// for byte; an import is checked to be a shooting pattern before it replaces anything.

#include <json/value.h>

#include <filesystem>
#include <string>

#include "model/shoot/shoot_pattern.h"
#include "profiles/json_file_io.h"

namespace rerov::mouse {

/// What a gun-file operation came to.
enum class ShootFileResult {
    Ok,
    NoFolder,       // the profile folder is unknown (no user data folder)
    Unreadable,     // the gun's file is there but cannot be read; it is left alone
    NoFactoryCopy,  // the working file needed setting up and the factory copy is missing or broken
    NotAPattern,    // an import that is not a shooting pattern; nothing was written
    SourceUnreadable,  // the file to import or export cannot be read
    WriteFailed,       // the target could not be replaced; it is as it was
};

struct ShootFileOutcome {
    ShootFileResult result = ShootFileResult::Ok;
    std::string detail;  // one English line for the user when not Ok
    bool Ok() const { return result == ShootFileResult::Ok; }
};

/// A loaded gun: its document, or why there is none.
struct ShootDocument {
    ShootFileOutcome outcome;
    // The gun's pattern; also given when only setting up its working file failed (then
    // the factory copy's). Null when there is nothing to show.
    Json::Value document;
};

/// The gun files of one profile folder with their factory copies. Plain file work: any
/// thread, but one operation at a time per folder (the UI thread in the program, the command
/// line in rerovctl).
class ShootFiles {
  public:
    /// `userFolder`: the mouse's profile folder; `factoryFolder`: DefaultData.
    ShootFiles(std::filesystem::path userFolder, std::filesystem::path factoryFolder);
    /// The mouse family's folders as the device object and rerovctl use them.
    static ShootFiles ForMouse();

    /// The working file of `gun` (clamped), empty when there is no user folder.
    std::filesystem::path GunPath(int gun) const;

    /// The document of `gun` (clamped). A working file that is missing, empty, malformed or
    /// not an object is first set up from the factory copy (written; a failed write is
    /// reported as WriteFailed with the factory document still given back).
    ShootDocument Load(int gun) const;
    /// The document of `gun` (clamped) as its working file holds it, nothing set up or
    /// written: Unreadable (no document) when the file is missing, unreadable or not a JSON
    /// object. What a download of the patterns would send.
    ShootDocument Peek(int gun) const;
    /// Sets up every gun's file that needs it (Load of 0..3); the first failure, or Ok.
    ShootFileOutcome Prepare() const;

    /// Writes bullet `bullet` (clamped) of `gun` into its file, leaving the other events
    /// and members as they are.
    ShootFileOutcome SaveBullet(int gun, int bullet, const shoot::Bullet& value) const;
    /// Copies the factory file of `gun` byte for byte over its working file; the other guns
    /// are not touched.
    ShootFileOutcome Reset(int gun) const;
    /// Copies the working file of `gun` (set up first if needed) byte for byte to `target`.
    ShootFileOutcome Export(int gun, const std::filesystem::path& target) const;
    /// Copies `source` byte for byte over the working file of `gun` when it is a shooting
    /// pattern (PatternProblem); otherwise NotAPattern with the reason and the file as it was.
    ShootFileOutcome Import(int gun, const std::filesystem::path& source) const;

  private:
    std::filesystem::path FactoryPath(int gun) const;
    // The working file of `gun` read into `working`: its document when it holds an object,
    // else NoFolder or Unreadable (the status in the detail).
    ShootDocument ReadWorking(int gun, JsonReadResult* working) const;
    // The factory file's bytes and document, checked to be an object.
    ShootFileOutcome ReadFactory(int gun, std::string* bytes, Json::Value* document) const;

    std::filesystem::path user_;
    std::filesystem::path factory_;
};

}  // namespace rerov::mouse
