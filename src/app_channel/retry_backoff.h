#pragma once
// RetryBackoff: the pause before the next try of something that failed, doubling from a
// first pause up to a ceiling, back to the first once a try has worked. Both ends of the
// sound-capture companion keep to it: the companion before it tries the sound server
// again, the program before it relaunches a companion that ended. Plain data; whoever
// owns one uses it from one thread.

#include <algorithm>

namespace rerov::ipc {

class RetryBackoff {
  public:
    static constexpr int kFirstMs = 1000;
    static constexpr int kLongestMs = 30000;

    explicit RetryBackoff(int firstMs = kFirstMs, int longestMs = kLongestMs)
        : firstMs_(std::max(firstMs, 1)),
          longestMs_(std::max(longestMs, firstMs_)),
          nextMs_(firstMs_) {}

    /// Owner, after a failed try: the pause to wait before the next one (1 s, 2 s, 4 s …
    /// up to 30 s by default). Each call doubles the one after it.
    int TakeDelayMs() {
        const int delay = nextMs_;
        nextMs_ = nextMs_ > longestMs_ / 2 ? longestMs_ : nextMs_ * 2;
        return delay;
    }
    /// The pause the next TakeDelayMs returns, without taking it.
    int NextDelayMs() const { return nextMs_; }
    /// Owner, after a try that worked: the next failure waits the first pause again.
    void Reset() { nextMs_ = firstMs_; }

  private:
    int firstMs_;
    int longestMs_;
    int nextMs_;
};

}  // namespace rerov::ipc
