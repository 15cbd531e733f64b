#pragma once
// The report of a commit to the user: what did not reach the device, or was not saved,
// named as such; a download's report code as every download shows it. The pages report
// their editors' commits with it, the window the commits it makes itself (arrival,
// resume). UI thread.

#include <QString>

#include "devices/commit_outcome.h"

namespace rerov {

class PageHost;

/// The language key of the notice that a download was refused or broke off.
inline constexpr const char* kDownloadRefusedKey = "message_download_failed";
/// The notice that nothing was written because the device was not read out.
inline constexpr const char* kNotReadOutKey = "message_not_read_out";
/// The notice that a change could not be saved in the profile file.
inline constexpr const char* kNotSavedKey = "message_not_saved";

/// The language key that tells the user what of `outcome` went wrong; "" when nothing did
/// (or when only a download report code is to be shown).
const char* CommitMessageKey(const CommitOutcome& outcome);

/// The text of a download's report code in the current language: "" for 0,
/// "message_text_7" for kDownloadNotWritten, any other code in "message_text_16" (its
/// "%d" replaced by the number, or the number appended when the text has none).
QString DownloadReportText(int report);

/// Shows the notice of `outcome` through `host` (nothing when all went well): the record
/// the device refused, a device not read out, the download report code, or a failed save.
/// A null host logs what it would have shown.
void ShowCommitOutcome(PageHost* host, const CommitOutcome& outcome);

}  // namespace rerov
