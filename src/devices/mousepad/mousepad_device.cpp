#include "devices/mousepad/mousepad_device.h"

// Read-out, profile, the block both ways and the secondary interface of the mouse pad.

#include <algorithm>

namespace rerov {

CZidiraMousePadDevice::CZidiraMousePadDevice(std::shared_ptr<HidBackend> backend)
    : CZidiraUSBDevice(std::move(backend)),
      runner_(preview::MakeMousePadPreview(
          [this](const auto& colours) { PublishPreviewColours(colours); },
          [this] { return MainLink().IsConnected(); },
          [this] { return MainLink().LightingSync(); })) {}

CZidiraMousePadDevice::~CZidiraMousePadDevice() {
    // The threads call into this object: they end before anything of it goes.
    StopAnimation();
    if (reader_) reader_->Stop();
}

// --- Read-out and profile ---

void CZidiraMousePadDevice::ReadAll() {
    DeviceLink& link = MainLink();
    if (link.IsConnected() && link.BeginSession() == kResultSuccess) {
        std::array<uint8_t, kDeviceInfoSize> info{};
        if (link.ReadDeviceInfo(info.data()) == kResultSuccess) {
            std::lock_guard<std::mutex> guard(infoLock_);
            deviceInfo_ = info;
        }
        link.EndSession();
    }
    ApplyProfile();
    // The pad's own bytes are known only after a read; its lighting then wins, as the
    // mouse's does, so the page and the pad agree from the start.
    if (ReadParameterBlock() == kResultSuccess) CommitDeviceLighting();
    ShowSettings();
    StartAnimation();
}

std::array<uint8_t, kDeviceInfoSize> CZidiraMousePadDevice::DeviceInfo() const {
    std::lock_guard<std::mutex> guard(infoLock_);
    return deviceInfo_;
}

bool CZidiraMousePadDevice::ApplyProfile() {
    if (!OpenProfile()) return false;
    return ApplyLighting();
}

bool CZidiraMousePadDevice::ApplyLighting() {
    if (!TakeProfileLighting()) return false;
    const LightSetting setting = Lighting().Setting();
    {
        std::lock_guard<std::mutex> guard(recordLock_);
        record_ = mousepad::WithLighting(record_, setting);
    }
    // The profile's lighting starts the mode afresh, with its effect and per-light records.
    runner_.SetEffectSteps(Lighting().EffectSteps());
    runner_.ApplyLighting(preview::LightingInputOf(setting), Lighting().CustomLights().Settings());
    return true;
}

void CZidiraMousePadDevice::LoadNameLists() {
    DeviceNameLists& lists = NameLists();
    lists = DeviceNameLists{};
    lightNames_.Fill(&lists, Config().defaultDataIndex, ProfileFolder(), folderFiles_);
}

void CZidiraMousePadDevice::ShowSettings() {
    LoadNameLists();
    CZidiraUSBDevice::ShowSettings();
}

void CZidiraMousePadDevice::SetLightSetting(const LightSetting& setting) {
    CZidiraUSBDevice::SetLightSetting(setting);
    {
        std::lock_guard<std::mutex> guard(recordLock_);
        record_ = mousepad::WithLighting(record_, setting);
    }
    // A new mode index starts the mode afresh, as on the pad.
    runner_.SetLighting(preview::LightingInputOf(setting));
}

// --- The pad's block ---

DownloadReport CZidiraMousePadDevice::WriteLightingToDevice() {
    return WriteParameterBlock({.slot = 0, .onboardProfile = 0, .screen = std::nullopt});
}

DownloadReport CZidiraMousePadDevice::WriteParameterBlock(const ParameterBlockRequest& request) {
    DeviceLink& link = MainLink();
    if (!link.IsConnected()) return {0, kResultNoReply};
    // A slot past the parameter area's addresses cannot be written.
    if (request.slot < 0 || request.slot > UINT16_MAX / static_cast<int>(mousepad::kWriteStride)) {
        return {0, kResultWriteFailed};
    }
    // The mode codes are the page's; a pad shown before its lists were loaded gets them now.
    if (NameLists().modeCodes.empty()) LoadNameLists();
    const mousepad::PadBytes block = mousepad::EncodePadBlock(LightRecord(), NameLists().modeCodes);
    DownloadReport report;
    Note(&report, link.BeginSession());
    if (report.link == kResultSuccess) {
        Note(&report,
             link.WriteParameters(block.data(), block.size(),
                                  static_cast<uint16_t>(request.slot * mousepad::kWriteStride)));
        Note(&report, link.EndSession());
    }
    return Finished(report, true);
}

int CZidiraMousePadDevice::ReadParameterBlock() {
    uint8_t profile = 0;
    std::array<uint8_t, mousepad::kReadBlockSize> read{};
    // An unread block never replaces the record: the stored lighting stays.
    const int result =
        ReadCurrentBlock(&profile, read.data(), read.size(), mousepad::kReadBlockSize);
    if (result != kResultSuccess) return result;
    mousepad::PadBytes block{};
    std::copy_n(read.begin(), block.size(), block.begin());
    if (NameLists().modeCodes.empty()) LoadNameLists();
    const mousepad::LightRecord decoded =
        mousepad::DecodePadBlock(block, profile, NameLists().modeCodes);
    {
        std::lock_guard<std::mutex> guard(recordLock_);
        record_ = decoded;
    }
    // The synchronisation no longer holds the colours: the preview goes on at once.
    runner_.Wake();
    return kResultSuccess;
}

mousepad::LightRecord CZidiraMousePadDevice::LightRecord() const {
    std::lock_guard<std::mutex> guard(recordLock_);
    return record_;
}

CommitOutcome CZidiraMousePadDevice::CommitDeviceLighting() {
    const LightSetting light = mousepad::LightingOf(LightRecord(), Lighting().Setting());
    SetLightSetting(light);
    CommitOutcome outcome;
    outcome.record = CommitRecord::Lighting;
    outcome.download = {0, kResultNoReply};  // nothing written: the pad holds it already
    outcome.save = SaveRecord([&](CBasicProfiledata& data) { data.WriteLightInfo(light); });
    ApplyLighting();
    return outcome;
}

// --- The secondary interface ---

void CZidiraMousePadDevice::OpenSecondary(const std::string& path, int kind) {
    if (kind != kKindMousePad || IsSecondaryOpen(kind)) return;
    if (reader_) reader_->Stop();
    CZidiraUSBDevice::OpenSecondary(path, kind);
    if (!IsSecondaryOpen(kind)) return;
    reader_ = std::make_unique<InputReportReader>(SecondaryLink(), false,
                                                  [this](uint16_t code) { HandleEventCode(code); });
    reader_->Start();
}

void CZidiraMousePadDevice::CloseSecondary(int kind) {
    if (kind != kKindMousePad) return;
    if (reader_) {
        reader_->Stop();
        reader_.reset();
    }
    CZidiraUSBDevice::CloseSecondary(kind);
}

bool CZidiraMousePadDevice::IsInputThreadRunning() const { return reader_ && reader_->IsRunning(); }

void CZidiraMousePadDevice::HandleEventCode(uint16_t code) {
    if (code != kSyncRequestCode) return;
    RequestResync();
}

void CZidiraMousePadDevice::OnSyncRequest() {
    // What the user changed on the pad becomes the profile's.
    if (ReadParameterBlock() == kResultSuccess) CommitDeviceLighting();
    ShowSettings();
}

// --- Preview ---

void CZidiraMousePadDevice::StartAnimation() { runner_.Start(); }

void CZidiraMousePadDevice::StopAnimation() { runner_.Stop(); }

void CZidiraMousePadDevice::SetPreviewVisible(bool visible) {
    CZidiraUSBDevice::SetPreviewVisible(visible);
    runner_.SetVisible(visible);
}

void CZidiraMousePadDevice::PublishPreviewColours(
    const std::array<uint32_t, preview::kLightSlots>& colours) {
    const int lights = std::min(LightCount(), preview::kMousePadLights);
    for (int light = 0; light < lights; ++light) {
        SetLightColor(light, colours[static_cast<size_t>(light)]);
    }
}

}  // namespace rerov
