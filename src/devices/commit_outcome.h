#pragma once
// What one commit operation of a device object came to: the record it was about, what
// became of the profile file and what reached the device. Every caller (the pages, the
// window, rerovctl, the re-apply on arrival and resume) gets the same answer and tells the
// user the same facts from it.

#include <string>

#include "device_link/result_codes.h"

namespace rerov {

/// `DownloadReport.link` of a download that began on a connected device that then stopped
/// answering or went away: the link itself only says "no reply", the same as "no device".
inline constexpr int kDownloadBrokenOff = -2;
/// `DownloadReport.link` of a write refused unsent because the device has not been read out
/// whole since it connected (information block, key table and LED table): without them the
/// host would send tables built on the wrong geometry.
inline constexpr int kDownloadNotReadOut = -3;

/// What a download to the device came to. `report` is the code the window's download
/// report shows (0 nothing, -1 the blob could not be made, positive the macro overflow in
/// 4-byte units: nothing was sent then and the key table was skipped). `link` is the first
/// command result that was not success (1 when all went through; 0 when no device is
/// connected, which is not a failure: the profile reaches the device on its arrival;
/// negative when the device refused a report or the transfer broke off, kDownloadBrokenOff
/// when it stopped answering or went away midway, kDownloadNotReadOut when nothing was sent
/// because the device was not read out). A failure is never hidden behind an earlier step
/// that found no device.
struct DownloadReport {
    int report = 0;
    int link = kResultSuccess;
    bool Failed() const { return link < 0; }
    bool operator==(const DownloadReport&) const = default;
};

/// The record a commit operation is about; it names what did not reach the device.
enum class CommitRecord {
    Lighting,        // the light setting (the parameter block on the keyboard)
    AudioLighting,   // the music lighting's setting (kept in the profile only)
    SystemSettings,  // the keyboard's system settings (the parameter block)
    Key,             // one key's assignment (macros and key table)
    Macros,          // the macros and the key table that runs them
    CustomColours,   // the per-key colours of the custom mode (the custom slot)
    Stages,          // the mouse's sensitivity stages or its active stage (its block)
    ShootData,       // the mouse's shooting patterns
    Profile,         // a whole profile: a switch, a reset or the re-apply on arrival
};

/// What became of the profile file.
enum class SaveResult {
    Saved,      // the file was replaced whole with the change in it
    Failed,     // the file could not be replaced; it is as it was
    NoProfile,  // there is no profile file to keep the change in
    NotTried,   // nothing was to be saved (a write only) or the device refused first
};

struct CommitOutcome {
    CommitRecord record = CommitRecord::Profile;
    SaveResult save = SaveResult::NotTried;
    DownloadReport download;

    /// True when the device refused the record, broke off, was not read out or the macros
    /// did not fit: the device does not hold what the window shows.
    bool DeviceFailed() const { return download.Failed() || download.report != 0; }
    /// True when a save was tried and did not replace the file.
    bool SaveFailed() const { return save == SaveResult::Failed || save == SaveResult::NoProfile; }
    /// True when the user must be told something went wrong.
    bool Failed() const { return DeviceFailed() || SaveFailed(); }
    /// True when every report reached a connected device.
    bool ReachedDevice() const { return !DeviceFailed() && download.link == kResultSuccess; }
};

/// "the lighting", "the key table and macros", ...: the record in a sentence.
std::string CommitRecordText(CommitRecord record);

/// One English line of what went wrong ("" when nothing did), for logs and rerovctl:
/// what did not reach the device and why, or that the profile was not saved.
std::string CommitFailureText(const CommitOutcome& outcome, const std::string& deviceName);

}  // namespace rerov
