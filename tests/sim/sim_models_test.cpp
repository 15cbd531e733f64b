// The registrations of the simulated devices: every path the bus presents has its model,
// every model answers its commands, lists its memory and agrees with what it registered.

#include "sim/sim_models.h"

#include <set>
#include <string>

#include "sim/device_memory.h"
#include "sim/virtual_nodes.h"
#include "tests/sim/sim_test_support.h"

namespace rerov::sim::testing {
namespace {

// Every cable path, and every receiver path a registration declares, goes into one set. Each entry
// of kAllSimPaths must then be in that set and must map through DeviceOfPath back to a
// registration that names it.
TEST_F(SimTest, EveryPathReachesTheModelRegisteredForItAndThatModelAnswers) {
    std::set<SimPath> registeredPaths;
    for (const SimModelRegistration& model : SimModels()) {
        registeredPaths.insert(model.cablePath);
        // A receiver path is added only when the registration has one, so IsReceiverPath must be
        // false for every path of a model without a receiver.
        if (model.hasReceiver) registeredPaths.insert(model.receiverPath);
    }
    for (SimPath path : kAllSimPaths) {
        SCOPED_TRACE(SimPathName(path));
        EXPECT_EQ(registeredPaths.count(path), 1u) << "a path without a model";
        const SimModelRegistration& model = RegistrationOf(DeviceOfPath(path));
        EXPECT_TRUE(path == model.cablePath || (model.hasReceiver && path == model.receiverPath));
        EXPECT_EQ(IsReceiverPath(path), model.hasReceiver && path == model.receiverPath);

        // A command report on the path's command node reaches that model.
        FirmwareModel& firmware = bus_.Model(model.device);
        // The count is taken before the request, so the later check shows that exactly one
        // read-parameters command reached this model and no other.
        const unsigned before = firmware.CommandCount(kCmdReadParameters);
        // Each path is plugged only for its own transaction and unplugged at the end of the
        // iteration, so the next path starts without it.
        bus_.Plug(path);
        auto connection = OpenCommand(path);
        ASSERT_NE(connection, nullptr);
        const Report reply = Transact(*connection, Request(kCmdReadParameters, 1, 0));
        // The status byte at kReportStatusOffset must be kStatusOk, not just any reply echoing the
        // command.
        EXPECT_EQ(reply[kReportStatusOffset], kStatusOk);
        EXPECT_EQ(firmware.CommandCount(kCmdReadParameters), before + 1);
        bus_.Unplug(path);
    }
}

TEST_F(SimTest, EachRegistrationAgreesWithItsModelAndListsTheMemoryItReads) {
    std::set<std::string> names;
    for (size_t i = 0; i < SimModels().size(); ++i) {
        const SimModelRegistration& model = SimModels()[i];
        SCOPED_TRACE(model.name);
        // Rows must sit in SimDevice order: the row of device d is at index d.
        EXPECT_EQ(static_cast<size_t>(model.device), i) << "rows in SimDevice order";
        // Lookups are compared by address: RegistrationOf and FindSimModel, by name or by
        // otherName, must return this very row, not an equal copy.
        EXPECT_EQ(&RegistrationOf(model.device), &model);
        EXPECT_EQ(FindSimModel(model.name), &model);
        if (model.otherName) EXPECT_EQ(FindSimModel(model.otherName), &model);
        // The set's insert reports false on a repeated name. Only the main names are checked here,
        // not otherName.
        EXPECT_TRUE(names.insert(model.name).second) << "a name given twice";
        EXPECT_EQ(CablePathOf(model.device), model.cablePath);

        const FirmwareModel& firmware = bus_.Model(model.device);
        EXPECT_EQ(firmware.ProfileCount(), model.profileCount);
        EXPECT_EQ(firmware.ParameterArea().size(), model.parameterAreaSize);
        EXPECT_EQ(SimulatedBus::ProfileFieldLimit(model.device), model.profileField.limit);
        // A zero field limit must go with an empty option string, and a nonzero limit with a
        // non-empty one.
        EXPECT_EQ(model.profileField.limit == 0, *model.profileField.option == '\0');

        std::vector<std::string> listed;
        for (const MemoryAreaName& area : MemoryAreasOf(model.cablePath)) {
            listed.push_back(area.name);
        }
        std::vector<std::string> read;
        for (const MemoryArea& area : ReadDeviceMemory(bus_, model.cablePath)) {
            read.push_back(area.name);
            EXPECT_FALSE(area.sections.empty()) << area.name;
        }
        EXPECT_FALSE(listed.empty());
        // The listed memory areas and the areas ReadDeviceMemory returns must match in names and
        // in order, and each area read must hold at least one section.
        EXPECT_EQ(listed, read);
    }
    // An unknown name gives null rather than some default row.
    EXPECT_EQ(FindSimModel("toaster"), nullptr);
}

}  // namespace
}  // namespace rerov::sim::testing
