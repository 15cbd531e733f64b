// The lighting-frame sender: frames go out on its worker, one at a time; a frame handed over
// while one waits, is being sent or the pause after a failure runs is dropped; Stop ends the
// worker at once, even in that pause.

#include "devices/light_frame_sender.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "device_link/result_codes.h"

namespace rerov {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// A device that holds each frame until the test lets it go, and answers `result`.
class HeldDevice {
  public:
    int Send(const std::vector<uint8_t>& frame) {
        std::unique_lock<std::mutex> lock(lock_);
        frames_.push_back(frame);
        threads_.push_back(std::this_thread::get_id());
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_ >= frames_.size(); });
        return result_;
    }
    void Release() {
        std::lock_guard<std::mutex> guard(lock_);
        ++released_;
        changed_.notify_all();
    }
    void ReleaseAll() {
        std::lock_guard<std::mutex> guard(lock_);
        released_ = 1'000'000;
        changed_.notify_all();
    }
    void WaitForFrames(size_t count) {
        std::unique_lock<std::mutex> lock(lock_);
        changed_.wait(lock, [&] { return frames_.size() >= count; });
    }
    void Answer(int result) {
        std::lock_guard<std::mutex> guard(lock_);
        result_ = result;
    }
    std::vector<std::vector<uint8_t>> Frames() {
        std::lock_guard<std::mutex> guard(lock_);
        return frames_;
    }
    std::vector<std::thread::id> Threads() {
        std::lock_guard<std::mutex> guard(lock_);
        return threads_;
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::vector<uint8_t>> frames_;
    std::vector<std::thread::id> threads_;
    size_t released_ = 0;
    int result_ = kResultSuccess;
};

struct Sender {
    explicit Sender(milliseconds pause)
        : sender([this](const std::vector<uint8_t>& f) { return device.Send(f); },
                 [this](int result) {
                     std::lock_guard<std::mutex> guard(lock);
                     results.push_back(result);
                 },
                 pause) {}
    ~Sender() {
        device.ReleaseAll();
        sender.Stop();
    }
    HeldDevice device;
    std::mutex lock;
    std::vector<int> results;  // under lock
    LightFrameSender sender;   // last: stopped before the rest goes
};

TEST(LightFrameSender, SendsOnItsOwnThreadAndDropsWhatComesWhileBusy) {
    Sender s(milliseconds(0));
    EXPECT_FALSE(s.sender.Busy());
    ASSERT_TRUE(s.sender.Submit({1}));
    s.device.WaitForFrames(1);
    EXPECT_TRUE(s.sender.Busy());
    EXPECT_FALSE(s.sender.Submit({2})) << "a frame while one is being sent is dropped";
    s.device.Release();
    s.sender.WaitIdle();
    EXPECT_FALSE(s.sender.Busy());
    ASSERT_TRUE(s.sender.Submit({3}));
    s.device.Release();
    s.sender.WaitIdle();
    EXPECT_EQ(s.device.Frames(), (std::vector<std::vector<uint8_t>>{{1}, {3}}));
    for (std::thread::id id : s.device.Threads()) EXPECT_NE(id, std::this_thread::get_id());
    std::lock_guard<std::mutex> guard(s.lock);
    EXPECT_EQ(s.results, (std::vector<int>{kResultSuccess, kResultSuccess}));
    EXPECT_EQ(s.sender.Failures(), 0u);
}

TEST(LightFrameSender, AFailedFrameIsFollowedByAPauseThatDropsFrames) {
    constexpr milliseconds kPause(60);
    Sender s(kPause);
    s.device.Answer(kResultStatusFE);
    s.device.ReleaseAll();
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(s.sender.Submit({1}));
    EXPECT_FALSE(s.sender.Submit({2})) << "dropped during the send or the pause";
    s.sender.WaitIdle();
    // A condition variable's timed wait never ends early: the pause is at least its length.
    EXPECT_GE(Clock::now() - start, kPause);
    EXPECT_EQ(s.sender.Failures(), 1u);
    s.device.Answer(kResultSuccess);
    ASSERT_TRUE(s.sender.Submit({3}));
    s.sender.WaitIdle();
    EXPECT_EQ(s.device.Frames(), (std::vector<std::vector<uint8_t>>{{1}, {3}}));
    EXPECT_EQ(s.sender.Failures(), 1u);
}

TEST(LightFrameSender, StopEndsThePauseAtOnceAndSubmitStartsAgain) {
    Sender s(std::chrono::hours(1));
    s.device.Answer(kResultWriteFailed);
    s.device.ReleaseAll();
    ASSERT_TRUE(s.sender.Submit({1}));
    s.device.WaitForFrames(1);
    s.sender.Stop();  // would hang here for an hour if the pause were not woken
    EXPECT_FALSE(s.sender.Busy());
    s.device.Answer(kResultSuccess);
    ASSERT_TRUE(s.sender.Submit({2}));
    s.sender.WaitIdle();
    EXPECT_EQ(s.device.Frames().size(), 2u);
}

TEST(LightFrameSender, StopWaitsForTheSendInProgress) {
    Sender s(milliseconds(0));
    ASSERT_TRUE(s.sender.Submit({1}));
    s.device.WaitForFrames(1);
    std::thread stopper([&] { s.sender.Stop(); });
    // Stop waits for the send in progress; the device lets it finish.
    s.device.Release();
    stopper.join();
    EXPECT_FALSE(s.sender.Busy());
    EXPECT_EQ(s.device.Frames().size(), 1u);
}

}  // namespace
}  // namespace rerov
