/*
 * Moves one lighting record between a LightSetting and a family's block, at the offsets its
 * LightingRecordFormat gives. PutRecordFields and TakeRecordFields copy the seven shared fields
 * unchanged and treat the direction according to the format's DirectionUse. EncodeLightingRecord
 * and DecodeLightingRecord call them first, then overwrite the mode and speed bytes with the
 * device's forms: the mode through the mode code list, the speed as kMaxLightLevel minus the
 * level. Decoding starts from the current setting, so a field the format does not read keeps its
 * current value.
 */
#include "devices/lighting_record.h"

#include <algorithm>
#include <cassert>

#include "devices/mode_codes.h"

namespace rerov {

namespace {

// A record field and the byte that carries it.
struct FieldByte {
    int field;
    size_t byte;
};

// The fields carried as they are in both directions; mode and speed are the ones a device
// translates, the direction depends on the format.
constexpr size_t kCommonFieldCount = 7;
// Mode and speed are copied raw here too, and the encode and decode steps rewrite those two
// afterwards. They must therefore run after these copies.
std::array<FieldByte, kCommonFieldCount> CommonFields(const LightingRecordBytes& b) {
    return {{{LightSetting::kMode, b.mode},
             {LightSetting::kBrightness, b.brightness},
             {LightSetting::kSpeed, b.speed},
             {LightSetting::kMultiColor, b.multiColor},
             {LightSetting::kRed, b.red},
             {LightSetting::kGreen, b.green},
             {LightSetting::kBlue, b.blue}}};
}

// Both kWrittenAndRead and kWrittenOnly write the direction; only kDevicesOwn leaves the block's
// own byte in place.
bool WritesDirection(DirectionUse use) { return use != DirectionUse::kDevicesOwn; }
bool ReadsDirection(DirectionUse use) { return use == DirectionUse::kWrittenAndRead; }

// The field constants such as kMode serve directly as indices into the setting's bytes.
uint8_t& Field(LightSetting& light, int field) { return light.bytes[static_cast<size_t>(field)]; }
uint8_t Field(const LightSetting& light, int field) {
    return light.bytes[static_cast<size_t>(field)];
}

}  // namespace

void PutRecordFields(const LightSetting& light, const LightingRecordFormat& format,
                     std::span<uint8_t> bytes) {
    // Every offset the format names must lie inside the span; this is checked only when assertions
    // are enabled.
    assert(bytes.size() > LastRecordByte(format));
    for (const FieldByte& f : CommonFields(format.bytes)) bytes[f.byte] = Field(light, f.field);
    if (WritesDirection(format.direction)) {
        bytes[format.bytes.direction] = Field(light, LightSetting::kDirection);
    }
}

LightSetting TakeRecordFields(std::span<const uint8_t> bytes, const LightingRecordFormat& format,
                              LightSetting current) {
    assert(bytes.size() > LastRecordByte(format));
    for (const FieldByte& f : CommonFields(format.bytes)) Field(current, f.field) = bytes[f.byte];
    if (ReadsDirection(format.direction)) {
        Field(current, LightSetting::kDirection) = bytes[format.bytes.direction];
    }
    return current;
}

void EncodeLightingRecord(const LightSetting& light, const LightingRecordFormat& format,
                          const std::vector<int32_t>& modeCodes, std::span<uint8_t> block) {
    PutRecordFields(light, format, block);
    int mode = Field(light, LightSetting::kMode);
    // Modes at or past firstUncodedMode go out as mode 0's code. For example, with
    // firstUncodedMode 10, mode 12 is sent as mode 0's code.
    if (format.firstUncodedMode && mode >= *format.firstUncodedMode) mode = 0;
    uint8_t code = ModeCodeOf(mode, modeCodes);
    // A code in the host-driven list is replaced by the marker, which DecodeLightingRecord
    // recognises later to keep the host's mode.
    if (const std::optional<HostDrivenModes>& host = format.hostDriven) {
        if (std::find(host->codes.begin(), host->codes.end(), code) != host->codes.end()) {
            code = host->marker;
        }
    }
    // Overwrites the raw index PutRecordFields wrote, and the speed likewise: speed 1 is stored as
    // 4 - 1 = 3.
    block[format.bytes.mode] = code;
    block[format.bytes.speed] = SpeedByteOf(Field(light, LightSetting::kSpeed));
}

DecodedLighting DecodeLightingRecord(std::span<const uint8_t> block,
                                     const LightingRecordFormat& format,
                                     const std::vector<int32_t>& modeCodes,
                                     const LightSetting& current) {
    DecodedLighting out;
    // Taken over `current`, so the direction stays current's unless the format reads it back.
    out.light = TakeRecordFields(block, format, current);
    const uint8_t code = block[format.bytes.mode];
    // When the mode byte holds the marker, the mode stays current's instead of being looked up.
    // Otherwise a code missing from the list becomes the index equal to the code.
    out.hostDriven = format.hostDriven && code == format.hostDriven->marker;
    Field(out.light, LightSetting::kMode) =
        out.hostDriven ? Field(current, LightSetting::kMode) : ModeIndexOfCode(code, modeCodes);
    // Byte 3 reads back as speed 1, while a byte above 4 clamps to 4 and so reads as speed 0.
    Field(out.light, LightSetting::kSpeed) = SpeedOfByte(block[format.bytes.speed]);
    return out;
}

}  // namespace rerov
