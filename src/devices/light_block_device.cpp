#include "devices/light_block_device.h"

// Read-out, profile, the block both ways and the secondary interface of the light-block
// families.

#include <algorithm>

#include "device_link/family_description.h"

namespace rerov {

CLightBlockDevice::CLightBlockDevice(LightBlockFamily family, std::shared_ptr<HidBackend> backend)
    : CZidiraUSBDevice(std::move(backend)),
      family_(family),
      runner_(preview::MakeMousePadPreview(
          [this](const auto& colours) { PublishPreviewColours(colours); },
          [this] { return MainLink().IsConnected(); },
          [this] { return MainLink().LightingSync(); })) {
    UsePreview(runner_);
}

CLightBlockDevice::~CLightBlockDevice() {
    // The threads call into this object: they end before anything of it goes.
    StopAnimation();
    StopEventReaders();
}

// --- Read-out and profile ---

void CLightBlockDevice::ReadIdentity() {
    DeviceLink& link = MainLink();
    if (!family_.readsDeviceInfo || !link.IsConnected()) return;
    if (link.BeginSession() != kResultSuccess) return;
    std::array<uint8_t, kDeviceInfoSize> info{};
    if (link.ReadDeviceInfo(info.data()) == kResultSuccess) SetDeviceInfo(info);
    link.EndSession();
    // Every later write sends the device's own bytes back as it holds them.
    ReadParameterBlock();
}

bool CLightBlockDevice::ApplyProfile() {
    if (!OpenProfile()) return false;
    return ApplyLighting();
}

bool CLightBlockDevice::ApplyLighting() {
    if (!TakeProfileLighting()) return false;
    const LightSetting setting = Lighting().Setting();
    {
        std::lock_guard<std::mutex> guard(recordLock_);
        record_ = light_block::WithLighting(record_, setting);
    }
    // The profile's lighting starts the mode afresh, with its effect and per-light records.
    runner_.SetEffectSteps(Lighting().EffectSteps());
    runner_.ApplyLighting(preview::LightingInputOf(setting), Lighting().CustomLights().Settings());
    return true;
}

void CLightBlockDevice::LoadNameLists() {
    DeviceNameLists& lists = NameLists();
    lists = DeviceNameLists{};
    lightNames_.Fill(&lists, Config().defaultDataIndex, ProfileFolder(), folderFiles_);
}

void CLightBlockDevice::AnnounceSettings() {
    LoadNameLists();
    CZidiraUSBDevice::AnnounceSettings();
}

void CLightBlockDevice::SetLightSetting(const LightSetting& setting) {
    CZidiraUSBDevice::SetLightSetting(setting);
    {
        std::lock_guard<std::mutex> guard(recordLock_);
        record_ = light_block::WithLighting(record_, setting);
    }
    // A new mode index starts the mode afresh, as on the device.
    runner_.SetLighting(preview::LightingInputOf(setting));
}

// --- The block ---

DownloadReport CLightBlockDevice::WriteLightingToDevice() {
    return WriteParameterBlock({.slot = 0, .onboardProfile = 0, .screen = std::nullopt});
}

DownloadReport CLightBlockDevice::WriteParameterBlock(const ParameterBlockRequest& request) {
    if (!MainLink().IsConnected()) return {0, kResultNoReply};
    // The mode codes are the page's; a device shown before its lists were loaded gets them now.
    if (NameLists().modeCodes.empty()) LoadNameLists();
    const light_block::PadBytes block =
        light_block::EncodePadBlock(LightRecord(), NameLists().modeCodes);
    return Finished(
        {0, WriteBlockSession(request.slot, light_block::kWriteStride, block.data(), block.size())},
        true);
}

int CLightBlockDevice::ReadParameterBlock() {
    uint8_t profile = 0;
    std::array<uint8_t, light_block::kReadBlockSize> read{};
    // An unread block never replaces the record: the stored lighting stays.
    const int result =
        ReadCurrentBlock(&profile, read.data(), read.size(), light_block::kReadBlockSize);
    if (result != kResultSuccess) return result;
    light_block::PadBytes block{};
    std::copy_n(read.begin(), block.size(), block.begin());
    if (NameLists().modeCodes.empty()) LoadNameLists();
    const light_block::LightRecord decoded =
        light_block::DecodePadBlock(block, profile, NameLists().modeCodes);
    {
        std::lock_guard<std::mutex> guard(recordLock_);
        record_ = decoded;
    }
    // The synchronisation no longer holds the colours: the preview goes on at once.
    runner_.Wake();
    return kResultSuccess;
}

light_block::LightRecord CLightBlockDevice::LightRecord() const {
    std::lock_guard<std::mutex> guard(recordLock_);
    return record_;
}

CommitOutcome CLightBlockDevice::CommitDeviceSettings() {
    const LightSetting light = light_block::LightingOf(LightRecord(), Lighting().Setting());
    SetLightSetting(light);
    CommitOutcome outcome;
    outcome.record = CommitRecord::Lighting;
    outcome.download = {0, kResultNoReply};  // nothing written: the device holds it already
    outcome.save = SaveRecord([&](CBasicProfiledata& data) { data.WriteLightInfo(light); });
    ApplyLighting();
    return outcome;
}

// --- The secondary interface ---

void CLightBlockDevice::OpenSecondary(const std::string& path, int kind) {
    if (!IsEventInterface(kind) || IsSecondaryOpen(kind)) return;
    StopEventReader(kind);
    CZidiraUSBDevice::OpenSecondary(path, kind);
    if (IsSecondaryOpen(kind)) StartEventReader(kind);
}

void CLightBlockDevice::CloseSecondary(int kind) {
    if (!IsEventInterface(kind)) return;
    StopEventReader(kind);
    CZidiraUSBDevice::CloseSecondary(kind);
}

void CLightBlockDevice::HandleEventCode(uint16_t code) {
    if (code != kSyncRequestCode) return;
    RequestResync();
}

bool CLightBlockDevice::IsEventInterface(int kind) const {
    const FamilyDescription* family = FamilyDescriptionOf(FamilyIndex());
    return family != nullptr && family->hasSecondaryInterface && FamilyKindOf(kind) == family->kind;
}

}  // namespace rerov
