// The rules of the mouse's stages and report rate that the page and the device object
// share.

#include "devices/mouse/stage_rules.h"

#include <gtest/gtest.h>

namespace rerov::mouse {
namespace {

std::vector<DpiStage> Enabled(std::initializer_list<int> flags) {
    std::vector<DpiStage> stages;
    for (int flag : flags) stages.push_back({static_cast<uint8_t>(flag), 0, 10, 10, 0, 0, 0});
    return stages;
}

TEST(MouseStageRules, LocksTheActiveStageAndTheLastEnabledOne) {
    struct Case {
        std::vector<DpiStage> stages;
        int active;
        std::array<bool, kStageCount> locked;
    };
    const Case cases[] = {
        {Enabled({1, 1, 1, 1, 1}), 2, {false, false, true, false, false}},
        // Unchecking the last-but-one enabled stage leaves the other one locked.
        {Enabled({0, 0, 1, 0, 0}), 0, {true, false, true, false, false}},
        {Enabled({1, 0, 0}), 0, {true, false, false, false, false}},
        {Enabled({1, 1}), 7, {false, false, false, false, false}},
        {{}, -1, {false, false, false, false, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(LockedStages(c.stages, c.active), c.locked);
}

TEST(MouseStageRules, SwitchingOffALockedStageIsRefusedAndChangesNothing) {
    std::vector<DpiStage> stages = Enabled({1, 1, 0, 0, 0});
    EXPECT_TRUE(SetStageEnabled(&stages, 1, false, 0));
    const std::vector<DpiStage> before = stages;
    EXPECT_FALSE(SetStageEnabled(&stages, 0, false, 3));  // the last enabled one
    EXPECT_FALSE(SetStageEnabled(&stages, 5, true, 0));
    EXPECT_EQ(stages, before);
    // A stage past the list is made, zero, then switched on.
    std::vector<DpiStage> shorter = Enabled({1});
    EXPECT_TRUE(SetStageEnabled(&shorter, 3, true, 0));
    ASSERT_EQ(shorter.size(), 4u);
    EXPECT_EQ(shorter[3].active, 1);
    EXPECT_EQ(shorter[2], DpiStage{});
}

TEST(MouseStageRules, KeepsFiveStagesWithinTheHighestPosition) {
    std::vector<DpiStage> stages = Enabled({1, 1, 1, 1, 1, 1, 1});
    stages[1].x = 200;
    stages[1].y = 81;
    const std::vector<DpiStage> kept = SanitizedStages(stages, 80);
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(kept[1].x, 80);
    EXPECT_EQ(kept[1].y, 80);
    EXPECT_EQ(kept[0].x, 10);
    // Before the mouse was read there is no highest position to hold them to.
    EXPECT_EQ(SanitizedStages(stages, 0)[1].x, 200);
}

TEST(MouseStageRules, ColourWordAndReportRateBothWays) {
    DpiStage stage;
    SetStageColour(&stage, 0x12102030);
    EXPECT_EQ(stage.red, 0x10);
    EXPECT_EQ(stage.green, 0x20);
    EXPECT_EQ(stage.blue, 0x30);
    EXPECT_EQ(StageColour(stage), 0xFF102030u);

    MouseSystemSettings system;
    system.words = {PackHalves(500, 10), PackHalves(1, 0), PackHalves(3, 2)};
    const MouseSystemSettings rated = WithReportRate(system, 7);
    EXPECT_EQ(ReportRateStage(rated), 7);                    // stored as given
    EXPECT_EQ(ReportRateOption(ReportRateStage(rated)), 0);  // shown as option 0
    EXPECT_EQ(ReportRateOption(4), 4);
    EXPECT_EQ(LowHalf(rated.words[2]), 3);

    MouseSystemSettings pointer;
    pointer.words = {PackHalves(300, 5), PackHalves(0, 1), PackHalves(9, 4)};
    const MouseSystemSettings merged = WithPointerSettings(rated, pointer);
    EXPECT_EQ(merged.words[0], pointer.words[0]);
    EXPECT_EQ(merged.words[1], pointer.words[1]);
    EXPECT_EQ(merged.words[2], PackHalves(9, 7));  // the report rate stays the stored one
}

}  // namespace
}  // namespace rerov::mouse
