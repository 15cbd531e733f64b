/*
 * Builds the virtual interface nodes each simulated path presents, and answers which device a path
 * reaches. A fixed table gives each path its name, the slots of its vendor and product ids and its
 * node set. NodesOfPath looks up the row and has MakeNode fill in the ids, version, interface
 * number, descriptor, output reports and canonical paths. The path and device queries read the
 * model registrations rather than the table.
 */
#include "sim/virtual_nodes.h"

#include <cstdio>

#include "device_link/supported_devices.h"
#include "sim/sim_models.h"

namespace rerov::sim {

namespace {

enum class NodeSet { KeyboardLike, MouseLike, Headset };

struct PathRow {
    SimPath path;
    const char* name;
    DeviceIdSlot vendor;
    DeviceIdSlot product;
    NodeSet nodes;
};

// The id slots are resolved against the DeviceIds given to NodesOfPath, so one table serves the
// default ids and any others. The mouse pad shares the keyboard-like node set.
constexpr PathRow kPathRows[] = {
    {SimPath::KeyboardCable, "keyboard", DeviceIdSlot::VidA, DeviceIdSlot::Pid1,
     NodeSet::KeyboardLike},
    {SimPath::KeyboardReceiver, "keyboard-receiver", DeviceIdSlot::VidA, DeviceIdSlot::Pid2,
     NodeSet::KeyboardLike},
    {SimPath::MouseCable, "mouse", DeviceIdSlot::VidA, DeviceIdSlot::Pid3, NodeSet::MouseLike},
    {SimPath::MouseReceiver, "mouse-receiver", DeviceIdSlot::VidA, DeviceIdSlot::Pid4,
     NodeSet::MouseLike},
    {SimPath::MousePad, "mousepad", DeviceIdSlot::VidA, DeviceIdSlot::Pid5, NodeSet::KeyboardLike},
    {SimPath::Headset, "headset", DeviceIdSlot::VidB, DeviceIdSlot::Pid6, NodeSet::Headset},
};

constexpr uint16_t kVersionNumber = 0x0105;
constexpr uint8_t kHeadsetInterface = 3;

const PathRow& RowOf(SimPath path) {
    for (const PathRow& row : kPathRows) {
        if (row.path == path) return row;
    }
    return kPathRows[0];  // unreachable: every enumerator has a row
}

NodeSpec MakeNode(const PathRow& row, const DeviceIds& ids, uint8_t interfaceNumber,
                  int collectionCount, std::vector<uint8_t> descriptor,
                  std::vector<OutputReport> outputs) {
    NodeSpec node;
    node.path = row.path;
    node.vendorId = DeviceIdValue(ids, row.vendor);
    node.productId = DeviceIdValue(ids, row.product);
    node.versionNumber = kVersionNumber;
    node.interfaceNumber = interfaceNumber;
    node.collectionCount = collectionCount;
    node.descriptor = std::move(descriptor);
    node.outputs = std::move(outputs);
    // For example, the mouse cable's interface 1 gets "sim:mouse/1".
    node.nativePath = std::string("sim:") + row.name + "/" + std::to_string(interfaceNumber);
    char prefix[48];
    // Four lower-case hex digits per id and two for the interface make 23 characters at most, well
    // within the buffer.
    std::snprintf(prefix, sizeof prefix, "vid_%04x&pid_%04x&mi_%02x", node.vendorId, node.productId,
                  interfaceNumber);
    // A single-collection node gets one path with no "&col" part. Otherwise there is one path per
    // collection, numbered from 01 in two hex digits: four collections give &col01 through &col04.
    if (collectionCount == 1) {
        node.canonicalPaths.push_back(std::string(prefix) + "#" + node.nativePath);
    } else {
        for (int collection = 1; collection <= collectionCount; ++collection) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "&col%02x", collection);
            node.canonicalPaths.push_back(std::string(prefix) + suffix + "#" + node.nativePath);
        }
    }
    return node;
}

}  // namespace

const char* SimPathName(SimPath path) { return RowOf(path).name; }

SimPath CablePathOf(SimDevice device) { return RegistrationOf(device).cablePath; }

bool HasReceiver(SimDevice device) { return RegistrationOf(device).hasReceiver; }

SimPath ReceiverPathOf(SimDevice device) { return RegistrationOf(device).receiverPath; }

bool IsReceiverPath(SimPath path) {
    // A cable path fails the second test, since it is never the receiver path of the device it
    // reaches.
    const SimModelRegistration& model = RegistrationOf(DeviceOfPath(path));
    return model.hasReceiver && model.receiverPath == path;
}

SimDevice DeviceOfPath(SimPath path) {
    for (const SimModelRegistration& model : SimModels()) {
        // The first registration that names the path as its cable or its receiver wins.
        if (path == model.cablePath || (model.hasReceiver && path == model.receiverPath)) {
            return model.device;
        }
    }
    return SimDevice::Keyboard;  // unreachable: every path is registered (sim_models_test)
}

std::vector<NodeSpec> NodesOfPath(SimPath path, const DeviceIds& ids) {
    const PathRow& row = RowOf(path);
    std::vector<NodeSpec> nodes;
    // The headset gets only interface 3, one collection, with commands but carriesEvents left
    // false.
    if (row.nodes == NodeSet::Headset) {
        NodeSpec headset =
            MakeNode(row, ids, kHeadsetInterface, 1, HeadsetDescriptor(), HeadsetOutputs());
        headset.carriesCommands = true;
        nodes.push_back(std::move(headset));
        return nodes;
    }
    // Keyboard-like and mouse-like paths differ only in the second collection of interface 1.
    const SecondCollection second =
        row.nodes == NodeSet::MouseLike ? SecondCollection::Mouse : SecondCollection::Keyboard;
    nodes.push_back(MakeNode(row, ids, 0, 1, BootKeyboardDescriptor(), BootKeyboardOutputs()));
    // Interface 1 has four collections and carries both commands and events; interface 0 keeps the
    // defaults and carries neither.
    NodeSpec commands = MakeNode(row, ids, 1, 4, CommandInterfaceDescriptor(second),
                                 CommandInterfaceOutputs(second));
    commands.carriesCommands = true;
    commands.carriesEvents = true;
    nodes.push_back(std::move(commands));
    return nodes;
}

}  // namespace rerov::sim
