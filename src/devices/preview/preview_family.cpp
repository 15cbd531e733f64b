// The small families' mode tables, their pacing and dispatch, the base steps they share with
// the keyboard's engine, and the playback of their custom light effect.
//
// Pacing: the tick counter grows on every tick; a mode's step runs when it reaches the
// threshold of the speed, and the counter starts again from 0. The playback runs on every
// tick: the playing effect step's own mode is paced by the row's playback thresholds.
//
// Playback: the effect's steps play in order and loop; each shows its own mode, brightness,
// speed, direction, multi-colour flag and colour. A step ends once more than its "Time" ms
// passed since it began (a negative time counts as 0); "Cyle" is not used. At most one step
// change happens per tick, so a time of 0 changes the step on every tick and never stalls,
// and a huge time keeps the step without overflowing. Each step starts its mode afresh and
// runs it at once. A step whose mode is itself the playback, and an effect without steps,
// show every light off.
#include <algorithm>

#include "devices/lighting_record.h"
#include "devices/preview/preview_engine.h"
#include "devices/preview/preview_math.h"

namespace rerov::preview {

namespace {

constexpr int kBreathingLength = static_cast<int>(std::tuple_size_v<decltype(kBreathingCurve)>);
// Multi-colour breathing and static modes give light i the hue i × kHueSpread.
constexpr int kHueSpread = 13;

constexpr LevelTable kUsualTicks{8, 6, 4, 2, 1};
constexpr LevelTable kNoTicks{};

// The sound follows the spectrum, not the speed: a step every second tick, as the
// keyboard's sound modes.
constexpr std::array<uint8_t, 5> kSoundTicks{2, 2, 2, 2, 2};

constexpr FamilyMode Row(FamilyStep step) { return {step, kUsualTicks, kUsualTicks}; }

// The mouse, by mode index. Its chase runs at half the pace, but at the usual pace (one
// step sooner at every speed) when an effect step plays it. Modes past the table play the
// custom effect.
constexpr std::array<FamilyMode, 12> kMouseModes{{
    Row(FamilyStep::GroupWave),
    Row(FamilyStep::Spectrum),
    Row(FamilyStep::Breathing),
    Row(FamilyStep::Static),
    Row(FamilyStep::Flash),
    {FamilyStep::GroupChase, {16, 12, 8, 4, 2}, {8, 5, 3, 1, 0}},
    Row(FamilyStep::ReactiveFade),
    Row(FamilyStep::Rainbow),
    Row(FamilyStep::ColourCycle),
    {FamilyStep::Playback, kNoTicks, kNoTicks},
    Row(FamilyStep::Off),
    {FamilyStep::SoundGroups, kSoundTicks, kSoundTicks},
}};
static_assert(kMouseModes[kMouseSoundMode].step == FamilyStep::SoundGroups);

// The mouse pad, by mode index: the usual pace for every mode.
constexpr std::array<FamilyMode, 9> kMousePadModes{{
    Row(FamilyStep::LightWave),
    Row(FamilyStep::Spectrum),
    Row(FamilyStep::Breathing),
    Row(FamilyStep::Static),
    Row(FamilyStep::Flash),
    {FamilyStep::Playback, kNoTicks, kNoTicks},
    Row(FamilyStep::LightChase),
    Row(FamilyStep::PairChase),
    Row(FamilyStep::Off),
}};

constexpr FamilyMode kPlaybackRow{FamilyStep::Playback, kNoTicks, kNoTicks};

template <size_t N>
FamilyMode RowOf(const std::array<FamilyMode, N>& table, int mode) {
    if (mode < 0 || static_cast<size_t>(mode) >= N) return kPlaybackRow;
    return table[static_cast<size_t>(mode)];
}

}  // namespace

FamilyMode FamilyModeOf(PreviewFamily family, int mode) {
    switch (family) {
        case PreviewFamily::Mouse:
            return RowOf(kMouseModes, mode);
        case PreviewFamily::MousePad:
            return RowOf(kMousePadModes, mode);
        case PreviewFamily::Keyboard:
            break;
    }
    return kPlaybackRow;
}

int FamilyLightCount(PreviewFamily family) {
    switch (family) {
        case PreviewFamily::Mouse:
            return kMouseLights;
        case PreviewFamily::MousePad:
            return kMousePadLights;
        case PreviewFamily::Keyboard:
            break;
    }
    return kLightSlots;
}

// --- Pacing and dispatch --------------------------------------------------------------------

bool PreviewEngine::TickFamily(uint64_t nowMs) {
    const FamilyMode row = FamilyModeOf(family_, lighting_.mode);
    bool stepped = false;
    if (row.step == FamilyStep::Playback) {
        StepFamilyPlayback(nowMs);
        stepped = true;
    } else if (tickCounter_ >= row.ticks[ClampLightLevel(lighting_.speed)]) {
        RunFamilyStep(row.step, nowMs);
        tickCounter_ = 0;
        stepped = true;
    }
    AdvanceKeyEffects(nowMs);
    return stepped;
}

void PreviewEngine::RunFamilyStep(FamilyStep step, uint64_t nowMs) {
    switch (step) {
        case FamilyStep::Spectrum:
            StepWholeWheel();
            break;
        case FamilyStep::Breathing:
            StepFamilyBreathing();
            break;
        case FamilyStep::Static:
            StepFamilyStatic();
            break;
        case FamilyStep::Flash:
            StepBlink(nowMs, false);
            break;
        case FamilyStep::Rainbow:
            StepOwnWheel();
            break;
        case FamilyStep::ColourCycle:
            StepBasicBreathing();
            break;
        case FamilyStep::GroupWave:
            StepColourWave(kMouseGroups);
            break;
        case FamilyStep::GroupChase:
            StepChase(kMouseGroups, {.ringLength = kPeakRingLength});
            break;
        case FamilyStep::ReactiveFade:
            StepReactiveFade();
            break;
        case FamilyStep::SoundGroups:
            StepSoundGroups(kMouseGroups);
            break;
        case FamilyStep::LightWave:
        case FamilyStep::LightChase:
        case FamilyStep::PairChase:
            RunMousePadStep(step);
            break;
        case FamilyStep::Off:
        case FamilyStep::Playback:  // a step never plays the playback itself
            StepOff();
            break;
    }
}

void PreviewEngine::InitialiseFamilyMode() {
    SpreadWheel();
    // One peak runs round the ring; the rest of the ring is the gap before it comes again.
    peaks_.fill(0);
    peaks_[0] = 1;
}

bool PreviewEngine::FamilySettled() const {
    const FamilyMode row = FamilyModeOf(family_, lighting_.mode);
    switch (row.step) {
        case FamilyStep::Static:
        case FamilyStep::Off:
            return true;
        case FamilyStep::Playback:
            return effectSteps_.empty();
        case FamilyStep::ReactiveFade: {
            // Dark until the next flash, which comes as an input and wakes the runner.
            const int lights = FamilyLightCount(family_);
            return std::all_of(levels_.begin(), levels_.begin() + lights,
                               [](uint8_t level) { return level == 0; });
        }
        default:
            return false;
    }
}

// --- The base steps of their own ------------------------------------------------------------

void PreviewEngine::StepFamilyBreathing() {
    stepPosition_ = stepPosition_ + 1 >= kBreathingLength ? 0 : stepPosition_ + 1;
    PaintFamilyLights(CurveBrightness(kBreathingCurve[stepPosition_ % kBreathingLength]));
}

void PreviewEngine::StepFamilyStatic() { PaintFamilyLights(FullBrightness()); }

void PreviewEngine::PaintFamilyLights(uint8_t brightness) {
    const int lights = FamilyLightCount(family_);
    for (int light = 0; light < lights; ++light) {
        const Rgb colour = lighting_.multiColour ? WheelColour((kHueSpread * light) % kWheelHues)
                                                 : lighting_.colour;
        SetColour(light, colour, brightness);
    }
}

// --- Playback -------------------------------------------------------------------------------

void PreviewEngine::StepFamilyPlayback(uint64_t nowMs) {
    if (effectSteps_.empty()) {
        StepOff();
        return;
    }
    if (!playback_.started || playback_.step >= effectSteps_.size()) {
        playback_ = {};
        playback_.started = true;
        StartFamilyPlaybackStep(nowMs);
    } else {
        const LedEffectStep& current = effectSteps_[playback_.step];
        const auto durationMs = static_cast<uint64_t>(std::max<int32_t>(current.time, 0));
        if (nowMs < playback_.stepStartMs || nowMs - playback_.stepStartMs > durationMs) {
            playback_.step = (playback_.step + 1) % effectSteps_.size();
            StartFamilyPlaybackStep(nowMs);
        }
    }

    const LightingInput own = lighting_;
    lighting_ = LightingInputOf(effectSteps_[playback_.step]);
    const FamilyMode row = FamilyModeOf(family_, lighting_.mode);
    if (row.step == FamilyStep::Playback) {
        StepOff();
    } else {
        ++playback_.ticks;
        if (playback_.fresh ||
            playback_.ticks >= row.playbackTicks[ClampLightLevel(lighting_.speed)]) {
            RunFamilyStep(row.step, nowMs);
            playback_.ticks = 0;
            playback_.fresh = false;
        }
    }
    lighting_ = own;
}

void PreviewEngine::StartFamilyPlaybackStep(uint64_t nowMs) {
    playback_.stepStartMs = nowMs;
    playback_.ticks = 0;
    playback_.fresh = true;
    ResetAnimation();
    colours_.fill(0);
    InitialiseFamilyMode();
}

}  // namespace rerov::preview
