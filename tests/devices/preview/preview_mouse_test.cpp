// The mouse's modes of the preview engine: their pacing, the colour wave and the chase over
// its light groups, the reactive fade after the mouse's flash, the sound mode, the custom
// effect playback, and the runner holding the picture while the link is down or
// synchronised.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "devices/preview/animation_runner.h"
#include "devices/preview/preview_engine.h"
#include "devices/preview/preview_math.h"
#include "tests/devices/preview/preview_test_support.h"

namespace rerov::preview {
namespace {

using testing::BrightnessOf;
using testing::Lighting;
using testing::RgbOf;

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

PreviewEngine MouseIn(const LightingInput& lighting, RandomSource random = SeededRandom(7)) {
    PreviewEngine engine(PreviewFamily::Mouse, std::move(random));
    engine.ModeChanged(lighting);
    return engine;
}

// The group of each mouse light.
int GroupOf(int light) {
    for (size_t g = 0; g < kMouseGroups.size(); ++g) {
        for (int8_t member : kMouseGroups[g]) {
            if (member == light) return static_cast<int>(g);
        }
    }
    return -1;
}

LedEffectStep EffectStep(int mode, int speed, int32_t timeMs, Rgb colour = kRed) {
    LedEffectStep step;
    step.mode = static_cast<uint8_t>(mode);
    step.speed = static_cast<uint8_t>(speed);
    step.brightness = 4;
    step.time = timeMs;
    step.red = colour.red;
    step.green = colour.green;
    step.blue = colour.blue;
    return step;
}

TEST(MousePreview, GroupsCoverEveryLightOnce) {
    std::array<int, kMouseLights> seen{};
    for (const LightUnit& group : kMouseGroups) {
        for (int8_t light : group) {
            if (light >= 0) ++seen[static_cast<size_t>(light)];
        }
    }
    for (int light = 0; light < kMouseLights; ++light) EXPECT_EQ(seen[light], 1) << light;
}

TEST(MousePreview, EachModeStepsAfterItsTicks) {
    struct Case {
        int mode;
        int speed;
        int ticks;  // ticks until the step runs; 1 also for the playback's every tick
    };
    const Case cases[] = {
        {0, 0, 8},  {0, 4, 1},  {1, 1, 6},  {4, 2, 4},   {5, 0, 16}, {5, 1, 12}, {5, 2, 8},
        {5, 3, 4},  {5, 4, 2},  {6, 3, 2},  {7, 0, 8},   {8, 2, 4},  {10, 1, 6}, {9, 0, 1},
        {11, 0, 2}, {11, 4, 2}, {12, 0, 1}, {200, 3, 1}, {5, 9, 2},  // a speed past 4 counts as 4
    };
    for (const Case& c : cases) {
        PreviewEngine engine = MouseIn(Lighting(c.mode, c.speed));
        uint64_t now = 0;
        for (int round = 0; round < 3; ++round) {
            for (int tick = 1; tick < c.ticks; ++tick) {
                EXPECT_FALSE(engine.Tick(now += 16)) << c.mode << "/" << c.speed << " " << tick;
            }
            EXPECT_TRUE(engine.Tick(now += 16)) << c.mode << "/" << c.speed;
        }
    }
}

TEST(MousePreview, ColourWaveRunsOverTheGroups) {
    struct Case {
        bool multi;
        bool direction;
        int firstIndex;  // the wheel or wave index of group 0 after one step
    };
    const Case cases[] = {{true, true, 2}, {true, false, 0}, {false, true, 2}, {false, false, 0}};
    for (const Case& c : cases) {
        PreviewEngine engine = MouseIn(Lighting(0, 2, 3, c.multi, c.direction, kBlue));
        engine.StepMode(0);
        for (int light = 0; light < kMouseLights; ++light) {
            const int g = GroupOf(light);
            const uint32_t colour = engine.Colour(light);
            if (c.multi) {
                EXPECT_EQ(RgbOf(colour), kColourWheel[(c.firstIndex + 7 * g) % 192]) << light;
                EXPECT_EQ(BrightnessOf(colour), 195) << light;
            } else {
                EXPECT_EQ(RgbOf(colour), kBlue) << light;
                EXPECT_EQ(BrightnessOf(colour),
                          (kWaveCurve[(c.firstIndex + 7 * g) % 96] * 195) >> 8)
                    << light;
            }
        }
    }
}

TEST(MousePreview, ChaseRunsAPeakOverTheGroupsWithAFadingTail) {
    // Direction set: the peak starts at group 0 and moves one group per step.
    // After step s group g (g <= s) was marked s - g steps ago and decayed since, the step
    // that marked it included.
    const auto decayed = [](int times) {
        uint8_t level = 255;
        for (int i = 0; i < times; ++i) level = DecayedLevel(level, 5);
        return level;
    };
    PreviewEngine engine = MouseIn(Lighting(5, 0, 4, false, true, kBlue));
    for (int step = 0; step < 7; ++step) {
        engine.StepMode(0);
        for (int g = 0; g < 7; ++g) {
            const uint8_t level = g <= step ? decayed(step - g + 1) : 0;
            EXPECT_EQ(engine.Level(g), level) << "step " << step << " group " << g;
            for (int8_t light : kMouseGroups[g]) {
                if (light < 0) continue;
                EXPECT_EQ(BrightnessOf(engine.Colour(light)), (255 * level) >> 8) << int{light};
                if (level != 0) {
                    EXPECT_EQ(RgbOf(engine.Colour(light)), kBlue);
                }
            }
        }
    }
    // The ring takes the peak round its 23 entries: group 0 lights again 23 steps after it
    // first did.
    PreviewEngine again = MouseIn(Lighting(5, 0, 4, false, true, kBlue));
    std::vector<int> litAt;
    for (int step = 0; step < 47; ++step) {
        const uint8_t before = again.Level(0);
        again.StepMode(0);
        if (again.Level(0) > before) litAt.push_back(step);
    }
    EXPECT_EQ(litAt, (std::vector<int>{0, 23, 46}));
}

TEST(MousePreview, ChaseWithTheDirectionClearRunsFromTheLastGroup) {
    PreviewEngine engine = MouseIn(Lighting(5, 0, 4, false, false, kBlue));
    std::vector<int> order;
    for (int step = 0; step < 23 + 7; ++step) {
        std::array<uint8_t, 7> before{};
        for (int g = 0; g < 7; ++g) before[g] = engine.Level(g);
        engine.StepMode(0);
        for (int g = 0; g < 7; ++g) {
            if (engine.Level(g) > before[g]) order.push_back(g);
        }
    }
    EXPECT_EQ(order, (std::vector<int>{0, 6, 5, 4, 3, 2, 1, 0}));
}

TEST(MousePreview, MultiColourChasePaintsEachGroupInOneColour) {
    PreviewEngine engine = MouseIn(Lighting(5, 0, 4, true, true));
    for (int step = 0; step < 40; ++step) {
        engine.StepMode(0);
        for (const LightUnit& group : kMouseGroups) {
            for (int8_t light : group) {
                if (light >= 0) {
                    EXPECT_EQ(engine.Colour(light), engine.Colour(group[0]));
                }
            }
        }
    }
    // While the peak is on its way the groups keep the colours they had when it set out.
    PreviewEngine held = MouseIn(Lighting(5, 0, 4, true, true));
    held.StepMode(0);
    const Rgb first = RgbOf(held.Colour(3));
    for (int step = 0; step < 5; ++step) {
        held.StepMode(0);
        EXPECT_EQ(RgbOf(held.Colour(3)), first) << step;
    }
}

TEST(MousePreview, FlashLightsEveryLightThenFadesBy15) {
    struct Case {
        bool multi;
    };
    for (const Case& c : {Case{false}, Case{true}}) {
        PreviewEngine engine = MouseIn(Lighting(kMouseReactiveMode, 4, 4, c.multi, true, kBlue),
                                       testing::Scripted({5, 197, 40}));
        engine.StepMode(0);
        for (int light = 0; light < kMouseLights; ++light) {
            EXPECT_EQ(BrightnessOf(engine.Colour(light)), 0);
        }
        engine.ReactiveFlash();
        const std::vector<int> levels{255, 240, 225, 210};
        for (int expected : levels) {
            engine.StepMode(0);
            for (int light = 0; light < kMouseLights; ++light) {
                EXPECT_EQ(BrightnessOf(engine.Colour(light)), (255 * expected) >> 8);
                const Rgb colour = c.multi ? kColourWheel[std::array{5, 5, 40}[light % 3]] : kBlue;
                EXPECT_EQ(RgbOf(engine.Colour(light)), colour) << light;
            }
        }
        for (int step = 0; step < 14; ++step) engine.StepMode(0);
        for (int light = 0; light < kMouseLights; ++light) EXPECT_EQ(engine.Level(light), 0);
        EXPECT_TRUE(engine.Settled());
    }
}

TEST(MousePreview, FlashOutsideTheReactiveModeChangesNothing) {
    for (int mode : {0, 3, 5, 9, 10}) {
        PreviewEngine engine = MouseIn(Lighting(mode, 4, 4, false, true, kBlue));
        engine.ReactiveFlash();
        for (int light = 0; light < kMouseLights; ++light) {
            EXPECT_EQ(engine.ReactiveState(light), 0) << mode;
        }
    }
}

TEST(MousePreview, PlaybackWithoutStepsSwitchesEveryLightOff) {
    for (int mode : {9, 12, 30, 255}) {
        PreviewEngine engine(PreviewFamily::Mouse, SeededRandom(3));
        engine.SetEffectSteps({EffectStep(3, 0, 1000)});
        engine.ModeChanged(Lighting(mode));
        engine.Tick(16);
        ASSERT_EQ(RgbOf(engine.Colour(4)), kRed) << mode;
        engine.SetEffectSteps({});
        engine.Tick(32);
        for (int light = 0; light < kMouseLights; ++light) {
            EXPECT_EQ(engine.Colour(light), 0u) << mode << " " << light;
        }
        EXPECT_TRUE(engine.Settled());
    }
}

TEST(MousePreview, PlaybackStepsLastTheirTime) {
    struct Case {
        int32_t firstTime;
        int32_t secondTime;
        std::vector<std::pair<uint64_t, Rgb>> ticks;  // the time of a tick, the colour after it
    };
    const Case cases[] = {
        // A step ends once more than its time passed.
        {100, 50, {{1000, kRed}, {1100, kRed}, {1101, kBlue}, {1151, kBlue}, {1152, kRed}}},
        // A time of 0 (or below) changes the step on each tick a millisecond on, and a tick at
        // the same millisecond keeps it: no spinning through the list.
        {0, -5, {{10, kRed}, {10, kRed}, {11, kBlue}, {11, kBlue}, {12, kRed}, {13, kBlue}}},
        // A huge time holds the step however far the clock runs.
        {INT32_MAX,
         0,
         {{5, kRed}, {uint64_t{INT32_MAX} + 5, kRed}, {uint64_t{INT32_MAX} + 6, kBlue}}},
        // The clock going back starts the step again rather than waiting for it to return.
        {100, 100, {{5000, kRed}, {200, kBlue}, {250, kBlue}}},
    };
    for (const Case& c : cases) {
        PreviewEngine engine(PreviewFamily::Mouse, SeededRandom(3));
        engine.SetEffectSteps(
            {EffectStep(3, 0, c.firstTime, kRed), EffectStep(3, 0, c.secondTime, kBlue)});
        engine.ModeChanged(Lighting(9));
        int n = 0;
        for (const auto& [now, colour] : c.ticks) {
            engine.Tick(now);
            EXPECT_EQ(RgbOf(engine.Colour(14)), colour) << c.firstTime << " tick " << n;
            ++n;
        }
    }
}

TEST(MousePreview, PlaybackPacesTheChaseByItsOwnThresholds) {
    // The chase steps on each tick at speed 4 when an effect plays it, every 8 at speed 0.
    struct Case {
        int speed;
        std::vector<int> movesAt;
    };
    const Case cases[] = {{4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {0, {0, 8}}, {2, {0, 3, 6, 9}}};
    for (const Case& c : cases) {
        PreviewEngine engine(PreviewFamily::Mouse, SeededRandom(3));
        engine.SetEffectSteps({EffectStep(5, c.speed, INT32_MAX)});
        engine.ModeChanged(Lighting(9));
        std::vector<int> moves;
        uint8_t position = engine.StepPosition();
        for (int tick = 0; tick < 10; ++tick) {
            engine.Tick(16 * (tick + 1));
            if (engine.StepPosition() != position) moves.push_back(tick);
            position = engine.StepPosition();
        }
        EXPECT_EQ(moves, c.movesAt) << c.speed;
    }
}

TEST(MousePreview, BaseModesPaintTheMouseLights) {
    struct Case {
        int mode;
        bool lit;  // after 20 steps at brightness 4
    };
    const Case cases[] = {{1, true}, {2, true}, {3, true},  {4, true},
                          {7, true}, {8, true}, {10, false}};
    for (const Case& c : cases) {
        PreviewEngine engine = MouseIn(Lighting(c.mode, 0, 4, false, true, kBlue));
        for (int step = 0; step < 20; ++step) engine.StepMode(0);
        for (int light = 0; light < kMouseLights; ++light) {
            EXPECT_EQ(BrightnessOf(engine.Colour(light)) != 0, c.lit) << c.mode << " " << light;
        }
    }
    PreviewEngine staticMode = MouseIn(Lighting(3, 0, 4, false, true, kBlue));
    staticMode.StepMode(0);
    EXPECT_EQ(staticMode.Colour(9), PackColour(kBlue, 255));
    EXPECT_TRUE(staticMode.Settled());
}

TEST(MousePreview, RunnerHoldsThePictureWhileTheLinkIsDownOrSynchronised) {
    struct Case {
        bool connected;
        bool synchronised;
        bool moves;
    };
    const Case cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const Case& c : cases) {
        int published = 0;
        std::array<uint32_t, kLightSlots> shown{};
        bool connected = true;
        bool synchronised = false;
        AnimationRunner runner(
            [&](const auto& colours) {
                shown = colours;
                ++published;
            },
            [&] { return connected; }, [&] { return synchronised; }, SeededRandom(1),
            PreviewFamily::Mouse);
        runner.ApplyLighting(Lighting(0, 4, 4, true, true), {});
        int64_t now = 0;
        runner.RunPass(now);
        const auto before = shown;
        connected = c.connected;
        synchronised = c.synchronised;
        for (int pass = 0; pass < 20; ++pass) runner.RunPass(now += kTickPeriodMicroseconds);
        EXPECT_EQ(shown != before, c.moves);
        if (!c.moves) {
            EXPECT_EQ(published, 1);
        }
    }
}

TEST(MousePreview, RunnerHandsTheFlashToTheEngine) {
    std::array<uint32_t, kLightSlots> shown{};
    AnimationRunner runner([&](const auto& colours) { shown = colours; }, nullptr, nullptr,
                           SeededRandom(1), PreviewFamily::Mouse);
    runner.ApplyLighting(Lighting(kMouseReactiveMode, 4, 4, false, true, kBlue), {});
    int64_t now = 0;
    runner.RunPass(now);
    // Dark and settled: the thread would sleep until woken.
    EXPECT_EQ(runner.RunPass(now += kTickPeriodMicroseconds).kind, RunnerWait::Kind::UntilWoken);
    EXPECT_EQ(BrightnessOf(shown[0]), 0);
    runner.ReactiveFlash();
    EXPECT_EQ(runner.RunPass(now += kTickPeriodMicroseconds).kind, RunnerWait::Kind::UntilDeadline);
    // The level's share of the full brightness: 255 × level ÷ 256.
    for (int light = 0; light < kMouseLights; ++light) {
        EXPECT_EQ(shown[light], PackColour(kBlue, (255 * 255) >> 8));
    }
    runner.RunPass(now += kTickPeriodMicroseconds);
    EXPECT_EQ(shown[3], PackColour(kBlue, (255 * 240) >> 8));
}

// --- The sound mode ------------------------------------------------------------------------

constexpr Rgb kSoundBackground{0, 0, 40};
constexpr Rgb kSoundForeground{0, 255, 0};
constexpr int32_t kLoud = 2000;  // a band at this value or louder shows the full level

// The mouse in its sound mode at full brightness, fed as the window feeds it.
struct SoundMouse {
    PreviewEngine engine{PreviewFamily::Mouse, SeededRandom(7)};

    explicit SoundMouse(bool direction = true, bool sevenColour = false) {
        engine.SetAudio({0, kSoundBackground, kSoundForeground, sevenColour});
        engine.ModeChanged(Lighting(kMouseSoundMode, 0, 4, false, direction));
    }
    // One step with band `band` at `value` and the others silent.
    void Step(int band, int32_t value) {
        testing::Bands bands{};
        bands[static_cast<size_t>(band)] = value;
        StepBands(bands);
    }
    void StepBands(const testing::Bands& bands) {
        const std::vector<uint8_t> record = testing::Record(bands);
        engine.OnAudioSpectrum(record.data(), record.size());
        engine.StepMode(0);
    }
    // The colour every light of group `g` shows (and that they all show the same).
    uint32_t GroupColour(size_t g) const {
        const uint32_t lead = engine.Colour(kMouseGroups[g][0]);
        for (int8_t light : kMouseGroups[g]) {
            if (light < 0) continue;
            EXPECT_EQ(engine.Colour(light), lead) << "group " << g;
        }
        return lead;
    }
};

TEST(MousePreview, TheSoundModeLightsTheGroupOfALoudBandAndLeavesTheRestInTheBackground) {
    struct Case {
        bool direction;
        int band;
        int32_t value;
        size_t group;  // the group that shows the band
        int level;     // its level: 255 × (band's loudness ÷ 2000)
    };
    const Case cases[] = {
        {true, 0, kLoud, 0, 255},  {true, 6, kLoud, 6, 255},
        {true, 3, 1000, 3, 127},   {true, 2, 100000, 2, 255},  // louder than loud is full
        {false, 0, kLoud, 6, 255}, {false, 6, kLoud, 0, 255},  // the direction turns it round
        {true, 7, kLoud, 7, 0},  // the mouse has seven groups: band 7 lights none
    };
    for (const Case& c : cases) {
        SoundMouse mouse(c.direction);
        mouse.Step(c.band, c.value);
        for (size_t g = 0; g < kMouseGroups.size(); ++g) {
            const uint32_t expected = g == c.group && c.level > 0
                                          ? PackColour(kSoundForeground, (255 * c.level) >> 8)
                                          : PackColour(kSoundBackground, 255);
            EXPECT_EQ(mouse.GroupColour(g), expected)
                << "band " << c.band << " direction " << c.direction << " group " << g;
        }
    }
}

TEST(MousePreview, TheSoundModesMeterFallsBackAfterTheSoundAndSilenceIsTheBackground) {
    SoundMouse mouse;
    mouse.Step(1, kLoud);
    ASSERT_EQ(BrightnessOf(mouse.GroupColour(1)), 254);
    // A quieter spectrum does not pull the meter down at once: it falls along its curve.
    mouse.Step(1, 0);
    const uint32_t falling = mouse.GroupColour(1);
    EXPECT_EQ(RgbOf(falling), kSoundForeground);
    EXPECT_LT(BrightnessOf(falling), 254);
    EXPECT_GT(BrightnessOf(falling), 0);
    for (int step = 0; step < 200 && RgbOf(mouse.GroupColour(1)) == kSoundForeground; ++step) {
        mouse.Step(1, 0);
    }
    EXPECT_EQ(mouse.GroupColour(1), PackColour(kSoundBackground, 255));
}

TEST(MousePreview, TheSoundModeGoesQuietWhenNoSpectrumComes) {
    SoundMouse mouse;
    mouse.Step(4, kLoud);
    // The last spectrum is drawn step after step until it is too old to stand for the sound.
    for (int step = 0; step < 200 && RgbOf(mouse.GroupColour(4)) != kSoundBackground; ++step) {
        mouse.engine.StepMode(0);
    }
    EXPECT_EQ(mouse.GroupColour(4), PackColour(kSoundBackground, 255));
}

TEST(MousePreview, TheSoundModesSevenColoursGiveTheGroupsHuesOfTheirOwn) {
    SoundMouse mouse(true, true);
    testing::Bands bands{};
    std::fill_n(bands.begin(), kMouseGroups.size(), kLoud);  // every group lit
    mouse.StepBands(bands);
    std::vector<Rgb> hues;
    for (size_t g = 0; g < kMouseGroups.size(); ++g) {
        const uint32_t colour = mouse.GroupColour(g);
        EXPECT_EQ(BrightnessOf(colour), 254) << g;
        EXPECT_NE(RgbOf(colour), kSoundForeground) << "seven colours paint wheel hues";
        hues.push_back(RgbOf(colour));
    }
    for (size_t g = 1; g < hues.size(); ++g) EXPECT_NE(hues[g], hues[g - 1]) << g;
}

}  // namespace
}  // namespace rerov::preview
