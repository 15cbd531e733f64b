/*
 * Captures the default sound device's monitor through PulseAudio's threaded main loop. The capture
 * thread calls Read, which, under the loop's lock, connects on demand. It then sleeps on the
 * loop's signal until the read callback has gathered enough interleaved float samples in pending_,
 * or until a state callback marks the link broken or the stall timer marks it stalled. A failure
 * disconnects, so the next Read connects again. Interrupt sets a flag and signals to end any wait;
 * Resume clears the flag and old samples, and Suspend lets go of the server link.
 */
#include "tools/rerov-audio-capture/pulse_source.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <algorithm>
#include <cstring>

namespace rerov::capture {

namespace {

constexpr char kMonitorDevice[] = "@DEFAULT_MONITOR@";
constexpr char kClientName[] = "rerov-audio-capture";
constexpr char kStreamName[] = "keyboard lighting";
constexpr int kChannels = 2;
// Most samples kept for a reader that is late: one second. Older ones are dropped, since
// the lighting wants what plays now.
constexpr size_t kMaxPendingSamples = size_t(PulseSource::kSampleRate) * kChannels;

// Unlocks the loop at the end of a scope.
class LoopLock {
  public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) {
        pa_threaded_mainloop_lock(loop_);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

  private:
    pa_threaded_mainloop* loop_;
};

QString ServerError(pa_context* context) {
    // Without a context, there is no errno to ask, so the text is the generic unknown error.
    return QString::fromUtf8(pa_strerror(context ? pa_context_errno(context) : PA_ERR_UNKNOWN));
}

}  // namespace

std::unique_ptr<PulseSource> PulseSource::Open(int hopFrames, QString* error,
                                               std::chrono::milliseconds stallTimeout) {
    pa_threaded_mainloop* loop = pa_threaded_mainloop_new();
    if (loop == nullptr) {
        *error = QStringLiteral("cannot set up the sound server's client");
        return nullptr;
    }
    // If the loop's thread cannot start, the loop is freed here; once constructed, PulseSource
    // owns it.
    if (pa_threaded_mainloop_start(loop) < 0) {
        pa_threaded_mainloop_free(loop);
        *error = QStringLiteral("cannot start the sound server's client thread");
        return nullptr;
    }
    return std::unique_ptr<PulseSource>(new PulseSource(loop, hopFrames, stallTimeout));
}

PulseSource::PulseSource(pa_threaded_mainloop* loop, int hopFrames,
                         std::chrono::milliseconds stallTimeout)
    : loop_(loop), hopFrames_(hopFrames), stall_(stallTimeout) {}

PulseSource::~PulseSource() {
    {
        // Disconnecting under the lock clears the callbacks, so none runs on this object during
        // teardown. The lock is released before the loop thread is stopped and freed.
        LoopLock lock(loop_);
        DisconnectLocked();
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

void PulseSource::Interrupt() {
    LoopLock lock(loop_);
    interrupted_ = true;
    // The signal wakes a Read sleeping in WaitLocked. interrupted_ stays set until Resume, so any
    // later Read returns Interrupted at once.
    pa_threaded_mainloop_signal(loop_, 0);
}

void PulseSource::Resume() {
    LoopLock lock(loop_);
    interrupted_ = false;
    // What arrived while nobody read is old sound.
    pending_.clear();
}

void PulseSource::Suspend() {
    LoopLock lock(loop_);
    DisconnectLocked();
}

bool PulseSource::WaitLocked() {
    // The flag is checked before sleeping, so an Interrupt that came earlier is not missed. The
    // wait releases the lock while asleep, which lets the callbacks run.
    if (interrupted_) return false;
    pa_threaded_mainloop_wait(loop_);
    return !interrupted_;
}

SoundSource::ReadResult PulseSource::Read(float* stereo, int frames, QString* error) {
    LoopLock lock(loop_);
    if (interrupted_) return ReadResult::Interrupted;
    // The link is made on demand: on the first Read and after any disconnect.
    if (stream_ == nullptr) {
        if (!ConnectLocked(error)) {
            DisconnectLocked();
            // ConnectLocked also returns false when an Interrupt cut its wait short, without
            // setting *error. That case is reported as Interrupted rather than Failed.
            return interrupted_ ? ReadResult::Interrupted : ReadResult::Failed;
        }
    }
    // Negative frame counts become 0. For example, 1024 frames want 2048 floats.
    const size_t wanted = size_t(std::max(frames, 0)) * kChannels;
    // Every callback signals, not only the read callback, so each wake-up checks again whether
    // there is enough data, a broken link or a stall.
    while (pending_.size() < wanted && !broken_ && !stalled_) {
        if (!WaitLocked()) return ReadResult::Interrupted;
    }
    if (stalled_) {
        *error = StallError();
        DisconnectLocked();
        return ReadResult::Failed;
    }
    if (broken_) {
        *error =
            QStringLiteral("the sound server ended the capture (%1)").arg(ServerError(context_));
        DisconnectLocked();
        return ReadResult::Failed;
    }
    // The oldest samples go out; anything beyond one hop stays for the next Read.
    std::copy_n(pending_.begin(), wanted, stereo);
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(wanted));
    return ReadResult::Ok;
}

bool PulseSource::ConnectLocked(QString* error) {
    // Leftovers from an earlier link must not mix with the new one.
    broken_ = false;
    pending_.clear();
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), kClientName);
    if (context_ == nullptr) {
        *error = QStringLiteral("cannot set up the sound server's client");
        return false;
    }
    pa_context_set_state_callback(context_, &PulseSource::OnContextState, this);
    // The quiet span starts with the connection: a server that accepts and then never
    // answers is a stall too.
    stall_.Fed();
    stalled_ = false;
    // The timer fires when the quiet span would end; OnStallTimer decides whether it really did.
    stallTimer_ = pa_context_rttime_new(context_, pa_rtclock_now() + pa_usec_t(stall_.DueInUs()),
                                        &PulseSource::OnStallTimer, this);
    // After any false return here, Read's DisconnectLocked frees whatever was made so far,
    // including context_.
    if (stallTimer_ == nullptr) {
        *error = QStringLiteral("cannot set up the sound server's client timer");
        return false;
    }
    // No autospawn: a server that is not there is waited for, not started by the capture.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        *error = QStringLiteral("no sound server to capture from (%1)").arg(ServerError(context_));
        return false;
    }
    // Each state change signals through OnContextState, so this loop looks again after every
    // change until the context is ready or has failed.
    for (;;) {
        if (stalled_) {
            *error = StallError();
            return false;
        }
        const pa_context_state_t state = pa_context_get_state(context_);
        if (state == PA_CONTEXT_READY) break;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            *error =
                QStringLiteral("no sound server to capture from (%1)").arg(ServerError(context_));
            return false;
        }
        if (!WaitLocked()) return false;
    }

    // Interleaved 32-bit float stereo, the layout Read copies out unchanged.
    pa_sample_spec format{};
    format.format = PA_SAMPLE_FLOAT32LE;
    format.rate = kSampleRate;
    format.channels = kChannels;
    stream_ = pa_stream_new(context_, kStreamName, &format, nullptr);
    if (stream_ == nullptr) {
        *error =
            QStringLiteral("the sound server refused the capture (%1)").arg(ServerError(context_));
        return false;
    }
    pa_stream_set_state_callback(stream_, &PulseSource::OnStreamState, this);
    pa_stream_set_read_callback(stream_, &PulseSource::OnStreamRead, this);
    pa_buffer_attr buffer{};
    buffer.maxlength = uint32_t(-1);
    buffer.tlength = uint32_t(-1);
    buffer.prebuf = uint32_t(-1);
    buffer.minreq = uint32_t(-1);
    // Asks for one hop per fragment: 1024 frames × 2 × 4 bytes = 8192 bytes. The fields set to -1
    // leave the other sizes to the server.
    buffer.fragsize = uint32_t(hopFrames_) * kChannels * sizeof(float);
    if (pa_stream_connect_record(stream_, kMonitorDevice, &buffer, PA_STREAM_ADJUST_LATENCY) < 0) {
        *error =
            QStringLiteral("the sound server refused the capture (%1)").arg(ServerError(context_));
        return false;
    }
    for (;;) {
        if (stalled_) {
            *error = StallError();
            return false;
        }
        const pa_stream_state_t state = pa_stream_get_state(stream_);
        if (state == PA_STREAM_READY) return true;
        if (!PA_STREAM_IS_GOOD(state)) {
            *error = QStringLiteral("the sound server refused the capture (%1)")
                         .arg(ServerError(context_));
            return false;
        }
        if (!WaitLocked()) return false;
    }
}

// The timer is freed first because OnStallTimer uses context_. Callbacks are cleared before
// disconnecting, so the teardown's own state changes neither set broken_ nor signal.
void PulseSource::DisconnectLocked() {
    if (stallTimer_ != nullptr) {
        pa_threaded_mainloop_get_api(loop_)->time_free(stallTimer_);
        stallTimer_ = nullptr;
    }
    stalled_ = false;
    if (stream_ != nullptr) {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_read_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    if (context_ != nullptr) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    // Samples and the broken flag are reset, so the next ConnectLocked starts clean.
    pending_.clear();
    broken_ = false;
}

QString PulseSource::StallError() const {
    // For example, a 5000 ms timeout reads "5 s".
    return QStringLiteral("the sound server sent nothing for %1 s")
        .arg(double(stall_.Timeout().count()) / 1000.0);
}

// The callbacks run on the API's thread with the loop's lock held.
void PulseSource::OnStallTimer(pa_mainloop_api*, pa_time_event* timer, const timeval*, void* self) {
    auto* source = static_cast<PulseSource*>(self);
    // Stalled sets a flag and wakes Read or ConnectLocked, which report it and disconnect. The
    // timer is not armed again.
    if (source->stall_.Stalled()) {
        source->stalled_ = true;
        pa_threaded_mainloop_signal(source->loop_, 0);
        return;
    }
    // Data came meanwhile: look again when the quiet span since then would end.
    pa_context_rttime_restart(source->context_, timer,
                              pa_rtclock_now() + pa_usec_t(source->stall_.DueInUs()));
}

void PulseSource::OnContextState(pa_context* context, void* self) {
    auto* source = static_cast<PulseSource*>(self);
    // A failed or terminated context marks the link broken. The signal also wakes ConnectLocked's
    // wait for the ready state.
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) source->broken_ = true;
    pa_threaded_mainloop_signal(source->loop_, 0);
}

void PulseSource::OnStreamState(pa_stream* stream, void* self) {
    auto* source = static_cast<PulseSource*>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) source->broken_ = true;
    pa_threaded_mainloop_signal(source->loop_, 0);
}

void PulseSource::OnStreamRead(pa_stream*, size_t, void* self) {
    auto* source = static_cast<PulseSource*>(self);
    source->TakeData();
    pa_threaded_mainloop_signal(source->loop_, 0);
}

void PulseSource::TakeData() {
    for (;;) {
        const void* data = nullptr;
        size_t bytes = 0;
        // A peek that fails marks the link broken, and the next wake-up in Read reports it.
        if (pa_stream_peek(stream_, &data, &bytes) < 0) {
            broken_ = true;
            return;
        }
        // 0 bytes means nothing more is queued for now.
        if (bytes == 0) return;
        stall_.Fed();
        const size_t samples = bytes / sizeof(float);
        if (data == nullptr) {
            pending_.insert(pending_.end(), samples, 0.0f);  // a hole: silence
        } else {
            const size_t start = pending_.size();
            pending_.resize(start + samples);
            std::memcpy(pending_.data() + start, data, samples * sizeof(float));
        }
        // Every non-empty peek, a hole included, must be dropped, or the same fragment would be
        // returned again.
        pa_stream_drop(stream_);
        if (pending_.size() > kMaxPendingSamples) {
            // Whole frames only, so left and right stay in their places.
            size_t drop = pending_.size() - kMaxPendingSamples;
            // Rounding down to whole frames: an excess of 5 floats drops 4, leaving one float over
            // the limit until the next trim.
            drop -= drop % kChannels;
            pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(drop));
        }
    }
}

}  // namespace rerov::capture
