// rerovctl sim fault on the real rerov-ever: a fault armed in the middle of a session fires
// at its report, once, and the program's later writes land; what cannot be armed is refused
// and the program goes on.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <utility>

#include "app_channel/ipc_client.h"
#include "app_channel/ipc_protocol.h"
#include "tests/e2e/e2e_support.h"

namespace rerov::e2e {
namespace {

std::string Text(const RunOutcome& run) { return (run.out + run.err).toStdString(); }

// The polling-rate byte of the parameter block; each of the system tab's polling options
// writes the block once (command 0x06).
constexpr int kPollingByte = 22;
constexpr int kStatusByte = 7;

class SimFaultE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox_.IsValid());
        program_ = StartWithKeyboardReady(sandbox_, {"--simulate=keyboard"});
        ASSERT_TRUE(program_);
    }

    RunOutcome Ctl(const QStringList& arguments) {
        const RunOutcome run = Rerovctl(sandbox_, arguments);
        EXPECT_EQ(run.exitCode, 0) << arguments.join(' ').toStdString() << ": " << Text(run);
        return run;
    }

    // The polling byte of profile 0 as the simulated keyboard holds it.
    int PollingOnDevice() {
        const QByteArray block = KeyboardMemory(sandbox_, "params", "profile 0");
        return block.size() > kPollingByte ? block.at(kPollingByte) : -1;
    }

    // The text of the open message box, empty when none is open.
    QString MessageText() {
        for (const QJsonValue& row : UiControls(sandbox_)) {
            const QJsonObject o = row.toObject();
            if (o.value("window").toString() == "MsgWnd" &&
                o.value("name").toString() == "MessageText")
                return o.value("text").toString();
        }
        return {};
    }

    Sandbox sandbox_;
    std::unique_ptr<RunningProgram> program_;
};

// The status bytes of the parameter-block writes' replies, in order.
QStringList WriteStatuses(const QStringList& lines) {
    QStringList statuses;
    for (const QString& line : lines) {
        if (line.startsWith("< ") && CommandOf(line) == "06") statuses << ByteOf(line, kStatusByte);
    }
    return statuses;
}

TEST_F(SimFaultE2e, AnArmedFaultRefusesOneWriteAndTheNextLands) {
    UiStep(sandbox_, {"click", "system_Op_tab"});
    const int before = PollingOnDevice();
    ASSERT_NE(before, 1);
    const QString trace = sandbox_.RuntimeDir() + "/fault.trace";
    Ctl({"sim", "trace", "start", trace});

    const RunOutcome armed = Ctl({"sim", "fault", "keyboard", "status-fe:6"});
    EXPECT_EQ(armed.out, "armed status-fe@1:0x06 on keyboard\n");

    UiStep(sandbox_, {"click", "polling_rate_option_1"});
    auto writes = [](int count) {
        return [count](const QStringList& l) { return WriteStatuses(l).size() >= count; };
    };
    EXPECT_EQ(WriteStatuses(WaitForTrace(trace, writes(1))), QStringList{"fe"});
    EXPECT_EQ(PollingOnDevice(), before) << "the refused write did not land";
    // The program tells the user; the box is answered as a user would.
    QJsonObject state;
    EXPECT_TRUE(program_->WaitForState(
        [this](const QJsonObject&) { return MessageText().contains("refused"); }, &state))
        << "no message box: " << MessageText().toStdString();
    UiStep(sandbox_, {"click", "confirm_btn"});

    UiStep(sandbox_, {"click", "polling_rate_option_2"});
    const QStringList lines = WaitForTrace(trace, writes(2));
    EXPECT_TRUE(WellFormed(lines));
    EXPECT_EQ(WriteStatuses(lines), (QStringList{"fe", "00"})) << lines.join('\n').toStdString();
    EXPECT_EQ(PollingOnDevice(), 2);

    // It fired, so nothing is left to clear; and it fired once in the whole trace.
    EXPECT_EQ(Ctl({"sim", "fault", "keyboard", "clear"}).out,
              "cleared 0 armed faults of keyboard\n");
    Ctl({"sim", "trace", "stop"});
    EXPECT_EQ(WriteStatuses(TraceLines(trace)), (QStringList{"fe", "00"}));
}

TEST_F(SimFaultE2e, AClearedFaultNeverFires) {
    UiStep(sandbox_, {"click", "system_Op_tab"});
    Ctl({"sim", "fault", "keyboard", "write-fails:0x06"});
    Ctl({"sim", "fault", "keyboard", "status-ff@2"});
    EXPECT_EQ(Ctl({"sim", "fault", "keyboard", "clear"}).out,
              "cleared 2 armed faults of keyboard\n");
    UiStep(sandbox_, {"click", "polling_rate_option_1"});
    QJsonObject state;
    EXPECT_TRUE(program_->WaitForState(
        [this](const QJsonObject&) { return PollingOnDevice() == 1; }, &state));
}

TEST_F(SimFaultE2e, WhatCannotBeArmedIsRefusedAndTheProgramGoesOn) {
    struct Case {
        QStringList arguments;
        const char* errorPart;
    };
    const Case cases[] = {
        {{"sim", "fault", "mouse", "status-fe"}, "mouse is not plugged in"},
        {{"sim", "fault", "keyboard-receiver", "write-fails@2"},
         "keyboard-receiver is not plugged in"},
    };
    for (const Case& c : cases) {
        const RunOutcome run = Rerovctl(sandbox_, c.arguments);
        const std::string name = c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, 1) << name;
        EXPECT_TRUE(run.err.contains(QLatin1String(c.errorPart))) << name << ": " << Text(run);
        EXPECT_EQ(run.err.count('\n'), 1) << "one line: " << Text(run);
        EXPECT_TRUE(run.out.isEmpty()) << name << ": " << Text(run);
    }
    // The program reads the fault text itself too: a client other than rerovctl gets the
    // same reason.
    const std::pair<QJsonObject, const char*> raw[] = {
        {{{"type", "sim.fault"}, {"device", "keyboard"}, {"fault", "status-fd"}},
         "unknown kind \"status-fd\""},
        {{{"type", "sim.fault"}, {"device", "keyboard,mouse"}, {"fault", "status-fe"}},
         "keyboard,mouse"},
    };
    for (const auto& [request, errorPart] : raw) {
        ipc::IpcClient client;
        QString error;
        ASSERT_TRUE(client.Connect(ipc::ServerName(), kStartMs, &error)) << error.toStdString();
        QJsonObject reply;
        ASSERT_TRUE(client.Request(request, kRunMs, &reply, &error)) << error.toStdString();
        EXPECT_FALSE(reply.value("ok").toBool(true));
        EXPECT_TRUE(reply.value("error").toString().contains(QLatin1String(errorPart)))
            << reply.value("error").toString().toStdString();
    }
    EXPECT_TRUE(program_->IsRunning());
    // Nothing was armed on the keyboard meanwhile.
    EXPECT_EQ(Ctl({"sim", "fault", "keyboard", "clear"}).out,
              "cleared 0 armed faults of keyboard\n");
}

}  // namespace
}  // namespace rerov::e2e
