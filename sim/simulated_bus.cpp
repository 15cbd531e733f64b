/*
 * Implements the simulated bus front end. Construction builds the shared detail::State, with every
 * path's nodes and one model per device, and starts the delivery thread. The destructor marks
 * shutdown, unplugs every path and joins that thread. Open matches a canonical path without regard
 * to case and creates a SimConnection bound to the path's current generation. Plug, unplug and
 * hot-plug watchers meet through a separate counter with its own mutex. Device events are checked
 * and captured under State::mutex, then sent with that lock released but State::deviceMutex still
 * held.
 */
#include "sim/simulated_bus.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "device_link/device_event_codes.h"
#include "sim/headset_model.h"
#include "sim/keyboard_model.h"
#include "sim/mouse_model.h"
#include "sim/mousepad_model.h"
#include "sim/sim_connection.h"

namespace rerov::sim {

using detail::SimConnection;

namespace {

// Counts plug and unplug calls; hot-plug watchers wait for the count to move.
struct HotplugSignal {
    std::mutex mutex;
    std::condition_variable changed;
    uint64_t generation = 0;

    // The count is raised under the lock and the notify happens after it, so a watcher cannot miss
    // a change between its check and its wait.
    void Bump() {
        {
            std::lock_guard lock(mutex);
            ++generation;
        }
        changed.notify_all();
    }
};

class SimHotplugWatcher : public HotplugWatcher {
  public:
    explicit SimHotplugWatcher(std::shared_ptr<HotplugSignal> signal) : signal_(std::move(signal)) {
        std::lock_guard lock(signal_->mutex);
        // Starts from the current count, so plugs made before this watcher existed are not
        // reported.
        seen_ = signal_->generation;
    }

    HotplugWait Wait(std::chrono::milliseconds timeout) override {
        std::unique_lock lock(signal_->mutex);
        const bool woken = signal_->changed.wait_for(
            lock, timeout, [&] { return interrupted_ || signal_->generation != seen_; });
        // Neither an interrupt nor a change arrived within the timeout.
        if (!woken) return HotplugWait::TimedOut;
        if (interrupted_) {
            // An interrupt is consumed once and reported ahead of a change. seen_ is left alone
            // here, so a pending change is reported by the next call.
            interrupted_ = false;
            return HotplugWait::Interrupted;
        }
        seen_ = signal_->generation;
        return HotplugWait::Changed;
    }

    void Interrupt() override {
        {
            std::lock_guard lock(signal_->mutex);
            interrupted_ = true;
        }
        signal_->changed.notify_all();
    }

  private:
    std::shared_ptr<HotplugSignal> signal_;
    uint64_t seen_ = 0;         // guarded by signal_->mutex
    bool interrupted_ = false;  // guarded by signal_->mutex
};

}  // namespace

// The shared state and the thread that hands out delayed reports; the bus owns the
// thread and stops it in its destructor.
struct SimulatedBus::State {
    // Held through a shared_ptr, so the delivery thread's reference stays valid until the join in
    // the destructor.
    std::shared_ptr<detail::State> shared;
    std::thread deliveries;
    // Shared with every watcher, which may outlive the bus.
    std::shared_ptr<HotplugSignal> hotplug = std::make_shared<HotplugSignal>();
};

namespace detail {

// Builds one NodeState per node spec of every path, then one model per registration, indexed by
// device.
State::State(const DeviceIds& deviceIds) : ids(deviceIds) {
    for (SimPath path : kAllSimPaths) {
        for (NodeSpec& description : NodesOfPath(path, ids)) {
            Path(path).nodes.push_back(NodeState{std::move(description), {}});
        }
    }
    for (const SimModelRegistration& registration : SimModels()) {
        models[static_cast<size_t>(registration.device)] = registration.makeModel();
    }
}

// Every path of a device reaches the same model, so the mouse cable and the mouse receiver share
// one model.
FirmwareModel& ModelOf(State& state, SimPath path) {
    return *state.models[static_cast<size_t>(DeviceOfPath(path))];
}

}  // namespace detail

namespace {

// Sizes must match first; then each pair of characters is compared after tolower on unsigned char.
bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The id byte plus a two-byte code.
constexpr size_t kEventReportLength = 3;

}  // namespace

SimulatedBus::SimulatedBus() : SimulatedBus(LoadDeviceIds()) {}

// The thread starts only after the shared state is fully built, and it gets a reference to that
// state.
SimulatedBus::SimulatedBus(const DeviceIds& ids) : state_(std::make_shared<State>()) {
    state_->shared = std::make_shared<detail::State>(ids);
    state_->deliveries = std::thread(detail::RunDeliveries, std::ref(*state_->shared));
}

SimulatedBus::~SimulatedBus() {
    detail::State& shared = *state_->shared;
    {
        std::lock_guard lock(shared.mutex);
        // Set first, so that Open refuses and Plug does nothing once teardown has begun.
        shared.shutDown = true;
        for (SimPath path : kAllSimPaths) detail::UnplugLocked(shared, path);
        // Queued deliveries are dropped and the thread is woken so it can see shutDown.
        shared.pending.clear();
        shared.pendingChanged.notify_all();
    }
    // Joined outside the lock so the thread can take the mutex on its way out.
    state_->deliveries.join();
}

std::vector<std::string> SimulatedBus::EnumeratePaths() {
    detail::State& shared = *state_->shared;
    std::lock_guard lock(shared.mutex);
    std::vector<std::string> paths;
    for (SimPath path : kAllSimPaths) {
        const detail::PathState& pathState = shared.Path(path);
        // Only plugged paths are listed, but every canonical name of each of their nodes is
        // included.
        if (!pathState.plugged) continue;
        for (const detail::NodeState& node : pathState.nodes) {
            paths.insert(paths.end(), node.description.canonicalPaths.begin(),
                         node.description.canonicalPaths.end());
        }
    }
    return paths;
}

std::unique_ptr<HidConnection> SimulatedBus::Open(const std::string& canonicalPath,
                                                  HidOpenMode mode, std::string* error) {
    auto fail = [&](const std::string& reason) -> std::unique_ptr<HidConnection> {
        if (error) *error = reason;
        return nullptr;
    };
    detail::State& shared = *state_->shared;
    std::lock_guard lock(shared.mutex);
    if (shared.shutDown) return fail("simulated bus is shut down");
    for (SimPath path : kAllSimPaths) {
        detail::PathState& pathState = shared.Path(path);
        for (size_t node = 0; node < pathState.nodes.size(); ++node) {
            const auto& names = pathState.nodes[node].description.canonicalPaths;
            const bool named = std::any_of(names.begin(), names.end(), [&](const auto& name) {
                return EqualsIgnoringCase(name, canonicalPath);
            });
            if (!named) continue;
            // A known but unplugged node reports "not present" instead of "no such device".
            if (!pathState.plugged) return fail("device not present: " + canonicalPath);
            // Exclusive means shared for reading only: it excludes every other writer.
            for (const SimConnection* other : pathState.nodes[node].connections) {
                // An exclusive open fails while any connection can write, and a writing open fails
                // while any exclusive one exists; two exclusive read-only opens may coexist.
                if ((mode.exclusive && other->WriteAccess()) ||
                    (mode.write && other->Exclusive())) {
                    return fail("sharing violation: " + canonicalPath);
                }
            }
            // The constructor registers itself while this lock is held, as it requires.
            return std::make_unique<SimConnection>(state_->shared, path, node, pathState.generation,
                                                   mode);
        }
    }
    return fail("no such device: " + canonicalPath);
}

void SimulatedBus::Plug(SimPath path) {
    detail::State& shared = *state_->shared;
    {
        std::lock_guard lock(shared.mutex);
        // After shutdown nothing changes, though watchers are still woken.
        if (!shared.shutDown) {
            shared.Path(path).plugged = true;
            // The cable powers the device and charges its battery.
            if (!IsReceiverPath(path)) detail::ModelOf(shared, path).SetCableAttached(true);
        }
    }
    state_->hotplug->Bump();
}

void SimulatedBus::Unplug(SimPath path) {
    detail::State& shared = *state_->shared;
    {
        std::lock_guard lock(shared.mutex);
        // Watchers are woken only after State::mutex is released.
        detail::UnplugLocked(shared, path);
    }
    state_->hotplug->Bump();
}

std::unique_ptr<HotplugWatcher> SimulatedBus::WatchHotplug() {
    return std::make_unique<SimHotplugWatcher>(state_->hotplug);
}

bool SimulatedBus::IsPlugged(SimPath path) const {
    detail::State& shared = *state_->shared;
    std::lock_guard lock(shared.mutex);
    return shared.Path(path).plugged;
}

bool SimulatedBus::SetInReach(SimPath receiver, bool inReach) {
    // Only receiver paths have a reach; for any other path this returns false and changes nothing.
    if (!IsReceiverPath(receiver)) return false;
    detail::State& shared = *state_->shared;
    std::lock_guard lock(shared.mutex);
    shared.Path(receiver).inReach = inReach;
    return true;
}

bool SimulatedBus::IsInReach(SimPath receiver) const {
    detail::State& shared = *state_->shared;
    std::lock_guard lock(shared.mutex);
    return shared.Path(receiver).inReach;
}

void SimulatedBus::SetKeyboardInReach(bool inReach) {
    SetInReach(SimPath::KeyboardReceiver, inReach);
}

bool SimulatedBus::IsKeyboardInReach() const { return IsInReach(SimPath::KeyboardReceiver); }

void SimulatedBus::SetLatency(std::chrono::microseconds perReport) {
    detail::State& shared = *state_->shared;
    std::lock_guard lock(shared.mutex);
    // A negative latency is clamped to zero, and zero makes every write hold return at once.
    shared.latency = std::max(perReport, std::chrono::microseconds{0});
}

bool SimulatedBus::SendEvent(SimPath path, const std::vector<uint8_t>& report) {
    // Only a 3-byte report with the event id is accepted, such as {3, 0x01, 0x04} for code 0x401.
    if (report.size() != kEventReportLength || report[0] != kEventReportId) return false;
    detail::State& shared = *state_->shared;
    // deviceMutex is taken before mutex and is kept across SendToHost, while mutex is released
    // first.
    std::lock_guard device(shared.deviceMutex);
    std::unique_lock lock(shared.mutex);
    detail::PathState& pathState = shared.Path(path);
    if (!pathState.plugged) return false;
    if (!pathState.inReach) return false;
    const auto node =
        std::find_if(pathState.nodes.begin(), pathState.nodes.end(),
                     [](const detail::NodeState& n) { return n.description.carriesEvents; });
    if (node == pathState.nodes.end()) return false;
    const size_t nodeIndex = static_cast<size_t>(node - pathState.nodes.begin());
    // The generation and latency are captured so that SendToHost works from the values seen under
    // the lock.
    const uint64_t generation = pathState.generation;
    const auto latency = shared.latency;
    lock.unlock();
    detail::SendToHost(shared, path, generation, nodeIndex, report, false, latency);
    return true;
}

bool SimulatedBus::SendEventCode(SimPath path, uint16_t code) {
    // Low byte first: code 0x1100 becomes {3, 0x00, 0x11}.
    return SendEvent(
        path, {kEventReportId, static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(code >> 8)});
}

bool SimulatedBus::SendDeviceEvent(SimDevice device, uint16_t code) {
    // The cable is preferred when both the cable and the receiver are plugged.
    if (IsPlugged(CablePathOf(device))) return SendEventCode(CablePathOf(device), code);
    if (HasReceiver(device) && IsPlugged(ReceiverPathOf(device))) {
        return SendEventCode(ReceiverPathOf(device), code);
    }
    return false;
}

bool SimulatedBus::PressKey(uint8_t position, bool pressed) {
    return SendKeyboardEvent(event_code::KeyCode(pressed, position));
}

FirmwareModel& SimulatedBus::Model(SimDevice device) {
    return *state_->shared->models[static_cast<size_t>(device)];
}

bool SimulatedBus::SelectProfileOnDevice(SimDevice device, uint8_t profile) {
    // The model's profile is set before any event is sent, and it stays set even if sending then
    // returns false.
    if (!Model(device).SetCurrentProfile(profile)) return false;
    // Without an event collection the change stays on the device, which must be there.
    if (!RegistrationOf(device).hasEvents) return IsPlugged(CablePathOf(device));
    return SendDeviceEvent(device, event_code::ProfileCode(profile));
}

uint8_t SimulatedBus::ProfileFieldLimit(SimDevice device) {
    return RegistrationOf(device).profileField.limit;
}

bool SimulatedBus::SelectProfileOnDevice(SimDevice device, uint8_t profile, uint8_t field) {
    const ProfileFieldRule& rule = RegistrationOf(device).profileField;
    FirmwareModel& model = Model(device);
    // With limit 0 every field is rejected, and the profile must lie below the model's count.
    if (field >= rule.limit || profile >= model.ProfileCount()) return false;
    // The field is written into the selected profile's own parameter block, rule.byte bytes into
    // it.
    if (!model.SetParameterByte(model.BlockOffset(profile) + rule.byte, field)) return false;
    if (!model.SetCurrentProfile(profile)) return false;
    return SendDeviceEvent(device, event_code::ProfileFieldCode(profile, field));
}

bool SimulatedBus::ReportChangedOnDevice(SimDevice device) {
    // The profile data first: the host reloads the profile before it re-reads the block.
    if (!SendDeviceEvent(device, event_code::kProfileDataChanged)) return false;
    return SendDeviceEvent(device, event_code::kConfigChanged);
}

void SimulatedBus::InjectFault(SimPath path, const SimFault& fault) {
    detail::State& shared = *state_->shared;
    std::lock_guard lock(shared.mutex);
    // Faults pile up per path in the order they were injected.
    shared.Path(path).faults.push_back(detail::ArmedFault{fault, 0});
}

void SimulatedBus::ClearFaults() {
    detail::State& shared = *state_->shared;
    std::lock_guard lock(shared.mutex);
    for (SimPath path : kAllSimPaths) shared.Path(path).faults.clear();
}

size_t SimulatedBus::ClearFaults(SimPath path) {
    detail::State& shared = *state_->shared;
    std::lock_guard lock(shared.mutex);
    std::vector<detail::ArmedFault>& faults = shared.Path(path).faults;
    // Returns how many faults were armed on the path before clearing.
    const size_t armed = faults.size();
    faults.clear();
    return armed;
}

unsigned SimulatedBus::TimingViolations() const {
    detail::State& shared = *state_->shared;
    std::lock_guard lock(shared.mutex);
    return shared.timingViolations;
}

unsigned SimulatedBus::DeliveryThreadHandOuts() const {
    detail::State& shared = *state_->shared;
    std::lock_guard lock(shared.mutex);
    return shared.threadDeliveries;
}

KeyboardModel& SimulatedBus::Keyboard() {
    // The cast holds because the keyboard row's makeModel builds a KeyboardModel, as the other
    // rows do for their own classes.
    return static_cast<KeyboardModel&>(Model(SimDevice::Keyboard));
}

MouseModel& SimulatedBus::Mouse() { return static_cast<MouseModel&>(Model(SimDevice::Mouse)); }

MousePadModel& SimulatedBus::MousePad() {
    return static_cast<MousePadModel&>(Model(SimDevice::MousePad));
}

HeadsetModel& SimulatedBus::Headset() {
    return static_cast<HeadsetModel&>(Model(SimDevice::Headset));
}

void SimulatedBus::SetTraceSink(
    std::function<void(TraceDirection, const uint8_t* report, size_t length)> sink) {
    detail::State& shared = *state_->shared;
    std::lock_guard lock(shared.mutex);
    // The sink is wrapped in a shared pointer to const, and an empty function clears it to null.
    shared.traceSink = sink ? std::make_shared<const detail::TraceSink>(std::move(sink)) : nullptr;
}

}  // namespace rerov::sim
