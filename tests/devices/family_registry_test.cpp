// Every family the program describes is registered where a family must be: the device
// factory makes its object as the description says, the pages know what its page wires, and
// the simulator models it under the family's name. (rerovctl's family commands are walked
// the same way in tests/cli/family_commands_test.cpp.)
// A family added to the descriptions but forgotten in a registry fails here, not in use.

#include <gtest/gtest.h>

#include <memory>

#include "device_link/family_description.h"
#include "devices/family_devices.h"
#include "pages/family_pages.h"
#include "sim/sim_models.h"

namespace rerov {
namespace {

SupportedDevice RecordOf(const FamilyDescription& family) {
    SupportedDevice record;
    record.kind = KindNumber(family.kind);
    return record;
}

TEST(FamilyRegistries, TheFactoryMakesEachDescribedFamilyAsDescribed) {
    for (const FamilyDescription& family : FamilyDescriptions()) {
        SCOPED_TRACE(family.commandName);
        ASSERT_TRUE(HasFamilyDevice(family.familyIndex));
        const std::unique_ptr<CZidiraUSBDevice> device =
            CreateFamilyDevice(family.familyIndex, RecordOf(family));
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->FamilyIndex(), family.familyIndex);
        EXPECT_EQ(FamilyKindOf(device->Kind()), family.kind);
        EXPECT_EQ(device->LightCount(), family.LightCount());
        EXPECT_EQ(device->HasPowerDisplay(), family.HasPowerDisplay());
        EXPECT_EQ(device->Config().resyncDelayMs, family.resyncDelayMs);
        EXPECT_EQ(device->Config().familyName, family.FolderName());
        device->StopAnimation();
    }
    EXPECT_FALSE(HasFamilyDevice(-1));
    EXPECT_EQ(CreateFamilyDevice(static_cast<int>(FamilyDescriptions().size()), {}), nullptr);
}

TEST(FamilyRegistries, EveryFamilyHasItsPageRegistration) {
    for (const FamilyDescription& family : FamilyDescriptions()) {
        const FamilyPage* page = FamilyPageOf(family.familyIndex);
        ASSERT_NE(page, nullptr) << family.commandName;
        EXPECT_EQ(page->familyIndex, family.familyIndex);
        // The families with keys wire their key and macro editors; the others need nothing.
        EXPECT_EQ(page->wire != nullptr, family.hasKeys) << family.commandName;
    }
}

TEST(FamilyRegistries, TheSimulatorModelsEveryFamilyUnderItsName) {
    for (const FamilyDescription& family : FamilyDescriptions()) {
        SCOPED_TRACE(family.commandName);
        const sim::SimModelRegistration* model = sim::FindSimModel(family.commandName);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->familyIndex, family.familyIndex);
        EXPECT_EQ(model->hasReceiver, family.hasReceiver);
        EXPECT_EQ(model->hasEvents, family.hasSecondaryInterface);
    }
    EXPECT_EQ(sim::SimModels().size(), FamilyDescriptions().size());
}

}  // namespace
}  // namespace rerov
