#include "devices/keyboard/keyboard_device.h"

// Read-out, profile, keys, labels, marks and macros of the keyboard, and the order in which
// a profile goes to the device.

#include <algorithm>

#include "devices/audio_light_input.h"
#include "devices/keyboard/key_labels.h"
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
      keyLabels_(kKeyboardKeyCount),
      keyMarks_(kKeyboardKeyCount),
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

void CZidiraKeyboardDevice::InitPage() {
    CZidiraUSBDevice::InitPage();
    LoadNameLists();
}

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

void CZidiraKeyboardDevice::LoadNameLists() {
    CZidiraKeyedDevice::LoadNameLists();
    macroNames_ = NameLists().macroNames;
}

// --- Profile ---

void CZidiraKeyboardDevice::TakeProfileRecords() {
    Keys() = profile_.ReadKeyList();
    ApplyLighting();
    const KeyboardSystemSettings settings = profile_.ReadKeyboardSystem();
    SetSystemSettings(settings.words[0], settings.words[1], settings.words[2]);
}

void CZidiraKeyboardDevice::ShowSettings() {
    LoadNameLists();
    RefreshKeyLabels();
    CZidiraUSBDevice::ShowSettings();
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

void CZidiraKeyboardDevice::SelectKey(int key) {
    CZidiraKeyedDevice::SelectKey(key);
    const std::vector<int> changed =
        SelectKeyMarks(&keyMarks_, Keys(), key, [this](int i) { return HasKeyButtonFor(i); });
    for (int i : changed) ShowMarks(i);
}

std::string CZidiraKeyboardDevice::KeyName(int key) const {
    return DefaultKeyName(key,
                          [this](const std::string& languageKey) { return Text(languageKey); });
}

bool CZidiraKeyboardDevice::HasKeyButtonFor(int key) const {
    if (key < 0 || key >= Config().keyButtonCount) return false;
    const DevicePageView* view = View();
    return view == nullptr || view->HasKeyButton(key);
}

void CZidiraKeyboardDevice::ShowMarks(int key) {
    if (key < 0 || static_cast<size_t>(key) >= keyMarks_.size()) return;
    const KeyMarkFlags& marks = keyMarks_[static_cast<size_t>(key)];
    if (DevicePageView* view = View()) view->ShowKeyMarks(key, marks.changed, marks.pendingMark);
}

void CZidiraKeyboardDevice::RefreshKeyLabels() {
    std::fill(keyLabels_.begin(), keyLabels_.end(), std::string());
    const size_t count = std::min(Keys().size(), keyLabels_.size());
    for (size_t i = 0; i < count; ++i) {
        const std::string label = LabelOf(Keys()[i].current);
        if (!label.empty()) ApplyKeyLabel(static_cast<int>(i), label);
    }
}

void CZidiraKeyboardDevice::ApplyKeyLabel(int key, const std::string& label) {
    if (!HasKeyButtonFor(key) || static_cast<size_t>(key) >= keyLabels_.size()) return;
    const auto text = [this](const std::string& languageKey) { return Text(languageKey); };
    const std::string name = DefaultKeyName(key, text);
    keyLabels_[static_cast<size_t>(key)] = label;
    // A key whose own name is not its label (a media or function key, named from another
    // table) still counts as unchanged while it has its default assignment; else every such
    // key would carry the mark in a fresh profile.
    bool unchanged = LabelIsDefaultName(name, label);
    if (!unchanged && static_cast<size_t>(key) < Keys().size()) {
        const KeyEntry& entry = Keys()[static_cast<size_t>(key)];
        unchanged = entry.current.type == entry.defaults.type &&
                    entry.current.value == entry.defaults.value &&
                    entry.current.code == entry.defaults.code;
    }
    keyMarks_[static_cast<size_t>(key)].changed = unchanged;
    if (DevicePageView* view = View()) view->SetKeyLabel(key, KeyToolTipText(name, label, text));
    ShowMarks(key);
}

std::string CZidiraKeyboardDevice::KeyLabel(int key) const {
    if (key < 0 || static_cast<size_t>(key) >= keyLabels_.size()) return {};
    return keyLabels_[static_cast<size_t>(key)];
}

std::string CZidiraKeyboardDevice::LabelOf(const KeyAssignment& assignment) const {
    return AssignmentLabel(assignment, macroNames_,
                           [this](const std::string& key) { return Text(key); });
}

void CZidiraKeyboardDevice::ClearKeyMarks() {
    for (size_t i = 0; i < keyMarks_.size(); ++i) {
        keyMarks_[i] = KeyMarkFlags{};
        if (HasKeyButtonFor(static_cast<int>(i))) ShowMarks(static_cast<int>(i));
    }
}

void CZidiraKeyboardDevice::RefreshKeyMarks() {
    for (size_t i = 0; i < keyMarks_.size(); ++i) {
        const bool isDefault = i >= Keys().size() || IsDefaultAssignment(Keys()[i]);
        keyMarks_[i] = KeyMarkFlags{isDefault, true, false};
        if (HasKeyButtonFor(static_cast<int>(i))) ShowMarks(static_cast<int>(i));
    }
}

KeyMarkFlags CZidiraKeyboardDevice::KeyMarks(int key) const {
    if (key < 0 || static_cast<size_t>(key) >= keyMarks_.size()) return {};
    return keyMarks_[static_cast<size_t>(key)];
}

// --- Macros ---

}  // namespace rerov
