#include "devices/czidira_usb_device.h"

#include <algorithm>
#include <cstdint>

#include "profiles/basic_profile_data.h"
#include "profiles/profile_folders.h"
#include "profiles/profile_store.h"

namespace rerov {

namespace {

// The kinds whose secondary interface is a cable's: the keyboard's and the mouse's cable
// (which have a receiver too) and the mouse pad (a cable only).
bool UsesCableSlot(int kind) { return IsPairedCableKind(kind) || kind == kKindMousePad; }

}  // namespace

CZidiraUSBDevice::CZidiraUSBDevice(std::shared_ptr<HidBackend> backend)
    : mainLink_(backend), secondaryLink_(backend) {}

CZidiraUSBDevice::~CZidiraUSBDevice() {
    // The secondary interfaces are held by this object; release them before the links go.
    CloseSecondary(kKindKeyboard);
    CloseSecondary(kKindKeyboardReceiver);
}

void CZidiraUSBDevice::RequestResync() const {
    if (DeviceObserver* observer = Observer()) observer->ResyncWanted(config_.resyncDelayMs);
}

void CZidiraUSBDevice::SetObserver(DeviceObserver* observer) {
    observer_.store(observer);
    RepaintLights();
}

void CZidiraUSBDevice::Configure(const DeviceConfig& config) {
    config_ = config;
    config_.keyButtonCount = std::max(config.keyButtonCount, 0);
    config_.lightCount = std::max(config.lightCount, 0);
    lightColours_ =
        std::make_unique<std::atomic<uint32_t>[]>(static_cast<size_t>(config_.lightCount));
    for (int i = 0; i < config_.lightCount; ++i) lightColours_[i].store(0);
    RepaintLights();
}

void CZidiraUSBDevice::SetDeviceRecord(const SupportedDevice& record) { deviceRecord_ = record; }

void CZidiraUSBDevice::OpenSecondary(const std::string& path, int kind) {
    if (!UsesCableSlot(kind) && !IsReceiverKind(kind)) return;
    CloseSecondary(kind);
    if (UsesCableSlot(kind)) {
        std::lock_guard<std::mutex> guard(secondaryLink_.IoLock());
        // Read and write, shared: the system keeps delivering the interface's consumer keys.
        if (secondaryLink_.Wired().Open(path, kEventAccess)) {
            secondaryLink_.SetConnected(true);
        }
    } else {
        std::lock_guard<std::mutex> guard(secondaryLink_.SecondaryLinkLock());
        if (secondaryLink_.Receiver().Open(path, kEventAccess)) {
            secondaryLink_.SetLinkMode(LinkMode::Receiver);
        }
    }
}

void CZidiraUSBDevice::CloseSecondary(int kind) {
    if (UsesCableSlot(kind)) {
        std::lock_guard<std::mutex> guard(secondaryLink_.IoLock());
        secondaryLink_.SetConnected(false);
        secondaryLink_.Wired().Close();
    } else if (IsReceiverKind(kind)) {
        std::lock_guard<std::mutex> guard(secondaryLink_.SecondaryLinkLock());
        secondaryLink_.SetLinkMode(LinkMode::Wired);
        secondaryLink_.Receiver().Close();
    }
}

std::unique_ptr<InputReportReader>& CZidiraUSBDevice::ReaderOf(int kind) {
    return IsReceiverKind(kind) ? receiverReader_ : cableReader_;
}

const std::unique_ptr<InputReportReader>& CZidiraUSBDevice::ReaderOf(int kind) const {
    return IsReceiverKind(kind) ? receiverReader_ : cableReader_;
}

void CZidiraUSBDevice::StartEventReader(int kind) {
    if (!UsesCableSlot(kind) && !IsReceiverKind(kind)) return;
    std::unique_ptr<InputReportReader>& reader = ReaderOf(kind);
    if (reader) reader->Stop();
    reader = std::make_unique<InputReportReader>(secondaryLink_, IsReceiverKind(kind),
                                                 [this](uint16_t code) { HandleEventCode(code); });
    reader->Start();
}

void CZidiraUSBDevice::StopEventReader(int kind) {
    if (!UsesCableSlot(kind) && !IsReceiverKind(kind)) return;
    std::unique_ptr<InputReportReader>& reader = ReaderOf(kind);
    if (!reader) return;
    reader->Stop();
    reader.reset();
}

void CZidiraUSBDevice::StopEventReaders() {
    if (cableReader_) cableReader_->Stop();
    if (receiverReader_) receiverReader_->Stop();
}

bool CZidiraUSBDevice::IsInputThreadRunning(int kind) const {
    if (!UsesCableSlot(kind) && !IsReceiverKind(kind)) return false;
    const std::unique_ptr<InputReportReader>& reader = ReaderOf(kind);
    return reader && reader->IsRunning();
}

std::array<uint8_t, kDeviceInfoSize> CZidiraUSBDevice::DeviceInfo() const {
    std::lock_guard<std::mutex> guard(infoLock_);
    return deviceInfo_;
}

void CZidiraUSBDevice::SetDeviceInfo(const std::array<uint8_t, kDeviceInfoSize>& info) {
    std::lock_guard<std::mutex> guard(infoLock_);
    deviceInfo_ = info;
}

bool CZidiraUSBDevice::IsSecondaryOpen(int kind) const {
    // The link's two flags say which slot is open: connected for the cable, the receiver
    // mode for the receiver.
    if (UsesCableSlot(kind)) return secondaryLink_.IsConnected();
    if (IsReceiverKind(kind)) return secondaryLink_.IsReceiver();
    return false;
}

std::filesystem::path CZidiraUSBDevice::ProfileFolder() const {
    return rerov::ProfileFolder(config_.familyName);
}

std::filesystem::path CZidiraUSBDevice::DefaultProfilePath() const {
    return rerov::DefaultProfilePath(config_.familyName);
}

void CZidiraUSBDevice::SetHostLighting(int on) {
    hostLighting_.store(on);
    WakeLightFrames();
}

void CZidiraUSBDevice::SetPreviewVisible(bool visible) {
    previewVisible_.store(visible);
    WakeLightFrames();
    if (previewRunner_ != nullptr) previewRunner_->SetVisible(visible);
}

void CZidiraUSBDevice::StartAnimation() {
    if (previewRunner_ != nullptr) previewRunner_->Start();
}

void CZidiraUSBDevice::StopAnimation() {
    if (previewRunner_ != nullptr) previewRunner_->Stop();
}

bool CZidiraUSBDevice::IsAnimationRunning() const {
    return previewRunner_ != nullptr && previewRunner_->IsRunning();
}

preview::RunnerCounters CZidiraUSBDevice::AnimationCounters() const {
    return previewRunner_ != nullptr ? previewRunner_->Counters() : preview::RunnerCounters{};
}

void CZidiraUSBDevice::PublishPreviewColours(
    const std::array<uint32_t, preview::kLightSlots>& colours) {
    const int lights = std::min(LightCount(), preview::kLightSlots);
    for (int light = 0; light < lights; ++light) {
        SetLightColor(light, colours[static_cast<size_t>(light)]);
    }
}

void CZidiraUSBDevice::SetLightColoursShown(bool shown) {
    if (lightColoursShown_.exchange(shown) != shown) RepaintLights();
}

void CZidiraUSBDevice::RepaintLights() {
    repaintLights_.store(true);
    EndLightFrameRest();
}

void CZidiraUSBDevice::EndLightFrameRest() {
    // The plain load first: a running effect changes colours 64 times a second, and a
    // resting timer is rare then.
    if (lightFramesResting_.load() && lightFramesResting_.exchange(false)) WakeLightFrames();
}

bool CZidiraUSBDevice::RestLightFrames() {
    if (SendsLightFrames() || lastFrameChanged_) return false;
    lightFramesResting_.store(true);
    // A writer that changed a colour before the flag was set did not see it: look at the
    // generation after setting it (both sequentially consistent, so one of the two sees
    // the other).
    if (repaintLights_.load() ||
        (lightColoursShown_.load() && lightGeneration_.load() != seenGeneration_)) {
        lightFramesResting_.store(false);
        return false;
    }
    return true;
}

LightFrameCounters CZidiraUSBDevice::LightFrames() const {
    return {.offered = lightFramesOffered_.load(),
            .sent = lightFramesSent_.load(),
            .skipped = lightFramesSkipped_.load(),
            .resting = lightFramesResting_.load()};
}

void CZidiraUSBDevice::WakeLightFrames() {
    // The entry's frame timer stops while no frame has anywhere to go; this starts it.
    if (!WantsLightFrames()) return;
    if (DeviceObserver* observer = Observer()) observer->LightFramesWanted();
}

bool CZidiraUSBDevice::OpenProfile() {
    profileLoaded_ = false;
    const std::filesystem::path folder = ProfileFolder();
    if (folder.empty()) return false;
    ProfileStore store(DeviceKindOfFamily(config_.familyName), folder, DefaultProfilePath());
    if (store.Build() != StoreResult::Ok) return false;
    const std::filesystem::path path = store.CurrentProfilePath();
    if (path.empty()) return false;
    const int selected = store.Selected();
    profileName_ = selected >= 0 && selected < store.Count()
                       ? store.Entries()[static_cast<size_t>(selected)].name
                       : std::string();
    CBasicProfiledata& profile = Profile();
    profile.SetDefaultPath(DefaultProfilePath());
    profile.SetProfilePath(path);
    profile.SetLightConfigPath(LightConfigPath(folder));
    profile.LoadProfile(path);
    profile.LoadLightConfig(profile.GetLightConfigPath());
    profileLoaded_ = !profile.Document().isNull();
    return profileLoaded_;
}

SaveResult CZidiraUSBDevice::SaveRecord(const std::function<void(CBasicProfiledata&)>& write) {
    CBasicProfiledata& profile = Profile();
    // A record changed before any profile was open goes into the store's current one.
    if (!profileLoaded_ && !OpenProfile()) {
        write(profile);
        return SaveResult::NoProfile;
    }
    profile.LoadProfile(profile.GetProfilePath());
    write(profile);
    // A record saved while the device is away has not reached it: the device gets the
    // profile on its arrival.
    if (!MainLink().IsConnected()) profile.MarkUnsentEdits(true);
    return profile.Save() ? SaveResult::Saved : SaveResult::Failed;
}

CommitOutcome CZidiraUSBDevice::CommitLighting(const LightSetting& setting) {
    CommitOutcome outcome;
    outcome.record = CommitRecord::Lighting;
    MainLink().SetLightingSync(false);
    const LightingState before = lighting_.State();
    SetLightSetting(setting);
    outcome.download = WriteLightingToDevice();
    if (outcome.DeviceFailed()) {
        SetLightSetting(before.setting);
        lighting_.SetState(before);
        return outcome;
    }
    outcome.save = SaveRecord([&](CBasicProfiledata& data) { data.WriteLightInfo(setting); });
    // The preview takes the lighting whole from the profile (per-light records with it).
    ApplyLighting();
    return outcome;
}

CommitOutcome CZidiraUSBDevice::CommitAudioLighting(const rerov::AudioLightSetting& setting) {
    CommitOutcome outcome;
    outcome.record = CommitRecord::AudioLighting;
    outcome.save = SaveRecord([&](CBasicProfiledata& data) { data.WriteAudioLightInfo(setting); });
    ApplyLighting();
    return outcome;
}

void CZidiraUSBDevice::ReadAll() {
    ReadIdentity();
    ApplyProfile();
    if (ProfileLoaded() && Profile().HasUnsentEdits() && MainLink().IsConnected()) {
        SendUnsentEdits();
    } else if (TakesDeviceSettingsOnArrival() && ReadParameterBlock() == kResultSuccess) {
        CommitDeviceSettings();
    }
    AnnounceSettings();
    StartAnimation();
    OnArrived();
}

void CZidiraUSBDevice::SendUnsentEdits() {
    // The device's own settings are not taken this time; where the family reads them, the
    // read still tells what the device is on (its onboard profile), and the profile's
    // records are taken again over what it read.
    if (TakesDeviceSettingsOnArrival()) {
        ReadParameterBlock();
        ApplyProfile();
    }
    const DownloadReport sent = WriteProfileToDevice();
    if (sent.link != kResultSuccess) return;  // still unsent: next arrival
    SaveRecord([](CBasicProfiledata& data) { data.MarkUnsentEdits(false); });
}

void CZidiraUSBDevice::OnSyncRequest() {
    BeforeSyncRead();
    if (ReadParameterBlock() == kResultSuccess) CommitDeviceSettings();
    AnnounceSettings();
}

void CZidiraUSBDevice::StreamLightFrame() { PaintLightFrame(); }

void CZidiraUSBDevice::PaintLightFrame() {
    DeviceObserver* observer = Observer();
    if (observer == nullptr) return;
    const bool lightsShown = lightColoursShown_.load();
    // Read before the colours: a change stored meanwhile moves it on again, so the next
    // frame paints it.
    lightFramesOffered_.fetch_add(1);
    seenGeneration_ = lightGeneration_.load();
    const PaintedFrame frame{observer, lightsShown, lightsShown ? seenGeneration_ : 0};
    lastFrameChanged_ = repaintLights_.exchange(false) || frame != painted_;
    if (!lastFrameChanged_) return;
    painted_ = frame;
    observer->LightColoursChanged(
        lightsShown ? LightColours() : std::vector<uint32_t>(static_cast<size_t>(LightCount()), 0));
}

std::vector<uint32_t> CZidiraUSBDevice::LightColours() const {
    std::vector<uint32_t> colours(static_cast<size_t>(LightCount()));
    for (size_t light = 0; light < colours.size(); ++light)
        colours[light] = lightColours_[light].load();
    return colours;
}

void CZidiraUSBDevice::SetLightColor(int light, uint32_t value) {
    if (light < 0 || light >= LightCount()) return;
    // The generation moves after the store, so a reader that sees it sees the colour.
    if (lightColours_[light].exchange(value) != value) {
        lightGeneration_.fetch_add(1);
        // Under the keys the lights are dark whatever their colours: nothing to show.
        if (lightColoursShown_.load()) EndLightFrameRest();
    }
}

uint32_t CZidiraUSBDevice::GetLightColor(int light) const {
    if (light < 0 || light >= LightCount()) return 0;
    return lightColours_[light].load();
}

void CZidiraUSBDevice::OnUiThread(std::function<void()> work) {
    if (DeviceObserver* observer = Observer()) {
        observer->Post(std::move(work));
    } else {
        work();
    }
}

bool CZidiraUSBDevice::TakeProfileLighting() {
    if (!ProfileLoaded()) return false;
    LightingState state = lighting_.State();
    state.setting = Profile().ReadLightInfo();
    lighting_.SetState(state);
    lighting_.CustomLights().Load(Profile().ReadLightList());
    lighting_.SetEffectSteps(Profile().ReadCustomEffect());
    return true;
}

int CZidiraUSBDevice::ReadCurrentBlock(uint8_t* profile, uint8_t* block, size_t size,
                                       uint32_t stride) {
    DeviceLink& link = mainLink_;
    link.SetLightingSync(false);
    if (!link.IsConnected()) return kResultNoReply;
    const int result = link.ReadParameters(profile, 1, 0);
    if (result != kResultSuccess) return result;
    return link.ReadParameters(block, size, static_cast<uint16_t>(*profile * stride));
}

void CZidiraUSBDevice::Note(DownloadReport* report, int result) {
    if (report->link == kResultSuccess && result != kResultSuccess) report->link = result;
    if (report->link == kResultNoReply && result < kResultNoReply) report->link = result;
}

DownloadReport CZidiraUSBDevice::Finished(DownloadReport report, bool connectedAtStart) {
    if (connectedAtStart && report.link == kResultNoReply) report.link = kDownloadBrokenOff;
    return report;
}

void CZidiraUSBDevice::AnnounceSettings() {
    if (DeviceObserver* observer = Observer()) observer->SettingsChanged();
}

void CZidiraUSBDevice::SetLightSetting(const LightSetting& setting) {
    lighting_.SetSetting(setting);
    WakeLightFrames();
}

void CZidiraUSBDevice::SetAudioLightSetting(const AudioLightWords& words) {
    lighting_.SetAudio(words);
    if (DeviceObserver* observer = Observer()) observer->AudioLightingChanged(words);
}

void CZidiraUSBDevice::ReadPowerStatus() {
    DeviceLink& link = MainLink();
    if (!link.IsConnected() || !link.QueryReceiverLink()) return;
    std::array<uint8_t, kPowerStatusSize> status{};
    if (link.ReadStatus(status.data(), status.size(), 0) != kResultSuccess) return;
    // The link type is the host's knowledge, not the device's.
    status[kPowerLinkTypeByte] = link.IsReceiver() ? 1 : 0;
    {
        std::lock_guard<std::mutex> guard(powerLock_);
        powerStatus_ = status;
    }
    if (DeviceObserver* observer = Observer()) observer->PowerStatusRead(status);
}

std::array<uint8_t, kPowerStatusSize> CZidiraUSBDevice::PowerStatus() const {
    std::lock_guard<std::mutex> guard(powerLock_);
    return powerStatus_;
}

bool CZidiraUSBDevice::LinkGuard() { return MainLink().IsConnected(); }

int CZidiraUSBDevice::WriteBlockSession(int slot, uint32_t stride, const uint8_t* block,
                                        size_t size) {
    DeviceLink& link = MainLink();
    if (!link.IsConnected()) return kResultNoReply;
    // A slot past the parameter area's addresses cannot be written.
    if (slot < 0 || stride == 0 || static_cast<uint32_t>(slot) > UINT16_MAX / stride) {
        return kResultWriteFailed;
    }
    if (!LinkGuard()) return kResultNoReply;
    const int begun = link.BeginSession();
    if (begun != kResultSuccess) return begun;
    DownloadReport report{0, kResultSuccess};
    Note(&report, LinkGuard()
                      ? link.WriteParameters(block, size, static_cast<uint16_t>(slot * stride))
                      : kResultNoReply);
    Note(&report, LinkGuard() ? link.EndSession() : kResultNoReply);
    return report.link;
}

}  // namespace rerov
