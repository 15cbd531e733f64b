// The canonical paths of a hidraw node built from its sysfs and udev facts, as the Linux
// backend lists them: a table of nodes as the system may describe them.

#include "device_link/hid_node_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/device_link/hid_test_descriptors.h"

namespace rerov::hidraw {
namespace {

using test::kKeyboardDescriptor;
using test::kMouseDescriptor;

struct NodeCase {
    const char* what;
    HidNodeFacts facts;
    std::vector<std::string> paths;
    const char* skipped;  // part of the reason when no path is made; "" otherwise
};

TEST(HidNodePaths, FromTheFactsOfANode) {
    const std::vector<uint8_t> cutShort = {0x05};  // a usage page item without its byte
    const NodeCase cases[] = {
        {"single_collection_has_no_col",
         {"/dev/hidraw0", "0003:00003A17:00000041", "03", kMouseDescriptor},
         {"vid_3a17&pid_0041&mi_03#/dev/hidraw0"},
         ""},
        {"one_path_per_collection_in_order",
         {"/dev/hidraw3", "0003:0000372B:00001101", "01", kKeyboardDescriptor},
         {"vid_372b&pid_1101&mi_01&col01#/dev/hidraw3",
          "vid_372b&pid_1101&mi_01&col02#/dev/hidraw3",
          "vid_372b&pid_1101&mi_01&col03#/dev/hidraw3",
          "vid_372b&pid_1101&mi_01&col04#/dev/hidraw3"},
         ""},
        {"interface_number_is_hex",
         {"/dev/hidraw7", "0003:0000372B:00001101", "0a", kMouseDescriptor},
         {"vid_372b&pid_1101&mi_0a#/dev/hidraw7"},
         ""},
        {"off_usb_is_interface_0",
         {"/dev/hidraw1", "0005:0000372B:00001101", "", kMouseDescriptor},
         {"vid_372b&pid_1101&mi_00#/dev/hidraw1"},
         ""},
        {"no_node", {"", "0003:0000372B:00001101", "01", kMouseDescriptor}, {}, "no device node"},
        {"no_hid_id", {"/dev/hidraw2", "", "01", kMouseDescriptor}, {}, "HID_ID"},
        {"hid_id_without_product",
         {"/dev/hidraw2", "0003:0000372B", "01", kMouseDescriptor},
         {},
         "HID_ID"},
        {"no_descriptor", {"/dev/hidraw2", "0003:0000372B:00001101", "01", {}}, {}, "descriptor"},
        {"descriptor_that_does_not_parse",
         {"/dev/hidraw2", "0003:0000372B:00001101", "01", cutShort},
         {},
         ""},
    };
    for (const NodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string skipped;
        EXPECT_EQ(HidNodePaths(c.facts, &skipped), c.paths);
        if (c.paths.empty()) {
            EXPECT_FALSE(skipped.empty()) << "a skipped node says why";
            EXPECT_NE(skipped.find(c.skipped), std::string::npos) << skipped;
        }
    }
    EXPECT_TRUE(HidNodePaths(cases[4].facts, nullptr).empty()) << "the reason is optional";
}

}  // namespace
}  // namespace rerov::hidraw
