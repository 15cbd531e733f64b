/*
 * Builds the factory memory of devices whose onboard profiles hold only lighting, and fills their
 * "params" listing area. The constructor gives FirmwareModel a shape with kReadBlockSize as both
 * block size and stride and keeps a copy of the Factory description. FactoryResetLocked reads the
 * lights array through that copy, so the array the pointer refers to must outlive the model.
 * DispatchLocked rejects every request that reaches it.
 */
#include "sim/lighting_profiles.h"

#include <algorithm>

#include "sim/memory_area_table.h"

namespace rerov::sim {

// The pad's byte positions are the headset's too (device_link/protocol.h).
using mousepad::kBlueByte;
using mousepad::kBrightnessByte;
using mousepad::kDirectionByte;
using mousepad::kGreenByte;
using mousepad::kModeByte;
using mousepad::kMultiColorByte;
using mousepad::kProfileByte;
using mousepad::kRedByte;
using mousepad::kSpeedByte;

LightingProfileModel::LightingProfileModel(const Factory& factory)
    : FirmwareModel({factory.profileCount, kReadBlockSize, kReadBlockSize}), factory_(factory) {}

// Only the two version bytes of the information block are set; both key tables are zeroed.
void LightingProfileModel::FactoryResetLocked() {
    info_[0] = factory_.firmwareMajor;
    info_[1] = factory_.firmwareMinor;
    factoryKeyTable_.assign(kTableSize, 0);
    keyTable_.assign(kTableSize, 0);
    for (size_t profile = 0; profile < factory_.profileCount; ++profile) {
        const FactoryLight& light = factory_.lights[profile];
        uint8_t* block = parameters_.data() + BlockOffset(profile);
        // Byte 0 of profile 0's block is the area's current profile.
        block[kProfileByte] = 0;
        block[kModeByte] = light.mode;
        block[kBrightnessByte] = light.brightness;
        block[kSpeedByte] = light.speedByte;
        block[kDirectionByte] = light.direction;
        block[kMultiColorByte] = light.multiColor;
        // Copies r, g, b into the three bytes starting at kRedByte, which ends at kBlueByte.
        std::copy_n(light.rgb, 3, block + kRedByte);
        // Every byte after blue up to kBlockSize holds ownByte + profile, wrapping modulo 256. For
        // example, ownByte 0x30 gives profile 2 bytes of 0x32. Bytes from kBlockSize to the
        // block's read size are not written here.
        std::fill(block + kBlueByte + 1, block + kBlockSize,
                  static_cast<uint8_t>(factory_.ownByte + profile));
    }
}

// Every request reaching this point is answered with an error status.
Frame LightingProfileModel::DispatchLocked(const Frame& request, ModelLink) {
    // The device knows the common commands only.
    return StatusReply(request, kStatusError);
}

void FillLightingParamsArea(const FirmwareMemory& memory, MemoryArea* area) {
    const size_t stride = LightingProfileModel::kReadBlockSize;
    AddNumberedSections(area, "profile", memory.parameters, stride);
    // Byte 0 of the area is the profile in use; the values name its lighting as stored.
    const size_t current = static_cast<size_t>(ByteAt(memory.parameters, 0));
    // For example, current 2 puts the lighting at 2 × kReadBlockSize plus each byte's position.
    const size_t block = current * stride;
    // The profile count is derived from the area's size, and integer division drops any partial
    // trailing block.
    area->values = {
        {"currentProfile", static_cast<int64_t>(current)},
        {"profiles", static_cast<int64_t>(memory.parameters.size() / stride)},
        {"mode", ByteAt(memory.parameters, block + kModeByte)},
        {"brightness", ByteAt(memory.parameters, block + kBrightnessByte)},
        {"speedByte", ByteAt(memory.parameters, block + kSpeedByte)},
        {"direction", ByteAt(memory.parameters, block + kDirectionByte)},
        {"multiColor", ByteAt(memory.parameters, block + kMultiColorByte)},
        {"red", ByteAt(memory.parameters, block + kRedByte)},
        {"green", ByteAt(memory.parameters, block + kGreenByte)},
        {"blue", ByteAt(memory.parameters, block + kBlueByte)},
    };
}

}  // namespace rerov::sim
