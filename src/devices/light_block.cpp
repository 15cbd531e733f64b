#include "devices/light_block.h"

namespace rerov::light_block {

// The record keeps the host's values where the block keeps the device's: the codec
// translates between the two, and copies the setting into and out of the record as it is.

PadBytes EncodePadBlock(const LightRecord& record, const std::vector<int32_t>& modeCodes) {
    PadBytes block = record.bytes;
    EncodeLightingRecord(LightingOf(record, {}), kLightingFormat, modeCodes, block);
    return block;
}

LightRecord DecodePadBlock(const PadBytes& block, uint8_t profile,
                           const std::vector<int32_t>& modeCodes) {
    LightRecord record{block};
    record.bytes[kProfileByte] = profile;
    return WithLighting(record, DecodeLightingRecord(block, kLightingFormat, modeCodes, {}).light);
}

LightRecord WithLighting(LightRecord record, const LightSetting& light) {
    PutRecordFields(light, kLightingFormat, record.bytes);
    return record;
}

LightSetting LightingOf(const LightRecord& record, LightSetting current) {
    return TakeRecordFields(record.bytes, kLightingFormat, current);
}

}  // namespace rerov::light_block
