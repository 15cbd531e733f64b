// A macro recording in the real window on a real X server (run under xvfb-run): whatever
// way the user leaves it, the recording ends as the stop button ends it. Afterwards another
// X client can grab the keyboard, the macro file holds the steps recorded until then, the
// editor says the recording ended and the device bar takes clicks again.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "controls/control_lookup.h"
#include "controls/language_texts.h"
#include "controls/option_ui.h"
#include "editors/widgets/macro_control.h"
#include "model/macro/macro_library.h"
#include "pages/device_page.h"
#include "pages/function_tabs.h"
#include "pages/macro_editing.h"
#include "profiles/profile_folders.h"
#include "tests/shell/main_window_fixture.h"
#include "tests/shell/x11/other_x_client.h"
#include "tests/support/skin_texts.h"

namespace rerov::shell::test {
namespace {

constexpr unsigned kKeycodeA = 30 + 8;
constexpr unsigned kKeycodeB = 48 + 8;

struct WayOut {
    const char* name;
    std::function<void(CMainWnd&, MainWindowOnSim&)> leave;
};

void PrintTo(const WayOut& c, std::ostream* os) { *os << c.name; }

const WayOut kWaysOut[] = {
    {"Minimise", [](CMainWnd& wnd, MainWindowOnSim&) { wnd.showMinimized(); }},
    // The tray icon's click hides a shown window.
    {"HideToTray", [](CMainWnd& wnd, MainWindowOnSim&) { wnd.OnTrayLeftClick(); }},
    {"AnotherTab",
     [](CMainWnd& wnd, MainWindowOnSim&) {
         auto* tabs = ui::FindSubControl<ui::CTabLayoutUI>(
             wnd.PageOfFamily(kFamilyKeyboard), QString::fromLatin1(kFunctionSwitchName));
         ASSERT_NE(tabs, nullptr);
         tabs->SelectItem(tabs->GetCurSel() == 0 ? 1 : 0);
     }},
    {"AnotherDeviceEntry",
     [](CMainWnd& wnd, MainWindowOnSim&) { wnd.SelectDeviceEntry(kMouseEntry, true, true); }},
    {"DeviceGone",
     [](CMainWnd&, MainWindowOnSim& sim) { sim.Unplug(sim::SimPath::KeyboardCable); }},
    {"ModalBox",
     [](CMainWnd& wnd, MainWindowOnSim&) {
         bool answered = false;
         AnswerNextModal(QStringLiteral("confirm_btn"), nullptr, &answered);
         // The box opens and the notice returns; the capture ends as the box comes up.
         wnd.PageServices().Notice(QStringLiteral("macro_list_full"));
         EXPECT_TRUE(WaitFor([&] { return answered; }));
     }},
    {"ProgramEnds", [](CMainWnd& wnd, MainWindowOnSim&) { wnd.Shutdown(); }},
    {"AnotherProgramActivated",
     [](CMainWnd&, MainWindowOnSim&) { ASSERT_TRUE(TakeFocusAsAnotherProgram()); }},
};

class CaptureWaysOut : protected OwnDataFolder,
                       public MainWindow,
                       public ::testing::WithParamInterface<WayOut> {
  protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "run under xvfb-run";
        ASSERT_TRUE(DataFolderValid());
        other_ = XOpenDisplay(nullptr);
        ASSERT_NE(other_, nullptr);
        MainWindow::SetUp();
    }
    void TearDown() override {
        if (other_ != nullptr) XCloseDisplay(other_);
    }
    bool OtherClientCanGrab() { return test::OtherClientCanGrab(other_); }

    Display* other_ = nullptr;
};

TEST_P(CaptureWaysOut, EndsTheRecordingGivesTheKeyboardBackAndKeepsTheSteps) {
    sim.Plug(sim::SimPath::KeyboardCable);
    // Read out and given its profile on arrival: a keyboard still arriving when it goes would
    // end in a message box that no one answers.
    ASSERT_ARRIVES(KeyboardLink().IsConnected() && EntryState(kKeyboardEntry).ready &&
                   EntryState(kKeyboardEntry).current && Keyboard()->IsBuilt());
    MacroEditing* editing = MacroEditing::Of(*Keyboard());
    ASSERT_NE(editing, nullptr);
    editors::CMacroControlUI* editor = editing->Editor();
    ASSERT_EQ(editor->AddMacro(), editors::MacroResult::Ok);
    Reveal(editor);
    ASSERT_SOON(editor->isVisible());
    wnd->activateWindow();
    ASSERT_SOON(wnd->isActiveWindow());

    editing->StartRecording(editors::InsertMode::Append, editors::RecordMode::NoDelay);
    ASSERT_TRUE(editor->IsRecording());
    ASSERT_FALSE(OtherClientCanGrab()) << "the recording does not hold the keyboard";
    auto* deviceBar = wnd->FindControl(QStringLiteral("device_select_layout"));
    ASSERT_NE(deviceBar, nullptr);
    EXPECT_FALSE(deviceBar->isEnabled()) << "device switching is open while recording";
    XTestFakeKeyEvent(other_, kKeycodeA, True, 0);
    XTestFakeKeyEvent(other_, kKeycodeA, False, 0);
    XSync(other_, False);
    ASSERT_SOON(editor->Recorder().Steps().size() == 2);
    // The window's own grab must not read as another program taking the activation: Qt
    // takes the activation away once the grab has moved the X focus, and the focus changes
    // of the grab come on the capture's connection before any key typed after it, so once a
    // later key is recorded the capture has seen them all.
    ASSERT_SOON(QGuiApplication::applicationState() != Qt::ApplicationActive);
    XTestFakeKeyEvent(other_, kKeycodeB, True, 0);
    XTestFakeKeyEvent(other_, kKeycodeB, False, 0);
    XSync(other_, False);
    ASSERT_SOON(editor->Recorder().Steps().size() == 4);
    ASSERT_TRUE(editor->IsRecording()) << "the recording ended by itself";
    const int macro = editor->SelectedIndex();
    QPointer<editors::CMacroControlUI> kept(editor);

    GetParam().leave(*wnd, sim);

    EXPECT_SOON(kept == nullptr || !kept->IsRecording());
    EXPECT_TRUE(OtherClientCanGrab()) << "the keyboard is still grabbed";
    editors::MacroLibrary library(ProfileFolder(kFamilyNameKeyboard));
    library.Reload();
    EXPECT_EQ(library.ReadSteps(macro).size(), 4u);
    EXPECT_TRUE(deviceBar->isEnabled());
    if (kept == nullptr) return;  // the program ended: its pages are gone
    auto* state = ui::FindSubControl<QWidget>(editor, QStringLiteral("macro_record_state"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->property("text").toString(),
              rerov::test::KnownText(QStringLiteral("macro_recording_ended")));
}

INSTANTIATE_TEST_SUITE_P(Recording, CaptureWaysOut, ::testing::ValuesIn(kWaysOut),
                         [](const ::testing::TestParamInfo<WayOut>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace rerov::shell::test
