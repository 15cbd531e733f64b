// Drives the engine with hostile input in every mode. This file is built together with the
// engine's sources under the standard library's bounds checks (see CMakeLists.txt), so an
// array or table index out of range anywhere in a step aborts the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "devices/preview/preview_engine.h"

namespace rerov::preview {
namespace {

// Fills every byte of the record from the generator, so each field of the setting can hold any
// value from 0 to 255.
LightSetting RandomRecord(uint32_t (&next)()) {
    LightSetting setting;
    for (uint8_t& byte : setting.bytes) byte = static_cast<uint8_t>(next());
    return setting;
}

// Every family's mode table is driven: each has modes past its table.
constexpr PreviewFamily kFamilies[] = {PreviewFamily::Keyboard, PreviewFamily::Mouse,
                                       PreviewFamily::MousePad};

// Fixed seed: every run of the test feeds the same sequence, so a failure repeats.
uint32_t g_state = 12345;
// One linear congruential step; the shift drops the low bits of the state.
uint32_t Next() {
    g_state = g_state * 1103515245u + 12345u;
    return g_state >> 7;
}

TEST(PreviewHostileInput, EveryModeSurvivesAnyInput) {
    // 4 variants × 41 modes × 3 families gives 492 runs; for example, run 170 is family index 1
    // (Mouse), mode 42 % 41 = 1 and variant 2.
    for (int run = 0; run < 4 * 41 * static_cast<int>(std::size(kFamilies)); ++run) {
        const PreviewFamily family = kFamilies[run / (4 * 41)];
        const int mode = (run / 4) % 41;
        const int variant = run % 4;
        {
            // The engine's second argument supplies its random numbers, also drawn from this
            // sequence.
            PreviewEngine engine(family, [] { return Next() * 2654435761u; });
            LightingInput lighting;
            // Mode 40 becomes 255, so modes 0 to 39 and 255 are driven.
            lighting.mode = static_cast<uint8_t>(mode == 40 ? 255 : mode);
            lighting.speed = static_cast<uint8_t>(Next());
            lighting.brightness = static_cast<uint8_t>(Next());
            // Bit 0 of the variant sets the direction (and seven colours below), bit 1 sets
            // multiColour, so all four combinations run per mode.
            lighting.direction = variant & 1;
            lighting.multiColour = variant & 2;
            lighting.zzccLedMode = static_cast<uint8_t>(Next());
            std::vector<LightSetting> records;
            for (int i = 0; i < 200; ++i) records.push_back(RandomRecord(Next));
            std::vector<LedEffectStep> steps;
            for (int i = 0; i < 6; ++i) {
                LedEffectStep step;
                step.mode = static_cast<uint8_t>(Next());
                step.speed = static_cast<uint8_t>(Next());
                step.brightness = static_cast<uint8_t>(Next());
                step.direction = static_cast<uint8_t>(Next());
                step.multiColor = static_cast<uint8_t>(Next());
                // Time and cycle can go negative (-1000 upward and -2 to 2).
                step.time = static_cast<int32_t>(Next()) - 1000;
                step.cycle = static_cast<int32_t>(Next() % 5) - 2;
                steps.push_back(step);
            }
            AudioInput audio;
            audio.type = static_cast<uint8_t>(Next());
            audio.sevenColour = variant & 1;
            engine.SetAudio(audio);
            engine.SetEffectSteps(steps);
            // 400 entries with every bit set.
            engine.SetCustomColours(std::vector<uint32_t>(400, 0xFFFFFFFF));
            engine.ApplyLighting(lighting, records);

            std::vector<uint8_t> spectrum(100);
            for (int tick = 0; tick < 600; ++tick) {
                for (uint8_t& byte : spectrum) byte = static_cast<uint8_t>(Next());
                engine.OnAudioSpectrum(spectrum.data(), spectrum.size());
                const uint32_t words[6] = {Next(), Next(), Next(), Next(), Next(), Next()};
                engine.OnAudioLevels(words, 6);
                // Light indices run from -100 to 299, so negative ones reach the engine; states
                // run from 0 to 3.
                engine.KeyEvent(static_cast<int>(Next() % 400) - 100, static_cast<int>(Next() % 4));
                engine.SetCustomColour(static_cast<int>(Next() % 400) - 100, Next());
                if (tick % 7 == 0) engine.ReactiveFlash();
                // Time mostly advances but now and then jumps backwards.
                engine.Tick(tick % 97 == 0 ? Next() % 1000 : uint64_t{16} * tick);
                // Fires at ticks 0, 150, 300 and 450, re-applying settings mid-animation;
                // ModeChanged below fires at 0, 200 and 400.
                if (tick % 150 == 0) engine.SetLighting(lighting);
                if (tick % 200 == 0) engine.ModeChanged(lighting);
            }
            // Paints every slot from its level after the last tick.
            for (int light = 0; light < kLightSlots; ++light) engine.PaintByLevel(light);
            // Reaching here is the pass; an out-of-range index aborts before it.
            SUCCEED();
        }
    }
}

TEST(PreviewHostileInput, ShortAudioRecordsAreNotOverread) {
    PreviewEngine engine;
    LightingInput lighting;
    lighting.mode = 29;
    engine.ModeChanged(lighting);
    const uint8_t shortRecord[7] = {1, 2, 3, 4, 5, 6, 7};
    // Seven bytes: one whole 32-bit value and three stray bytes.
    engine.OnAudioSpectrum(shortRecord, sizeof shortRecord);
    const uint32_t words[2] = {1, 2};
    // Two level words where mode 30 reads three.
    engine.OnAudioLevels(words, 2);
    for (int tick = 0; tick < 10; ++tick) engine.Tick(tick * 16);
}

}  // namespace
}  // namespace rerov::preview
