/*
 * Builds the user-facing message for a failed commit from a CommitOutcome. Checks run in a fixed
 * order: packing failure, macro overflow, link failure, then the profile-file save. Only the first
 * failure that matches is reported. An empty string means the commit succeeded.
 */
#include "devices/commit_outcome.h"

namespace rerov {

namespace {

struct RecordText {
    CommitRecord record;
    const char* text;
};

constexpr RecordText kRecordTexts[] = {
    {CommitRecord::Lighting, "the lighting"},
    {CommitRecord::AudioLighting, "the music lighting"},
    {CommitRecord::SystemSettings, "the system settings"},
    {CommitRecord::Key, "the key assignment"},
    {CommitRecord::Macros, "the macros and the key table"},
    {CommitRecord::CustomColours, "the custom key colours"},
    {CommitRecord::Stages, "the sensitivity stages"},
    {CommitRecord::ShootData, "the shooting patterns"},
    {CommitRecord::Profile, "the profile"},
};

// Two link values have fixed explanations. Any other value is treated as a result code and
// explained by ResultCodeMeaning.
std::string LinkReason(int link) {
    if (link == kDownloadBrokenOff) return "it stopped answering during the transfer";
    if (link == kDownloadNotReadOut) {
        return "it could not be read out since it connected (information block, key table, "
               "LED table); plug it in again";
    }
    return std::string("it refused the write (") + ResultCodeMeaning(link) + ")";
}

}  // namespace

std::string CommitRecordText(CommitRecord record) {
    for (const RecordText& entry : kRecordTexts) {
        if (entry.record == record) return entry.text;
    }
    // A record with no entry in kRecordTexts falls back to this generic wording.
    return "the change";
}

std::string CommitFailureText(const CommitOutcome& outcome, const std::string& deviceName) {
    const std::string what = CommitRecordText(outcome.record);
    const DownloadReport& d = outcome.download;
    // A negative report means packing failed before anything was sent. Checking it first keeps
    // link and save results from being reported for data that never left the host.
    if (d.report < 0)
        return what + " could not be packed for the " + deviceName + "; nothing was written";
    if (d.report > 0) {
        // The overflow is report × 4 bytes; for example, 3 gives "12 bytes".
        return "the macros overflow the " + deviceName + "'s macro memory by " +
               std::to_string(d.report * 4) +
               " bytes; neither the macros nor the key table were written";
    }
    if (d.Failed()) {
        return what + " did not reach the " + deviceName + ": " + LinkReason(d.link);
    }
    // Save results are looked at only once the download succeeded.
    if (outcome.save == SaveResult::Failed) return what + " could not be saved in the profile file";
    if (outcome.save == SaveResult::NoProfile) return what + " has no profile file to be kept in";
    // Empty when nothing failed, so callers can test the result with empty().
    return {};
}

}  // namespace rerov
