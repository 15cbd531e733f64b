#pragma once
// The 21-byte lighting block of the families whose lighting is one block (the mouse pad, and
// the headset built like it) and its light record, both ways. The light record is the block
// as last read from the device, with byte 1 holding the page's light mode (not
// the device's mode code) and byte 3 the speed (not 4 minus it). Pure: no device, no
// profile file.

#include <array>
#include <cstdint>
#include <vector>

#include "device_link/protocol.h"
#include "devices/lighting_record.h"
#include "profiles/profile_records.h"

namespace rerov::light_block {

// The block's size, strides and byte offsets are the pad's memory layout, which the headset
// shares.
using mousepad::kBlockSize;
using mousepad::kBlueByte;
using mousepad::kBrightnessByte;
using mousepad::kDirectionByte;
using mousepad::kGreenByte;
using mousepad::kModeByte;
using mousepad::kMultiColorByte;
using mousepad::kProfileByte;
using mousepad::kReadBlockSize;
using mousepad::kRedByte;
using mousepad::kSpeedByte;
using mousepad::kWriteStride;

using PadBytes = std::array<uint8_t, kBlockSize>;

// The light modes the pad's mode code list covers; from this one on the pad runs mode 0
// (the page's custom effects, played by the preview only).
inline constexpr int kFirstUncodedMode = 9;
// The highest speed: the levels every family shares.
inline constexpr uint8_t kMaxSpeed = kMaxLightLevel;

// The lighting record in the block: the custom effects go out as mode 0, and the direction
// is the pad's own (the byte read is sent back, the page's never reaches it).
inline constexpr LightingRecordFormat kLightingFormat{
    .bytes = {.mode = kModeByte,
              .brightness = kBrightnessByte,
              .speed = kSpeedByte,
              .direction = kDirectionByte,
              .multiColor = kMultiColorByte,
              .red = kRedByte,
              .green = kGreenByte,
              .blue = kBlueByte},
    .direction = DirectionUse::kDevicesOwn,
    .firstUncodedMode = kFirstUncodedMode,
    .hostDriven = std::nullopt,
};
static_assert(LastRecordByte(kLightingFormat) < kBlockSize);

/// The light record: the block with byte 1 the light mode and byte 3 the speed.
struct LightRecord {
    PadBytes bytes{};
    uint8_t Mode() const { return bytes[kModeByte]; }
    uint8_t Speed() const { return bytes[kSpeedByte]; }
    bool operator==(const LightRecord&) const = default;
};

/// The block to write: byte 1 the code of the record's mode (a mode of kFirstUncodedMode or
/// more looked up as 0), byte 3 4 minus the speed (a speed past 4 counted as 4), every other
/// byte as the record holds it.
PadBytes EncodePadBlock(const LightRecord& record, const std::vector<int32_t>& modeCodes);

/// The record of a block read as profile `profile`'s: byte 0 becomes `profile`, byte 1 the
/// index of the first equal entry of `modeCodes` (the code itself when none is), byte 3
/// 4 minus the byte read (a byte past 4 read as 4).
LightRecord DecodePadBlock(const PadBytes& block, uint8_t profile,
                           const std::vector<int32_t>& modeCodes);

/// The record with the mode, brightness, speed, multicolour flag and colour of `light`;
/// the profile number, the direction and the pad's own bytes kept.
LightRecord WithLighting(LightRecord record, const LightSetting& light);

/// `current` with the mode, brightness, speed, multicolour flag and colour of `record`; its
/// direction and other fields kept.
LightSetting LightingOf(const LightRecord& record, LightSetting current);

}  // namespace rerov::light_block
