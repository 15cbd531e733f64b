#pragma once
// SimDeviceTest: the ground of a device object's tests on the simulated bus: a private user
// data folder (XDG_DATA_HOME), the factory data of the source tree (REROV_DEFAULT_DATA, the
// test target defines REROV_TEST_DEFAULT_DATA), a fresh bus and the trace of every report
// on it. TearDown checks that no session ended too soon after a transfer.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "sim/simulated_bus.h"
#include "tests/support/bus_trace.h"
#include "tests/support/scoped_environment.h"

namespace rerov::test {

class SimDeviceTest : public ::testing::Test {
  protected:
    SimDeviceTest()
        : dataHome_("XDG_DATA_HOME", home_.path().toUtf8()),
          defaultData_("REROV_DEFAULT_DATA", QByteArray(REROV_TEST_DEFAULT_DATA)) {}

    // A fresh bus with its trace; a derived fixture makes its device after this.
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        bus_ = std::make_shared<sim::SimulatedBus>();
        trace_.Attach(*bus_);
    }

    // The derived fixture destroys its device first.
    void TearDown() override {
        BusTrace::Detach(*bus_);
        EXPECT_EQ(bus_->TimingViolations(), 0u) << "EndSession sent too soon after a transfer";
    }

    QTemporaryDir home_;
    ScopedEnvironment dataHome_;
    ScopedEnvironment defaultData_;
    std::shared_ptr<sim::SimulatedBus> bus_;
    BusTrace trace_;
};

}  // namespace rerov::test
