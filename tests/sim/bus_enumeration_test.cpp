// Enumeration, opening and the report descriptors of the virtual interfaces.

#include <gtest/gtest.h>

#include "device_link/report_descriptor.h"
#include "tests/sim/sim_test_support.h"

namespace rerov::sim::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// One plugged path and every interface node the bus must list for it, in order: interface 0, then
// collections 01 to 04 of interface 1. The headset lists only its interface 3.
struct EnumerationCase {
    SimPath path;
    std::vector<std::string> paths;
};

// Gives each parameter a readable form in gtest's output: its count of paths and the first one, or
// a dash for an empty list.
void PrintTo(const EnumerationCase& c, std::ostream* os) {
    *os << c.paths.size() << " paths, the first " << (c.paths.empty() ? "-" : c.paths.front());
}

const EnumerationCase kEnumerationCases[] = {
    {SimPath::KeyboardCable,
     {"vid_1a2b&pid_0101&mi_00#sim:keyboard/0", "vid_1a2b&pid_0101&mi_01&col01#sim:keyboard/1",
      "vid_1a2b&pid_0101&mi_01&col02#sim:keyboard/1",
      "vid_1a2b&pid_0101&mi_01&col03#sim:keyboard/1",
      "vid_1a2b&pid_0101&mi_01&col04#sim:keyboard/1"}},
    {SimPath::KeyboardReceiver,
     {"vid_1a2b&pid_0102&mi_00#sim:keyboard-receiver/0",
      "vid_1a2b&pid_0102&mi_01&col01#sim:keyboard-receiver/1",
      "vid_1a2b&pid_0102&mi_01&col02#sim:keyboard-receiver/1",
      "vid_1a2b&pid_0102&mi_01&col03#sim:keyboard-receiver/1",
      "vid_1a2b&pid_0102&mi_01&col04#sim:keyboard-receiver/1"}},
    {SimPath::MouseCable,
     {"vid_1a2b&pid_0203&mi_00#sim:mouse/0", "vid_1a2b&pid_0203&mi_01&col01#sim:mouse/1",
      "vid_1a2b&pid_0203&mi_01&col02#sim:mouse/1", "vid_1a2b&pid_0203&mi_01&col03#sim:mouse/1",
      "vid_1a2b&pid_0203&mi_01&col04#sim:mouse/1"}},
    {SimPath::MouseReceiver,
     {"vid_1a2b&pid_0204&mi_00#sim:mouse-receiver/0",
      "vid_1a2b&pid_0204&mi_01&col01#sim:mouse-receiver/1",
      "vid_1a2b&pid_0204&mi_01&col02#sim:mouse-receiver/1",
      "vid_1a2b&pid_0204&mi_01&col03#sim:mouse-receiver/1",
      "vid_1a2b&pid_0204&mi_01&col04#sim:mouse-receiver/1"}},
    {SimPath::MousePad,
     {"vid_1a2b&pid_0305&mi_00#sim:mousepad/0", "vid_1a2b&pid_0305&mi_01&col01#sim:mousepad/1",
      "vid_1a2b&pid_0305&mi_01&col02#sim:mousepad/1",
      "vid_1a2b&pid_0305&mi_01&col03#sim:mousepad/1",
      "vid_1a2b&pid_0305&mi_01&col04#sim:mousepad/1"}},
    {SimPath::Headset, {"vid_3c4d&pid_0406&mi_03#sim:headset/3"}},
};

class EnumerationTest : public SimTest, public ::testing::WithParamInterface<EnumerationCase> {};

// A path is listed only while it is plugged. The bus starts empty, matches the table element for
// element (order included) once plugged, and is empty again after the unplug.
TEST_P(EnumerationTest, ListsEveryCollectionOfAPluggedPathOnly) {
    EXPECT_THAT(bus_.EnumeratePaths(), IsEmpty());
    bus_.Plug(GetParam().path);
    EXPECT_TRUE(bus_.IsPlugged(GetParam().path));
    EXPECT_THAT(bus_.EnumeratePaths(), ElementsAreArray(GetParam().paths));
    bus_.Unplug(GetParam().path);
    EXPECT_THAT(bus_.EnumeratePaths(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(AllPaths, EnumerationTest, ::testing::ValuesIn(kEnumerationCases));

// The headset's one node plus the keyboard's five give six. Each command node appears exactly
// once, so plugging two paths repeats no entry.
TEST_F(SimTest, SeveralPathsAreListedTogether) {
    bus_.Plug(SimPath::Headset);
    bus_.Plug(SimPath::KeyboardCable);
    const auto paths = bus_.EnumeratePaths();
    EXPECT_EQ(paths.size(), 6u);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), CommandPath(SimPath::KeyboardCable)), 1);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), CommandPath(SimPath::Headset)), 1);
}

// Opening before plugging fails and leaves an error text. The col05 node fails even with the
// keyboard plugged, since its interface 1 lists only collections 01 to 04.
TEST_F(SimTest, OpenGivesTheIdsOfThePathAndFailsForAbsentOrUnknownPaths) {
    std::string error;
    EXPECT_EQ(bus_.Open(CommandPath(SimPath::KeyboardCable), kCommandAccess, &error), nullptr);
    EXPECT_FALSE(error.empty());
    bus_.Plug(SimPath::KeyboardCable);
    bus_.Plug(SimPath::Headset);
    auto keyboard = OpenCommand(SimPath::KeyboardCable);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->VendorId(), 0x1a2b);
    EXPECT_EQ(keyboard->ProductId(), 0x0101);
    auto headset = OpenCommand(SimPath::Headset);
    ASSERT_NE(headset, nullptr);
    EXPECT_EQ(headset->VendorId(), 0x3c4d);
    EXPECT_EQ(headset->ProductId(), 0x0406);
    // Cleared so the check below sees only the text written by this failing open.
    error.clear();
    EXPECT_EQ(bus_.Open("vid_1a2b&pid_0101&mi_01&col05#sim:keyboard/1", kCommandAccess, &error),
              nullptr);
    EXPECT_FALSE(error.empty());
}

// A read-only probe may stay open beside an exclusive opener. While the exclusive handle is held,
// a second writing open is refused but reading opens still succeed, and releasing it admits
// writers again.
TEST_F(SimTest, ExclusiveOpenSharesForReadingOnly) {
    bus_.Plug(SimPath::KeyboardCable);
    const std::string path = CommandPath(SimPath::KeyboardCable);
    std::string error;
    auto probe = bus_.Open(path, kProbeAccess, &error);  // discovery probe, read only
    ASSERT_NE(probe, nullptr);
    auto exclusive =
        bus_.Open(path, HidOpenMode{.read = true, .write = true, .exclusive = true}, &error);
    ASSERT_NE(exclusive, nullptr) << "a reader does not block an exclusive open";
    EXPECT_EQ(bus_.Open(path, kCommandAccess, &error), nullptr)
        << "a second writer is refused while the interface is held exclusively";
    EXPECT_NE(bus_.Open(path, kProbeAccess, &error), nullptr);
    exclusive.reset();
    EXPECT_NE(bus_.Open(path, kCommandAccess, &error), nullptr);
}

// One expected top-level collection: its usage page, its usage and the single input report id it
// must carry.
struct CollectionExpectation {
    uint16_t usagePage;
    uint16_t usage;
    uint8_t reportId;
};

// The parsed descriptor of interface 1 must show the supported-device table's collections
// in their numbered order, with the 64-byte vendor reports.
TEST_F(SimTest, CommandInterfaceDescriptorParsesIntoTheFourCollections) {
    // Collections are numbered 1 to 4 in this order. The second one's usage is 0x06 except on the
    // two mouse paths, where 0x02 is expected instead.
    const CollectionExpectation expected[] = {
        {0x0001, 0x80, 1}, {0x0001, 0x06, 2}, {0x000C, 0x01, 3}, {0xFF1C, 0x92, 4}};
    // The five paths with a four-collection command interface share this layout; the headset is
    // checked on its own further down.
    for (SimPath path : {SimPath::KeyboardCable, SimPath::KeyboardReceiver, SimPath::MouseCable,
                         SimPath::MouseReceiver, SimPath::MousePad}) {
        SCOPED_TRACE(CommandPath(path));
        bus_.Plug(path);
        auto connection = OpenCommand(path);
        ASSERT_NE(connection, nullptr);
        const auto bytes = connection->ReportDescriptor();
        ParsedReportDescriptor parsed;
        std::string error;
        ASSERT_TRUE(ParseReportDescriptor(bytes.data(), bytes.size(), &parsed, &error)) << error;
        EXPECT_TRUE(parsed.usesReportIds);
        ASSERT_EQ(parsed.collections.size(), 4u);
        const bool mouse = path == SimPath::MouseCable || path == SimPath::MouseReceiver;
        for (size_t i = 0; i < 4; ++i) {
            const auto& collection = parsed.collections[i];
            // collection.number counts from 1, while the index counts from 0.
            EXPECT_EQ(collection.number, i + 1);
            EXPECT_EQ(collection.usagePage, expected[i].usagePage);
            EXPECT_EQ(collection.usage, i == 1 && mouse ? 0x02 : expected[i].usage);
            EXPECT_THAT(collection.Reports(HidReportType::Input).reportIds,
                        ElementsAreArray({expected[i].reportId}));
        }
        // The fourth collection is the vendor one, with 64-byte reports both in and out.
        const auto& vendor = parsed.collections[3];
        EXPECT_EQ(vendor.Reports(HidReportType::Input).reportByteLength, 64);
        EXPECT_EQ(vendor.Reports(HidReportType::Output).reportByteLength, 64);
        // The event collection carries one 16-bit usage wide enough for every event code.
        const auto& events = parsed.collections[2].Reports(HidReportType::Input);
        // Three bytes hold the report id and the one 16-bit usage.
        EXPECT_EQ(events.reportByteLength, 3);
        ASSERT_EQ(events.buttonCaps.size(), 1u);
        // The usage range must cover at least 0x401 through 0x11FF; a wider range passes too.
        EXPECT_LE(events.buttonCaps[0].usageMin, 0x401);
        EXPECT_GE(events.buttonCaps[0].usageMax, 0x11FF);
    }
}

// Each node here has a single collection. The keyboard's interface 0 declares no report ids, while
// the headset's command node does.
TEST_F(SimTest, SingleCollectionNodesParse) {
    bus_.Plug(SimPath::KeyboardCable);
    bus_.Plug(SimPath::Headset);
    struct Node {
        std::string path;
        uint16_t usagePage;
        uint16_t usage;
        bool usesReportIds;
    };
    const Node nodes[] = {
        {"vid_1a2b&pid_0101&mi_00#sim:keyboard/0", 0x0001, 0x06, false},
        {CommandPath(SimPath::Headset), 0x000C, 0x01, true},
    };
    for (const Node& node : nodes) {
        SCOPED_TRACE(node.path);
        auto connection = OpenPath(node.path);
        ASSERT_NE(connection, nullptr);
        const auto bytes = connection->ReportDescriptor();
        ParsedReportDescriptor parsed;
        std::string error;
        ASSERT_TRUE(ParseReportDescriptor(bytes.data(), bytes.size(), &parsed, &error)) << error;
        EXPECT_EQ(parsed.usesReportIds, node.usesReportIds);
        ASSERT_EQ(parsed.collections.size(), 1u);
        EXPECT_EQ(parsed.collections[0].usagePage, node.usagePage);
        EXPECT_EQ(parsed.collections[0].usage, node.usage);
    }
}

// The headset's one consumer collection carries its keys, the 64-byte command report both
// ways and the 17-byte light report: the host opens it as a command interface by its usage.
TEST_F(SimTest, TheHeadsetsCollectionCarriesTheCommandReportBesideItsKeysAndLights) {
    bus_.Plug(SimPath::Headset);
    auto connection = OpenCommand(SimPath::Headset);
    ASSERT_NE(connection, nullptr);
    const auto bytes = connection->ReportDescriptor();
    ParsedReportDescriptor parsed;
    std::string error;
    ASSERT_TRUE(ParseReportDescriptor(bytes.data(), bytes.size(), &parsed, &error)) << error;
    ASSERT_EQ(parsed.collections.size(), 1u);
    const HidTopLevelCollection& collection = parsed.collections[0];
    EXPECT_EQ(collection.usagePage, 0x000C);
    EXPECT_EQ(collection.usage, 0x01);
    const HidReportTypeInfo& in = collection.Reports(HidReportType::Input);
    const HidReportTypeInfo& out = collection.Reports(HidReportType::Output);
    // Input carries ids 1 and 4, output 4 and 0xFF. Id 4 is the command report, declared both
    // ways, and 0xFF is the light report written in the next test.
    EXPECT_THAT(in.reportIds, ElementsAreArray({1, 4}));
    EXPECT_THAT(out.reportIds, ElementsAreArray({4, 0xFF}));
    EXPECT_EQ(in.reportByteLength, kCommandReportSize);
    EXPECT_EQ(out.reportByteLength, kCommandReportSize);
}

// A write must match a declared output report in both id and length. 63 bytes is one short of the
// command report, and id 5 is not declared on the keyboard's command node.
TEST_F(SimTest, WritesOfUndeclaredReportsFail) {
    bus_.Plug(SimPath::KeyboardCable);
    bus_.Plug(SimPath::Headset);
    auto keyboard = OpenCommand(SimPath::KeyboardCable);
    auto headset = OpenCommand(SimPath::Headset);
    ASSERT_NE(keyboard, nullptr);
    ASSERT_NE(headset, nullptr);
    // Request gives a full 64-byte array, so the copy below differs from it only in the id byte.
    const Report request = Request(kCmdBeginSession);
    EXPECT_EQ(keyboard->Write(request.data(), 63, 1000), -1) << "short command report";
    std::array<uint8_t, 64> wrongId = request;
    wrongId[0] = 5;
    EXPECT_EQ(keyboard->Write(wrongId.data(), wrongId.size(), 1000), -1);
    // The first byte, 0xFF, is the light report's id. Its full 17 bytes are written, while 16
    // bytes fail.
    std::array<uint8_t, 17> light{0xFF, 0x22, 0xAA};
    EXPECT_EQ(headset->Write(light.data(), light.size(), 1000), 17);
    EXPECT_EQ(headset->Write(light.data(), 16, 1000), -1) << "short light report";
    // A write through a read-only probe handle fails, even with a well-formed command report.
    auto readOnly = OpenPath(CommandPath(SimPath::KeyboardCable), kProbeAccess);
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(readOnly->Write(request.data(), request.size(), 1000), -1);
}

}  // namespace
}  // namespace rerov::sim::testing
