// rerovctl against the simulated mouse, by cable and through its receiver: the receiver's
// frame and its exception, the simulator options acting on the mouse as on the keyboard,
// and the mouse's memory areas as rerovctl lists them.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

namespace {

// exitCode stays -1 when the child did not finish normally.
struct RunOutcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the rerovctl binary as a child process and waits up to 60 s. On a timeout or crash it
// kills the child, records a test failure and returns the empty outcome.
RunOutcome RunRerovctl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(REROVCTL_PATH), arguments);
    RunOutcome run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "rerovctl did not finish: " << arguments.join(' ').toStdString();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Repeats one hex byte text count times with no separator; Bytes(3, "11") gives "111111", the form
// --data takes.
QString Bytes(int count, const char* byte) {
    QString hex;
    for (int i = 0; i < count; ++i) hex += QLatin1String(byte);
    return hex;
}

// One raw command: a trace name, its arguments, and the text stdout must begin with.
struct RawCase {
    const char* name;
    QStringList args;  // after rerovctl
    const char* result;
};

TEST(SimMouseTest, RawCommandsReachTheMouseOnEachPathAsItsFirmwareAnswers) {
    // 24 bytes pass through the receiver but 25 get status 0xFE, while a 56-byte piece of command
    // 0x17 still passes. A keyboard-only command gets 0xFF, and an unreachable mouse gives -101
    // with no device status.
    const RawCase cases[] = {
        {"information block by cable",
         {"--simulate=mouse", "raw", "--cmd", "3", "--length", "34"},
         "result 1 (success)"},
        {"24 bytes through the receiver",
         {"--simulate=mouse-receiver", "raw", "--cmd", "6", "--offset", "128", "--data",
          Bytes(24, "11")},
         "result 1 (success)"},
        {"25 bytes through the receiver",
         {"--simulate=mouse-receiver", "raw", "--cmd", "6", "--offset", "128", "--data",
          Bytes(25, "11")},
         "result -103 (device status 0xFE)"},
        {"a 56-byte shooting-data piece through the receiver",
         {"--simulate=mouse-receiver", "raw", "--cmd", "0x17", "--data", Bytes(56, "aa")},
         "result 1 (success)"},
        {"a keyboard-only command",
         {"--simulate=mouse", "raw", "--cmd", "0x1b", "--length", "3"},
         "result -102 (device status 0xFF)"},
        {"the mouse out of its receiver's reach",
         {"--simulate=mouse-receiver", "--sim-out-of-reach", "raw", "--cmd", "3", "--length", "8"},
         "result -101"},
        {"a fault armed on the mouse",
         {"--simulate=mouse-receiver", "--sim-fault", "status-fe@1:0x03", "raw", "--cmd", "3",
          "--length", "8"},
         "result -103 (device status 0xFE)"},
    };
    for (const RawCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunOutcome run = RunRerovctl(c.args);
        EXPECT_TRUE(run.out.startsWith(QLatin1String(c.result))) << run.out.toStdString();
        // Only an expected "result 1 " counts as success, which must exit 0; every other result
        // must exit 1.
        const bool success = QLatin1String(c.result).startsWith(QLatin1String("result 1 "));
        EXPECT_EQ(run.exitCode, success ? 0 : 1) << run.err.toStdString();
    }
}

TEST(SimMouseTest, TheInformationBlockCarriesTheSensorAndTheScale) {
    const RunOutcome run =
        RunRerovctl({"--simulate=mouse-receiver", "raw", "--cmd", "3", "--length", "16"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The reply is the hex bytes after "reply: ", split on spaces.
    const QStringList reply = run.out.section(QLatin1String("reply: "), 1).trimmed().split(' ');
    // At least 24 bytes, so indexes up to 8 + 15 exist.
    ASSERT_GE(reply.size(), 24);
    // Payload from byte 8: key positions (5), macro units (6), sensor 0x3325 (9-10), step
    // 100 (11), highest position 80 (12), lowest resolution 200 (14-15).
    EXPECT_EQ(reply[8 + 5], "10");
    // Two-byte values come low byte first: 0x3325 reads as "25" then "33".
    EXPECT_EQ(reply[8 + 9] + reply[8 + 10], "2533");
    EXPECT_EQ(reply[8 + 11].toInt(nullptr, 16), 100);
    EXPECT_EQ(reply[8 + 12].toInt(nullptr, 16), 80);
    // 200 is 0x00c8, so low byte first it is "c8" then "00".
    EXPECT_EQ(reply[8 + 14] + reply[8 + 15], "c800");
}

TEST(SimMouseTest, TheLatencyActsOnTheMouseToo) {
    // One command is a write and a reply: at least two latencies.
    QElapsedTimer timer;
    timer.start();
    const RunOutcome run = RunRerovctl({"--simulate=mouse-receiver", "--sim-latency-us", "200000",
                                        "raw", "--cmd", "3", "--length", "8"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // 200000 µs is 200 ms, and two of them give 400 ms. Process start-up adds time, so this is
    // only a lower bound.
    EXPECT_GE(timer.elapsed(), 400);
}

TEST(SimMouseTest, SimMemoryListsTheMouseAreasOnBothPaths) {
    for (const char* device : {"mouse", "mouse-receiver"}) {
        SCOPED_TRACE(device);
        const RunOutcome run = RunRerovctl({"sim", "memory", device});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        QStringList names;
        // The first line of output is a header and is skipped; each area name is the first word of
        // a row.
        for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts).mid(1)) {
            names << line.trimmed().section(' ', 0, 0);
        }
        QStringList expected{"info", "keytable", "params", "macros", "shoot", "power", "session"};
        // Through the receiver, the same seven areas are listed, followed by "link".
        if (QLatin1String(device) == QLatin1String("mouse-receiver")) expected << "link";
        EXPECT_EQ(names, expected) << run.out.toStdString();
    }
}

}  // namespace
