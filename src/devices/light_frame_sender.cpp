/*
 * Passes frames from the owner to one worker thread. Submit stores a single pending frame, sets
 * busy_ and wakes Run. Run sends the frame without holding the lock, counts a failure and pauses
 * after one, then clears busy_ and notifies WaitIdle. Since busy_ stays set for that whole span,
 * Submit refuses any frame in between.
 */
#include "devices/light_frame_sender.h"

#include "device_link/result_codes.h"

namespace rerov {

LightFrameSender::LightFrameSender(Send send, ResultHook onResult, std::chrono::milliseconds pause)
    : send_(std::move(send)), onResult_(std::move(onResult)), pause_(pause) {}

LightFrameSender::~LightFrameSender() { Stop(); }

bool LightFrameSender::Submit(std::vector<uint8_t> frame) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (busy_) return false;
        // Stop leaves worker_ joined and so not joinable, so the next Submit resets stop_ and
        // starts a new thread.
        if (!worker_.joinable()) {
            stop_ = false;
            worker_ = std::thread([this] { Run(); });
        }
        pending_ = std::move(frame);
        hasPending_ = true;
        busy_ = true;
    }
    wake_.notify_one();
    return true;
}

void LightFrameSender::Stop() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    // Here busy_ is cleared because a worker stopped before taking its frame, or during its pause,
    // returns without clearing it; otherwise WaitIdle would block for good.
    std::lock_guard<std::mutex> guard(lock_);
    hasPending_ = false;
    busy_ = false;
    idle_.notify_all();
}

bool LightFrameSender::Busy() const {
    std::lock_guard<std::mutex> guard(lock_);
    return busy_;
}

void LightFrameSender::WaitIdle() const {
    std::unique_lock<std::mutex> lock(lock_);
    idle_.wait(lock, [this] { return !busy_; });
}

uint64_t LightFrameSender::Failures() const {
    std::lock_guard<std::mutex> guard(lock_);
    return failures_;
}

void LightFrameSender::Run() {
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || hasPending_; });
        if (stop_) return;
        std::vector<uint8_t> frame = std::move(pending_);
        hasPending_ = false;
        // The send runs unlocked, so Busy, Failures and Submit never wait on the device.
        lock.unlock();
        const int result = send_(frame);
        if (onResult_) onResult_(result);
        lock.lock();
        if (result != kResultSuccess) {
            ++failures_;
            // Not retried: the pause spares a device that refuses frames; Stop ends it early.
            if (wake_.wait_for(lock, pause_, [this] { return stop_; })) return;
        }
        busy_ = false;
        idle_.notify_all();
    }
}

}  // namespace rerov
