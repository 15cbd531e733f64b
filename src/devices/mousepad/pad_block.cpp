/*
 * Converts between the pad's raw block and a LightRecord, and copies the shared fields between a
 * record and a LightSetting. Encoding and decoding change only the mode byte (index to device code
 * and back) and the speed byte (inverted both ways). Decoding also stamps the profile number.
 */
#include "devices/mousepad/pad_block.h"

#include <algorithm>

#include "devices/mode_codes.h"

namespace rerov::mousepad {

namespace {

// Values above kMaxSpeed are clamped first, so the result never wraps. Within range the mapping is
// its own inverse: with kMaxSpeed m, v becomes m - v.
uint8_t InvertedSpeed(uint8_t value) {
    return static_cast<uint8_t>(kMaxSpeed - std::min(value, kMaxSpeed));
}

// The light setting's bytes and the record's bytes that carry the same field.
struct SharedField {
    int light;
    size_t record;
};
// One table drives both directions, so a field added here changes WithLighting and LightingOf
// together.
constexpr SharedField kSharedFields[] = {
    {LightSetting::kMode, kModeByte},   {LightSetting::kBrightness, kBrightnessByte},
    {LightSetting::kSpeed, kSpeedByte}, {LightSetting::kMultiColor, kMultiColorByte},
    {LightSetting::kRed, kRedByte},     {LightSetting::kGreen, kGreenByte},
    {LightSetting::kBlue, kBlueByte},
};

}  // namespace

PadBytes EncodePadBlock(const LightRecord& record, const std::vector<int32_t>& modeCodes) {
    PadBytes block = record.bytes;
    // Modes at or past kFirstUncodedMode have no device code and go out as mode 0.
    const int mode = record.Mode() >= kFirstUncodedMode ? 0 : record.Mode();
    block[kModeByte] = ModeCodeOf(mode, modeCodes);
    block[kSpeedByte] = InvertedSpeed(record.Speed());
    return block;
}

LightRecord DecodePadBlock(const PadBytes& block, uint8_t profile,
                           const std::vector<int32_t>& modeCodes) {
    LightRecord record{block};
    record.bytes[kProfileByte] = profile;
    record.bytes[kModeByte] = ModeIndexOfCode(block[kModeByte], modeCodes);
    record.bytes[kSpeedByte] = InvertedSpeed(block[kSpeedByte]);
    return record;
}

LightRecord WithLighting(LightRecord record, const LightSetting& light) {
    for (const SharedField& field : kSharedFields) {
        record.bytes[field.record] = light.bytes[static_cast<size_t>(field.light)];
    }
    return record;
}

LightSetting LightingOf(const LightRecord& record, LightSetting current) {
    for (const SharedField& field : kSharedFields) {
        current.bytes[static_cast<size_t>(field.light)] = record.bytes[field.record];
    }
    return current;
}

}  // namespace rerov::mousepad
