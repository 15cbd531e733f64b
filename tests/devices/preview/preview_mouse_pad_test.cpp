// The mouse pad's modes of the preview engine: their pacing, the colour wave light by light,
// the chase over the lights and over the seven pairs, the custom effect, and the runner the
// pad device makes.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "devices/preview/mouse_pad_preview.h"
#include "devices/preview/preview_engine.h"
#include "tests/devices/preview/preview_test_support.h"

namespace rerov::preview {
namespace {

using testing::BrightnessOf;
using testing::Lighting;
using testing::RgbOf;

constexpr Rgb kGreen{0, 255, 0};
constexpr int kLightChase = 6;
constexpr int kPairChase = 7;

// Builds a mouse-pad engine with the fixed seed 5, so any random choice a mode makes repeats from
// run to run, and applies `lighting` through ModeChanged before the test steps it.
PreviewEngine PadIn(const LightingInput& lighting) {
    PreviewEngine engine(PreviewFamily::MousePad, SeededRandom(5));
    engine.ModeChanged(lighting);
    return engine;
}

// The units whose level rose in each step, in order, over `steps` steps.
std::vector<int> MarkedOrder(PreviewEngine& engine, int units, int steps) {
    // Snapshots each unit's level before a step and records every unit whose level rose. A falling
    // tail is never recorded, and units that rise in the same step are listed by ascending index.
    std::vector<int> order;
    for (int step = 0; step < steps; ++step) {
        std::vector<uint8_t> before;
        for (int u = 0; u < units; ++u) before.push_back(engine.Level(u));
        engine.StepMode(0);
        for (int u = 0; u < units; ++u) {
            if (engine.Level(u) > before[static_cast<size_t>(u)]) order.push_back(u);
        }
    }
    return order;
}

TEST(MousePadPreview, EveryModeStepsAtTheUsualPaceAndTheEffectOnEveryTick) {
    // Ticks per step, indexed by speed: speed 0 waits 8 ticks and speed 4 steps on each one.
    const std::array<int, 5> usual{8, 6, 4, 2, 1};
    for (int mode : {0, 1, 2, 3, 4, 6, 7, 8, 5, 9, 10, 255}) {
        // Modes 5, 9, 10 and 255 play the custom effect, which is checked on every tick whatever
        // the speed.
        const bool playback = mode == 5 || mode >= 9;
        for (int speed = 0; speed <= 4; ++speed) {
            PreviewEngine engine = PadIn(Lighting(mode, speed));
            // For example, speed 2 gives 4 ticks: three ticks report no step and the fourth does.
            // Two rounds show that the count starts again after each step.
            const int ticks = playback ? 1 : usual[static_cast<size_t>(speed)];
            uint64_t now = 0;
            for (int round = 0; round < 2; ++round) {
                // Ticks are 16 ms apart.
                for (int tick = 1; tick < ticks; ++tick) EXPECT_FALSE(engine.Tick(now += 16));
                EXPECT_TRUE(engine.Tick(now += 16)) << mode << "/" << speed;
            }
        }
    }
}

TEST(MousePadPreview, ColourWaveRunsOverTheLightsOneByOne) {
    struct Case {
        bool multi;
        bool direction;
        int firstIndex;
    };
    // After one step the wave index starts at 2 with the direction set and at 0 with it clear.
    const Case cases[] = {{true, true, 2}, {true, false, 0}, {false, true, 2}, {false, false, 0}};
    for (const Case& c : cases) {
        PreviewEngine engine = PadIn(Lighting(0, 1, 4, c.multi, c.direction, kGreen));
        engine.StepMode(0);
        for (int light = 0; light < kMousePadLights; ++light) {
            const uint32_t colour = engine.Colour(light);
            if (c.multi) {
                // Light n takes index firstIndex + 7n, wrapped to the wheel's 192 entries. For
                // example, light 3 with the direction set uses 2 + 21 = 23.
                EXPECT_EQ(RgbOf(colour), kColourWheel[(c.firstIndex + 7 * light) % 192]) << light;
                EXPECT_EQ(BrightnessOf(colour), 255);
            } else {
                EXPECT_EQ(RgbOf(colour), kGreen);
                // In single colour the hue stays green and the wave curve, wrapped at 96, scales
                // the full brightness: curve × 255 >> 8.
                EXPECT_EQ(BrightnessOf(colour),
                          (kWaveCurve[(c.firstIndex + 7 * light) % 96] * 255) >> 8)
                    << light;
            }
        }
    }
}

TEST(MousePadPreview, TheChasesRunTheirPeaksInOrder) {
    struct Case {
        int mode;
        bool direction;
        int units;
        std::vector<int> order;  // units newly lit, in order
    };
    const Case cases[] = {
        // The lights: along the ring of 23 with the direction set, against it when clear.
        {kLightChase, true, 15, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {kLightChase, false, 15, {0, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        // The pairs: a ring of eight that runs the other way.
        {kPairChase, true, 7, {0, 6, 5, 4, 3, 2, 1, 0, 6}},
        {kPairChase, false, 7, {0, 1, 2, 3, 4, 5, 6, 0, 1}},
    };
    for (const Case& c : cases) {
        // Speed 0 at full brightness in single colour, so only the marks of the peak count.
        PreviewEngine engine = PadIn(Lighting(c.mode, 0, 4, false, c.direction, kGreen));
        // The peak moves on every second step, from the third on: 80 steps take it more than
        // once round either ring.
        std::vector<int> order = MarkedOrder(engine, c.units, 80);
        // 80 steps mark more units than each case lists, so only the leading marks are compared.
        order.resize(std::min(order.size(), c.order.size()));
        EXPECT_EQ(order, c.order) << c.mode << " " << c.direction;
    }
}

TEST(MousePadPreview, ThePairChaseLeavesLightZeroAlone) {
    for (bool multi : {false, true}) {
        // Speed 4, in both single and multi colour, on the pair chase.
        PreviewEngine engine = PadIn(Lighting(kPairChase, 4, 4, multi, true, kGreen));
        std::array<bool, kMousePadLights> lit{};
        for (int step = 0; step < 60; ++step) {
            engine.StepMode(0);
            EXPECT_EQ(engine.Colour(0), 0u) << step;
            for (const LightUnit& pair : kMousePadPairs) {
                // Both lights of a pair always show one colour.
                EXPECT_EQ(engine.Colour(pair[0]), engine.Colour(pair[1]));
            }
            for (int light = 0; light < kMousePadLights; ++light) {
                lit[static_cast<size_t>(light)] |= BrightnessOf(engine.Colour(light)) != 0;
            }
        }
        // Light 0 is skipped because it stays dark, and every other light must have been lit at
        // least once in the 60 steps.
        for (int light = 1; light < kMousePadLights; ++light) EXPECT_TRUE(lit[light]) << light;
    }
}

TEST(MousePadPreview, TheEffectPlaysThePadsModes) {
    LedEffectStep pairs;
    pairs.mode = kPairChase;
    pairs.speed = 4;
    pairs.brightness = 4;
    // The largest time keeps this step playing for the whole test.
    pairs.time = INT32_MAX;
    pairs.green = 255;
    LedEffectStep off = pairs;
    off.mode = 5;  // the effect's own mode in a step shows nothing
    // Modes 5, 9 and 12 all hand the pad to the effect steps.
    for (int mode : {5, 9, 12}) {
        PreviewEngine engine(PreviewFamily::MousePad, SeededRandom(5));
        engine.SetEffectSteps({pairs});
        engine.ModeChanged(Lighting(mode));
        bool pairLit = false;
        for (int tick = 0; tick < 20; ++tick) {
            engine.Tick(16 * (tick + 1));
            EXPECT_EQ(engine.Colour(0), 0u);
            // Light 14 is lit by the pair chase within 20 ticks at speed 4.
            pairLit |= BrightnessOf(engine.Colour(14)) != 0;
        }
        EXPECT_TRUE(pairLit) << mode;
        engine.SetEffectSteps({off});
        // Swapping the steps at the next tick replaces the picture, so all the lights go dark.
        engine.Tick(400);
        for (int light = 0; light < kMousePadLights; ++light) EXPECT_EQ(engine.Colour(light), 0u);
    }
}

TEST(MousePadPreview, ThePadsRunnerPaintsItsLights) {
    std::array<uint32_t, kLightSlots> shown{};
    bool connected = false;
    // The runner is given the publish callback, the link-connected check, and a check that reports
    // never synchronised.
    AnimationRunner runner = MakeMousePadPreview([&](const auto& colours) { shown = colours; },
                                                 [&] { return connected; }, [] { return false; });
    // Mode 3 at brightness 4 paints static green.
    runner.ApplyLighting(Lighting(3, 4, 4, false, true, kGreen), {});
    int64_t now = 0;
    runner.RunPass(now);
    // While the link is down, a pass leaves the shown colours untouched.
    EXPECT_EQ(shown[7], 0u) << "not connected: nothing steps";
    connected = true;
    // One tick period later, with the link up, the static colour is published at full brightness
    // on every light.
    runner.RunPass(now += kTickPeriodMicroseconds);
    for (int light = 0; light < kMousePadLights; ++light) {
        EXPECT_EQ(shown[light], PackColour(kGreen, 255)) << light;
    }
}

}  // namespace
}  // namespace rerov::preview
