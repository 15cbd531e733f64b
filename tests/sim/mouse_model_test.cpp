// The simulated mouse, by cable and through its receiver: its information block and factory
// key table as the host reads them, every area written and read back, refusals that change
// nothing, the receiver's frame, reach and battery, and the reports of its own buttons.

#include "sim/mouse_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/sim/sim_test_support.h"

namespace rerov::sim::testing {
namespace {

// Fixture with the mouse plugged on both paths, cable and receiver, and a command connection open
// on each, so a test can send the same request either way.
class MouseTest : public SimTest {
  protected:
    void SetUp() override {
        bus_.Plug(SimPath::MouseCable);
        bus_.Plug(SimPath::MouseReceiver);
        cable_ = OpenCommand(SimPath::MouseCable);
        receiver_ = OpenCommand(SimPath::MouseReceiver);
        ASSERT_NE(cable_, nullptr);
        ASSERT_NE(receiver_, nullptr);
    }

    // Picks the receiver's connection when `receiver` is true and the cable's otherwise.
    HidConnection& Over(bool receiver) { return receiver ? *receiver_ : *cable_; }

    // Reads `length` bytes of an area in pieces of `chunk`, as the host's chunked read does.
    std::vector<uint8_t> ReadChunked(HidConnection& connection, uint8_t command, size_t length,
                                     uint16_t base, size_t chunk) {
        std::vector<uint8_t> bytes;
        for (size_t at = 0; at < length; at += chunk) {
            const auto piece = static_cast<uint8_t>(std::min(chunk, length - at));
            const Report reply =
                Transact(connection, Request(command, piece, static_cast<uint16_t>(base + at)));
            EXPECT_EQ(reply[7], 0) << "read at " << base + at;
            bytes.insert(bytes.end(), reply.begin() + 8, reply.begin() + 8 + piece);
        }
        return bytes;
    }

    // Writes `bytes` in pieces of `chunk`; the status of each piece.
    std::vector<uint8_t> WriteChunked(HidConnection& connection, uint8_t command,
                                      const std::vector<uint8_t>& bytes, uint16_t base,
                                      size_t chunk) {
        std::vector<uint8_t> statuses;
        for (size_t at = 0; at < bytes.size(); at += chunk) {
            const size_t piece = std::min(chunk, bytes.size() - at);
            const std::vector<uint8_t> payload(bytes.begin() + static_cast<ptrdiff_t>(at),
                                               bytes.begin() + static_cast<ptrdiff_t>(at + piece));
            statuses.push_back(
                Transact(connection, Request(command, static_cast<uint8_t>(piece),
                                             static_cast<uint16_t>(base + at), payload))[7]);
        }
        return statuses;
    }

    // One connection per path; receiver_ stays open even while the mouse is unplugged from the
    // cable.
    std::unique_ptr<HidConnection> cable_, receiver_;
};

// Byte i is seed + 7i modulo 256, e.g. seed 0x13 gives 0x13, 0x1A, 0x21. Since 7 is odd, any 256
// consecutive bytes are all different, so a shifted write shows up.
std::vector<uint8_t> Pattern(size_t length, uint8_t seed) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(seed + 7 * i);
    return bytes;
}

TEST_F(MouseTest, TheInformationBlockGivesTheSensorTheScaleAndTheMemory) {
    // Both paths must serve the same block. The receiver reads it in the receiver's chunk size and
    // the cable in one 56-byte piece.
    for (bool receiver : {false, true}) {
        SCOPED_TRACE(receiver ? "receiver" : "cable");
        const std::vector<uint8_t> info = ReadChunked(Over(receiver), kCmdReadDeviceInfo, 34, 0,
                                                      receiver ? kReceiverChunkSize : 56);
        ASSERT_EQ(info.size(), 34u);
        EXPECT_EQ(info[5], 16) << "key positions";
        EXPECT_EQ(info[6], 16) << "macro units of 128 bytes";
        // The sensor's identifier and the lowest resolution are 16-bit values stored
        // little-endian.
        EXPECT_EQ(info[9] | info[10] << 8, 0x3325) << "sensor";
        EXPECT_EQ(info[11], 100) << "resolution step";
        EXPECT_EQ(info[12], 80) << "highest position";
        EXPECT_EQ(info[14] | info[15] << 8, 200) << "lowest resolution";
    }
}

// The buttons' factory codes, as the mouse documents them, and where this mouse has them.
struct ButtonPlace {
    // The button's name, printed by SCOPED_TRACE.
    const char* button;
    // The factory code triple the table must hold for this button.
    uint8_t code[3];
    int position;  // the first position holding the code
};

// The positions of the first eleven entries are not in ascending order, which the factory-table
// test relies on.
const ButtonPlace kButtonPlaces[] = {
    {"left", {0x10, 0x01, 0}, 2},         {"right", {0x10, 0x02, 0}, 1},
    {"middle", {0x10, 0x04, 0}, 0},       {"forward", {0x10, 0x10, 0}, 5},
    {"back", {0x10, 0x08, 0}, 4},         {"resolution up", {0x13, 1, 0}, 7},
    {"resolution down", {0x13, 2, 0}, 8}, {"resolution loop", {0x13, 3, 0}, 6},
    {"game mode", {0xA0, 0x1B, 0}, 11},   {"M8", {0x16, 0x90, 1}, 10},
    {"fire", {0x14, 0x78, 2}, 9},
};

// `from` is a byte offset, not a position, so a caller starting at position 3 passes 9. The check
// k + 2 < size keeps every triple inside the table, and -1 means the code was not found.
int FirstPosition(const std::vector<uint8_t>& table, const uint8_t (&code)[3], int from = 0) {
    for (size_t k = static_cast<size_t>(from); k + 2 < table.size(); k += 3) {
        if (std::equal(code, code + 3, table.begin() + static_cast<ptrdiff_t>(k))) {
            return static_cast<int>(k / 3);
        }
    }
    return -1;
}

TEST_F(MouseTest, TheFactoryKeyTableHoldsEveryButtonOutOfOrderAndTheLeftOneTwice) {
    // The host reads 3 × key positions bytes, through the receiver in 24-byte pieces.
    const std::vector<uint8_t> table =
        ReadChunked(*receiver_, kCmdReadKeyTable, 3 * 16, 0, kReceiverChunkSize);
    std::vector<int> positions;
    for (const ButtonPlace& place : kButtonPlaces) {
        SCOPED_TRACE(place.button);
        EXPECT_EQ(FirstPosition(table, place.code), place.position);
        positions.push_back(place.position);
    }
    EXPECT_FALSE(std::is_sorted(positions.begin(), positions.end()));
    // Searching again from position 3 finds the left button's second copy at position 12, past its
    // first copy at position 2.
    EXPECT_EQ(FirstPosition(table, kButtonPlaces[0].code, 3 * 3), 12) << "left, the second time";
    EXPECT_EQ(std::vector<uint8_t>(table.begin() + 9, table.begin() + 12),
              std::vector<uint8_t>(3, 0))
        << "position 3 has no button";
}

// Profile blocks lie at a stride of 128, and the first 71 bytes of each are read. Byte 0 holds the
// profile's own index, and byte 12 holds the active stage.
TEST_F(MouseTest, EachProfileBlockStartsAtItsStrideWithFiveStagesOnTheScale) {
    for (size_t profile = 0; profile < MouseModel::kProfileCount; ++profile) {
        SCOPED_TRACE(profile);
        const std::vector<uint8_t> block =
            ReadChunked(*cable_, kCmdReadParameters, 71, static_cast<uint16_t>(128 * profile), 56);
        EXPECT_EQ(block, bus_.Mouse().ParameterBlock(profile));
        EXPECT_EQ(block[0], profile);
        EXPECT_LT(block[12], 5) << "active stage";
        EXPECT_EQ(block[59], 1);
        for (size_t stage = 0; stage < 5; ++stage) {
            // Stage s starts at byte 14 + 9s, so stage 4 covers bytes 50 to 58, just before byte
            // 59. Byte 0 of a stage is its enable flag, and bytes 2 and 3 hold its position on the
            // scale, little-endian, at most 80.
            const uint8_t* at = block.data() + 14 + 9 * stage;
            EXPECT_EQ(at[0], 1) << "stage " << stage << " enabled";
            EXPECT_LE(at[2] | at[3] << 8, 80) << "stage " << stage << " on the slider";
        }
    }
    EXPECT_EQ(bus_.Mouse().CurrentProfile(), 0);
}

// One area of the mouse: the command that writes it, where a read shows it, its size.
struct AreaCase {
    // Used in SCOPED_TRACE to name the area under test.
    const char* name;
    uint8_t writeCommand;
    // The offset of the first write, relative to the area the command addresses.
    uint16_t base;
    size_t size;  // of the area the command addresses
    // Extracts the model's own copy of the area, so a write can be checked without going back over
    // the wire.
    std::function<std::vector<uint8_t>(const MouseModel&)> read;
};

// Profile 3's block starts at 3 × 128 = 384. Its reader returns just that block, not the whole
// parameter area.
const AreaCase kAreaCases[] = {
    {"profile 3's block", kCmdWriteParameters, 3 * 128, MouseModel::kParameterAreaSize,
     [](const MouseModel& m) { return m.ParameterBlock(3); }},
    {"key table", kCmdWriteKeyTable, 0, 512, [](const MouseModel& m) { return m.KeyTable(); }},
    {"macro memory", kCmdWriteMacroData, 0, 16 * 128,
     [](const MouseModel& m) { return m.MacroArea(); }},
    {"shooting data", kCmdWriteShootData, 0, MouseModel::kShootAreaSize,
     [](const MouseModel& m) { return m.ShootArea(); }},
};

TEST_F(MouseTest, EveryWriteLandsWhereALaterReadFindsIt) {
    for (bool receiver : {false, true}) {
        for (const AreaCase& c : kAreaCases) {
            SCOPED_TRACE(std::string(c.name) + (receiver ? " through the receiver" : " by cable"));
            // Memory is reset before each case so that no case sees bytes left by another case or
            // by the other path.
            bus_.Mouse().ResetMemory();
            // The shooting data goes in 56-byte pieces whatever the path.
            const size_t chunk =
                receiver && c.writeCommand != kCmdWriteShootData ? kReceiverChunkSize : 56;
            // A parameter write covers one 71-byte block; the other areas take 200 bytes, which
            // spans several pieces.
            const size_t length = c.writeCommand == kCmdWriteParameters ? 71 : 200;
            std::vector<uint8_t> bytes = Pattern(length, receiver ? 0x31 : 0x13);
            // Byte 0 of a block holds the profile's own index, so block 3 gets 3; the refusal test
            // shows that a profile byte of 4 is refused.
            if (c.writeCommand == kCmdWriteParameters) bytes[0] = 3;
            const std::vector<uint8_t> statuses =
                WriteChunked(Over(receiver), c.writeCommand, bytes, c.base, chunk);
            EXPECT_EQ(statuses, std::vector<uint8_t>(statuses.size(), 0));
            const std::vector<uint8_t> area = c.read(bus_.Mouse());
            ASSERT_GE(area.size(), bytes.size());
            // The parameter reader returns block 3 from its start, so the check starts at 0. The
            // other readers return the whole area, so the check starts at base, which is 0 in all
            // these cases.
            const size_t at = c.writeCommand == kCmdWriteParameters ? 0 : c.base;
            EXPECT_EQ(std::vector<uint8_t>(area.begin() + static_cast<ptrdiff_t>(at),
                                           area.begin() + static_cast<ptrdiff_t>(at + length)),
                      bytes);
        }
    }
    // The parameter area is also read back over the wire, at the block's offset.
    EXPECT_EQ(ReadChunked(*receiver_, kCmdReadParameters, 71, 384, kReceiverChunkSize),
              bus_.Mouse().ParameterBlock(3));
}

TEST_F(MouseTest, AWriteOrReadOutsideItsAreaIsRefusedAndChangesNothing) {
    struct Case {
        const char* name;
        uint8_t command;
        uint8_t length;
        uint16_t offset;
    };
    // Each case ends one or more bytes past its area: 504 + 16 > 512, 510 + 3 > 512, 2047 + 2 >
    // 2048, 4095 + 2 > 4096, 511 + 2 > 512, 509 + 4 > 512 and 33 + 2 > 34. "Naming profile 4" fits
    // in the area, but its payload of 4s puts 4 in byte 0, and there are only profiles 0 to 3.
    const Case cases[] = {
        {"parameters past the last profile", kCmdWriteParameters, 16, 512 - 8},
        {"parameters naming profile 4", kCmdWriteParameters, 1, 0},
        {"key table past its page", kCmdWriteKeyTable, 3, 510},
        {"macros past the macro units", kCmdWriteMacroData, 2, 16 * 128 - 1},
        {"shooting data past its memory", kCmdWriteShootData, 2, 4096 - 1},
        {"read parameters past the area", kCmdReadParameters, 2, 511},
        {"read the key table past its page", kCmdReadKeyTable, 4, 509},
        {"read info past its end", kCmdReadDeviceInfo, 2, 33},
    };
    // One snapshot before all the cases, so a leak from any refused request shows in the
    // comparison after them.
    const MouseMemory before = bus_.Mouse().Snapshot(MouseLink::Cable);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Report reply = Transact(
            *cable_, Request(c.command, c.length, c.offset, std::vector<uint8_t>(c.length, 4)));
        EXPECT_EQ(reply[3], c.command);
        EXPECT_EQ(reply[7], kStatusRefused);
    }
    const MouseMemory after = bus_.Mouse().Snapshot(MouseLink::Cable);
    EXPECT_EQ(after.parameters, before.parameters);
    EXPECT_EQ(after.keyTable, before.keyTable);
    EXPECT_EQ(after.macros, before.macros);
    EXPECT_EQ(after.shootData, before.shootData);
}

TEST_F(MouseTest, CommandsOfTheKeyboardAloneAreUnknownToTheMouse) {
    // Lighting and Fn-table commands belong to the keyboard; the mouse answers them with
    // kStatusError, not with a range refusal.
    for (uint8_t command : {kCmdWriteLightTable, kCmdStreamLightFrame, kCmdReadLedTable,
                            kCmdHostLightControl, kCmdWriteFnKeyTable}) {
        SCOPED_TRACE(int{command});
        EXPECT_EQ(Transact(*cable_, Request(command, 1, 0, {1}))[7], kStatusError);
    }
}

// The receiver's frame carries 24 payload bytes, except the shooting data's pieces.
TEST_F(MouseTest, TheReceiverRefusesMoreThan24BytesButTheShootingDataPieces) {
    struct Case {
        const char* name;
        bool receiver;
        uint8_t command;
        uint8_t length;
        uint8_t status;
    };
    const Case cases[] = {
        {"receiver parameters 24", true, kCmdWriteParameters, 24, 0x00},
        {"receiver parameters 25", true, kCmdWriteParameters, 25, 0xFE},
        {"receiver macros 25", true, kCmdWriteMacroData, 25, 0xFE},
        {"receiver key table read 25", true, kCmdReadKeyTable, 25, 0xFE},
        {"receiver shooting data 56", true, kCmdWriteShootData, 56, 0x00},
        {"cable parameters 56", false, kCmdWriteParameters, 56, 0x00},
        {"cable shooting data 56", false, kCmdWriteShootData, 56, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus_.Mouse().ResetMemory();
        const MouseMemory before = bus_.Mouse().Snapshot(MouseLink::Cable);
        std::vector<uint8_t> payload(c.length, 0x5A);
        // An accepted parameter write at offset 0 keeps byte 0 at profile 0, so it is never
        // refused for naming a missing profile.
        payload[0] = 0;  // profile 0 where it lands on byte 0 of the parameter area
        const Report reply = Transact(Over(c.receiver), Request(c.command, c.length, 0, payload));
        EXPECT_EQ(reply[7], c.status);
        const MouseMemory after = bus_.Mouse().Snapshot(MouseLink::Cable);
        const bool changed = after.parameters != before.parameters ||
                             after.macros != before.macros || after.shootData != before.shootData ||
                             after.keyTable != before.keyTable;
        // Memory must change exactly when the status is 0 and the command writes; an accepted
        // key-table read changes nothing.
        EXPECT_EQ(changed, c.status == 0 && c.command != kCmdReadKeyTable);
    }
}

TEST_F(MouseTest, OutOfReachTheMouseReceiverAnswersItselfAndCarriesNoEvents) {
    // SetInReach returns true for a receiver path; for a cable it returns false, since a cable has
    // no reach.
    ASSERT_TRUE(bus_.SetInReach(SimPath::MouseReceiver, false));
    EXPECT_TRUE(bus_.IsKeyboardInReach()) << "each receiver has its own reach";
    EXPECT_FALSE(bus_.SetInReach(SimPath::MouseCable, false)) << "a cable has no reach";
    const std::vector<uint8_t> before = bus_.Mouse().ParameterArea();
    // All three requests get the receiver's own answer, with 0xAA in byte 3 instead of the command
    // echo and 0 in byte 8. The write does not land and the BeginSession is not counted.
    for (const Report& request : {Request(kCmdQueryReceiverLink), Request(kCmdBeginSession),
                                  Request(kCmdWriteParameters, 2, 128, {9, 9})}) {
        const Report reply = Transact(*receiver_, request);
        EXPECT_EQ(reply[3], 0xAA);
        EXPECT_EQ(reply[8], 0x00);
    }
    EXPECT_EQ(bus_.Mouse().ParameterArea(), before);
    EXPECT_EQ(bus_.Mouse().CommandCount(kCmdBeginSession), 0u);
    // By cable the mouse still answers.
    EXPECT_EQ(Transact(*cable_, Request(kCmdReadDeviceInfo, 8, 0))[7], 0);

    // Opened after the commands: the node hands its connections the replies too.
    auto events = OpenPath(EventPath(SimPath::MouseReceiver), kEventAccess);
    ASSERT_NE(events, nullptr);
    // SendEventCode fails while the receiver is out of reach.
    EXPECT_FALSE(bus_.SendEventCode(SimPath::MouseReceiver, 0x0401));
    // With the cable unplugged as well, a profile change made on the mouse has no path to report
    // over, so the call fails.
    bus_.Unplug(SimPath::MouseCable);
    EXPECT_FALSE(bus_.SelectProfileOnDevice(SimDevice::Mouse, 1)) << "no way out for the report";
    std::array<uint8_t, 8> report{};
    // A 50 ms read that returns 0 bytes shows that nothing was queued on the event node, not even
    // the replies just handed out.
    EXPECT_EQ(events->Read(report.data(), report.size(), 50), 0);

    bus_.SetInReach(SimPath::MouseReceiver, true);
    // Back in reach, the link query answers 0xFF in byte 8.
    EXPECT_EQ(Transact(*receiver_, Request(kCmdQueryReceiverLink))[8], 0xFF);
}

TEST_F(MouseTest, TheMouseOnItsReceiverDrainsItsBatteryAndTheCableChargesIt) {
    // The number of status reads through the receiver that the battery level takes to move by one
    // percent.
    constexpr unsigned kPerPercent = MouseModel::kStatusReadsPerPercent;
    auto readStatus = [this](HidConnection& connection) {
        const Report reply = Transact(connection, Request(kCmdReadStatus, 6, 0));
        EXPECT_EQ(reply[7], 0);
        // Returns the level, the power state and the link (byte 11: 0 by cable, 1 through the
        // receiver).
        return std::array<int, 3>{reply[8], reply[9], reply[11]};
    };
    EXPECT_EQ(readStatus(*cable_), (std::array<int, 3>{100, MouseModel::kPowered, 0}));
    bus_.Unplug(SimPath::MouseCable);
    // With the cable unplugged, 2 × kPerPercent reads through the receiver drain two percent, so
    // the next read reports 98 on battery.
    for (unsigned i = 0; i < 2 * kPerPercent; ++i) readStatus(*receiver_);
    EXPECT_EQ(readStatus(*receiver_), (std::array<int, 3>{98, MouseModel::kOnBattery, 1}));
    EXPECT_EQ(bus_.Keyboard().PowerStatus(KeyboardLink::Receiver)[0], 100)
        << "the keyboard's battery is its own";

    bus_.Plug(SimPath::MouseCable);
    // Plugging the cable makes the state charging at once, but the level is still 98.
    EXPECT_EQ(readStatus(*receiver_), (std::array<int, 3>{98, MouseModel::kCharging, 1}));
    // The loop plus the read before it make kPerPercent reads on the cable, so the next read
    // reports the level up by one, at 99.
    for (unsigned i = 1; i < kPerPercent; ++i) readStatus(*receiver_);
    EXPECT_EQ(readStatus(*receiver_)[0], 99);
}

// What the mouse's own buttons and rerovctl sim make it report on interface 1.
struct ReportCase {
    // Used in SCOPED_TRACE to name the case.
    const char* name;
    // Performs the action on the bus and returns whether it succeeded.
    std::function<bool(SimulatedBus&)> act;
    // The event codes expected, in the order they must be read.
    std::vector<uint16_t> codes;
};

const ReportCase kReportCases[] = {
    {"profile button: profile 3",
     [](SimulatedBus& bus) { return bus.SelectProfileOnDevice(SimDevice::Mouse, 3); },
     {0x1003}},
    {"stage button: profile 1, stage 2",
     [](SimulatedBus& bus) { return bus.SelectProfileOnDevice(SimDevice::Mouse, 1, 2); },
     {0x1121}},
    {"changed on the mouse",
     [](SimulatedBus& bus) { return bus.ReportChangedOnDevice(SimDevice::Mouse); },
     {0x0402, 0x0401}},
    {"a reactive press",
     [](SimulatedBus& bus) { return bus.SendDeviceEvent(SimDevice::Mouse, 0x0403); },
     {0x0403}},
};

// Both event nodes are opened before any action. For the receiver pass the cable is unplugged, so
// reports must arrive through the receiver.
TEST_F(MouseTest, TheMouseReportsItsOwnButtonsOverTheWayItIsReached) {
    auto cableEvents = OpenPath(EventPath(SimPath::MouseCable), kEventAccess);
    auto receiverEvents = OpenPath(EventPath(SimPath::MouseReceiver), kEventAccess);
    ASSERT_NE(cableEvents, nullptr);
    ASSERT_NE(receiverEvents, nullptr);
    std::array<uint8_t, 8> report{};
    for (bool receiver : {false, true}) {
        if (receiver) bus_.Unplug(SimPath::MouseCable);
        HidConnection& events = receiver ? *receiverEvents : *cableEvents;
        for (const ReportCase& c : kReportCases) {
            SCOPED_TRACE(std::string(c.name) + (receiver ? " (receiver)" : " (cable)"));
            bus_.Mouse().ResetMemory();
            ASSERT_TRUE(c.act(bus_));
            for (uint16_t code : c.codes) {
                // Every event report is 3 bytes long, with 3 in byte 0 and the code in bytes 1 and
                // 2, little-endian.
                ASSERT_EQ(events.Read(report.data(), report.size(), kReplyTimeoutMs), 3);
                EXPECT_EQ(report[0], 3);
                EXPECT_EQ(report[1] | report[2] << 8, code);
            }
        }
    }
    // The stage button's change is in the mouse: profile 1 current, its block on stage 2.
    bus_.Mouse().ResetMemory();
    ASSERT_TRUE(bus_.SelectProfileOnDevice(SimDevice::Mouse, 1, 2));
    EXPECT_EQ(bus_.Mouse().CurrentProfile(), 1);
    // Byte 12 of profile 1's block is its active stage, now 2.
    EXPECT_EQ(bus_.Mouse().ParameterBlock(1)[12], 2);
    EXPECT_EQ(bus_.Keyboard().CurrentProfile(), 0) << "the keyboard is another device";
    // Out of range: nothing changes, nothing is reported.
    EXPECT_FALSE(bus_.SelectProfileOnDevice(SimDevice::Mouse, 0, 5)) << "five stages";
    EXPECT_FALSE(bus_.SelectProfileOnDevice(SimDevice::Mouse, 4)) << "four profiles";
    EXPECT_EQ(bus_.Mouse().CurrentProfile(), 1);
    // Exactly one report is queued, the one from the valid selection; the 50 ms read that follows
    // finds nothing from the failed calls.
    ASSERT_EQ(receiverEvents->Read(report.data(), report.size(), kReplyTimeoutMs), 3);
    EXPECT_EQ(report[1] | report[2] << 8, 0x1121);
    EXPECT_EQ(receiverEvents->Read(report.data(), report.size(), 50), 0);
}

}  // namespace
}  // namespace rerov::sim::testing
