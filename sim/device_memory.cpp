/*
 * Lists and copies the memory areas of the device on a path. Both functions take the areas from
 * the device's registration, and a receiver path adds one more area, "link". That area holds the
 * receiver's reach state as one byte and as an inReach value of 1 or 0.
 */
#include "sim/device_memory.h"

#include "sim/sim_models.h"
#include "sim/virtual_nodes.h"

namespace rerov::sim {

namespace {

constexpr MemoryAreaName kReceiverLinkArea = {
    "link", "whether the device is in its receiver's reach, as the receiver reports it"};

MemoryArea ReceiverLink(bool inReach) {
    MemoryArea area;
    area.name = kReceiverLinkArea.name;
    area.description = kReceiverLinkArea.description;
    area.sections.push_back(
        {"receiver link", 0, {inReach ? kReceiverInReach : kReceiverOutOfReach}});
    area.values = {{"inReach", inReach ? 1 : 0}};
    return area;
}

}  // namespace

std::vector<MemoryAreaName> MemoryAreasOf(SimPath path) {
    std::vector<MemoryAreaName> names = RegistrationOf(DeviceOfPath(path)).areaNames();
    // The link area comes after the device's own areas in both functions, so the names and the
    // copied areas keep the same order.
    if (IsReceiverPath(path)) names.push_back(kReceiverLinkArea);
    return names;
}

std::vector<MemoryArea> ReadDeviceMemory(SimulatedBus& bus, SimPath path) {
    const SimDevice device = DeviceOfPath(path);
    const ModelLink link = IsReceiverPath(path) ? ModelLink::Receiver : ModelLink::Cable;
    std::vector<MemoryArea> areas = RegistrationOf(device).areas(bus.Model(device), link);
    if (IsReceiverPath(path)) areas.push_back(ReceiverLink(bus.IsInReach(path)));
    return areas;
}

}  // namespace rerov::sim
