#pragma once
// What the computer plays, captured from the sound server's monitor of the default output
// ("@DEFAULT_MONITOR@") through PulseAudio's threaded API, which PipeWire serves as well:
// stereo 32-bit float at kSampleRate. The server's data arrives on the API's own thread
// and waits in a buffer here; Read waits for it on a condition that Interrupt and the
// server's failure also signal, so no call here ever waits on a stalled server past an
// Interrupt. A server that stays connected but sends nothing (or never finishes the
// connection) for the stall timeout fails the read, as a server that went away does.
//
// The connection is made by the first Read and dropped on a failure or by Suspend: after a
// Failed read the next Read connects again, so the capture thread can retry a server that
// went away (its owner decides when).

#include <QString>
#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

#include "tools/rerov-audio-capture/sound_source.h"
#include "tools/rerov-audio-capture/stall_watch.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_time_event;
struct pa_mainloop_api;
struct timeval;

namespace rerov::capture {

class PulseSource : public SoundSource {
  public:
    static constexpr int kSampleRate = 44100;

    // The source, not yet connected (the first Read connects); nothing with a reason when
    // the API's thread cannot be set up. `hopFrames` sizes the server's fragments, so a
    // Read of that many frames returns as soon as they have played. No data for
    // `stallTimeout` while connected (or connecting) fails the read.
    static std::unique_ptr<PulseSource> Open(
        int hopFrames, QString* error,
        std::chrono::milliseconds stallTimeout = StallWatch::kDefaultTimeout);
    ~PulseSource() override;

    int SampleRate() const override { return kSampleRate; }
    ReadResult Read(float* stereo, int frames, QString* error) override;
    // A waiting read (or connection) returns Interrupted at once.
    void Interrupt() override;
    void Resume() override;
    // Drops the connection (the server then sends nothing while the capture is paused).
    void Suspend() override;
    bool CanRetry() const override { return true; }
    // How long a connected server may send nothing before a read fails. Any thread.
    std::chrono::milliseconds StallTimeout() const { return stall_.Timeout(); }

  private:
    PulseSource(pa_threaded_mainloop* loop, int hopFrames, std::chrono::milliseconds stallTimeout);

    // All below: with the loop's lock held.
    bool ConnectLocked(QString* error);
    void DisconnectLocked();
    // Waits for the loop's signal; false when interrupted.
    bool WaitLocked();
    static void OnContextState(pa_context* context, void* self);
    static void OnStreamState(pa_stream* stream, void* self);
    static void OnStreamRead(pa_stream* stream, size_t bytes, void* self);
    static void OnStallTimer(pa_mainloop_api* api, pa_time_event* timer, const timeval* at,
                             void* self);
    QString StallError() const;
    void TakeData();

    pa_threaded_mainloop* loop_;
    int hopFrames_;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::vector<float> pending_;  // samples received and not yet read
    bool interrupted_ = false;
    bool broken_ = false;  // the server ended the connection or the stream
    StallWatch stall_;
    pa_time_event* stallTimer_ = nullptr;  // runs while connected
    bool stalled_ = false;                 // nothing came for the stall timeout
};

}  // namespace rerov::capture
