#pragma once
// KeyboardSimTest: a keyboard device object on the simulated bus, with its own user data
// folder and the factory data of the source tree, the way the program sets one up on
// arrival (command interface open on the cable or behind the receiver). Every report in
// both directions is kept, so a test can assert on the bytes the device received.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device_link/command_report.h"
#include "device_link/device_ids.h"
#include "device_link/hid_device.h"
#include "device_link/supported_devices.h"
#include "devices/family_devices.h"
#include "devices/keyboard/keyboard_device.h"
#include "sim/keyboard_model.h"
#include "sim/simulated_bus.h"
#include "tests/support/family_device.h"
#include "tests/support/sim_device_test.h"
#include "tests/support/sim_paths.h"

namespace rerov::test {

class KeyboardSimTest : public SimDeviceTest {
  protected:
    void SetUp() override {
        SimDeviceTest::SetUp();
        device_ = MakeKeyboard();
    }

    void TearDown() override {
        device_.reset();
        SimDeviceTest::TearDown();
    }

    // A keyboard device object configured as the factory configures it, on this bus.
    std::unique_ptr<CZidiraKeyboardDevice> MakeKeyboard() {
        return test::MakeFamilyDevice<CZidiraKeyboardDevice>(kFamilyKeyboard,
                                                             kKeyboardCableCommandRow, bus_);
    }

    std::string PathOfRow(int row) const { return test::PathOfRow(*bus_, row); }

    // Plugs the keyboard and opens its command interface on the device's main link, as
    // discovery does on arrival.
    void Connect(bool receiver = false) {
        bus_->Plug(receiver ? sim::SimPath::KeyboardReceiver : sim::SimPath::KeyboardCable);
        ASSERT_TRUE(OpenCommandLink(
            *bus_, device_->MainLink(),
            receiver ? kKeyboardReceiverCommandRow : kKeyboardCableCommandRow, receiver))
            << "no command interface on the simulated bus";
    }

    sim::KeyboardModel& Firmware() { return bus_->Keyboard(); }

    // Requests the device received (optionally of one command), in order.
    std::vector<CommandReport> Sent(int command = -1) const { return trace_.Sent(command); }
    std::vector<CommandReport> Replies(int command = -1) const { return trace_.Replies(command); }
    void ClearTrace() { trace_.Clear(); }
    // Waits (generously: the machine is shared) until the device saw `count` requests.
    bool WaitForSent(int command, size_t count,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return trace_.WaitForSent(command, count, limit);
    }

    // The user data folder of the keyboard family (created on first use).
    std::filesystem::path ProfileFolder() const { return device_->ProfileFolder(); }

    std::unique_ptr<CZidiraKeyboardDevice> device_;
};

}  // namespace rerov::test
