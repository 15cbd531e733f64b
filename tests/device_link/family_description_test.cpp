// The family descriptions against the family table and the interface table they stand for:
// a description that names the wrong kind, or says a family has an event interface or a
// receiver the table does not give it, would send every registry the wrong way.

#include "device_link/family_description.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace rerov {
namespace {

// Whether the interface table has a row of `role` for a kind of `family`, and whether one of
// them is a receiver's.
struct TableFacts {
    bool secondary = false;
    bool receiver = false;
};

TableFacts FactsOf(DeviceKind family) {
    TableFacts facts;
    for (const SupportedDeviceRow& row : kSupportedDeviceRows) {
        if (FamilyKindOf(row.kind) != family) continue;
        if (row.role == kRoleSecondary) facts.secondary = true;
        if (IsReceiverKind(row.kind)) facts.receiver = true;
    }
    return facts;
}

TEST(FamilyDescriptions, FollowTheFamilyTableRowByRow) {
    ASSERT_EQ(FamilyDescriptions().size(), kDeviceFamilyRows.size());
    for (size_t row = 0; row < kDeviceFamilyRows.size(); ++row) {
        const FamilyDescription& family = FamilyDescriptions()[row];
        SCOPED_TRACE(family.commandName);
        EXPECT_EQ(family.familyIndex, static_cast<int>(row));
        EXPECT_EQ(KindNumber(family.kind), kDeviceFamilyRows[row].kind);
        EXPECT_EQ(FamilyIndexForKind(kDeviceFamilyRows[row].kind), static_cast<int>(row));
        EXPECT_STREQ(family.FolderName(), kDeviceFamilyRows[row].familyName);
        EXPECT_EQ(family.LightCount(), kDevicePageLayouts[row].lightCount);
        const TableFacts facts = FactsOf(family.kind);
        EXPECT_EQ(family.hasSecondaryInterface, facts.secondary);
        EXPECT_EQ(family.hasReceiver, facts.receiver);
    }
}

TEST(FamilyDescriptions, AreFoundByIndexKindAndName) {
    std::set<std::string> names;
    for (const FamilyDescription& family : FamilyDescriptions()) {
        EXPECT_TRUE(names.insert(family.commandName).second) << family.commandName;
        EXPECT_EQ(FamilyDescriptionOf(family.familyIndex), &family);
        EXPECT_EQ(FamilyDescriptionOfKind(KindNumber(family.kind)), &family);
        EXPECT_EQ(FamilyDescriptionNamed(family.commandName), &family);
    }
    // A receiver is its device's family.
    EXPECT_EQ(FamilyDescriptionOfKind(KindNumber(DeviceKind::KeyboardReceiver)),
              FamilyDescriptionOf(kFamilyKeyboard));
    EXPECT_EQ(FamilyDescriptionOfKind(KindNumber(DeviceKind::MouseReceiver)),
              FamilyDescriptionOf(kFamilyMouse));
    for (int unknown : {-1, 4, 99}) EXPECT_EQ(FamilyDescriptionOf(unknown), nullptr) << unknown;
    for (int kind : {0, 4, 5, 8, 10}) EXPECT_EQ(FamilyDescriptionOfKind(kind), nullptr) << kind;
    for (const char* name : {"", "Keyboard", "mouse-receiver", "HD", "MousePad"}) {
        EXPECT_EQ(FamilyDescriptionNamed(name), nullptr) << name;
    }
}

// Every page offers the lighting; the key and macro tabs exactly where the family has keys,
// and no family offers a tab its page has no editor for.
TEST(FamilyDescriptions, TabsFollowWhatTheFamilyHas) {
    struct Case {
        int family;
        uint16_t tabs;
    };
    const Case cases[] = {
        {kFamilyMouse,
         kTabLighting | kTabKeys | kTabMacros | kTabSystem | kTabPointer | kTabShooting},
        {kFamilyKeyboard, kTabLighting | kTabKeys | kTabMacros | kTabSystem},
        {kFamilyMousePad, kTabLighting},
        {kFamilyHeadset, kTabLighting},
    };
    for (const Case& c : cases) {
        const FamilyDescription& family = *FamilyDescriptionOf(c.family);
        SCOPED_TRACE(family.commandName);
        EXPECT_EQ(family.tabs, c.tabs);
        EXPECT_NE(family.tabs & kTabLighting, 0);
        EXPECT_EQ((family.tabs & kTabKeys) != 0, family.hasKeys);
        EXPECT_EQ((family.tabs & kTabMacros) != 0, family.hasKeys);
    }
}

// The common effect types in each family's numbers: breathing, steady, flashing, colour
// cycle, off.
TEST(FamilyDescriptions, CommonEffectsInEachFamilysModeNumbers) {
    struct Case {
        int family;
        CommonEffectModes modes;
    };
    const Case cases[] = {
        {kFamilyKeyboard, {5, 6, 23, 4, 20}},
        {kFamilyMouse, {2, 3, 4, 1, 10}},
        {kFamilyMousePad, {2, 3, 4, 1, 8}},
        {kFamilyHeadset, {2, 3, 4, 1, 8}},
    };
    for (const Case& c : cases) {
        const CommonEffectModes& got = FamilyDescriptionOf(c.family)->commonEffects;
        SCOPED_TRACE(FamilyDescriptionOf(c.family)->commandName);
        EXPECT_EQ(got.breathing, c.modes.breathing);
        EXPECT_EQ(got.steady, c.modes.steady);
        EXPECT_EQ(got.flashing, c.modes.flashing);
        EXPECT_EQ(got.colourCycle, c.modes.colourCycle);
        EXPECT_EQ(got.off, c.modes.off);
    }
}

}  // namespace
}  // namespace rerov
