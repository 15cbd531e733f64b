#pragma once
// The families whose lights a PreviewEngine plays, and the mode tables of the families with a
// handful of lights (the mouse and the mouse pad): which step a mode index runs and after how
// many ticks.
//
// The waves and chases of the small families paint "units": a unit is up to three lights
// painted alike, its first light the leading one (a light group of the mouse, a pair of the
// pad's lights, or one light). The unit's index is also its entry of the engine's level
// array, so a chase keeps one level per unit.

#include <array>
#include <cstdint>

#include "devices/lighting_record.h"

namespace rerov::preview {

enum class PreviewFamily : uint8_t {
    Keyboard,  // modes 0..30 over the key matrix
    Mouse,     // modes 0..11 over 15 lights in seven groups
    MousePad,  // modes 0..8 over 15 lights one by one and in seven pairs
};

/// The step a small family's mode runs.
enum class FamilyStep : uint8_t {
    Playback,      // the custom light effect's steps, on every tick
    Off,           // every light dark
    Spectrum,      // every light one wheel colour, moving along the wheel
    Breathing,     // the fixed colour (multi-colour: a hue per light) breathing
    Static,        // the fixed colour (multi-colour: a hue per light) at full brightness
    Flash,         // on and off by the speed's blink period
    Rainbow,       // every light walking its own wheel position
    ColourCycle,   // breathing through the four basic colours
    GroupWave,     // the mouse: colour wave over its light groups in order
    GroupChase,    // the mouse: a peak running over its groups, leaving a fading tail
    ReactiveFade,  // the device's flash, every light fading by 15 per step
    SoundGroups,   // the mouse: each light group a level meter of one band of the sound
    LightWave,     // the pad: colour wave over its lights one by one
    LightChase,    // the pad: a peak running over its lights
    PairChase,     // the pad: a peak running over its seven pairs (light 0 left alone)
};

/// One row of a small family's mode table: the step, the ticks before a step by speed 0..4,
/// and the ticks before a step by speed when a custom effect's step plays this mode.
struct FamilyMode {
    FamilyStep step = FamilyStep::Playback;
    LevelTable ticks{};
    LevelTable playbackTicks{};
};

/// A unit: up to three lights (-1: none), the first the leading light.
using LightUnit = std::array<int8_t, 3>;

/// The mouse's lights and its seven light groups (the picture's lights led_0..led_14).
inline constexpr int kMouseLights = 15;
inline constexpr std::array<LightUnit, 7> kMouseGroups{{
    {0, -1, 13},
    {1, -1, 12},
    {2, -1, 11},
    {3, -1, 10},
    {4, -1, 9},
    {5, -1, 8},
    {6, 14, 7},
}};

/// The mouse pad's lights (the picture's led_0..led_14) and its seven pairs of lights; light
/// 0 belongs to no pair.
inline constexpr int kMousePadLights = 15;
inline constexpr std::array<LightUnit, 7> kMousePadPairs{{
    {1, 14, -1},
    {2, 13, -1},
    {3, 12, -1},
    {4, 11, -1},
    {5, 10, -1},
    {6, 9, -1},
    {7, 8, -1},
}};
/// The pad's lights one by one, in index order.
inline constexpr std::array<LightUnit, kMousePadLights> kMousePadSingleLights = [] {
    std::array<LightUnit, kMousePadLights> units{};
    for (int light = 0; light < kMousePadLights; ++light) {
        units[static_cast<size_t>(light)] = {static_cast<int8_t>(light), -1, -1};
    }
    return units;
}();

/// The mouse's mode indices that have a meaning of their own in the engine.
inline constexpr int kMouseReactiveMode = 6;
/// The mouse's sound mode: its groups follow the spectrum the window hands over.
inline constexpr int kMouseSoundMode = 11;

/// The row of `mode` in the table of a small family (not the keyboard). A mode past the
/// table, or one the table gives to the custom effect, plays the effect.
FamilyMode FamilyModeOf(PreviewFamily family, int mode);
/// The lights a family paints (the keyboard: every light slot).
int FamilyLightCount(PreviewFamily family);

}  // namespace rerov::preview
