/*
 * Builds the mouse's parameter block from the object's stages, active stage, system settings,
 * lighting, correction presets and screen size, and reads a profile's block back into the block
 * copy, the device light record, the lighting state and the active stage. Each block-backed commit
 * goes through CommitBlockSetting: it snapshots stages, active stage and system settings under
 * parametersLock_, stores the new value, calls WriteBlockReport(0), and restores the snapshot
 * without saving when that write fails. The profile record is saved only after a write that did
 * not fail. Pointer and device settings are saved to the profile with no device write, and
 * shooting patterns are sent in a session of their own.
 */
#include "devices/mouse/mouse_device.h"

// The mouse's parameter block both ways, its stages, report rate and pointer settings with
// their commit operations, and the shooting patterns.

#include <algorithm>

#include "devices/mouse/shoot_data.h"
#include "devices/mouse/stage_rules.h"

namespace rerov {

// --- Device writes and reads ---

ParameterBlockRequest CZidiraMouseDevice::BlockRequest(int onboardProfile) const {
    // Slot 0 and the last known screen size. The profile number only fills the block's profile
    // byte.
    return {.slot = 0, .onboardProfile = onboardProfile, .screen = LastScreenSize()};
}

DownloadReport CZidiraMouseDevice::WriteLightingToDevice() { return WriteBlockReport(0); }

DownloadReport CZidiraMouseDevice::WriteParameterBlock(const ParameterBlockRequest& request) {
    // With no connection nothing is encoded, and the report carries kResultNoReply.
    if (!MainLink().IsConnected()) return {0, kResultNoReply};
    // A request without a screen size falls back on the last known one.
    const ScreenSize screen = request.screen.value_or(LastScreenSize());
    mouse::BlockInputs inputs;
    inputs.profile = static_cast<uint8_t>(request.onboardProfile);
    inputs.flag = mouse::kWriteFlag;
    inputs.light = Lighting().Setting();
    {
        // Stages, active stage and system settings are copied under one lock, so a commit running
        // at the same time cannot give the block half of its new values.
        std::lock_guard<std::mutex> guard(parametersLock_);
        inputs.stages = stages_;
        inputs.activeStage = static_cast<uint8_t>(activeStage_);
        inputs.system = system_;
    }
    // The presets are read outside parametersLock_, straight from the profile.
    inputs.correctPresets = profile_.ReadCorrectPresets();
    inputs.screenWidth = static_cast<uint16_t>(screen.width);
    inputs.screenHeight = static_cast<uint16_t>(screen.height);
    // The mode codes map the page's light mode indices to the codes the mouse uses.
    const mouse::ParameterBytes block = mouse::EncodeParameterBlock(inputs, NameLists().modeCodes);

    // The block copy and light record stay what the mouse said: a write is not a read.
    return {0,
            WriteBlockSession(request.slot, mouse::kParameterStride, block.data(), block.size())};
}

int CZidiraMouseDevice::ReadParameterBlock() {
    DeviceLink& link = MainLink();
    // The page now follows the mouse's own lighting, not the synchronised one.
    link.SetLightingSync(false);
    // The runner is woken before the link checks, so this happens even when the read returns
    // early.
    runner_.Wake();
    // An unread block never replaces what the object and the profile hold.
    if (!link.IsConnected() || !LinkGuard()) return kResultNoReply;
    uint8_t profile = 0;
    // One byte at offset 0 gives the onboard profile the mouse is on, and that profile picks where
    // the block is read.
    int result = link.ReadParameters(&profile, 1, 0);
    if (result != kResultSuccess) return result;
    mouse::ParameterBytes block{};
    // For example, profile 2 reads from 2 × kParameterStride. The offset is narrowed to 16 bits
    // for the read.
    result = link.ReadParameters(block.data(), block.size(),
                                 static_cast<uint16_t>(mouse::BlockOffset(profile)));
    if (result != kResultSuccess) return result;

    // The current lighting is the base the decode writes over, so fields the block does not carry
    // keep their values.
    LightingState state = Lighting().State();
    {
        std::lock_guard<std::mutex> guard(parametersLock_);
        // The decode reads lightRecord_, and its result replaces the copy, the record and the
        // active stage together under the same lock.
        const mouse::DecodedParameters decoded = mouse::DecodeParameterBlock(
            block, profile, lightRecord_, state.setting, NameLists().modeCodes);
        blockCopy_ = decoded.copy;
        lightRecord_ = decoded.record;
        state.setting = decoded.light;
        activeStage_ = decoded.activeStage;
    }
    // The new lighting goes to the lighting state and the preview only after the lock is released.
    Lighting().SetState(state);
    runner_.SetLighting(preview::LightingInputOf(state.setting));
    SetCurrentOnboardProfile(profile);
    return kResultSuccess;
}

// Returns a copy taken under the lock, so callers never see a block while a read is replacing it.
mouse::ParameterBytes CZidiraMouseDevice::BlockCopy() const {
    std::lock_guard<std::mutex> guard(parametersLock_);
    return blockCopy_;
}

mouse::DeviceLightRecord CZidiraMouseDevice::DeviceLightRecord() const {
    std::lock_guard<std::mutex> guard(parametersLock_);
    return lightRecord_;
}

DownloadReport CZidiraMouseDevice::DownloadShootData() {
    DownloadReport report;
    // MaySend decides whether anything is sent at all. The report it fills is returned as it is.
    if (!MaySend(&report)) return report;
    DeviceLink& link = MainLink();
    if (!LinkGuard()) {
        Note(&report, kResultNoReply);
        return Finished(report, true);
    }
    // The information block is read and stored before the patterns are built. A failed read stops
    // before any session opens.
    std::array<uint8_t, kDeviceInfoBlockSize> info{};
    Note(&report, link.ReadDeviceInfo(info.data()));
    if (report.link != kResultSuccess) return Finished(report, true);
    SetDeviceInfo(info);
    const std::vector<uint8_t> blob = mouse::BuildShootBlob(ProfileFolder());
    // With no blob, -1 is returned as the report, and Finished is not called.
    if (blob.empty()) {
        report.report = -1;
        return report;
    }
    Note(&report, LinkGuard() ? link.BeginSession() : kResultNoReply);
    if (report.link == kResultSuccess) Note(&report, link.WriteShootData(blob.data(), blob.size()));
    // The session is ended even when the write failed. It is skipped only when LinkGuard refuses.
    Note(&report, LinkGuard() ? link.EndSession() : kResultNoReply);
    return Finished(report, true);
}

// --- Stages, report rate, pointer settings ---

std::vector<DpiStage> CZidiraMouseDevice::GetStages() const {
    std::lock_guard<std::mutex> guard(parametersLock_);
    return stages_;
}

int CZidiraMouseDevice::ActiveStage() const {
    std::lock_guard<std::mutex> guard(parametersLock_);
    return activeStage_;
}

MouseSystemSettings CZidiraMouseDevice::SystemSettings() const {
    std::lock_guard<std::mutex> guard(parametersLock_);
    return system_;
}

int CZidiraMouseDevice::ReportRateOption() const {
    return mouse::ReportRateOption(mouse::ReportRateStage(SystemSettings()));
}

CommitOutcome CZidiraMouseDevice::CommitBlockSetting(
    CommitRecord record, const std::function<void()>& store,
    const std::function<void(CMouseProfiledata&)>& save) {
    std::vector<DpiStage> stages;
    int active = 0;
    MouseSystemSettings system;
    {
        std::lock_guard<std::mutex> guard(parametersLock_);
        // The snapshot is taken before store runs. store takes the lock itself, so it must not be
        // called while this lock is held.
        stages = stages_;
        active = activeStage_;
        system = system_;
    }
    store();
    const DownloadReport download = WriteBlockReport(0);
    // On a failed write all three fields are put back from the snapshot, including ones store did
    // not touch.
    if (download.Failed()) {
        std::lock_guard<std::mutex> guard(parametersLock_);
        stages_ = std::move(stages);
        activeStage_ = active;
        system_ = system;
        return Outcome(record, SaveResult::NotTried, download);
    }
    const SaveResult saved = SaveRecord(
        [&save](CBasicProfiledata& data) { save(static_cast<CMouseProfiledata&>(data)); });
    return Outcome(record, saved, download);
}

CommitOutcome CZidiraMouseDevice::CommitStages(const std::vector<DpiStage>& stages) {
    // Stages are cleaned against the scale's highest slider position before any of them reach the
    // object or the file.
    const std::vector<DpiStage> kept = mouse::SanitizedStages(stages, Scale().highest);
    return CommitBlockSetting(
        CommitRecord::Stages,
        [&] {
            std::lock_guard<std::mutex> guard(parametersLock_);
            // The profile file keeps its stages past a shorter list: so does the object.
            if (stages_.size() < kept.size()) stages_.resize(kept.size());
            // For example, with five stages held and three sent, stages 1 to 3 are replaced and 4
            // to 5 stay. With two held and three sent, the list first grows to three.
            std::copy(kept.begin(), kept.end(), stages_.begin());
        },
        [&](CMouseProfiledata& data) { data.WriteDpiStages(kept); });
}

CommitOutcome CZidiraMouseDevice::CommitActiveStage(int stage) {
    // A stage number outside the allowed range gives a Stages outcome with nothing written or
    // saved.
    if (!mouse::IsStageNumber(stage))
        return Outcome(CommitRecord::Stages, SaveResult::NotTried, {});
    return CommitBlockSetting(
        CommitRecord::Stages,
        [&] {
            std::lock_guard<std::mutex> guard(parametersLock_);
            activeStage_ = stage;
        },
        [stage](CMouseProfiledata& data) { data.SetActiveStage(stage); });
}

CommitOutcome CZidiraMouseDevice::CommitReportRate(int stage) {
    // The new settings are computed once from a locked copy. Both lambdas use them by reference,
    // which holds because CommitBlockSetting runs them before returning.
    const MouseSystemSettings system =
        mouse::WithReportRate(SystemSettings(), static_cast<uint16_t>(stage));
    return CommitBlockSetting(
        CommitRecord::SystemSettings,
        [&] {
            std::lock_guard<std::mutex> guard(parametersLock_);
            system_ = system;
        },
        [&](CMouseProfiledata& data) { data.WriteMouseSystem(system); });
}

CommitOutcome CZidiraMouseDevice::CommitMouseSystem(const MouseSystemSettings& settings) {
    // The pointer settings are the profile's only: the mouse and the system never get them.
    MouseSystemSettings system;
    {
        std::lock_guard<std::mutex> guard(parametersLock_);
        // Only the pointer fields of settings are merged in, and the report-rate part of system_
        // stays as it is.
        system_ = mouse::WithPointerSettings(system_, settings);
        system = system_;
    }
    const SaveResult saved = SaveRecord([&system](CBasicProfiledata& data) {
        static_cast<CMouseProfiledata&>(data).WriteMouseSystem(system);
    });
    return Outcome(CommitRecord::SystemSettings, saved, {});
}

CommitOutcome CZidiraMouseDevice::CommitDeviceSettings() {
    // Lighting and active stage are read first. The save then writes both into the profile, and
    // the mouse is not written.
    const LightSetting light = Lighting().Setting();
    const int active = ActiveStage();
    const SaveResult saved = SaveRecord([&](CBasicProfiledata& data) {
        auto& mouseData = static_cast<CMouseProfiledata&>(data);
        mouseData.SetActiveStage(active);
        mouseData.WriteLightInfo(light);
    });
    return Outcome(CommitRecord::Profile, saved, {});
}

CommitOutcome CZidiraMouseDevice::CommitShootData() {
    // The profile is never saved here. The outcome carries only the shooting-pattern download.
    return Outcome(CommitRecord::ShootData, SaveResult::NotTried, DownloadShootData());
}

}  // namespace rerov
