#include "sim/device_memory.h"

#include "sim/keyboard_memory.h"
#include "sim/mouse_memory.h"
#include "sim/mousepad_memory.h"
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
    SimDevice device{};
    // The headset echoes commands and keeps nothing.
    if (!DeviceOfPath(path, &device)) return {};
    std::vector<MemoryAreaName> names;
    switch (device) {
        case SimDevice::Keyboard:
            names = KeyboardMemoryAreaNames();
            break;
        case SimDevice::Mouse:
            names = MouseMemoryAreaNames();
            break;
        case SimDevice::MousePad:
            names = MousePadMemoryAreaNames();
            break;
    }
    if (IsReceiverPath(path)) names.push_back(kReceiverLinkArea);
    return names;
}

std::vector<MemoryArea> ReadDeviceMemory(SimulatedBus& bus, SimPath path) {
    SimDevice device{};
    if (!DeviceOfPath(path, &device)) return {};
    const ModelLink link = IsReceiverPath(path) ? ModelLink::Receiver : ModelLink::Cable;
    std::vector<MemoryArea> areas;
    switch (device) {
        case SimDevice::Keyboard:
            areas = KeyboardMemoryAreas(bus.Keyboard(), link);
            break;
        case SimDevice::Mouse:
            areas = MouseMemoryAreas(bus.Mouse(), link);
            break;
        case SimDevice::MousePad:
            areas = MousePadMemoryAreas(bus.MousePad());
            break;
    }
    if (IsReceiverPath(path)) areas.push_back(ReceiverLink(bus.IsInReach(path)));
    return areas;
}

std::string PathsWithMemory() {
    std::string names;
    for (SimPath path : kAllSimPaths) {
        if (MemoryAreasOf(path).empty()) continue;
        if (!names.empty()) names += ", ";
        names += SimPathName(path);
    }
    return names;
}

}  // namespace rerov::sim
