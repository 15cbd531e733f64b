#pragma once
// The window's report of a commit: what did not reach the device, or was not saved, named
// as such; a download's report code as every download shows it.

#include "devices/commit_outcome.h"

class QWidget;

namespace rerov::shell {

/// The language key of the notice that a download was refused or broke off.
inline constexpr const char* kDownloadRefusedKey = "message_download_failed";
/// The notice that nothing was written because the device was not read out.
inline constexpr const char* kNotReadOutKey = "message_not_read_out";
/// The notice that a change could not be saved in the profile file.
inline constexpr const char* kNotSavedKey = "message_not_saved";

/// The language key that tells the user what of `outcome` went wrong; "" when nothing did
/// (or when only a download report code is to be shown).
const char* CommitMessageKey(const CommitOutcome& outcome);

/// Shows the notice of `outcome` (nothing when all went well): the record the device
/// refused, a device not read out, the download report code, or a failed save.
void ShowCommitOutcome(QWidget* owner, const CommitOutcome& outcome, int dpi);

/// As ShowCommitOutcome for a download of a whole profile.
void ShowKeyboardDownloadReport(QWidget* owner, const DownloadReport& report, int dpi);

}  // namespace rerov::shell
