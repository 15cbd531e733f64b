// Discovery's matching rule, which the scan thread and rerovctl list share: a row names an
// interface by vendor, product, interface and collection; it matches the opened interface
// only when the usage page and usage agree too. Each case changes one identifier.

#include "device_link/interface_match.h"

#include <gtest/gtest.h>

namespace rerov {
namespace {

SupportedDevice CommandRow() {
    SupportedDevice row;
    row.vendorId = 0x1234;
    row.productId = 0x5678;
    row.interfaceNumber = 1;
    row.collectionNumber = 4;
    row.kind = kKindKeyboard;
    row.role = kRoleCommand;
    row.usagePage = kCommandUsagePage;
    row.usage = kCommandUsage;
    return row;
}

struct MatchCase {
    const char* what;
    InterfaceIdentity identity;
    bool named;
    bool matches;
};

TEST(InterfaceMatch, EachIdentifierDecides) {
    const MatchCase cases[] = {
        {"all equal", {0x1234, 0x5678, 1, 4, 0xFF1C, 0x92}, true, true},
        {"other vendor", {0x1235, 0x5678, 1, 4, 0xFF1C, 0x92}, false, false},
        {"other product", {0x1234, 0x5679, 1, 4, 0xFF1C, 0x92}, false, false},
        {"other interface", {0x1234, 0x5678, 0, 4, 0xFF1C, 0x92}, false, false},
        {"other collection", {0x1234, 0x5678, 1, 3, 0xFF1C, 0x92}, false, false},
        {"other usage page", {0x1234, 0x5678, 1, 4, 0x000C, 0x92}, true, false},
        {"other usage", {0x1234, 0x5678, 1, 4, 0xFF1C, 0x01}, true, false},
        {"not opened yet", {0x1234, 0x5678, 1, 4, 0, 0}, true, false},
    };
    const SupportedDevice row = CommandRow();
    for (const MatchCase& c : cases) {
        EXPECT_EQ(RowNamesInterface(row, c.identity), c.named) << c.what;
        EXPECT_EQ(RowMatchesInterface(row, c.identity), c.matches) << c.what;
    }
}

// Two rows share the path identifiers (one interface, two collections' usages); the first
// row whose usage agrees is taken, not the first that the path names.
TEST(InterfaceMatch, MatchingRowIsTheFirstWhoseUsageAgrees) {
    SupportedDevice secondary = CommandRow();
    secondary.role = kRoleSecondary;
    secondary.usagePage = kConsumerUsagePage;
    secondary.usage = kConsumerUsage;
    const std::vector<SupportedDevice> rows = {secondary, CommandRow(), CommandRow()};
    EXPECT_EQ(MatchingRow(rows, {0x1234, 0x5678, 1, 4, kCommandUsagePage, kCommandUsage}), 1);
    EXPECT_EQ(MatchingRow(rows, {0x1234, 0x5678, 1, 4, kConsumerUsagePage, kConsumerUsage}), 0);
    EXPECT_EQ(MatchingRow(rows, {0x1234, 0x5678, 1, 4, 0xFF00, 1}), -1);
    EXPECT_EQ(MatchingRow({}, {0x1234, 0x5678, 1, 4, kCommandUsagePage, kCommandUsage}), -1);
}

}  // namespace
}  // namespace rerov
