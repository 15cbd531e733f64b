#include "devices/mouse/mouse_parameter_block.h"

#include <algorithm>

#include "devices/mode_codes.h"

namespace rerov::mouse {
namespace {

void PutLe16(ParameterBytes& block, size_t at, uint16_t value) {
    block[at] = static_cast<uint8_t>(value & 0xFF);
    block[at + 1] = static_cast<uint8_t>(value >> 8);
}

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
    ParameterBytes block{};
    const LightSetting& light = inputs.light;
    const int mode = light.bytes[LightSetting::kMode];
    block[kProfileByte] = inputs.profile;
    block[kModeByte] = ModeCodeOf(mode >= kFirstCustomMode ? 0 : mode, modeCodes);
    block[kBrightnessByte] = light.bytes[LightSetting::kBrightness];
    block[kSpeedByte] = static_cast<uint8_t>(kSpeedBase - light.bytes[LightSetting::kSpeed]);
    block[kDirectionByte] = light.bytes[LightSetting::kDirection];
    block[kMultiColorByte] = light.bytes[LightSetting::kMultiColor];
    block[kRedByte] = light.bytes[LightSetting::kRed];
    block[kGreenByte] = light.bytes[LightSetting::kGreen];
    block[kBlueByte] = light.bytes[LightSetting::kBlue];
    block[kReportRateByte] = static_cast<uint8_t>(HighHalf(inputs.system.words[2]));
    block[kActiveStageByte] = inputs.activeStage;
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
    const uint8_t mode = ModeIndexOfCode(block[kModeByte], modeCodes);
    const uint8_t speed = static_cast<uint8_t>(kSpeedBase - block[kSpeedByte]);

    out.record = currentRecord;
    out.record.profile = profile;
    out.record.mode = mode;
    out.record.brightness = block[kBrightnessByte];
    out.record.speed = speed;
    out.record.multiColor = block[kMultiColorByte];
    out.record.red = block[kRedByte];
    out.record.green = block[kGreenByte];
    out.record.blue = block[kBlueByte];

    out.light = currentLight;
    out.light.bytes[LightSetting::kMode] = mode;
    out.light.bytes[LightSetting::kBrightness] = block[kBrightnessByte];
    out.light.bytes[LightSetting::kSpeed] = speed;
    out.light.bytes[LightSetting::kMultiColor] = block[kMultiColorByte];
    out.light.bytes[LightSetting::kRed] = block[kRedByte];
    out.light.bytes[LightSetting::kGreen] = block[kGreenByte];
    out.light.bytes[LightSetting::kBlue] = block[kBlueByte];
    out.activeStage = block[kActiveStageByte];
    return out;
}

std::vector<DpiStage> DecodeStages(const ParameterBytes& block) {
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
