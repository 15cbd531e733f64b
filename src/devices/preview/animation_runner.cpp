/*
 * Runs a preview engine on its own thread, fed from any thread through a locked inbox. Each input
 * method posts its change into inbox_ under inboxLock_ and may wake the thread. Each pass swaps
 * the whole inbox out and applies it to the engine in a fixed order. It then ticks the engine at a
 * fixed period and sends changed colours to the sink. The pass returns how to wait: until woken
 * when hidden or settled, or until a deadline for the next tick or an idle recheck.
 */
#include "devices/preview/animation_runner.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace rerov::preview {

namespace {

// Keyboard modes that Advance keeps ticking while the preview is hidden.
constexpr int kHostModeAudio = 29;
constexpr int kHostModeLevels = 30;
constexpr int64_t kMicrosecondsPerMillisecond = 1000;

}  // namespace

// The steady clock's tick count is cut to 32 bits for the seed.
RandomSource ClockSeededRandom() {
    return SeededRandom(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

bool IsHostDrivenMode(int mode) { return mode == kHostModeAudio || mode == kHostModeLevels; }

bool AnimationRunner::Inbox::Empty() const {
    // Drain skips a pass's apply step only when every field here is empty. A new inbox field must
    // be added to this check, or a change carrying only that field is never taken.
    return events.empty() && !lighting && !customColours && customColourEdits.empty() &&
           !effectSteps && !audio && !levels && keys.empty() && spectra.empty() && !flash;
}

AnimationRunner::AnimationRunner(ColourSink sink, RunnerPredicate connected,
                                 RunnerPredicate lightingSync, RandomSource random,
                                 PreviewFamily family)
    : engine_(family, std::move(random)),
      sink_(std::move(sink)),
      connected_(std::move(connected)),
      lightingSync_(std::move(lightingSync)) {}

// Joins the thread before the members it uses are destroyed.
AnimationRunner::~AnimationRunner() { Stop(); }

// --- Thread ---

void AnimationRunner::Start() {
    std::lock_guard<std::mutex> guard(threadLock_);
    // A running thread is stopped and joined first, so Start also restarts.
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> inbox(inboxLock_);
            stopRequested_ = true;
        }
        wakeUp_.notify_all();
        thread_.join();
    }
    {
        // The flags are reset before the new thread exists, so it never sees a stale stop request.
        std::lock_guard<std::mutex> inbox(inboxLock_);
        stopRequested_ = false;
        wakeRequested_ = false;
        sleepsUntilWoken_ = false;
    }
    // A new thread paces from its own first pass.
    nextTickUs_.reset();
    // Makes the first pass step and publish, even when its colours equal the last ones published.
    stepPending_ = true;
    publishAnyway_ = true;
    thread_ = std::thread([this] { Run(); });
}

void AnimationRunner::Stop() {
    std::lock_guard<std::mutex> guard(threadLock_);
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> inbox(inboxLock_);
        stopRequested_ = true;
    }
    wakeUp_.notify_all();
    // The thread waits only on wakeUp_ and checks the stop flag under the inbox lock before
    // every wait, so the join returns within one pass: nothing ever has to be forced.
    thread_.join();
}

bool AnimationRunner::IsRunning() const {
    std::lock_guard<std::mutex> guard(threadLock_);
    return thread_.joinable();
}

int64_t AnimationRunner::SteadyNowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void AnimationRunner::Run() {
    using Clock = std::chrono::steady_clock;
    for (;;) {
        {
            std::lock_guard<std::mutex> inbox(inboxLock_);
            // The wake flag is cleared before the pass. A Wake during the pass sets it again, and
            // the wait that follows returns at once instead of missing it.
            if (stopRequested_) return;
            wakeRequested_ = false;
        }
        const RunnerWait wait = RunPass(SteadyNowUs());
        std::unique_lock<std::mutex> lock(inboxLock_);
        const auto woken = [this] { return stopRequested_ || wakeRequested_; };
        if (wait.kind == RunnerWait::Kind::UntilWoken) {
            wakeUp_.wait(lock, woken);
        } else {
            // Deadlines count microseconds since the steady clock's epoch, as SteadyNowUs does, so
            // they convert straight to a time_point.
            const Clock::time_point deadline{std::chrono::microseconds(wait.deadlineUs)};
            wakeUp_.wait_until(lock, deadline, woken);
        }
    }
}

void AnimationRunner::Wake() {
    {
        std::lock_guard<std::mutex> inbox(inboxLock_);
        wakeRequested_ = true;
    }
    wakeUp_.notify_all();
}

void AnimationRunner::SetVisible(bool visible) {
    // Wakes the thread only when visibility actually changes.
    if (visible_.exchange(visible) != visible) Wake();
}

// Each counter is loaded on its own, so the set is not one snapshot.
RunnerCounters AnimationRunner::Counters() const {
    RunnerCounters counters;
    counters.passes = passes_.load();
    counters.ticks = ticks_.load();
    counters.generation = generation_.load();
    counters.droppedKeyEvents = droppedKeys_.load();
    counters.droppedSpectra = droppedSpectra_.load();
    counters.droppedLightingEvents = droppedEvents_.load();
    return counters;
}

bool AnimationRunner::SleepsUntilWoken() const {
    std::lock_guard<std::mutex> inbox(inboxLock_);
    return sleepsUntilWoken_;
}

// --- Inputs ---

template <typename Change>
void AnimationRunner::Post(Change change, bool wake) {
    {
        std::lock_guard<std::mutex> inbox(inboxLock_);
        change(inbox_);
        // A thread asleep until woken would otherwise never take the change.
        wake = wake || sleepsUntilWoken_;
        if (wake) wakeRequested_ = true;
    }
    // The notify comes after the lock is released, so the woken thread can take the lock at once.
    if (wake) wakeUp_.notify_all();
}

void AnimationRunner::ApplyLighting(const LightingInput& lighting,
                                    std::vector<LightSetting> perKey) {
    Post(
        [&](Inbox& inbox) {
            // When the queue is full, the oldest event is dropped and counted. The pending plain
            // lighting is cleared because Apply runs it after the events, where it would override
            // this newer event.
            if (inbox.events.size() >= kMaxPendingLightingEvents) {
                inbox.events.erase(inbox.events.begin());
                droppedEvents_.fetch_add(1);
            }
            inbox.events.emplace_back(ApplyEvent{lighting, std::move(perKey)});
            inbox.lighting.reset();
        },
        true);
}

void AnimationRunner::ModeChanged(const LightingInput& lighting) {
    // The same bounded queue and clearing as ApplyLighting, for a mode change.
    Post(
        [&](Inbox& inbox) {
            if (inbox.events.size() >= kMaxPendingLightingEvents) {
                inbox.events.erase(inbox.events.begin());
                droppedEvents_.fetch_add(1);
            }
            inbox.events.emplace_back(ModeEvent{lighting});
            inbox.lighting.reset();
        },
        true);
}

void AnimationRunner::SetLighting(const LightingInput& lighting) {
    // A new mode may change whether a hidden preview has to run: wake the thread.
    Post([&](Inbox& inbox) { inbox.lighting = lighting; }, true);
}

void AnimationRunner::SetCustomColours(std::vector<uint32_t> colours) {
    // No wake for a ticking thread: the next pass takes the change. Post still wakes a thread that
    // sleeps until woken.
    Post(
        [&](Inbox& inbox) {
            inbox.customColours = std::move(colours);
            // Single edits queued before this full list are dropped; Apply would otherwise lay
            // them over it.
            inbox.customColourEdits.clear();
        },
        false);
}

void AnimationRunner::SetCustomColour(int light, uint32_t colour) {
    // Lights outside 0 to kLightSlots - 1 are ignored.
    if (light < 0 || light >= kLightSlots) return;
    Post(
        [&](Inbox& inbox) {
            auto& edits = inbox.customColourEdits;
            // A second edit of the same light overwrites the queued one, so the list holds at most
            // one entry per light.
            const auto found = std::find_if(edits.begin(), edits.end(),
                                            [light](const auto& e) { return e.first == light; });
            if (found != edits.end()) {
                found->second = colour;
            } else {
                edits.emplace_back(light, colour);
            }
        },
        false);
}

void AnimationRunner::SetEffectSteps(std::vector<LedEffectStep> steps) {
    Post([&](Inbox& inbox) { inbox.effectSteps = std::move(steps); }, false);
}

void AnimationRunner::SetAudio(const AudioInput& audio) {
    Post([&](Inbox& inbox) { inbox.audio = audio; }, false);
}

void AnimationRunner::SetAudioLevels(const uint32_t* data, size_t count) {
    if (data == nullptr) return;
    // At most kAudioLevelWords words are copied: a longer buffer is cut and a shorter one gives a
    // shorter vector. Only the latest levels are kept.
    std::vector<uint32_t> words(data, data + std::min<size_t>(count, kAudioLevelWords));
    Post([&](Inbox& inbox) { inbox.levels = std::move(words); }, false);
}

void AnimationRunner::KeyEvent(int light, int action) {
    Post(
        [&](Inbox& inbox) {
            // When the queue is full, the oldest key event is dropped and counted.
            if (inbox.keys.size() >= kMaxPendingKeyEvents) {
                inbox.keys.pop_front();
                droppedKeys_.fetch_add(1);
            }
            inbox.keys.push_back({light, action});
        },
        false);
}

void AnimationRunner::ReactiveFlash() {
    Post([](Inbox& inbox) { inbox.flash = true; }, true);
}

void AnimationRunner::AudioSpectrum(const uint8_t* data, size_t length) {
    if (data == nullptr) return;
    // Copied here: the caller's buffer is its own again when this returns.
    SpectrumRecord record{};
    // A shorter buffer leaves the rest of the record zero; a longer one is cut to the record size.
    std::memcpy(record.data(), data, std::min(length, record.size()));
    Post(
        [&](Inbox& inbox) {
            if (inbox.spectra.size() >= kMaxPendingSpectra) {
                inbox.spectra.pop_front();
                droppedSpectra_.fetch_add(1);
            }
            inbox.spectra.push_back(record);
        },
        false);
}

// --- The pass ---

bool AnimationRunner::Drain() {
    Inbox taken;
    {
        std::lock_guard<std::mutex> inbox(inboxLock_);
        if (inbox_.Empty()) return false;
        // Swapping leaves inbox_ empty and moves the engine work outside the lock, so posters
        // never wait for a pass.
        std::swap(taken, inbox_);
    }
    Apply(taken);
    return true;
}

void AnimationRunner::Apply(Inbox& taken) {
    // The custom colours come before the events: mode 19's initialiser loads them.
    if (taken.customColours) engine_.SetCustomColours(*taken.customColours);
    if (taken.effectSteps) engine_.SetEffectSteps(*taken.effectSteps);
    if (taken.audio) engine_.SetAudio(*taken.audio);
    for (const LightingEvent& event : taken.events) {
        if (const auto* apply = std::get_if<ApplyEvent>(&event)) {
            engine_.ApplyLighting(apply->lighting, apply->perKey);
        } else if (const auto* mode = std::get_if<ModeEvent>(&event)) {
            engine_.ModeChanged(mode->lighting);
        }
    }
    // Plain lighting goes after the events, so a SetLighting posted after them wins. The single
    // colour edits follow it, on top of any full list or mode setup.
    if (taken.lighting) engine_.SetLighting(*taken.lighting);
    for (const auto& [light, colour] : taken.customColourEdits) {
        engine_.SetCustomColour(light, colour);
    }
    // Audio data, key presses and the flash come last, once the state they act on is set.
    if (taken.levels) engine_.OnAudioLevels(taken.levels->data(), taken.levels->size());
    for (const SpectrumRecord& record : taken.spectra) {
        engine_.OnAudioSpectrum(record.data(), record.size());
    }
    for (const PendingKey& key : taken.keys) engine_.KeyEvent(key.light, key.action);
    if (taken.flash) engine_.ReactiveFlash();
}

RunnerWait AnimationRunner::RunPass(int64_t nowUs) {
    passes_.fetch_add(1);
    // Any drained input forces a step and a publish, even when the colours come out unchanged.
    if (Drain()) {
        stepPending_ = true;
        publishAnyway_ = true;
    }
    const RunnerWait wait = Advance(nowUs);
    std::lock_guard<std::mutex> inbox(inboxLock_);
    // Recorded under the lock, so Post decides whether to wake from the state the thread is about
    // to sleep in.
    sleepsUntilWoken_ = wait.kind == RunnerWait::Kind::UntilWoken;
    return wait;
}

void AnimationRunner::Publish() {
    const auto& colours = engine_.Colours();
    // Skips the sink when the colours match the last ones published, unless an input or a start
    // asked for a publish.
    if (!publishAnyway_ && colours == published_) return;
    published_ = colours;
    publishAnyway_ = false;
    generation_.fetch_add(1);
    if (sink_) sink_(colours);
}

RunnerWait AnimationRunner::Advance(int64_t nowUs) {
    const int mode = engine_.Lighting().mode;
    // Hidden: nobody sees the preview, so the thread sleeps until something changes, unless
    // the device itself shows these colours.
    const bool hostDriven = engine_.Family() == PreviewFamily::Keyboard && IsHostDrivenMode(mode);
    if (!visible_.load() && !hostDriven) {
        nextTickUs_.reset();
        return {RunnerWait::Kind::UntilWoken, 0};
    }
    // Nothing to animate for, or the lighting synchronisation holds the colours: look again
    // later, and start the pace afresh instead of catching up.
    const bool connected = !connected_ || connected_();
    // A missing predicate counts as connected and not frozen.
    const bool frozen = lightingSync_ && lightingSync_();
    if (!connected || frozen) {
        nextTickUs_.reset();
        return {RunnerWait::Kind::UntilDeadline, nowUs + kIdleRecheckMicroseconds};
    }

    // The first tick after a reset runs at once.
    if (!nextTickUs_) nextTickUs_ = nowUs;
    int ran = 0;
    // Each tick gets its scheduled time in milliseconds, not the current time, and a pass runs at
    // most kMaxCatchUpTicks. For example, three periods late runs three ticks back to back if the
    // cap allows.
    while (*nextTickUs_ <= nowUs && ran < kMaxCatchUpTicks) {
        // A true result from Tick clears stepPending_, which the settle check below needs before
        // the thread may sleep.
        if (engine_.Tick(static_cast<uint64_t>(*nextTickUs_ / kMicrosecondsPerMillisecond)))
            stepPending_ = false;
        ticks_.fetch_add(1);
        ++ran;
        *nextTickUs_ += kTickPeriodMicroseconds;
    }
    // Held up for longer than the catch-up allows: the pace starts again from now.
    if (*nextTickUs_ <= nowUs) nextTickUs_ = nowUs + kTickPeriodMicroseconds;
    // Publishes only when at least one tick ran in this pass.
    if (ran > 0) Publish();
    // Settled and painted since the last input: further ticks would paint the same.
    if (!stepPending_ && engine_.Settled()) {
        nextTickUs_.reset();
        return {RunnerWait::Kind::UntilWoken, 0};
    }
    // Otherwise the thread waits for the next scheduled tick.
    return {RunnerWait::Kind::UntilDeadline, *nextTickUs_};
}

}  // namespace rerov::preview
