/*
 * Implements one open handle on a simulated HID node, with its mutable state guarded by the shared
 * State::mutex. A write passes liveness, mode and declared-report checks and waits out the bus
 * latency. It then goes either to the command path with the lock released or to the model's output
 * handling. A read drains this connection's own queue, hands out due reports itself, and waits on
 * wake_ for a report, its deadline or the connection's end. A connection ends when it is
 * cancelled, at shutdown, on unplug, or once the path's generation differs from the one it was
 * opened with.
 */
#include "sim/sim_connection.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "sim/precise_timers.h"

namespace rerov::sim::detail {

// Copies the node's identity and descriptor so the getters need no lock. It then registers this
// pointer in the node's connection list, which the destructor removes it from.
SimConnection::SimConnection(std::shared_ptr<State> state, SimPath path, size_t node,
                             uint64_t generation, HidOpenMode mode)
    : state_(std::move(state)), path_(path), node_(node), generation_(generation), mode_(mode) {
    NodeState& nodeState = state_->Path(path_).nodes[node_];
    vendorId_ = nodeState.description.vendorId;
    productId_ = nodeState.description.productId;
    versionNumber_ = nodeState.description.versionNumber;
    descriptor_ = nodeState.description.descriptor;
    nodeState.connections.push_back(this);
}

// Takes the mutex so that the bus side never pushes to or wakes a connection that is being
// destroyed.
SimConnection::~SimConnection() {
    std::lock_guard lock(state_->mutex);
    auto& connections = state_->Path(path_).nodes[node_].connections;
    connections.erase(std::remove(connections.begin(), connections.end(), this), connections.end());
}

bool SimConnection::AliveLocked() const {
    const PathState& path = state_->Path(path_);
    // Once the path's generation differs from the one captured at open, this connection stays dead
    // even while the path is plugged.
    return !cancelled_ && !state_->shutDown && path.plugged && path.generation == generation_;
}

bool SimConnection::AcceptsOutputLocked(const uint8_t* data, size_t length) const {
    const auto& outputs = state_->Path(path_).nodes[node_].description.outputs;
    return std::any_of(outputs.begin(), outputs.end(), [&](const OutputReport& output) {
        // The id byte and the exact length, id included, must both match; the boot keyboard
        // interface accepts only a 2-byte write starting with 0.
        return output.reportId == data[0] && output.length == length;
    });
}

int SimConnection::HoldWriteLocked(std::unique_lock<std::mutex>& lock,
                                   std::chrono::microseconds hold, int timeoutMs) {
    // A zero hold lets the write go on at once, which is the case at zero latency.
    if (hold.count() <= 0) return 1;
    const auto now = Clock::now();
    // The write times out when the caller's limit is shorter than the hold. With timeoutMs 2 and a
    // 5000 µs hold, it waits 2 ms and returns 0. A negative timeoutMs always waits the full hold.
    const bool timesOut = timeoutMs >= 0 && std::chrono::milliseconds(timeoutMs) < hold;
    const auto until = timesOut ? now + std::chrono::milliseconds(timeoutMs) : now + hold;
    // The predicate returns true only when the connection ended during the wait, which gives -1.
    if (wake_.wait_until(lock, until, [&] { return !AliveLocked(); })) return -1;
    return timesOut ? 0 : 1;
}

int SimConnection::Write(const uint8_t* data, size_t length, int timeoutMs) {
    std::unique_lock lock(state_->mutex);
    if (!AliveLocked() || !mode_.write || data == nullptr || length == 0) return -1;
    // A report the interface does not declare is stalled by the device.
    if (!AcceptsOutputLocked(data, length)) return -1;
    // Taken before the latency hold, so the command path gets the time the write began.
    const auto now = Clock::now();
    // On time-out the transfer was cancelled before it left the host.
    if (const int held = HoldWriteLocked(lock, state_->latency, timeoutMs); held <= 0) return held;
    if (!IsCommandReport(*state_, path_, node_, data, length)) {
        return WriteOutputLocked(lock, data, length, timeoutMs);
    }
    lock.unlock();
    return ReceiveHostReport(*state_, path_, generation_, node_, data, length, now);
}

int SimConnection::WriteOutputLocked(std::unique_lock<std::mutex>& lock, const uint8_t* data,
                                     size_t length, int timeoutMs) {
    // Output faults are applied under the lock; a failing fault makes the write fail and an
    // unplugging one still counts the bytes as written.
    const OutputArrival arrival = ReceiveOutputReportLocked(*state_, path_, data, length);
    if (arrival.fails) return -1;
    const int written = static_cast<int>(length);
    if (arrival.unplugged) return written;
    // A device that does not take the report yet stalls the write like a busy endpoint.
    if (const int held = HoldWriteLocked(lock, arrival.hold, timeoutMs); held <= 0) return held;
    // The model reference is taken while the lock is held, and the model takes the report after
    // the lock is released.
    FirmwareModel& model = ModelOf(*state_, path_);
    lock.unlock();
    return model.TakeOutputReport(data, length) ? written : -1;
}

namespace {

// A read's hold on the reports due for its node while it waits (NodeState::waitingReaders);
// released when the read returns, with the mutex held. A report still pending then goes back
// to the delivery thread.
class WaitingReader {
  public:
    WaitingReader(State& state, SimPath path, uint64_t generation, size_t node)
        : state_(state), path_(path), generation_(generation), node_(node) {}
    ~WaitingReader() {
        if (!held_) return;
        // When the last waiting reader leaves and a report is still due, the delivery thread is
        // woken to take that report back.
        if (--Node().waitingReaders == 0 &&
            NextDueLocked(state_, path_, generation_, node_).has_value()) {
            state_.pendingChanged.notify_all();
        }
    }
    WaitingReader(const WaitingReader&) = delete;
    WaitingReader& operator=(const WaitingReader&) = delete;

    // The delivery thread, if it waits for this node's next report, looks again and leaves
    // it to the reader.
    void Hold(std::optional<Clock::time_point> due) {
        if (held_) return;
        held_ = true;
        ++Node().waitingReaders;
        // Notifies only when the delivery thread would wake at or after this report's due time.
        // Such a thread is waiting for this report or a later one, so it looks again and leaves
        // this node to the reader.
        if (due && state_.deliveryWakeAt && *state_.deliveryWakeAt >= *due) {
            state_.pendingChanged.notify_all();
        }
    }

  private:
    NodeState& Node() { return state_.Path(path_).nodes[node_]; }

    State& state_;
    const SimPath path_;
    const uint64_t generation_;
    const size_t node_;
    bool held_ = false;
};

}  // namespace

int SimConnection::Read(uint8_t* buffer, size_t length, int timeoutMs) {
    std::unique_lock lock(state_->mutex);
    // Liveness is checked inside the loop, so a dead connection returns -1 even with reports still
    // queued.
    if (!mode_.read || buffer == nullptr) return -1;
    const bool infinite = timeoutMs < 0;
    // With no time-out the deadline is never consulted.
    const auto deadline = Clock::now() + std::chrono::milliseconds(infinite ? 0 : timeoutMs);
    WaitingReader waiting(*state_, path_, generation_, node_);
    // Finer timer slack is taken only once a wait aims at a due time, and it lasts for the rest of
    // the read.
    std::optional<PreciseTimers> precise;
    for (;;) {
        if (!AliveLocked()) return -1;
        if (!queue_.empty()) break;
        // A report due for this node is handed out here, in this read's own wake-up.
        const std::optional<Clock::time_point> due =
            NextDueLocked(*state_, path_, generation_, node_);
        const auto now = Clock::now();
        if (due && *due <= now) {
            // Moves due reports into queues under this lock, then loops to look at the queue
            // again.
            HandOutDue(*state_, lock);
            continue;
        }
        // A zero time-out makes one pass and returns 0 when nothing is ready.
        if (!infinite && now >= deadline) return 0;
        waiting.Hold(due);
        if (due) {
            if (!precise) precise.emplace();
            // Wakes at the earlier of the report's due time and the read's deadline.
            wake_.wait_until(lock, infinite ? *due : std::min(*due, deadline));
        } else if (infinite) {
            wake_.wait(lock);
        } else {
            wake_.wait_until(lock, deadline);
        }
    }
    const std::vector<uint8_t> report = std::move(queue_.front());
    queue_.pop_front();
    // A report longer than the buffer is cut to the buffer's size, and the rest of it is dropped.
    const size_t copied = std::min(length, report.size());
    std::memcpy(buffer, report.data(), copied);
    return static_cast<int>(copied);
}

void SimConnection::Cancel() {
    std::lock_guard lock(state_->mutex);
    // Every read and held write waiting on wake_ sees the flag through AliveLocked and returns -1.
    cancelled_ = true;
    wake_.notify_all();
}

void SimConnection::PushLocked(const uint8_t* report, size_t length) {
    // Reports are silently not kept for write-only or cancelled connections.
    if (!mode_.read || cancelled_) return;
    // At 64 queued reports the oldest is dropped before the new one is added.
    if (queue_.size() == kQueueCapacity) queue_.pop_front();
    queue_.emplace_back(report, report + length);
    wake_.notify_all();
}

}  // namespace rerov::sim::detail
