#pragma once
// The simulated devices as registrations: one row per device model says everything the bus,
// its device side, the memory listing, rerovctl and the running program's simulator control
// need to know about it. Adding a simulated device is its model files and one row here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/command_frame.h"
#include "sim/device_memory.h"
#include "sim/firmware_model.h"
#include "sim/simulated_bus.h"

namespace rerov::sim {

// Where a device keeps the field of a profile report (0x1100 + 16 m + n) in the profile's
// parameter block, and how many values it takes; limit 0: its reports carry no field.
struct ProfileFieldRule {
    size_t byte = 0;
    uint8_t limit = 0;
    const char* option = "";  // the option of "rerovctl sim onboard" that sets it; "" none
    const char* name = "";    // what messages call it ("the stage")
};

struct SimModelRegistration {
    SimDevice device;
    int familyIndex;  // the device's family (device_link/family_description.h)
    // The family's command name, its receiver and its event collection, as its description
    // gives them.
    const char* name;       // as rerovctl names the device ("keyboard", "mousepad")
    const char* otherName;  // a second name rerovctl takes for it ("mouse-receiver"), or null
    SimPath cablePath;
    bool hasReceiver;
    SimPath receiverPath;  // only with hasReceiver
    // Its own reports (profile, changes) leave by an event collection; a device without one
    // selects its profile silently and has no "sim changed" or "sim report".
    bool hasEvents;
    size_t profileCount;
    size_t parameterAreaSize;
    ProfileFieldRule profileField;
    // The model behind every path of the device: command reports reach it through
    // FirmwareModel::Handle, other output reports through TakeOutputReport.
    std::unique_ptr<FirmwareModel> (*makeModel)();
    // Its memory areas for rerovctl sim memory, and a snapshot of them over `link`.
    std::vector<MemoryAreaName> (*areaNames)();
    std::vector<MemoryArea> (*areas)(const FirmwareModel& model, ModelLink link);
};

inline constexpr size_t kSimDeviceCount = 4;

// Every registration, in SimDevice order (row i registers SimDevice i).
const std::array<SimModelRegistration, kSimDeviceCount>& SimModels();
const SimModelRegistration& RegistrationOf(SimDevice device);
// The device rerovctl names `name` by either of its names; null for none.
const SimModelRegistration* FindSimModel(const std::string& name);
// The names of the registrations that `keep` says yes to, joined by `separator`
// ("keyboard|mouse|mousepad").
std::string SimModelNames(bool (*keep)(const SimModelRegistration&), const char* separator);

}  // namespace rerov::sim
