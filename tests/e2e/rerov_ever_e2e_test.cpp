// The real rerov-ever on the offscreen platform, started with --simulate and driven with
// rerovctl: its device list follows the simulated plugs, one instance per user, app quit
// ends it cleanly, the IPC channel refuses bad input, and a broken skin ends start-up.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QThread>
#include <algorithm>
#include <csignal>

#include "app_channel/ipc_client.h"
#include "app_channel/ipc_protocol.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/program_test.h"

namespace rerov::e2e {
namespace {

TEST_F(ProgramTest, StartsWithTheSimulatedKeyboardConnectedByCable) {
    // Start waits only until the program answers on its channel, so the keyboard's state is polled
    // next rather than read once.
    auto program = Start({"--simulate"});
    QJsonObject state;
    ASSERT_TRUE(program->WaitForState(
        [](const QJsonObject& s) { return KeyboardIs(s, true, false); }, &state))
        << Dump(state);
    EXPECT_TRUE(Entry(state, kKeyboard).value("current").toBool()) << Dump(state);
    EXPECT_TRUE(state.value("simulated").toBool());
    // Shown by the scan's first pass, marked as simulated.
    const QJsonObject window = state.value("window").toObject();
    EXPECT_TRUE(window.value("visible").toBool()) << Dump(state);
    EXPECT_EQ(window.value("title").toString(), "REROV ER60 EVER (simulated)") << Dump(state);
    // A missing windowShownUs reads as -1 and a missing mainEnteredUs as 0, so either field absent
    // fails the check (-1 >= 0 is false); when both are present, the window must have been shown
    // at or after the time main was entered.
    EXPECT_GE(state.value("windowShownUs").toInteger(-1), state.value("mainEnteredUs").toInteger());
    // Only the keyboard is plugged in: no other entry is shown.
    for (const QJsonValue& entry : state.value("entries").toArray()) {
        if (entry.toObject().value("family").toString() != kKeyboard) {
            EXPECT_FALSE(entry.toObject().value("shown").toBool()) << Dump(state);
        }
    }
    // The plain form says the same.
    const RunOutcome plain = Rerovctl(sandbox_, {"app", "state"});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_TRUE(plain.out.contains("keyboard: shown, current, connected, cable\n"))
        << plain.out.toStdString();
    EXPECT_TRUE(plain.out.contains("No_device_Link: hidden\n")) << plain.out.toStdString();
    // app show must succeed on an instance whose window is already visible.
    EXPECT_EQ(Rerovctl(sandbox_, {"app", "show"}).exitCode, 0);
}

TEST_F(ProgramTest, UnplugShowsTheHintAndPlugBringsTheKeyboardBack) {
    auto program = Start({"--simulate=keyboard"});
    Expect(*program, true, false, "at start");
    // Sim checks only rerovctl's exit code, so each step after it waits through Expect for the
    // program to catch up.
    Sim({"unplug", "keyboard"});
    Expect(*program, false, false, "after unplug");
    Sim({"plug", "keyboard"});
    Expect(*program, true, false, "after plugging back");
}

TEST_F(ProgramTest, TheReceiverTakesOverWhenTheCableGoesAndGivesBackWhenItReturns) {
    auto program = Start({"--simulate"});
    Expect(*program, true, false, "at start");
    // The receiver is plugged before the cable goes, so the expected state after the unplug is the
    // receiver's link rather than the no-device hint.
    Sim({"plug", "keyboard-receiver"});
    Sim({"unplug", "keyboard"});
    Expect(*program, true, true, "cable unplugged, receiver plugged");
    Sim({"plug", "keyboard"});
    Expect(*program, true, false, "cable back");
}

TEST_F(ProgramTest, TheEntryFollowsTheKeyboardInAndOutOfTheReceiversReach) {
    auto program = Start({"--simulate=keyboard-receiver"});
    Expect(*program, true, true, "at start");
    Sim({"reach", "keyboard", "off"});
    // The receiver stays plugged in with its link open; only the entry leaves the list.
    QJsonObject last;
    // KeyboardIs cannot express this state: the entry is hidden while the receiver is still
    // connected.
    EXPECT_TRUE(program->WaitForState(
        [](const QJsonObject& s) {
            // toBool(true) makes a missing shown field count as shown, so this only passes when
            // the field is present and false.
            return !Entry(s, kKeyboard).value("shown").toBool(true) &&
                   s.value("noDeviceHintVisible").toBool();
        },
        &last))
        << "keyboard out of the receiver's reach: " << Dump(last);
    Sim({"reach", "keyboard", "on"});
    Expect(*program, true, true, "keyboard back in reach");
}

TEST_F(ProgramTest, AnUnpluggedReceiverKeyboardStaysGone) {
    auto program = Start({"--simulate=keyboard-receiver"});
    Expect(*program, true, true, "at start");
    Sim({"unplug", "keyboard-receiver"});
    // Every field is read with a default of true, so an absent field never satisfies the check;
    // each must be present and false.
    const auto gone = [](const QJsonObject& s) {
        const QJsonObject keyboard = Entry(s, kKeyboard);
        return !keyboard.value("shown").toBool(true) && !keyboard.value("current").toBool(true) &&
               !keyboard.value("connected").toBool(true) && s.value("noDeviceHintVisible").toBool();
    };
    QJsonObject last;
    ASSERT_TRUE(program->WaitForState(gone, &last)) << "after unplug: " << Dump(last);
    // The receiver watch looked every 3 s; the entry never comes back.
    EXPECT_TRUE(program->StateHoldsFor(10000, gone, &last)) << "came back: " << Dump(last);
}

// The keyboard must be current with its page on screen before the headset arrives, or the check
// below would not show that the plug left the page alone.
TEST_F(ProgramTest, AHeadsetPluggedWhileTheKeyboardShowsLeavesTheKeyboardPageTheOnlyOneShown) {
    auto program = Start({"--simulate=keyboard"});
    QJsonObject last;
    ASSERT_TRUE(program->WaitForState(
        [](const QJsonObject& s) {
            const QJsonObject keyboard = Entry(s, kKeyboard);
            return keyboard.value("current").toBool() && keyboard.value("pageVisible").toBool();
        },
        &last))
        << Dump(last);
    Sim({"plug", "headset"});
    // Waiting for the headset's entry to be shown gives a state taken after the plug was handled.
    ASSERT_TRUE(program->WaitForState(
        [](const QJsonObject& s) { return Entry(s, "HD").value("shown").toBool(); }, &last))
        << Dump(last);
    for (const QJsonValue& value : last.value("entries").toArray()) {
        const QJsonObject entry = value.toObject();
        const bool keyboard = entry.value("family").toString() == kKeyboard;
        // The default is the opposite of the expected value: for the keyboard a missing field
        // reads false and fails, for any other entry it reads true and fails, so every entry must
        // carry both fields.
        EXPECT_EQ(entry.value("pageVisible").toBool(!keyboard), keyboard) << Dump(last);
        EXPECT_EQ(entry.value("current").toBool(!keyboard), keyboard) << Dump(last);
    }
}

TEST_F(ProgramTest, TheKeyboardIsCurrentAtStartBesideAMouse) {
    // Each device set gets its own Sandbox and its own RunningProgram, so the two runs share no
    // instance or files with each other or with the fixture's sandbox_.
    for (const char* devices : {"keyboard,mouse", "keyboard,mouse-receiver"}) {
        SCOPED_TRACE(devices);
        Sandbox sandbox;
        ASSERT_TRUE(sandbox.IsValid());
        RunningProgram program(sandbox, {QStringLiteral("--simulate=") + devices});
        // RunningProgram is built directly here instead of through Start, which is bound to
        // sandbox_.
        ASSERT_TRUE(program.WaitUntilAnswering()) << program.StandardError().toStdString();
        QJsonObject last;
        EXPECT_TRUE(program.WaitForState(
            [](const QJsonObject& s) {
                const QJsonObject keyboard = Entry(s, kKeyboard);
                return keyboard.value("shown").toBool() && keyboard.value("current").toBool() &&
                       keyboard.value("pageVisible").toBool() &&
                       !Entry(s, "mouse").value("current").toBool(true) &&
                       s.value("window").toObject().value("visible").toBool();
            },
            &last))
            << Dump(last);
        // And stays so: the mouse's link check or its receiver does not take it.
        EXPECT_TRUE(program.StateHoldsFor(
            1500,
            [](const QJsonObject& s) { return Entry(s, kKeyboard).value("current").toBool(); },
            &last))
            << Dump(last);
    }
}

TEST_F(ProgramTest, ASecondStartEndsWithStatusZeroAndTheFirstStays) {
    auto first = Start({"--simulate"});
    Expect(*first, true, false, "first instance");
    // The second start uses the same sandbox environment as the first, so it finds the running
    // instance; it must finish on its own with status 0.
    const RunOutcome second = RunToEnd(REROV_EVER_PATH, {"--simulate"}, sandbox_.Environment());
    EXPECT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(first->IsRunning());
    Expect(*first, true, false, "first instance after the second start");
}

TEST_F(ProgramTest, ASecondStartRestoresAMinimisedWindow) {
    auto first = Start({"--simulate"});
    Expect(*first, true, false, "first instance");
    // The window is minimised through the UI's own control, the same way a user would do it.
    const RunOutcome minimise = Rerovctl(sandbox_, {"app", "ui", "click", "minbtn"});
    ASSERT_EQ(minimise.exitCode, 0) << minimise.err.toStdString();
    QJsonObject last;
    ASSERT_TRUE(first->WaitForState(
        [](const QJsonObject& s) {
            return s.value("window").toObject().value("minimized").toBool();
        },
        &last))
        << "minbtn: " << Dump(last);

    const RunOutcome second = RunToEnd(REROV_EVER_PATH, {"--simulate"}, sandbox_.Environment());
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(first->WaitForState(
        [](const QJsonObject& s) {
            const QJsonObject window = s.value("window").toObject();
            // A missing minimized field counts as minimised, so the restore must be reported
            // explicitly.
            return !window.value("minimized").toBool(true) && window.value("visible").toBool();
        },
        &last))
        << "after the second start: " << Dump(last);
}

TEST_F(ProgramTest, AppQuitEndsTheProgramWithStatusZero) {
    auto program = Start({"--simulate"});
    Expect(*program, true, false, "before quitting");
    const RunOutcome quit = Rerovctl(sandbox_, {"app", "quit"});
    EXPECT_EQ(quit.exitCode, 0) << quit.err.toStdString();
    // rerovctl returns once the program has closed the channel; the process follows.
    ASSERT_TRUE(program->WaitForEnd(kRunMs));
    EXPECT_EQ(program->Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->Process().exitCode(), 0);
    // The standard error of the ended program is scanned for messages that appear when a thread is
    // left running at the end.
    const QString err = program->StandardError();
    // A thread left running at the end shows up as one of these (or as a crash above).
    EXPECT_FALSE(err.contains("QThread: Destroyed while thread")) << err.toStdString();
    EXPECT_FALSE(err.contains("terminate called")) << err.toStdString();
    EXPECT_FALSE(err.contains("did not stop")) << err.toStdString();
    EXPECT_FALSE(err.contains("outlives the window")) << err.toStdString();
    // With the program gone, rerovctl's state request must fail with status 1 and a "not running"
    // message, not hang or succeed.
    const RunOutcome after = Rerovctl(sandbox_, {"app", "state"});
    EXPECT_EQ(after.exitCode, 1);
    EXPECT_TRUE(after.err.contains("not running")) << after.err.toStdString();
}

TEST_F(ProgramTest, RerovctlSaysSoWhenNoProgramRuns) {
    // No program is started in this test, so every command, whether app or sim, meets an empty
    // channel and must exit with 1.
    for (const QStringList& arguments : {QStringList{"app", "state"}, QStringList{"app", "quit"},
                                         QStringList{"sim", "plug", "mouse"}}) {
        const RunOutcome run = Rerovctl(sandbox_, arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("rerov-ever is not running")) << run.err.toStdString();
    }
}

TEST_F(ProgramTest, SimCommandsAreRefusedWithoutSimulate) {
    // Without --simulate the program runs against real devices, and every sim command, including
    // both trace forms, is refused by the running program with status 1.
    auto program = Start({});
    for (const QStringList& arguments :
         {QStringList{"sim", "plug", "keyboard"}, QStringList{"sim", "unplug", "mouse"},
          QStringList{"sim", "reach", "keyboard", "off"},
          QStringList{"sim", "memory", "keyboard", "info"},
          QStringList{"sim", "trace", "start", sandbox_.RuntimeDir() + "/refused.trace"},
          QStringList{"sim", "trace", "stop"}}) {
        const RunOutcome run = Rerovctl(sandbox_, arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("not started with --simulate")) << run.err.toStdString();
    }
    QJsonObject state;
    ASSERT_TRUE(program->WaitForState(
        [](const QJsonObject& s) { return s.value("window").toObject().value("visible").toBool(); },
        &state))
        << Dump(state);
    // A missing simulated field reads as true and fails, so the program must report false
    // explicitly; the title then lacks the "(simulated)" suffix.
    EXPECT_FALSE(state.value("simulated").toBool(true));
    EXPECT_EQ(state.value("window").toObject().value("title").toString(), "REROV ER60 EVER");
}

TEST_F(ProgramTest, BadUsageOfRerovctlIsAUsageError) {
    // No program runs here, so a valid command would end with 1 ("not running"); status 2 for
    // every case shows that rerovctl rejects a bad verb, a missing or extra argument, an unknown
    // device or option, or a malformed number before it looks for the program.
    const QStringList cases[] = {
        {"app"},
        {"app", "dance"},
        {"app", "state", "--xml"},
        {"sim", "plug"},
        {"sim", "plug", "toaster"},
        {"sim", "reach", "mousepad", "off"},
        {"sim", "reach", "keyboard", "maybe"},
        {"sim", "memory"},
        {"sim", "memory", "keyboard", "info", "params"},
        {"sim", "memory", "keyboard", "info", "--xml"},
        {"sim", "trace"},
        {"sim", "trace", "start"},
        {"sim", "trace", "stop", "now"},
        {"sim", "trace", "pause"},
        {"sim", "key", "keyboard", "256", "down"},
        {"sim", "key", "keyboard", "1", "sideways"},
        {"sim", "key", "mouse", "1", "down"},
        {"sim", "key", "keyboard", "1"},
        {"sim", "onboard", "keyboard", "3"},
        {"sim", "onboard", "keyboard", "1", "--field", "16"},
        {"sim", "onboard", "keyboard", "1", "--feld", "1"},
        {"sim", "changed", "headset"},
        {"sim", "onboard", "mouse", "4"},
        {"sim", "onboard", "mouse", "1", "--stage", "5"},
        {"sim", "onboard", "mouse", "1", "--field", "1"},
        {"sim", "onboard", "keyboard", "1", "--stage", "1"},
        {"sim", "set", "mouse", "param", "512", "1"},
        {"sim", "report", "mouse"},
        {"sim", "report", "mouse", "0x10000"},
        {"sim", "report", "headset", "0x401"},
        {"sim", "changed", "keyboard", "now"},
        {"sim", "set", "keyboard", "param", "126", "1"},
        {"sim", "set", "keyboard", "param", "1", "256"},
        {"sim", "set", "keyboard", "colour", "1", "1"},
        {"sim", "set", "keyboard", "param", "x", "1"},
    };
    for (const QStringList& arguments : cases) {
        const RunOutcome run = Rerovctl(sandbox_, arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
    }
}

TEST_F(ProgramTest, MalformedMessagesAreRefusedWithoutEffect) {
    auto program = Start({"--simulate"});
    Expect(*program, true, false, "before the bad messages");
    // Each bad frame is followed by a well-formed unplug on the same connection; if the server
    // went on reading after the bad frame, the keyboard would be unplugged and the check at the
    // end would fail.
    const QByteArray unplug =
        ipc::EncodeMessage(QJsonObject{{"type", "sim.unplug"}, {"device", "keyboard"}});
    QByteArray tooLarge(4, '\0');
    tooLarge[0] = 0x7f;  // about 2 GB announced
    // The four leading bytes give the body's length (5 for "hello", 2 for "{}", 0 for the last
    // one). The frames are, in order: an oversized length, a body that is not JSON, an empty
    // object with no type, and an empty body.
    const QByteArray frames[] = {
        tooLarge + unplug,
        QByteArray("\0\0\0\x05hello", 9) + unplug,
        QByteArray("\0\0\0\x02{}", 6) + unplug,
        QByteArray("\0\0\0\0", 4) + unplug,
    };
    for (const QByteArray& bytes : frames) {
        // A fresh client for each frame, because the server is expected to answer once and then
        // close the connection.
        ipc::IpcClient client;
        QString error;
        ASSERT_TRUE(client.Connect(ipc::ServerName(), kStartMs, &error)) << error.toStdString();
        ASSERT_TRUE(client.SendRaw(bytes, kRunMs));
        QJsonObject reply;
        ASSERT_TRUE(client.ReadReply(kRunMs, &reply, &error)) << error.toStdString();
        // A missing ok field would read as true, so the reply must carry ok set to false.
        EXPECT_FALSE(reply.value("ok").toBool(true));
        EXPECT_TRUE(client.WaitForClosed(kRunMs));
    }
    // An unknown request on a good frame is refused too.
    {
        ipc::IpcClient client;
        QString error;
        ASSERT_TRUE(client.Connect(ipc::ServerName(), kStartMs, &error));
        QJsonObject reply;
        // This goes through Request, so the frame is well formed and only the request type is
        // unknown.
        ASSERT_TRUE(client.Request({{"type", "app.selfdestruct"}}, kRunMs, &reply, &error));
        EXPECT_FALSE(reply.value("ok").toBool(true));
    }
    // None of the unplugs after a bad frame was carried out.
    QJsonObject state;
    // The predicate accepts any state, so this just fetches a fresh state once the earlier
    // connections have been handled.
    ASSERT_TRUE(program->WaitForState([](const QJsonObject&) { return true; }, &state));
    EXPECT_TRUE(KeyboardIs(state, true, false)) << Dump(state);
    EXPECT_TRUE(program->IsRunning());
}

TEST_F(ProgramTest, AnInstanceThatWasKilledLeavesNothingThatBlocksTheNext) {
    {
        auto killed = Start({"--simulate"});
        ASSERT_TRUE(killed->IsRunning());
        ::kill(static_cast<pid_t>(killed->Process().processId()), SIGKILL);
        ASSERT_TRUE(killed->WaitForEnd(kRunMs));
    }
    auto next = Start({"--simulate"});
    Expect(*next, true, false, "the start after a killed instance");
}

TEST_F(ProgramTest, AnUnknownSimulatedDeviceIsAUsageError) {
    // rerov-ever itself checks --simulate's device list and ends with usage status 2, naming the
    // unknown device.
    const RunOutcome run =
        RunToEnd(REROV_EVER_PATH, {"--simulate=keyboard,toaster"}, sandbox_.Environment());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("toaster")) << run.err.toStdString();
}

// --- A missing or broken skin ---

bool CopyTree(const QString& from, const QString& to) {
    if (!QDir().mkpath(to)) return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The source path minus the source folder's prefix gives the relative part; for from
        // "/a/skin" and source "/a/skin/img/x.png" the target is to + "/img/x.png".
        const QString target = to + source.mid(from.size());
        // QFile::copy does not overwrite an existing file, so the target tree must start out
        // empty.
        if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !QFile::copy(source, target)) {
            return false;
        }
    }
    return true;
}

bool Overwrite(const QString& path, const QByteArray& content) {
    QFile file(path);
    // A short write counts as a failure, just like a failed open.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

TEST_F(ProgramTest, AMissingOrBrokenSkinEndsStartUpWithStatusOneAndSaysWhy) {
    // A copy of the program in a folder of its own: the skin is looked for beside it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The binary is copied into a temporary folder, so each broken skin can be built beside it
    // without touching the installed skin.
    const QString program = folder.filePath("rerov-ever");
    ASSERT_TRUE(QFile::copy(REROV_EVER_PATH, program));
    const QString installedSkin = QFileInfo(REROV_EVER_PATH).absolutePath() + "/skin";
    const QString skin = folder.filePath("skin");

    struct Case {
        const char* name;
        std::function<bool()> breakSkin;  // from a fresh copy of the skin
        const char* messagePart;
    };
    // Each case names a part of the text the program must print on standard error, so the message
    // shows which part of the skin was at fault.
    const Case cases[] = {
        {"no skin folder", [&] { return QDir(skin).removeRecursively(); }, "skin folder"},
        {"no resource index", [&] { return QFile::remove(skin + "/res.xml"); }, "res.xml"},
        {"broken resource index",
         [&] { return Overwrite(skin + "/res.xml", "<Resource><Layout name=\"XML_MAIN\""); },
         "res.xml"},
        {"no main layout in the index",
         [&] { return Overwrite(skin + "/res.xml", "<Resource></Resource>"); }, "XML_MAIN"},
        {"main layout missing", [&] { return QFile::remove(skin + "/main.ui"); }, "main.ui"},
        {"main layout broken",
         [&] { return Overwrite(skin + "/main.ui", "<ui version=\"4.0\"><widget class="); },
         "main.ui"},
        {"no style sheet", [&] { return QFile::remove(skin + "/style.qss"); }, "style.qss"},
    };
    for (const Case& c : cases) {
        // removeRecursively returns true when the folder does not exist yet, which is the case on
        // the first pass and after the "no skin folder" case.
        ASSERT_TRUE(QDir(skin).removeRecursively());
        ASSERT_TRUE(CopyTree(installedSkin, skin)) << c.name;
        ASSERT_TRUE(c.breakSkin()) << c.name;
        const RunOutcome run = RunToEnd(program, {"--simulate"}, sandbox_.Environment());
        // finished false means the run crashed or outlived RunToEnd's wait; status 1 together with
        // the "rerov-ever: " prefix marks a start-up refusal.
        EXPECT_TRUE(run.finished) << c.name << ": crashed or hung";
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_TRUE(run.err.contains("rerov-ever: ")) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.messagePart)) << c.name << ": " << run.err.toStdString();
    }
    // The same copy with its skin whole starts (so the cases above failed for their fault),
    // even with a font beside it that is not a font.
    ASSERT_TRUE(QDir(skin).removeRecursively());
    ASSERT_TRUE(CopyTree(installedSkin, skin));
    ASSERT_TRUE(QDir().mkpath(folder.filePath("Font")));
    // The fake font sits in a Font folder beside the copied binary; the whole-skin start must
    // still answer despite it.
    ASSERT_TRUE(Overwrite(folder.filePath("Font/Gravon-Regular.otf"), "not a font"));
    // The third argument runs the copied binary instead of REROV_EVER_PATH.
    RunningProgram whole(sandbox_, {"--simulate"}, program);
    EXPECT_TRUE(whole.WaitUntilAnswering()) << whole.StandardError().toStdString();
}

TEST_F(ProgramTest, AnUnreadableLanguageFileLeavesTheKeysShowingAndTheProgramRunning) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath("rerov-ever");
    ASSERT_TRUE(QFile::copy(REROV_EVER_PATH, program));
    const QString skin = folder.filePath("skin");
    ASSERT_TRUE(CopyTree(QFileInfo(REROV_EVER_PATH).absolutePath() + "/skin", skin));
    // An empty array stands for a removed file with nothing written in its place; the second entry
    // is cut off mid-element.
    const QByteArray cases[] = {QByteArray(), "<Language name=\"English\"><Text id="};
    for (const QByteArray& content : cases) {
        SCOPED_TRACE(content.isEmpty() ? "missing" : "broken");
        // The result is ignored: the file exists on the first pass and is the broken copy on the
        // second.
        QFile::remove(skin + "/lan_en.xml");
        if (!content.isEmpty()) {
            ASSERT_TRUE(Overwrite(skin + "/lan_en.xml", content));
        }
        // A new Sandbox for each case keeps the two instances apart; the previous one is also quit
        // at the end of its pass.
        Sandbox sandbox;
        ASSERT_TRUE(sandbox.IsValid());
        RunningProgram running(sandbox, {"--simulate=keyboard"}, program);
        ASSERT_TRUE(running.WaitUntilAnswering()) << running.StandardError().toStdString();
        QJsonObject last;
        EXPECT_TRUE(running.WaitForState(
            [](const QJsonObject& s) { return KeyboardIs(s, true, false); }, &last))
            << Dump(last);
        EXPECT_TRUE(running.IsRunning());
        // The program keeps running but must name the language file it could not read on standard
        // error.
        EXPECT_TRUE(running.StandardError().contains("lan_en.xml"))
            << running.StandardError().toStdString();
        // Each instance is quit and waited for, so the copied binary is not left running when the
        // temporary folder is removed.
        EXPECT_EQ(Rerovctl(sandbox, {"app", "quit"}).exitCode, 0);
        EXPECT_TRUE(running.WaitForEnd(kRunMs));
    }
}

}  // namespace
}  // namespace rerov::e2e
