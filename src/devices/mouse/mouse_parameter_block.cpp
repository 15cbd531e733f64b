/*
 * Packs BlockInputs into a zero-filled ParameterBytes array at the protocol's offsets. It also
 * takes a block read from the mouse apart into a kept copy, a device light record, the page's
 * lighting and the active stage. DecodeStages reads the stage slots back. Sixteen-bit fields are
 * stored low byte first through the local helpers.
 */
#include "devices/mouse/mouse_parameter_block.h"

#include <algorithm>

namespace rerov::mouse {
namespace {

// For example, 1920 (0x0780) is stored as 0x80 and then 0x07.
void PutLe16(ParameterBytes& block, size_t at, uint16_t value) {
    block[at] = static_cast<uint8_t>(value & 0xFF);
    block[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Each stage takes nine bytes from at: active, axis mode, x and y as little-endian 16-bit values,
// then red, green and blue.
void PutStage(ParameterBytes& block, size_t at, const DpiStage& stage) {
    block[at] = stage.active;
    block[at + 1] = stage.axisMode;
    PutLe16(block, at + 2, stage.x);
    PutLe16(block, at + 4, stage.y);
    block[at + 6] = stage.red;
    block[at + 7] = stage.green;
    block[at + 8] = stage.blue;
}

uint16_t GetLe16(const ParameterBytes& block, size_t at) {
    return static_cast<uint16_t>(block[at] | block[at + 1] << 8);
}

}  // namespace

ParameterBytes EncodeParameterBlock(const BlockInputs& inputs,
                                    const std::vector<int32_t>& modeCodes) {
    // Starting from zeros leaves stages the inputs lack as zeros, and leaves the correction bytes
    // at 0 when no preset is selected.
    ParameterBytes block{};
    block[kProfileByte] = inputs.profile;
    EncodeLightingRecord(inputs.light, kLightingFormat, modeCodes, block);
    block[kReportRateByte] = static_cast<uint8_t>(HighHalf(inputs.system.words[2]));
    block[kActiveStageByte] = inputs.activeStage;
    // Stages past kStageCount are dropped, and fewer leave the rest of the slots zero.
    const size_t stages = std::min<size_t>(inputs.stages.size(), kStageCount);
    for (size_t n = 0; n < stages; ++n)
        PutStage(block, kFirstStageByte + kStageSize * n, inputs.stages[n]);
    block[kFlagByte] = inputs.flag;
    PutLe16(block, kScreenWidthByte, inputs.screenWidth);
    PutLe16(block, kScreenHeightByte, inputs.screenHeight);
    // Only the first preset the user selected is sent.
    const auto preset = std::find_if(inputs.correctPresets.begin(), inputs.correctPresets.end(),
                                     [](const CorrectPreset& p) { return p.selection != 0; });
    if (preset != inputs.correctPresets.end()) {
        block[kCorrectMinimumByte] = preset->minimum;
        block[kCorrectThresholdByte] = preset->pixelThreshold;
    }
    return block;
}

DecodedParameters DecodeParameterBlock(const ParameterBytes& block, uint8_t profile,
                                       const DeviceLightRecord& currentRecord,
                                       const LightSetting& currentLight,
                                       const std::vector<int32_t>& modeCodes) {
    DecodedParameters out;
    out.copy = block;
    out.copy[kReadBackZeroByte] = 0;
    // Decoded over the current light, so a field the format does not read back, such as the
    // direction, keeps its current value.
    out.light = DecodeLightingRecord(block, kLightingFormat, modeCodes, currentLight).light;

    // The record takes the same fields; its direction stays, as the light's does.
    const auto& read = out.light.bytes;
    // Starting from the current record keeps its direction, while the other lighting fields take
    // the decoded values.
    out.record = currentRecord;
    out.record.profile = profile;
    out.record.mode = read[LightSetting::kMode];
    out.record.brightness = read[LightSetting::kBrightness];
    out.record.speed = read[LightSetting::kSpeed];
    out.record.multiColor = read[LightSetting::kMultiColor];
    out.record.red = read[LightSetting::kRed];
    out.record.green = read[LightSetting::kGreen];
    out.record.blue = read[LightSetting::kBlue];
    // The active stage is taken as the raw byte, with no range check here.
    out.activeStage = block[kActiveStageByte];
    return out;
}

std::vector<DpiStage> DecodeStages(const ParameterBytes& block) {
    // Always kStageCount entries, whatever the block holds.
    std::vector<DpiStage> stages(kStageCount);
    for (size_t n = 0; n < stages.size(); ++n) {
        const size_t at = kFirstStageByte + kStageSize * n;
        DpiStage& stage = stages[n];
        stage.active = block[at];
        stage.axisMode = block[at + 1];
        stage.x = GetLe16(block, at + 2);
        stage.y = GetLe16(block, at + 4);
        stage.red = block[at + 6];
        stage.green = block[at + 7];
        stage.blue = block[at + 8];
    }
    return stages;
}

}  // namespace rerov::mouse
