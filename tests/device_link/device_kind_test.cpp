// The device kinds and their families, against the documented numbers: 1 keyboard,
// 9 keyboard receiver, 2 mouse, 6 mouse receiver, 3 mouse pad, 7 headset.

#include "device_link/device_kind.h"

#include <gtest/gtest.h>

namespace rerov {
namespace {

struct KindCase {
    int recordKind;
    int family;  // documented family number, 0 for none
    bool receiver;
    bool pairedCable;
};

TEST(DeviceKind, RecordKindsMapToTheirFamily) {
    const KindCase cases[] = {
        {1, 1, false, true},        {9, 1, true, false},   {2, 2, false, true},
        {6, 2, true, false},        {3, 3, false, false},  {7, 7, false, false},
        {0, 0, false, false},       {4, 0, false, false},  {5, 0, false, false},
        {8, 0, false, false},       {10, 0, false, false}, {-1, 0, false, false},
        {0x10001, 0, false, false},
    };
    for (const KindCase& c : cases) {
        EXPECT_EQ(FamilyKindNumberOf(c.recordKind), c.family) << c.recordKind;
        EXPECT_EQ(IsReceiverKind(c.recordKind), c.receiver) << c.recordKind;
        EXPECT_EQ(IsPairedCableKind(c.recordKind), c.pairedCable) << c.recordKind;
    }
}

}  // namespace
}  // namespace rerov
