/*
 * Turns a commit outcome into at most one notice for the user. CommitMessageKey picks a language
 * key by priority, and ShowCommitOutcome either shows that key as a message or, when the key is
 * empty, hands the download's report code to ShowDownloadReport. ShowKeyboardDownloadReport puts a
 * bare download report into an otherwise default outcome so that it takes the same path.
 */
#include "shell/routes/download_report.h"

#include <QString>

#include "shell/dialogs/msg_wnd.h"

namespace rerov::shell {

namespace {

// The notice of a record the device refused; a download of keys, macros or a whole profile
// keeps the profile and says so.
struct RefusalKey {
    CommitRecord record;
    const char* key;
};
constexpr RefusalKey kRefusalKeys[] = {
    {CommitRecord::Lighting, "message_lighting_refused"},
    {CommitRecord::SystemSettings, "message_system_refused"},
    {CommitRecord::CustomColours, "message_colours_refused"},
};

}  // namespace

// Checks in a fixed order. An unread link comes first, then a failed download, naming the record
// from kRefusalKeys or the general refusal for any other record. A nonzero report code returns ""
// so that the code itself is shown. A failed save is reported only after a clean download.
const char* CommitMessageKey(const CommitOutcome& outcome) {
    const DownloadReport& download = outcome.download;
    if (download.link == kDownloadNotReadOut) return kNotReadOutKey;
    if (download.Failed()) {
        for (const RefusalKey& entry : kRefusalKeys) {
            if (entry.record == outcome.record) return entry.key;
        }
        return kDownloadRefusedKey;
    }
    if (download.report != 0) return "";
    if (outcome.SaveFailed()) return kNotSavedKey;
    return "";
}

void ShowCommitOutcome(QWidget* owner, const CommitOutcome& outcome, int dpi) {
    const char* key = CommitMessageKey(outcome);
    // An empty key means either nothing went wrong or a report code is due, and both cases reach
    // ShowDownloadReport.
    if (*key != '\0') {
        ShowMessage(owner, QLatin1String(key), dpi);
        return;
    }
    ShowDownloadReport(owner, outcome.download.report, dpi);
}

void ShowKeyboardDownloadReport(QWidget* owner, const DownloadReport& report, int dpi) {
    CommitOutcome outcome;
    outcome.download = report;
    ShowCommitOutcome(owner, outcome, dpi);
}

}  // namespace rerov::shell
