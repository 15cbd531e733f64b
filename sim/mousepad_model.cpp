#include "sim/mousepad_model.h"

#include <algorithm>

namespace rerov::sim {

namespace {

constexpr ProfileAreaShape kProfileArea = {
    MousePadModel::kProfileCount, MousePadModel::kReadBlockSize, MousePadModel::kReadBlockSize};

// Factory lighting of each onboard profile: different modes, speeds and colours, so that a
// host reading the wrong block is noticed.
struct FactoryLight {
    uint8_t mode;
    uint8_t brightness;
    uint8_t speedByte;  // 4 - speed
    uint8_t direction;
    uint8_t multiColor;
    uint8_t rgb[3];
};
constexpr FactoryLight kFactoryLights[MousePadModel::kProfileCount] = {
    {0x00, 4, 2, 0, 1, {0x00, 0xFF, 0x80}},
    {0x03, 3, 1, 1, 0, {0xFF, 0x40, 0x00}},
    {0x06, 2, 4, 0, 0, {0x20, 0x00, 0xFF}},
};

}  // namespace

MousePadModel::MousePadModel() : FirmwareModel(kProfileArea) { ResetMemory(); }

void MousePadModel::FactoryResetLocked() {
    info_[0] = 0x01;
    info_[1] = 0x02;  // firmware version 1.02
    factoryKeyTable_.assign(kTableSize, 0);
    keyTable_.assign(kTableSize, 0);
    for (size_t profile = 0; profile < kProfileCount; ++profile) {
        const FactoryLight& light = kFactoryLights[profile];
        uint8_t* block = parameters_.data() + profile * kReadBlockSize;
        // Byte 0 of profile 0's block is the area's current profile.
        block[mousepad::kProfileByte] = 0;
        block[mousepad::kModeByte] = light.mode;
        block[mousepad::kBrightnessByte] = light.brightness;
        block[mousepad::kSpeedByte] = light.speedByte;
        block[mousepad::kDirectionByte] = light.direction;
        block[mousepad::kMultiColorByte] = light.multiColor;
        std::copy_n(light.rgb, 3, block + mousepad::kRedByte);
        std::fill(block + mousepad::kBlueByte + 1, block + kBlockSize,
                  static_cast<uint8_t>(kPadOwnByte + profile));
    }
}

Frame MousePadModel::DispatchLocked(const Frame& request, ModelLink) {
    // The pad knows the common commands only.
    return StatusReply(request, kStatusError);
}

FirmwareMemory MousePadModel::Snapshot() const {
    std::lock_guard lock(mutex_);
    FirmwareMemory memory;
    CopyCommonLocked(ModelLink::Cable, &memory);
    return memory;
}

}  // namespace rerov::sim
