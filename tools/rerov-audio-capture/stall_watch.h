#pragma once
// StallWatch: tells when a connected sound server has gone quiet. A server that keeps the
// connection but sends nothing (stopped, hung, its device gone without an error) would
// otherwise hold the capture for ever; once no data came for the timeout, the capture
// counts the read as failed and retries with its back-off. The clock can be injected, so
// the decision is tested without waiting. Used under the owner's lock; not thread-safe.

#include <chrono>
#include <cstdint>
#include <functional>

namespace rerov::capture {

class StallWatch {
  public:
    // Monotonic microseconds.
    using Clock = std::function<int64_t()>;
    // The default: no data for this long while connected is a stall. A healthy monitor
    // stream delivers a fragment every 1/30 s, silence included.
    static constexpr std::chrono::milliseconds kDefaultTimeout{5000};

    // `now` defaults to the steady clock. A timeout under 1 ms counts as 1 ms.
    explicit StallWatch(std::chrono::milliseconds timeout = kDefaultTimeout, Clock now = {});

    std::chrono::milliseconds Timeout() const { return timeout_; }
    // Data arrived, or a connection (re)started: the quiet span starts again.
    void Fed();
    // True once no data came for the timeout since the last Fed.
    bool Stalled() const;
    // Microseconds until Stalled turns true (0 when it is); when to look again.
    int64_t DueInUs() const;

  private:
    int64_t Now() const;

    std::chrono::milliseconds timeout_;
    Clock now_;
    int64_t fedAtUs_ = 0;
};

}  // namespace rerov::capture
