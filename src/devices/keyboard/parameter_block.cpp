/*
 * Converts between the keyboard's parameter block and the light and system settings. Encoding
 * starts from the last block read, so the device's own bytes go back unchanged. It then overwrites
 * the profile, the lighting record, two plain lighting bytes and four system flag bytes. Decoding
 * reads the same bytes over the current settings and keeps whatever the block does not carry.
 */
#include "devices/keyboard/parameter_block.h"

namespace rerov::keyboard {
namespace {

// The keyboard's own lighting bytes beside the record, copied as they are.
struct PlainField {
    int field;
    size_t byte;
};
// Both directions walk this list, so a field added here is encoded and decoded alike.
constexpr std::array<PlainField, 2> kKeyboardLightFields{{
    {LightSetting::kZzccLedMode, kZzccLedModeByte},
    {LightSetting::kCustomGroup, kCustomGroupByte},
}};

// Keeps only the low 8 bits; for example, 0x0123 gives 0x23.
uint8_t Low(uint16_t value) { return static_cast<uint8_t>(value); }

}  // namespace

ParameterBytes EncodeParameterBlock(const ParameterBytes& lastRead, uint8_t profile,
                                    const LightSetting& light, const KeyboardSystemSettings& system,
                                    const std::vector<int32_t>& modeCodes) {
    ParameterBytes block = lastRead;
    block[kProfileByte] = profile;
    EncodeLightingRecord(light, kLightingFormat, modeCodes, block);
    for (const PlainField& f : kKeyboardLightFields) block[f.byte] = light.bytes[f.field];
    block[kZeroByte] = 0;
    // words[2] holds WFlag in its low half and WinFlag in its high half. words[1] holds Key6Flag
    // low and PollingRate high. Only the low byte of each half goes into the block.
    block[kWFlagByte] = Low(LowHalf(system.words[2]));
    block[kKey6FlagByte] = Low(LowHalf(system.words[1]));
    block[kWinFlagByte] = Low(HighHalf(system.words[2]));
    block[kPollingRateByte] = Low(HighHalf(system.words[1]));
    return block;
}

DecodedParameters DecodeParameterBlock(const ParameterBytes& block, const LightSetting& current,
                                       const KeyboardSystemSettings& currentSystem,
                                       const std::vector<int32_t>& modeCodes) {
    DecodedParameters out;
    const DecodedLighting lighting =
        DecodeLightingRecord(block, kLightingFormat, modeCodes, current);
    out.light = lighting.light;
    out.hostDriven = lighting.hostDriven;
    for (const PlainField& f : kKeyboardLightFields) out.light.bytes[f.field] = block[f.byte];

    out.system = currentSystem;
    // Key6Flag shares its word with PollingRate, WFlag with WinFlag; the other half stays.
    const uint32_t flagWord = currentSystem.words[1];
    out.system.words[1] = PackHalves(block[kKey6FlagByte], HighHalf(flagWord));
    // Both halves of words[2] come from the block, so nothing of the current words[2] survives.
    out.system.words[2] = PackHalves(block[kWFlagByte], block[kWinFlagByte]);
    return out;
}

}  // namespace rerov::keyboard
