#pragma once
// Internal state of the simulated bus, shared by the bus, its connections and the thread
// that hands out delayed reports. Not part of the simulator's public interface.

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "sim/firmware_model.h"
#include "sim/sim_models.h"
#include "sim/simulated_bus.h"
#include "sim/virtual_nodes.h"

namespace rerov::sim::detail {

using Clock = std::chrono::steady_clock;
using TraceSink = std::function<void(TraceDirection, const uint8_t*, size_t)>;

class SimConnection;

struct NodeState {
    NodeSpec description;
    std::vector<SimConnection*> connections;  // open connections of this node
    // Reads of this node waiting for a report; while there is one, the reports due for the
    // node are handed out by a waiting reader, not by the delivery thread.
    int waitingReaders = 0;
};

struct ArmedFault {
    SimFault fault;
    int matched = 0;  // matching command reports seen since it was armed
};

struct PathState {
    bool plugged = false;
    uint64_t generation = 0;  // bumped by every unplug; older connections stay dead
    std::vector<NodeState> nodes;
    std::vector<ArmedFault> faults;
    // A receiver path only: whether the device behind the receiver is in its reach; out of
    // reach the receiver answers every command itself.
    bool inReach = true;
    // When the device last took a command report or handed out its reply; the firmware
    // times EndSession from it. Empty until the first command report.
    std::optional<Clock::time_point> lastTransfer;
};

// A device-to-host report waiting for its time.
struct PendingReport {
    SimPath path = SimPath::KeyboardCable;
    uint64_t generation = 0;
    size_t node = 0;
    std::vector<uint8_t> report;
    bool traced = false;  // a command reply (traced); events are not
};

struct State {
    explicit State(const DeviceIds& ids);

    PathState& Path(SimPath path) { return paths[static_cast<size_t>(path)]; }

    const DeviceIds ids;

    // Held while one host report passes through the device side and while a delayed
    // report is handed out, so the device answers one report at a time and the trace sink
    // sees the reports in order. Taken before `mutex`, never after it.
    std::mutex deviceMutex;

    // Guards everything below (the device models lock themselves).
    std::mutex mutex;
    bool shutDown = false;
    std::array<PathState, kSimPathCount> paths;
    std::chrono::microseconds latency{0};
    std::shared_ptr<const TraceSink> traceSink;
    std::multimap<Clock::time_point, PendingReport> pending;
    std::condition_variable pendingChanged;
    // When the delivery thread is to wake for its next report; empty while it waits for
    // news (or is not waiting).
    std::optional<Clock::time_point> deliveryWakeAt;
    unsigned threadDeliveries = 0;  // pending reports the delivery thread handed out
    unsigned timingViolations = 0;  // EndSession reports that came too soon

    // One model per registered device (sim_models.h), in SimDevice order.
    std::array<std::unique_ptr<FirmwareModel>, kSimDeviceCount> models;
};

// The firmware model behind a path.
FirmwareModel& ModelOf(State& state, SimPath path);

// Whether a report written to the node is a command report (the rest are the keyboard's LED
// byte and the headset's light reports).
bool IsCommandReport(const State& state, SimPath path, size_t node, const uint8_t* data,
                     size_t length);

// What the device side makes of an output report that is not a command report, once the
// faults armed for its path have counted it.
struct OutputArrival {
    bool fails = false;      // a write-fails fault: the host's write fails
    bool unplugged = false;  // a disconnect-during fault unplugged the path: not taken
    // A late-reply fault: the device takes the report this much later (the write waits).
    std::chrono::microseconds hold{0};
};

// Counts an output report that is not a command report against the path's faults, with the
// model's OutputReportCommand as its command; a report without one meets no fault. Caller
// holds State::mutex; the caller then has the model take the report (TakeOutputReport).
OutputArrival ReceiveOutputReportLocked(State& state, SimPath path, const uint8_t* data,
                                        size_t length);

// Queues a report on every open connection of the node if the path is still plugged in
// the given generation; returns whether it was delivered. Caller holds State::mutex.
bool DeliverLocked(State& state, SimPath path, uint64_t generation, size_t node,
                   const uint8_t* report, size_t length);

// Unplugs the path: every connection of it fails from now on and blocked calls wake up.
// Caller holds State::mutex.
void UnplugLocked(State& state, SimPath path);

// Sends a device-to-host report now (latency 0) or after `delay` through the delivery
// thread; traced reports go to the trace sink when delivered. Caller holds deviceMutex and
// not State::mutex.
void SendToHost(State& state, SimPath path, uint64_t generation, size_t node,
                std::vector<uint8_t> report, bool traced, std::chrono::microseconds delay);

// The device side of one command report the host wrote, once it has passed its latency:
// faults, trace, the firmware's answer. Returns what Write returns. Caller holds no lock.
// `writeStarted` is when the host began the write: with a latency set, the reply is due
// two latencies after it, so the time the write itself overran is not paid twice.
int ReceiveHostReport(State& state, SimPath path, uint64_t generation, size_t node,
                      const uint8_t* data, size_t length, Clock::time_point writeStarted);

// The earliest due time of the pending reports for the node in the given generation.
// Caller holds State::mutex.
std::optional<Clock::time_point> NextDueLocked(const State& state, SimPath path,
                                               uint64_t generation, size_t node);

// Hands out every pending report that is due, in order, and returns how many. `lock` holds
// State::mutex and the caller holds not deviceMutex: both are taken in their order, and
// `lock` holds the mutex again on return.
unsigned HandOutDue(State& state, std::unique_lock<std::mutex>& lock);

// Body of the delivery thread: hands out pending reports when due, until shutDown, except
// those of a node that a reader waits on (that reader hands them out itself: one wake-up
// per report, as an interrupt-driven read has, instead of the thread's and then the
// reader's).
void RunDeliveries(State& state);

// Calls the trace sink, if any.
void Trace(const std::shared_ptr<const TraceSink>& sink, TraceDirection direction,
           const uint8_t* report, size_t length);

}  // namespace rerov::sim::detail
