#include "devices/keyboard/keyboard_device.h"

// The keyboard's commit operations: each edited record's one path to the profile file and
// the device, and the order in which a whole profile goes to the device.

#include "devices/keyboard/light_tables.h"
#include "devices/keyboard/parameter_block.h"
#include "model/macro/macro_library.h"

namespace rerov {

namespace {

// Keeps the first result of a download that was not success; a failure of the link is
// never hidden behind an earlier step that found no device.
void Note(DownloadReport* report, int result) {
    if (report->link == kResultSuccess && result != kResultSuccess) report->link = result;
    if (report->link == kResultNoReply && result < kResultNoReply) report->link = result;
}

// A device that was there when the download began and then gave no reply broke it off.
DownloadReport Finished(DownloadReport report, bool connectedAtStart) {
    if (connectedAtStart && report.link == kResultNoReply) report.link = kDownloadBrokenOff;
    return report;
}

CommitOutcome Outcome(CommitRecord record, SaveResult save, DownloadReport download) {
    CommitOutcome outcome;
    outcome.record = record;
    outcome.save = save;
    outcome.download = download;
    return outcome;
}

int ModeIndexOf(const LightSetting& light) { return light.bytes[LightSetting::kMode]; }

}  // namespace

bool CZidiraKeyboardDevice::MaySend(DownloadReport* refusal) {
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

DownloadReport CZidiraKeyboardDevice::WriteBlockReport(int onboardProfile) {
    DownloadReport report;
    if (!MaySend(&report)) return report;
    Note(&report, WriteParameterBlock({.slot = 0, .onboardProfile = onboardProfile}).link);
    return Finished(report, true);
}

DownloadReport CZidiraKeyboardDevice::WriteLightingToDevice() { return WriteBlockReport(0); }

DownloadReport CZidiraKeyboardDevice::DownloadInApplyOrder(int onboardProfile) {
    PruneMacroAssignments();
    ShowSettings();
    DownloadReport report;
    if (!MaySend(&report)) return report;
    Note(&report, WriteParameterBlock({.slot = 0, .onboardProfile = onboardProfile}).link);
    // A device that refused a report or went away gets nothing more.
    if (report.Failed()) return Finished(report, true);
    report.report = DownloadMacros(UsedMacros());
    Note(&report, lastDownloadLink_);
    if (report.Failed() || report.report > 0) return Finished(report, true);
    Note(&report, DownloadKeyAssignments(0));
    return Finished(report, true);
}

DownloadReport CZidiraKeyboardDevice::DownloadKeysAndMacros() {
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

CommitOutcome CZidiraKeyboardDevice::CommitProfile(ProfileCommit how) {
    SaveResult saved = SaveResult::NotTried;
    if (how == ProfileCommit::Defaults) {
        ApplyDefaultProfile();
        saved = lastSaveOk_ ? SaveResult::Saved : SaveResult::Failed;
    } else {
        ApplyProfile();
    }
    // The keyboard's own choice of onboard profile survives its coming back.
    const int onboard = how == ProfileCommit::Reapply ? CurrentOnboardProfile() : 0;
    DownloadReport download = DownloadInApplyOrder(onboard);
    const bool resetColours = how == ProfileCommit::LoadReset || how == ProfileCommit::Defaults;
    if (resetColours && !download.Failed() && download.report == 0 && MainLink().IsConnected()) {
        Note(&download, WriteCustomColors());
        download = Finished(download, true);
    }
    return Outcome(CommitRecord::Profile, saved, download);
}

CommitOutcome CZidiraKeyboardDevice::CommitAll() {
    const SaveResult saved = SaveKeyList();
    if (saved != SaveResult::Saved) return Outcome(CommitRecord::Profile, saved, {});
    return Outcome(CommitRecord::Profile, saved, DownloadInApplyOrder(0));
}

CommitOutcome CZidiraKeyboardDevice::CommitSystemSettings(const KeyboardSystemSettings& settings) {
    const KeyboardSystemSettings before = SystemSettings();
    SetSystemSettings(settings.words[0], settings.words[1], settings.words[2]);
    const DownloadReport download = WriteBlockReport(0);
    if (download.Failed()) {
        SetSystemSettings(before.words[0], before.words[1], before.words[2]);
        return Outcome(CommitRecord::SystemSettings, SaveResult::NotTried, download);
    }
    const SaveResult saved = SaveRecord([&settings](CBasicProfiledata& data) {
        static_cast<CKeyboardProfiledata&>(data).WriteKeyboardSystem(settings);
    });
    return Outcome(CommitRecord::SystemSettings, saved, download);
}

bool CZidiraKeyboardDevice::SetSelectedKeyEntry(const KeyEntry& entry) {
    return SetKeyEntry(SelectedKey(), entry);
}

bool CZidiraKeyboardDevice::SetKeyEntry(int key, const KeyEntry& entry) {
    if (key < 0 || static_cast<size_t>(key) >= keys_.size()) return false;
    KeyEntry& stored = keys_[static_cast<size_t>(key)];
    const uint16_t keyIndex = stored.current.keyIndex;
    stored = entry;
    stored.current.keyIndex = keyIndex;
    stored.defaults.keyIndex = keyIndex;
    RefreshKeyLabels();
    return true;
}

CommitOutcome CZidiraKeyboardDevice::CommitKey(int key, const KeyEntry& entry) {
    if (!SetKeyEntry(key, entry)) return Outcome(CommitRecord::Key, SaveResult::NotTried, {});
    const SaveResult saved = SaveKeyList();
    // A key the profile could not keep is not sent: the device would hold what no file does.
    if (saved != SaveResult::Saved) return Outcome(CommitRecord::Key, saved, {});
    return Outcome(CommitRecord::Key, saved, DownloadKeysAndMacros());
}

CommitOutcome CZidiraKeyboardDevice::CommitKeys(const std::vector<KeyEntry>& keys) {
    keys_ = keys;
    const SaveResult saved = SaveKeyList();
    RefreshKeyLabels();
    if (saved != SaveResult::Saved) return Outcome(CommitRecord::Key, saved, {});
    return Outcome(CommitRecord::Key, saved, DownloadKeysAndMacros());
}

CommitOutcome CZidiraKeyboardDevice::CommitSelectedKey(const KeyEntry& entry) {
    return CommitKey(SelectedKey(), entry);
}

CommitOutcome CZidiraKeyboardDevice::CommitMacros() {
    return Outcome(CommitRecord::Macros, SaveResult::NotTried, DownloadKeysAndMacros());
}

CommitOutcome CZidiraKeyboardDevice::CommitCustomColours(const std::vector<int>& lights,
                                                         int paletteIndex, int group) {
    const LightSetting setting = Lighting().Setting();
    if (ModeIndexOf(setting) != keyboard::kCustomModeIndex) {
        return Outcome(CommitRecord::CustomColours, SaveResult::NotTried, {});
    }
    const uint32_t painted =
        keyboard::ColourWord(setting.bytes[LightSetting::kRed], setting.bytes[LightSetting::kGreen],
                             setting.bytes[LightSetting::kBlue], 0xFF);
    std::vector<std::pair<int, uint32_t>> before;
    for (int light : lights) {
        if (light < 0 || light >= LightCount()) continue;
        before.emplace_back(light, GetLightColor(light));
        SetLightColor(light, painted);
        // The preview paints the list on its next tick: it must paint this colour too.
        runner_.SetCustomColour(light, painted);
    }
    lastPaletteIndex_ = paletteIndex + 1;
    if (before.empty() || group < 0) {
        return Outcome(CommitRecord::CustomColours, SaveResult::NotTried, {});
    }

    DownloadReport download;
    if (MaySend(&download)) {
        Note(&download,
             WriteCustomSlot(keyboard::BuildPaletteMap(LedColours(), KeyPositionCount(),
                                                       static_cast<uint8_t>(lastPaletteIndex_))));
        download = Finished(download, true);
    }
    if (download.Failed()) {
        for (const auto& [light, colour] : before) {
            SetLightColor(light, colour);
            runner_.SetCustomColour(light, colour);
        }
        return Outcome(CommitRecord::CustomColours, SaveResult::NotTried, download);
    }
    std::vector<KeyColor> colours(static_cast<size_t>(LightCount()));
    for (int j = 0; j < LightCount(); ++j) {
        const uint32_t c = GetLightColor(j);
        colours[static_cast<size_t>(j)] = {keyboard::RedOf(c), keyboard::GreenOf(c),
                                           keyboard::BlueOf(c), keyboard::BrightnessOf(c)};
    }
    bool written = true;
    SaveResult saved = SaveRecord([&](CBasicProfiledata& data) {
        written = static_cast<CKeyboardProfiledata&>(data).WriteKeyColors(colours, group);
    });
    if (!written && saved == SaveResult::Saved) saved = SaveResult::Failed;
    return Outcome(CommitRecord::CustomColours, saved, download);
}

CommitOutcome CZidiraKeyboardDevice::CommitCustomGroup(int group) {
    const SaveResult saved = SaveRecord([group](CBasicProfiledata& data) {
        static_cast<CKeyboardProfiledata&>(data).WriteCustomGroupIndex(group);
    });
    return Outcome(CommitRecord::CustomColours, saved, {});
}

CommitOutcome CZidiraKeyboardDevice::CommitDeviceSettings() {
    const LightSetting light = Lighting().Setting();
    const KeyboardSystemSettings system = SystemSettings();
    const SaveResult saved = SaveRecord([&](CBasicProfiledata& data) {
        auto& keyboardData = static_cast<CKeyboardProfiledata&>(data);
        keyboardData.WriteKeyboardSystem(system);
        keyboardData.WriteLightInfo(light);
    });
    return Outcome(CommitRecord::Profile, saved, {});
}

}  // namespace rerov
