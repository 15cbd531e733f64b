/*
 * Turns the IPC channel's simulator requests, which name devices in text, into calls on the shared
 * simulated bus. Each request first resolves its name. Path handles requests made on a bus path
 * (plug, memory, faults), Device or DeviceWithEvents handles requests on a modelled firmware, and
 * Keyboard handles key presses. Each request then checks its ranges and reports any refusal as
 * text in `error`. Plug, unplug and reach changes run `changed` after the bus has the new state.
 * The one running trace lives in trace_, and its sink is taken off or replaced on the bus before
 * its file closes.
 */
#include "sim_control/sim_bus_control.h"

#include <algorithm>
#include <vector>

#include "sim/device_memory.h"
#include "sim/fault_option.h"
#include "sim/sim_models.h"
#include "sim/virtual_nodes.h"

namespace rerov::startup {

SimBusControl::SimBusControl(std::shared_ptr<sim::SimulatedBus> bus, std::function<void()> changed)
    : bus_(std::move(bus)), changed_(std::move(changed)) {}

SimBusControl::~SimBusControl() {
    if (!trace_) return;
    // The sink comes off first, so no report is written into a file that is being closed.
    bus_->SetTraceSink(nullptr);
    std::string ignored;
    trace_->Close(&ignored);  // the program is ending: nobody is left to tell
}

// Uses the same list parser as other path lists but wants exactly one entry, and a name containing
// a comma fails before parsing. If the parser failed without giving a reason, or returned zero or
// several paths, a generic message fills the empty error.
bool SimBusControl::Path(const std::string& device, sim::SimPath* path, std::string* error) const {
    std::vector<sim::SimPath> paths;
    // One name only: a list would plug several paths under one request.
    if (device.find(',') != std::string::npos || !sim::ParseSimPathList(device, &paths, error) ||
        paths.size() != 1) {
        if (error->empty()) *error = "one device name expected, not \"" + device + "\"";
        return false;
    }
    *path = paths.front();
    return true;
}

bool SimBusControl::Plug(const std::string& device, std::string* error) {
    sim::SimPath path{};
    if (!Path(device, &path, error)) return false;
    // The bus changes before `changed` runs, so a scan it starts already sees the new state.
    bus_->Plug(path);
    if (changed_) changed_();
    return true;
}

bool SimBusControl::Unplug(const std::string& device, std::string* error) {
    sim::SimPath path{};
    if (!Path(device, &path, error)) return false;
    bus_->Unplug(path);
    if (changed_) changed_();
    return true;
}

void SimBusControl::SetKeyboardInReach(bool inReach) {
    bus_->SetKeyboardInReach(inReach);
    if (changed_) changed_();
}

bool SimBusControl::SetInReach(const std::string& device, bool inReach, std::string* error) {
    sim::SimDevice which{};
    if (!Device(device, &which, error)) return false;
    // Reach is meaningful only for a device with a receiver, and it is set on the receiver's path,
    // not on the device's own path.
    if (!sim::HasReceiver(which)) {
        *error = "the " + device + " has a cable only: no receiver to reach it";
        return false;
    }
    bus_->SetInReach(sim::ReceiverPathOf(which), inReach);
    if (changed_) changed_();
    return true;
}

namespace {

// Joins the area names for the error message, for example areas a and b give "a, b". No areas give
// an empty string.
std::string AreaList(const std::vector<sim::MemoryAreaName>& areas) {
    std::string list;
    for (const sim::MemoryAreaName& area : areas) {
        if (!list.empty()) list += ", ";
        list += area.name;
    }
    return list;
}

}  // namespace

bool SimBusControl::ReadMemory(const std::string& device, const std::string& area,
                               ipc::SimMemoryArea* memory, std::string* error) {
    sim::SimPath path{};
    if (!Path(device, &path, error)) return false;
    // The name is checked against the list first, so an unknown area is answered with the known
    // names and without reading any memory.
    const std::vector<sim::MemoryAreaName> names = sim::MemoryAreasOf(path);
    const bool known = std::any_of(names.begin(), names.end(),
                                   [&](const sim::MemoryAreaName& n) { return area == n.name; });
    if (!known) {
        *error = "unknown memory area \"" + area + "\" of " + device +
                 " (areas: " + AreaList(names) + ")";
        return false;
    }
    // Reads every area of the device and keeps only the one asked for. Its strings and bytes are
    // moved into the reply, because the read result is discarded afterwards.
    for (sim::MemoryArea& read : sim::ReadDeviceMemory(*bus_, path)) {
        if (read.name != area) continue;
        memory->description = std::move(read.description);
        // Clearing first means a reused reply holds only this area.
        memory->sections.clear();
        for (sim::MemorySection& section : read.sections) {
            memory->sections.push_back(
                {std::move(section.title), section.address, std::move(section.bytes)});
        }
        memory->values.clear();
        for (const sim::MemoryValue& value : read.values) {
            memory->values.emplace_back(value.name, value.value);
        }
        return true;
    }
    *error = "the memory area \"" + area + "\" of " + device + " could not be read";
    return false;
}

bool SimBusControl::Keyboard(const std::string& device, std::string* error) const {
    if (device == "keyboard") return true;
    *error = "only the keyboard has keys of its own, not \"" + device + "\"";
    return false;
}

bool SimBusControl::Device(const std::string& device, sim::SimDevice* which,
                           std::string* error) const {
    const sim::SimModelRegistration* model = sim::FindSimModel(device);
    // The filter accepts every registered model, so the message names them all, joined by ", the
    // ".
    if (model == nullptr) {
        *error = "only the " + sim::SimModelNames([](const auto&) { return true; }, ", the ") +
                 " have onboard profiles and settings of their own, not \"" + device + "\"";
        return false;
    }
    *which = model->device;
    return true;
}

bool SimBusControl::DeviceWithEvents(const std::string& device, sim::SimDevice* which,
                                     std::string* error) const {
    if (!Device(device, which, error)) return false;
    if (sim::RegistrationOf(*which).hasEvents) return true;
    *error = "the " + device + " has no event collection: it reports nothing by itself";
    return false;
}

sim::FirmwareModel& SimBusControl::Model(sim::SimDevice device) const {
    return bus_->Model(device);
}

namespace {

std::string NoEventPath(const std::string& device) {
    return "the " + device +
           " is not plugged in (or out of its receiver's reach): nothing carries its events";
}

}  // namespace

bool SimBusControl::PressKey(const std::string& device, int position, bool down,
                             std::string* error) {
    if (!Keyboard(device, error)) return false;
    // The position must fit the uint8_t cast below; for example, 256 would otherwise wrap to 0.
    if (position < 0 || position > 0xFF) {
        *error = "a key position is 0-255, not " + std::to_string(position);
        return false;
    }
    // A false return from the bus is reported as the device having no path that carries its
    // events.
    if (!bus_->PressKey(static_cast<uint8_t>(position), down)) {
        *error = NoEventPath(device);
        return false;
    }
    return true;
}

bool SimBusControl::SelectOnboardProfile(const std::string& device, int profile, int field,
                                         std::string* error) {
    sim::SimDevice which{};
    if (!Device(device, &which, error)) return false;
    // The profile count comes from the device's firmware model, and the field limit comes from the
    // bus, where 0 means the profile reports carry no field.
    const int profiles = static_cast<int>(Model(which).ProfileCount());
    const int fieldLimit = sim::SimulatedBus::ProfileFieldLimit(which);
    if (profile < 0 || profile >= profiles) {
        *error = "the " + device + " has onboard profiles 0-" + std::to_string(profiles - 1) +
                 ", not " + std::to_string(profile);
        return false;
    }
    // A negative field means none is given. For example, with fieldLimit 4, fields 0-3 pass and 4
    // fails at the next check, and any field at all fails when the limit is 0.
    if (field >= 0 && fieldLimit == 0) {
        *error = "the " + device + "'s profile reports carry no field";
        return false;
    }
    if (field >= fieldLimit) {
        *error = std::string(sim::RegistrationOf(which).profileField.name) + " is 0-" +
                 std::to_string(fieldLimit - 1) + ", not " + std::to_string(field);
        return false;
    }
    const auto number = static_cast<uint8_t>(profile);
    // A negative field picks the bus overload that takes no field.
    const bool sent = field < 0
                          ? bus_->SelectProfileOnDevice(which, number)
                          : bus_->SelectProfileOnDevice(which, number, static_cast<uint8_t>(field));
    if (!sent) {
        *error = NoEventPath(device);
        return false;
    }
    return true;
}

bool SimBusControl::ReportChanged(const std::string& device, std::string* error) {
    sim::SimDevice which{};
    if (!DeviceWithEvents(device, &which, error)) return false;
    if (!bus_->ReportChangedOnDevice(which)) {
        *error = NoEventPath(device);
        return false;
    }
    return true;
}

bool SimBusControl::SendReport(const std::string& device, int value, std::string* error) {
    sim::SimDevice which{};
    if (!DeviceWithEvents(device, &which, error)) return false;
    // The value must fit the uint16_t cast, so for example 70000 is refused rather than wrapped.
    if (value < 0 || value > 0xFFFF) {
        *error = "a report value is 0-0xFFFF, not " + std::to_string(value);
        return false;
    }
    if (!bus_->SendDeviceEvent(which, static_cast<uint16_t>(value))) {
        *error = NoEventPath(device);
        return false;
    }
    return true;
}

bool SimBusControl::SetParameterByte(const std::string& device, int offset, int value,
                                     std::string* error) {
    sim::SimDevice which{};
    if (!Device(device, &which, error)) return false;
    sim::FirmwareModel& model = Model(which);
    const int areaSize = static_cast<int>(model.ParameterArea().size());
    // The offset and value are bounded by the model's parameter area and by a byte before the
    // model sees them.
    if (offset < 0 || offset >= areaSize || value < 0 || value > 0xFF) {
        *error =
            "the parameter area is offsets 0-" + std::to_string(areaSize - 1) + " of bytes 0-255";
        return false;
    }
    // A refusal by the model is reported as byte 0, the current profile, being outside 0 to
    // ProfileCount()-1.
    if (!model.SetParameterByte(static_cast<size_t>(offset), static_cast<uint8_t>(value))) {
        *error = "byte 0 is the current profile: 0-" + std::to_string(model.ProfileCount() - 1);
        return false;
    }
    return true;
}

bool SimBusControl::ArmFault(const std::string& device, const std::string& fault,
                             std::string* armed, std::string* error) {
    sim::SimPath path{};
    if (!Path(device, &path, error)) return false;
    sim::SimFault parsed;
    // Both the name and the fault text are parsed before the plug check, so a malformed fault is
    // reported even for an unplugged device.
    if (!sim::ParseSimFault(fault, &parsed, error)) return false;
    // A fault on an absent device would wait unseen for a plug nobody asked for.
    if (!bus_->IsPlugged(path)) {
        *error = device + " is not plugged in: no fault armed";
        return false;
    }
    bus_->InjectFault(path, parsed);
    *armed = sim::SimFaultText(parsed);
    return true;
}

bool SimBusControl::ClearFaults(const std::string& device, int* cleared, std::string* error) {
    sim::SimPath path{};
    if (!Path(device, &path, error)) return false;
    *cleared = static_cast<int>(bus_->ClearFaults(path));
    return true;
}

bool SimBusControl::StartTrace(const std::string& file, std::string* error) {
    // Opening empties the file; the running trace must not go on writing into it after that.
    if (trace_ && trace_->Path() == file) {
        bus_->SetTraceSink(nullptr);
        std::string ignored;
        trace_->Close(&ignored);
        trace_.reset();
    }
    // If Open fails, a trace on another file keeps running, while a trace on the same file has
    // already ended above.
    std::shared_ptr<sim::TraceFile> trace = sim::TraceFile::Open(file, error);
    if (!trace) return false;
    // The new sink goes in before the old file closes, so no report falls between the two.
    bus_->SetTraceSink(sim::TraceFile::Sink(trace));
    // Close errors of the replaced trace are dropped.
    if (trace_) {
        std::string ignored;
        trace_->Close(&ignored);
    }
    trace_ = std::move(trace);
    return true;
}

bool SimBusControl::StopTrace(ipc::SimTraceSummary* summary, std::string* error) {
    if (!trace_) {
        *error = "no trace is running";
        return false;
    }
    bus_->SetTraceSink(nullptr);
    // trace_ is emptied before Close, so even a failed close leaves no running trace and a later
    // start begins fresh.
    const std::shared_ptr<sim::TraceFile> trace = std::move(trace_);
    trace_.reset();
    // On a close failure the summary is left untouched.
    if (!trace->Close(error)) return false;
    summary->file = trace->Path();
    summary->lines = trace->Lines();
    return true;
}

}  // namespace rerov::startup
