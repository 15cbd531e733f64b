#pragma once
// CommitQueue: the one worker of a device page that runs its device's commit operations
// (store, write to the device, save the profile file) away from the UI thread, one at a
// time, and hands each outcome back to the UI thread.
//
// Order: commits run in the order they were added. An edit of a record whose earlier edit
// still waits replaces it and takes its turn at the end, so the device ends with the last
// edit and edits of different records reach it in the order the user made them. A commit
// that runs is never dropped.
//
// One at a time with the owner: a commit starts only while the owner holds nothing (Hold),
// and the done calls run under the owner's hold, so the owner's thread reads and changes
// the device and its records only while no commit works on them. (Edits that arrive while
// the owner holds the queue are what waits and merges.)
//
// Threads: Add, Stop, Busy and Hold on the owner's (UI) thread; the work on the worker; the
// done calls through `deliver` (the owner hands them to its thread). The worker starts with
// the first commit and ends in Stop or the destructor, which wait for a running commit and
// drop those still waiting (their done calls never come).

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "devices/commit_outcome.h"

namespace rerov {

class CommitQueue {
  public:
    using Work = std::function<CommitOutcome()>;
    /// The outcome of a commit that ran, or null for one replaced by a later edit of its
    /// record before it ran. Called once, through `deliver`.
    using Done = std::function<void(const CommitOutcome* outcome)>;
    /// Hands a call to the owner's thread (queued; it may drop calls once the owner goes).
    using Deliver = std::function<void(std::function<void()> call)>;

    explicit CommitQueue(Deliver deliver);
    ~CommitQueue();
    CommitQueue(const CommitQueue&) = delete;
    CommitQueue& operator=(const CommitQueue&) = delete;

    /// Queues `work` as the newest edit of `record` ("": an edit that replaces none and is
    /// never replaced). Ignored after Stop.
    void Add(const std::string& record, Work work, Done done);
    /// Drops the waiting commits, waits for the running one and ends the worker. Any later
    /// Add is ignored. Idempotent.
    void Stop();
    /// Drops the waiting commits (their done calls never come); the running one ends as it
    /// will. The worker stays for the next Add.
    void DropWaiting();
    /// True from an Add until its done call was handed over (waiting or running commits).
    bool Busy() const;
    /// While the returned guard lives no commit starts; it first waits for the commits added
    /// before to have run (not for their done calls), so the owner reads the records as
    /// the last edit left them. The owner's own work on the device (its notification
    /// handlers, a read-out, a re-read) runs under it. Guards may nest.
    class Held {
      public:
        explicit Held(CommitQueue* queue) : queue_(queue) {}
        Held(Held&& other) noexcept : queue_(std::exchange(other.queue_, nullptr)) {}
        Held& operator=(Held&&) = delete;
        ~Held();

      private:
        CommitQueue* queue_;
    };
    [[nodiscard]] Held Hold();

  private:
    struct Job {
        std::string record;
        Work work;
        Done done;
    };
    void Run();

    const Deliver deliver_;
    mutable std::mutex lock_;  // guards everything below but the worker
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    int pending_ = 0;       // jobs added whose done call was not handed over yet
    int held_ = 0;          // Held guards alive
    bool running_ = false;  // a commit's work runs
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace rerov
