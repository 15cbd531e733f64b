#pragma once
// The mouse's 71-byte parameter block (one per onboard profile) and its two directions: the
// profile's lighting, stages, report rate and correction preset into the block, and a block
// read back into the device light record, the page's lighting and the active stage. Pure:
// no device, no profile file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "device_link/protocol.h"
#include "devices/lighting_record.h"
#include "profiles/profile_records.h"

namespace rerov::mouse {

using ParameterBytes = std::array<uint8_t, kParameterBlockSize>;

// The block's byte offsets and its stage count are the protocol's (device_link/protocol.h).
// Light modes from this index on are the page's custom effects; the device runs mode 0 then.
inline constexpr int kFirstCustomMode = 12;

// The lighting record in the block: the custom effects go out as mode 0, and the direction
// is written but not read back.
inline constexpr LightingRecordFormat kLightingFormat{
    .bytes = {.mode = kModeByte,
              .brightness = kBrightnessByte,
              .speed = kSpeedByte,
              .direction = kDirectionByte,
              .multiColor = kMultiColorByte,
              .red = kRedByte,
              .green = kGreenByte,
              .blue = kBlueByte},
    .direction = DirectionUse::kWrittenOnly,
    .firstUncodedMode = kFirstCustomMode,
    .hostDriven = std::nullopt,
};
static_assert(LastRecordByte(kLightingFormat) < kParameterBlockSize);
// The flag every writer passes in byte 59.
inline constexpr uint8_t kWriteFlag = 1;

/// What a block is made of.
struct BlockInputs {
    uint8_t profile = 0;
    uint8_t flag = kWriteFlag;
    LightSetting light;
    std::vector<DpiStage> stages;  // the first kStageCount are sent; missing ones are zeros
    uint8_t activeStage = 0;
    MouseSystemSettings system;  // the report-rate stage is the high half of word 2
    std::vector<CorrectPreset> correctPresets;
    uint16_t screenWidth = 0;
    uint16_t screenHeight = 0;
};

/// The block to write. The report-rate byte is the stored stage as it is (even above 4).
ParameterBytes EncodeParameterBlock(const BlockInputs& inputs,
                                    const std::vector<int32_t>& modeCodes);

/// What the mouse said about its lighting in the last block read from it.
struct DeviceLightRecord {
    uint8_t profile = 0;
    uint8_t mode = 0;
    uint8_t brightness = 0;
    uint8_t speed = 0;
    uint8_t direction = 0;  // not taken over from a block: stays what it was
    uint8_t multiColor = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const DeviceLightRecord&) const = default;
};

/// A block read from the mouse, taken apart.
struct DecodedParameters {
    ParameterBytes copy{};     // the block as kept, byte 9 cleared
    DeviceLightRecord record;  // profile `profile`, the block's lighting (direction kept)
    LightSetting light;        // the page's lighting with mode, brightness, speed,
                               // multicolour and colour from the block
    uint8_t activeStage = 0;
};

/// Decodes `block`, read as profile `profile`'s, over the current device light record and
/// lighting. A mode code found in `modeCodes` becomes its index; one not found is taken as
/// the index itself.
DecodedParameters DecodeParameterBlock(const ParameterBytes& block, uint8_t profile,
                                       const DeviceLightRecord& currentRecord,
                                       const LightSetting& currentLight,
                                       const std::vector<int32_t>& modeCodes);

/// The five stages a block holds (a stage of zeros where the writer had none).
std::vector<DpiStage> DecodeStages(const ParameterBytes& block);

/// Where profile `profile`'s block starts in the parameter area.
constexpr uint32_t BlockOffset(uint8_t profile) { return uint32_t{profile} * kParameterStride; }

}  // namespace rerov::mouse
