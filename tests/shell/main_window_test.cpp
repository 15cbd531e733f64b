// The main window on the simulator: arrivals, removals and path switches as the device
// list shows them, the list's selection and the window's start.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "controls/control_timers.h"
#include "controls/device_key_button.h"
#include "controls/device_picture.h"
#include "controls/language_texts.h"
#include "controls/option_ui.h"
#include "controls/select_panel.h"
#include "controls/tray_icon.h"
#include "device_host/device_option_ui.h"
#include "device_host/page_entry_adapter.h"
#include "pages/device_page.h"
#include "shell/monitor_fit.h"
#include "tests/shell/main_window_fixture.h"
#include "tests/shell/shell_test_support.h"

namespace rerov::shell {
namespace {

using sim::SimPath;
using test::kKeyboardEntry;
using test::kMouseEntry;
using test::kPadEntry;
using test::kWaitMs;
using test::MainWindow;

// Starts from the fixture's window with nothing plugged in. The three fixed entries already exist,
// indexed by kMouseEntry, kKeyboardEntry and kPadEntry, but none is shown or connected. So the
// no-device hint covers the list, and no device page is current.
TEST_F(MainWindow, WithoutDevicesItShowsTheHint) {
    const AppState state = wnd->State();
    // Only these three entries exist before any arrival; a hot-plugged headset later adds a fourth
    // at index 3.
    ASSERT_EQ(state.entries.size(), 3u);
    EXPECT_EQ(state.entries[kMouseEntry].family, "mouse");
    EXPECT_EQ(state.entries[kKeyboardEntry].family, "keyboard");
    EXPECT_EQ(state.entries[kPadEntry].family, "MousePad");
    for (const DeviceEntryState& e : state.entries) {
        EXPECT_FALSE(e.shown);
        EXPECT_FALSE(e.connected);
    }
    EXPECT_TRUE(state.noDeviceHintVisible);
    EXPECT_EQ(wnd->CurrentDevicePage(), nullptr);
    EXPECT_EQ(wnd->windowTitle(), QStringLiteral("REROV ER60 EVER"));
    SaveScreenshot(QStringLiteral("main_nodevice.png"));
}

TEST_F(MainWindow, PowerDisplaysShowOnlyForFamiliesThatHaveOne) {
    // The power displays live in one tab layout, one tab per entry. The mouse pad's tab exists,
    // but its layout stays hidden.
    auto* powers = wnd->FindControl(QStringLiteral("device_power_switch"));
    ASSERT_NE(powers, nullptr);
    struct Expect {
        int entry;
        bool layoutShown;
    };
    for (const Expect& e :
         {Expect{kMouseEntry, true}, Expect{kKeyboardEntry, true}, Expect{kPadEntry, false}}) {
        SCOPED_TRACE(e.entry);
        // PowerTabIndex is the entry's tab in "device_power_switch". A negative index would make
        // Items().at fail, hence the ASSERT_GE before indexing.
        const int index = wnd->Entry(e.entry)->PowerTabIndex();
        ASSERT_GE(index, 0);
        auto* tabs = qobject_cast<ui::CTabLayoutUI*>(powers);
        ASSERT_NE(tabs, nullptr);
        QWidget* layout = tabs->Items().at(index)->findChild<QWidget*>("device_power_Layout");
        ASSERT_NE(layout, nullptr);
        // isHidden reads the widget's own hidden flag, not its ancestors'. So this checks the
        // layout even though its tab is not the current one.
        EXPECT_EQ(!layout->isHidden(), e.layoutShown);
    }
}

TEST_F(MainWindow, KeyboardByCableOpensTheWiredLinkAndShowsItsEntry) {
    sim.Plug(SimPath::KeyboardCable);
    // false waits for the keyboard on the wired path; the receiver cases below pass true.
    WaitKeyboardOn(false);
    // Two arrivals: the command interface (row 0) and the secondary interface (row 1).
    EXPECT_TRUE(wnd->FoundDevices().IsPresent(0));
    // The second interface can arrive after the first has been handled, so it is polled rather
    // than checked once.
    ASSERT_SOON(wnd->FoundDevices().IsPresent(1));
    // On the cable the link uses the wired chunk size; after a switch to the receiver it reports
    // kReceiverChunkSize instead.
    EXPECT_EQ(KeyboardLink().ChunkSize(), kWiredChunkSize);
    EXPECT_TRUE(KeyboardLink().Wired().IsOpen());
    const DeviceEntryState e = EntryState(kKeyboardEntry);
    EXPECT_TRUE(e.shown);
    EXPECT_TRUE(e.current);
    EXPECT_TRUE(e.connected);
    EXPECT_FALSE(e.receiver);
    EXPECT_FALSE(HintVisible());
    EXPECT_EQ(wnd->CurrentDevicePage(), Keyboard());
    SaveScreenshot(QStringLiteral("main_keyboard.png"));
}

TEST_F(MainWindow, CableAndReceiverSwitchWithoutANewPage) {
    sim.Plug(SimPath::KeyboardCable);
    WaitKeyboardOn(false);
    CDevicePageUI* page = Keyboard();

    // The receiver while the cable is in use changes nothing.
    sim.Plug(SimPath::KeyboardReceiver);
    // Row 2 is the receiver's arrival. Waiting for it ensures the checks below run after the
    // window has handled it, not before.
    ASSERT_SOON(wnd->FoundDevices().IsPresent(2));
    EXPECT_FALSE(KeyboardLink().IsReceiver());
    EXPECT_EQ(KeyboardLink().ChunkSize(), kWiredChunkSize);

    // Losing the cable moves the link to the receiver, same page.
    sim.Unplug(SimPath::KeyboardCable);
    // The link moves only once the cable's removal is handled, so this waits for the receiver path
    // (true).
    WaitKeyboardOn(true);
    EXPECT_EQ(KeyboardLink().ChunkSize(), kReceiverChunkSize);
    // The same page pointer shows that the switch kept the keyboard's page instead of building
    // another one.
    EXPECT_EQ(Keyboard(), page);
    // The receiver adds no entry: the count stays at the three fixed families.
    EXPECT_EQ(wnd->EntryCount(), 3);
    EXPECT_TRUE(EntryState(kKeyboardEntry).shown);
    EXPECT_TRUE(EntryState(kKeyboardEntry).receiver);

    // The cable back: the link returns to it and the entry is the selected one.
    sim.Plug(SimPath::KeyboardCable);
    WaitKeyboardOn(false);
    EXPECT_EQ(KeyboardLink().ChunkSize(), kWiredChunkSize);
    EXPECT_EQ(Keyboard(), page);
    // Selecting the entry again can lag behind the link switch, hence the poll.
    ASSERT_SOON(EntryState(kKeyboardEntry).current);
    EXPECT_TRUE(EntryState(kKeyboardEntry).shown);
}

TEST_F(MainWindow, UnpluggingTheOnlyPathClosesBothInterfaces) {
    sim.Plug(SimPath::KeyboardCable);
    WaitKeyboardOn(false);
    CDevicePageUI* page = Keyboard();
    sim.Unplug(SimPath::KeyboardCable);
    // Losing the only path closes both the wired and the receiver interface.
    ASSERT_SOON(!KeyboardLink().IsConnected());
    EXPECT_FALSE(KeyboardLink().Wired().IsOpen());
    EXPECT_FALSE(KeyboardLink().Receiver().IsOpen());
    // The page object outlives the unplug; only the entry hides, and the window falls back to the
    // hint with no current page.
    EXPECT_EQ(Keyboard(), page);
    EXPECT_FALSE(EntryState(kKeyboardEntry).shown);
    EXPECT_TRUE(HintVisible());
    EXPECT_EQ(wnd->CurrentDevicePage(), nullptr);
}

TEST_F(MainWindow, KeyboardOutOfTheReceiversReachLeavesTheListAndComesBack) {
    sim.Plug(SimPath::KeyboardReceiver);
    WaitKeyboardOn(true);
    // The link check shows the entry once the keyboard answers through the receiver.
    ASSERT_SOON(EntryState(kKeyboardEntry).shown);
    EXPECT_FALSE(HintVisible());

    // Only the keyboard behind the receiver goes out of reach; the receiver itself stays plugged,
    // as the check below confirms.
    sim.bus->SetKeyboardInReach(false);
    // The receiver watch looks every 3 s; the limit leaves room for a busy machine.
    ASSERT_SOON(!EntryState(kKeyboardEntry).shown);
    EXPECT_TRUE(HintVisible());
    EXPECT_TRUE(KeyboardLink().IsConnected()) << "the receiver itself stays";

    sim.bus->SetKeyboardInReach(true);
    ASSERT_SOON(EntryState(kKeyboardEntry).shown);
    // With no other entry shown, the returning keyboard is made current again.
    EXPECT_TRUE(EntryState(kKeyboardEntry).current) << "no other entry was shown";
    EXPECT_FALSE(HintVisible());
}

TEST_F(MainWindow, UnpluggedReceiverKeyboardStaysGone) {
    sim.Plug(SimPath::KeyboardReceiver);
    WaitKeyboardOn(true);
    ASSERT_SOON(EntryState(kKeyboardEntry).shown);
    CDeviceOptionUI* entry = wnd->Entry(kKeyboardEntry);
    // The receiver watch must be running before the unplug, or the check that unplugging stops it
    // would prove nothing.
    ASSERT_SOON(ui::IsControlTimerArmed(entry, kTimerReceiverWatch));

    sim.Unplug(SimPath::KeyboardReceiver);
    ASSERT_SOON(!KeyboardLink().IsConnected());
    EXPECT_FALSE(EntryState(kKeyboardEntry).shown);
    EXPECT_TRUE(HintVisible());
    // The unplug must disarm every one of these four entry timers, not just the receiver watch.
    for (int timer : {kTimerLightFrame, kTimerLinkCheck, kTimerPowerStatus, kTimerReceiverWatch}) {
        EXPECT_FALSE(ui::IsControlTimerArmed(entry, timer)) << "timer " << timer;
    }
    // Even a receiver watch that fires late leaves the entry hidden.
    ui::ControlTimerEvent late(kTimerReceiverWatch);
    // Sent directly, this event stands for a watch tick already queued when the timer was killed.
    QCoreApplication::sendEvent(entry, &late);
    const DeviceEntryState after = EntryState(kKeyboardEntry);
    EXPECT_FALSE(after.shown);
    EXPECT_FALSE(after.current);
    EXPECT_TRUE(HintVisible());
}

TEST_F(MainWindow, TheAdapterSaysInReachOnlyForAConnectedReceiverLinkThatAnswers) {
    // The adapter wraps the keyboard's page, passing nullptr as its second argument, and is
    // queried on each path in turn.
    PageEntryAdapter adapter(*Keyboard(), nullptr);
    sim.Plug(SimPath::KeyboardCable);
    WaitKeyboardOn(false);
    EXPECT_FALSE(adapter.IsReceiverLinkAlive()) << "on the cable";

    sim.Plug(SimPath::KeyboardReceiver);
    sim.Unplug(SimPath::KeyboardCable);
    WaitKeyboardOn(true);
    EXPECT_TRUE(adapter.IsReceiverLinkAlive()) << "receiver, keyboard in reach";
    sim.bus->SetKeyboardInReach(false);
    // Plain EXPECTs, with no wait, show that reach is read at the moment of the call rather than
    // from a cached state.
    EXPECT_FALSE(adapter.IsReceiverLinkAlive()) << "receiver, keyboard out of reach";
    sim.bus->SetKeyboardInReach(true);
    EXPECT_TRUE(adapter.IsReceiverLinkAlive());

    sim.Unplug(SimPath::KeyboardReceiver);
    ASSERT_SOON(!KeyboardLink().IsConnected());
    EXPECT_TRUE(KeyboardLink().IsReceiver()) << "the link keeps its last path";
    // The link is still marked as a receiver link, but because it is no longer connected the
    // adapter reports it as not alive.
    EXPECT_FALSE(adapter.IsReceiverLinkAlive()) << "receiver unplugged";
}

TEST_F(MainWindow, AHotPluggedPageStaysBehindTheCurrentOne) {
    sim.Plug(SimPath::KeyboardCable);
    WaitKeyboardOn(false);
    ASSERT_SOON(EntryState(kKeyboardEntry).current);
    // pageVisible turns true only once the keyboard's page has been built, so this waits for that
    // before the headset arrives.
    ASSERT_SOON(EntryState(kKeyboardEntry).pageVisible);  // once built
    sim.Plug(SimPath::Headset);  // its page is created now, while the keyboard's shows
    // The headset brings a fourth entry at index 3. Its page is built while the keyboard's page is
    // the one on screen.
    ASSERT_SOON(wnd->EntryCount() == 4 && EntryState(3).shown);
    const AppState state = wnd->State();
    for (size_t i = 0; i < state.entries.size(); ++i) {
        SCOPED_TRACE(state.entries[i].family);
        // Exactly the keyboard's page counts as visible and current; the widget's isVisible must
        // agree with the reported state.
        EXPECT_EQ(state.entries[i].pageVisible, int(i) == kKeyboardEntry);
        EXPECT_EQ(state.entries[i].current, int(i) == kKeyboardEntry);
        EXPECT_EQ(wnd->PageOfEntry(int(i))->isVisible(), int(i) == kKeyboardEntry);
    }
    // Choosing the headset shows its page, and only its page.
    wnd->SelectNextDevice();
    for (const DeviceEntryState& e : wnd->State().entries) {
        EXPECT_EQ(e.pageVisible, e.family == "HD") << e.family;
    }
}

TEST_F(MainWindow, NoPageCountsAsVisibleUnderTheNoDeviceHint) {
    ASSERT_TRUE(HintVisible());
    // Even with every entry hidden, no page counts as visible; none is current.
    for (const DeviceEntryState& e : wnd->State().entries) EXPECT_FALSE(e.pageVisible) << e.family;
}

TEST_F(MainWindow, SecondIdenticalKeyboardGetsNoEntry) {
    // With twins set, the backend reports a second, identical keyboard during enumeration.
    sim.backend->twins = true;
    sim.Plug(SimPath::KeyboardCable);
    WaitKeyboardOn(false);
    ASSERT_SOON(wnd->FoundDevices().IsPresent(1));
    // Plugging the pad triggers another enumeration pass, giving the duplicate a second chance to
    // get an entry.
    sim.Plug(SimPath::MousePad);  // a later pass still finds only one keyboard
    ASSERT_SOON(EntryState(kPadEntry).shown);
    const AppState state = wnd->State();
    ASSERT_EQ(state.entries.size(), 3u);
    int keyboards = 0;
    // Counts entries by family string; only one may be a keyboard.
    for (const DeviceEntryState& e : state.entries) keyboards += e.family == "keyboard";
    EXPECT_EQ(keyboards, 1);
}

// --- Start-up ---

// A window on the simulator with `paths` plugged in before it starts; `shown` are the
// entries that show once the devices answer.
struct StartCase {
    // Used as the SCOPED_TRACE label for the case.
    const char* name;
    // Plugged on the bus before show() is called, so the devices are already present when the
    // window starts.
    std::vector<SimPath> paths;
    // Entries that must show once their devices answer.
    std::vector<int> shown;
    // The one entry that must end up current.
    int current;
};

TEST(MainWindowStart, TheKeyboardIsCurrentAtStartWhateverTheArrivalOrder) {
    const StartCase cases[] = {
        {"keyboard and mouse",
         {SimPath::MouseCable, SimPath::KeyboardCable},
         {kMouseEntry, kKeyboardEntry},
         kKeyboardEntry},
        // The simulated mouse does not answer through its receiver: its entry stays hidden.
        {"keyboard and receiver mouse",
         {SimPath::MouseReceiver, SimPath::KeyboardCable},
         {kKeyboardEntry},
         kKeyboardEntry},
        {"receiver keyboard and mouse",
         {SimPath::MouseCable, SimPath::KeyboardReceiver},
         {kMouseEntry, kKeyboardEntry},
         kKeyboardEntry},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case, so no selection or entry state carries over from the
        // previous case.
        test::MainWindowOnSim sim;
        ASSERT_NE(sim.window, nullptr);
        // The system may list the devices in any order: the keyboard last here.
        sim.backend->reverseOrder = true;
        for (SimPath path : c.paths) sim.bus->Plug(path);
        sim.window->show();
        ASSERT_SOON(sim.window->isVisible());
        // Waits until the chosen entry is current, then, below, until every expected entry shows,
        // before checking that the selection never moved.
        ASSERT_SOON(sim.window->State().entries.at(c.current).current);
        // It stays so once every plugged device's entry shows.
        for (int entry : c.shown) {
            ASSERT_SOON(sim.window->State().entries.at(entry).shown);
        }
        const AppState state = sim.window->State();
        for (size_t i = 0; i < state.entries.size(); ++i) {
            // Exactly one entry is current: the chosen one.
            EXPECT_EQ(state.entries[i].current, int(i) == c.current) << state.entries[i].family;
        }
    }
}

// The window's own timers with the delay each is armed with; the numbers are the
// protocol's, written out so that a wrong constant in the code fails here.
TEST(MainWindowStart, EveryWindowTimerIsArmedWithItsDelay) {
    test::MainWindowOnSim sim;
    ASSERT_NE(sim.window, nullptr);
    CMainWnd* wnd = sim.window.get();
    struct Case {
        const char* what;
        std::function<void()> arm;
        int id;
        int periodMs;
    };
    // Each case pairs an action that arms a window timer with the timer id and the period in ms it
    // must have.
    const Case cases[] = {
        {"monitor_fit_at_start", [wnd] { wnd->show(); }, 1011, 100},
        {"tray_menu_after_right_click", [wnd] { emit wnd->Tray()->rightClicked(); }, 1032, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arm();
        // The period is read back from the armed timer on the window itself.
        EXPECT_EQ(ui::ControlTimerPeriod(wnd, c.id), c.periodMs);
        ui::KillControlTimer(wnd, c.id);  // nothing of it is needed once its arming is seen
    }
}

TEST(MainWindowStart, ADevicePluggedLaterDoesNotTakeTheSelection) {
    test::MainWindowOnSim sim;
    ASSERT_NE(sim.window, nullptr);
    sim.bus->Plug(SimPath::MouseCable);
    sim.window->show();
    // With only the mouse plugged at start, the mouse is made current.
    ASSERT_SOON(sim.window->State().entries.at(kMouseEntry).current);
    sim.Plug(SimPath::KeyboardCable);
    ASSERT_SOON(sim.window->State().entries.at(kKeyboardEntry).shown);
    // A keyboard arriving after start shows but leaves the mouse selected.
    EXPECT_TRUE(sim.window->State().entries.at(kMouseEntry).current);
    EXPECT_FALSE(sim.window->State().entries.at(kKeyboardEntry).current);
}

TEST(MainWindowStart, TheWindowLoadsItsLanguageItself) {
    // Whatever an earlier window of this test program loaded is gone.
    ASSERT_TRUE(ui::LanguageTexts::Instance().LoadFromData("<Language name=\"none\"/>"));
    test::MainWindowOnSim sim;
    ASSERT_NE(sim.window, nullptr);
    sim.bus->Plug(SimPath::KeyboardCable);
    sim.window->show();
    ASSERT_SOON(sim.window->State().entries.at(kKeyboardEntry).shown);
    EXPECT_EQ(ui::LanguageTexts::Instance().LanguageName(), "English");
    CDeviceOptionUI* entry = sim.window->Entry(kKeyboardEntry);
    auto* name = entry->findChild<ui::CControlUI*>("device_select_name");
    ASSERT_NE(name, nullptr);
    // Both the entry's name label and its option's tooltip carry the translated family name.
    EXPECT_EQ(name->GetText(), "Keyboard");
    EXPECT_EQ(entry->DeviceOption()->toolTip(), "Keyboard");
    // Texts the layout names by key show as texts.
    auto* close = sim.window->FindControl("closebtn");
    ASSERT_NE(close, nullptr);
    // The close button's tooltip is given by key in the layout and must show as the translated
    // text.
    EXPECT_EQ(close->toolTip(), "Close");
}

// --- The list ---

class DeviceList : public MainWindow {
  protected:
    void SetUp() override {
        // Plugs the keyboard first and waits for it, then the mouse and the pad. The keyboard,
        // shown first, must stay current.
        MainWindow::SetUp();
        sim.Plug(SimPath::KeyboardCable);
        WaitKeyboardOn(false);
        sim.Plug(SimPath::MouseCable);
        sim.Plug(SimPath::MousePad);
        ASSERT_SOON(EntryState(kMouseEntry).shown && EntryState(kPadEntry).shown);
        ASSERT_TRUE(EntryState(kKeyboardEntry).current) << "the first device stays selected";
    }
    // Returns the index of the first current entry, or -1 when none is current.
    int Current() const {
        const AppState state = wnd->State();
        for (size_t i = 0; i < state.entries.size(); ++i) {
            if (state.entries[i].current) return int(i);
        }
        return -1;
    }
    // Returns the current tab of "device_switch", or -2 when that control is missing or is not a
    // tab layout.
    int ShownPage() const {
        auto* tabs = qobject_cast<ui::CTabLayoutUI*>(wnd->FindControl("device_switch"));
        return tabs != nullptr ? tabs->GetCurSel() : -2;
    }
    int ShownPower() const {
        auto* tabs = qobject_cast<ui::CTabLayoutUI*>(wnd->FindControl("device_power_switch"));
        return tabs != nullptr ? tabs->GetCurSel() : -2;
    }
};

TEST_F(DeviceList, PreviousAndNextStepThroughShownEntriesWithoutWrapping) {
    struct Step {
        bool next;
        int current;
    };
    // From the keyboard (1): next, next (stays on the last), previous twice, previous
    // (stays on the first).
    const Step steps[] = {{true, 2}, {true, 2}, {false, 1}, {false, 0}, {false, 0}};
    for (const Step& s : steps) {
        if (s.next) {
            wnd->SelectNextDevice();
        } else {
            wnd->SelectPreviousDevice();
        }
        EXPECT_EQ(Current(), s.current);
        // Each step must move the page tab, the power tab and the current page together with the
        // selection.
        EXPECT_EQ(ShownPage(), wnd->Entry(s.current)->PageTabIndex());
        EXPECT_EQ(ShownPower(), wnd->Entry(s.current)->PowerTabIndex());
        EXPECT_EQ(wnd->CurrentDevicePage(), wnd->PageOfEntry(s.current));
    }
}

TEST_F(DeviceList, NextSkipsHiddenEntries) {
    wnd->SelectPreviousDevice();  // the mouse
    ASSERT_EQ(Current(), kMouseEntry);
    // The next step must jump from the mouse (0) to the pad (2). This shows the keyboard entry no
    // longer counts as a stop for SelectNextDevice.
    wnd->SelectDeviceEntry(kKeyboardEntry, false, false);
    wnd->SelectNextDevice();
    EXPECT_EQ(Current(), kPadEntry);
}

TEST_F(DeviceList, ClickingAnEntrySelectsItsPageAndPowerDisplay) {
    ui::COptionUI* option = wnd->Entry(kPadEntry)->DeviceOption();
    ASSERT_NE(option, nullptr);
    // Activate performs the option's click action, as the user's click would.
    option->Activate();
    EXPECT_EQ(Current(), kPadEntry);
    EXPECT_EQ(ShownPage(), wnd->Entry(kPadEntry)->PageTabIndex());
    EXPECT_EQ(ShownPower(), wnd->Entry(kPadEntry)->PowerTabIndex());
    EXPECT_FALSE(wnd->Entry(kKeyboardEntry)->IsCurrent()) << "one group, one current entry";
    // Family order mouse, keyboard, mouse pad: the pad sits two after the first mouse.
    EXPECT_EQ(wnd->CurrentKeyboardIndex(), kPadEntry - 1);
    // The mouse index is checked the same way: the pad counts as a mouse-type family here.
    EXPECT_EQ(wnd->CurrentMouseIndex(), kPadEntry - 1);
    SaveScreenshot(QStringLiteral("main_three_devices.png"));
}

TEST_F(DeviceList, DeactivatingTheCurrentEntryMovesTheSelection) {
    wnd->DeactivateDeviceEntry(kKeyboardEntry);
    EXPECT_FALSE(EntryState(kKeyboardEntry).shown);
    EXPECT_EQ(Current(), kMouseEntry) << "the first other shown entry";
    // A hidden, not current entry only hides.
    wnd->DeactivateDeviceEntry(kPadEntry);
    EXPECT_EQ(Current(), kMouseEntry);
    wnd->DeactivateDeviceEntry(kMouseEntry);
    // After the last shown entry is deactivated, none is current and the hint shows.
    EXPECT_EQ(Current(), -1);
    EXPECT_TRUE(HintVisible());
    // Out of range indices are ignored.
    wnd->DeactivateDeviceEntry(-1);
    // Neither call may crash or change the state.
    wnd->DeactivateDeviceEntry(99);
}

TEST_F(DeviceList, ShowMessageMakesAnEntryCurrentOnlyWhenNoneWasShown) {
    // The second argument 0 hides the family's entry and 1 shows it; other values change nothing.
    wnd->OnShowEntryMessage(kFamilyKeyboard, 0);
    EXPECT_FALSE(EntryState(kKeyboardEntry).shown);
    wnd->OnShowEntryMessage(kFamilyKeyboard, 1);
    EXPECT_TRUE(EntryState(kKeyboardEntry).shown);
    // Other entries are still shown, so showing the keyboard does not take the selection.
    EXPECT_NE(Current(), kKeyboardEntry);
    wnd->OnShowEntryMessage(kFamilyKeyboard, 7);  // neither show nor hide
    EXPECT_TRUE(EntryState(kKeyboardEntry).shown);

    for (int family : {kFamilyMouse, kFamilyKeyboard, kFamilyMousePad}) {
        wnd->OnShowEntryMessage(family, 0);
    }
    ASSERT_TRUE(HintVisible());
    // After all three families are hidden, the pad is the first entry shown and so becomes
    // current.
    wnd->OnShowEntryMessage(kFamilyMousePad, 1);
    EXPECT_EQ(Current(), kPadEntry);
    EXPECT_FALSE(HintVisible());
}

TEST_F(DeviceList, SyncTicksNeedTwoTickedEntries) {
    wnd->Entry(kKeyboardEntry)->SetSyncTicked(true);
    wnd->Entry(kMouseEntry)->SetSyncTicked(true);
    wnd->DeactivateDeviceEntry(kPadEntry);
    // Deactivating the unticked pad leaves two ticked entries shown, so their ticks stay.
    EXPECT_TRUE(wnd->Entry(kKeyboardEntry)->IsSyncTicked()) << "two ticked entries stay shown";
    wnd->DeactivateDeviceEntry(kMouseEntry);
    // With the mouse gone, only one ticked entry remains shown, and its tick is cleared too.
    EXPECT_FALSE(wnd->Entry(kKeyboardEntry)->IsSyncTicked());
}

// --- Window behaviour ---

}  // namespace
}  // namespace rerov::shell
