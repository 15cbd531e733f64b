// The keyboard coming back to the window: a re-plug or a resume sends the profile again
// and keeps the onboard profile the keyboard is on; a keyboard that could not be read out
// gets no write at all, and the window says so.

#include <mutex>
#include <set>

#include "controls/language_texts.h"
#include "pages/commit_report.h"
#include "pages/device_page.h"
#include "pages/keyboard_page.h"
#include "sim/keyboard_model.h"
#include "tests/shell/main_window_fixture.h"
#include "tests/support/skin_texts.h"

namespace rerov::shell {
namespace {

using sim::SimPath;
using test::AnswerNextModal;
using test::kKeyboardEntry;

class KeyboardReapply : public test::MainWindow {
  protected:
    void SetUp() override {
        test::MainWindow::SetUp();
        sim.bus->SetTraceSink(
            [this](sim::TraceDirection direction, const uint8_t* report, size_t length) {
                if (direction != sim::TraceDirection::HostToDevice || length < 4) return;
                std::lock_guard<std::mutex> guard(lock_);
                commands_.insert(report[3]);
            });
    }
    void TearDown() override { sim.bus->SetTraceSink(nullptr); }

    bool KeyboardReady() const { return EntryState(kKeyboardEntry).ready; }
    sim::KeyboardModel& Firmware() const { return sim.bus->Keyboard(); }
    // Whether the host sent a report of `command` since the last Forget.
    bool Sent(uint8_t command) {
        std::lock_guard<std::mutex> guard(lock_);
        return commands_.count(command) != 0;
    }
    // Whether it sent any report that writes the keyboard's memory.
    bool Wrote() {
        for (uint8_t command : {0x06, 0x09, 0x0B, 0x15}) {
            if (Sent(command)) return true;
        }
        return false;
    }
    void Forget() {
        std::lock_guard<std::mutex> guard(lock_);
        commands_.clear();
    }

    std::mutex lock_;
    std::set<uint8_t> commands_;  // under lock_
};

TEST_F(KeyboardReapply, AReplugOrAResumeKeepsTheOnboardProfileTheKeyboardIsOn) {
    sim.Plug(SimPath::KeyboardCable);
    ASSERT_SOON(KeyboardReady());
    // The user picks onboard profile 2 with the keyboard's own profile key.
    ASSERT_TRUE(sim.bus->SelectProfileOnDevice(2));
    CZidiraKeyboardDevice* keyboard = KeyboardOf(*Keyboard());
    ASSERT_NE(keyboard, nullptr);
    ASSERT_SOON(keyboard->CurrentOnboardProfile() == 2);

    sim.Unplug(SimPath::KeyboardCable);
    ASSERT_SOON(!KeyboardLink().IsConnected());
    Forget();
    sim.Plug(SimPath::KeyboardCable);
    // The re-apply's block write comes after the arrival's read-out.
    ASSERT_SOON(Sent(0x06));
    EXPECT_EQ(Firmware().CurrentProfile(), 2) << "the re-plug switched the onboard profile";
    Forget();

    wnd->OnPrepareForSleep(true);
    wnd->OnPrepareForSleep(false);
    EXPECT_TRUE(Sent(0x06)) << "the profile went to the keyboard after the resume";
    EXPECT_EQ(Firmware().CurrentProfile(), 2) << "the resume switched the onboard profile";
}

TEST_F(KeyboardReapply, AKeyboardThatCouldNotBeReadOutGetsNothingAndTheWindowSaysSo) {
    struct Case {
        uint8_t command;  // the read-out's information block, key table, LED table
        int atReport;
    };
    for (const Case& c : {Case{0x03, 1}, Case{0x07, 2}, Case{0x1B, 1}}) {
        SCOPED_TRACE(::testing::Message() << "refused command " << int(c.command));
        sim.bus->InjectFault(SimPath::KeyboardCable, {sim::SimFault::Kind::StatusFE, c.atReport,
                                                      c.command, std::chrono::milliseconds(0)});
        QString text;
        bool answered = false;
        AnswerNextModal(QStringLiteral("confirm_btn"), &text, &answered);
        Forget();
        sim.Plug(SimPath::KeyboardCable);
        ASSERT_SOON(answered);
        EXPECT_TRUE(Sent(c.command)) << "the read-out was tried";
        EXPECT_EQ(text, rerov::test::KnownText(QLatin1String(kNotReadOutKey)));
        EXPECT_FALSE(Wrote()) << "a keyboard not read out was written to";
        EXPECT_FALSE(KeyboardOf(*Keyboard())->IsReadOut());
        sim.Unplug(SimPath::KeyboardCable);
        ASSERT_SOON(!KeyboardLink().IsConnected());
    }
}

}  // namespace
}  // namespace rerov::shell
