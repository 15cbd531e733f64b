// The headset's device object against the simulated headset: its arrival (no information
// read, the profile's lighting kept), the light reports its stream sends, byte for byte, and
// the stream's end and restart when the headset goes and comes back, or refuses a report.

#include "devices/headset/headset_device.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "device_link/headset_light_report.h"
#include "device_link/supported_devices.h"
#include "devices/family_devices.h"
#include "sim/fault_option.h"
#include "sim/headset_model.h"
#include "tests/support/family_device.h"
#include "tests/support/sim_device_test.h"
#include "tests/support/sim_paths.h"

namespace rerov::test {
namespace {

using headset_light::kLightCount;
using headset_light::kReportSize;

// A colour word: byte 0 red, 1 green, 2 blue, 3 brightness.
constexpr uint32_t Colour(uint8_t r, uint8_t g, uint8_t b, uint8_t brightness) {
    return r | (g << 8) | (b << 16) | (static_cast<uint32_t>(brightness) << 24);
}

class HeadsetSimTest : public SimDeviceTest {
  protected:
    void SetUp() override {
        SimDeviceTest::SetUp();
        device_ = MakeFamilyDevice<CZidiraRI6533Device>(kFamilyHeadset, kHeadsetCommandRow, bus_);
        ASSERT_NE(device_, nullptr);
    }

    void TearDown() override {
        device_.reset();
        SimDeviceTest::TearDown();
    }

    void Connect() {
        bus_->Plug(sim::SimPath::Headset);
        ASSERT_TRUE(OpenCommandLink(*bus_, device_->MainLink(), kHeadsetCommandRow, false));
    }

    // What the window's device manager does when the headset's path is gone.
    void Gone() {
        bus_->Unplug(sim::SimPath::Headset);
        device_->MainLink().SetConnected(false);
        device_->StopAnimation();
        device_->MainLink().Wired().Close();
    }

    void SetAll(uint32_t colour) {
        for (int light = 0; light < device_->LightCount(); ++light) {
            device_->SetLightColor(light, colour);
        }
    }

    // One tick of the entry's lighting timer, and the stream's worker done with it.
    void Tick() {
        device_->StreamLightFrame();
        device_->WaitLightStreamIdle();
    }

    sim::HeadsetLights Lights() { return bus_->Headset().Lights(); }

    std::unique_ptr<CZidiraRI6533Device> device_;
};

TEST_F(HeadsetSimTest, ArrivalReadsNoInformationBlockAndKeepsTheProfilesLighting) {
    Connect();
    trace_.Clear();
    device_->ReadAll();
    EXPECT_TRUE(trace_.Sent(kCmdReadDeviceInfo).empty());
    // The headset's own block is not taken over the profile's lighting.
    EXPECT_TRUE(trace_.Sent(kCmdReadParameters).empty());
    ASSERT_TRUE(device_->ProfileLoaded());
    EXPECT_EQ(device_->Lighting().Setting().bytes[LightSetting::kMode],
              device_->ProfileLighting().bytes[LightSetting::kMode]);
    EXPECT_TRUE(device_->IsAnimationRunning());
    device_->StopAnimation();
}

TEST_F(HeadsetSimTest, WhiteAtFullBrightnessStreamsTheCapInEveryPlaneByte) {
    Connect();
    SetAll(Colour(255, 255, 255, 255));
    Tick();
    const sim::HeadsetLights lights = Lights();
    ASSERT_EQ(lights.framesTaken, 1u);
    EXPECT_EQ(lights.refused, 0u);
    for (size_t light = 0; light < kLightCount; ++light) {
        for (uint8_t level : lights.lights[light]) EXPECT_EQ(level, 247) << "light " << light;
    }
    // Red to zone 0x22, both halves, byte for byte (the second half repeats plane byte 6).
    const std::array<uint8_t, kReportSize> firstHalf = {
        0xFF, 0x22, 0xAA, 0, 247, 247, 247, 247, 247, 247, 247, 0, 0, 0, 0, 0, 0};
    const std::array<uint8_t, kReportSize> secondHalf = {
        0xFF, 0x22, 0xAD, 0, 247, 247, 247, 247, 247, 247, 247, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(lights.lastReports[0], firstHalf);
    EXPECT_EQ(lights.lastReports[1], secondHalf);
}

TEST_F(HeadsetSimTest, EachLightReachesItsPlaceAtItsBrightness) {
    Connect();
    // Every light its own colour; half brightness halves each component.
    for (int light = 0; light < device_->LightCount(); ++light) {
        const auto i = static_cast<uint8_t>(light);
        device_->SetLightColor(
            light, Colour(static_cast<uint8_t>(10 * i), static_cast<uint8_t>(240 - 10 * i),
                          static_cast<uint8_t>(19 * i), 128));
    }
    Tick();
    const sim::HeadsetLights lights = Lights();
    ASSERT_EQ(lights.framesTaken, 1u);
    for (size_t light = 0; light < kLightCount; ++light) {
        const std::array<uint8_t, 3> expected = {static_cast<uint8_t>(5 * light),
                                                 static_cast<uint8_t>(120 - 5 * light),
                                                 static_cast<uint8_t>(19 * light / 2)};
        EXPECT_EQ(lights.lights[light], expected) << "light " << light;
    }
}

TEST_F(HeadsetSimTest, AFrameTheHeadsetShowsIsNotSentAgain) {
    Connect();
    SetAll(Colour(0, 0, 255, 255));
    Tick();
    Tick();
    EXPECT_EQ(Lights().framesTaken, 1u);
    device_->SetLightColor(4, Colour(255, 0, 0, 255));
    Tick();
    const sim::HeadsetLights lights = Lights();
    EXPECT_EQ(lights.framesTaken, 2u);
    EXPECT_EQ(lights.lights[4][0], 247);
    EXPECT_EQ(lights.lights[4][2], 0);
}

TEST_F(HeadsetSimTest, TheStreamStopsWhileTheHeadsetIsGoneAndStartsAgainWhenItIsBack) {
    device_->SetPreviewVisible(false);  // nobody looks: only the headset wants frames
    Connect();
    device_->ReadAll();
    device_->StopAnimation();  // the preview would change the colours under the test
    EXPECT_TRUE(device_->WantsLightFrames());
    SetAll(Colour(0, 255, 0, 255));
    Tick();
    ASSERT_EQ(Lights().framesTaken, 1u);
    Gone();
    EXPECT_FALSE(device_->WantsLightFrames());
    const uint64_t sentBefore = device_->LightFrames().sent;
    SetAll(Colour(255, 0, 0, 255));
    Tick();
    EXPECT_EQ(device_->LightFrames().sent, sentBefore);
    EXPECT_EQ(device_->LostLightFrames(), 0u);
    // Back: the arrival hands the headset its lights again, unchanged colours or not.
    Connect();
    device_->ReadAll();
    device_->StopAnimation();
    SetAll(Colour(255, 0, 0, 255));
    const unsigned before = Lights().framesTaken;
    Tick();
    EXPECT_EQ(Lights().framesTaken, before + 1);
    EXPECT_EQ(Lights().lights[0][0], 247);
}

TEST_F(HeadsetSimTest, AReportTheHeadsetRefusesLosesTheFrameAndItIsOfferedAgain) {
    Connect();
    sim::SimFault fault;
    std::string error;
    ASSERT_TRUE(sim::ParseSimFault("write-fails@1:0xAE", &fault, &error)) << error;
    bus_->InjectFault(sim::SimPath::Headset, fault);
    SetAll(Colour(255, 255, 255, 255));
    Tick();
    EXPECT_EQ(device_->LostLightFrames(), 1u);
    EXPECT_EQ(Lights().framesTaken, 0u);
    // The same colours: the lost frame goes out on the next tick.
    Tick();
    EXPECT_EQ(Lights().framesTaken, 1u);
}

TEST_F(HeadsetSimTest, AHeadsetPulledMidStreamLosesTheFrameWithoutHanging) {
    Connect();
    SetAll(Colour(255, 255, 255, 255));
    bus_->Unplug(sim::SimPath::Headset);
    // The link still believes it is connected: the writes fail and the frame is lost.
    Tick();
    EXPECT_EQ(device_->LostLightFrames(), 1u);
    EXPECT_EQ(device_->LightFrames().sent, 0u);
}

}  // namespace
}  // namespace rerov::test
