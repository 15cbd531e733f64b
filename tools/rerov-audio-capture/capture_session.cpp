/*
 * Runs one capture thread that reads a hop of stereo samples from the source, analyses it and
 * hands each result to the owner's frame callback, until the source is interrupted, ends or fails
 * for good. Start and Stop set the stopping flag under pauseLock_, the same lock the retry pause
 * waits on, so Stop can cut a pause short. A reset request crosses threads through an atomic flag
 * that Run takes before the next analysed hop.
 */
#include "tools/rerov-audio-capture/capture_session.h"

#include <chrono>

namespace rerov::capture {

// source_ is declared before analyzer_, so it has already been moved in when its sample rate sizes
// the analyzer; the source passed in must not be null.
CaptureSession::CaptureSession(std::unique_ptr<SoundSource> source, FrameHandler onFrame,
                               EndHandler onEnd, RetryHandler onRetry, ipc::RetryBackoff backoff)
    : source_(std::move(source)),
      analyzer_(source_->SampleRate()),
      onFrame_(std::move(onFrame)),
      onEnd_(std::move(onEnd)),
      onRetry_(std::move(onRetry)),
      backoff_(backoff) {}

CaptureSession::~CaptureSession() { Stop(); }

void CaptureSession::Start() {
    // A second Start while the thread runs, or an analyzer that could not be set up, does nothing.
    if (thread_.joinable() || !IsValid()) return;
    {
        std::lock_guard lock(pauseLock_);
        // Clears what the last Stop or WakeRetry left, or the new thread would stop at its first
        // pause or skip that pause.
        stopping_ = false;
        retryNow_ = false;
    }
    source_->Resume();
    thread_ = std::thread([this] { Run(); });
}

void CaptureSession::Stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(pauseLock_);
        stopping_ = true;
    }
    pauseWake_.notify_all();
    // The flag and notify end a retry pause; Interrupt ends a read blocked in the source. Suspend
    // comes only after the join, so it never runs beside a Read.
    source_->Interrupt();
    thread_.join();
    source_->Suspend();
}

void CaptureSession::WakeRetry() {
    {
        std::lock_guard lock(pauseLock_);
        retryNow_ = true;
    }
    pauseWake_.notify_all();
}

bool CaptureSession::PauseBeforeRetry(int delayMs) {
    std::unique_lock lock(pauseLock_);
    pauseWake_.wait_for(lock, std::chrono::milliseconds(delayMs),
                        [this] { return stopping_ || retryNow_; });
    // A wake-up shortens only one pause.
    retryNow_ = false;
    return !stopping_;
}

void CaptureSession::Run() {
    const int hop = analyzer_.HopFrames();
    std::vector<float> stereo(size_t(hop) * 2);
    for (;;) {
        QString error;
        switch (source_->Read(stereo.data(), hop, &error)) {
            case SoundSource::ReadResult::Ok:
                break;
            case SoundSource::ReadResult::Interrupted:
                return;
            case SoundSource::ReadResult::End:
                onEnd_(CaptureEnd{false, {}});
                return;
            case SoundSource::ReadResult::Failed:
                if (!source_->CanRetry()) {
                    onEnd_(CaptureEnd{true, error});
                    return;
                }
                {
                    // Each failure in a row takes the backoff's next delay; the Reset after a hop
                    // that was read starts the series again.
                    const int delay = backoff_.TakeDelayMs();
                    if (onRetry_) onRetry_(error, delay);
                    if (!PauseBeforeRetry(delay)) return;
                }
                // What was analysed before the gap says nothing about what plays after it.
                resetRequested_ = true;
                continue;
        }
        backoff_.Reset();
        // exchange takes and clears the flag in one step, so a Reset that arrives during Analyze
        // is kept for the next hop.
        if (resetRequested_.exchange(false)) analyzer_.Reset();
        CaptureFrame frame;
        analyzer_.Analyze(stereo.data(), hop, &frame.spectrum, &frame.loudness);
        onFrame_(std::move(frame));
    }
}

}  // namespace rerov::capture
