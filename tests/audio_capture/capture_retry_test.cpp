// The sound server's capture never gives up: the back-off's schedule, the capture thread
// retrying a source that fails (the pauses it takes, read from its reports, not timed),
// and where the companion looks for the server's socket.

#include <gtest/gtest.h>

#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "app_channel/retry_backoff.h"
#include "tools/rerov-audio-capture/capture_session.h"
#include "tools/rerov-audio-capture/server_watch.h"

namespace rerov::capture {
namespace {

// Eight takes show the doubling and the ceiling: 1000, 2000, 4000, 8000 and 16000, then 32000
// would pass 30000, so it holds at 30000. After Reset, NextDelayMs gives 1000 and the following
// TakeDelayMs also gives 1000, so NextDelayMs only looks at the next pause and does not use it up.
TEST(RetryBackoff, DoublesFromOneSecondToThirtyAndStartsOverAfterASuccess) {
    ipc::RetryBackoff backoff;
    std::vector<int> pauses;
    for (int i = 0; i < 8; ++i) pauses.push_back(backoff.TakeDelayMs());
    EXPECT_EQ(pauses, (std::vector<int>{1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000}));
    backoff.Reset();
    EXPECT_EQ(backoff.NextDelayMs(), 1000);
    EXPECT_EQ(backoff.TakeDelayMs(), 1000);
    EXPECT_EQ(backoff.NextDelayMs(), 2000);
}

// With both bounds at zero the test expects pauses of 1 ms rather than 0. With 1 << 30, doubling
// would overflow int, and the second take must still equal the ceiling.
TEST(RetryBackoff, OddBoundsStayPositiveAndCapped) {
    ipc::RetryBackoff zero(0, 0);
    EXPECT_EQ(zero.TakeDelayMs(), 1);
    EXPECT_EQ(zero.TakeDelayMs(), 1);
    ipc::RetryBackoff huge(1 << 30, 1 << 30);
    EXPECT_EQ(huge.TakeDelayMs(), 1 << 30);
    EXPECT_EQ(huge.TakeDelayMs(), 1 << 30);  // no overflow past the ceiling
}

// A source that plays a script of read results, then waits to be interrupted.
class ScriptedSource : public SoundSource {
  public:
    // Owns its script; each Read that is not interrupted removes one entry from the front.
    explicit ScriptedSource(std::deque<ReadResult> script) : script_(std::move(script)) {}
    int SampleRate() const override { return 44100; }
    bool CanRetry() const override { return true; }
    // Blocks until there is a scripted result or an interruption, and the interruption wins even
    // if entries remain. Every result fills all 2 * frames floats with silence, and only Failed
    // sets the error. Once the script is empty, Read waits until Interrupt is called.
    ReadResult Read(float* stereo, int frames, QString* error) override {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return interrupted_ || !script_.empty(); });
        if (interrupted_) return ReadResult::Interrupted;
        const ReadResult result = script_.front();
        script_.pop_front();
        if (result == ReadResult::Failed) *error = QStringLiteral("server gone");
        std::fill(stereo, stereo + 2 * frames, 0.0f);
        return result;
    }
    // The flag is set under the lock before notify_all, so a Read waiting in wait cannot miss the
    // wake-up.
    void Interrupt() override {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
        wake_.notify_all();
    }
    // Clears the flag without notifying anyone; the next Read waits for the script again.
    void Resume() override {
        std::lock_guard lock(mutex_);
        interrupted_ = false;
    }

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<ReadResult> script_;
    bool interrupted_ = false;
};

// Seven reads: the four failures pause 1, 2, 4 and then 4 at the 4 ms ceiling, the Ok read yields
// one frame and starts the schedule over, and the last two failures pause 1 and 2.
TEST(CaptureRetry, FailedReadsArePausedOnTheScheduleAndAReadHopStartsItOver) {
    using R = SoundSource::ReadResult;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> pauses;
    int frames = 0;
    bool ended = false;
    // Pauses of 1 ms doubling to 4 ms keep the test quick; their lengths are what counts.
    CaptureSession session(
        std::make_unique<ScriptedSource>(
            std::deque<R>{R::Failed, R::Failed, R::Failed, R::Failed, R::Ok, R::Failed, R::Failed}),
        [&](CaptureFrame) {
            std::lock_guard lock(mutex);
            ++frames;
            changed.notify_all();
        },
        [&](CaptureEnd) {
            std::lock_guard lock(mutex);
            ended = true;
        },
        [&](const QString& error, int delayMs) {
            EXPECT_EQ(error, QStringLiteral("server gone"));
            std::lock_guard lock(mutex);
            pauses.push_back(delayMs);
            changed.notify_all();
        },
        ipc::RetryBackoff(1, 4));
    ASSERT_TRUE(session.IsValid());
    session.Start();
    {
        std::unique_lock lock(mutex);
        // Waits for six error reports, not for a length of time; the reports come from the capture
        // thread, so the counters are guarded by the mutex.
        changed.wait(lock, [&] { return pauses.size() == 6; });
    }
    // The script is empty by now, so the source sits blocked in Read until Stop interrupts it.
    session.Stop();  // the source now waits for its interruption
    EXPECT_EQ(pauses, (std::vector<int>{1, 2, 4, 4, 1, 2}));
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(ended);  // a source that can retry never ends the capture
}

TEST(CaptureRetry, StopEndsALongPauseAtOnce) {
    using R = SoundSource::ReadResult;
    std::mutex mutex;
    std::condition_variable changed;
    bool paused = false;
    CaptureSession session(
        std::make_unique<ScriptedSource>(std::deque<R>{R::Failed}), [](CaptureFrame) {},
        [](CaptureEnd) {},
        [&](const QString&, int) {
            std::lock_guard lock(mutex);
            paused = true;
            changed.notify_all();
        },
        ipc::RetryBackoff(3'600'000, 3'600'000));  // an hour: only Stop can end it
    session.Start();
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return paused; });
    }
    session.Stop();
    EXPECT_FALSE(session.IsRunning());
}

// Each row gives the three inputs in order and the path expected from them; an empty string stands
// for an unset value.
struct SocketCase {
    const char* pulseServer;
    const char* pulseRuntime;
    const char* xdgRuntime;
    const char* expected;
};

// PULSE_SERVER wins when set: its unix: prefix is dropped, a bare path is taken as it is, only the
// first of several entries counts, and tcp gives no path. Otherwise the pulse runtime folder gets
// "/native", or the XDG folder gets "/pulse/native".
TEST(ServerWatch, TheSocketIsPulseServersUnixPathOrTheRuntimeFoldersNative) {
    const SocketCase cases[] = {
        {"", "", "/run/user/5", "/run/user/5/pulse/native"},
        {"", "/tmp/pr", "/run/user/5", "/tmp/pr/native"},
        {"unix:/tmp/s/native", "/tmp/pr", "/run/user/5", "/tmp/s/native"},
        {"/tmp/s/native", "", "", "/tmp/s/native"},
        {"unix:/a/first unix:/b/second", "", "", "/a/first"},
        {"tcp:localhost:4713", "", "/run/user/5", ""},  // not a file to watch
        {"", "", "", ""},
    };
    for (const SocketCase& c : cases) {
        // The three inputs are streamed so a failure shows which row broke.
        EXPECT_EQ(ServerWatch::SocketPath(QString::fromUtf8(c.pulseServer),
                                          QString::fromUtf8(c.pulseRuntime),
                                          QString::fromUtf8(c.xdgRuntime)),
                  QString::fromUtf8(c.expected))
            << c.pulseServer << " | " << c.pulseRuntime << " | " << c.xdgRuntime;
    }
}

}  // namespace
}  // namespace rerov::capture
