// The keyboard's per-key lighting data: palette maps and RGB tables of the custom colour
// slots, and the frames of the host-driven modes.

#include "devices/keyboard/light_tables.h"
#include "tests/devices/keyboard/keyboard_observed.h"

namespace rerov::test {
namespace {

using keyboard::BuildPaletteMap;
using keyboard::BuildRgbTable;
using keyboard::ColourWord;
using keyboard::LedColour;

// Red at full brightness; the fourth argument acts as brightness, as the scaling tests below show.
constexpr uint32_t kRed = ColourWord(0xFF, 0, 0, 0xFF);

TEST(LightTables, PaletteNibblesFollowTheLedNumber) {
    const std::vector<LedColour> lights{
        {6, kRed},                       // even: low nibble of byte 3
        {7, kRed},                       // odd: high nibble of byte 3
        {8, ColourWord(0, 0, 0, 0xFF)},  // black stays off
        {9, ColourWord(0, 0, 1, 0)},     // lit (brightness aside): high nibble of byte 4
        {kNoKeyboardPosition, kRed},     // no LED
        {40, kRed},                      // past the key-position count
    };
    // Forty positions, palette nibble 5. LED n owns a nibble of byte n / 2: LEDs 6 and 7 fill byte
    // 3 as 0x55, and LED 9 the high nibble of byte 4 as 0x50.
    const std::vector<uint8_t> map = BuildPaletteMap(lights, 40, 5);
    // The map is 64 bytes, room for 128 LEDs.
    ASSERT_EQ(map.size(), 64u);
    std::vector<uint8_t> expected(64, 0);
    expected[3] = 0x55;
    expected[4] = 0x50;
    EXPECT_EQ(map, expected);
}

TEST(LightTables, PaletteMapIgnoresLedsPastItsEnd) {
    // A keyboard with more positions than the map holds: LED 128 has no nibble.
    const std::vector<uint8_t> map = BuildPaletteMap({{127, kRed}, {128, kRed}}, 170, 3);
    EXPECT_EQ(map[63], 0x30);
    EXPECT_EQ(std::count(map.begin(), map.end(), 0), 63);
}

TEST(LightTables, RgbTableScalesByBrightnessAtTheLedsPlace) {
    const std::vector<LedColour> lights{
        {2, ColourWord(0xFF, 0x80, 0x10, 0x80)},
        {0, ColourWord(0xFF, 0xFF, 0xFF, 0xFF)},
        {kNoKeyboardPosition, kRed},
        {4, kRed},  // past the count
    };
    // Four positions, three bytes each, at position × 3. Each channel is multiplied by brightness
    // and divided by 256. At brightness 0xFF, 0xFF gives 0xFE; at 0x80, 0xFF gives 0x7F, 0x80
    // gives 0x40 and 0x10 gives 0x08.
    const std::vector<uint8_t> table = BuildRgbTable(lights, 4);
    EXPECT_EQ(table, (std::vector<uint8_t>{0xFE, 0xFE, 0xFE, 0, 0, 0, 0x7F, 0x40, 0x08, 0, 0, 0}));
}

// --- The device object ---

class KeyboardLightingData : public ObservedKeyboardTest {
  protected:
    static constexpr uint8_t kPositions = 100;
    static constexpr int kCustomSlot = 2;

    // Fixture: 100 key positions and lights 0–2 on LEDs 6, 7 and 10. The lighting is set to custom
    // mode 19 with custom group slot 2, and every light is cleared to colour 0 so each test starts
    // from black.
    void SetUp() override {
        ObservedKeyboardTest::SetUp();
        keyboard_->SetObserver(&view_);
        SetKeyPositionCount(kPositions);
        PositionMaps maps;
        // Lights 0..3 on LEDs 6, 7, 10 and (past the count) 120; light 4 has no LED.
        maps.lightPosition = {{0, 6}, {1, 7}, {2, 10}, {3, 120}, {4, kNoKeyboardPosition}};
        keyboard_->Publish(maps);
        LightingState state = keyboard_->Lighting().State();
        state.setting.bytes[LightSetting::kMode] = 19;
        state.setting.bytes[LightSetting::kRed] = 0xFF;
        state.setting.bytes[LightSetting::kCustomGroup] = kCustomSlot;
        keyboard_->Lighting().SetState(state);
        for (int light = 0; light < keyboard_->LightCount(); ++light) {
            keyboard_->SetLightColor(light, 0);
        }
    }
    void TearDown() override {
        keyboard_->SetObserver(nullptr);
        ObservedKeyboardTest::TearDown();
    }
    // The fixture's custom slot as held by the simulated keyboard; its first 64 bytes are the
    // palette map.
    std::vector<uint8_t> Slot() const { return Firmware().CustomColorSlot(kCustomSlot); }
    sim::KeyboardModel& Firmware() const { return bus_->Keyboard(); }

    QueueingPageView view_;
};

TEST_F(KeyboardLightingData, PaintingAKeyWritesThePaletteMapOfTheCustomSlot) {
    Connect();
    keyboard_->CommitCustomColours({0}, 4, 0);  // red is palette entry 4: nibble 5
    std::vector<uint8_t> slot = Slot();
    // Light 0 sits on LED 6, the low nibble of byte 3; painting light 1 on LED 7 then fills the
    // high nibble.
    EXPECT_EQ(slot[3], 0x05);
    keyboard_->CommitCustomColours({1}, 4, 0);
    slot = Slot();
    EXPECT_EQ(slot[3], 0x55);
    EXPECT_EQ(std::count(slot.begin(), slot.begin() + 64, 0), 63);
    EXPECT_EQ(keyboard_->GetLightColor(1), kRed);
    // Every 0x0B write must land inside slot 2's palette map, which starts at 2 × 512.
    for (const CommandReport& report : Sent(0x0B)) {
        EXPECT_GE(report.DataOffset(), kCustomSlot * 512);
        EXPECT_LT(report.DataOffset(), kCustomSlot * 512 + 64) << "written past the palette map";
    }

    // The group's colours went into the profile.
    CKeyboardProfiledata stored;
    LoadStored(&stored);
    const std::vector<KeyColor> colours = stored.ReadKeyColors(0, keyboard_->LightCount());
    EXPECT_EQ(colours[0], (KeyColor{0xFF, 0, 0, 0xFF}));
    EXPECT_EQ(colours[1], (KeyColor{0xFF, 0, 0, 0xFF}));
    // Light 2 was never painted and is stored as an empty KeyColor.
    EXPECT_EQ(colours[2], (KeyColor{}));
}

TEST_F(KeyboardLightingData, PaintingOutsideTheCustomModeOrWithoutAGroup) {
    Connect();
    // In mode 6 the paint is ignored entirely: the light stays 0 and nothing is sent.
    SetMode(6);
    keyboard_->CommitCustomColours({0}, 4, 0);
    EXPECT_EQ(keyboard_->GetLightColor(0), 0u);
    EXPECT_TRUE(Sent(0x0B).empty());

    SetMode(19);
    keyboard_->CommitCustomColours({0}, 4, -1);  // no group selected: only the light changes
    EXPECT_EQ(keyboard_->GetLightColor(0), kRed);
    EXPECT_TRUE(Sent(0x0B).empty());

    // A light index equal to LightCount is past the list, so nothing is sent.
    keyboard_->CommitCustomColours({keyboard_->LightCount()}, 4, 0);  // no such light
    EXPECT_TRUE(Sent(0x0B).empty());
}

TEST_F(KeyboardLightingData, FillingTheSlotLightsEveryLedInTheLastPaintedColour) {
    Connect();
    // Palette entry 6 is stored as nibble 7, so filling every LED makes every map byte 0x77.
    keyboard_->CommitCustomColours({2}, 6, -1);
    keyboard_->FillCustomSlot();
    const std::vector<uint8_t> slot = Slot();
    EXPECT_EQ(std::vector<uint8_t>(slot.begin(), slot.begin() + 64),
              std::vector<uint8_t>(64, 0x77));
    EXPECT_EQ(keyboard_->pauses, 0);

    bus_->InjectFault(sim::SimPath::KeyboardCable,
                      {sim::SimFault::Kind::StatusFE, 1, 0x0B, std::chrono::milliseconds(0)});
    keyboard_->FillCustomSlot();
    // pauses stays 0 for the clean fill and reaches 1 once a 0x0B report is refused.
    EXPECT_EQ(keyboard_->pauses, 1);
}

TEST_F(KeyboardLightingData, CustomColoursFromTheProfileGoOutAsAnRgbTable) {
    Connect();
    {
        CKeyboardProfiledata data;
        LoadStored(&data);
        std::vector<KeyColor> colours(static_cast<size_t>(keyboard_->LightCount()));
        colours[0] = {0x10, 0x20, 0x30, 0xFF};
        colours[2] = {0xFF, 0x80, 0x00, 0x80};
        colours[3] = {0xFF, 0xFF, 0xFF, 0xFF};  // LED past the count
        data.WriteCustomGroupIndex(1);
        ASSERT_TRUE(data.WriteKeyColors(colours, 1));
        ASSERT_TRUE(data.Save());
    }
    // Reopening the profile picks up its group-1 colours. WriteCustomColors then sends them as an
    // RGB table indexed by LED position.
    ASSERT_TRUE(keyboard_->OpenProfile());
    EXPECT_EQ(keyboard_->WriteCustomColors(), kResultSuccess);
    EXPECT_EQ(keyboard_->GetLightColor(2), ColourWord(0xFF, 0x80, 0x00, 0x80));
    const std::vector<uint8_t> slot = Slot();
    // Light 0 at full brightness scales 0x10, 0x20, 0x30 to 0x0F, 0x1F, 0x2F at LED 6's bytes
    // 18–20. Light 2 at brightness 0x80 gives 0x7F, 0x40, 0 at LED 10. Light 3's LED 120 is past
    // the 100 positions.
    std::vector<uint8_t> expected(kPositions * 3, 0);
    expected[18] = 0x0F;  // LED 6
    expected[19] = 0x1F;
    expected[20] = 0x2F;
    expected[30] = 0x7F;  // LED 10
    expected[31] = 0x40;
    EXPECT_EQ(std::vector<uint8_t>(slot.begin(), slot.begin() + kPositions * 3), expected);
}

TEST_F(KeyboardLightingData, FramesGoOutOnlyInTheHostDrivenModes) {
    Connect();
    keyboard_->SetLightColor(0, ColourWord(0x80, 0, 0, 0xFF));
    struct Case {
        int mode;
        bool sent;
    };
    // Only modes 29 and 30 send 0x12 frames; modes 5 and 19 send none.
    for (const Case& c : {Case{29, true}, Case{30, true}, Case{5, false}, Case{19, false}}) {
        SetMode(c.mode);
        ClearTrace();
        keyboard_->StreamLightFrame();
        keyboard_->WaitFramesSent();
        EXPECT_EQ(!Sent(0x12).empty(), c.sent) << "mode " << c.mode;
    }
    SetMode(29);
    keyboard_->StreamLightFrame();
    keyboard_->WaitFramesSent();
    const std::vector<uint8_t> frame = Firmware().LightFrame();
    // Light 0 sits on LED 6, so its 0x80 red at full brightness becomes 0x7F at byte 18, and every
    // other byte of the frame is zero.
    EXPECT_EQ(frame[18], 0x7F);
    EXPECT_EQ(std::count(frame.begin(), frame.begin() + kPositions * 3, 0), kPositions * 3 - 1);
    EXPECT_EQ(keyboard_->pauses, 0);
}

TEST_F(KeyboardLightingData, FramesPaintThePageAndStopWhileTheHostDoesNotDriveTheLighting) {
    Connect();
    SetMode(29);
    keyboard_->SetLightColor(0, kRed);
    keyboard_->StreamLightFrame();
    keyboard_->WaitFramesSent();
    // Each frame sent also paints the page once with the light colours.
    ASSERT_EQ(view_.painted.size(), 1u);
    EXPECT_EQ(view_.painted.back()[0], kRed);

    // Off the lighting tab the page shows its lights black.
    keyboard_->SetLightColoursShown(false);
    keyboard_->StreamLightFrame();
    keyboard_->WaitFramesSent();
    ASSERT_EQ(view_.painted.size(), 2u);
    EXPECT_EQ(std::count(view_.painted.back().begin(), view_.painted.back().end(), 0u),
              keyboard_->LightCount());

    // With host lighting off, a frame neither reaches the page nor sends a 0x12 report.
    keyboard_->SetHostLighting(0);
    ClearTrace();
    keyboard_->StreamLightFrame();
    keyboard_->WaitFramesSent();
    EXPECT_EQ(view_.painted.size(), 2u);
    EXPECT_TRUE(Sent(0x12).empty());
}

TEST_F(KeyboardLightingData, AFailedFrameCostsOnePauseOfTheSenderNotOfTheCaller) {
    Connect();
    SetMode(30);
    bus_->InjectFault(sim::SimPath::KeyboardCable,
                      {sim::SimFault::Kind::StatusFE, 1, 0x12, std::chrono::milliseconds(0)});
    keyboard_->StreamLightFrame();
    // The frame timer's thread does not wait for the device, nor pause after its refusal:
    // the next frame meets the sender still busy and is skipped.
    keyboard_->StreamLightFrame();
    EXPECT_EQ(keyboard_->LightFrames().skipped, 1u);
    keyboard_->WaitFramesSent();
    // The refused frame counts as failed, not as sent. The following frame goes through and sent
    // becomes 1.
    EXPECT_EQ(keyboard_->LightFramesFailed(), 1u);
    EXPECT_EQ(keyboard_->pauses, 0);
    EXPECT_EQ(keyboard_->LightFrames().sent, 0u);
    keyboard_->StreamLightFrame();
    keyboard_->WaitFramesSent();
    EXPECT_EQ(keyboard_->LightFramesFailed(), 1u);
    EXPECT_EQ(keyboard_->LightFrames().sent, 1u);
}

}  // namespace
}  // namespace rerov::test
