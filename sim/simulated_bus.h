#pragma once
// The device simulator: a HID backend that presents virtual interfaces with canonical
// paths and answers command reports as the firmware does. It shares no state with host
// code except through reports; the control calls below are for tests, demos and
// rerovctl --simulate.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device_link/device_ids.h"
#include "device_link/hid_backend.h"

namespace rerov::sim {

// The USB paths the virtual bus can plug in; each is one row pair of the supported-device
// table (command interface and secondary interface).
enum class SimPath {
    KeyboardCable,
    KeyboardReceiver,
    MouseCable,
    MouseReceiver,
    MousePad,
    Headset
};

// A device whose firmware the simulator models, reached by its cable path or its receiver
// path (one model behind both); the mouse pad and the headset have a cable only. Each is
// registered in sim_models.h.
enum class SimDevice { Keyboard, Mouse, MousePad, Headset };

// A fault armed for one path; it fires at the n-th command report (1-based, counted from
// the moment it is armed) whose command byte matches `command` (-1 = any command).
struct SimFault {
    enum class Kind {
        NoReply,           // the report is taken but never answered
        LateReply,         // answered after `delay`
        WrongCommand,      // the reply carries another command byte (command + 1)
        StatusFF,          // reply status byte 0xFF
        StatusFE,          // reply status byte 0xFE
        WriteFails,        // the host's write of that report fails
        DisconnectDuring,  // the path is unplugged when that report arrives
    };
    Kind kind = Kind::NoReply;
    int atReport = 1;
    int command = -1;
    std::chrono::milliseconds delay{0};
};

enum class TraceDirection { HostToDevice, DeviceToHost };

class KeyboardModel;  // device memory and behaviour of the keyboard (keyboard_model.h)
class MouseModel;     // ... and of the mouse (mouse_model.h)
class MousePadModel;  // ... of the mouse pad (mousepad_model.h)
class HeadsetModel;   // ... and of the headset (headset_model.h)
class FirmwareModel;  // what they have in common (firmware_model.h)

// Nodes: the keyboard, mouse and mouse pad paths have interface 0 (a boot keyboard) and
// interface 1 (system control, keyboard or mouse, the event collection and the vendor
// command collection); the headset has interface 3 (one consumer-control collection with
// its media keys, the command report and its 17-byte light report). Command reports go to
// the model registered for the path's device (sim_models.h), and so do the headset's light
// reports. Replies reach every open connection of the node.
class SimulatedBus : public HidBackend {
  public:
    SimulatedBus();
    ~SimulatedBus() override;
    // A bus whose devices carry the given USB ids (the default constructor takes the ids in
    // effect, LoadDeviceIds(), as the host's tables do).
    explicit SimulatedBus(const DeviceIds& ids);
    SimulatedBus(const SimulatedBus&) = delete;
    SimulatedBus& operator=(const SimulatedBus&) = delete;

    std::vector<std::string> EnumeratePaths() override;
    std::unique_ptr<HidConnection> Open(const std::string& canonicalPath, HidOpenMode mode,
                                        std::string* error) override;

    // Wakes on every Plug and Unplug (an unplug by an injected fault is found by the
    // caller's slow poll).
    std::unique_ptr<HotplugWatcher> WatchHotplug() override;

    // Plugging and unplugging; unplugging makes every open connection of the path fail.
    void Plug(SimPath path);
    void Unplug(SimPath path);
    bool IsPlugged(SimPath path) const;

    // The device behind a receiver path going out of reach (the receiver answers 0xAA and
    // carries none of its events) and back. False for a path that is not a receiver's.
    // Plugging a device's cable powers and charges it; without it it runs on battery.
    bool SetInReach(SimPath receiver, bool inReach);
    bool IsInReach(SimPath receiver) const;
    // The same for the keyboard's receiver.
    void SetKeyboardInReach(bool inReach);
    bool IsKeyboardInReach() const;

    // Extra time each report takes in each direction (0 = none; 1 ms models full speed USB):
    // a write returns after it (0 when the write's time-out is shorter: nothing is sent),
    // and the reply becomes readable that long after the write completed.
    void SetLatency(std::chrono::microseconds perReport);

    // An input report the device sends by itself on its event collection (report id 3,
    // 16-bit event code little-endian: 3 bytes in all), to every open connection of the
    // path's interface 1. False when the path is unplugged, has no event collection, the
    // report is not a 3-byte report with id 3, or the device is out of its receiver's reach.
    bool SendEvent(SimPath path, const std::vector<uint8_t>& report);
    // SendEvent of the report that carries `code` (0x401 configuration changed, 0x500 + p
    // key p pressed, 0x1000 + n onboard profile n, ...).
    bool SendEventCode(SimPath path, uint16_t code);

    // A device's own events go out over the way it is reached: the cable when that path is
    // plugged, else the receiver. False when neither carries it.
    bool SendDeviceEvent(SimDevice device, uint16_t code);
    bool SendKeyboardEvent(uint16_t code) { return SendDeviceEvent(SimDevice::Keyboard, code); }
    // A key at device position `position` pressed (event 0x500 + p) or released (0x600 + p).
    bool PressKey(uint8_t position, bool pressed);
    // The profile button of a device: selects onboard profile n and reports 0x1000 + n (a
    // device without an event collection, the headset, reports nothing). False for a profile
    // the device does not have (nothing changes then) or when no path carries the report.
    bool SelectProfileOnDevice(SimDevice device, uint8_t profile);
    // The same with a field m kept in profile n's parameter block, reported as
    // 0x1100 + 16 m + n: the keyboard's device field (below 16, byte 17), the mouse's active
    // stage (below 5, byte 12: the mouse's own stage button).
    bool SelectProfileOnDevice(SimDevice device, uint8_t profile, uint8_t field);
    bool SelectProfileOnDevice(uint8_t profile) {
        return SelectProfileOnDevice(SimDevice::Keyboard, profile);
    }
    bool SelectProfileOnDevice(uint8_t profile, uint8_t deviceField) {
        return SelectProfileOnDevice(SimDevice::Keyboard, profile, deviceField);
    }
    // A device's settings were changed on the device itself (its own keys, or a test that
    // edited its memory): reports 0x402 (profile data changed), then 0x401 (configuration
    // changed). False when no path carries the device's events.
    bool ReportChangedOnDevice(SimDevice device = SimDevice::Keyboard);
    // How many values the field of a device's profile change takes (16 for the keyboard,
    // the mouse's 5 stages, 0 for a device whose reports carry none).
    static uint8_t ProfileFieldLimit(SimDevice device);

    // The protocol's timing as the firmware checks it: an EndSession that arrives less than
    // 10 ms after the previous command report of its path (streamed lighting frames aside)
    // was taken or answered is refused with status 0xFF and counted here (since the bus was
    // made, every path together).
    unsigned TimingViolations() const;

    // Delayed reports (with a latency set) that the bus's delivery thread handed out. A
    // report that a read is already waiting for is handed out by that read when it is due,
    // in the read's own wake-up, and is not counted here.
    unsigned DeliveryThreadHandOuts() const;

    // Arms a one-shot fault on the path (see SimFault); several may be armed at once.
    void InjectFault(SimPath path, const SimFault& fault);
    // Disarms every fault of every path.
    void ClearFaults();
    // Disarms the faults of one path; returns how many were still armed (a fault that has
    // fired is no longer armed).
    size_t ClearFaults(SimPath path);

    // The devices' memory, for tests that assert on what was written.
    KeyboardModel& Keyboard();
    MouseModel& Mouse();
    MousePadModel& MousePad();
    HeadsetModel& Headset();
    // The model of any registered device.
    FirmwareModel& Model(SimDevice device);

    // Every command report in both directions, in order. The sink is called on the
    // thread that moved the report, a reply while the bus is locked (so it is traced before
    // the host can read it); it must not call the bus itself. TraceLine formats
    // one line as rerovctl --trace does. An empty function removes the sink.
    void SetTraceSink(
        std::function<void(TraceDirection, const uint8_t* report, size_t length)> sink);

  private:
    struct State;
    std::shared_ptr<State> state_;
};

// "> " or "< " and the bytes as two lower-case hex digits separated by single spaces.
std::string TraceLine(TraceDirection direction, const uint8_t* report, size_t length);

// Parses "keyboard,mouse,..." as rerovctl/rerov-ever --simulate=LIST does: the names
// keyboard, keyboard-receiver, mouse, mouse-receiver, mousepad, headset. Returns false on
// an unknown name.
bool ParseSimPathList(const std::string& list, std::vector<SimPath>* paths, std::string* error);

}  // namespace rerov::sim
