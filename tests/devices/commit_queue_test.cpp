// The page's commit worker with work of its own (no device): waiting edits of one record
// merge into the last, edits of different records run in the order they came, the owner's
// hold keeps commits off, and stopping waits for the running commit and drops the rest.
// Every wait is on a condition.

#include "pages/commit_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rerov {
namespace {

// Generous: the machine is shared and busy.
constexpr auto kWait = std::chrono::seconds(30);

// What ran and what came back, and a gate that keeps the first commit running until the
// test opens it. The done calls are delivered to the test's thread (Drain), as a page's
// are to its UI thread.
class Recorder {
  public:
    CommitQueue::Deliver Deliver() {
        return [this](std::function<void()> call) {
            const std::lock_guard<std::mutex> guard(lock_);
            inbox_.push_back(std::move(call));
            changed_.notify_all();
        };
    }
    // Work that records `name` (after waiting for the gate when `gated`).
    CommitQueue::Work Work(const std::string& name, bool gated = false) {
        return [this, name, gated] {
            std::unique_lock<std::mutex> guard(lock_);
            running_ = name;
            changed_.notify_all();
            if (gated) changed_.wait(guard, [this] { return open_; });
            ran_.push_back(name);
            running_.clear();
            changed_.notify_all();
            CommitOutcome outcome;
            outcome.download.report = static_cast<int>(ran_.size());
            return outcome;
        };
    }
    CommitQueue::Done Done(const std::string& name) {
        return [this, name](const CommitOutcome* outcome) {
            const std::lock_guard<std::mutex> guard(lock_);
            (outcome != nullptr ? shown_ : replaced_).push_back(name);
        };
    }
    // Adds the commit `name` as an edit of `record`.
    void Add(CommitQueue& queue, const std::string& record, const std::string& name) {
        queue.Add(record, Work(name), Done(name));
    }
    // Adds the commit `name` held at the gate, and waits until it runs.
    bool AddRunning(CommitQueue& queue, const std::string& record, const std::string& name) {
        queue.Add(record, Work(name, true), Done(name));
        return WaitRunning(name);
    }
    bool WaitRunning(const std::string& name) {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, kWait, [&] { return running_ == name; });
    }
    void Open() {
        const std::lock_guard<std::mutex> guard(lock_);
        open_ = true;
        changed_.notify_all();
    }
    // Runs the delivered calls on this thread until `queue` is idle.
    bool DrainUntilIdle(CommitQueue& queue) {
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (queue.Busy()) {
            std::vector<std::function<void()>> calls;
            {
                std::unique_lock<std::mutex> guard(lock_);
                if (!changed_.wait_until(guard, deadline, [this] { return !inbox_.empty(); }))
                    return false;
                calls.swap(inbox_);
            }
            for (auto& call : calls) call();
        }
        return true;
    }
    std::vector<std::string> Ran() {
        const std::lock_guard<std::mutex> guard(lock_);
        return ran_;
    }
    std::vector<std::string> Shown() {
        const std::lock_guard<std::mutex> guard(lock_);
        return shown_;
    }
    std::vector<std::string> Replaced() {
        const std::lock_guard<std::mutex> guard(lock_);
        return replaced_;
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::function<void()>> inbox_;
    std::vector<std::string> ran_, shown_, replaced_;
    std::string running_;
    bool open_ = false;
};

using Names = std::vector<std::string>;

TEST(CommitQueue, WaitingEditsOfOneRecordMergeIntoTheLast) {
    Recorder recorder;
    CommitQueue queue(recorder.Deliver());
    ASSERT_TRUE(recorder.AddRunning(queue, "key table", "keys"));
    // Ten quick mode changes while the key table goes out.
    for (int mode = 0; mode < 10; ++mode) {
        recorder.Add(queue, "lighting", "mode " + std::to_string(mode));
    }
    recorder.Open();
    ASSERT_TRUE(recorder.DrainUntilIdle(queue));
    EXPECT_EQ(recorder.Ran(), (Names{"keys", "mode 9"})) << "the device ends on the last";
    EXPECT_EQ(recorder.Shown(), (Names{"keys", "mode 9"}));
    EXPECT_EQ(recorder.Replaced().size(), 9u) << "every replaced edit hears of it";
}

TEST(CommitQueue, EditsOfDifferentRecordsRunInTheOrderTheyCame) {
    Recorder recorder;
    CommitQueue queue(recorder.Deliver());
    ASSERT_TRUE(recorder.AddRunning(queue, "shoot", "shoot"));
    recorder.Add(queue, "lighting", "light 1");
    recorder.Add(queue, "stages", "stages");
    // A later edit of a waiting record takes its turn after what came between.
    recorder.Add(queue, "lighting", "light 2");
    // Edits of no record are never merged.
    recorder.Add(queue, "", "paint 1");
    recorder.Add(queue, "", "paint 2");
    recorder.Open();
    ASSERT_TRUE(recorder.DrainUntilIdle(queue));
    EXPECT_EQ(recorder.Ran(), (Names{"shoot", "stages", "light 2", "paint 1", "paint 2"}));
    EXPECT_EQ(recorder.Replaced(), (Names{"light 1"}));
}

TEST(CommitQueue, TheOwnersHoldWaitsForWhatWasAddedAndKeepsTheNextOff) {
    Recorder recorder;
    CommitQueue queue(recorder.Deliver());
    ASSERT_TRUE(recorder.AddRunning(queue, "a", "a"));
    recorder.Add(queue, "b", "b");
    std::thread opener([&] { recorder.Open(); });
    {
        // Returns once "a" and "b" ran: the owner then reads what they left.
        const CommitQueue::Held held = queue.Hold();
        EXPECT_EQ(recorder.Ran(), (Names{"a", "b"}));
        recorder.Add(queue, "c", "c");
        const CommitQueue::Held nested = queue.Hold();  // held already: no wait
        EXPECT_EQ(recorder.Ran(), (Names{"a", "b"})) << "a commit ran during the hold";
    }
    opener.join();
    ASSERT_TRUE(recorder.DrainUntilIdle(queue));
    EXPECT_EQ(recorder.Ran(), (Names{"a", "b", "c"}));
}

TEST(CommitQueue, DroppedEditsNeverRunAndStopWaitsForTheRunningOne) {
    Recorder recorder;
    auto queue = std::make_unique<CommitQueue>(recorder.Deliver());
    ASSERT_TRUE(recorder.AddRunning(*queue, "a", "a"));
    recorder.Add(*queue, "b", "b");
    recorder.Add(*queue, "c", "c");
    // The device went: what waits is dropped, the running commit ends as it will.
    queue->DropWaiting();
    recorder.Open();
    ASSERT_TRUE(recorder.DrainUntilIdle(*queue));
    EXPECT_EQ(recorder.Ran(), (Names{"a"}));
    EXPECT_EQ(recorder.Shown(), (Names{"a"}));

    // The worker stays for the next edit; the owner's end waits for a running commit.
    recorder.Add(*queue, "d", "d");
    queue.reset();
    const Names ran = recorder.Ran();
    EXPECT_TRUE(ran == (Names{"a"}) || ran == (Names{"a", "d"}))
        << "a commit ran half, or after the end";
}

TEST(CommitQueue, NothingIsTakenAfterStop) {
    Recorder recorder;
    CommitQueue queue(recorder.Deliver());
    queue.Stop();
    recorder.Add(queue, "a", "a");
    EXPECT_FALSE(queue.Busy());
    queue.Stop();  // again: nothing to do
    EXPECT_TRUE(recorder.Ran().empty());
}

}  // namespace
}  // namespace rerov
