// The mouse device object against the simulated mouse, by cable and through its receiver:
// the bytes that land in the mouse's memory for each operation, the mouse's own reports,
// and what a refusal, a vanishing mouse or a receiver out of reach leave behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "devices/audio_light_input.h"
#include "devices/macro_blob.h"
#include "devices/mouse/mouse_report_codes.h"
#include "devices/mouse/shoot_data.h"
#include "devices/mouse/stage_rules.h"
#include "profiles/mouse_profile_data.h"
#include "tests/devices/keyboard/keyboard_files.h"
#include "tests/devices/mouse/mouse_test_support.h"
#include "tests/support/list_entry_observer.h"

namespace rerov::test {
namespace {

using mouse::kActiveStageByte;
using mouse::kFirstStageByte;
using mouse::kStageSize;

// The first position of each button in the simulated mouse's factory key table.
int FirstPositionOf(int button) {
    // A linear scan returns the earliest position holding the button, or -1 if none does.
    for (int p = 0; p < sim::MouseModel::kKeyPositions; ++p) {
        if (sim::kMouseButtonAtPosition[p] == button) return p;
    }
    return -1;
}

// Copies count bytes starting at at; the range must lie within from.
std::vector<uint8_t> Bytes(const std::vector<uint8_t>& from, size_t at, size_t count) {
    return std::vector<uint8_t>(from.begin() + static_cast<ptrdiff_t>(at),
                                from.begin() + static_cast<ptrdiff_t>(at + count));
}

TEST_F(MouseSimTest, ReadOutMapsEveryButtonToTheFirstPositionOfItsFactoryCode) {
    // Cable first, then receiver, on a freshly set-up fixture so nothing from the cable run
    // carries over.
    for (bool receiver : {false, true}) {
        SCOPED_TRACE(receiver ? "receiver" : "cable");
        if (receiver) {
            device_.reset();
            SetUp();
        }
        Arrive(receiver);
        const std::array<uint8_t, mouse::kButtonCount> map = device_->MapMouseButtons();
        for (int b = 0; b < mouse::kButtonCount; ++b) {
            EXPECT_EQ(map[static_cast<size_t>(b)], FirstPositionOf(b)) << "button " << b;
            // The position snapshot must agree with the button map returned by the read-out.
            EXPECT_EQ(device_->PositionMapsSnapshot()->keyPosition.at(static_cast<uint8_t>(b)),
                      FirstPositionOf(b));
        }
        EXPECT_EQ(device_->Scale().sensorCode, sim::MouseModel::kSensorCode);
    }
}

TEST_F(MouseSimTest, TheBlockCarriesStagesReportRateLightingPresetAndScreenAsGiven) {
    Arrive();
    // 2560 by 1440 is 0x0A00 and 0x05A0, which appear as 00 0A A0 05 at the screen bytes below.
    ASSERT_TRUE(device_->RecordScreenSize({2560, 1440}));
    const std::vector<DpiStage> three{{1, 0, 10, 11, 0xA1, 0xA2, 0xA3},
                                      {1, 1, 49, 50, 0xB1, 0xB2, 0xB3},
                                      {0, 0, 80, 80, 0xC1, 0xC2, 0xC3}};
    // A profile of three stages; the first selected correction preset is sent, the later
    // one not.
    EditProfile([](Json::Value& device) {
        device["DPIStages"]["StageDPIs"].resize(3);
        device["CorrectInfo"][0]["CorrectSelect"] = 0;
        device["CorrectInfo"][1]["CorrectSelect"] = 1;
        Json::Value third(Json::objectValue);
        third["CorrectPixThresh"] = 99;
        third["CorrectMinSq"] = 98;
        third["CorrectSelect"] = 1;
        device["CorrectInfo"].append(third);
    });
    // A fresh object (as at start-up) takes the three stages; the page changes them all.
    MakeDevice();
    Arrive(false, false);
    ASSERT_EQ(device_->GetStages().size(), 3u);
    ASSERT_TRUE(device_->CommitStages(three).ReachedDevice());
    ASSERT_TRUE(device_->CommitReportRate(7).ReachedDevice());
    LightSetting light = device_->Lighting().Setting();
    light.bytes[LightSetting::kMode] = 12;
    light.bytes[LightSetting::kBrightness] = 2;
    ASSERT_TRUE(device_->CommitLighting(light).ReachedDevice());

    const std::vector<uint8_t> block = Block(0);
    ASSERT_EQ(block.size(), mouse::kParameterBlockSize);
    // Values 10 and 11 go out as two little-endian words, 10 0 and 11 0.
    EXPECT_EQ(Bytes(block, kFirstStageByte, 9),
              (std::vector<uint8_t>{1, 0, 10, 0, 11, 0, 0xA1, 0xA2, 0xA3}));
    EXPECT_EQ(Bytes(block, kFirstStageByte + 2 * kStageSize, 9),
              (std::vector<uint8_t>{0, 0, 80, 0, 80, 0, 0xC1, 0xC2, 0xC3}));
    // The fourth and fifth stages the profile does not have are sent as zeros.
    EXPECT_EQ(Bytes(block, kFirstStageByte + 3 * kStageSize, 2 * kStageSize),
              std::vector<uint8_t>(2 * kStageSize, 0));
    EXPECT_EQ(block[mouse::kReportRateByte], 7) << "sent as stored, not clamped";
    EXPECT_EQ(device_->ReportRateOption(), 0) << "only the option shown is clamped";
    const std::vector<int32_t>& codes = device_->NameLists().modeCodes;
    ASSERT_FALSE(codes.empty());
    // Mode 12 is past the mouse's coded modes, so the first mode code is sent.
    EXPECT_EQ(block[mouse::kModeByte], static_cast<uint8_t>(codes[0])) << "mode 12 as mode 0";
    EXPECT_EQ(block[mouse::kBrightnessByte], 2);
    EXPECT_EQ(block[mouse::kFlagByte], 1);
    EXPECT_EQ(Bytes(block, mouse::kScreenWidthByte, 4),
              (std::vector<uint8_t>{0x00, 0x0A, 0xA0, 0x05}));
    EXPECT_EQ(block[mouse::kCorrectMinimumByte], 4);
    EXPECT_EQ(block[mouse::kCorrectThresholdByte], 20);

    // What was sent is what the profile keeps; the screen size is the window's last one.
    MakeDevice();
    ASSERT_TRUE(device_->ApplyProfile());
    EXPECT_EQ(device_->GetStages(), three);
    EXPECT_EQ(mouse::ReportRateStage(device_->SystemSettings()), 7);
    EXPECT_EQ(device_->LastScreenSize(), (ScreenSize{2560, 1440}));
}

// Pointer settings are only saved: nothing is sent and the mouse's parameter area stays byte for
// byte the same.
TEST_F(MouseSimTest, PointerSettingsAreSavedButNeverSent) {
    Arrive();
    const std::vector<uint8_t> before = Firmware().ParameterArea();
    MouseSystemSettings pointer;
    pointer.words = {PackHalves(700, 4), PackHalves(0, 1), PackHalves(6, 3)};
    const CommitOutcome outcome = device_->CommitMouseSystem(pointer);
    EXPECT_EQ(outcome.save, SaveResult::Saved);
    EXPECT_TRUE(trace_.Sent().empty());
    EXPECT_EQ(Firmware().ParameterArea(), before);
    EXPECT_EQ(device_->SystemSettings().words[0], pointer.words[0]);
}

// On arrival the mouse's own lighting and stage win (its block is read into the profile),
// unless the profile holds edits made while the mouse was away: those reach it first, and
// nothing read from it replaces them.
TEST_F(MouseSimTest, EditsMadeWhileTheMouseWasAwayWinOverItsOwnOnArrival) {
    // The cable is plugged but the mouse has not arrived, so the commits below are saved without
    // reaching it.
    bus_->Plug(sim::SimPath::MouseCable);
    // The mouse's own brightness is 1, so a 3 after arrival can only come from the edit.
    ASSERT_TRUE(Firmware().SetParameterByte(mouse::kBrightnessByte, 1));
    ASSERT_TRUE(device_->OpenProfile());
    LightSetting edit = device_->Lighting().Setting();
    edit.bytes[LightSetting::kBrightness] = 3;
    edit.bytes[LightSetting::kRed] = 0x42;
    const CommitOutcome away = device_->CommitLighting(edit);
    ASSERT_EQ(away.save, SaveResult::Saved);
    ASSERT_FALSE(away.ReachedDevice());
    ASSERT_TRUE(device_->CommitActiveStage(2).save == SaveResult::Saved);
    // On arrival the unsent edits reach the mouse first, and its block does not override them.
    Arrive(false, false);
    EXPECT_EQ(device_->Lighting().Setting().bytes[LightSetting::kBrightness], 3);
    EXPECT_EQ(device_->ProfileLighting().bytes[LightSetting::kRed], 0x42);
    EXPECT_EQ(device_->ActiveStage(), 2);
    EXPECT_EQ(Block()[mouse::kBrightnessByte], 3) << "the edit reached the mouse";
    EXPECT_EQ(Block()[mouse::kRedByte], 0x42);
    EXPECT_EQ(Block()[kActiveStageByte], 2);
    CMouseProfiledata stored;
    ASSERT_FALSE(stored.LoadProfile(device_->ProfilePath()).isNull());
    // Once sent, the profile no longer marks edits as unsent, so the next read is taken from the
    // mouse.
    EXPECT_FALSE(stored.HasUnsentEdits()) << "sent: the mark is cleared";

    // Nothing unsent now: the next arrival takes the mouse's own lighting again.
    ASSERT_TRUE(Firmware().SetParameterByte(mouse::kBrightnessByte, 1));
    device_->ReadAll();
    EXPECT_EQ(device_->Lighting().Setting().bytes[LightSetting::kBrightness], 1);
    EXPECT_EQ(device_->ProfileLighting().bytes[LightSetting::kBrightness], 1);
}

// With the mouse on profile 3, the read must fetch the block at that profile's offset, 384.
TEST_F(MouseSimTest, ReadsTheBlockOfTheMousesCurrentProfile) {
    Arrive();
    ASSERT_TRUE(Firmware().SetCurrentProfile(3));
    const size_t at = Firmware().BlockOffset(3);
    ASSERT_EQ(at, 384u);
    ASSERT_TRUE(Firmware().SetParameterByte(at + mouse::kBrightnessByte, 1));
    ASSERT_TRUE(Firmware().SetParameterByte(at + kActiveStageByte, 4));
    ASSERT_TRUE(Firmware().SetParameterByte(at + mouse::kReadBackZeroByte, 0x55));
    ASSERT_EQ(device_->ReadParameterBlock(), kResultSuccess);

    // First a one-byte read at offset 0, then the block at 384.
    const std::vector<CommandReport> reads = trace_.Sent(kCmdReadParameters);
    ASSERT_EQ(reads.size() >= 2, true);
    EXPECT_EQ(reads.front().DataOffset(), 0);
    EXPECT_EQ(reads.front().DataLength(), 1);
    EXPECT_EQ(reads[1].DataOffset(), 384);
    EXPECT_EQ(device_->DeviceLightRecord().profile, 3);
    EXPECT_EQ(device_->Lighting().Setting().bytes[LightSetting::kBrightness], 1);
    EXPECT_EQ(device_->ActiveStage(), 4);
    // The 0x55 on the mouse is cleared in the copy, as the codec does.
    EXPECT_EQ(device_->BlockCopy()[mouse::kReadBackZeroByte], 0);
}

TEST_F(MouseSimTest, AnUnreadBlockKeepsTheStoredLighting) {
    Connect();
    device_->ApplyProfile();
    const LightSetting stored = device_->Lighting().Setting();
    // A refused read, and later a lost link, must both leave the stored lighting as it was.
    bus_->InjectFault(sim::SimPath::MouseCable,
                      {sim::SimFault::Kind::StatusFF, 2, kCmdReadParameters});
    EXPECT_NE(device_->ReadParameterBlock(), kResultSuccess);
    EXPECT_EQ(device_->Lighting().Setting(), stored);
    device_->MainLink().SetConnected(false);
    EXPECT_EQ(device_->ReadParameterBlock(), kResultNoReply);
    EXPECT_EQ(device_->Lighting().Setting(), stored);
}

TEST_F(MouseSimTest, ReportsOfTheMousesOwnButtons) {
    struct Case {
        uint16_t value;
        int profile;
        int blockStage;
    };
    // -1: the block copy's active stage stays what the mouse's block said.
    const Case cases[] = {{0x1123, 3, 2}, {0x1003, 3, -1}, {0x1203, 0, -1}, {0x0400, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Each case starts from a fresh fixture so the previous report's profile does not carry
        // over.
        device_.reset();
        SetUp();
        Arrive();
        const int stageRead = device_->BlockCopy()[kActiveStageByte];
        device_->HandleEventCode(c.value);
        EXPECT_EQ(device_->DeviceLightRecord().profile, c.profile);
        EXPECT_EQ(device_->BlockCopy()[kActiveStageByte],
                  c.blockStage < 0 ? stageRead : c.blockStage);
        EXPECT_EQ(device_->CurrentOnboardProfile(), c.profile);
    }
    // Headless, the UI thread's part ran at once: the stage the mouse chose is the object's,
    // and the profile keeps it; nothing goes back to the mouse, which chose it.
    trace_.Clear();
    device_->HandleEventCode(0x1123);
    EXPECT_EQ(device_->ActiveStage(), 2);
    CMouseProfiledata stored;
    ASSERT_FALSE(stored.LoadProfile(device_->ProfilePath()).isNull());
    stored.ReadDpiStages();  // the active stage is read with the stages
    EXPECT_EQ(stored.GetActiveStage(), 2);
    // The stage came from the mouse, so nothing is written back to it.
    EXPECT_TRUE(trace_.Sent(kCmdWriteParameters).empty());
    device_->HandleEventCode(0x0403);
    EXPECT_EQ(device_->ReactiveFlashes(), 1u);
}

// Polls `accept` until it holds, for up to ten seconds: the preview's thread paints at its
// own pace.
bool Eventually(const std::function<bool()>& accept) {
    // Polls every millisecond and checks once more at the deadline, so a state reached at the last
    // moment still counts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (accept()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return accept();
}

// The top byte of a colour is its brightness.
uint8_t BrightnessOf(uint32_t colour) { return static_cast<uint8_t>(colour >> 24); }

TEST_F(MouseSimTest, ThePreviewPaintsTheLightsAndFlashesOnTheMousesReport) {
    Arrive();
    ASSERT_TRUE(device_->IsAnimationRunning());
    // The simulated mouse's block: mode 1, every light one wheel colour moving along it.
    const uint32_t first = device_->GetLightColor(0);
    EXPECT_TRUE(Eventually([&] {
        const uint32_t now = device_->GetLightColor(0);
        return now != first && BrightnessOf(now) != 0 && now == device_->GetLightColor(14);
    }));

    // The reactive mode at the slowest pace: dark until the mouse reports a press.
    LightSetting setting = device_->Lighting().Setting();
    // Mode 6 at speed 0 with one colour stays dark until a flash report comes.
    setting.bytes[LightSetting::kMode] = 6;
    setting.bytes[LightSetting::kSpeed] = 0;
    setting.bytes[LightSetting::kBrightness] = 4;
    setting.bytes[LightSetting::kMultiColor] = 0;
    device_->SetLightSetting(setting);
    EXPECT_TRUE(Eventually([&] { return BrightnessOf(device_->GetLightColor(3)) == 0; }));
    // 0x0403 is the reactive flash report.
    device_->HandleEventCode(0x0403);
    EXPECT_TRUE(Eventually([&] { return BrightnessOf(device_->GetLightColor(3)) > 200; }));

    // The mouse gone: the thread ends at once.
    device_->StopAnimation();
    EXPECT_FALSE(device_->IsAnimationRunning());
}

TEST_F(MouseSimTest, TheSoundModeLightsTheMouseFromTheSpectrumTheWindowHandsIt) {
    Arrive();
    ASSERT_FALSE(device_->UsesAudioLighting());
    AudioLightSetting audio;
    // Dim blue background 40, bright green foreground.
    audio.bytes[AudioLightSetting::kBackground + 2] = 40;   // a dim blue background
    audio.bytes[AudioLightSetting::kForeground + 1] = 255;  // a green foreground
    device_->SetAudioLightSetting(PackAudioLight(audio));
    LightSetting setting = device_->Lighting().Setting();
    setting.bytes[LightSetting::kMode] = 11;
    setting.bytes[LightSetting::kBrightness] = 4;
    setting.bytes[LightSetting::kDirection] = 1;  // the first band on the first group
    device_->SetLightSetting(setting);
    EXPECT_TRUE(device_->UsesAudioLighting()) << "the window would not capture the sound";

    const auto green = [&](int light) {
        const uint32_t colour = device_->GetLightColor(light);
        return (colour & 0xFFFFFFu) == 0x00FF00u && BrightnessOf(colour) > 200;
    };
    // Silence: the background. Then the first band loud, as the window hands it: the first
    // group (lights 0 and 13) lights up, the last group (6, 14, 7) stays in the background.
    EXPECT_TRUE(Eventually([&] { return device_->GetLightColor(0) == 0xFF280000u; }));
    // 125 int32 values make the 500 bytes handed over below.
    std::array<int32_t, 125> spectrum{};
    spectrum[0] = 2000;
    // Spectra come about ten times a second; the preview takes each as the latest sound.
    EXPECT_TRUE(Eventually([&] {
        // Handed inside the poll so each try feeds a fresh spectrum, as the window does
        // repeatedly.
        device_->OnAudioSpectrum(reinterpret_cast<const uint8_t*>(spectrum.data()), 500);
        return green(0) && green(13);
    }));
    EXPECT_FALSE(green(7));
    EXPECT_FALSE(green(14));
}

// Counts sync requests; atomic because the input thread calls it while the test thread reads it.
struct SyncCounter : DeviceListEntry {
    std::atomic<int> requests{0};
    void RequestSync(int /*delayMs*/) override { requests.fetch_add(1); }
    void LightFramesWanted() override {}
};

TEST_F(MouseSimTest, TheInputThreadReadsTheMousesReportsOnEitherPath) {
    for (bool receiver : {false, true}) {
        SCOPED_TRACE(receiver ? "receiver" : "cable");
        device_.reset();
        SetUp();
        SyncCounter entry;
        test::ListEntryObserver observer(entry);
        device_->SetObserver(&observer);
        Arrive(receiver);
        // The event row differs by path, so the secondary interface is opened on the matching one.
        const int row = receiver ? kMouseReceiverEventRow : kMouseCableEventRow;
        device_->OpenSecondary(test::PathOfRow(*bus_, row),
                               receiver ? kKindMouseReceiver : kKindMouse);
        ASSERT_TRUE(device_->IsInputThreadRunning(receiver ? kKindMouseReceiver : kKindMouse));
        // 0x0401 asks for a sync and 0x1132 is profile 2, stage 3.
        ASSERT_TRUE(bus_->SendDeviceEvent(sim::SimDevice::Mouse, 0x0401));
        ASSERT_TRUE(bus_->SendDeviceEvent(sim::SimDevice::Mouse, 0x1132));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits up to ten seconds for both reports to be handled by the input thread.
        while ((entry.requests.load() < 1 || device_->DeviceLightRecord().profile != 2) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Exactly one sync request: the profile report must not cause another.
        EXPECT_EQ(entry.requests.load(), 1);
        EXPECT_EQ(device_->DeviceLightRecord().profile, 2);
        EXPECT_EQ(device_->BlockCopy()[kActiveStageByte], 3);
        // Closed and detached before entry and observer end with this iteration.
        device_->CloseSecondary(receiver ? kKindMouseReceiver : kKindMouse);
        device_->SetObserver(nullptr);
    }
}

TEST_F(MouseSimTest, ButtonsAndMacrosReachTheKeyTableNumberedInOrderOfFirstUse) {
    Arrive();
    WriteMacros(device_->ProfileFolder(), 6, {{2, Steps(2)}, {5, Steps(4)}});
    std::vector<KeyEntry> keys = device_->KeyList();
    ASSERT_EQ(keys.size(), static_cast<size_t>(mouse::kButtonCount));
    // Macro numbers follow first use: right (macro 5) gets 0 and forward (macro 2) gets 1.
    keys[1].current = {0, 0x70, 5, 0, 0};  // right button: macro 5, used first
    keys[3].current = {0, 0x70, 2, 0, 0};  // forward: macro 2
    keys[4].current = {0, 0x70, 9, 0, 0};  // back: a macro that no longer exists
    const CommitOutcome outcome = device_->CommitKeys(keys);
    ASSERT_TRUE(outcome.ReachedDevice()) << CommitFailureText(outcome, "mouse");

    const std::vector<uint8_t> table = Firmware().KeyTable();
    const auto at = [&](int button) {
        return Bytes(table, static_cast<size_t>(3 * FirstPositionOf(button)), 3);
    };
    EXPECT_EQ(at(1), (std::vector<uint8_t>{0x70, 0, 0}));
    EXPECT_EQ(at(3), (std::vector<uint8_t>{0x70, 1, 0}));
    // Macro 9 has no file, so back goes out with its factory code.
    EXPECT_EQ(at(4), (std::vector<uint8_t>{0x10, 0x08, 0})) << "stale macro sent as default";
    // The left button's second factory position keeps its factory code.
    EXPECT_EQ(Bytes(table, 3 * 12, 3), (std::vector<uint8_t>{0x10, 0x01, 0}));
    const std::vector<uint8_t> macros = Firmware().MacroArea();
    // Macro 5's four steps come first and macro 2's two second, matching the numbering.
    const std::vector<uint8_t> blob =
        EncodeMacroBlob({MacroBlobMacro(4, MacroBlobEvent{}), MacroBlobMacro(2)});
    ASSERT_GE(macros.size(), blob.size());
    // The macro count, two, sits at byte 4 of the area.
    EXPECT_EQ(macros[4], 2) << "two macros";
    EXPECT_EQ(Bytes(macros, 0, 4), Bytes(blob, 0, 4));
}

TEST_F(MouseSimTest, TheOnlyButtonWithTheLeftClickIsNotOpenedForEditing) {
    Arrive();
    const KeyAssignment left{0, 0x10, 0x01, 0, 0};
    const KeyAssignment macro{0, 0x70, 0, 0, 0};
    struct Case {
        std::vector<std::pair<int, KeyAssignment>> edits;  // on top of the factory list
        std::vector<int> refused;                          // the buttons refused
    };
    const Case cases[] = {
        {{}, {0}},
        {{{3, left}}, {}},               // two buttons click left: either may change
        {{{0, macro}, {3, left}}, {3}},  // the left click moved to forward
        {{{0, macro}}, {}},              // none has it: nothing to keep
    };
    for (const Case& c : cases) {
        std::vector<KeyEntry> keys = device_->KeyList();
        // Each case starts from the factory list so earlier edits do not carry over.
        for (KeyEntry& entry : keys) entry.current = entry.defaults;
        for (const auto& [button, assignment] : c.edits) {
            keys[static_cast<size_t>(button)].current = assignment;
        }
        ASSERT_TRUE(device_->CommitKeys(keys).ReachedDevice());
        // Runs one past each end so that indices outside the buttons also give no refusal.
        for (int b = -1; b <= mouse::kButtonCount; ++b) {
            const bool refused =
                std::find(c.refused.begin(), c.refused.end(), b) != c.refused.end();
            EXPECT_EQ(device_->KeyEditRefusal(b), refused ? "message_text_6" : "")
                << "button " << b << " after " << c.edits.size() << " edits";
        }
    }
}

TEST_F(MouseSimTest, AProfileGoesToTheMouseInTheApplyOrder) {
    Arrive(true);
    WriteMacros(device_->ProfileFolder(), 1, {{0, Steps(2)}});
    EditProfile([](Json::Value& device) {
        // 0x700000 becomes the key table entry 0x70, 0, 0 checked at the end.
        device["KeyList"][5]["Assignment"] = 0x700000;  // resolution up plays macro 0
    });
    trace_.Clear();
    const CommitOutcome outcome = device_->CommitProfile(ProfileCommit::Load);
    ASSERT_TRUE(outcome.ReachedDevice()) << CommitFailureText(outcome, "mouse");
    std::vector<uint8_t> order;
    for (const CommandReport& sent : trace_.Sent()) {
        const uint8_t command = sent.Command();
        const bool data = command == kCmdWriteParameters || command == kCmdWriteMacroData ||
                          command == kCmdWriteKeyTable;
        // Runs of the same write command count once, so the order shows one entry per data kind.
        if (data && (order.empty() || order.back() != command)) order.push_back(command);
    }
    EXPECT_EQ(order,
              (std::vector<uint8_t>{kCmdWriteParameters, kCmdWriteMacroData, kCmdWriteKeyTable}));
    EXPECT_EQ(Bytes(Firmware().KeyTable(), static_cast<size_t>(3 * FirstPositionOf(5)), 3),
              (std::vector<uint8_t>{0x70, 0, 0}));
}

TEST_F(MouseSimTest, ThePowerStatusThroughTheReceiver) {
    Arrive(true);
    device_->ReadPowerStatus();
    const std::array<uint8_t, kPowerStatusSize> status = device_->PowerStatus();
    EXPECT_EQ(status[kPowerLinkTypeByte], 1);
    EXPECT_GT(status[kPowerBatteryByte], 0);
    // Taken out of reach, the receiver reports the link as not alive.
    ASSERT_TRUE(bus_->SetInReach(sim::SimPath::MouseReceiver, false));
    EXPECT_FALSE(device_->IsReceiverLinkAlive());
}

TEST_F(MouseSimTest, MacrosPastTheMousesCapacityAreNotSentNorIsTheKeyTable) {
    Arrive();
    // One macro unit on the mouse, so the 40-step macro cannot fit.
    ASSERT_TRUE(Firmware().SetInfoByte(sim::MouseModel::kInfoMacroUnits, 1));
    WriteMacros(device_->ProfileFolder(), 1, {{0, Steps(40)}});
    std::vector<KeyEntry> keys = device_->KeyList();
    keys[2].current = {0, 0x70, 0, 0, 0};
    const std::vector<uint8_t> table = Firmware().KeyTable();
    const CommitOutcome outcome = device_->CommitKeys(keys);
    // 16 + 2 + 4 + 160 bytes against 128: (182 - 128) / 4 + 1.
    EXPECT_EQ(outcome.download.report, 14);
    // A macro that does not fit stops both the macro and the key table download, leaving the table
    // unchanged.
    EXPECT_TRUE(trace_.Sent(kCmdWriteMacroData).empty());
    EXPECT_TRUE(trace_.Sent(kCmdWriteKeyTable).empty());
    EXPECT_EQ(Firmware().KeyTable(), table);
}

TEST_F(MouseSimTest, ARefusedOrBrokenDownloadIsReportedAndTheProfileKept) {
    struct Case {
        const char* name;
        sim::SimFault::Kind fault;
        uint8_t command;
    };
    // Each case fails one command once: a refusal of the key table, a refusal of the macros, or a
    // disconnect during the macros.
    const Case cases[] = {
        {"key table refused", sim::SimFault::Kind::StatusFE, kCmdWriteKeyTable},
        {"macros refused", sim::SimFault::Kind::StatusFF, kCmdWriteMacroData},
        {"mouse gone during the macros", sim::SimFault::Kind::DisconnectDuring, kCmdWriteMacroData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device_.reset();
        // A fresh fixture per case, so an earlier fault or edit does not carry over.
        SetUp();
        Arrive();
        WriteMacros(device_->ProfileFolder(), 1, {{0, Steps(2)}});
        std::vector<KeyEntry> keys = device_->KeyList();
        keys[2].current = {0, 0x70, 0, 0, 0};
        bus_->InjectFault(sim::SimPath::MouseCable, {c.fault, 1, c.command});
        const CommitOutcome outcome = device_->CommitKeys(keys);
        EXPECT_TRUE(outcome.DeviceFailed());
        EXPECT_TRUE(outcome.download.Failed());
        EXPECT_FALSE(CommitFailureText(outcome, "mouse").empty());
        // The profile is still saved although the mouse failed.
        EXPECT_EQ(outcome.save, SaveResult::Saved);
        EXPECT_EQ(device_->KeyList()[2].current.type, 0x70) << "the object keeps the edit";
        if (c.command == kCmdWriteMacroData) {
            // A failure in the macros must stop the key table that follows them.
            EXPECT_TRUE(trace_.Sent(kCmdWriteKeyTable).empty()) << "no key table after it";
        }
    }
}

TEST_F(MouseSimTest, TheShootingBlobOfFourFilesLandsInTheShootingMemory) {
    Arrive(true);
    const std::filesystem::path folder = device_->ProfileFolder();
    // Guns 0, 1 and 3 get 3, 4 and 6 events; gun 2 has no file.
    for (int gun : {0, 1, 3}) {
        Json::Value file(Json::objectValue);
        file["Events"] = Json::Value(Json::arrayValue);
        for (int i = 0; i < 3 + gun; ++i) file["Events"].append(MacroStep(1, i, "down", "7"));
        ASSERT_TRUE(JsonFileIO::WriteJsonFile(mouse::ShootFilePath(folder, gun), file));
    }
    const std::vector<uint8_t> blob = mouse::BuildShootBlob(folder);
    const CommitOutcome outcome = device_->CommitShootData();
    ASSERT_TRUE(outcome.ReachedDevice()) << CommitFailureText(outcome, "mouse");
    const std::vector<uint8_t> area = Firmware().ShootArea();
    ASSERT_GE(area.size(), blob.size());
    EXPECT_EQ(Bytes(area, 0, blob.size()), blob);
    // Header bytes: 0xAA 0x55, the size's low byte (92 fits in one byte), 0, a pattern count of 4,
    // and 0.
    EXPECT_EQ(Bytes(blob, 0, 6),
              (std::vector<uint8_t>{0xAA, 0x55, static_cast<uint8_t>(blob.size()), 0, 4, 0}));
    // The missing third file is a pattern without events.
    const size_t third = blob[16 + 4] | (blob[16 + 5] << 8);
    EXPECT_EQ(blob[third], 0);
    // 16 + 8 + 16 + 4 x 13 events = 92 bytes.
    EXPECT_EQ(blob.size(), 16u + 8 + 16 + 4 * (3 + 4 + 6));
}

// The patterns a button may be bound to are the gun files as they are: a named pattern, an
// unnamed one, a file that is no pattern and a missing one, in gun order; looking writes
// nothing.
TEST_F(MouseSimTest, ThePatternListIsTheGunFilesAsTheyAre) {
    const std::filesystem::path folder = device_->ProfileFolder();
    Json::Value named(Json::objectValue);
    named["Name"] = "recoil \u9632";
    named["Events"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < shoot::kPatternEvents; ++i) {
        named["Events"].append(MacroStep(1, 0, "down", "7"));
    }
    Json::Value unnamed = named;
    unnamed.removeMember("Name");
    Json::Value shortOne = named;
    // Five events, fewer than kPatternEvents, so the file is listed by name but not as a pattern.
    shortOne["Events"].resize(5);
    ASSERT_TRUE(JsonFileIO::WriteJsonFile(mouse::ShootFilePath(folder, 0), named));
    ASSERT_TRUE(JsonFileIO::WriteJsonFile(mouse::ShootFilePath(folder, 1), unnamed));
    ASSERT_TRUE(JsonFileIO::WriteJsonFile(mouse::ShootFilePath(folder, 2), shortOne));
    // Gun 3's file is removed so the list must show it as empty and not recreate it.
    std::filesystem::remove(mouse::ShootFilePath(folder, 3));
    device_->LoadNameLists();
    const std::vector<shoot::PatternChoice> expected = {
        {"recoil \u9632", true}, {"", true}, {"recoil \u9632", false}, {"", false}};
    EXPECT_EQ(device_->NameLists().patterns, expected);
    EXPECT_FALSE(std::filesystem::exists(mouse::ShootFilePath(folder, 3)));
}

TEST_F(MouseSimTest, AMouseOutOfReachGetsNothingAndEveryWriteEndsWithNoReply) {
    Arrive(true);
    WriteMacros(device_->ProfileFolder(), 1, {{0, Steps(2)}});
    // The receiver stays but the mouse is out of reach, so each operation may only ask the
    // receiver about its link.
    ASSERT_TRUE(bus_->SetInReach(sim::SimPath::MouseReceiver, false));
    const std::vector<uint8_t> area = Firmware().ParameterArea();
    struct Case {
        const char* name;
        std::function<int()> run;
    };
    const Case cases[] = {
        {"block", [&] { return device_->WriteParameterBlock({}).link; }},
        {"key table", [&] { return device_->DownloadKeyAssignments(0); }},
        {"macros", [&] { return device_->DownloadMacros({0}), device_->LastDownloadLink(); }},
        {"read", [&] { return device_->ReadParameterBlock(); }},
        {"shooting data", [&] { return device_->DownloadShootData().link; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace_.Clear();
        const int result = c.run();
        // Either result counts, since a download may report being broken off instead of no reply.
        EXPECT_TRUE(result == kResultNoReply || result == kDownloadBrokenOff) << result;
        for (const CommandReport& sent : trace_.Sent()) {
            EXPECT_EQ(sent.Command(), kCmdQueryReceiverLink) << "only the receiver was asked";
        }
    }
    // Nothing reached the mouse's parameters.
    EXPECT_EQ(Firmware().ParameterArea(), area);
    EXPECT_FALSE(device_->ReadGeometry());
    EXPECT_EQ(device_->ReadOutResult(), kResultNoReply);
}

TEST_F(MouseSimTest, AReadOutBrokenOffSaysWhichResultEndedIt) {
    struct Case {
        const char* name;
        sim::SimFault::Kind fault;
        uint8_t command;
        int result;
    };
    const Case cases[] = {
        {"information block refused", sim::SimFault::Kind::StatusFF, kCmdReadDeviceInfo,
         kResultStatusFF},
        {"key table refused", sim::SimFault::Kind::StatusFE, kCmdReadKeyTable, kResultStatusFE},
    };
    // Each case fails one read of the read-out; the final call runs with no fault and must
    // succeed.
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus_->InjectFault(sim::SimPath::MouseCable, {c.fault, 1, c.command});
        EXPECT_FALSE(device_->ReadGeometry());
        EXPECT_FALSE(device_->IsReadOut());
        // The result of the refused step is what the read-out reports.
        EXPECT_EQ(device_->ReadOutResult(), c.result);
    }
    EXPECT_TRUE(device_->ReadGeometry());
    EXPECT_EQ(device_->ReadOutResult(), kResultSuccess);
}

}  // namespace
}  // namespace rerov::test
