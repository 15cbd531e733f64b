// Connections of the virtual bus: blocking reads, cancel, unplug, fan-out, the bounded
// queue and the per-report latency.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "tests/sim/sim_test_support.h"

namespace rerov::sim::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous bound for "a blocked call returned promptly" on a busy machine.
constexpr auto kPrompt = 5s;

// Each test starts with the keyboard cable plugged on the fixture's bus. Tests that need other bus
// state build their own SimulatedBus.
class TransportTest : public SimTest {
  protected:
    void SetUp() override { bus_.Plug(SimPath::KeyboardCable); }

    // Starts a read without limit in another thread.
    std::future<int> ReadInBackground(HidConnection& connection) {
        // The lambda holds the connection by reference. The future comes from std::async, so its
        // destructor waits for the read; each test ends the read by unplugging, cancelling or
        // destroying the bus.
        return std::async(std::launch::async, [&connection] {
            std::array<uint8_t, 64> buffer{};
            return connection.Read(buffer.data(), buffer.size(), kInfiniteTimeout);
        });
    }
};

TEST_F(TransportTest, ReadTimesOutWithZeroWhenNothingArrives) {
    auto connection = OpenCommand(SimPath::KeyboardCable);
    std::array<uint8_t, 64> buffer{};
    // A timeout of 0 polls and 30 waits briefly. Both give 0, which means a timeout; -1 is kept
    // for a failed connection.
    EXPECT_EQ(connection->Read(buffer.data(), buffer.size(), 0), 0);
    EXPECT_EQ(connection->Read(buffer.data(), buffer.size(), 30), 0);
}

TEST_F(TransportTest, UnplugWakesABlockedReadAndFailsEveryConnectionOfThePath) {
    auto commands = OpenCommand(SimPath::KeyboardCable);
    auto events = OpenPath(EventPath(SimPath::KeyboardCable), kEventAccess);
    auto boot = OpenPath("vid_1a2b&pid_0101&mi_00#sim:keyboard/0", kEventAccess);
    auto blocked = ReadInBackground(*events);
    // The 100 ms timeout proves the read was really blocked, so its return afterwards can only
    // come from the unplug.
    EXPECT_EQ(blocked.wait_for(100ms), std::future_status::timeout) << "nothing to read yet";
    bus_.Unplug(SimPath::KeyboardCable);
    ASSERT_EQ(blocked.wait_for(kPrompt), std::future_status::ready);
    EXPECT_EQ(blocked.get(), -1);
    const Report request = Request(kCmdBeginSession);
    EXPECT_EQ(commands->Write(request.data(), request.size(), 100), -1);
    std::array<uint8_t, 64> buffer{};
    // The boot interface fails with -1 even on a zero-timeout poll, so the failure is the
    // connection's state and not an empty queue.
    EXPECT_EQ(boot->Read(buffer.data(), buffer.size(), 0), -1);

    std::string error;
    // Opening a path that is not plugged gives null.
    EXPECT_EQ(bus_.Open(CommandPath(SimPath::KeyboardCable), kCommandAccess, &error), nullptr);
    // Plugged in again, the old connections stay dead and new ones work.
    bus_.Plug(SimPath::KeyboardCable);
    // Plugging in again does not revive a connection made before the unplug.
    EXPECT_EQ(commands->Write(request.data(), request.size(), 100), -1);
    auto fresh = OpenCommand(SimPath::KeyboardCable);
    ASSERT_NE(fresh, nullptr);
    // Byte 3 of a reply echoes the command it answers.
    EXPECT_EQ(Transact(*fresh, request)[3], kCmdBeginSession);
}

TEST_F(TransportTest, CancelReleasesABlockedReadAndOnlyThatConnection) {
    auto first = OpenCommand(SimPath::KeyboardCable);
    auto second = OpenCommand(SimPath::KeyboardCable);
    auto blocked = ReadInBackground(*first);
    // The read must still be blocked before Cancel, so the -1 comes from the cancel.
    EXPECT_EQ(blocked.wait_for(50ms), std::future_status::timeout);
    first->Cancel();
    ASSERT_EQ(blocked.wait_for(kPrompt), std::future_status::ready);
    EXPECT_EQ(blocked.get(), -1);
    const Report request = Request(kCmdBeginSession);
    EXPECT_EQ(first->Write(request.data(), request.size(), 100), -1);
    // The second connection on the same path still transacts, so Cancel acted on one connection
    // only.
    EXPECT_EQ(Transact(*second, request)[3], kCmdBeginSession);
}

TEST_F(TransportTest, EveryConnectionOfTheNodeReceivesEachReport) {
    // Two collections of interface 1 are one node; interface 0 is another.
    auto commands = OpenCommand(SimPath::KeyboardCable);
    auto events = OpenPath(EventPath(SimPath::KeyboardCable), kEventAccess);
    auto boot = OpenPath("vid_1a2b&pid_0101&mi_00#sim:keyboard/0", kEventAccess);
    const Report reply = Transact(*commands, Request(kCmdReadDeviceInfo, 2, 5));
    Report copy{};
    // The event collection shares the command collection's node, so it receives a copy of the very
    // reply the command connection got.
    ASSERT_EQ(events->Read(copy.data(), copy.size(), kReplyTimeoutMs), 64);
    EXPECT_EQ(copy, reply);
    // Event code 0x523 arrives as three bytes {3, 0x23, 0x05}: report id 3, then the code low byte
    // first. Both connections of the node get it.
    ASSERT_TRUE(bus_.SendEventCode(SimPath::KeyboardCable, 0x523));
    std::array<uint8_t, 3> event{};
    ASSERT_EQ(commands->Read(event.data(), event.size(), kReplyTimeoutMs), 3);
    EXPECT_EQ(event, (std::array<uint8_t, 3>{3, 0x23, 0x05}));
    ASSERT_EQ(events->Read(event.data(), event.size(), kReplyTimeoutMs), 3);
    // Interface 0 is a separate node, so a poll there finds nothing.
    EXPECT_EQ(boot->Read(copy.data(), copy.size(), 0), 0);
}

TEST_F(TransportTest, QueueKeepsTheNewest64Reports) {
    auto events = OpenPath(EventPath(SimPath::KeyboardCable), kEventAccess);
    constexpr int kSent = 70;
    for (int i = 0; i < kSent; ++i) {
        ASSERT_TRUE(bus_.SendEventCode(SimPath::KeyboardCable, static_cast<uint16_t>(0x500 + i)));
    }
    std::array<uint8_t, 3> event{};
    // Of 70 events, the queue holds only the newest 64. The 6 oldest, 0x500 to 0x505, are dropped,
    // so reads run from 0x506 up to 0x545, and a further poll gives 0.
    for (int i = kSent - 64; i < kSent; ++i) {
        ASSERT_EQ(events->Read(event.data(), event.size(), 0), 3);
        // Bytes 1 and 2 are put back together little-endian into the event code.
        EXPECT_EQ(event[1] | event[2] << 8, 0x500 + i);
    }
    EXPECT_EQ(events->Read(event.data(), event.size(), 0), 0);
}

TEST_F(TransportTest, LatencyDelaysTheWriteAndThenTheReply) {
    constexpr auto kLatency = 150ms;
    bus_.SetLatency(kLatency);
    auto connection = OpenCommand(SimPath::KeyboardCable);
    const Report request = Request(kCmdReadDeviceInfo, 1, 5);
    const auto start = Clock::now();
    ASSERT_EQ(connection->Write(request.data(), request.size(), kReplyTimeoutMs), 64);
    const auto written = Clock::now();
    // The write itself is held for one latency before it returns 64.
    EXPECT_GE(written - start, kLatency);
    Report reply{};
    // A poll at once finds nothing, because the reply is still under its own latency.
    EXPECT_EQ(connection->Read(reply.data(), reply.size(), 0), 0) << "reply is still on its way";
    ASSERT_EQ(connection->Read(reply.data(), reply.size(), kReplyTimeoutMs), 64);
    // One latency for the write and one for the reply, counted from the write's start.
    EXPECT_GE(Clock::now() - start, 2 * kLatency);
    EXPECT_LT(Clock::now() - start, kPrompt);
    EXPECT_EQ(reply[3], kCmdReadDeviceInfo);
}

// Who hands out a delayed reply: a read already waiting for it does, in its own wake-up
// (no second thread wakes in between); without one, or once the read has given up, the
// bus's delivery thread does, and the reply waits in the queue.
TEST_F(TransportTest, AWaitingReadHandsOutItsOwnReply) {
    // readTimeoutMs -1 means no read is made before the reply is due. readResult is what that read
    // returns, and threadHandOuts is the expected DeliveryThreadHandOuts count.
    struct Case {
        const char* name;
        int readTimeoutMs;  // -1: no read before the reply is due
        int readResult;
        unsigned threadHandOuts;
    };
    constexpr auto kLatency = 100ms;
    const Case cases[] = {
        {"read waits for the reply", kReplyTimeoutMs, 64, 0},
        {"no read", -1, 0, 1},
        {"read gives up before the reply is due", 10, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own bus, so the trace sink and the hand-out count of one case do not
        // carry into the next.
        SimulatedBus bus(TestIds());
        bus.Plug(SimPath::KeyboardCable);
        std::promise<void> replyTraced;
        // The promise is set when the reply crosses toward the host. Waiting on it makes sure the
        // reply has been handed out before the hand-out count is checked.
        bus.SetTraceSink([&](TraceDirection direction, const uint8_t*, size_t) {
            if (direction == TraceDirection::DeviceToHost) replyTraced.set_value();
        });
        bus.SetLatency(kLatency);
        std::string error;
        auto connection = bus.Open(CommandPath(SimPath::KeyboardCable), kCommandAccess, &error);
        ASSERT_NE(connection, nullptr) << error;
        const Report request = Request(kCmdReadDeviceInfo, 1, 5);
        ASSERT_EQ(connection->Write(request.data(), request.size(), kReplyTimeoutMs), 64);
        Report reply{};
        // In the third case, a 10 ms read ends with 0 long before the 100 ms latency, so the
        // delivery thread must hand out the reply.
        if (c.readTimeoutMs >= 0) {
            EXPECT_EQ(connection->Read(reply.data(), reply.size(), c.readTimeoutMs), c.readResult);
        }
        ASSERT_EQ(replyTraced.get_future().wait_for(kPrompt), std::future_status::ready);
        EXPECT_EQ(bus.DeliveryThreadHandOuts(), c.threadHandOuts);
        // When no read took the reply, it waits in the queue, and a zero-timeout poll collects it.
        if (c.readResult == 0) {
            ASSERT_EQ(connection->Read(reply.data(), reply.size(), 0), 64);
        }
        EXPECT_EQ(reply[3], kCmdReadDeviceInfo);
        // The reply is handed out once, whoever delivered it.
        EXPECT_EQ(connection->Read(reply.data(), reply.size(), 0), 0) << "one reply only";
    }
}

TEST_F(TransportTest, WriteShorterThanTheLatencyTimesOutAndSendsNothing) {
    bus_.SetLatency(2s);
    auto connection = OpenCommand(SimPath::KeyboardCable);
    const Report request = Request(kCmdBeginSession);
    // A 20 ms write under a 2 s latency times out with 0, and the command count stays 0: a write
    // that times out never reaches the model.
    EXPECT_EQ(connection->Write(request.data(), request.size(), 20), 0);
    EXPECT_EQ(bus_.Keyboard().CommandCount(kCmdBeginSession), 0u);
    // A write held by the latency fails at once when the path goes away.
    auto pending = std::async(std::launch::async, [&] {
        return connection->Write(request.data(), request.size(), kInfiniteTimeout);
    });
    // After 50 ms the write must still be held, so its later -1 comes from the unplug.
    EXPECT_EQ(pending.wait_for(50ms), std::future_status::timeout);
    bus_.Unplug(SimPath::KeyboardCable);
    ASSERT_EQ(pending.wait_for(kPrompt), std::future_status::ready);
    EXPECT_EQ(pending.get(), -1);
}

TEST_F(TransportTest, ConnectionOutlivingTheBusFailsSafely) {
    auto bus = std::make_unique<SimulatedBus>(TestIds());
    bus->Plug(SimPath::KeyboardCable);
    std::string error;
    auto connection = bus->Open(CommandPath(SimPath::KeyboardCable), kCommandAccess, &error);
    ASSERT_NE(connection, nullptr);
    bus.reset();
    const Report request = Request(kCmdBeginSession);
    // With the bus destroyed, the write fails with -1, and a read without limit returns -1 instead
    // of blocking.
    EXPECT_EQ(connection->Write(request.data(), request.size(), 100), -1);
    auto read = ReadInBackground(*connection);
    ASSERT_EQ(read.wait_for(kPrompt), std::future_status::ready);
    EXPECT_EQ(read.get(), -1);
}

// A host thread transacts while another reads events and the test thread sends events:
// replies stay paired with their requests (run under ThreadSanitizer as well).
TEST_F(TransportTest, ConcurrentHostAndEventTraffic) {
    // A 200 µs latency keeps every transfer on the delayed path while the test stays quick.
    bus_.SetLatency(200us);
    auto commands = OpenCommand(SimPath::KeyboardCable);
    auto events = OpenPath(EventPath(SimPath::KeyboardCable), kEventAccess);
    constexpr int kTransactions = 100;
    constexpr int kEvents = 40;
    std::atomic<int> eventsSeen{0};
    std::thread eventReader([&] {
        std::array<uint8_t, 64> report{};
        while (eventsSeen.load() < kEvents) {
            // The reader returns on a timeout or a failure, so the thread always ends and the
            // final count shows any event that went missing.
            if (events->Read(report.data(), report.size(), kReplyTimeoutMs) <= 0) return;
            // Replies also reach this node. Only reports with id 3, the events, are counted.
            if (report[0] == 3) eventsSeen.fetch_add(1);
        }
    });
    std::thread host([&] {
        for (int i = 0; i < kTransactions; ++i) {
            // Offsets cycle through 0 to 33 and are echoed in byte 5 of the reply; for example,
            // transaction 40 asks for offset 6.
            const uint16_t offset = static_cast<uint16_t>(i % 34);
            const Report request = Request(kCmdReadDeviceInfo, 1, offset);
            ASSERT_EQ(commands->Write(request.data(), request.size(), kReplyTimeoutMs), 64);
            Report reply{};
            // Event reports with id 3 are skipped until a report with id 4, the reply, arrives.
            do {  // the command connection sees the events of its node too
                ASSERT_GT(commands->Read(reply.data(), reply.size(), kReplyTimeoutMs), 0);
            } while (reply[0] != 4);
            EXPECT_EQ(reply[3], kCmdReadDeviceInfo);
            EXPECT_EQ(reply[5], offset);
        }
    });
    // Events are sent from the test thread while the host thread transacts, so the queue is filled
    // and drained from three threads at once.
    for (int i = 0; i < kEvents; ++i) {
        EXPECT_TRUE(bus_.SendEventCode(SimPath::KeyboardCable, static_cast<uint16_t>(0x500 + i)));
    }
    host.join();
    eventReader.join();
    EXPECT_EQ(eventsSeen.load(), kEvents);
}

}  // namespace
}  // namespace rerov::sim::testing
