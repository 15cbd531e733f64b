#pragma once
// The capture thread: reads hops from a sound source, analyses each and hands the result
// to its owner's callbacks (on the capture thread; the owner posts them to its own thread).
// The owner starts and stops it; Stop (and the destructor) return once the thread has
// ended, so no callback runs after them.
//
// A source that can retry (the sound server) never ends the capture by failing: the
// thread reports the failure, waits the backoff's next pause (1 s doubling to 30 s by
// default, back to 1 s after a hop was read) and reads again. Stop and WakeRetry cut the
// pause short.

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app_channel/retry_backoff.h"
#include "tools/rerov-audio-capture/sound_source.h"
#include "tools/rerov-audio-capture/spectrum_analyzer.h"

namespace rerov::capture {

// One hop's analysis.
struct CaptureFrame {
    std::vector<int32_t> spectrum;
    HopLoudness loudness;
};

// Why a capture ended by itself.
struct CaptureEnd {
    bool failed = false;  // false: the sound ended (a file without --loop)
    QString error;
};

class CaptureSession {
  public:
    using FrameHandler = std::function<void(CaptureFrame)>;
    using EndHandler = std::function<void(CaptureEnd)>;
    // A failed read of a source that can retry: why, and the pause before the next try.
    using RetryHandler = std::function<void(const QString& error, int delayMs)>;

    // Captures from `source` with an analyzer made here (the owner's thread, as FFTW's
    // planner requires). Not running until Start. `onRetry` may be empty.
    CaptureSession(std::unique_ptr<SoundSource> source, FrameHandler onFrame, EndHandler onEnd,
                   RetryHandler onRetry = {}, ipc::RetryBackoff backoff = ipc::RetryBackoff());
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    // False when the analysis could not be set up (FFTW failed); nothing can run then.
    bool IsValid() const { return analyzer_.IsValid(); }
    // Starts the thread, on what plays now. Does nothing while it runs.
    void Start();
    // Stops the thread (a read or a pause before a retry ends at once) and waits for it;
    // the source stays open for the next Start but lets go of what it holds (Suspend).
    void Stop();
    // Any thread: a pause before a retry ends now (the sound server has appeared).
    void WakeRetry();
    bool IsRunning() const { return thread_.joinable(); }
    // Forgets the analysis history before the next hop (also while running).
    void Reset() { resetRequested_ = true; }

  private:
    void Run();
    // Capture thread: waits `delayMs` unless woken; false when stopping.
    bool PauseBeforeRetry(int delayMs);

    std::unique_ptr<SoundSource> source_;
    SpectrumAnalyzer analyzer_;
    FrameHandler onFrame_;
    EndHandler onEnd_;
    RetryHandler onRetry_;
    ipc::RetryBackoff backoff_;  // capture thread (and Start, while it does not run)
    std::atomic<bool> resetRequested_{false};
    std::mutex pauseLock_;
    std::condition_variable pauseWake_;
    bool stopping_ = false;  // guarded by pauseLock_
    bool retryNow_ = false;  // guarded by pauseLock_
    std::thread thread_;
};

}  // namespace rerov::capture
