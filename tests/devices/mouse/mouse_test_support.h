#pragma once
// MouseSimTest: a mouse device object on the simulated bus, with its own user data folder
// and the factory data of the source tree, its command interface open on the cable or
// behind the receiver as discovery opens it. Every report is kept (BusTrace).

#include <gtest/gtest.h>
#include <json/value.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device_link/supported_devices.h"
#include "devices/family_devices.h"
#include "devices/mouse/mouse_device.h"
#include "profiles/json_file_io.h"
#include "sim/mouse_model.h"
#include "sim/simulated_bus.h"
#include "tests/support/family_device.h"
#include "tests/support/sim_device_test.h"
#include "tests/support/sim_paths.h"

namespace rerov::test {

class MouseSimTest : public SimDeviceTest {
  protected:
    void SetUp() override {
        SimDeviceTest::SetUp();
        MakeDevice();
    }

    // A mouse device object configured as the factory configures it, on this bus.
    void MakeDevice() {
        device_.reset();
        device_ = MakeFamilyDevice<CZidiraMouseDevice>(kFamilyMouse, kMouseCableCommandRow, bus_);
        ASSERT_NE(device_, nullptr);
    }

    void TearDown() override {
        device_.reset();
        SimDeviceTest::TearDown();
    }

    // Plugs the mouse and opens its command interface on the device's main link.
    void Connect(bool receiver = false) {
        bus_->Plug(receiver ? sim::SimPath::MouseReceiver : sim::SimPath::MouseCable);
        ASSERT_TRUE(OpenCommandLink(*bus_, device_->MainLink(),
                                    receiver ? kMouseReceiverCommandRow : kMouseCableCommandRow,
                                    receiver))
            << "no command interface on the simulated bus";
    }

    // Connects and reads the mouse out as its arrival does (`plug`: plugs it first).
    void Arrive(bool receiver = false, bool plug = true) {
        if (plug) {
            Connect(receiver);
        } else {
            ASSERT_TRUE(OpenCommandLink(*bus_, device_->MainLink(),
                                        receiver ? kMouseReceiverCommandRow : kMouseCableCommandRow,
                                        receiver));
        }
        device_->ReadAll();
        ASSERT_TRUE(device_->IsReadOut());
        trace_.Clear();
    }

    // Changes the profile file's single device section and applies it again.
    void EditProfile(const std::function<void(Json::Value&)>& edit) {
        const std::filesystem::path path = device_->ProfilePath();
        ASSERT_FALSE(path.empty());
        Json::Value document = JsonFileIO::ReadJsonFile(path);
        ASSERT_TRUE(document["Device"].isArray());
        edit(document["Device"][0]);
        ASSERT_TRUE(JsonFileIO::WriteJsonFile(path, document));
        ASSERT_TRUE(device_->ApplyProfile());
    }

    sim::MouseModel& Firmware() { return bus_->Mouse(); }
    std::vector<uint8_t> Block(size_t profile = 0) { return Firmware().ParameterBlock(profile); }

    std::unique_ptr<CZidiraMouseDevice> device_;
};

}  // namespace rerov::test
