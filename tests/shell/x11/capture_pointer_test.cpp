// Clicks during a recording or a key capture in the real window on a real X server, at the
// display scale of the run (the suite runs once at scale 1 and once at scale 2): the click
// on the stop button ends the recording and is not part of it, a click elsewhere is; a
// click on the key field keeps the key capture, one elsewhere ends it, and so does another
// program taking the input focus. The X server counts the clicks in device pixels, the
// window its widgets in scaled ones.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "controls/control_lookup.h"
#include "editors/widgets/key_set_control.h"
#include "editors/widgets/macro_control.h"
#include "model/macro/macro_library.h"
#include "pages/device_page.h"
#include "pages/key_editing.h"
#include "pages/macro_editing.h"
#include "profiles/profile_folders.h"
#include "tests/shell/main_window_fixture.h"
#include "tests/shell/x11/other_x_client.h"

namespace rerov::shell::test {
namespace {

constexpr unsigned kKeycodeA = 30 + 8;
constexpr unsigned kKeycodeB = 48 + 8;
constexpr int kPictureKey = 30;

class CapturePointer : protected OwnDataFolder, public MainWindow {
  protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "run under xvfb-run";
        ASSERT_TRUE(DataFolderValid());
        other_ = XOpenDisplay(nullptr);
        ASSERT_NE(other_, nullptr);
        MainWindow::SetUp();
        if (HasFatalFailure()) return;
        const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
        ASSERT_EQ(wnd->devicePixelRatioF(), scale.isEmpty() ? 1.0 : scale.toDouble())
            << "not the display scale the run asks for";
        sim.Plug(sim::SimPath::KeyboardCable);
        // Edits go to a keyboard read out on its arrival: one not read out refuses them.
        ASSERT_ARRIVES(KeyboardLink().IsConnected() && EntryState(kKeyboardEntry).ready);
    }
    void TearDown() override {
        if (other_ != nullptr) XCloseDisplay(other_);
    }
    void ShowActive(QWidget* widget) {
        Reveal(widget);
        ASSERT_SOON(widget->isVisible());
        wnd->activateWindow();
        ASSERT_SOON(wnd->isActiveWindow());
        ASSERT_SOON(PlaceSettled(other_, wnd));
    }
    // The key editor open on a key with the keyboard-key function: its key field shown.
    QLineEdit* ShowKeyField() {
        KeyEditing* keys = KeyEditing::Of(*Keyboard());
        if (keys == nullptr) return nullptr;
        keys->SelectKey(kPictureKey);
        auto* function =
            ui::FindSubControl<QComboBox>(keys->Editor(), QStringLiteral("keyset_function_combo"));
        if (function == nullptr) return nullptr;
        function->setCurrentIndex(1);
        return keys->Editor()->KeyTextEdit();
    }
    bool OtherClientCanGrab() { return test::OtherClientCanGrab(other_); }
    // Whether `widget` holds the window's focus. Not hasFocus(): 400 ms after the capture's
    // grab moves the X focus, Qt takes the window's activation away, and with it the focus
    // of every widget, until the grab ends; the window's focus widget stays.
    bool TheWindowsFocusIsOn(QWidget* widget) const { return wnd->focusWidget() == widget; }

    Display* other_ = nullptr;
};

struct RecordingClick {
    const char* name;
    const char* target;  // a control of the macro editor
    bool stops;          // the click ends the recording
    std::size_t steps;   // the steps of the macro afterwards
};

void PrintTo(const RecordingClick& c, std::ostream* os) { *os << c.name; }

class RecordingClicks : public CapturePointer,
                        public ::testing::WithParamInterface<RecordingClick> {};

TEST_P(RecordingClicks, TheStopClickEndsTheRecordingAndOnlyOtherClicksAreRecorded) {
    MacroEditing* editing = MacroEditing::Of(*Keyboard());
    ASSERT_NE(editing, nullptr);
    editors::CMacroControlUI* editor = editing->Editor();
    ASSERT_EQ(editor->AddMacro(), editors::MacroResult::Ok);
    auto* target = ui::FindSubControl<QWidget>(editor, QLatin1String(GetParam().target));
    ASSERT_NE(target, nullptr);
    ShowActive(editor);
    editing->StartRecording(editors::InsertMode::Append, editors::RecordMode::NoDelay);
    ASSERT_TRUE(editor->IsRecording());
    Tap(other_, kKeycodeA);
    ASSERT_SOON(editor->Recorder().Steps().size() == 2);

    // Both the window and the capture hear the click, in either order.
    ClickOn(other_, target);
    if (GetParam().stops) {
        ASSERT_SOON(!editor->IsRecording());
    } else {
        Tap(other_, kKeycodeB);  // the capture reads it after the click
        ASSERT_SOON(editor->Recorder().Steps().size() == GetParam().steps);
        editing->StopRecording();
    }
    editors::MacroLibrary library(ProfileFolder(kFamilyNameKeyboard));
    library.Reload();
    EXPECT_EQ(library.ReadSteps(editor->SelectedIndex()).size(), GetParam().steps);
    EXPECT_TRUE(OtherClientCanGrab());
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, RecordingClicks,
    ::testing::Values(RecordingClick{"StopButton", "macro_btn_stopredio", true, 2},
                      // A label: the click does nothing in the window; A, the click and B.
                      RecordingClick{"Elsewhere", "macro_record_state", false, 6}),
    [](const ::testing::TestParamInfo<RecordingClick>& info) {
        return std::string(info.param.name);
    });

TEST_F(CapturePointer, AClickOnTheKeyFieldKeepsTheKeyCaptureOneElsewhereEndsIt) {
    QLineEdit* field = ShowKeyField();
    ASSERT_NE(field, nullptr);
    ShowActive(field);
    ASSERT_NE(field->text(), QLatin1String("B")) << "the key typed below is shown already";
    const ClickCounter fieldClicks(field);
    ClickOn(other_, field);  // the field takes the focus: the capture begins
    ASSERT_SOON(TheWindowsFocusIsOn(field));
    ASSERT_FALSE(OtherClientCanGrab()) << "the key capture does not hold the keyboard";

    ClickOn(other_, field);
    Tap(other_, kKeycodeB);  // read by the capture after the click
    EXPECT_SOON(field->text() == QLatin1String("B")) << "the click on the field ended the capture";
    // The window too has had the second click before the next one, as at a hand's pace: read
    // late, after the capture ended, it would give the field the focus again and so begin a
    // new capture.
    ASSERT_SOON(fieldClicks.Count() == 2);

    QWidget* title = wnd->FindControl(QStringLiteral("title"));
    ASSERT_NE(title, nullptr);
    ClickOn(other_, title);
    EXPECT_SOON(OtherClientCanGrab());
}

TEST_F(CapturePointer, AnotherProgramActivatedEndsTheKeyCapture) {
    QLineEdit* field = ShowKeyField();
    ASSERT_NE(field, nullptr);
    ShowActive(field);
    ClickOn(other_, field);
    ASSERT_SOON(TheWindowsFocusIsOn(field));
    ASSERT_FALSE(OtherClientCanGrab()) << "the key capture does not hold the keyboard";

    ASSERT_TRUE(TakeFocusAsAnotherProgram());
    EXPECT_SOON(OtherClientCanGrab());
    EXPECT_SOON(!TheWindowsFocusIsOn(field)) << "the field would begin the capture again";
}

}  // namespace
}  // namespace rerov::shell::test
