/*
 * Measures quiet spans in microseconds: Fed stamps the clock, DueInUs counts down to that stamp
 * plus the timeout, and Stalled is true once the countdown reaches zero.
 */
#include "tools/rerov-audio-capture/stall_watch.h"

#include <algorithm>

namespace rerov::capture {

StallWatch::StallWatch(std::chrono::milliseconds timeout, Clock now)
    : timeout_(std::max(timeout, std::chrono::milliseconds(1))), now_(std::move(now)) {
    // A new watch starts its quiet span at construction.
    fedAtUs_ = Now();
}

int64_t StallWatch::Now() const {
    if (now_) return now_();
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void StallWatch::Fed() { fedAtUs_ = Now(); }

int64_t StallWatch::DueInUs() const {
    const int64_t timeoutUs = std::chrono::microseconds(timeout_).count();
    // Clamped at 0, e.g. fed at 1000 µs with 5 ms timeout, now 7000 gives 0.
    return std::max<int64_t>(0, fedAtUs_ + timeoutUs - Now());
}

bool StallWatch::Stalled() const { return DueInUs() == 0; }

}  // namespace rerov::capture
