// A recording fed by the kernel's input records, decoded as the evdev capture decodes them:
// those records carry no screen position, so the click on the stop button is told by where
// the window knows the pointer to be. It is never recorded and the recording stops; a click
// with the pointer elsewhere is recorded.

#include <gtest/gtest.h>

#ifdef REROV_HAVE_EVDEV_CAPTURE

#include <linux/input-event-codes.h>

#include <QCursor>
#include <QtTest/QTest>
#include <initializer_list>
#include <memory>

#include "controls/control_lookup.h"
#include "editors/widgets/macro_control.h"
#include "input_hook/device_hook.h"
#include "input_hook/evdev_events.h"
#include "model/macro/macro_library.h"
#include "pages/device_page.h"
#include "pages/macro_editing.h"
#include "profiles/profile_folders.h"
#include "shell/hook_key_capture.h"
#include "tests/shell/main_window_fixture.h"

namespace rerov::shell::test {
namespace {

using input_hook::EvdevRecord;

// The window's input hook over records fed by the test instead of device nodes.
class FedRecords : public input_hook::CaptureBackend {
  public:
    std::string Name() const override { return "evdev"; }
    bool IsDesktopWide() const override { return true; }
    bool Start() override { return started_ = true; }
    void Stop() override { started_ = false; }
    bool IsStarted() const override { return started_; }

    void Feed(std::initializer_list<EvdevRecord> records) {
        for (const EvdevRecord& record : records) {
            const input_hook::DecodedEvent decoded = decoder_.Decode(record);
            if (!started_) continue;
            if (decoded.key && onKey) onKey(*decoded.key);
            if (decoded.mouse && onMouse) onMouse(*decoded.mouse);
        }
    }
    void Button(int code, bool down) {
        Feed({{EV_KEY, static_cast<std::uint16_t>(code), down ? 1 : 0}, {EV_SYN, SYN_REPORT, 0}});
    }

  private:
    bool started_ = false;
    input_hook::EvdevDecoder decoder_;
};

struct EvdevClick {
    const char* name;
    const char* pointerOver;  // a control of the macro editor
    bool stops;               // the window's own click of the same press ends the recording
    std::size_t steps;        // the macro's steps afterwards
};

void PrintTo(const EvdevClick& c, std::ostream* os) { *os << c.name; }

class EvdevClicks : public MainWindow, public ::testing::WithParamInterface<EvdevClick> {};

TEST_P(EvdevClicks, TheStopClickIsToldByThePointerTheWindowKnows) {
    sim.Plug(sim::SimPath::KeyboardCable);
    ASSERT_SOON(KeyboardLink().IsConnected() && EntryState(kKeyboardEntry).current &&
                Keyboard()->IsBuilt());
    MacroEditing* editing = MacroEditing::Of(*Keyboard());
    ASSERT_NE(editing, nullptr);
    auto records = std::make_unique<FedRecords>();
    FedRecords& feed = *records;
    input_hook::CDeviceHook hook(std::move(records));
    HookKeyCapture capture(hook, [this] { return wnd->IsAwake(); });
    editing->SetCaptureSource(&capture);

    editors::CMacroControlUI* editor = editing->Editor();
    ASSERT_EQ(editor->AddMacro(), editors::MacroResult::Ok);
    Reveal(editor);
    ASSERT_SOON(editor->isVisible());
    editing->StartRecording(editors::InsertMode::Append, editors::RecordMode::NoDelay);
    ASSERT_TRUE(editor->IsRecording());
    ASSERT_TRUE(hook.IsInstalled()) << "the recording does not read the fed records";
    feed.Button(KEY_A, true);
    feed.Button(KEY_A, false);
    ASSERT_EQ(editor->Recorder().Steps().size(), 2u);

    auto* target = ui::FindSubControl<QWidget>(editor, QLatin1String(GetParam().pointerOver));
    ASSERT_NE(target, nullptr);
    const QPoint over = target->mapToGlobal(target->rect().center());
    QCursor::setPos(over);
    ASSERT_EQ(QCursor::pos(), over);
    feed.Button(BTN_LEFT, true);
    // The window hears the same press from the desktop, between the records of the press
    // and of the release.
    if (GetParam().stops) QTest::mouseClick(target, Qt::LeftButton);
    feed.Button(BTN_LEFT, false);

    EXPECT_EQ(editor->IsRecording(), !GetParam().stops);
    EXPECT_EQ(editor->Recorder().Steps().size(), GetParam().steps);
    if (editor->IsRecording()) editing->StopRecording();
    EXPECT_FALSE(hook.IsInstalled());
    editors::MacroLibrary library(ProfileFolder(kFamilyNameKeyboard));
    library.Reload();
    EXPECT_EQ(library.ReadSteps(editor->SelectedIndex()).size(), GetParam().steps);
    editing->SetCaptureSource(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Pointer, EvdevClicks,
                         ::testing::Values(EvdevClick{"OverStop", "macro_btn_stopredio", true, 2},
                                           EvdevClick{"Elsewhere", "macro_record_state", false, 4}),
                         [](const ::testing::TestParamInfo<EvdevClick>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace rerov::shell::test

#endif  // REROV_HAVE_EVDEV_CAPTURE
