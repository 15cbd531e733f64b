#pragma once
// LightFrameSender: sends a device's host-driven lighting frames from a worker thread of
// its own, so the thread that makes the frames (the UI thread's frame timer) never waits
// on the device. One frame at a time: a frame handed over while another is still waiting
// or being sent is dropped, not queued (the next one carries newer colours anyway). After a
// send that failed the worker pauses before it takes the next frame, and frames handed
// over meanwhile are dropped: a device that refuses frames is not flooded.
//
// Threads: Submit and Stop from the owner's thread; Busy, WaitIdle and Failures from any;
// the send function and the result hook run on the worker. The worker starts with the first frame
// and ends in Stop or the destructor; Stop wakes it from its pause at once and waits for a send in
// progress to end.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rerov {

class LightFrameSender {
  public:
    /// Sends one frame and returns a command result code (1 success).
    using Send = std::function<int(const std::vector<uint8_t>& frame)>;
    /// Hears the result code of every frame sent (worker thread).
    using ResultHook = std::function<void(int result)>;

    /// `pause`: how long the worker waits after a send that did not succeed.
    LightFrameSender(Send send, ResultHook onResult, std::chrono::milliseconds pause);
    /// Stops the worker.
    ~LightFrameSender();
    LightFrameSender(const LightFrameSender&) = delete;
    LightFrameSender& operator=(const LightFrameSender&) = delete;

    /// Hands `frame` to the worker. False (the frame dropped) while a frame waits, is being
    /// sent, or the worker pauses after a failure, and after Stop.
    bool Submit(std::vector<uint8_t> frame);
    /// Ends the worker: a frame still waiting is dropped; returns once the thread ended.
    /// Submit starts it again.
    void Stop();
    /// True while a frame waits, is being sent, or the worker pauses after a failure.
    bool Busy() const;
    /// Waits until the worker is not busy (tests and benchmarks; the program never waits).
    void WaitIdle() const;
    /// Sends that did not succeed so far.
    uint64_t Failures() const;

  private:
    void Run();

    const Send send_;
    const ResultHook onResult_;
    const std::chrono::milliseconds pause_;
    mutable std::mutex lock_;
    mutable std::condition_variable wake_;
    mutable std::condition_variable idle_;
    std::vector<uint8_t> pending_;
    bool hasPending_ = false;
    bool busy_ = false;  // a frame waits, is being sent, or the pause runs
    bool stop_ = false;
    uint64_t failures_ = 0;
    std::thread worker_;  // last: it ends before anything it uses goes
};

}  // namespace rerov
