// The text form of a simulator fault (rerovctl --sim-fault).

#include "sim/fault_option.h"

#include <gtest/gtest.h>

namespace rerov::sim {
namespace {

using namespace std::chrono_literals;
using Kind = SimFault::Kind;

// What a text must parse into. atReport is 1 and command is -1 when the text leaves those parts
// out, and delay is 0 for every kind except late-reply.
struct GoodCase {
    const char* text;
    Kind kind;
    int atReport;
    int command;
    std::chrono::milliseconds delay;
};

// "0X15" shows that the hex prefix is read in either case, while kind names are lower case only. A
// bare late-reply takes kDefaultLateReplyDelay.
const GoodCase kGood[] = {
    {"no-reply", Kind::NoReply, 1, -1, 0ms},
    {"status-fe@3", Kind::StatusFE, 3, -1, 0ms},
    {"status-fe@3:0x09", Kind::StatusFE, 3, 0x09, 0ms},
    {"status-ff:21", Kind::StatusFF, 1, 21, 0ms},
    {"wrong-command@2", Kind::WrongCommand, 2, -1, 0ms},
    {"write-fails@10:0X15", Kind::WriteFails, 10, 0x15, 0ms},
    {"disconnect-during@4", Kind::DisconnectDuring, 4, -1, 0ms},
    {"late-reply", Kind::LateReply, 1, -1, kDefaultLateReplyDelay},
    {"late-reply@2:0x03+250ms", Kind::LateReply, 2, 0x03, 250ms},
};

TEST(FaultOptionTest, EveryKindAndItsOptionalParts) {
    for (const GoodCase& c : kGood) {
        SCOPED_TRACE(c.text);
        SimFault fault;
        std::string error;
        ASSERT_TRUE(ParseSimFault(c.text, &fault, &error)) << error;
        EXPECT_EQ(fault.kind, c.kind);
        EXPECT_EQ(fault.atReport, c.atReport);
        EXPECT_EQ(fault.command, c.command);
        EXPECT_EQ(fault.delay, c.delay);
    }
}

TEST(FaultOptionTest, TheSpelledOutTextReadsBackAsTheSameFault) {
    // The written form always spells out @report, gives the command as 0x plus two lower-case hex
    // digits even when it was typed in decimal (255 becomes 0xff), and adds +Nms only for
    // late-reply, the default delay included.
    const std::pair<const char*, const char*> spelled[] = {
        {"no-reply", "no-reply@1"},
        {"status-fe:9", "status-fe@1:0x09"},
        {"status-ff@12:255", "status-ff@12:0xff"},
        {"write-fails@10:0X15", "write-fails@10:0x15"},
        {"wrong-command:0", "wrong-command@1:0x00"},
        {"late-reply", "late-reply@1+3000ms"},
        {"late-reply@2:0xA0+0ms", "late-reply@2:0xa0+0ms"},
    };
    for (const auto& [text, expected] : spelled) {
        SCOPED_TRACE(text);
        SimFault fault;
        std::string error;
        ASSERT_TRUE(ParseSimFault(text, &fault, &error)) << error;
        EXPECT_EQ(SimFaultText(fault), expected);
    }
    // Every good case must come back unchanged after a trip through SimFaultText and a second
    // parse.
    for (const GoodCase& c : kGood) {
        SCOPED_TRACE(c.text);
        SimFault fault;
        SimFault again;
        std::string error;
        ASSERT_TRUE(ParseSimFault(c.text, &fault, &error)) << error;
        ASSERT_TRUE(ParseSimFault(SimFaultText(fault), &again, &error)) << error;
        EXPECT_EQ(again.kind, fault.kind);
        EXPECT_EQ(again.atReport, fault.atReport);
        EXPECT_EQ(again.command, fault.command);
        EXPECT_EQ(again.delay, fault.delay);
    }
}

TEST(FaultOptionTest, BadFaultsAreRefusedWithTheReason) {
    // Each reason only has to appear somewhere in the error text. The cases cover these rules: the
    // report number is 1 or more with nothing after it, the command fits in one byte and can't be
    // empty, +delay belongs to late-reply alone and needs digits followed by "ms", and kind names
    // are case-sensitive.
    const std::pair<const char*, const char*> bad[] = {
        {"", "unknown kind"},
        {"status-fd@1", "unknown kind"},
        {"status-fe@0", "report number"},
        {"status-fe@", "report number"},
        {"status-fe@-1", "report number"},
        {"status-fe@3x", "report number"},
        {"status-fe@3:0x100", "command"},
        {"status-fe@3:", "command"},
        {"status-fe+10ms", "only late-reply"},
        {"late-reply+10", "milliseconds"},
        {"late-reply+ms", "milliseconds"},
        {"STATUS-FE", "unknown kind"},
    };
    for (const auto& [text, reason] : bad) {
        SCOPED_TRACE(text);
        SimFault fault;
        // A sentinel value: if a failed parse wrote to `fault`, the 77 would change.
        fault.atReport = 77;
        std::string error;
        EXPECT_FALSE(ParseSimFault(text, &fault, &error));
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_EQ(fault.atReport, 77) << "a refused fault leaves the fault alone";
    }
}

}  // namespace
}  // namespace rerov::sim
