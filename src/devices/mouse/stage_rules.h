#pragma once
// The rules of the mouse's five sensitivity stages and its report rate, as data: what the
// page may change and how a change lands in the stage list and the system words. Pure: the
// device object applies them to what it holds, the page asks them what to lock.

#include <array>
#include <cstdint>
#include <vector>

#include "devices/mouse/mouse_parameter_block.h"
#include "profiles/profile_records.h"

namespace rerov::mouse {

/// True for a stage number the block has room for (0 to 4).
constexpr bool IsStageNumber(int stage) { return stage >= 0 && stage < kStageCount; }

/// The list as the mouse takes it: at most five stages, X and Y positions no higher than
/// `highestPosition` (left as they are while it is 0: no mouse read yet).
std::vector<DpiStage> SanitizedStages(std::vector<DpiStage> stages, int highestPosition);

/// Stage `stage` of `stages`, the list first extended with zero stages to hold it. Null for
/// a stage outside 0 to 4.
DpiStage* StageAt(std::vector<DpiStage>* stages, int stage);

/// The enable check boxes the page locks: the active stage's (it cannot be switched off)
/// and, when exactly one of the five stages is enabled, that one (the last enabled stage
/// cannot be switched off either).
std::array<bool, kStageCount> LockedStages(const std::vector<DpiStage>& stages, int activeStage);

/// Switches stage `stage` on or off in `stages`. False, and nothing changed, for a stage
/// outside 0 to 4 or one LockedStages locks when switching it off.
bool SetStageEnabled(std::vector<DpiStage>* stages, int stage, bool enabled, int activeStage);

/// The colour word a stage's swatch shows: 0xFF000000 | red << 16 | green << 8 | blue.
uint32_t StageColour(const DpiStage& stage);
/// The stage takes the colour's red, green and blue (bits 16-23, 8-15, 0-7).
void SetStageColour(DpiStage* stage, uint32_t colour);

/// The report-rate stage of the system words (the high half of word 2), as stored.
int ReportRateStage(const MouseSystemSettings& system);
/// The report-rate option the page selects: the stage, or 0 outside 0 to 4.
int ReportRateOption(int stage);
/// `system` with the report-rate stage `stage` (kept as given: the block sends it as it is).
MouseSystemSettings WithReportRate(MouseSystemSettings system, uint16_t stage);
/// `current` with the pointer settings of `pointer` (double-click time, pointer speed,
/// precision, page scrolling, wheel lines) and its own report-rate stage.
MouseSystemSettings WithPointerSettings(const MouseSystemSettings& current,
                                        const MouseSystemSettings& pointer);

}  // namespace rerov::mouse
