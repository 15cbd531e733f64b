// The keyboard's power status: read through the command link, with the link type the host
// knows, and shown on the page.

#include "tests/devices/keyboard/keyboard_observed.h"

namespace rerov::test {
namespace {

// Attaches a QueueingPageView so each test can see which power statuses reach the page through
// PowerStatusRead.
class KeyboardPower : public ObservedKeyboardTest {
  protected:
    void SetUp() override {
        ObservedKeyboardTest::SetUp();
        keyboard_->SetObserver(&view_);
    }
    void TearDown() override {
        // Detached before the base tear-down, so the device holds no pointer to view_ while it
        // goes down.
        keyboard_->SetObserver(nullptr);
        ObservedKeyboardTest::TearDown();
    }
    QueueingPageView view_;
};

TEST_F(KeyboardPower, StatusCarriesTheLinkTypeOfThePathItCameBy) {
    for (bool receiver : {false, true}) {
        SCOPED_TRACE(receiver ? "receiver" : "cable");
        Connect(receiver);
        Firmware().SetPowerStatus(57, sim::KeyboardModel::kCharging);
        view_.powerShown.clear();
        keyboard_->ReadPowerStatus();
        const auto status = keyboard_->PowerStatus();
        EXPECT_EQ(status[0], 57);
        EXPECT_EQ(status[1], sim::KeyboardModel::kCharging);
        // Byte 3 tells the path: 1 when connected by the receiver, 0 by the cable.
        EXPECT_EQ(status[3], receiver ? 1 : 0);
        ASSERT_EQ(view_.powerShown.size(), 1u);
        EXPECT_EQ(view_.powerShown.front(), status);
        // Unplugs the path and marks the link down so the next round's Connect starts from an
        // unconnected keyboard.
        bus_->Unplug(receiver ? sim::SimPath::KeyboardReceiver : sim::SimPath::KeyboardCable);
        keyboard_->MainLink().SetConnected(false);
    }
}

TEST_F(KeyboardPower, ARefusedReadKeepsTheLastStatus) {
    Connect(true);
    Firmware().SetPowerStatus(80, sim::KeyboardModel::kOnBattery);
    keyboard_->ReadPowerStatus();
    const auto last = keyboard_->PowerStatus();
    ASSERT_EQ(last[0], 80);

    Firmware().SetPowerStatus(20, sim::KeyboardModel::kOnBattery);
    // The receiver answers the 0x1A query with status FF; the refused read keeps 80 and does not
    // notify the page again.
    bus_->InjectFault(sim::SimPath::KeyboardReceiver,
                      {sim::SimFault::Kind::StatusFF, 1, 0x1A, std::chrono::milliseconds(0)});
    keyboard_->ReadPowerStatus();
    EXPECT_EQ(keyboard_->PowerStatus(), last);
    EXPECT_EQ(view_.powerShown.size(), 1u);
}

TEST_F(KeyboardPower, NothingIsAskedWhileUnreachableOrUnconnected) {
    keyboard_->ReadPowerStatus();  // not connected
    Connect(true);
    bus_->SetKeyboardInReach(false);
    keyboard_->ReadPowerStatus();
    // No 0x1A query goes out in either case, so nothing reaches the page.
    EXPECT_TRUE(Sent(0x1A).empty());
    EXPECT_TRUE(view_.powerShown.empty());
}

TEST_F(KeyboardPower, ReceiverLinkIsAliveOnlyThroughAReceiverThatReachesTheKeyboard) {
    // Alive (1) only when connected by the receiver with the keyboard in reach; every other state
    // gives 0.
    EXPECT_EQ(keyboard_->IsReceiverLinkAlive(), 0);  // not connected
    Connect(false);
    EXPECT_EQ(keyboard_->IsReceiverLinkAlive(), 0);  // the cable has no receiver to lose
    bus_->Unplug(sim::SimPath::KeyboardCable);
    Connect(true);
    EXPECT_EQ(keyboard_->IsReceiverLinkAlive(), 1);
    bus_->SetKeyboardInReach(false);
    EXPECT_EQ(keyboard_->IsReceiverLinkAlive(), 0);
}

}  // namespace
}  // namespace rerov::test
