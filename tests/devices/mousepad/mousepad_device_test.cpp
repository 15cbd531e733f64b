// The mouse pad's device object against the simulated pad: the bytes its block puts into
// the pad's memory, what a read of the pad changes (and what a failed one does not), a
// refused or broken write, and the pad's reports on its secondary interface.

#include "devices/mousepad/mousepad_device.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "device_link/supported_devices.h"
#include "devices/family_devices.h"
#include "profiles/json_file_io.h"
#include "sim/mousepad_model.h"
#include "tests/support/family_device.h"
#include "tests/support/list_entry_observer.h"
#include "tests/support/sim_device_test.h"
#include "tests/support/sim_paths.h"

namespace rerov::test {
namespace {

using sim::MousePadModel;

class MousePadSimTest : public SimDeviceTest {
  protected:
    void SetUp() override {
        SimDeviceTest::SetUp();
        device_ =
            MakeFamilyDevice<CZidiraMousePadDevice>(kFamilyMousePad, kMousePadCommandRow, bus_);
        ASSERT_NE(device_, nullptr);
    }

    void TearDown() override {
        device_.reset();
        SimDeviceTest::TearDown();
    }

    void Connect() {
        bus_->Plug(sim::SimPath::MousePad);
        ASSERT_TRUE(OpenCommandLink(*bus_, device_->MainLink(), kMousePadCommandRow, false));
    }

    void Arrive() {
        Connect();
        device_->ReadAll();
        trace_.Clear();
    }

    // The first 21 bytes of profile `profile`'s block in the pad.
    std::vector<uint8_t> PadBlock(size_t profile = 0) {
        std::vector<uint8_t> block = bus_->MousePad().ParameterBlock(profile);
        block.resize(MousePadModel::kBlockSize);
        return block;
    }

    LightSetting Light(uint8_t mode, uint8_t brightness, uint8_t speed, uint8_t multi, uint8_t r,
                       uint8_t g, uint8_t b) {
        LightSetting light = device_->Lighting().Setting();
        light.bytes[LightSetting::kMode] = mode;
        light.bytes[LightSetting::kBrightness] = brightness;
        light.bytes[LightSetting::kSpeed] = speed;
        light.bytes[LightSetting::kMultiColor] = multi;
        light.bytes[LightSetting::kRed] = r;
        light.bytes[LightSetting::kGreen] = g;
        light.bytes[LightSetting::kBlue] = b;
        return light;
    }

    std::string ProfileText() {
        const std::filesystem::path path = device_->ProfilePath();
        return path.empty() ? std::string() : JsonFileIO::ReadJsonFile(path).toStyledString();
    }

    std::unique_ptr<CZidiraMousePadDevice> device_;
};

// Arrival applies the stored profile: the pad's block is read for its own bytes only, and
// neither the object nor the profile takes the pad's lighting; nothing is written.
TEST_F(MousePadSimTest, ArrivalAppliesTheProfileAndKeepsOnlyThePadsOwnBytes) {
    // The pad is plugged but its link is not opened yet, so its block can be changed before the
    // object reads anything.
    bus_->Plug(sim::SimPath::MousePad);
    // The pad shows something else than the profile: mode code 4, red.
    ASSERT_TRUE(bus_->MousePad().SetParameterByte(mousepad::kModeByte, 4));
    ASSERT_TRUE(bus_->MousePad().SetParameterByte(mousepad::kRedByte, 0xEE));
    // The profile is opened before the snapshots, so `stored` and `before` describe the profile
    // that the arrival will apply.
    ASSERT_TRUE(device_->OpenProfile());
    const LightSetting stored = device_->ProfileLighting();
    const std::string before = ProfileText();
    // If the stored red were 0xEE, the checks below would pass even if the object had taken the
    // pad's lighting, so the test stops here.
    ASSERT_NE(stored.bytes[LightSetting::kRed], 0xEE);
    Arrive();
    EXPECT_EQ(device_->Lighting().Setting(), stored);
    EXPECT_EQ(ProfileText(), before) << "the profile file is left as it was";
    const light_block::LightRecord record = device_->LightRecord();
    EXPECT_EQ(record.bytes[mousepad::kRedByte], stored.bytes[LightSetting::kRed]);
    // Index 20 is the last byte of the 21-byte block. It lies outside the lighting bytes and must
    // hold the value the pad has.
    EXPECT_EQ(record.bytes[20], MousePadModel::kPadOwnByte) << "the pad's own bytes, as read";
    EXPECT_EQ(PadBlock()[mousepad::kRedByte], 0xEE) << "nothing written on arrival";
}

// What was changed while the pad was away reaches it on its arrival, with its own bytes,
// and only once.
TEST_F(MousePadSimTest, AnEditMadeWhileThePadWasAwayReachesItOnArrival) {
    ASSERT_TRUE(device_->OpenProfile());
    // No pad is plugged yet, so the commit is saved into the profile but reaches no device. The
    // rest of the test checks that this saved edit goes out when the pad arrives.
    const CommitOutcome away = device_->CommitLighting(Light(3, 2, 1, 0, 0x11, 0x22, 0x33));
    EXPECT_EQ(away.save, SaveResult::Saved);
    EXPECT_FALSE(away.ReachedDevice());
    bus_->Plug(sim::SimPath::MousePad);
    // The link is opened by hand instead of with Arrive, and the trace is cleared before ReadAll,
    // so the write made during the arrival stays in the trace and can be counted.
    ASSERT_TRUE(OpenCommandLink(*bus_, device_->MainLink(), kMousePadCommandRow, false));
    trace_.Clear();
    device_->ReadAll();
    // Expected block for Light(3, 2, 1, 0, 11, 22, 33): byte 0 is 0, then mode 3 and brightness 2.
    // Byte 3 is 3 although the speed given was 1. The rest of the file fits a speed stored on the
    // pad as 4 minus the setting: 1 gives 3, and 0 gives 4. Bytes 4 and 5 are 0, the colour is at
    // 6 to 8, and kPadOwnByte fills the rest up to kBlockSize.
    std::vector<uint8_t> expected = {0, 3, 2, 3, 0, 0, 0x11, 0x22, 0x33};
    expected.resize(MousePadModel::kBlockSize, MousePadModel::kPadOwnByte);
    EXPECT_EQ(PadBlock(), expected);
    EXPECT_EQ(device_->Lighting().Setting().bytes[LightSetting::kRed], 0x11);
    EXPECT_EQ(trace_.Sent(kCmdWriteParameters).size(), 1u);
    EXPECT_EQ(ProfileText().find("UnsentToDevice"), std::string::npos) << "sent: mark cleared";
    // The next arrival has nothing to send.
    trace_.Clear();
    // A second arrival with a cleared trace must send no write, which shows the pending edit was
    // settled by the first one.
    device_->ReadAll();
    EXPECT_TRUE(trace_.Sent(kCmdWriteParameters).empty());
}

TEST_F(MousePadSimTest, TheCurrentProfilesBlockIsReadAtItsPlace) {
    Connect();
    // Onboard profile 2 is made current, so the read must first learn which profile is current and
    // then fetch that profile's block.
    ASSERT_TRUE(bus_->MousePad().SetCurrentProfile(2));
    trace_.Clear();
    ASSERT_EQ(device_->ReadParameterBlock(), kResultSuccess);
    const std::vector<CommandReport> reads = trace_.Sent(kCmdReadParameters);
    // Two reads are expected: 1 byte at offset 0, which is the current profile number, then 42
    // bytes at offset 84. 84 is 2 × 42, which fits one 42-byte block per profile.
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].DataLength(), 1);
    EXPECT_EQ(reads[0].DataOffset(), 0);
    EXPECT_EQ(reads[1].DataLength(), 42);
    EXPECT_EQ(reads[1].DataOffset(), 84);
    // Factory profile 2: mode code 6, speed byte 4, colour 20 00 FF, own bytes 5A + 2.
    const light_block::LightRecord record = device_->LightRecord();
    // Byte 0 of the record holds the profile number, 2. The pad's speed byte 4 comes back as
    // Speed() 0, the same "4 minus" mapping that writes use.
    EXPECT_EQ(record.bytes[0], 2);
    EXPECT_EQ(record.Mode(), 6);
    EXPECT_EQ(record.Speed(), 0);
    EXPECT_EQ(record.bytes[mousepad::kBlueByte], 0xFF);
    EXPECT_EQ(record.bytes[9], MousePadModel::kPadOwnByte + 2);
}

TEST_F(MousePadSimTest, ALightingChangeLandsInThePadWithThePadsOwnBytes) {
    Arrive();
    const CommitOutcome outcome = device_->CommitLighting(Light(3, 2, 1, 0, 0x11, 0x22, 0x33));
    // If the commit did not reach the pad, the failure text the page would show is printed with
    // the assertion.
    ASSERT_TRUE(outcome.ReachedDevice()) << CommitFailureText(outcome, "mouse pad");
    EXPECT_EQ(outcome.save, SaveResult::Saved);
    std::vector<uint8_t> expected = {0, 3, 2, 3, 0, 0, 0x11, 0x22, 0x33};
    expected.resize(MousePadModel::kBlockSize, MousePadModel::kPadOwnByte);
    EXPECT_EQ(PadBlock(), expected);
    const std::vector<CommandReport> writes = trace_.Sent(kCmdWriteParameters);
    ASSERT_EQ(writes.size(), 1u);
    // The whole 21-byte block goes out in one write at offset 0. That is profile 0's place, the
    // one PadBlock() reads by default.
    EXPECT_EQ(writes[0].DataLength(), 21);
    EXPECT_EQ(writes[0].DataOffset(), 0);
    // Because the write reached the pad, the change is also saved into the profile (`save` is
    // Saved above).
    EXPECT_EQ(device_->ProfileLighting().bytes[LightSetting::kRed], 0x11);
}

TEST_F(MousePadSimTest, ModeTenIsSentAsModeZerosCodeAndKeptAsTen) {
    Arrive();
    ASSERT_TRUE(device_->CommitLighting(Light(10, 4, 0, 1, 1, 2, 3)).ReachedDevice());
    // After the write, the record, the object's setting and the profile all keep 10, while the
    // byte in the pad is 0.
    EXPECT_EQ(device_->LightRecord().Mode(), 10);
    EXPECT_EQ(device_->Lighting().Setting().bytes[LightSetting::kMode], 10);
    EXPECT_EQ(device_->ProfileLighting().bytes[LightSetting::kMode], 10);
    // The pad's list codes mode 0 as 0.
    EXPECT_EQ(PadBlock()[mousepad::kModeByte], 0);
    EXPECT_EQ(PadBlock()[mousepad::kSpeedByte], 4);
    // The block is written again with an empty argument. Identical bytes in both writes mean mode
    // 10 is turned into 0 the same way each time, and the record still says 10 afterwards.
    ASSERT_EQ(device_->WriteParameterBlock({}).link, kResultSuccess);
    const std::vector<CommandReport> writes = trace_.Sent(kCmdWriteParameters);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].bytes, writes[1].bytes) << "the same block again";
    EXPECT_EQ(device_->LightRecord().Mode(), 10);
}

// Each case rebuilds the device object with SetUp, so the faults and the disconnected link of one
// case cannot leak into the next.
TEST_F(MousePadSimTest, AFailedReadKeepsTheStoredLightingAndRecord) {
    struct Case {
        const char* name;
        int atRead;  // 0: not connected
        sim::SimFault::Kind fault;
    };
    const Case cases[] = {
        {"profile number refused", 1, sim::SimFault::Kind::StatusFF},
        {"block refused", 2, sim::SimFault::Kind::StatusFE},
        {"block unanswered", 2, sim::SimFault::Kind::NoReply},
        {"not connected", 0, sim::SimFault::Kind::NoReply},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device_.reset();
        SetUp();
        Arrive();
        // A known setting is committed, then the pad's mode byte is changed behind the object's
        // back. If a failed read still got through, it would change what the object holds.
        ASSERT_TRUE(device_->CommitLighting(Light(2, 3, 1, 0, 9, 8, 7)).ReachedDevice());
        ASSERT_TRUE(bus_->MousePad().SetParameterByte(mousepad::kModeByte, 4));
        const LightSetting stored = device_->Lighting().Setting();
        const light_block::LightRecord record = device_->LightRecord();
        const std::string file = ProfileText();
        // Case 0 drops the link instead of injecting a fault. Otherwise the fault hits the Nth
        // read-parameters command: 1 is the profile-number read and 2 the block read, as in
        // TheCurrentProfilesBlockIsReadAtItsPlace.
        if (c.atRead == 0) {
            device_->MainLink().SetConnected(false);
        } else {
            bus_->InjectFault(sim::SimPath::MousePad, {c.fault, c.atRead, kCmdReadParameters});
        }
        // The sync request starts the read. Afterwards the record, the setting and the profile
        // file must all equal their snapshots.
        device_->OnSyncRequest();
        EXPECT_EQ(device_->LightRecord(), record) << "not zeros";
        EXPECT_EQ(device_->Lighting().Setting(), stored);
        EXPECT_EQ(ProfileText(), file);
    }
}

TEST_F(MousePadSimTest, ARefusedOrBrokenWriteIsReportedAndNothingKept) {
    struct Case {
        const char* name;
        sim::SimFault::Kind fault;
        uint8_t command;
        int link;
        bool padUnchanged;  // false: the pad took the block but its answer never came
    };
    const Case cases[] = {
        {"block refused", sim::SimFault::Kind::StatusFE, kCmdWriteParameters, kResultStatusFE,
         true},
        {"session refused", sim::SimFault::Kind::StatusFF, kCmdBeginSession, kResultStatusFF, true},
        // Unplugged as the block arrives: the write itself fails.
        {"pad gone during the write", sim::SimFault::Kind::DisconnectDuring, kCmdWriteParameters,
         kResultWriteFailed, true},
        {"pad silent after the block", sim::SimFault::Kind::NoReply, kCmdWriteParameters,
         kDownloadBrokenOff, false},
        {"write fails", sim::SimFault::Kind::WriteFails, kCmdWriteParameters, kResultWriteFailed,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device_.reset();
        SetUp();
        Arrive();
        const LightSetting before = device_->Lighting().Setting();
        const light_block::LightRecord record = device_->LightRecord();
        const std::string file = ProfileText();
        const std::vector<uint8_t> block = PadBlock();
        // The fault is armed on the first instance of the case's command, so the commit below is
        // the one that hits it.
        bus_->InjectFault(sim::SimPath::MousePad, {c.fault, 1, c.command});
        const CommitOutcome outcome = device_->CommitLighting(Light(6, 1, 4, 0, 1, 1, 1));
        EXPECT_TRUE(outcome.DeviceFailed());
        EXPECT_EQ(outcome.download.link, c.link);
        EXPECT_FALSE(CommitFailureText(outcome, "mouse pad").empty());
        // In every case `save` is NotTried: a change the pad did not accept is not saved, so the
        // object, the record and the file stay as they were.
        EXPECT_EQ(outcome.save, SaveResult::NotTried);
        EXPECT_EQ(device_->Lighting().Setting(), before);
        EXPECT_EQ(device_->LightRecord(), record);
        EXPECT_EQ(ProfileText(), file);
        // The pad's block is compared only when the pad never took the write. In the NoReply case
        // the block did land in the pad, and only its answer was lost.
        if (c.padUnchanged) {
            EXPECT_EQ(PadBlock(), block);
        }
    }
}

TEST_F(MousePadSimTest, WithoutThePadTheChangeIsSavedForItsArrival) {
    // Here the pad is never plugged; ApplyProfile alone loads the stored profile into the object.
    device_->ApplyProfile();
    const CommitOutcome outcome = device_->CommitLighting(Light(7, 2, 2, 0, 5, 6, 7));
    // The link result is NoReply, but the commit does not count as a device failure: an absent pad
    // is not a failed write, and the change is still saved. No command at all is sent.
    EXPECT_FALSE(outcome.DeviceFailed());
    EXPECT_EQ(outcome.download.link, kResultNoReply);
    EXPECT_EQ(outcome.save, SaveResult::Saved);
    EXPECT_TRUE(trace_.Sent().empty());
}

TEST_F(MousePadSimTest, AChangeMadeOnThePadBecomesTheProfilesOnSync) {
    Arrive();
    const std::pair<size_t, uint8_t> edits[] = {{mousepad::kModeByte, 7},
                                                {mousepad::kBrightnessByte, 1},
                                                {mousepad::kSpeedByte, 0},
                                                {mousepad::kRedByte, 0xAB}};
    // The pad's bytes are edited directly, as if changed on the pad itself, before the object
    // syncs.
    for (const auto& [offset, value] : edits) {
        ASSERT_TRUE(bus_->MousePad().SetParameterByte(offset, value));
    }
    device_->OnSyncRequest();
    const LightSetting light = device_->ProfileLighting();
    EXPECT_EQ(light.bytes[LightSetting::kMode], 7);
    EXPECT_EQ(light.bytes[LightSetting::kBrightness], 1);
    // Speed byte 0 on the pad becomes speed 4 in the profile, the inverse of the "4 minus" mapping
    // used when writing.
    EXPECT_EQ(light.bytes[LightSetting::kSpeed], 4);
    EXPECT_EQ(light.bytes[LightSetting::kRed], 0xAB);
    // After the sync, the object's setting and the profile agree.
    EXPECT_EQ(device_->Lighting().Setting(), light);
    EXPECT_TRUE(trace_.Sent(kCmdWriteParameters).empty()) << "a read writes nothing back";
}

// The list entry's side: which sync timers were asked for, with their delays.
struct RecordingEntry : DeviceListEntry {
    std::mutex lock;
    std::vector<int> delays;
    std::atomic<int> count{0};
    void RequestSync(int delayMs) override {
        std::lock_guard<std::mutex> guard(lock);
        delays.push_back(delayMs);
        count.fetch_add(1);
    }
    // This entry ignores light frame requests; only sync requests are recorded.
    void LightFramesWanted() override {}
};

TEST_F(MousePadSimTest, OnlyTheSyncValueArmsTheHalfSecondSync) {
    struct Case {
        uint16_t value;
        bool arms;
    };
    // Only 0x0401 arms the sync. Values that differ from it in either byte, including its
    // byte-swapped form 0x0104, must not.
    const Case cases[] = {{0x0401, true},  {0x0402, false}, {0x0403, false}, {0x0400, false},
                          {0x1001, false}, {0x0000, false}, {0xFFFF, false}, {0x0104, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        RecordingEntry entry;
        test::ListEntryObserver observer(entry);
        // The observer is detached after each case, so the device never keeps a pointer to the
        // `entry` and `observer` that go out of scope at the end of the iteration.
        device_->SetObserver(&observer);
        device_->HandleEventCode(c.value);
        device_->SetObserver(nullptr);
        EXPECT_EQ(entry.delays, c.arms ? std::vector<int>{500} : std::vector<int>{});
    }
}

TEST_F(MousePadSimTest, TheInputThreadReadsThePadsReportsAndEndsOnClose) {
    RecordingEntry entry;
    test::ListEntryObserver observer(entry);
    device_->SetObserver(&observer);
    Arrive();
    // OpenSecondary opens the pad's event row and starts the thread that reads its reports. Both
    // are checked before any event is sent.
    device_->OpenSecondary(PathOfRow(*bus_, kMousePadEventRow), kKindMousePad);
    ASSERT_TRUE(device_->IsInputThreadRunning(kKindMousePad));
    ASSERT_TRUE(device_->IsSecondaryOpen(kKindMousePad));
    // Unknown values first: they must be read and dropped, the sync value still counted.
    for (uint16_t value : {0x0402, 0x0999, 0x0401}) {
        ASSERT_TRUE(bus_->SendDeviceEvent(sim::SimDevice::MousePad, value));
    }
    // The test polls for up to ten seconds, 1 ms at a time, until the thread has asked for at
    // least one sync.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (entry.count.load() < 1 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // CloseSecondary must both stop the thread and close the secondary interface.
    device_->CloseSecondary(kKindMousePad);
    EXPECT_FALSE(device_->IsInputThreadRunning(kKindMousePad));
    EXPECT_FALSE(device_->IsSecondaryOpen(kKindMousePad));
    {
        // The lock is taken because the input thread wrote `delays`. Three events give exactly one
        // 500 ms request.
        std::lock_guard<std::mutex> guard(entry.lock);
        EXPECT_EQ(entry.delays, std::vector<int>{500});
    }
    device_->SetObserver(nullptr);
}

TEST_F(MousePadSimTest, APadUnpluggedWhileItsThreadReadsStopsCleanly) {
    Arrive();
    device_->OpenSecondary(PathOfRow(*bus_, kMousePadEventRow), kKindMousePad);
    ASSERT_TRUE(device_->IsInputThreadRunning(kKindMousePad));
    bus_->Unplug(sim::SimPath::MousePad);
    // With the pad gone, the commit must fail. CloseSecondary must still end a thread whose reads
    // are failing.
    const CommitOutcome outcome = device_->CommitLighting(Light(1, 1, 1, 0, 0, 0, 0));
    EXPECT_TRUE(outcome.DeviceFailed());
    device_->CloseSecondary(kKindMousePad);
    EXPECT_FALSE(device_->IsInputThreadRunning(kKindMousePad));
}

// Waits until every light of the pad's colour list satisfies `accept` (the preview's thread
// paints them); false after ten seconds.
template <class Accept>
bool LightsBecome(const CZidiraMousePadDevice& pad, Accept accept) {
    // Each pass checks every light and sleeps 1 ms if any light is rejected. With no lights, `all`
    // stays true and the first pass returns true.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        bool all = true;
        for (int light = 0; light < pad.LightCount(); ++light) {
            all = all && accept(pad.GetLightColor(light));
        }
        if (all) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST_F(MousePadSimTest, ThePreviewPaintsThePadsLightsInTheStoredLighting) {
    Arrive();
    // After an arrival the preview animation is already running, before any commit.
    ASSERT_TRUE(device_->IsAnimationRunning());
    // Static (mode 3) in one colour: every light shows it.
    ASSERT_TRUE(device_->CommitLighting(Light(3, 4, 2, 0, 0x11, 0x22, 0x33)).ReachedDevice());
    // The mask drops the top byte. The accepted value 0x332211 for red 0x11, green 0x22 and blue
    // 0x33 puts red in the lowest byte.
    EXPECT_TRUE(LightsBecome(*device_, [](uint32_t c) { return (c & 0xFFFFFFu) == 0x332211u; }));
    // Off (mode 8): every light dark.
    ASSERT_TRUE(device_->CommitLighting(Light(8, 4, 2, 0, 0x11, 0x22, 0x33)).ReachedDevice());
    EXPECT_TRUE(
        LightsBecome(*device_, [](uint32_t c) { return (c & 0xFFFFFFu) == 0 || c >> 24 == 0; }));
    device_->StopAnimation();
    EXPECT_FALSE(device_->IsAnimationRunning());
}

}  // namespace
}  // namespace rerov::test
