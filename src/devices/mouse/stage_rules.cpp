/*
 * Pure functions over a stage list and the system words. Each works only on the values or the
 * caller-owned list it is given. Stage edits go through StageAt, which grows the list as needed.
 * SetStageEnabled asks LockedStages, so the page and the edit agree on which boxes may be switched
 * off. The report-rate helpers touch only the high half of system word 2.
 */
#include "devices/mouse/stage_rules.h"

#include <algorithm>

namespace rerov::mouse {

std::vector<DpiStage> SanitizedStages(std::vector<DpiStage> stages, int highestPosition) {
    // Stages past the fifth are dropped before any clamping.
    if (stages.size() > static_cast<size_t>(kStageCount)) stages.resize(kStageCount);
    if (highestPosition <= 0) return stages;
    // Caps the limit so the cast to uint16_t keeps it; for example, 70000 becomes 65535. With a
    // limit of 12000, a stage at 16000 drops to 12000.
    const auto highest = static_cast<uint16_t>(std::min(highestPosition, int{UINT16_MAX}));
    for (DpiStage& stage : stages) {
        stage.x = std::min(stage.x, highest);
        stage.y = std::min(stage.y, highest);
    }
    return stages;
}

DpiStage* StageAt(std::vector<DpiStage>* stages, int stage) {
    if (!IsStageNumber(stage)) return nullptr;
    // New entries are value-initialised stages. For example, asking for stage 3 of a two-stage
    // list leaves four stages.
    if (stages->size() <= static_cast<size_t>(stage))
        stages->resize(static_cast<size_t>(stage) + 1);
    return &(*stages)[static_cast<size_t>(stage)];
}

std::array<bool, kStageCount> LockedStages(const std::vector<DpiStage>& stages, int activeStage) {
    std::array<bool, kStageCount> locked{};
    int enabled = 0;
    int lastEnabled = -1;
    // Stages missing from a short list count as disabled.
    for (int n = 0; n < kStageCount && static_cast<size_t>(n) < stages.size(); ++n) {
        if (stages[static_cast<size_t>(n)].active == 0) continue;
        ++enabled;
        lastEnabled = n;
    }
    // With none enabled, only the active stage is locked. For example, with only stage 2 enabled
    // and active stage 0, stages 0 and 2 are locked.
    if (enabled == 1) locked[static_cast<size_t>(lastEnabled)] = true;
    if (IsStageNumber(activeStage)) locked[static_cast<size_t>(activeStage)] = true;
    return locked;
}

bool SetStageEnabled(std::vector<DpiStage>* stages, int stage, bool enabled, int activeStage) {
    if (!IsStageNumber(stage)) return false;
    // Switching on a valid stage is never refused; only switching off checks the lock.
    if (!enabled && LockedStages(*stages, activeStage)[static_cast<size_t>(stage)]) return false;
    StageAt(stages, stage)->active = enabled ? 1 : 0;
    return true;
}

uint32_t StageColour(const DpiStage& stage) {
    // Alpha is always full: red 0x12, green 0x34 and blue 0x56 give 0xFF123456.
    return 0xFF000000u | (uint32_t{stage.red} << 16) | (uint32_t{stage.green} << 8) | stage.blue;
}

void SetStageColour(DpiStage* stage, uint32_t colour) {
    // The alpha byte is ignored; each cast keeps only the low byte of its shift.
    stage->red = static_cast<uint8_t>(colour >> 16);
    stage->green = static_cast<uint8_t>(colour >> 8);
    stage->blue = static_cast<uint8_t>(colour);
}

int ReportRateStage(const MouseSystemSettings& system) { return HighHalf(system.words[2]); }

// Maps the stored value, which ReportRateStage returns unchecked, into 0 to 4.
int ReportRateOption(int stage) { return IsStageNumber(stage) ? stage : 0; }

MouseSystemSettings WithReportRate(MouseSystemSettings system, uint16_t stage) {
    system.words[2] = PackHalves(LowHalf(system.words[2]), stage);
    return system;
}

MouseSystemSettings WithPointerSettings(const MouseSystemSettings& current,
                                        const MouseSystemSettings& pointer) {
    // Every word comes from `pointer`; then `current`'s report-rate half is put back into word 2,
    // so pointer settings never change the report rate.
    MouseSystemSettings merged = pointer;
    merged.words[2] = PackHalves(LowHalf(pointer.words[2]), HighHalf(current.words[2]));
    return merged;
}

}  // namespace rerov::mouse
