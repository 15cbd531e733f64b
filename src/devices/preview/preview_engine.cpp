// The engine's state, reset, initialisers, pacing and dispatch.
#include "devices/preview/preview_engine.h"

#include <algorithm>
#include <utility>

#include "devices/lighting_record.h"
#include "devices/preview/preview_math.h"

namespace rerov::preview {

namespace {

constexpr int kLastMode = 30;

// Valid light indices run from 0 to kLightSlots - 1. The accessors and setters below use this
// check, so an index outside that range reads as 0 or is ignored.
bool IsLight(int light) { return light >= 0 && light < kLightSlots; }

// Speed and brightness past the tables count as their last entry; an unknown keyboard mode
// plays as the light-effect playback of mode 0 (a small family's table handles any mode).
LightingInput Sanitised(LightingInput lighting, PreviewFamily family) {
    // Only the keyboard family remaps modes above kLastMode. The small families keep any mode
    // index, because their own mode tables resolve it.
    if (family == PreviewFamily::Keyboard && lighting.mode > kLastMode) lighting.mode = 0;
    lighting.speed = ClampLightLevel(lighting.speed);
    lighting.brightness = ClampLightLevel(lighting.brightness);
    return lighting;
}

}  // namespace

// The returned lambda owns its state, so two sources made from the same seed produce the same
// sequence. The right shift drops the low bits, which cycle fastest in a power-of-two generator,
// so every value is below 2^24.
RandomSource SeededRandom(uint32_t seed) {
    // A linear congruential generator: repeatable, cheap, and plenty for scattering colours.
    return [state = seed]() mutable {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
}

// The raw bytes are copied without clamping; Sanitised clamps speed and brightness once the input
// reaches the engine. Any non-zero direction or multi-colour byte counts as set.
LightingInput LightingInputOf(const LightSetting& setting) {
    const auto& b = setting.bytes;
    LightingInput input;
    input.mode = b[LightSetting::kMode];
    input.speed = b[LightSetting::kSpeed];
    input.brightness = b[LightSetting::kBrightness];
    input.direction = b[LightSetting::kDirection] != 0;
    input.multiColour = b[LightSetting::kMultiColor] != 0;
    input.colour = {b[LightSetting::kRed], b[LightSetting::kGreen], b[LightSetting::kBlue]};
    input.zzccLedMode = b[LightSetting::kZzccLedMode];
    return input;
}

// Unlike the setting overload, this one clamps speed and brightness itself. zzccLedMode keeps its
// default of 0, because a step carries no such field.
LightingInput LightingInputOf(const LedEffectStep& step) {
    LightingInput lighting;
    lighting.mode = step.mode;
    lighting.speed = ClampLightLevel(step.speed);
    lighting.brightness = ClampLightLevel(step.brightness);
    lighting.direction = step.direction != 0;
    lighting.multiColour = step.multiColor != 0;
    lighting.colour = {step.red, step.green, step.blue};
    return lighting;
}

PreviewEngine::PreviewEngine(RandomSource random)
    : PreviewEngine(PreviewFamily::Keyboard, std::move(random)) {}

PreviewEngine::PreviewEngine(PreviewFamily family, RandomSource random)
    : family_(family), random_(std::move(random)) {
    // An empty function is replaced by seed 1, so every later random_() call has a target.
    if (!random_) random_ = SeededRandom(1);
    // The lighting starts at its defaults, mode 0, so a keyboard engine begins with SpreadWheel's
    // wheel positions.
    ResetPreview();
    InitialiseMode(lighting_.mode);
}

// --- Inputs ---------------------------------------------------------------------------------

void PreviewEngine::ApplyLighting(const LightingInput& lighting,
                                  const std::vector<LightSetting>& perKey) {
    const LightingInput next = Sanitised(lighting, family_);
    const bool modeChanged = next.mode != lighting_.mode;
    lighting_ = next;
    keyEffects_.clear();
    // Per-light records past kLightSlots are dropped. Every kept record starts with fresh timers.
    const size_t count = std::min<size_t>(perKey.size(), kLightSlots);
    keyEffects_.reserve(count);
    for (size_t i = 0; i < count; ++i) keyEffects_.push_back({perKey[i], FreshTimers(perKey[i])});
    const bool keyboard = family_ == PreviewFamily::Keyboard;
    // Mode 19 restarts even when the mode is unchanged, so the custom colours are reloaded. In
    // that case StartMode(false) leaves colours_ as they are, and LoadCustomColours then
    // overwrites every slot.
    if (modeChanged || (keyboard && lighting_.mode == 19)) StartMode(modeChanged);
    // This runs on every keyboard apply in mode 24, changed or not, after any initialiser has
    // spread the wheel.
    if (keyboard && lighting_.mode == 24) wheelPositions_.fill(0);
    // The step position and the light-effect playback restart on every apply, even when the mode
    // is kept.
    stepPosition_ = 0;
    playback_ = {};
}

void PreviewEngine::ModeChanged(const LightingInput& lighting) {
    const LightingInput next = Sanitised(lighting, family_);
    const bool modeChanged = next.mode != lighting_.mode;
    lighting_ = next;
    // Unlike SetLighting, this resets even when the mode index is unchanged. Only a real change
    // clears the colours.
    StartMode(modeChanged);
}

void PreviewEngine::SetLighting(const LightingInput& lighting) {
    const LightingInput next = Sanitised(lighting, family_);
    const bool modeChanged = next.mode != lighting_.mode;
    lighting_ = next;
    // A new mode never starts from another mode's leftovers.
    if (modeChanged) StartMode(true);
}

void PreviewEngine::StartMode(bool fromAnotherMode) {
    // Some modes paint only part of the keys; after a switch the rest start dark instead of
    // keeping the last mode's colours. A re-read of the same mode keeps the picture, so the
    // keys do not flash dark until its first step.
    if (fromAnotherMode) colours_.fill(0);
    // The order matters. The reset has to come before the initialiser, which writes into the
    // freshly cleared arrays; the other way round would wipe the initialiser's work.
    ResetPreview();
    InitialiseMode(lighting_.mode);
}

void PreviewEngine::SetCustomColours(const std::vector<uint32_t>& colours) {
    // At most kLightSlots colours are kept. A shorter list leaves the remaining lights to read as
    // 0 in LoadCustomColours.
    customColours_.assign(colours.begin(),
                          colours.begin() + std::min<size_t>(colours.size(), kLightSlots));
    // Outside mode 19 the list is only stored. It is shown once mode 19 starts.
    if (lighting_.mode == 19) LoadCustomColours();
}

void PreviewEngine::SetCustomColour(int light, uint32_t colour) {
    if (!IsLight(light)) return;
    // The list grows with zeros up to this light. For example, painting light 5 into an empty list
    // gives six entries, with lights 0 to 4 at 0.
    if (customColours_.size() <= static_cast<size_t>(light)) customColours_.resize(light + 1, 0);
    customColours_[light] = colour;
    if (lighting_.mode == 19) colours_[light] = colour;
}

void PreviewEngine::SetEffectSteps(const std::vector<LedEffectStep>& steps) {
    effectSteps_ = steps;
    playback_ = {};
}

void PreviewEngine::SetAudio(const AudioInput& audio) {
    audio_ = audio;
    // Audio types above 6 play as type 0.
    if (audio_.type > 6) audio_.type = 0;
}

// --- Time -----------------------------------------------------------------------------------

int PreviewEngine::StepInterval(int mode, int speed) {
    // An interval of 0 satisfies the tick check on every tick. Negative modes, modes above
    // kLastMode, and modes 0 and 28 all get 0.
    if (mode < 0 || mode > kLastMode || mode == 0 || mode == 28) return 0;
    if (mode == 29) return 2;
    // Mode 26 borrows mode 5's pacing row and mode 27 borrows mode 23's. For example, mode 26 at
    // speed 9 reads kStepIntervals[5] at the clamped speed.
    if (mode == 26) mode = 5;
    if (mode == 27) mode = 23;
    return kStepIntervals[mode][ClampLightLevel(speed)];
}

bool PreviewEngine::Tick(uint64_t nowMs) {
    // The counter rises before the comparison. With an interval of 3, ticks 1 and 2 pass, tick 3
    // runs the step, and the counter goes back to 0.
    ++tickCounter_;
    if (family_ != PreviewFamily::Keyboard) return TickFamily(nowMs);
    const int mode = lighting_.mode;
    bool stepped = false;
    if (mode == 29) {
        // The audio step runs when the counter exceeds 1, whatever the speed.
        if (tickCounter_ > 1) {
            RunStep(mode, nowMs);
            tickCounter_ = 0;
            stepped = true;
        }
    } else if ((mode >= 1 && mode <= 27) || mode == 30) {
        if (tickCounter_ >= StepInterval(mode, lighting_.speed)) {
            RunStep(mode, nowMs);
            tickCounter_ = 0;
            stepped = true;
        }
    } else {
        StepPlayback(nowMs);
        stepped = true;
    }
    // Per-key effects advance on every tick, whether or not the mode stepped.
    AdvanceKeyEffects(nowMs);
    return stepped;
}

// This bypasses the pacing, and the tick counter is left untouched.
void PreviewEngine::StepMode(uint64_t nowMs) {
    const int mode = lighting_.mode;
    if (family_ != PreviewFamily::Keyboard) {
        const FamilyMode row = FamilyModeOf(family_, mode);
        if (row.step == FamilyStep::Playback) {
            StepFamilyPlayback(nowMs);
        } else {
            RunFamilyStep(row.step, nowMs);
        }
        return;
    }
    if (mode == 0 || mode == 28) {
        StepPlayback(nowMs);
    } else {
        // Modes 29 and 30 also go through RunStep here, without Tick's counter check.
        RunStep(mode, nowMs);
    }
}

void PreviewEngine::RunStep(int mode, uint64_t nowMs) {
    switch (mode) {
        case 1:
            StepHorizontalWave();
            break;
        case 2:
            StepColumnPulse();
            break;
        case 3:
            StepKeySweep();
            break;
        case 4:
            StepWholeWheel();
            break;
        case 5:
            StepBreathing();
            break;
        case 6:
            StepStatic();
            break;
        case 7:
        case 25:
            // Modes 7 and 25 share one step; they differ only in how KeyEvent records presses.
            StepReactiveGlow();
            break;
        case 8:
            StepRipple();
            break;
        case 9:
            StepSidewaysFlash();
            break;
        case 10:
            StepRain();
            break;
        case 11:
            StepOwnWheel();
            break;
        case 12:
            StepRows();
            break;
        case 13:
            StepFountain();
            break;
        case 14:
            StepPhasePulse(1, false);
            break;
        case 15:
            StepPhasePulse(2, true);
            break;
        case 16:
            StepBouncingSweep();
            break;
        case 17:
            StepFixedWheel();
            break;
        case 18:
            StepDiagonals();
            break;
        case 19:
            StepCustomColours();
            break;
        case 20:
            StepOff();
            break;
        case 21:
            StepSnake();
            break;
        case 22:
            StepScriptedShow();
            break;
        case 23:
            StepBlink(nowMs, false);
            break;
        case 24:
            StepRing();
            break;
        case 26:
            StepBasicBreathing();
            break;
        case 27:
            StepBlink(nowMs, true);
            break;
        case 29:
            StepAudio();
            break;
        case 30:
            StepAudioLevels();
            break;
        default:
            StepOff();
            break;  // modes without a step of their own show nothing
    }
}

// --- Reactive entries -----------------------------------------------------------------------

void PreviewEngine::KeyEvent(int light, int action) {
    if (family_ != PreviewFamily::Keyboard) return;
    if (!IsLight(light) || (action != 1 && action != 2)) return;
    // PlayingMode is used rather than lighting_.mode, so a playback step that shows a reactive
    // mode in modes 0 and 28 also receives key events.
    switch (PlayingMode()) {
        case 7:
            ReactiveGlowEntry(light, action);
            break;
        case 8:
        case 9:
            // Modes 8 and 9 both feed presses into the four direction planes.
            SeedPlanes(light, action);
            break;
        case 25:
            ReactiveSpreadEntry(light, action);
            break;
        default:
            break;
    }
}

// --- Reset and initialisers -----------------------------------------------------------------

void PreviewEngine::ResetPreview() {
    ResetAnimation();
    spectrum_.fill(0);
    spectrumAge_ = 0;
    // Every column starts locked (value 1).
    columnLocks_.fill(1);
    // The playback restarts from its first step.
    playback_ = {};
}

// colours_, tickCounter_, lastBlinkMs_, the band offset, the beat accumulator, the audio step
// counter and the level words survive this reset.
void PreviewEngine::ResetAnimation() {
    stepPosition_ = 0;
    phaseByte_ = 0;
    levels_.fill(0);
    wheelPositions_.fill(0);
    reactiveStates_.fill(0);
    pressed_.fill(0);
    phases_.fill(0);
    for (auto& plane : planes_) plane.fill(0);
    peaks_.fill(0);
    stepCounter_ = 0;
    blinkOn_ = false;
    blinkStarted_ = false;
    basicColourIndex_ = 0;
}

void PreviewEngine::InitialiseMode(int mode) {
    if (family_ != PreviewFamily::Keyboard) {
        InitialiseFamilyMode();
        return;
    }
    switch (mode) {
        case 13:
            // Mode 13 starts with bit 0x40 set in column byte 9 of all four planes.
            for (auto& plane : planes_) plane[9] |= 0x40;
            break;
        case 14:
            InitialisePhasePulse();
            break;
        case 15:
            // Matrix cells whose light index is kKeyLights or above hold no key and are skipped.
            // Column c gets wheel position 6 * c; for example, column 3 gets 18.
            for (int c = 0; c < kColumns; ++c) {
                for (int r = 0; r < kRows; ++r) {
                    const uint8_t light = kKeyMatrix[c][r];
                    if (light >= kKeyLights) continue;
                    levels_[light] = kColumnPhases[c][r];
                    wheelPositions_[light] = static_cast<uint8_t>(6 * c);
                }
            }
            break;
        case 16:
            // Mode 16 starts with bit 0x01 set in column byte 1 of every plane.
            for (auto& plane : planes_) plane[1] |= 0x01;
            break;
        case 19:
            LoadCustomColours();
            break;
        default:
            // Every other keyboard mode, including 0 and 28, starts from the spread wheel.
            SpreadWheel();
            break;
    }
}

void PreviewEngine::InitialisePhasePulse() {
    // Each column starts further along the pulse and each row lags the one above it, so the
    // keys pulse in a slanted pattern. The running value is lowered before each row.
    for (int c = 0; c < kColumns; ++c) {
        // Worked example for column 0: the value starts at 192 and rows 0 to 4 get 157, 122, 87,
        // 52 and 17. Row 5 wraps to 238, which is above 191, so it becomes 175. Column 1 starts at
        // 184, so its row 0 gets 149.
        auto value = static_cast<uint8_t>(-8 * c - 64);
        for (int r = 0; r < kRows; ++r) {
            value = static_cast<uint8_t>(value - 35);
            if (value > 191) value = static_cast<uint8_t>(value - 63);
            const uint8_t light = kKeyMatrix[c][r];
            if (light >= kLightSlots) continue;
            phases_[light] = value;
            wheelPositions_[light] = static_cast<uint8_t>(6 * c);
        }
    }
}

void PreviewEngine::SpreadWheel() {
    int value = 0;
    for (int light = 0; light < kLightSlots; ++light) {
        // Neighbouring lights sit 33 hues apart and wrap once past kWheelHues. For example, lights
        // 0 to 4 get 33, 66, 99, 132 and 165, and light 5 gets 198 - 192 = 6.
        value += 33;
        if (value > kWheelHues) value -= kWheelHues;
        wheelPositions_[light] = static_cast<uint8_t>(value);
    }
}

void PreviewEngine::LoadCustomColours() {
    for (int light = 0; light < kLightSlots; ++light) {
        colours_[light] =
            static_cast<size_t>(light) < customColours_.size() ? customColours_[light] : 0;
    }
}

// --- State accessors ------------------------------------------------------------------------

uint32_t PreviewEngine::Colour(int light) const { return IsLight(light) ? colours_[light] : 0; }
// These accessors read 0 for an out-of-range index, not an error.
uint8_t PreviewEngine::Level(int light) const { return IsLight(light) ? levels_[light] : 0; }
uint8_t PreviewEngine::WheelPosition(int light) const {
    return IsLight(light) ? wheelPositions_[light] : 0;
}
uint8_t PreviewEngine::ReactiveState(int light) const {
    return IsLight(light) ? reactiveStates_[light] : 0;
}
uint8_t PreviewEngine::Peak(int entry) const {
    return entry >= 0 && entry < kPeakRingLength ? peaks_[entry] : 0;
}
uint8_t PreviewEngine::Phase(int light) const { return IsLight(light) ? phases_[light] : 0; }

// Out-of-range columns read as unlocked.
bool PreviewEngine::ColumnLocked(int column) const {
    return column >= 0 && column < kColumns && columnLocks_[column] != 0;
}

// Valid arguments are planes 0 to 3 and columns 0 to kColumns - 1; anything else reads 0.
uint8_t PreviewEngine::Plane(int plane, int column) const {
    if (plane < 0 || plane >= 4 || column < 0 || column >= kColumns) return 0;
    return planes_[plane][column];
}

void PreviewEngine::SetPlane(int plane, int column, uint8_t bits) {
    // Writes out of range are dropped silently.
    if (plane < 0 || plane >= 4 || column < 0 || column >= kColumns) return;
    planes_[plane][column] = bits;
}

void PreviewEngine::SetLevel(int light, uint8_t level) {
    if (IsLight(light)) levels_[light] = level;
}

// --- Brightness and colour helpers ----------------------------------------------------------

uint8_t PreviewEngine::FullBrightness() const {
    // The brightness is clamped again here, so a value set past the table still indexes its last
    // entry.
    return kBrightnessLevels[ClampLightLevel(lighting_.brightness)];
}

uint8_t PreviewEngine::ScaledBrightness(uint8_t level) const {
    // The result is L[b] * level / 256, rounded down. For example, L = 200 and level 128 give 100.
    // Level 255 falls just short of the full L[b].
    return static_cast<uint8_t>((FullBrightness() * level) >> 8);
}

uint8_t PreviewEngine::CurveBrightness(uint8_t curveValue) const {
    return static_cast<uint8_t>((curveValue * FullBrightness()) >> 8);
}

// The remainder keeps the hue inside the wheel's kWheelHues entries.
uint8_t PreviewEngine::Random192() { return static_cast<uint8_t>(random_() % kWheelHues); }

// The limit 0 case is guarded, because the remainder by zero would be undefined.
uint32_t PreviewEngine::RandomBelow(uint32_t limit) { return limit == 0 ? 0 : random_() % limit; }

void PreviewEngine::SetColour(int light, Rgb colour, uint8_t brightness) {
    // The packed word holds red, green and blue in bytes 0 to 2 and the brightness in byte 3.
    if (IsLight(light)) colours_[light] = PackColour(colour, brightness);
}

// Only the low byte of the index is used, so 260 reads entry 4 and -1 reads entry 255.
Rgb PreviewEngine::WheelColour(int index) { return kColourWheel[static_cast<uint8_t>(index)]; }

}  // namespace rerov::preview
