#include "pages/commit_queue.h"

#include <algorithm>

namespace rerov {

CommitQueue::CommitQueue(Deliver deliver) : deliver_(std::move(deliver)) {}

CommitQueue::~CommitQueue() { Stop(); }

void CommitQueue::Add(const std::string& record, Work work, Done done) {
    Done replaced;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        if (stopping_) return;
        const auto earlier =
            record.empty() ? jobs_.end()
                           : std::find_if(jobs_.begin(), jobs_.end(),
                                          [&](const Job& job) { return job.record == record; });
        if (earlier != jobs_.end()) {
            replaced = std::move(earlier->done);
            jobs_.erase(earlier);
            --pending_;
        }
        jobs_.push_back({record, std::move(work), std::move(done)});
        ++pending_;
        if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
    if (replaced) deliver_([replaced = std::move(replaced)] { replaced(nullptr); });
}

void CommitQueue::Stop() {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
        pending_ -= static_cast<int>(jobs_.size());
        jobs_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void CommitQueue::DropWaiting() {
    const std::lock_guard<std::mutex> guard(lock_);
    pending_ -= static_cast<int>(jobs_.size());
    jobs_.clear();
}

bool CommitQueue::Busy() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return pending_ > 0;
}

CommitQueue::Held CommitQueue::Hold() {
    std::unique_lock<std::mutex> guard(lock_);
    // Held already (nested): nothing runs, and what was added meanwhile waits for the end
    // of the outer hold. Else what waits has not changed the records yet: the owner reads
    // them once it has.
    if (held_ == 0) wake_.wait(guard, [this] { return stopping_ || (!running_ && jobs_.empty()); });
    ++held_;
    return Held(this);
}

CommitQueue::Held::~Held() {
    if (queue_ == nullptr) return;
    {
        const std::lock_guard<std::mutex> guard(queue_->lock_);
        --queue_->held_;
    }
    queue_->wake_.notify_all();
}

void CommitQueue::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> guard(lock_);
            wake_.wait(guard, [this] { return stopping_ || (!jobs_.empty() && held_ == 0); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            running_ = true;
        }
        const CommitOutcome outcome = job.work();
        {
            const std::lock_guard<std::mutex> guard(lock_);
            running_ = false;
        }
        wake_.notify_all();
        // Busy until the outcome was handed over: the owner sees it and Busy() false
        // together. The done call reads what the commit left, under the owner's hold.
        deliver_([this, done = std::move(job.done), outcome] {
            const Held held = Hold();
            {
                const std::lock_guard<std::mutex> guard(lock_);
                --pending_;
            }
            if (done) done(&outcome);
        });
    }
}

}  // namespace rerov
