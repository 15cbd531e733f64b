// The page widget: key and light mapping, notifications of its own controls only, light
// frames from other threads, and the tab switches the device selects.

#include "pages/device_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <thread>
#include <vector>

#include "controls/device_key_button.h"
#include "controls/notify_bridge.h"
#include "controls/option_ui.h"
#include "controls/select_panel.h"
#include "pages/key_button_labels.h"

namespace rerov {
namespace {

// The layout covers every mapping case. panel_a is the first select panel. key_3 drives light 5,
// KEY_7 has an upper-case prefix and drives light 7, key_200 is past the key count but drives
// light 1, and key_0 names light 200. key_x and key_-1 have malformed or negative numbers, key_4
// is a plain CButtonUI, key_9 sits one level deeper in a container, and key_8 is on a second
// panel.
constexpr const char* kMappingLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0"><class>T</class>
<widget class="CContainerUI" name="root">
 <property name="geometry"><rect><x>0</x><y>0</y><width>300</width><height>200</height></rect></property>
 <widget class="CSelectPanelUI" name="panel_a">
  <property name="geometry"><rect><x>0</x><y>0</y><width>300</width><height>100</height></rect></property>
  <widget class="CDeviceKeyButtonUI" name="key_3"><property name="userdata" stdset="0"><string>light_5</string></property></widget>
  <widget class="CDeviceKeyButtonUI" name="KEY_7"><property name="userdata" stdset="0"><string>light_7</string></property></widget>
  <widget class="CDeviceKeyButtonUI" name="key_200"><property name="userdata" stdset="0"><string>light_1</string></property></widget>
  <widget class="CDeviceKeyButtonUI" name="key_0"><property name="userdata" stdset="0"><string>light_200</string></property></widget>
  <widget class="CDeviceKeyButtonUI" name="key_x"><property name="userdata" stdset="0"><string>lamp_2</string></property></widget>
  <widget class="CDeviceKeyButtonUI" name="key_-1"><property name="userdata" stdset="0"><string>light_-3</string></property></widget>
  <widget class="CButtonUI" name="key_4"><property name="userdata" stdset="0"><string>light_4</string></property></widget>
  <widget class="CContainerUI" name="nest">
   <widget class="CDeviceKeyButtonUI" name="key_9"><property name="userdata" stdset="0"><string>light_6</string></property></widget>
  </widget>
 </widget>
 <widget class="CSelectPanelUI" name="panel_b">
  <property name="geometry"><rect><x>0</x><y>100</y><width>300</width><height>100</height></rect></property>
  <widget class="CDeviceKeyButtonUI" name="key_8"><property name="userdata" stdset="0"><string>light_3</string></property></widget>
 </widget>
</widget></ui>
)";

// A window with a notification bridge and the test layout on disk.
class DevicePageFixture : public ::testing::Test {
  protected:
    // Each test gets the layout written into a fresh temporary directory and a 700x500 window. The
    // notification bridge is parented to the window, so it is destroyed with the window. Any
    // ASSERT failing here stops the test before its body runs.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        layoutPath_ = dir_.filePath(QStringLiteral("page.ui"));
        QFile file(layoutPath_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kMappingLayout);
        file.close();
        window_ = std::make_unique<QWidget>();
        window_->resize(700, 500);
        bridge_ = new ui::NotifyBridge(window_.get());
    }

    // A page of `keys` key buttons and `lights` lights on the test layout, in the window.
    CDevicePageUI* MakePage(int keys, int lights, QWidget* parent = nullptr) {
        // The device is configured with the test layout and the given counts before the page takes
        // ownership of it. Pages are parented to the window by default, so they are deleted with
        // it. EXPECT is used on the build result because this helper returns a value and cannot
        // ASSERT.
        auto device = std::make_unique<CZidiraUSBDevice>();
        DeviceConfig config;
        config.pageLayoutPath = layoutPath_.toStdString();
        config.keyButtonCount = keys;
        config.lightCount = lights;
        device->Configure(config);
        auto* page = new CDevicePageUI(std::move(device), parent ? parent : window_.get());
        QString error;
        EXPECT_TRUE(page->BuildContent(nullptr, &error)) << error.toStdString();
        return page;
    }

    // Members are destroyed in reverse order, so the window and its pages go before the temporary
    // directory holding their layout is removed.
    QTemporaryDir dir_;
    QString layoutPath_;
    std::unique_ptr<QWidget> window_;
    ui::NotifyBridge* bridge_ = nullptr;
};

// findChild searches recursively by object name, so it also finds buttons the page does not map,
// such as the nested key_9 or key_8 on the second panel.
ui::CDeviceKeyButtonUI* Button(QWidget* page, const char* name) {
    return page->findChild<ui::CDeviceKeyButtonUI*>(QString::fromLatin1(name));
}

TEST_F(DevicePageFixture, BuildingMapsKeysAndLightsOfTheFirstPanel) {
    CDevicePageUI* page = MakePage(170, 8);
    ASSERT_NE(page->SelectPanel(), nullptr);
    EXPECT_EQ(page->SelectPanel()->objectName(), "panel_a");

    EXPECT_EQ(page->KeyButton(3), Button(page, "key_3"));
    // KEY_7 maps just like key_3, which shows that the "key_" prefix is matched without regard to
    // case.
    EXPECT_EQ(page->KeyButton(7), Button(page, "KEY_7"));  // the prefix ignores case
    EXPECT_EQ(page->KeyButton(0), Button(page, "key_0"));
    EXPECT_EQ(page->KeyButton(9), nullptr);    // not a direct child of the panel
    EXPECT_EQ(page->KeyButton(8), nullptr);    // second panel
    EXPECT_EQ(page->KeyButton(4), nullptr);    // not a key button
    EXPECT_EQ(page->KeyButton(200), nullptr);  // past the 170 keys
    EXPECT_EQ(page->KeyButton(-1), nullptr);

    EXPECT_EQ(page->Light(5), Button(page, "key_3"));
    EXPECT_EQ(page->Light(7), Button(page, "KEY_7"));
    // key_200 is past the 170 keys, so it gets no key slot, but its "light_1" user data still
    // makes it light 1.
    EXPECT_EQ(page->Light(1), Button(page, "key_200"));  // key ignored, light kept
    // Light 0 is not mapped because key_0 names light 200. Light 2 is not mapped because its user
    // data does not start with "light_", and light 3 only exists on the second panel. Light 4
    // belongs to a plain button and light 6 to a nested button, so neither counts.
    for (int light : {0, 2, 3, 4, 6}) EXPECT_EQ(page->Light(light), nullptr) << light;

    // Mapped lights are painted white at full brightness; the device's colour list is the
    // preview's and stays as it was.
    ui::CDeviceKeyButtonUI* lit = Button(page, "key_3");
    EXPECT_EQ(lit->GetLightColour(), 0xFFFFFFu);
    EXPECT_EQ(lit->GetLightLevel(), 255);
    EXPECT_EQ(lit->GetLightOn(), 1);
    // Light 200 is out of the 8 configured lights, so key_0 is left unlit while the mapped key_3
    // is lit.
    EXPECT_EQ(Button(page, "key_0")->GetLightOn(), 0);  // light 200 does not exist
    // Painting the mapped buttons white does not write to the device, whose colour entries stay 0.
    EXPECT_EQ(page->Device().GetLightColor(5), 0u);
    EXPECT_EQ(page->Device().GetLightColor(2), 0u);
    EXPECT_EQ(page->Device().Config().keyButtonCount, 170);
}

// Building maps the page's lights white; the colour list stays what the preview made it,
// and the next frame shows it on the mapped lights.
TEST_F(DevicePageFixture, BuildingLeavesTheColourListAndTheNextFrameShowsIt) {
    auto device = std::make_unique<CZidiraUSBDevice>();
    DeviceConfig config;
    config.pageLayoutPath = layoutPath_.toStdString();
    config.keyButtonCount = 10;
    config.lightCount = 8;
    device->Configure(config);
    // In a colour word the top byte is the level and the low 24 bits are the colour: 0x80112233
    // gives colour 0x112233 at level 0x80, as the checks below read back.
    device->SetLightColor(5, 0x80112233u);
    auto* page = new CDevicePageUI(std::move(device), window_.get());
    ASSERT_TRUE(page->BuildContent(nullptr));
    CZidiraUSBDevice& built = page->Device();
    EXPECT_EQ(built.GetLightColor(5), 0x80112233u);
    EXPECT_EQ(built.GetLightColor(7), 0u);
    ui::CDeviceKeyButtonUI* five = Button(page, "key_3");  // light 5
    EXPECT_EQ(five->GetLightColour(), 0xFFFFFFu);
    built.StreamLightFrame();
    // Pending events are processed so the frame has reached the buttons before they are checked.
    QApplication::processEvents();
    EXPECT_EQ(five->GetLightColour(), 0x112233u);
    EXPECT_EQ(five->GetLightLevel(), 0x80);
}

// With no layout path, building still succeeds but creates no panel. Every key and light lookup
// then gives null, while the device keeps its configured colour list of 15 entries.
TEST_F(DevicePageFixture, EmptyLayoutPathLeavesNoKeysOrLights) {
    auto device = std::make_unique<CZidiraUSBDevice>();
    DeviceConfig config;
    config.keyButtonCount = 11;
    config.lightCount = 15;
    device->Configure(config);
    auto* page = new CDevicePageUI(std::move(device), window_.get());
    EXPECT_TRUE(page->BuildContent(nullptr));
    EXPECT_EQ(page->SelectPanel(), nullptr);
    EXPECT_EQ(page->KeyButton(0), nullptr);
    EXPECT_EQ(page->Light(0), nullptr);
    // The colour list is the device's, page or no page.
    EXPECT_EQ(page->Device().LightCount(), 15);
}

// The page here has no parent and lives on the stack. A layout path that does not exist must make
// BuildContent return false and fill in a reason.
TEST_F(DevicePageFixture, MissingLayoutFailsWithAReason) {
    auto device = std::make_unique<CZidiraUSBDevice>();
    DeviceConfig config;
    config.pageLayoutPath = dir_.filePath(QStringLiteral("absent.ui")).toStdString();
    device->Configure(config);
    CDevicePageUI page(std::move(device));
    QString error;
    EXPECT_FALSE(page.BuildContent(nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
}

// Notifications are delivered by sender, not by name: three widgets share the name "key_3", and
// each click reaches only the page that contains the sending widget. A widget on no page reaches
// neither handler.
TEST_F(DevicePageFixture, NotificationsOfOtherPagesAreIgnored) {
    CDevicePageUI* first = MakePage(10, 8);
    CDevicePageUI* second = MakePage(10, 8);
    auto* outside = new ui::CButtonUI(window_.get());
    outside->setObjectName(QStringLiteral("key_3"));  // same name, not on any page
    int firstClicks = 0;
    int secondClicks = 0;
    first->Pump().OnType(QStringLiteral("click"), [&](const ui::Notification&) { ++firstClicks; });
    second->Pump().OnType(QStringLiteral("click"),
                          [&](const ui::Notification&) { ++secondClicks; });

    // Both pages hold a "key_3"; only the sender's own page hears it.
    EXPECT_TRUE(ui::SendNotify(Button(first, "key_3"), QStringLiteral("click")));
    EXPECT_EQ(firstClicks, 1);
    EXPECT_EQ(secondClicks, 0);
    EXPECT_TRUE(ui::SendNotify(Button(second, "key_3"), QStringLiteral("click")));
    EXPECT_EQ(firstClicks, 1);
    EXPECT_EQ(secondClicks, 1);
    EXPECT_TRUE(ui::SendNotify(outside, QStringLiteral("click")));
    EXPECT_EQ(firstClicks, 1);
    EXPECT_EQ(secondClicks, 1);
}

// Deleting the page must take it off the bridge. A later notification from another widget in the
// window must not run the deleted page's handler, so the count stays at 1.
TEST_F(DevicePageFixture, DestroyedPageLeavesTheBridge) {
    CDevicePageUI* page = MakePage(10, 8);
    ui::CDeviceKeyButtonUI* key = Button(page, "key_3");
    int clicks = 0;
    page->Pump().OnType(QStringLiteral("click"), [&](const ui::Notification&) { ++clicks; });
    auto* survivor = new ui::CButtonUI(window_.get());
    survivor->setObjectName(QStringLiteral("other"));
    EXPECT_TRUE(ui::SendNotify(key, QStringLiteral("click")));
    EXPECT_EQ(clicks, 1);
    delete page;
    // The bridge must not call the deleted page.
    EXPECT_TRUE(ui::SendNotify(survivor, QStringLiteral("click")));
    EXPECT_EQ(clicks, 1);
}

// The worker streams 50 frames with levels 0 through 49 and colour 0, then one final frame. The
// wait below stops once light 5 shows the final colour or after 10 s, processing events for up to
// 50 ms each pass, and only the final frame's values are checked.
TEST_F(DevicePageFixture, LightFramesFromAWorkerThreadArriveOnThePage) {
    CDevicePageUI* page = MakePage(10, 8);
    CZidiraUSBDevice& device = page->Device();
    std::thread worker([&device] {
        for (uint32_t round = 0; round < 50; ++round) {
            device.SetLightColor(5, 0x01000000u * round);
            device.StreamLightFrame();
        }
        device.SetLightColor(5, 0x80112233u);
        // 0x10FF0000 gives light 7 colour 0xFF0000 at level 0x10, which shows that a second light
        // in the same frame is updated too.
        device.SetLightColor(7, 0x10FF0000u);
        device.StreamLightFrame();
    });
    worker.join();
    ui::CDeviceKeyButtonUI* five = Button(page, "key_3");
    QElapsedTimer timer;
    timer.start();
    // Generous: the queued frame only needs the event loop to run once.
    while (five->GetLightColour() != 0x112233u && timer.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(five->GetLightColour(), 0x112233u);
    EXPECT_EQ(five->GetLightLevel(), 0x80);
    EXPECT_EQ(Button(page, "KEY_7")->GetLightColour(), 0xFF0000u);
    EXPECT_EQ(Button(page, "KEY_7")->GetLightLevel(), 0x10);
}

// A settings panel that notes what the page showed it, and on which thread.
class RecordingPanel : public DeviceSettingsPanel {
  public:
    // Records how often settings were shown and the lighting mode byte. onUiThread is ANDed on
    // every call, so one call from another thread leaves it false for good.
    void ShowDeviceSettings(CZidiraUSBDevice& device) override {
        ++settingsShown;
        lightingMode = device.Lighting().Setting().bytes[LightSetting::kMode];
        onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
    }
    void ShowAudioLightSetting(const AudioLightWords& words) override {
        audio.push_back(words);
        onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
    }
    int settingsShown = 0;
    int lightingMode = -1;
    std::vector<AudioLightWords> audio;
    bool onUiThread = true;
};

// Adding the same panel twice must register it once: one announcement shows it once. A panel that
// was removed must never be called. An announcement on the UI thread arrives at once, while one
// from a worker thread arrives through the event loop, hence the wait.
TEST_F(DevicePageFixture, SettingsPanelsShowWhatTheDeviceAsksFromAnyThread) {
    CDevicePageUI* page = MakePage(10, 8);
    CZidiraUSBDevice& device = page->Device();
    RecordingPanel panel;
    RecordingPanel removed;
    page->AddSettingsPanel(&panel);
    page->AddSettingsPanel(&panel);  // added once only
    page->AddSettingsPanel(&removed);
    page->RemoveSettingsPanel(&removed);

    LightSetting setting;
    setting.bytes[LightSetting::kMode] = 17;
    device.SetLightSetting(setting);
    device.AnnounceSettings();  // on the UI thread: at once
    EXPECT_EQ(panel.settingsShown, 1);
    EXPECT_EQ(panel.lightingMode, 17);

    std::thread input([&device] {
        device.SetAudioLightSetting({4, 0x00FF00u, 1});
        device.AnnounceSettings();
    });
    input.join();
    QElapsedTimer timer;
    timer.start();
    while (panel.settingsShown < 2 && timer.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(panel.settingsShown, 2);
    // Exactly one audio entry is expected, so the first announcement, made before any audio
    // setting, must not call ShowAudioLightSetting.
    EXPECT_EQ(panel.audio, (std::vector<AudioLightWords>{{4, 0x00FF00u, 1}}));
    EXPECT_TRUE(panel.onUiThread);
    EXPECT_EQ(removed.settingsShown, 0);
    EXPECT_TRUE(removed.audio.empty());
    // The panel lives on the stack while the page stays in the window until teardown, so it is
    // removed before it goes out of scope.
    page->RemoveSettingsPanel(&panel);
}

// Counts the paint events of one widget.
class PaintCounter : public QObject {
  public:
    // The filter is installed in the constructor, so only paints after construction are counted.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // Returning false lets every event, paint included, reach the widget as usual.
        return false;
    }
};

// The counter is installed only after the first coloured frame has been painted, so it sees only
// the five identical frames and then the changed one.
TEST_F(DevicePageFixture, UnchangedLightFramesDoNotRepaintThePicture) {
    CDevicePageUI* page = MakePage(10, 8);
    window_->show();
    auto* panel = page->findChild<QWidget*>(QStringLiteral("panel_a"));
    ASSERT_NE(panel, nullptr);
    // Five passes of up to 20 ms each give queued frames and the paints they cause time to finish.
    const auto settle = [] {
        for (int i = 0; i < 5; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    CZidiraUSBDevice& device = page->Device();
    device.SetLightColor(5, 0x80112233u);
    device.StreamLightFrame();
    settle();
    PaintCounter counter(panel);
    for (int frame = 0; frame < 5; ++frame) {
        device.StreamLightFrame();
        settle();
    }
    EXPECT_EQ(counter.paints, 0) << "a frame that changes no light must not repaint";
    device.SetLightColor(5, 0x80445566u);
    device.StreamLightFrame();
    settle();
    EXPECT_GT(counter.paints, 0) << "a changed light must repaint";
}

// Lists of any length are allowed. An empty list changes nothing. Six entries cover lights 0 to 5,
// so light 5 takes the colour while light 7 keeps the white it was given when built. Entries past
// the 8 lights in the 500-entry list are not used.
TEST_F(DevicePageFixture, ColourListsShorterOrLongerThanTheLightsPaintWhatTheyHave) {
    CDevicePageUI* page = MakePage(10, 8);
    window_->show();
    ui::CDeviceKeyButtonUI* five = Button(page, "key_3");   // light 5
    ui::CDeviceKeyButtonUI* seven = Button(page, "KEY_7");  // light 7
    const auto paint = [page](std::vector<uint32_t> colours) {
        page->PaintLights(colours);
        QApplication::processEvents();
    };
    paint({});
    paint(std::vector<uint32_t>(6, 0x40102030u));  // reaches light 5, not light 7
    EXPECT_EQ(five->GetLightColour(), 0x102030u);
    EXPECT_EQ(five->GetLightLevel(), 0x40);
    EXPECT_EQ(seven->GetLightColour(), 0xFFFFFFu) << "left as it was";
    paint(std::vector<uint32_t>(500, 0x80445566u));
    EXPECT_EQ(seven->GetLightColour(), 0x445566u);
    EXPECT_EQ(five->GetLightLevel(), 0x80);
    // repaint() paints the panel at once, so the picture is drawn with the last colours before the
    // test ends.
    page->SelectPanel()->repaint();  // the picture still draws
}

// Two tab layouts named as the page's switches are placed in the window, with 4 and 3 tabs. Kind 5
// selects function tab 2 and leaves the key switch at 0. Kind 7 selects function tab 0 and key tab
// 2. Only the lighting kind shows light colours.
TEST_F(DevicePageFixture, FunctionTabsSelectedInTheWindow) {
    auto* function = new ui::CTabLayoutUI(window_.get());
    function->setObjectName(QStringLiteral("device_function_switch"));
    for (int i = 0; i < 4; ++i) new QWidget(function);
    auto* keyFunction = new ui::CTabLayoutUI(window_.get());
    keyFunction->setObjectName(QStringLiteral("device_key_function_switch"));
    for (int i = 0; i < 3; ++i) new QWidget(keyFunction);
    CDevicePageUI* page = MakePage(10, 8);
    EXPECT_EQ(page->FunctionKind(), kLightingFunctionKind);
    EXPECT_TRUE(page->ShowsLightColours());

    page->SelectFunctionTab(5);
    EXPECT_EQ(function->GetCurSel(), 2);
    EXPECT_EQ(keyFunction->GetCurSel(), 0);
    EXPECT_EQ(page->FunctionKind(), 5);
    EXPECT_FALSE(page->ShowsLightColours());
    page->SelectFunctionTab(7);
    EXPECT_EQ(function->GetCurSel(), 0);
    EXPECT_EQ(keyFunction->GetCurSel(), 2);
    EXPECT_EQ(page->FunctionKind(), 7);
    // Index 9 is past the 4 tabs of that switch and the second name has no switch, so both calls
    // return false.
    EXPECT_FALSE(page->SelectTab("device_function_switch", 9));  // no such tab
    EXPECT_FALSE(page->SelectTab("no_such_switch", 0));
}

// Counts the device's asks for lighting frames, as the page hands them on.
class FrameWakeCounter : public DeviceListEntry {
  public:
    // Only the frame requests are counted; sync requests are ignored.
    void RequestSync(int) override {}
    void LightFramesWanted() override { ++wakes; }
    int wakes = 0;
};

// A function switch shows the lights or the keys at once: it wakes a resting frame timer
// once, and choosing the function shown wakes nothing.
TEST_F(DevicePageFixture, AFunctionSwitchWakesTheRestingFrameTimerOnce) {
    // rest streams frames until the device's frame timer rests, which takes one or two frames.
    // Switching to a new function then wakes it exactly once. Choosing the same function again
    // wakes nothing and leaves it resting, and going back to lighting wakes it again.
    CDevicePageUI* page = MakePage(10, 8);
    CZidiraUSBDevice& device = page->Device();
    device.SetPreviewVisible(true);
    FrameWakeCounter entry;
    page->SetListEntry(&entry);
    const auto rest = [&] {
        device.StreamLightFrame();
        if (!device.RestLightFrames()) {
            device.StreamLightFrame();
            ASSERT_TRUE(device.RestLightFrames());
        }
    };
    rest();
    page->SelectFunctionTab(2);
    EXPECT_EQ(entry.wakes, 1);
    rest();
    page->SelectFunctionTab(2);
    EXPECT_EQ(entry.wakes, 1);
    EXPECT_TRUE(device.LightFrames().resting);
    page->SelectFunctionTab(kLightingFunctionKind);
    EXPECT_EQ(entry.wakes, 2);
    // The counter lives on the stack, so the page drops its pointer before the counter goes out of
    // scope.
    page->SetListEntry(nullptr);
}

// kind is the function kind and pageKind the page's kind; expected holds the tabs for the function
// switch and the key function switch.
struct TabCase {
    int kind;
    int pageKind;
    FunctionTabs expected;
};

TEST(FunctionTabs, KindSelectsTheTabsOfBothSwitches) {
    // -1: the switch is left alone. The cable kinds keep their key functions on tab 3; the
    // shooting editor (kind 9) has tab 4.
    const std::vector<TabCase> cases = {
        {2, 1, {0, 1}},  {6, 2, {0, 1}}, {3, 1, {1, -1}}, {8, 3, {1, -1}}, {4, 1, {3, -1}},
        {4, 2, {3, -1}}, {4, 3, {0, 2}}, {4, 7, {0, 2}},  {7, 1, {0, 2}},  {5, 2, {2, -1}},
        {9, 3, {4, -1}}, {1, 1, {0, 0}}, {0, 1, {0, 0}},  {10, 3, {0, 0}}, {-4, 1, {0, 0}},
    };
    // Each kind maps to a pair of tabs, the function tab and the key function tab. Kind 4 depends
    // on the page kind: page kinds 1 and 2 give {3, -1}, while 3 and 7 give {0, 2}. Kinds 0, 1, 10
    // and -4 all fall back to {0, 0}.
    for (const TabCase& c : cases) {
        EXPECT_EQ(TabsForFunctionKind(c.kind, c.pageKind), c.expected)
            << "kind " << c.kind << " page kind " << c.pageKind;
    }
}

TEST_F(DevicePageFixture, SelectedKeyMarkFollowsTheClickAndLabelsGoToTheTip) {
    CDevicePageUI* page = MakePage(10, 8);
    // Labelled as a family that marks only the selected key.
    ASSERT_NE(
        KeyButtonLabels::Attach(*page, {.keyCount = 10, .name = nullptr, .marksEdits = false}),
        nullptr);
    // key_0 is marked selected directly, as a drag would, to show that ShowSelectedKey does not
    // touch this selection.
    Button(page, "key_0")->SetKeySelected(1);  // a drag chose key 0
    // Showing a selected key sets its chosen mark and hides its unset mark. Moving the selection
    // to key 7 clears the mark on key 3.
    page->ShowSelectedKey(3);
    EXPECT_EQ(Button(page, "key_3")->GetKeyChosen(), 1) << "the selected key shows it";
    EXPECT_EQ(Button(page, "key_3")->GetKeyUnsetMarkHidden(), 1) << "a selection, not a badge";
    page->ShowSelectedKey(7);
    EXPECT_EQ(Button(page, "key_3")->GetKeyChosen(), 0) << "the selection left key 3";
    EXPECT_EQ(Button(page, "KEY_7")->GetKeyChosen(), 1);
    EXPECT_EQ(Button(page, "KEY_7")->GetKeyUnsetMarkHidden(), 1);
    EXPECT_EQ(page->ShownSelectedKey(), 7);
    // Selecting for the editor is not a drag: the drag's choice stays as it was.
    EXPECT_EQ(Button(page, "key_0")->IsKeySelected(), 1);
    EXPECT_EQ(Button(page, "key_3")->IsKeySelected(), 0);
    EXPECT_EQ(Button(page, "KEY_7")->IsKeySelected(), 0);

    const QString print = Button(page, "key_3")->GetText();
    // A label goes to the key's tooltip and to KeyLabelOf, not to its drawn text. Key 9 has no
    // mapped button, so its label is dropped and KeyLabelOf returns an empty string.
    page->SetKeyLabel(3, "Esc set to F1");
    page->SetKeyLabel(9, "ignored");  // unmapped
    EXPECT_EQ(Button(page, "key_3")->GetText(), print) << "the picture keeps the key's print";
    EXPECT_EQ(Button(page, "key_3")->toolTip(), QStringLiteral("Esc set to F1"));
    EXPECT_EQ(page->KeyLabelOf(3), QStringLiteral("Esc set to F1"));
    EXPECT_EQ(page->KeyLabelOf(9), QString());
    EXPECT_EQ(page->GetClass(), "ZidiraUSBDevice");
}

TEST_F(DevicePageFixture, FamilyPagesCreatedByFamilyRow) {
    // Entry 8 of the supported device table serves as the mouse pad record. The page gets the
    // mouse pad class and device kind, the window as parent, and a light 14.
    const SupportedDevice record = SupportedDevices(DeviceIds{})[8];  // mouse pad, command
    QString error;
    CDevicePageUI* pad = CreateFamilyPage(kFamilyMousePad, record, window_.get(), nullptr, &error);
    ASSERT_NE(pad, nullptr) << error.toStdString();
    EXPECT_EQ(pad->GetClass(), "ZidiraMousePadDevice");
    EXPECT_EQ(pad->Device().Kind(), kKindMousePad);
    EXPECT_EQ(pad->parentWidget(), window_.get());
    EXPECT_NE(pad->Light(14), nullptr);
    // Family 7 has no page, so the call returns null and fills in a reason.
    EXPECT_EQ(CreateFamilyPage(7, record, window_.get(), nullptr, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

// The page finds "device_power_Layout" under the power control it is given. Building applies the
// device's false hasPowerDisplay and hides it, and ShowPowerLayout toggles it afterwards. The page
// is deleted before the stack-held power control is destroyed.
TEST_F(DevicePageFixture, PowerLayoutFollowsThePowerDisplayFlag) {
    QWidget power;
    auto* powerLayout = new QWidget(&power);
    powerLayout->setObjectName(QStringLiteral("device_power_Layout"));
    powerLayout->setVisible(true);  // shown until the page says otherwise
    ASSERT_FALSE(powerLayout->isHidden());
    auto device = std::make_unique<CZidiraUSBDevice>();
    DeviceConfig config;
    config.pageLayoutPath = layoutPath_.toStdString();
    config.hasPowerDisplay = false;
    device->Configure(config);
    auto* page = new CDevicePageUI(std::move(device), window_.get());
    page->SetPowerControl(&power);
    ASSERT_TRUE(page->BuildContent(nullptr));
    EXPECT_TRUE(powerLayout->isHidden()) << "built: the device's flag shows";
    page->ShowPowerLayout(true);
    EXPECT_FALSE(powerLayout->isHidden());
    page->ShowPowerLayout(false);
    EXPECT_TRUE(powerLayout->isHidden());
    delete page;  // before the power control goes
}

}  // namespace
}  // namespace rerov
