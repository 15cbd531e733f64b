#pragma once
// The lighting record every lit family keeps in its block: mode, brightness, speed,
// direction, multicolour flag and colour. One codec for all of them: the level range of
// brightness and speed, the speed byte the devices store (the highest level minus the
// speed), and the record's fields to and from a block. What differs between families is a
// LightingRecordFormat each family defines once, as data, beside its block. Pure: no device,
// no profile file, no Qt.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "profiles/profile_records.h"

namespace rerov {

/// Brightness and speed are levels 0..kMaxLightLevel, in every family.
inline constexpr uint8_t kMaxLightLevel = 4;
inline constexpr size_t kLightLevelCount = size_t{kMaxLightLevel} + 1;
/// A table with one entry per level, level 0 first.
using LevelTable = std::array<uint8_t, kLightLevelCount>;

/// `level` within 0..kMaxLightLevel: below 0 counts as 0, past the range as kMaxLightLevel.
constexpr uint8_t ClampLightLevel(int level) {
    return static_cast<uint8_t>(level < 0 ? 0 : level > kMaxLightLevel ? kMaxLightLevel : level);
}

/// The byte a device stores for `speed`: kMaxLightLevel minus the speed (a speed past the
/// range counts as kMaxLightLevel, so the byte is never out of range).
constexpr uint8_t SpeedByteOf(uint8_t speed) {
    return static_cast<uint8_t>(kMaxLightLevel - ClampLightLevel(speed));
}

/// The speed a stored byte holds: kMaxLightLevel minus the byte (a byte past the range reads
/// as kMaxLightLevel, so speed 0).
constexpr uint8_t SpeedOfByte(uint8_t byte) {
    return static_cast<uint8_t>(kMaxLightLevel - ClampLightLevel(byte));
}

/// Where a block holds each field of the record.
struct LightingRecordBytes {
    size_t mode;
    size_t brightness;
    size_t speed;  // holds SpeedByteOf(speed)
    size_t direction;
    size_t multiColor;
    size_t red;
    size_t green;
    size_t blue;
};

/// What a block does with the record's direction.
enum class DirectionUse : uint8_t {
    kWrittenAndRead,  // written from the record, and a block read gives it back
    kWrittenOnly,     // written; a block read keeps the host's direction
    kDevicesOwn,      // the device's: never written (the block's own byte stays), never read
};

/// Modes the host plays frame by frame: the device is sent `marker` instead of their codes,
/// and a block holding `marker` leaves the host's mode as it is.
struct HostDrivenModes {
    std::array<uint8_t, 2> codes;
    uint8_t marker;
};

/// How one family's block holds the lighting record. Each family defines one, as data.
struct LightingRecordFormat {
    LightingRecordBytes bytes;
    DirectionUse direction = DirectionUse::kWrittenAndRead;
    /// Modes from this index on have no code of the device's (the host's custom effects):
    /// the device is sent mode 0's code for them. None: every index goes out as its code.
    std::optional<int> firstUncodedMode;
    /// The family's host-driven modes, if it has any.
    std::optional<HostDrivenModes> hostDriven;
};

/// The highest offset of the format's bytes: a block must be longer (each family checks its
/// own at compile time).
constexpr size_t LastRecordByte(const LightingRecordFormat& format) {
    const LightingRecordBytes& b = format.bytes;
    size_t last = 0;
    for (size_t at :
         {b.mode, b.brightness, b.speed, b.direction, b.multiColor, b.red, b.green, b.blue}) {
        last = at > last ? at : last;
    }
    return last;
}

/// Puts `light`'s record fields into `bytes` as they are (the mode index, the speed level),
/// at the format's offsets; the direction only when the format writes it. For a family that
/// keeps a copy of its block with the host's values in it. Every other byte is left alone.
/// `bytes` must be longer than LastRecordByte(format).
void PutRecordFields(const LightSetting& light, const LightingRecordFormat& format,
                     std::span<uint8_t> bytes);

/// `current` with the record fields of `bytes` taken as they are (see PutRecordFields); the
/// direction only when the format reads it back.
LightSetting TakeRecordFields(std::span<const uint8_t> bytes, const LightingRecordFormat& format,
                              LightSetting current);

/// Writes `light`'s record into `block` as the device takes it: the mode's code from
/// `modeCodes` (ModeCodeOf; an uncoded mode as mode 0's, a host-driven code as the marker),
/// the speed byte, and the other fields as PutRecordFields does. Every other byte is left
/// alone. `block` must be longer than LastRecordByte(format).
void EncodeLightingRecord(const LightSetting& light, const LightingRecordFormat& format,
                          const std::vector<int32_t>& modeCodes, std::span<uint8_t> block);

/// A record read from a block.
struct DecodedLighting {
    /// The current setting with the block's record fields in it.
    LightSetting light;
    /// The block held the host-driven marker: the mode stayed the current one.
    bool hostDriven = false;
};

/// Reads the record of `block` over `current`: the mode as the index of the first equal entry
/// of `modeCodes` (an unlisted code as the index itself, the host-driven marker as no
/// change), the speed from its byte, the other fields as TakeRecordFields does.
DecodedLighting DecodeLightingRecord(std::span<const uint8_t> block,
                                     const LightingRecordFormat& format,
                                     const std::vector<int32_t>& modeCodes,
                                     const LightSetting& current);

}  // namespace rerov
