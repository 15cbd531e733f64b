// The animation runner: its pace on a clock the test drives, the order in which it hands
// the inbox to the engine, and its activity rules; then the real thread's wake-ups and stop.

#include "devices/preview/animation_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/devices/preview/preview_test_support.h"

namespace rerov::preview {
namespace {

using testing::Lighting;

constexpr int64_t kStartUs = 5'000'000;  // any point of the runner's clock
constexpr int64_t kPeriod = kTickPeriodMicroseconds;

// A runner whose link, synchronisation flag and sink the test holds.
class RunnerTest : public ::testing::Test {
  protected:
    RunnerTest()
        : runner_(
              [this](const std::array<uint32_t, kLightSlots>& colours) {
                  std::lock_guard<std::mutex> lock(sinkLock_);
                  published_.push_back(colours);
              },
              [this] { return connected_.load(); }, [this] { return synchronised_.load(); }) {}

    size_t Published() {
        std::lock_guard<std::mutex> lock(sinkLock_);
        return published_.size();
    }
    std::array<uint32_t, kLightSlots> LastPublished() {
        std::lock_guard<std::mutex> lock(sinkLock_);
        return published_.empty() ? std::array<uint32_t, kLightSlots>{} : published_.back();
    }
    uint64_t Ticks() const { return runner_.Counters().ticks; }

    // A spectrum record with every band at `value`.
    static std::array<uint8_t, kSpectrumBytes> Spectrum(int32_t value) {
        std::array<uint8_t, kSpectrumBytes> bytes{};
        for (size_t band = 0; band < kAudioBands; ++band) {
            std::memcpy(bytes.data() + 4 * band, &value, sizeof value);
        }
        return bytes;
    }

    std::atomic<bool> connected_{true};
    std::atomic<bool> synchronised_{false};
    std::mutex sinkLock_;
    std::vector<std::array<uint32_t, kLightSlots>> published_;
    AnimationRunner runner_;
};

// --- Pace ---

TEST_F(RunnerTest, OnePassEveryMillisecondForOneSecondRunsSixtyFourTicksAfterTheFirst) {
    runner_.ApplyLighting(Lighting(1, 4), {});
    for (int64_t t = kStartUs; t <= kStartUs + 1'000'000; t += 1000) runner_.RunPass(t);
    // Ticks at the start and at every 15.625 ms after it up to the second.
    EXPECT_EQ(Ticks(), 65u);
    EXPECT_EQ(Published(), 65u);
}

TEST_F(RunnerTest, WakingLateNeverShiftsTheDeadlines) {
    runner_.ApplyLighting(Lighting(1, 4), {});
    RunnerWait wait = runner_.RunPass(kStartUs);
    const int periods = 640;  // ten seconds
    for (int k = 1; k <= periods; ++k) {
        ASSERT_EQ(wait.kind, RunnerWait::Kind::UntilDeadline);
        ASSERT_EQ(wait.deadlineUs, kStartUs + k * kPeriod) << "deadline drifted at tick " << k;
        // The thread wakes up to 3 ms late, as a busy machine makes it.
        wait = runner_.RunPass(wait.deadlineUs + (k * 7919) % 3000);
    }
    EXPECT_EQ(Ticks(), static_cast<uint64_t>(periods) + 1);
}

TEST_F(RunnerTest, AHeldUpThreadCatchesUpAFewTicksThenPacesFromNow) {
    runner_.ApplyLighting(Lighting(1, 4), {});
    runner_.RunPass(kStartUs);
    const int64_t late = kStartUs + 20 * kPeriod;
    const RunnerWait wait = runner_.RunPass(late);
    EXPECT_EQ(Ticks(), 1u + kMaxCatchUpTicks);
    EXPECT_EQ(wait.deadlineUs, late + kPeriod);
}

TEST_F(RunnerTest, APassBeforeTheDeadlineRunsNoTick) {
    runner_.ApplyLighting(Lighting(1, 4), {});
    runner_.RunPass(kStartUs);
    const RunnerWait wait = runner_.RunPass(kStartUs + kPeriod - 1);
    EXPECT_EQ(Ticks(), 1u);
    EXPECT_EQ(wait.deadlineUs, kStartUs + kPeriod);
}

// --- Inbox ---

TEST_F(RunnerTest, LightingEventsApplyInTheOrderTheyCame) {
    runner_.ApplyLighting(Lighting(1), {});
    runner_.ModeChanged(Lighting(6));
    runner_.RunPass(kStartUs);
    EXPECT_EQ(runner_.Engine().Lighting().mode, 6);

    runner_.ModeChanged(Lighting(3));
    runner_.ApplyLighting(Lighting(2), {});
    runner_.RunPass(kStartUs + kPeriod);
    EXPECT_EQ(runner_.Engine().Lighting().mode, 2);
}

TEST_F(RunnerTest, ALaterEventReplacesAnEarlierSettingAndALaterSettingWins) {
    runner_.SetLighting(Lighting(4, 2, 1));
    runner_.ApplyLighting(Lighting(5, 2, 3), {});
    runner_.RunPass(kStartUs);
    EXPECT_EQ(runner_.Engine().Lighting(), Lighting(5, 2, 3));

    runner_.ApplyLighting(Lighting(5, 2, 3), {});
    runner_.SetLighting(Lighting(5, 0, 2));
    runner_.SetLighting(Lighting(5, 1, 2));
    runner_.RunPass(kStartUs + kPeriod);
    EXPECT_EQ(runner_.Engine().Lighting(), Lighting(5, 1, 2));
}

TEST_F(RunnerTest, EverySpectrumReachesTheBeatCounterInOrder) {
    AudioInput rings;
    rings.type = 2;
    runner_.SetAudio(rings);
    runner_.ModeChanged(Lighting(29));
    runner_.RunPass(kStartUs);
    // Every band at 2000 adds 25 per record; the counter restarts on reaching 71, so after
    // seven records it stands at 25 — only if none was lost or merged.
    const auto loud = Spectrum(2000);
    for (int i = 0; i < 7; ++i) runner_.AudioSpectrum(loud.data(), 500);
    runner_.RunPass(kStartUs + kPeriod);
    EXPECT_EQ(runner_.Engine().BeatAccumulator(), 25);
    EXPECT_EQ(runner_.Counters().droppedSpectra, 0u);
}

TEST_F(RunnerTest, AFullInboxDropsTheOldestKeyEventsAndSpectra) {
    const auto quiet = Spectrum(0);
    for (size_t i = 0; i < kMaxPendingSpectra + 5; ++i) runner_.AudioSpectrum(quiet.data(), 100);
    for (size_t i = 0; i < kMaxPendingKeyEvents + 3; ++i) runner_.KeyEvent(10, 1);
    EXPECT_EQ(runner_.Counters().droppedSpectra, 5u);
    EXPECT_EQ(runner_.Counters().droppedKeyEvents, 3u);
}

TEST_F(RunnerTest, AKeyPressReachesTheEngineBeforeTheTick) {
    runner_.ModeChanged(Lighting(7, 4));
    runner_.RunPass(kStartUs);
    runner_.KeyEvent(45, 1);
    runner_.RunPass(kStartUs + kPeriod);
    EXPECT_EQ(runner_.Engine().ReactiveState(45), 1);
    EXPECT_NE(LastPublished()[45] >> 24, 0u) << "the pressed key's light is not lit";
}

TEST_F(RunnerTest, TheSinkGetsTheEnginesColours) {
    runner_.ModeChanged(Lighting(30, 4, 4));
    const uint32_t red[kAudioLevelWords] = {255, 0, 0, 0, 0, 0};
    runner_.SetAudioLevels(red, kAudioLevelWords);
    runner_.RunPass(kStartUs);
    EXPECT_EQ(LastPublished()[0], PackColour({255, 0, 0}, 255));
    EXPECT_EQ(LastPublished(), runner_.Engine().Colours());
}

// --- Activity rules ---

TEST_F(RunnerTest, TheColoursStayFrozenWhileTheSynchronisationHoldsThem) {
    runner_.ModeChanged(Lighting(4, 4));
    runner_.RunPass(kStartUs);
    const auto before = LastPublished();
    synchronised_ = true;
    RunnerWait wait{};
    for (int64_t t = kStartUs + kPeriod; t < kStartUs + 500'000; t += kPeriod) {
        wait = runner_.RunPass(t);
    }
    EXPECT_EQ(Ticks(), 1u);
    EXPECT_EQ(Published(), 1u);
    EXPECT_EQ(LastPublished(), before);
    EXPECT_EQ(wait.kind, RunnerWait::Kind::UntilDeadline);

    synchronised_ = false;
    runner_.RunPass(kStartUs + 600'000);
    EXPECT_EQ(Ticks(), 2u);
}

TEST_F(RunnerTest, WithoutALinkTheThreadLooksAgainEveryHundredMilliseconds) {
    connected_ = false;
    runner_.ModeChanged(Lighting(4, 4));
    const RunnerWait wait = runner_.RunPass(kStartUs);
    EXPECT_EQ(Ticks(), 0u);
    EXPECT_EQ(wait, (RunnerWait{RunnerWait::Kind::UntilDeadline, kStartUs + 100'000}));
}

TEST_F(RunnerTest, AHiddenPreviewSleepsUntilWokenUnlessTheDeviceShowsItsColours) {
    struct Case {
        int mode;
        bool ticks;
    };
    const Case cases[] = {{1, false}, {7, false}, {19, false}, {28, false}, {29, true}, {30, true}};
    for (const Case& c : cases) {
        AnimationRunner runner([](const auto&) {}, [] { return true; }, [] { return false; });
        runner.ModeChanged(Lighting(c.mode, 4));
        runner.SetVisible(false);
        const RunnerWait wait = runner.RunPass(kStartUs);
        EXPECT_EQ(runner.Counters().ticks, c.ticks ? 1u : 0u) << "mode " << c.mode;
        EXPECT_EQ(wait.kind,
                  c.ticks ? RunnerWait::Kind::UntilDeadline : RunnerWait::Kind::UntilWoken)
            << "mode " << c.mode;
    }
}

// A per-key record of effect `type` (0 breathing, 1 static, 2 blink, 3 colour cycle, 4 off).
LightSetting KeyEffect(uint8_t type, bool enabled) {
    LightSetting setting;
    setting.bytes[LightSetting::kMode] = type;
    setting.bytes[LightSetting::kValid] = enabled ? 1 : 0;
    setting.bytes[LightSetting::kBrightness] = 4;
    setting.bytes[LightSetting::kRed] = 90;
    return setting;
}

TEST_F(RunnerTest, ASettledPictureSleepsUntilWokenAndPublishesOnce) {
    struct Case {
        int mode;
        int keyEffect;  // on light 10; -1 none
        bool enabled;
        bool settles;
    };
    const Case cases[] = {
        {6, -1, false, true}, {19, -1, false, true}, {20, -1, false, true}, {6, 1, true, true},
        {6, 4, true, true},   {6, 0, false, true},   {6, 0, true, false},   {6, 3, true, false},
        {6, 2, false, false}, {1, -1, false, false}, {5, -1, false, false}, {0, -1, false, false},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> published;
        AnimationRunner runner([&](const auto& colours) { published.push_back(colours[10]); },
                               [] { return true; }, [] { return false; });
        std::vector<LightSetting> perKey(kLightSlots);
        if (c.keyEffect >= 0) perKey[10] = KeyEffect(static_cast<uint8_t>(c.keyEffect), c.enabled);
        runner.ApplyLighting(Lighting(c.mode, 0), perKey);
        // A second of passes at every tick's deadline, as the thread makes them.
        RunnerWait wait = runner.RunPass(kStartUs);
        for (int k = 1; k < 64 && wait.kind == RunnerWait::Kind::UntilDeadline; ++k) {
            wait = runner.RunPass(wait.deadlineUs);
        }
        const std::string label = "mode " + std::to_string(c.mode) + " effect " +
                                  std::to_string(c.keyEffect) + (c.enabled ? " on" : " off");
        if (c.settles) {
            EXPECT_EQ(wait.kind, RunnerWait::Kind::UntilWoken) << label;
            // The thread woke only until the mode's first step (its interval at speed 0).
            EXPECT_LE(runner.Counters().ticks,
                      static_cast<uint64_t>(PreviewEngine::StepInterval(c.mode, 0)) + 1)
                << label;
            EXPECT_LE(published.size(), 2u) << label;  // at most black, then the picture
            EXPECT_EQ(runner.Counters().generation, published.size()) << label;
        } else {
            EXPECT_EQ(wait.kind, RunnerWait::Kind::UntilDeadline) << label;
            EXPECT_EQ(runner.Counters().ticks, 64u) << label;
        }
    }
}

TEST_F(RunnerTest, UnchangedColoursAreNotPublishedAgain) {
    // Mode 1 over one second: a publication only for a tick that changed a colour.
    runner_.ApplyLighting(Lighting(1, 0), {});
    for (int64_t t = kStartUs; t <= kStartUs + 1'000'000; t += kPeriod) runner_.RunPass(t);
    std::lock_guard<std::mutex> lock(sinkLock_);
    ASSERT_FALSE(published_.empty());
    for (size_t i = 1; i < published_.size(); ++i) {
        EXPECT_NE(published_[i], published_[i - 1]) << "publication " << i << " repeats";
    }
    EXPECT_EQ(runner_.Counters().generation, published_.size());
    EXPECT_LT(published_.size(), runner_.Counters().ticks)
        << "mode 1 at speed 0 rests between steps";
}

TEST_F(RunnerTest, AnInputWakesASettledPictureAndItSettlesAgain) {
    runner_.ApplyLighting(Lighting(6, 0, 4, false, true, {10, 20, 30}), {});
    RunnerWait wait = runner_.RunPass(kStartUs);
    int64_t now = kStartUs;
    while (wait.kind == RunnerWait::Kind::UntilDeadline)
        wait = runner_.RunPass(now = wait.deadlineUs);
    const uint64_t generation = runner_.Counters().generation;

    // A pass with no input (a spurious wake) changes nothing.
    EXPECT_EQ(runner_.RunPass(now + 500'000).kind, RunnerWait::Kind::UntilWoken);
    EXPECT_EQ(runner_.Counters().generation, generation);

    runner_.SetLighting(Lighting(6, 0, 4, false, true, {40, 50, 60}));
    now += 1'000'000;
    wait = runner_.RunPass(now);
    while (wait.kind == RunnerWait::Kind::UntilDeadline) wait = runner_.RunPass(wait.deadlineUs);
    EXPECT_EQ(wait.kind, RunnerWait::Kind::UntilWoken);
    // The pass that took the input publishes once whatever the colours (the owner may have
    // written its list meanwhile), then the step's new colours once.
    EXPECT_EQ(runner_.Counters().generation, generation + 2);
    EXPECT_EQ(testing::RgbOf(LastPublished()[0]), (Rgb{40, 50, 60}));
}

TEST_F(RunnerTest, ShownAgainThePaceStartsFromNow) {
    runner_.ModeChanged(Lighting(1, 4));
    runner_.RunPass(kStartUs);
    runner_.SetVisible(false);
    runner_.RunPass(kStartUs + kPeriod);
    runner_.SetVisible(true);
    const int64_t back = kStartUs + 60 * kPeriod;
    const RunnerWait wait = runner_.RunPass(back);
    EXPECT_EQ(Ticks(), 2u) << "the hidden time is not caught up";
    EXPECT_EQ(wait.deadlineUs, back + kPeriod);
}

// --- The thread ---

// Waits for a condition other threads change (generously: the machine is shared).
template <typename Predicate>
bool Eventually(Predicate ready, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST_F(RunnerTest, AHiddenPreviewDoesNotWakeUntilShown) {
    runner_.ModeChanged(Lighting(1, 4));
    runner_.SetVisible(false);
    runner_.Start();
    // The first pass ends in a sleep that only a wake-up ends, and nothing wakes it: the
    // count stays where that pass left it.
    ASSERT_TRUE(
        Eventually([&] { return runner_.Counters().passes >= 1 && runner_.SleepsUntilWoken(); }));
    EXPECT_EQ(runner_.Counters().passes, 1u);
    EXPECT_EQ(Ticks(), 0u);

    runner_.SetVisible(true);
    EXPECT_TRUE(Eventually([&] { return Ticks() >= 3; }));
    runner_.Stop();
}

TEST_F(RunnerTest, AHiddenPreviewInAHostModeKeepsTicking) {
    runner_.ModeChanged(Lighting(30, 4));
    runner_.SetVisible(false);
    runner_.Start();
    EXPECT_TRUE(Eventually([&] { return Ticks() >= 3; }));
    runner_.Stop();
}

TEST_F(RunnerTest, ASleepingSettledThreadWakesForAPaintedKey) {
    // Mode 19: a painted key is handed in without asking for a wake-up; the thread that
    // sleeps until woken must still take it.
    runner_.SetCustomColours(std::vector<uint32_t>(kLightSlots, PackColour({0, 0, 200}, 255)));
    runner_.ApplyLighting(Lighting(19, 0), {});
    runner_.Start();
    ASSERT_TRUE(Eventually([&] { return runner_.SleepsUntilWoken(); }));
    ASSERT_EQ(testing::RgbOf(LastPublished()[5]), (Rgb{0, 0, 200}));
    runner_.SetCustomColour(5, PackColour({200, 0, 0}, 255));
    EXPECT_TRUE(Eventually([&] { return testing::RgbOf(LastPublished()[5]) == Rgb{200, 0, 0}; }));
    runner_.Stop();
}

TEST_F(RunnerTest, StopEndsAThreadThatWaitsForeverAtOnce) {
    runner_.SetVisible(false);
    runner_.Start();
    ASSERT_TRUE(Eventually([&] { return runner_.Counters().passes >= 1; }));
    const auto before = std::chrono::steady_clock::now();
    runner_.Stop();
    EXPECT_FALSE(runner_.IsRunning());
    // Far below the second a forced end would have waited; the join needs no time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
}

TEST_F(RunnerTest, StartAgainReplacesTheThreadAndInputsStillArrive) {
    runner_.Start();
    runner_.Start();
    EXPECT_TRUE(runner_.IsRunning());
    runner_.ModeChanged(Lighting(30, 4));
    const uint32_t green[kAudioLevelWords] = {0, 255, 0, 0, 0, 0};
    runner_.SetAudioLevels(green, kAudioLevelWords);
    EXPECT_TRUE(Eventually([&] { return LastPublished()[3] == PackColour({0, 255, 0}, 255); }));
    runner_.Stop();
    runner_.Stop();  // a second stop finds nothing to do
    EXPECT_FALSE(runner_.IsRunning());
}

}  // namespace
}  // namespace rerov::preview
