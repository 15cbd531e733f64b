// The steps that walk units of lights (a unit: up to three lights painted alike, its first
// light the leading one): the colour wave and the chase, and the mouse's reactive fade.
#include <algorithm>

#include "devices/preview/preview_engine.h"
#include "devices/preview/preview_math.h"

namespace rerov::preview {

namespace {

constexpr int kWaveLength = static_cast<int>(std::tuple_size_v<decltype(kWaveCurve)>);
// Units along the wave lie this many wheel (or wave curve) entries apart.
constexpr int kWaveSpread = 7;
// The chase's multi-colour position moves this far per unit.
constexpr int kChaseHueAdvance = 12;
constexpr int kFadeAmount = 15;

constexpr uint8_t kFadeRising = 1;
constexpr uint8_t kFadeFalling = 2;

}  // namespace

void PreviewEngine::PaintUnit(const LightUnit& unit, Rgb colour, uint8_t brightness) {
    for (int8_t light : unit) {
        if (light >= 0) SetColour(light, colour, brightness);
    }
}

void PreviewEngine::StepColourWave(std::span<const LightUnit> units) {
    const bool up = lighting_.direction;
    if (lighting_.multiColour) {
        stepPosition_ = StepValue(up, kWheelHues, stepPosition_, 1);
        int index = stepPosition_ + 1 >= kWheelHues ? 0 : stepPosition_ + 1;
        for (const LightUnit& unit : units) {
            PaintUnit(unit, WheelColour(index), FullBrightness());
            index = (index + kWaveSpread) % kWheelHues;
        }
        return;
    }
    stepPosition_ = StepValue(up, kWaveLength, stepPosition_, 1);
    int index = (stepPosition_ + 1) % kWaveLength;
    for (const LightUnit& unit : units) {
        PaintUnit(unit, lighting_.colour, CurveBrightness(kWaveCurve[index]));
        index = (index + kWaveSpread) % kWaveLength;
    }
}

void PreviewEngine::StepChase(std::span<const LightUnit> units, const ChaseRule& rule) {
    const bool up = lighting_.direction;
    const int count = static_cast<int>(std::min<size_t>(units.size(), kPeakRingLength));
    stepPosition_ = StepValue(up, kWheelHues, stepPosition_, 1);
    bool move = true;
    if (rule.everyOtherStep) {
        move = stepCounter_ >= 2;
        if (move) stepCounter_ = 0;
        ++stepCounter_;
    }
    if (move) {
        MarkPeaks(count);
        RotatePeaks(rule.ringLength, rule.rotateAlong ? up : !up);
    }
    // While the unit the peak starts from is lit, the units keep their colours, so one pass
    // of the peak shows one set of colours.
    const int head = up ? 0 : count - 1;
    const bool keepColours = count > 0 && levels_[head] != 0;
    for (int i = 0; i < count; ++i) {
        const LightUnit& unit = units[static_cast<size_t>(i)];
        DecayLevel(i, lighting_.mode);
        Rgb colour = lighting_.colour;
        if (lighting_.multiColour) {
            stepPosition_ = static_cast<uint8_t>(stepPosition_ + kChaseHueAdvance);
            colour = WheelColour(stepPosition_ >= kWheelHues ? stepPosition_ - kWheelHues
                                                             : stepPosition_);
            // A unit that never had a colour takes the new one instead of staying dark.
            const uint32_t present = unit[0] >= 0 ? Colour(unit[0]) : 0;
            const Rgb presentColour{static_cast<uint8_t>(present),
                                    static_cast<uint8_t>(present >> 8),
                                    static_cast<uint8_t>(present >> 16)};
            if (keepColours && presentColour != Rgb{}) colour = presentColour;
        }
        PaintUnit(unit, colour, ScaledBrightness(levels_[i]));
    }
}

void PreviewEngine::StepReactiveFade() {
    const int lights = FamilyLightCount(family_);
    for (int light = 0; light < lights; ++light) {
        uint8_t& level = levels_[light];
        uint8_t& state = reactiveStates_[light];
        if (state == kFadeRising) {
            level = static_cast<uint8_t>(std::min(level + kFadeAmount, 255));
            if (level == 255) state = kFadeFalling;
        } else if (state == kFadeFalling) {
            level = static_cast<uint8_t>(std::max(level - kFadeAmount, 0));
        }
        const Rgb colour =
            lighting_.multiColour ? WheelColour(wheelPositions_[light]) : lighting_.colour;
        SetColour(light, colour, ScaledBrightness(level));
    }
}

void PreviewEngine::ReactiveFlash() {
    if (family_ != PreviewFamily::Mouse || lighting_.mode != kMouseReactiveMode) return;
    const int lights = FamilyLightCount(family_);
    for (int light = 0; light < lights; ++light) {
        reactiveStates_[light] = kFadeRising;
        levels_[light] = 255;
        wheelPositions_[light] = Random192();
    }
}

}  // namespace rerov::preview
