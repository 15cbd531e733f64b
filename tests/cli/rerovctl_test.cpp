// rerovctl run as a program against the simulator: output formats, the trace file and
// the exit codes; the simulated mouse on each path as rerovctl reaches it (the receiver's
// frame and its exception, the simulator options acting on it, its memory areas).

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include "rerovctl_run.h"
#include "sim/device_memory.h"
#include "sim/keyboard_model.h"
#include "sim/sim_models.h"

namespace {

using rerov::test::RunOutcome;
using rerov::test::RunRerovctl;

// Non-empty lines only, so a trailing newline does not add an empty entry.
QStringList Lines(const QString& text) { return text.split('\n', Qt::SkipEmptyParts); }

// Lowercase two-digit hex bytes joined by single spaces, the same form as the trace lines and the
// raw reply.
QString Hex(const uint8_t* bytes, size_t length) {
    QStringList parts;
    for (size_t i = 0; i < length; ++i)
        parts << QStringLiteral("%1").arg(bytes[i], 2, 16, QChar('0'));
    return parts.join(' ');
}

// A simulator choice, whether --receiver is passed, and the row numbers list must print, in order.
struct ListCase {
    const char* simulate;
    bool receiver;
    std::vector<int> rows;
};

TEST(RerovctlTest, ListShowsTheRowsOfThePluggedDevices) {
    const ListCase cases[] = {
        {"keyboard", false, {0, 1}},
        {"keyboard", true, {2, 3}},
        {"keyboard-receiver,mouse", false, {2, 3, 4, 5}},
        {"mousepad,headset", false, {8, 9, 10}},
    };
    // Each line is the row, the kind, the role (0 or 255) and the interface path.
    const QRegularExpression line(
        QStringLiteral("^(\\d+) (\\d+) (0|255) (vid_[0-9a-f]{4}&pid_[0-9a-f]{4}&mi_\\d\\d\\S*)$"));
    for (const ListCase& c : cases) {
        QStringList args{QStringLiteral("--simulate=%1").arg(c.simulate)};
        if (c.receiver) args << QStringLiteral("--receiver");
        args << QStringLiteral("list");
        const RunOutcome run = RunRerovctl(args);
        ASSERT_EQ(run.exitCode, 0) << c.simulate << run.err.toStdString();
        std::vector<int> rows;
        for (const QString& text : Lines(run.out)) {
            const QRegularExpressionMatch match = line.match(text);
            ASSERT_TRUE(match.hasMatch()) << text.toStdString();
            rows.push_back(match.captured(1).toInt());
            // Odd rows up to 9 are the secondary interfaces, the rest command interfaces.
            const int row = rows.back();
            const int role = match.captured(3).toInt();
            // For example, mousepad and headset give rows 8, 9 and 10: only 9 is odd and below 10,
            // so only it has role 255.
            EXPECT_EQ(role, (row < 10 && row % 2 == 1) ? 255 : 0) << text.toStdString();
        }
        EXPECT_EQ(rows, c.rows) << c.simulate;
    }
}

TEST(RerovctlTest, ListAsJson) {
    const RunOutcome run = RunRerovctl({"--simulate=keyboard", "list", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    const QJsonArray list = document.array();
    ASSERT_EQ(list.size(), 2);
    // The first entry is the command interface at row 0; the second, at row 1, has role 255.
    const QJsonObject command = list[0].toObject();
    EXPECT_EQ(command["row"].toInt(), 0);
    EXPECT_EQ(command["kind"].toInt(), 1);
    EXPECT_EQ(command["role"].toInt(), 0);
    EXPECT_TRUE(command["path"].toString().contains("&col04"));
    EXPECT_EQ(list[1].toObject()["role"].toInt(), 255);
}

TEST(RerovctlTest, InfoReadsTheKeyboardOnBothPaths) {
    // Built here in factory state so that its info block is the bytes the program's simulator
    // answers with.
    rerov::sim::KeyboardModel keyboard;  // factory state, as the program's simulator starts
    const auto info = keyboard.InfoBlock();
    for (bool receiver : {false, true}) {
        QStringList args{"--simulate=keyboard"};
        if (receiver) args << "--receiver";
        args << "info";
        const RunOutcome run = RunRerovctl(args);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QStringList lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
        EXPECT_EQ(lines[0], "info: " + Hex(info.data(), info.size()));
        EXPECT_EQ(lines[1], QStringLiteral("key positions: %1").arg(info[5]));
        // The macro memory line is info byte 6 times 128 bytes; both paths must print the same
        // three lines.
        EXPECT_EQ(lines[2], QStringLiteral("macro memory: %1 bytes").arg(info[6] * 128));
    }
}

TEST(RerovctlTest, TraceFileHoldsEveryReportOnePerLine) {
    // Each line's command is byte 3 of its report. Requests and replies alternate, and the
    // receiver path has two more 0x03 lines than the cable path.
    const struct {
        bool receiver;
        QList<int> commands;  // command byte of each line, in order
    } cases[] = {
        {false, {0x01, 0x01, 0x03, 0x03, 0x02, 0x02}},
        {true, {0x01, 0x01, 0x03, 0x03, 0x03, 0x03, 0x02, 0x02}},
    };
    // One direction mark and exactly 64 bytes per line.
    const QRegularExpression line(QStringLiteral("^[<>]( [0-9a-f]{2}){64}$"));
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString tracePath = dir.filePath("trace.txt");
        QStringList args{"--simulate=keyboard"};
        if (c.receiver) args << "--receiver";
        args << "--trace" << tracePath << "info";
        const RunOutcome run = RunRerovctl(args);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        QFile file(tracePath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = Lines(QString::fromUtf8(file.readAll()));
        ASSERT_EQ(lines.size(), c.commands.size());
        for (int i = 0; i < lines.size(); ++i) {
            ASSERT_TRUE(line.match(lines[i]).hasMatch()) << lines[i].toStdString();
            EXPECT_EQ(lines[i].at(0), i % 2 == 0 ? QChar('>') : QChar('<')) << i;
            EXPECT_TRUE(lines[i].mid(2).startsWith("04 ")) << i;  // report id
            // Characters 11 and 12 are byte 3: "> " takes two characters and each byte takes three
            // ("04 " at 2, byte 1 at 5, byte 2 at 8).
            EXPECT_EQ(lines[i].mid(11, 2).toInt(nullptr, 16), c.commands[i]) << i;
        }
    }
    // The BeginSession request is the one of the protocol, byte for byte.
    QTemporaryDir dir;
    const QString tracePath = dir.filePath("t.txt");
    ASSERT_EQ(RunRerovctl({"--simulate=keyboard", "--trace", tracePath, "info"}).exitCode, 0);
    QFile file(tracePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString expected = "> 04 01 00 01";
    // Bytes 4 to 63 of the BeginSession request are all zero.
    for (int i = 4; i < 64; ++i) expected += " 00";
    EXPECT_EQ(Lines(QString::fromUtf8(file.readAll())).value(0), expected);
}

TEST(RerovctlTest, RawSendsOneFramedCommand) {
    const RunOutcome run =
        RunRerovctl({"--simulate=keyboard", "raw", "--cmd", "0x1a", "--length", "6"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "result 1 (success)");
    rerov::sim::KeyboardModel keyboard;
    const auto status = keyboard.PowerStatus(rerov::sim::KeyboardLink::Cable);
    // Reply: id 4, checksum, command 1a, length 6, offset 0, status 0, the power status.
    EXPECT_TRUE(lines[1].startsWith("reply: 04 ")) << lines[1].toStdString();
    // The reply's byte k starts at character 7 + 3k, so 7 + 9 is byte 3. Fifteen characters cover
    // bytes 3 to 7: command, length, two offset bytes and status.
    EXPECT_EQ(lines[1].mid(7 + 9, 15), "1a 06 00 00 00 ") << lines[1].toStdString();
    // The payload starts at byte 8 (character 31); 17 characters are six bytes, compared with the
    // model's cable power status.
    EXPECT_EQ(lines[1].mid(7 + 24, 17), Hex(status.data(), status.size()));
}

TEST(RerovctlTest, RawWritesTheDataItIsGiven) {
    QTemporaryDir dir;
    const QString tracePath = dir.filePath("t.txt");
    const RunOutcome run = RunRerovctl({"--simulate=keyboard", "--trace", tracePath, "raw",
                                        "--cmd=6", "--offset=0x102", "--data", "0a0b0c"});
    // Offset 0x102 lies beyond the parameter area, so the keyboard refuses: exit 1.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.startsWith("result -103 (device status 0xFE)")) << run.out.toStdString();
    QFile file(tracePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString request = Lines(QString::fromUtf8(file.readAll())).value(0);
    // From byte 3: command 06, length 03, offset 0x102 as 02 01 (little-endian), a zero byte, then
    // the data from byte 8.
    EXPECT_EQ(request.mid(11, 26), "06 03 02 01 00 0a 0b 0c 00") << request.toStdString();
}

struct ExitCase {
    QStringList args;
    int exitCode;
    const char* errorText;  // part of the one-line message on stderr
};

// Only --help exits 0, and it must leave stderr empty. Every other case needs exactly one stderr
// line holding its text: exit 2 for usage errors, 1 for device or trace failures.
TEST(RerovctlTest, ExitCodesAndOneLineMessages) {
    const ExitCase cases[] = {
        {{"--help"}, 0, ""},
        {{}, 2, "no command"},
        {{"--bogus", "list"}, 2, "unknown option"},
        {{"--simulate=keyboard", "frobnicate"}, 2, "unknown command"},
        {{"--simulate=toaster", "list"}, 2, "toaster"},
        {{"--simulate=keyboard", "raw"}, 2, "--cmd"},
        {{"--simulate=keyboard", "raw", "--cmd", "300"}, 2, "bad value"},
        {{"--simulate=keyboard", "raw", "--cmd", "1", "--data", "abc"}, 2, "bad value"},
        {{"--simulate=keyboard", "list", "--yaml"}, 2, "unknown argument"},
        {{"--simulate=headset", "info"}, 1, "no supported device"},
        {{"--simulate=keyboard", "raw", "--cmd", "0x99"}, 1, "device status 0xFF"},
        {{"--simulate=keyboard", "--trace", "/nonexistent-dir/t.txt", "info"}, 1, "trace"},
        // Opens, but every write fails: the command must not end as a success.
        {{"--simulate=keyboard", "--trace", "/dev/full", "info"}, 1, "trace"},
    };
    for (const ExitCase& c : cases) {
        const RunOutcome run = RunRerovctl(c.args);
        const std::string label = c.args.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << label << ": " << run.err.toStdString();
        if (c.exitCode == 0) {
            EXPECT_TRUE(run.err.isEmpty()) << label;
            continue;
        }
        EXPECT_EQ(Lines(run.err).size(), 1) << label << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.errorText)))
            << label << ": " << run.err.toStdString();
    }
    // The usage text goes to standard output.
    EXPECT_TRUE(RunRerovctl({"--help"}).out.contains("usage: rerovctl"));
}

// --sim-fault, --sim-out-of-reach and --sim-latency-us shape the simulator rerovctl runs
// against; info sends BeginSession (report 1), ReadDeviceInfo (report 2), EndSession.
TEST(RerovctlTest, SimOptionsShapeTheSimulatedKeyboard) {
    // Exit 0 cases check only the code. status-fe@3:0x03 expects success because report 3 of info
    // is EndSession, not command 0x03. Out of reach only matters through the receiver. The latency
    // must parse and stay at or below 1000000.
    const ExitCase cases[] = {
        {{"--simulate=keyboard", "--sim-fault", "status-ff:0x03", "info"}, 1, "0xFF"},
        {{"--simulate=keyboard", "--sim-fault=status-fe@2", "info"}, 1, "0xFE"},
        {{"--simulate=keyboard", "--sim-fault", "status-fe@3:0x03", "info"}, 0, ""},
        {{"--simulate=keyboard", "--sim-fault", "write-fails@1", "info"}, 1, "not written"},
        {{"--simulate=keyboard", "--sim-fault", "no-reply@2", "info"}, 1, "no reply"},
        {{"--simulate=keyboard", "--sim-fault", "wrong-command@2", "info"}, 1, "no reply"},
        {{"--simulate=keyboard", "--sim-fault", "disconnect-during@2", "info"}, 1, "Read"},
        {{"--simulate=keyboard", "--sim-fault", "status-fe@1", "--sim-fault", "status-ff@1",
          "info"},
         1,
         "BeginSession"},
        {{"--simulate=keyboard", "--receiver", "--sim-out-of-reach", "info"}, 1, "not reachable"},
        {{"--simulate=keyboard", "--sim-out-of-reach", "info"}, 0, ""},
        {{"--simulate=keyboard", "--sim-latency-us", "1000", "info"}, 0, ""},
        {{"--simulate=keyboard", "--sim-latency-us", "x", "info"}, 2, "--sim-latency-us"},
        {{"--simulate=keyboard", "--sim-latency-us", "1000001", "info"}, 2, "--sim-latency-us"},
        {{"--simulate=keyboard", "--sim-fault", "status-fd", "info"}, 2, "status-fe"},
        {{"--simulate=keyboard", "--sim-fault"}, 2, "--sim-fault"},
        {{"--sim-fault", "status-fe", "info"}, 2, "need --simulate"},
        {{"--sim-out-of-reach", "info"}, 2, "need --simulate"},
    };
    for (const ExitCase& c : cases) {
        const RunOutcome run = RunRerovctl(c.args);
        const std::string label = c.args.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << label << ": " << run.err.toStdString();
        // Successful runs are not checked for stderr content.
        if (c.exitCode == 0) continue;
        EXPECT_EQ(Lines(run.err).size(), 1) << label << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.errorText)))
            << label << ": " << run.err.toStdString();
    }
}

// sim fault checks its arguments with --sim-fault's parser before it looks for the program:
// with none running, a usage error still comes first (exit 2, not 1 "not running").
TEST(RerovctlTest, SimFaultRefusesABadFaultOrDeviceAsAUsageError) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An empty runtime folder, so the well-formed cases find no running program and end with "not
    // running" (exit 1).
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // Usage errors must win over the missing program. These include report number 0, command
    // 0x100, which is past one byte, a delay on a kind other than late-reply, a delay without a
    // unit, an empty or unknown fault, more than one device, and a wrong argument count.
    const ExitCase cases[] = {
        {{"sim", "fault", "keyboard", "status-fd"}, 2, "unknown kind"},
        {{"sim", "fault", "keyboard", "status-fe@0"}, 2, "report number"},
        {{"sim", "fault", "keyboard", "status-fe:0x100"}, 2, "command"},
        {{"sim", "fault", "keyboard", "status-fe+5ms"}, 2, "only late-reply"},
        {{"sim", "fault", "keyboard", "late-reply+5"}, 2, "milliseconds"},
        {{"sim", "fault", "keyboard", ""}, 2, "unknown kind"},
        {{"sim", "fault", "toaster", "status-fe"}, 2, "toaster"},
        {{"sim", "fault", "keyboard,mouse", "status-fe"}, 2, "keyboard,mouse"},
        {{"sim", "fault", "keyboard"}, 2, "sim fault DEVICE FAULT|clear"},
        {{"sim", "fault", "keyboard", "status-fe", "status-ff"}, 2, "sim fault DEVICE FAULT|clear"},
        {{"sim", "fault"}, 2, "sim fault DEVICE FAULT|clear"},
        // Well formed: only then is the program asked.
        {{"sim", "fault", "keyboard", "status-fe@2:6"}, 1, "not running"},
        {{"sim", "fault", "keyboard-receiver", "clear"}, 1, "not running"},
    };
    for (const ExitCase& c : cases) {
        const RunOutcome run = RunRerovctl(c.args, environment);
        const std::string label = c.args.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << label << ": " << run.err.toStdString();
        EXPECT_EQ(Lines(run.err).size(), 1) << label << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.errorText)))
            << label << ": " << run.err.toStdString();
        // No output on stdout in any case, failures included.
        EXPECT_TRUE(run.out.isEmpty()) << label << ": " << run.out.toStdString();
    }
}

// The device verbs read each device's registration: its profiles and parameter area bound
// the numbers, and a device without an event collection (the headset) reports nothing.
TEST(RerovctlTest, SimDeviceVerbsFollowEachDevicesRegistration) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // The bounds come from each registration: profileCount − 1 and parameterAreaSize − 1 are the
    // last accepted values, and one more is a usage error.
    for (const rerov::sim::SimModelRegistration& model : rerov::sim::SimModels()) {
        const QString name = QString::fromUtf8(model.name);
        const QString lastProfile = QString::number(model.profileCount - 1);
        const QString lastOffset = QString::number(model.parameterAreaSize - 1);
        // Devices without events end the changed and report verbs with exit 2 and a usage message;
        // the others pass the arguments and reach "not running".
        const int withEvents = model.hasEvents ? 1 : 2;
        const ExitCase cases[] = {
            {{"sim", "onboard", name, lastProfile}, 1, "not running"},
            {{"sim", "onboard", name, QString::number(model.profileCount)}, 2, "onboard profile"},
            {{"sim", "set", name, "param", lastOffset, "255"}, 1, "not running"},
            {{"sim", "set", name, "param", QString::number(model.parameterAreaSize), "0"},
             2,
             "parameter offset"},
            {{"sim", "changed", name}, withEvents, model.hasEvents ? "not running" : "usage"},
            {{"sim", "report", name, "1"}, withEvents, model.hasEvents ? "not running" : "usage"},
        };
        for (const ExitCase& c : cases) {
            const RunOutcome run = RunRerovctl(c.args, environment);
            const std::string label = c.args.join(' ').toStdString();
            EXPECT_EQ(run.exitCode, c.exitCode) << label << ": " << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.errorText)))
                << label << ": " << run.err.toStdString();
        }
    }
}

// Every registered device answers "sim memory DEVICE" with the areas its model lists.
TEST(RerovctlTest, SimMemoryListsTheAreasOfEveryRegisteredDevice) {
    for (const rerov::sim::SimModelRegistration& model : rerov::sim::SimModels()) {
        SCOPED_TRACE(model.name);
        const RunOutcome run = RunRerovctl({"sim", "memory", model.name});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        QStringList names;
        // The first output line is skipped as a header; the first word of each other line is an
        // area name, and the names must match the model's cable-path areas in order.
        for (const QString& line : Lines(run.out).mid(1))
            names << line.trimmed().section(' ', 0, 0);
        QStringList expected;
        for (const auto& area : rerov::sim::MemoryAreasOf(model.cablePath)) expected << area.name;
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(names, expected) << run.out.toStdString();
    }
}

TEST(RerovctlTest, ProfileCommandsReachTheProfileStore) {
    QTemporaryDir dataHome;
    ASSERT_TRUE(dataHome.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", dataHome.path());
    const RunOutcome listed = RunRerovctl({"profile", "keyboard", "list"}, environment);
    // A fresh data folder still lists something, since the store is set up on first use.
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_FALSE(listed.out.isEmpty());
    const RunOutcome refused = RunRerovctl({"profile", "toaster", "list"}, environment);
    EXPECT_EQ(refused.exitCode, 2);
    // The unknown device is refused inside the profile command, not as an unknown command.
    EXPECT_FALSE(refused.err.contains("unknown command")) << refused.err.toStdString();
}

// --- The simulated mouse, by cable and through its receiver ---

QString Bytes(int count, const char* byte) {
    // Repeats a two-character hex byte, so count is the number of data bytes.
    QString hex;
    for (int i = 0; i < count; ++i) hex += QLatin1String(byte);
    return hex;
}

struct RawCase {
    const char* name;
    QStringList args;  // after rerovctl
    const char* result;
};

TEST(RerovctlMouseTest, RawCommandsReachTheMouseOnEachPathAsItsFirmwareAnswers) {
    // Through the receiver a write carries at most 24 bytes, so 25 are refused with 0xFE, while a
    // 56-byte shooting piece passes. The mouse answers a keyboard-only command with 0xFF.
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
        // Only "result 1" counts as success; every other result must exit 1.
        const bool success = QLatin1String(c.result).startsWith(QLatin1String("result 1 "));
        EXPECT_EQ(run.exitCode, success ? 0 : 1) << run.err.toStdString();
    }
}

TEST(RerovctlMouseTest, TheInformationBlockCarriesTheSensorAndTheScale) {
    const RunOutcome run =
        RunRerovctl({"--simulate=mouse-receiver", "raw", "--cmd", "3", "--length", "16"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The reply bytes after "reply: " as a list of two-character hex strings, payload from index
    // 8.
    const QStringList reply = run.out.section(QLatin1String("reply: "), 1).trimmed().split(' ');
    ASSERT_GE(reply.size(), 24);
    // Payload from byte 8: key positions (5), macro units (6), sensor 0x3325 (9-10), step
    // 100 (11), highest position 80 (12), lowest resolution 200 (14-15).
    EXPECT_EQ(reply[8 + 5], "10");
    // Little-endian: the bytes 25 then 33 make sensor 0x3325.
    EXPECT_EQ(reply[8 + 9] + reply[8 + 10], "2533");
    EXPECT_EQ(reply[8 + 11].toInt(nullptr, 16), 100);
    EXPECT_EQ(reply[8 + 12].toInt(nullptr, 16), 80);
    // Bytes c8 00 are 0x00C8, which is 200, little-endian.
    EXPECT_EQ(reply[8 + 14] + reply[8 + 15], "c800");
}

TEST(RerovctlMouseTest, TheLatencyActsOnTheMouseToo) {
    // One command is a write and a reply: at least two latencies.
    QElapsedTimer timer;
    timer.start();
    // 200000 microseconds is 200 ms per latency; the timer also includes process start-up, so only
    // a lower bound of 400 ms is checked.
    const RunOutcome run = RunRerovctl({"--simulate=mouse-receiver", "--sim-latency-us", "200000",
                                        "raw", "--cmd", "3", "--length", "8"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_GE(timer.elapsed(), 400);
}

TEST(RerovctlMouseTest, SimMemoryListsTheMouseAreasOnBothPaths) {
    for (const char* device : {"mouse", "mouse-receiver"}) {
        SCOPED_TRACE(device);
        const RunOutcome run = RunRerovctl({"sim", "memory", device});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        QStringList names;
        for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts).mid(1)) {
            names << line.trimmed().section(' ', 0, 0);
        }
        QStringList expected{"info", "keytable", "params", "macros", "shoot", "power", "session"};
        // The receiver path lists one more area, "link", after the cable path's seven.
        if (QLatin1String(device) == QLatin1String("mouse-receiver")) expected << "link";
        EXPECT_EQ(names, expected) << run.out.toStdString();
    }
}

}  // namespace
