// What the real rerov-ever does when the keyboard does not take a write: a lighting change
// the keyboard refuses is named in a message and not shown as done; frames of the
// host-driven modes stop while the keyboard is out of the receiver's reach and go on when it
// is back, while the window keeps answering.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

#include "tests/e2e/e2e_support.h"

namespace rerov::e2e {
namespace {

constexpr int kModeByte = 1;  // of the parameter block

class CommitE2e : public ::testing::Test {
  protected:
    void Start(const QString& simulate) {
        ASSERT_TRUE(sandbox_.IsValid());
        program_ = StartWithKeyboardReady(sandbox_, {"--simulate=" + simulate});
        ASSERT_TRUE(program_);
    }

    void Ctl(const QStringList& arguments) {
        const RunOutcome run = Rerovctl(sandbox_, arguments);
        EXPECT_EQ(run.exitCode, 0)
            << arguments.join(' ').toStdString() << ": " << (run.out + run.err).toStdString();
    }

    QJsonObject Row(const QString& window, const QString& name) {
        return ShownRow(sandbox_, window, name);
    }
    int ModeOnDevice() {
        const QByteArray block = KeyboardMemory(sandbox_, "params", "profile 0");
        return block.size() > kModeByte ? uint8_t(block.at(kModeByte)) : -1;
    }
    int ModeShown() { return Row("MainWnd", "light_combo_modeSelect").value("index").toInt(-1); }
    // Waits until `accept` holds, polling the program's state.
    bool Soon(const std::function<bool()>& accept) {
        QJsonObject state;
        return program_->WaitForState([&](const QJsonObject&) { return accept(); }, &state);
    }

    Sandbox sandbox_;
    std::unique_ptr<RunningProgram> program_;
};

TEST_F(CommitE2e, ALightingChangeTheKeyboardRefusesIsNamedAndNotShownAsDone) {
    Start("keyboard");
    const int before = ModeOnDevice();
    const int shown = ModeShown();
    ASSERT_EQ(shown, before) << "the factory mode list gives each mode its index as its code";
    const int other = before == 6 ? 5 : 6;

    Ctl({"sim", "fault", "keyboard", "status-fe:6"});
    UiStep(sandbox_, {"select", "light_combo_modeSelect", QString::number(other)});
    EXPECT_TRUE(Soon([&] {
        return Row("MsgWnd", "MessageText").value("text").toString().contains("lighting");
    })) << "no message names the refused lighting";
    UiStep(sandbox_, {"click", "confirm_btn"});
    EXPECT_TRUE(Soon([&] { return ModeShown() == before; }))
        << "the window shows a mode the keyboard refused: " << ModeShown();
    EXPECT_EQ(ModeOnDevice(), before);

    // The fault fired once: the same change now lands, and shows.
    UiStep(sandbox_, {"select", "light_combo_modeSelect", QString::number(other)});
    EXPECT_TRUE(Soon([&] { return ModeOnDevice() == other; }));
    EXPECT_EQ(ModeShown(), other);
    EXPECT_TRUE(Row("MsgWnd", "MessageText").isEmpty()) << "a message for a write that landed";
}

// Every report takes 1 ms: ten mode changes made quickly wait their turn behind the commit
// that runs (or take the place of one still waiting), and the keyboard ends on the last,
// which the window shows.
TEST_F(CommitE2e, TenQuickModeChangesEndOnTheLast) {
    ASSERT_TRUE(sandbox_.IsValid());
    program_ = StartWithKeyboardReady(sandbox_, {"--simulate=keyboard", "--sim-latency-us=1000"});
    ASSERT_TRUE(program_);
    const int modes[] = {2, 5, 7, 3, 9, 4, 8, 1, 6, 10};
    ASSERT_NE(ModeOnDevice(), modes[9]);
    for (const int mode : modes) {
        UiStep(sandbox_, {"select", "light_combo_modeSelect", QString::number(mode)});
    }
    EXPECT_TRUE(Soon([&] { return ModeOnDevice() == modes[9]; })) << ModeOnDevice();
    // Nothing that waited comes after it.
    QJsonObject state;
    EXPECT_TRUE(program_->StateHoldsFor(
        500, [&](const QJsonObject&) { return ModeOnDevice() == modes[9]; }, &state));
    EXPECT_EQ(ModeShown(), modes[9]);
    EXPECT_TRUE(Row("MsgWnd", "MessageText").isEmpty()) << "a message for writes that landed";
}

TEST_F(CommitE2e, FramesStopWhileTheKeyboardIsOutOfReachAndTheWindowKeepsAnswering) {
    Start("keyboard-receiver");
    UiStep(sandbox_, {"select", "light_combo_modeSelect", "29"});
    const auto framesSent = [](const QJsonObject& s) {
        return Entry(s, "keyboard").value("lightFramesSent").toInteger();
    };
    QJsonObject state;
    ASSERT_TRUE(
        program_->WaitForState([&](const QJsonObject& s) { return framesSent(s) > 5; }, &state));

    Ctl({"sim", "reach", "keyboard", "off"});
    ASSERT_TRUE(program_->WaitForState(
        [](const QJsonObject& s) { return !Entry(s, "keyboard").value("shown").toBool(true); },
        &state));
    const QString trace = sandbox_.RuntimeDir() + "/away.trace";
    Ctl({"sim", "trace", "start", trace});
    // Two seconds out of reach: forty frame periods. The window answers every request
    // meanwhile; the slowest answer is reported for the record, not judged.
    qint64 slowestMs = 0;
    const bool answered = program_->StateHoldsFor(
        2000, [&](const QJsonObject&) { return true; }, &state);
    QElapsedTimer timer;
    for (int i = 0; i < 10; ++i) {
        timer.start();
        const RunOutcome run = Rerovctl(sandbox_, {"app", "state"});
        slowestMs = std::max(slowestMs, timer.elapsed());
        EXPECT_EQ(run.exitCode, 0);
    }
    RecordProperty("slowestAppStateMs", int(slowestMs));
    Ctl({"sim", "trace", "stop"});
    EXPECT_TRUE(answered);
    const QStringList lines = TraceLines(trace);
    EXPECT_TRUE(WellFormed(lines));
    // A frame handed to the sender before the window knew may still be on its way: its
    // first piece that gets no answer ends it. Forty periods of frames would be the fault.
    const auto framePieces = std::count_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith(QLatin1String("> ")) && CommandOf(line) == QLatin1String("12");
    });
    EXPECT_LE(framePieces, 1) << "frames went to a keyboard out of reach";

    const qint64 before = framesSent(state);
    Ctl({"sim", "reach", "keyboard", "on"});
    EXPECT_TRUE(program_->WaitForState(
        [&](const QJsonObject& s) {
            return Entry(s, "keyboard").value("shown").toBool() && framesSent(s) > before + 5;
        },
        &state))
        << "the frames did not come back with the keyboard";
}

}  // namespace
}  // namespace rerov::e2e
