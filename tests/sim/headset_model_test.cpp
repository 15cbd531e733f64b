// The simulated headset: the host's command link on its consumer collection (parameter
// blocks, power status), and the live light reports it takes, counts, shows and refuses,
// with the faults armed on its path.

#include "sim/headset_model.h"

#include <chrono>
#include <vector>

#include "device_link/device_link.h"
#include "device_link/headset_light_report.h"
#include "device_link/interface_match.h"
#include "device_link/supported_devices.h"
#include "sim/device_memory.h"
#include "sim/mousepad_model.h"
#include "tests/sim/sim_test_support.h"

namespace rerov::sim::testing {
namespace {

namespace hl = headset_light;

constexpr int kWriteTimeoutMs = 1000;

hl::Planes SomePlanes() {
    hl::Planes planes{};
    for (size_t c = 0; c < hl::kColourCount; ++c) {
        for (size_t light = 0; light < hl::kLightCount; ++light) {
            planes[c][light] = static_cast<uint8_t>(20 * c + 3 * light + 1);
        }
    }
    return planes;
}

class HeadsetTest : public SimTest {
  protected:
    void SetUp() override {
        bus_.Plug(SimPath::Headset);
        lights_ = OpenCommand(SimPath::Headset);
        ASSERT_NE(lights_, nullptr);
    }

    int WriteLight(const hl::Report& report, int timeoutMs = kWriteTimeoutMs) {
        return lights_->Write(report.data(), report.size(), timeoutMs);
    }

    // Writes every report of the frame but the one at `skip`; the results in order.
    std::vector<int> WriteFrame(const hl::Frame& frame, size_t skip = hl::kFrameReports) {
        std::vector<int> results;
        for (size_t i = 0; i < frame.size(); ++i) {
            if (i != skip) results.push_back(WriteLight(frame[i]));
        }
        return results;
    }

    std::unique_ptr<HidConnection> lights_;
};

// The host's own link, opened as discovery opens the headset's command interface: the
// supported-device table's headset row must match it.
TEST_F(HeadsetTest, TheHostsLinkReadsAndWritesTheParameterBlocksAndReadsTheStatus) {
    const std::shared_ptr<HidBackend> backend(&bus_, [](HidBackend*) {});
    DeviceLink link(backend);
    const std::string path = CommandPath(SimPath::Headset);
    ASSERT_TRUE(link.Wired().Open(path, kCommandAccess)) << link.Wired().LastError();
    const std::vector<SupportedDevice> rows = SupportedDevices(TestIds());
    const int row = MatchingRow(rows, IdentityOfOpened(link.Wired(), path));
    ASSERT_GE(row, 0) << "the table does not know the headset's command interface";
    EXPECT_EQ(rows[static_cast<size_t>(row)].kind, kKindHeadset);
    link.SetLinkMode(LinkMode::Wired);
    link.SetConnected(true);

    uint8_t current = 0xEE;
    ASSERT_EQ(link.ReadParameters(&current, 1, 0), 1);
    EXPECT_EQ(current, 0);
    for (size_t profile = 0; profile < HeadsetModel::kProfileCount; ++profile) {
        SCOPED_TRACE(profile);
        std::vector<uint8_t> block(HeadsetModel::kReadBlockSize);
        ASSERT_EQ(link.ReadParameters(block.data(), block.size(),
                                      static_cast<uint16_t>(profile * block.size())),
                  1);
        EXPECT_EQ(block, bus_.Headset().ParameterBlock(profile));
        // The headset's own factory lighting, not the pad's.
        const std::vector<uint8_t> pad = bus_.MousePad().ParameterBlock(profile);
        EXPECT_NE(std::vector<uint8_t>(block.begin() + 1, block.begin() + 9),
                  std::vector<uint8_t>(pad.begin() + 1, pad.begin() + 9));
    }

    std::vector<uint8_t> written(HeadsetModel::kBlockSize);
    for (size_t i = 0; i < written.size(); ++i) written[i] = static_cast<uint8_t>(0x80 + i);
    written[0] = 2;  // byte 0 selects the current profile
    ASSERT_EQ(link.WriteParameters(written.data(), written.size(), 0), 1);
    std::vector<uint8_t> readBack(HeadsetModel::kReadBlockSize);
    ASSERT_EQ(link.ReadParameters(readBack.data(), readBack.size(), 0), 1);
    EXPECT_EQ(std::vector<uint8_t>(readBack.begin(), readBack.begin() + 21), written);
    EXPECT_EQ(bus_.Headset().CurrentProfile(), 2);

    std::array<uint8_t, kPowerStatusSize> status{};
    status.fill(0xEE);
    ASSERT_EQ(link.ReadStatus(status.data(), status.size(), 0), 1);
    EXPECT_EQ(status, bus_.Headset().PowerStatus(ModelLink::Cable));
    EXPECT_EQ(status[kPowerBatteryByte], 100);
    EXPECT_EQ(status[kPowerChargeStateByte], FirmwareModel::kPowered);
    EXPECT_EQ(status[kPowerLinkTypeByte], 0) << "the cable";
}

TEST_F(HeadsetTest, AWholeFrameSetsTheLightsAndIsCountedOnce) {
    const hl::Planes planes = SomePlanes();
    const hl::Frame frame = hl::BuildHeadsetLightFrame(planes);
    EXPECT_EQ(WriteFrame(frame), std::vector<int>(hl::kFrameReports, 17));
    HeadsetLights lights = bus_.Headset().Lights();
    EXPECT_EQ(lights.reportsTaken, 12u);
    EXPECT_EQ(lights.framesTaken, 1u);
    EXPECT_EQ(lights.refused, 0u);
    EXPECT_EQ(lights.lastReports, frame);
    for (size_t light = 0; light < hl::kLightCount; ++light) {
        for (size_t c = 0; c < hl::kColourCount; ++c) {
            EXPECT_EQ(lights.lights[light][c], planes[c][light]) << light << " " << c;
        }
    }

    // A frame with a report missing is no frame; the next whole one is, even when it
    // follows the tail of a broken one.
    hl::Planes dark{};
    WriteFrame(hl::BuildHeadsetLightFrame(dark), 5);
    lights = bus_.Headset().Lights();
    EXPECT_EQ(lights.reportsTaken, 23u);
    EXPECT_EQ(lights.framesTaken, 1u);
    EXPECT_EQ(lights.lights[12][2], 0) << "what did arrive shows";
    WriteLight(frame[0]);
    WriteFrame(frame);
    EXPECT_EQ(bus_.Headset().Lights().framesTaken, 2u);
}

// What rerovctl sim memory headset lights prints: each place's last report under its zone
// and code, the lights as r, g, b, and the counts.
TEST_F(HeadsetTest, TheLightsAreaShowsEachPlacesLastReportTheLightsAndTheCounts) {
    const hl::Planes planes = SomePlanes();
    const hl::Frame frame = hl::BuildHeadsetLightFrame(planes);
    WriteFrame(frame);
    hl::Report bad = frame[3];
    bad[hl::kCodeByte] = 0xB1;
    EXPECT_EQ(WriteLight(bad), -1);
    MemoryArea lights;
    for (MemoryArea& area : ReadDeviceMemory(bus_, SimPath::Headset)) {
        if (area.name == "lights") lights = std::move(area);
    }
    ASSERT_EQ(lights.sections.size(), hl::kFrameReports + 1);
    for (size_t i = 0; i < hl::kFrameReports; ++i) {
        SCOPED_TRACE(i);
        const std::string zone = i % 4 < 2 ? "0x22" : "0x44";
        EXPECT_NE(lights.sections[i].title.find("zone " + zone), std::string::npos)
            << lights.sections[i].title;
        EXPECT_EQ(lights.sections[i].bytes, std::vector<uint8_t>(frame[i].begin(), frame[i].end()));
    }
    std::vector<uint8_t> shown;
    for (size_t light = 0; light < hl::kLightCount; ++light) {
        for (const hl::Plane& plane : planes) shown.push_back(plane[light]);
    }
    EXPECT_EQ(lights.sections.back().bytes, shown);
    const std::vector<MemoryValue> expected = {
        {"reportsTaken", 12}, {"framesTaken", 1}, {"refused", 1}};
    ASSERT_EQ(lights.values.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lights.values[i].name, expected[i].name);
        EXPECT_EQ(lights.values[i].value, expected[i].value) << expected[i].name;
    }
}

TEST_F(HeadsetTest, MalformedLightReportsFailTheWriteAndAreCounted) {
    const hl::Report good = hl::BuildHeadsetLightFrame(SomePlanes())[0];
    ASSERT_EQ(WriteLight(good), 17);
    struct Case {
        const char* name;
        size_t index;
        uint8_t value;
    };
    const Case cases[] = {
        {"unknown zone", hl::kZoneByte, 0x23},
        {"unknown code", hl::kCodeByte, 0xB0},
        {"byte 3 set", 3, 1},
        {"trailing byte set", 16, 1},
        {"plane byte 248", 4, 248},
    };
    unsigned refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hl::Report bad = good;
        bad[c.index] = c.value;
        EXPECT_EQ(WriteLight(bad), -1);
        EXPECT_EQ(bus_.Headset().Lights().refused, ++refused);
    }
    // A report of another length is stalled by the interface before the headset sees it.
    EXPECT_EQ(lights_->Write(good.data(), 16, kWriteTimeoutMs), -1);
    const HeadsetLights lights = bus_.Headset().Lights();
    EXPECT_EQ(lights.refused, refused);
    EXPECT_EQ(lights.reportsTaken, 1u);
    EXPECT_EQ(lights.lastReports[0], good);
    EXPECT_TRUE(bus_.IsPlugged(SimPath::Headset));
}

TEST_F(HeadsetTest, FaultsActOnTheLightReportWhoseCodeTheyName) {
    const hl::Frame frame = hl::BuildHeadsetLightFrame(SomePlanes());
    // write-fails on the second 0xAA report: zone 0x44's red low part (frame index 2).
    bus_.InjectFault(SimPath::Headset, {SimFault::Kind::WriteFails, 2, 0xAA});
    std::vector<int> expected(hl::kFrameReports, 17);
    expected[2] = -1;
    EXPECT_EQ(WriteFrame(frame), expected);
    HeadsetLights lights = bus_.Headset().Lights();
    EXPECT_EQ(lights.reportsTaken, 11u);
    EXPECT_EQ(lights.framesTaken, 0u);
    EXPECT_EQ(lights.lastReports[2], hl::Report{}) << "the failed report was not taken";

    // disconnect-during unplugs the path as the report arrives; the headset never takes it.
    bus_.InjectFault(SimPath::Headset, {SimFault::Kind::DisconnectDuring, 1, 0xAE});
    EXPECT_EQ(WriteLight(frame[5]), 17);
    EXPECT_FALSE(bus_.IsPlugged(SimPath::Headset));
    EXPECT_EQ(bus_.Headset().Lights().reportsTaken, 11u);
    EXPECT_EQ(WriteLight(frame[6]), -1) << "the connection died with the path";
}

TEST_F(HeadsetTest, ALateFaultStallsTheLightWriteUntilItsDelayOrTheHostsTimeOut) {
    const hl::Frame frame = hl::BuildHeadsetLightFrame(SomePlanes());
    const SimFault late{SimFault::Kind::LateReply, 1, 0xAB, std::chrono::milliseconds(300)};
    bus_.InjectFault(SimPath::Headset, late);
    // A write that gives up first times out, and the report is not taken.
    EXPECT_EQ(WriteLight(frame[4], 50), 0);
    EXPECT_EQ(bus_.Headset().Lights().reportsTaken, 0u);

    bus_.InjectFault(SimPath::Headset, late);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(WriteLight(frame[4], 2000), 17);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    EXPECT_EQ(bus_.Headset().Lights().reportsTaken, 1u);
}

TEST_F(HeadsetTest, FaultsThatShapeAReplyLeaveLightReportsAloneAndWaitForACommand) {
    const hl::Frame frame = hl::BuildHeadsetLightFrame(SomePlanes());
    bus_.InjectFault(SimPath::Headset, {SimFault::Kind::StatusFE});
    bus_.InjectFault(SimPath::Headset, {SimFault::Kind::NoReply, 1, 0xAA});
    EXPECT_EQ(WriteFrame(frame), std::vector<int>(hl::kFrameReports, 17));
    EXPECT_EQ(bus_.Headset().Lights().framesTaken, 1u);
    // The command that follows meets the status fault.
    const Report reply = Transact(*lights_, Request(kCmdReadStatus, 6, 0));
    EXPECT_EQ(reply[kReportStatusOffset], kStatusRefused);
    EXPECT_EQ(bus_.ClearFaults(SimPath::Headset), 1u) << "no-reply on 0xAA is still armed";
}

}  // namespace
}  // namespace rerov::sim::testing
