#include "devices/keyboard/keyboard_device.h"

// Read-out, profile, keys and macros of the keyboard, and the order in which
// a profile goes to the device.

#include "devices/audio_light_input.h"
#include "devices/keyboard/keyboard_position_maps.h"

namespace rerov {

namespace {

std::atomic<uint16_t> gProfileReloadMarker{0};

uint8_t Lookup(const std::map<uint8_t, uint8_t>& map, int key) {
    if (key < 0 || key >= kKeyboardKeyCount) return kNoKeyboardPosition;
    const auto found = map.find(static_cast<uint8_t>(key));
    return found == map.end() ? kNoKeyboardPosition : found->second;
}

}  // namespace

CZidiraKeyboardDevice::CZidiraKeyboardDevice(std::shared_ptr<HidBackend> backend)
    : CZidiraKeyedDevice(std::move(backend), kDownloadKeyCount),
      frameSender_(
          [this](const std::vector<uint8_t>& frame) {
              return MainLink().StreamLightFrame(frame.data(), frame.size());
          },
          [this](int result) {
              if (result == kResultSuccess) CountLightFrame(true);
          },
          kFailedLightWritePause),
      runner_([this](const auto& colours) { PublishPreviewColours(colours); },
              [this] { return MainLink().IsConnected(); },
              [this] { return MainLink().LightingSync(); }, preview::ClockSeededRandom()) {
    profile_.SetDeviceSlot(0);
    UseProfileData(profile_);
    UsePreview(runner_);
}

uint16_t CZidiraKeyboardDevice::ProfileReloadMarker() { return gProfileReloadMarker.load(); }
void CZidiraKeyboardDevice::SetProfileReloadMarker(uint16_t marker) {
    gProfileReloadMarker.store(marker);
}

// --- Page set-up and read-out ---

bool CZidiraKeyboardDevice::ReadGeometry() {
    DeviceLink& link = MainLink();
    SetReadOut(false);
    SetReadOutResult(kResultNoReply);
    if (!link.IsConnected()) return false;
    link.BeginSession();
    std::array<uint8_t, kDeviceInfoBlockSize> info{};
    // A failed read keeps the block as it was, and the read-out is not whole.
    const int infoRead = link.ReadDeviceInfo(info.data());
    if (infoRead != kResultSuccess) {
        SetReadOutResult(infoRead);
        link.EndSession();
        return false;
    }
    SetDeviceInfo(info);
    const int count = KeyPositionCount();
    // More positions than a table page holds: the device expects nothing more, not even the
    // end of the session.
    if (!link.SetBlockLength(count * 3)) return false;
    std::vector<uint8_t> factory(kKeyboardTableSize, 0);
    std::vector<uint8_t> leds(kKeyboardTableSize, 0);
    const int keyRead = link.ReadKeyTable(factory.data());
    const int ledRead = keyRead == kResultSuccess ? link.ReadLedTable(leds.data()) : keyRead;
    link.EndSession();
    // Half-read tables would map keys to the wrong positions: keep the last good ones.
    SetReadOutResult(ledRead);
    if (ledRead != kResultSuccess) return false;
    PositionMaps maps = BuildPositionMaps(factory, leds, count);
    {
        SetFactoryKeyTable(std::move(factory));
        std::lock_guard<std::mutex> guard(tablesLock_);
        ledTable_ = std::move(leds);
    }
    PublishGeometry(std::move(maps));
    return true;
}

void CZidiraKeyboardDevice::PublishGeometry(PositionMaps maps) {
    PublishPositionMaps(std::move(maps));
    SetReadOut(true);
}

std::vector<uint8_t> CZidiraKeyboardDevice::LedTable() const {
    std::lock_guard<std::mutex> guard(tablesLock_);
    return ledTable_;
}

uint8_t CZidiraKeyboardDevice::KeyPosition(int key) const {
    return Lookup(PositionMapsSnapshot()->keyPosition, key);
}

uint8_t CZidiraKeyboardDevice::LedNumber(int key) const {
    return Lookup(PositionMapsSnapshot()->lightPosition, key);
}

// --- Profile ---

void CZidiraKeyboardDevice::TakeProfileRecords() {
    Keys() = profile_.ReadKeyList();
    ApplyLighting();
    const KeyboardSystemSettings settings = profile_.ReadKeyboardSystem();
    SetSystemSettings(settings.words[0], settings.words[1], settings.words[2]);
}

bool CZidiraKeyboardDevice::ApplyLighting() {
    if (!TakeProfileLighting()) return false;
    const rerov::AudioLightSetting audio = profile_.ReadAudioLightInfo();
    const AudioLightWords audioWords = PackAudioLight(audio);
    CZidiraUSBDevice::SetAudioLightSetting(audioWords);

    // The custom colours go first: mode 19 starts from them.
    runner_.SetCustomColours(CustomGroupColours());
    runner_.SetEffectSteps(Lighting().EffectSteps());
    runner_.SetAudio(AudioInputOf(audio));
    runner_.ApplyLighting(preview::LightingInputOf(Lighting().Setting()),
                          Lighting().CustomLights().Settings());
    return true;
}

// --- Keys ---

void CZidiraKeyboardDevice::SetSecondaryKeyList(const std::vector<KeyEntry>& keys) {
    secondaryKeys_ = keys;
    profile_.WriteSecondaryKeyList(keys);
}

}  // namespace rerov
