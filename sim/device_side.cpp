// The device side of the bus: what happens to a host report once it reaches a device,
// armed faults, the receiver's answer for an unreachable device, and the hand-out of
// device-to-host reports (at once, or later through the delivery thread).

#include <algorithm>
#include <optional>

#include "sim/precise_timers.h"
#include "sim/sim_connection.h"

namespace rerov::sim::detail {

namespace {

// Streamed lighting frames do not count for kEndSessionSettleTime: the animation runs
// beside the sessions on a channel of its own.
bool CountsForSessionTiming(uint8_t command) { return command != kCmdStreamLightFrame; }

// What the faults armed for a path do to one command report.
struct FaultEffects {
    bool writeFails = false;
    bool disconnect = false;
    bool noReply = false;
    bool wrongCommand = false;
    std::optional<uint8_t> status;
    std::chrono::microseconds extraDelay{0};
};

// Whether a fault acts on the reply rather than on the report itself.
bool ShapesReply(SimFault::Kind kind) {
    return kind == SimFault::Kind::NoReply || kind == SimFault::Kind::WrongCommand ||
           kind == SimFault::Kind::StatusFF || kind == SimFault::Kind::StatusFE;
}

// Counts the report against every armed fault of the path; faults that reach their
// report fire once and are disarmed. A report without a reply (a light report) passes the
// faults that shape a reply without counting for them: they wait for a command report.
FaultEffects TakeFaultsLocked(PathState& path, uint8_t command, bool hasReply = true) {
    FaultEffects effects;
    auto fires = [&](ArmedFault& armed) {
        if (!hasReply && ShapesReply(armed.fault.kind)) return false;
        if (armed.fault.command >= 0 && armed.fault.command != command) return false;
        return ++armed.matched >= std::max(1, armed.fault.atReport);
    };
    for (auto it = path.faults.begin(); it != path.faults.end();) {
        if (!fires(*it)) {
            ++it;
            continue;
        }
        switch (it->fault.kind) {
            case SimFault::Kind::NoReply:
                effects.noReply = true;
                break;
            case SimFault::Kind::LateReply:
                effects.extraDelay +=
                    std::chrono::duration_cast<std::chrono::microseconds>(it->fault.delay);
                break;
            case SimFault::Kind::WrongCommand:
                effects.wrongCommand = true;
                break;
            case SimFault::Kind::StatusFF:
                effects.status = kStatusError;
                break;
            case SimFault::Kind::StatusFE:
                effects.status = kStatusRefused;
                break;
            case SimFault::Kind::WriteFails:
                effects.writeFails = true;
                break;
            case SimFault::Kind::DisconnectDuring:
                effects.disconnect = true;
                break;
        }
        it = path.faults.erase(it);
    }
    return effects;
}

// The receiver's own answer while the device behind it is out of reach: its own command
// byte whatever was asked, and "no device" in byte 8.
Frame ReceiverOutOfReachReply(const Frame& request) {
    Frame reply = StartReply(request, kStatusOk);
    reply[kReportCommandOffset] = kReceiverUnreachableCommand;
    reply[kReportPayloadOffset] = kReceiverOutOfReach;
    SealReply(&reply);
    return reply;
}

Frame Answer(State& state, SimPath path, const Frame& request, bool inReach) {
    FirmwareModel& model = ModelOf(state, path);
    if (!IsReceiverPath(path)) return model.Handle(request, ModelLink::Cable);
    if (!inReach) return ReceiverOutOfReachReply(request);
    return model.Handle(request, ModelLink::Receiver);
}

}  // namespace

bool IsCommandReport(const State& state, SimPath path, size_t node, const uint8_t* data,
                     size_t length) {
    return state.paths[static_cast<size_t>(path)].nodes[node].description.carriesCommands &&
           data[0] == kCommandReportId && length == kCommandReportSize;
}

OutputArrival ReceiveOutputReportLocked(State& state, SimPath path, const uint8_t* data,
                                        size_t length) {
    OutputArrival arrival;
    const std::optional<uint8_t> command = ModelOf(state, path).OutputReportCommand(data, length);
    if (!command) return arrival;
    const FaultEffects faults = TakeFaultsLocked(state.Path(path), *command, false);
    arrival.fails = faults.writeFails;
    arrival.hold = faults.extraDelay;
    if (faults.disconnect && !faults.writeFails) {
        UnplugLocked(state, path);
        arrival.unplugged = true;
    }
    return arrival;
}

void Trace(const std::shared_ptr<const TraceSink>& sink, TraceDirection direction,
           const uint8_t* report, size_t length) {
    if (sink && *sink) (*sink)(direction, report, length);
}

namespace {

bool CanDeliverLocked(const State& state, SimPath path, uint64_t generation) {
    const PathState& pathState = state.paths[static_cast<size_t>(path)];
    return !state.shutDown && pathState.plugged && pathState.generation == generation;
}

// Hands a command reply to the host. Its trace line is recorded first, so that whoever reads
// the trace after the host has read the reply finds the line there; a reply the path can no
// longer take is neither traced nor counted as a transfer.
void HandOverReplyLocked(State& state, SimPath path, uint64_t generation, size_t node,
                         const std::vector<uint8_t>& report) {
    if (!CanDeliverLocked(state, path, generation)) return;
    Trace(state.traceSink, TraceDirection::DeviceToHost, report.data(), report.size());
    DeliverLocked(state, path, generation, node, report.data(), report.size());
    if (report.size() > kReportCommandOffset &&
        CountsForSessionTiming(report[kReportCommandOffset])) {
        state.Path(path).lastTransfer = Clock::now();
    }
}

}  // namespace

bool DeliverLocked(State& state, SimPath path, uint64_t generation, size_t node,
                   const uint8_t* report, size_t length) {
    if (!CanDeliverLocked(state, path, generation)) return false;
    for (SimConnection* connection : state.Path(path).nodes[node].connections) {
        connection->PushLocked(report, length);
    }
    return true;
}

void UnplugLocked(State& state, SimPath path) {
    PathState& pathState = state.Path(path);
    if (!pathState.plugged) return;
    pathState.plugged = false;
    // Without its cable the device runs on its battery.
    if (!IsReceiverPath(path)) ModelOf(state, path).SetCableAttached(false);
    ++pathState.generation;
    for (NodeState& node : pathState.nodes) {
        for (SimConnection* connection : node.connections) connection->WakeLocked();
    }
}

namespace {

// Time from now until a reply is due: two latencies after the write began (one for the
// write, one for the reply), plus any injected delay.
std::chrono::microseconds ReplyDelay(std::chrono::microseconds latency,
                                     std::chrono::microseconds extra,
                                     Clock::time_point writeStarted) {
    if (latency.count() <= 0) return extra;
    const auto due = writeStarted + 2 * latency + extra;
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(due - Clock::now());
    return std::max(left, std::chrono::microseconds{1});
}

}  // namespace

void SendToHost(State& state, SimPath path, uint64_t generation, size_t node,
                std::vector<uint8_t> report, bool traced, std::chrono::microseconds delay) {
    std::unique_lock lock(state.mutex);
    if (delay.count() > 0) {
        state.pending.emplace(Clock::now() + delay,
                              PendingReport{path, generation, node, std::move(report), traced});
        // Readers already waiting on the node take the report at its time; otherwise the
        // delivery thread does.
        NodeState& target = state.Path(path).nodes[node];
        if (target.waitingReaders > 0) {
            for (SimConnection* connection : target.connections) connection->WakeLocked();
        } else {
            state.pendingChanged.notify_all();
        }
        return;
    }
    if (traced) {
        HandOverReplyLocked(state, path, generation, node, report);
    } else {
        DeliverLocked(state, path, generation, node, report.data(), report.size());
    }
}

int ReceiveHostReport(State& state, SimPath path, uint64_t generation, size_t node,
                      const uint8_t* data, size_t length, Clock::time_point writeStarted) {
    std::lock_guard device(state.deviceMutex);
    std::unique_lock lock(state.mutex);
    PathState& pathState = state.Path(path);
    if (state.shutDown || !pathState.plugged || pathState.generation != generation) return -1;
    const int written = static_cast<int>(length);

    Frame request;
    std::copy(data, data + kCommandReportSize, request.begin());
    const FaultEffects faults = TakeFaultsLocked(pathState, request[kReportCommandOffset]);
    if (faults.writeFails) return -1;
    // The protocol's timing, checked as the firmware would: a session closed too soon after
    // the previous transfer is refused (and counted, so tests can assert there were none).
    const auto arrived = Clock::now();
    const bool endSessionTooSoon = request[kReportCommandOffset] == kCmdEndSession &&
                                   pathState.lastTransfer.has_value() &&
                                   arrived - *pathState.lastTransfer < kEndSessionSettleTime;
    if (endSessionTooSoon) ++state.timingViolations;
    if (CountsForSessionTiming(request[kReportCommandOffset])) pathState.lastTransfer = arrived;
    const auto sink = state.traceSink;
    const auto delay = ReplyDelay(state.latency, faults.extraDelay, writeStarted);
    const bool inReach = pathState.inReach;
    if (faults.disconnect) UnplugLocked(state, path);
    lock.unlock();

    Trace(sink, TraceDirection::HostToDevice, request.data(), request.size());
    if (faults.disconnect) return written;
    // A device that reports an error has not carried the command out.
    Frame reply = faults.status       ? StatusReply(request, *faults.status)
                  : endSessionTooSoon ? StatusReply(request, kStatusError)
                                      : Answer(state, path, request, inReach);
    // The device carried the command out; only its answer is lost.
    if (faults.noReply) return written;
    if (faults.wrongCommand) {
        reply[kReportCommandOffset] = static_cast<uint8_t>(reply[kReportCommandOffset] + 1);
        SealReply(&reply);
    }
    SendToHost(state, path, generation, node, {reply.begin(), reply.end()}, true, delay);
    return written;
}

std::optional<Clock::time_point> NextDueLocked(const State& state, SimPath path,
                                               uint64_t generation, size_t node) {
    for (const auto& [due, item] : state.pending) {
        if (item.path == path && item.generation == generation && item.node == node) return due;
    }
    return std::nullopt;
}

namespace {

void HandOutLocked(State& state, const PendingReport& item) {
    if (item.traced) {
        HandOverReplyLocked(state, item.path, item.generation, item.node, item.report);
    } else {
        DeliverLocked(state, item.path, item.generation, item.node, item.report.data(),
                      item.report.size());
    }
}

bool ClaimedLocked(const State& state, const PendingReport& item) {
    return state.paths[static_cast<size_t>(item.path)].nodes[item.node].waitingReaders > 0;
}

// The earliest pending report that no waiting reader will hand out.
std::optional<Clock::time_point> NextUnclaimedDueLocked(const State& state) {
    for (const auto& [due, item] : state.pending) {
        if (!ClaimedLocked(state, item)) return due;
    }
    return std::nullopt;
}

}  // namespace

unsigned HandOutDue(State& state, std::unique_lock<std::mutex>& lock) {
    // Lock order: deviceMutex before mutex, as on the write path.
    lock.unlock();
    std::lock_guard device(state.deviceMutex);
    lock.lock();
    unsigned handedOut = 0;
    const auto now = Clock::now();
    while (!state.pending.empty() && state.pending.begin()->first <= now) {
        const PendingReport item = std::move(state.pending.begin()->second);
        state.pending.erase(state.pending.begin());
        HandOutLocked(state, item);
        ++handedOut;
    }
    return handedOut;
}

void RunDeliveries(State& state) {
    // Held for the thread's life: it waits for nothing but due times.
    const PreciseTimers precise;
    std::unique_lock lock(state.mutex);
    while (!state.shutDown) {
        const std::optional<Clock::time_point> due = NextUnclaimedDueLocked(state);
        if (!due) {
            state.pendingChanged.wait(lock);
            continue;
        }
        if (Clock::now() < *due) {
            state.deliveryWakeAt = due;
            state.pendingChanged.wait_until(lock, *due);
            state.deliveryWakeAt.reset();
            continue;
        }
        state.threadDeliveries += HandOutDue(state, lock);
    }
}

}  // namespace rerov::sim::detail
