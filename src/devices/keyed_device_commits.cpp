#include "devices/keyed_device.h"

// The commit operations on keys, macros and whole profiles, and the apply order in which a
// profile goes to the device: parameter block, macros, key table.

namespace rerov {

CommitOutcome CZidiraKeyedDevice::Outcome(CommitRecord record, SaveResult save,
                                          DownloadReport download) {
    CommitOutcome outcome;
    outcome.record = record;
    outcome.save = save;
    outcome.download = download;
    return outcome;
}

bool CZidiraKeyedDevice::MaySend(DownloadReport* refusal) {
    if (!MainLink().IsConnected()) {
        *refusal = {0, kResultNoReply};
        return false;
    }
    if (!readOut_.load()) {
        *refusal = {0, kDownloadNotReadOut};
        return false;
    }
    return true;
}

DownloadReport CZidiraKeyedDevice::WriteBlockReport(int onboardProfile) {
    DownloadReport report;
    if (!MaySend(&report)) return report;
    Note(&report, WriteParameterBlock(BlockRequest(onboardProfile)).link);
    return Finished(report, true);
}

DownloadReport CZidiraKeyedDevice::DownloadInApplyOrder(int onboardProfile) {
    PruneMacroAssignments();
    AnnounceSettings();
    DownloadReport report;
    if (!MaySend(&report)) return report;
    Note(&report, WriteParameterBlock(BlockRequest(onboardProfile)).link);
    // A device that refused a report or went away gets nothing more.
    if (report.Failed()) return Finished(report, true);
    report.report = DownloadMacros(UsedMacros());
    Note(&report, lastDownloadLink_);
    if (report.Failed() || report.report > 0) return Finished(report, true);
    Note(&report, DownloadKeyAssignments(0));
    return Finished(report, true);
}

DownloadReport CZidiraKeyedDevice::DownloadKeysAndMacros() {
    DownloadReport report;
    if (!MaySend(&report)) return report;
    const std::vector<int> used = UsedMacros();
    if (!used.empty()) {
        report.report = DownloadMacros(used);
        Note(&report, lastDownloadLink_);
        if (report.Failed() || report.report > 0) return Finished(report, true);
    }
    Note(&report, DownloadKeyAssignments(0));
    return Finished(report, true);
}

CommitOutcome CZidiraKeyedDevice::CommitProfile(ProfileCommit how) {
    SaveResult saved = SaveResult::NotTried;
    if (how == ProfileCommit::Defaults) {
        ApplyDefaultProfile();
        saved = lastSaveOk_ ? SaveResult::Saved : SaveResult::Failed;
    } else {
        ApplyProfile();
    }
    // A profile chosen while the device is away is the one it gets on its arrival.
    if (!MainLink().IsConnected() && how != ProfileCommit::Reapply && ProfileLoaded()) {
        SaveRecord([](CBasicProfiledata&) {});
    }
    // The device's own choice of onboard profile survives its coming back.
    const int onboard = how == ProfileCommit::Reapply ? CurrentOnboardProfile() : 0;
    DownloadReport download = DownloadInApplyOrder(onboard);
    if (!download.Failed() && download.report == 0 && MainLink().IsConnected()) {
        download = AfterProfileDownload(how, download);
    }
    return Outcome(CommitRecord::Profile, saved, download);
}

CommitOutcome CZidiraKeyedDevice::CommitKey(int key, const KeyEntry& entry) {
    if (!SetKeyEntry(key, entry)) return Outcome(CommitRecord::Key, SaveResult::NotTried, {});
    const SaveResult saved = SaveKeyList();
    // A key the profile could not keep is not sent: the device would hold what no file does.
    if (saved != SaveResult::Saved) return Outcome(CommitRecord::Key, saved, {});
    return Outcome(CommitRecord::Key, saved, DownloadKeysAndMacros());
}

CommitOutcome CZidiraKeyedDevice::CommitKeys(const std::vector<KeyEntry>& keys) {
    keys_ = keys;
    const SaveResult saved = SaveKeyList();
    AnnounceKeys();
    if (saved != SaveResult::Saved) return Outcome(CommitRecord::Key, saved, {});
    return Outcome(CommitRecord::Key, saved, DownloadKeysAndMacros());
}

CommitOutcome CZidiraKeyedDevice::CommitAll() {
    const SaveResult saved = SaveKeyList();
    if (saved != SaveResult::Saved) return Outcome(CommitRecord::Profile, saved, {});
    return Outcome(CommitRecord::Profile, saved, DownloadInApplyOrder(0));
}

CommitOutcome CZidiraKeyedDevice::CommitMacros() {
    return Outcome(CommitRecord::Macros, SaveResult::NotTried, DownloadKeysAndMacros());
}

}  // namespace rerov
