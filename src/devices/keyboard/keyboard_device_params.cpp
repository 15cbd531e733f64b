#include "devices/keyboard/keyboard_device.h"

// Parameter block, system settings and lighting data.

#include <thread>

#include "devices/keyboard/parameter_block.h"

namespace rerov {

namespace {

bool IsHostModeIndex(int mode) {
    return mode == keyboard::kHostModeIndexA || mode == keyboard::kHostModeIndexB;
}

int ModeIndexOf(const LightSetting& light) { return light.bytes[LightSetting::kMode]; }

}  // namespace

DownloadReport CZidiraKeyboardDevice::WriteParameterBlock(const ParameterBlockRequest& request) {
    // The keyboard's block has no screen size.
    return {0, WriteBlock(request.slot, request.onboardProfile)};
}

int CZidiraKeyboardDevice::WriteBlock(int slot, int profile) {
    const keyboard::ParameterBytes block = keyboard::EncodeParameterBlock(
        ParameterBlock(), static_cast<uint8_t>(profile), Lighting().Setting(), SystemSettings(),
        NameLists().modeCodes);
    const int result = WriteBlockSession(slot, kParameterBlockSize, block.data(), block.size());
    if (result == kResultSuccess) {
        std::lock_guard<std::mutex> guard(parametersLock_);
        // The device's own bytes may have changed meanwhile (a profile report): keep them.
        const uint8_t field = parameterBlock_[keyboard::kProfileFieldByte];
        parameterBlock_ = block;
        parameterBlock_[keyboard::kProfileFieldByte] = field;
    }
    return result;
}

int CZidiraKeyboardDevice::ReadParameterBlock(int* currentProfile) {
    uint8_t profile = 0;
    keyboard::ParameterBytes block{};
    // An unread block never replaces what the object and the profile hold.
    const int result = ReadCurrentBlock(&profile, block.data(), block.size(), kParameterBlockSize);
    if (result != kResultSuccess) return result;

    block[keyboard::kProfileByte] = profile;
    block[keyboard::kZeroByte] = 0;
    SetCurrentOnboardProfile(profile);
    if (currentProfile != nullptr) *currentProfile = profile;

    LightingState state = Lighting().State();
    const int previousMode = ModeIndexOf(state.setting);
    {
        std::lock_guard<std::mutex> guard(parametersLock_);
        parameterBlock_ = block;
        const keyboard::DecodedParameters decoded = keyboard::DecodeParameterBlock(
            block, state.setting, systemSettings_, NameLists().modeCodes);
        systemSettings_ = decoded.system;
        state.setting = decoded.light;
    }
    Lighting().SetState(state);

    const int mode = ModeIndexOf(state.setting);
    if (mode != previousMode || mode == keyboard::kCustomModeIndex) {
        OnModeChanged(mode);
    } else {
        runner_.SetLighting(PreviewLighting());
    }
    // The synchronisation no longer holds the colours: the preview goes on at once.
    runner_.Wake();
    return kResultSuccess;
}

std::array<uint8_t, kParameterBlockSize> CZidiraKeyboardDevice::ParameterBlock() const {
    std::lock_guard<std::mutex> guard(parametersLock_);
    return parameterBlock_;
}

void CZidiraKeyboardDevice::SetSystemSettings(uint32_t repeatWord, uint32_t flagWord,
                                              uint32_t lockWord) {
    KeyboardSystemSettings settings;
    settings.words = {repeatWord, flagWord, lockWord};
    {
        std::lock_guard<std::mutex> guard(parametersLock_);
        systemSettings_ = settings;
    }
}

KeyboardSystemSettings CZidiraKeyboardDevice::SystemSettings() const {
    std::lock_guard<std::mutex> guard(parametersLock_);
    return systemSettings_;
}

std::vector<keyboard::LedColour> CZidiraKeyboardDevice::LedColours() const {
    std::vector<keyboard::LedColour> lights(static_cast<size_t>(LightCount()));
    for (int light = 0; light < LightCount(); ++light) {
        lights[static_cast<size_t>(light)] = {LedNumber(light), GetLightColor(light)};
    }
    return lights;
}

int CZidiraKeyboardDevice::WriteCustomSlot(const std::vector<uint8_t>& table) {
    const int slot = Lighting().Setting().bytes[LightSetting::kCustomGroup];
    return MainLink().WriteLightTable(table.data(), table.size(), slot, keyboard::kCustomSlotSize);
}

int CZidiraKeyboardDevice::FillCustomSlot() {
    if (ModeIndexOf(Lighting().Setting()) != keyboard::kCustomModeIndex) return kResultNoReply;
    const int result =
        WriteCustomSlot(keyboard::BuildFilledPaletteMap(static_cast<uint8_t>(lastPaletteIndex_)));
    if (result != kResultSuccess && MainLink().IsConnected()) PauseAfterFailedLightWrite();
    return result;
}

int CZidiraKeyboardDevice::WriteCustomColors() {
    if (!ProfileLoaded()) return kResultSuccess;
    const std::vector<KeyColor> colours =
        profile_.ReadKeyColors(profile_.ReadCustomGroupIndex(), LightCount());
    for (int light = 0; light < LightCount() && static_cast<size_t>(light) < colours.size();
         ++light) {
        const KeyColor& c = colours[static_cast<size_t>(light)];
        SetLightColor(light, keyboard::ColourWord(c.red, c.green, c.blue, c.alpha));
    }
    runner_.SetCustomColours(CustomGroupColours());
    const std::vector<uint8_t> table = keyboard::BuildRgbTable(LedColours(), KeyPositionCount());
    if (table.empty()) return kResultSuccess;
    const int result = WriteCustomSlot(table);
    if (result != kResultSuccess && MainLink().IsConnected()) PauseAfterFailedLightWrite();
    return result;
}

void CZidiraKeyboardDevice::StreamLightFrame() {
    if (HostLighting() == 0) return;
    // The page is painted only while somebody can see it, and dark while it shows the keys
    // rather than the lights.
    if (PreviewVisible()) PaintLightFrame();
    // In the host-driven modes the device shows these frames, seen on screen or not.
    if (!IsHostModeIndex(ModeIndexOf(Lighting().Setting()))) return;
    const std::vector<uint8_t> frame = keyboard::BuildRgbTable(LedColours(), KeyPositionCount());
    if (frame.empty()) return;
    // A frame that finds the previous one still going out is dropped, not queued: the next
    // one carries newer colours anyway.
    if (!frameSender_.Submit(frame)) CountLightFrame(false);
}

bool CZidiraKeyboardDevice::WantsLightFrames() const {
    return HostLighting() != 0 && (PreviewVisible() || UsesAudioLighting());
}

bool CZidiraKeyboardDevice::UsesAudioLighting() const {
    return IsHostModeIndex(ModeIndexOf(Lighting().Setting()));
}

void CZidiraKeyboardDevice::PauseAfterFailedLightWrite() {
    std::this_thread::sleep_for(kFailedLightWritePause);
}

void CZidiraKeyboardDevice::SetHostLighting(int on) {
    CZidiraUSBDevice::SetHostLighting(on);
    // An unconnected link refuses the command unsent, so no check is needed here.
    if (on != 0) MainLink().HostLightControl();
}

}  // namespace rerov
