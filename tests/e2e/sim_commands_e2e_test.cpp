// The simulated devices of a running rerov-ever, inspected and driven with rerovctl sim: the
// firmware memory each registered device shows, actions on the keyboard and the mouse behind
// the program, the headset's lights, bad requests, and a trace across a re-plug.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <algorithm>

#include "device_link/headset_light_report.h"
#include "sim/device_memory.h"
#include "sim/sim_models.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/program_test.h"

namespace rerov::e2e {
namespace {

// --- Inspecting the simulated devices ---

TEST_F(ProgramTest, SimMemoryShowsTheKeyboardAsItsFirmwareHoldsIt) {
    auto program = Start({"--simulate=keyboard"});
    Expect(*program, true, false, "at start");
    const RunOutcome plain = Rerovctl(sandbox_, {"sim", "memory", "keyboard", "info"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    // 138 key positions (0x8a) in byte 5 of the information block.
    EXPECT_TRUE(plain.out.contains("  keyPositions: 138\n")) << plain.out.toStdString();
    EXPECT_TRUE(plain.out.contains("information block, 34 bytes at 0x0000:\n"))
        << plain.out.toStdString();
    EXPECT_TRUE(plain.out.contains("  0000  01 05 01 00 03 8a 10 08  00 00"))
        << plain.out.toStdString();
    EXPECT_TRUE(plain.out.contains("  0020  00 00\n")) << plain.out.toStdString();

    const RunOutcome json = Rerovctl(sandbox_, {"sim", "memory", "keyboard", "params", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonObject params = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(params.value("area").toString(), "params");
    EXPECT_FALSE(params.contains("ok"));
    const QJsonArray blocks = params.value("sections").toArray();
    ASSERT_EQ(blocks.size(), 3) << json.out.toStdString();
    for (int profile = 0; profile < blocks.size(); ++profile) {
        const QJsonObject block = blocks[profile].toObject();
        EXPECT_EQ(block.value("title").toString(), QStringLiteral("profile %1").arg(profile));
        EXPECT_EQ(block.value("address").toInteger(), 42 * profile);
        EXPECT_EQ(block.value("hex").toString().size(), 84);
    }
    EXPECT_EQ(params.value("values").toObject().value("currentProfile").toInteger(-1),
              QByteArray::fromHex(blocks[0].toObject().value("hex").toString().toLatin1()).at(0));

    // Without an area, or with --help: the areas, from rerovctl alone.
    for (const QStringList& arguments : {QStringList{"sim", "memory", "keyboard"},
                                         QStringList{"sim", "memory", "keyboard", "--help"}}) {
        const RunOutcome list = Rerovctl(sandbox_, arguments);
        EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
        for (const char* area : {"info", "keytable", "ledtable", "params", "colors", "macros",
                                 "frame", "power", "host-lighting"}) {
            EXPECT_TRUE(list.out.contains(QStringLiteral("  %1 ").arg(area)))
                << area << " missing in: " << list.out.toStdString();
        }
    }
    const RunOutcome receiver = Rerovctl(sandbox_, {"sim", "memory", "keyboard-receiver"});
    EXPECT_TRUE(receiver.out.contains("  link ")) << receiver.out.toStdString();
}

// The keyboard's own keys, profile key and settings, acted on through the running program.
TEST_F(ProgramTest, SimKeyboardActionsReachTheKeyboardBehindTheProgram) {
    auto program = Start({"--simulate=keyboard"});
    Expect(*program, true, false, "at start");
    auto params = [&] {
        const RunOutcome run =
            Rerovctl(sandbox_, {"sim", "memory", "keyboard", "params", "--json"});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        QByteArray area;
        for (const QJsonValue section :
             QJsonDocument::fromJson(run.out.toUtf8()).object().value("sections").toArray()) {
            area += QByteArray::fromHex(section.toObject().value("hex").toString().toLatin1());
        }
        return area;
    };
    Sim({"key", "keyboard", "0x23", "down"});
    Sim({"key", "keyboard", "0x23", "up"});
    Sim({"onboard", "keyboard", "2"});
    EXPECT_EQ(params().at(0), 2) << "the profile key selects onboard profile 2";
    Sim({"onboard", "keyboard", "1", "--field", "3"});
    QByteArray area = params();
    EXPECT_EQ(area.at(0), 1);
    EXPECT_EQ(area.at(42 + 17), 3) << "the device field lands in byte 17 of profile 1";
    Sim({"set", "keyboard", "param", "44", "7"});
    EXPECT_EQ(params().at(44), 7);

    // Byte 0 names the profile in use: the keyboard has no fourth one. Checked before the
    // change report below, whose re-read downloads the profile again and may rewrite byte 0.
    const RunOutcome refused = Rerovctl(sandbox_, {"sim", "set", "keyboard", "param", "0", "3"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("current profile")) << refused.err.toStdString();
    EXPECT_EQ(params().at(0), 1);
    Sim({"changed", "keyboard"});

    // Nothing carries the events of an unplugged keyboard; the program says so and goes on.
    Sim({"unplug", "keyboard"});
    for (const QStringList& arguments : {QStringList{"sim", "key", "keyboard", "1", "down"},
                                         QStringList{"sim", "onboard", "keyboard", "0"},
                                         QStringList{"sim", "changed", "keyboard"}}) {
        const RunOutcome run = Rerovctl(sandbox_, arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("not plugged in")) << run.err.toStdString();
    }
    EXPECT_TRUE(program->IsRunning());
}

// The mouse's own profile and stage buttons, reports and reach, acted on through the running
// program; the mouse's memory shows each change.
TEST_F(ProgramTest, SimMouseActionsReachTheMouseBehindTheProgram) {
    auto program = Start({"--simulate=mouse-receiver"});
    auto values = [&](const char* area) {
        const RunOutcome run =
            Rerovctl(sandbox_, {"sim", "memory", "mouse-receiver", area, "--json"});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return QJsonDocument::fromJson(run.out.toUtf8()).object().value("values").toObject();
    };
    EXPECT_EQ(values("info").value("sensorCode").toInt(), 0x3325);
    Sim({"onboard", "mouse", "2"});
    EXPECT_EQ(values("params").value("currentProfile").toInt(), 2);
    Sim({"onboard", "mouse-receiver", "1", "--stage", "3"});
    QJsonObject params = values("params");
    EXPECT_EQ(params.value("currentProfile").toInt(), 1);
    EXPECT_EQ(params.value("activeStage").toInt(), 3) << "the stage button sets byte 12";
    Sim({"set", "mouse", "param", QString::number(128 + 11), "4"});
    EXPECT_EQ(values("params").value("reportRate").toInt(), 4);
    for (const char* value : {"0x0401", "0x0403", "0x1123", "0x1203"}) {
        Sim({"report", "mouse", value});
    }
    Sim({"changed", "mouse"});

    // Out of reach the receiver carries none of the mouse's reports.
    Sim({"reach", "mouse", "off"});
    EXPECT_EQ(values("link").value("inReach").toInt(), 0);
    const RunOutcome refused = Rerovctl(sandbox_, {"sim", "report", "mouse", "0x0401"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("reach")) << refused.err.toStdString();
    Sim({"reach", "mouse", "on"});
    EXPECT_EQ(values("link").value("inReach").toInt(), 1);
    EXPECT_TRUE(program->IsRunning());
}

// A setting changed on the keyboard itself, then reported: the program reads the block again
// and takes the device's lighting into the selected profile.
TEST_F(ProgramTest, AChangeMadeOnTheKeyboardReachesTheSelectedProfile) {
    auto program = Start({"--simulate=keyboard"});
    Expect(*program, true, false, "at start");
    const QDir folder(sandbox_.Environment().value("XDG_DATA_HOME") + "/REROV ER60 EVER/keyboard");
    auto brightness = [&] {
        QFile listFile(folder.filePath("ProfileList.ini"));
        if (!listFile.open(QIODevice::ReadOnly)) return -1;
        const QJsonObject list = QJsonDocument::fromJson(listFile.readAll()).object();
        const QString uuid = list.value("profilelist")
                                 .toArray()
                                 .at(list.value("profileselect").toInt())
                                 .toObject()
                                 .value("profileUUID")
                                 .toString();
        QFile profile(folder.filePath(uuid + ".Json"));
        if (uuid.isEmpty() || !profile.open(QIODevice::ReadOnly)) return -1;
        return QJsonDocument::fromJson(profile.readAll())
            .object()
            .value("Device")
            .toArray()
            .at(0)
            .toObject()
            .value("LightInfo")
            .toObject()
            .value("Light")
            .toInt(-1);
    };
    QDeadlineTimer settled(kStateMs);
    while (brightness() != 4 && !settled.hasExpired()) QThread::msleep(100);
    ASSERT_EQ(brightness(), 4) << "the factory brightness after the arrival";

    Sim({"set", "keyboard", "param", "2", "1"});  // profile 0's brightness, on the device
    Sim({"changed", "keyboard"});
    QDeadlineTimer deadline(kStateMs);
    while (brightness() != 1 && !deadline.hasExpired()) QThread::msleep(100);
    EXPECT_EQ(brightness(), 1);
}

// Every registered simulated device answers the running program's "sim memory" for each
// area its model lists, on its cable path.
TEST_F(ProgramTest, EveryRegisteredDeviceAnswersSimMemoryForEachOfItsAreas) {
    auto program = Start({"--simulate"});
    for (const sim::SimModelRegistration& model : sim::SimModels()) {
        for (const sim::MemoryAreaName& area : sim::MemoryAreasOf(model.cablePath)) {
            const std::string label = std::string(model.name) + " " + area.name;
            const RunOutcome run =
                Rerovctl(sandbox_, {"sim", "memory", model.name, area.name, "--json"});
            ASSERT_EQ(run.exitCode, 0) << label << ": " << run.err.toStdString();
            const QJsonObject read = QJsonDocument::fromJson(run.out.toUtf8()).object();
            EXPECT_EQ(read.value("device").toString(), QLatin1String(model.name)) << label;
            EXPECT_EQ(read.value("area").toString(), QLatin1String(area.name)) << label;
            EXPECT_FALSE(read.value("sections").toArray().isEmpty()) << label;
        }
    }
    EXPECT_TRUE(program->IsRunning());
}

// The simulated headset's areas as the running program reads them: the light reports' record
// (nothing streamed yet: twelve empty reports in a frame's order, 13 dark lights, no counts)
// and its parameter area, which "sim onboard" and "sim set" change on the device.
TEST_F(ProgramTest, TheHeadsetsLightsAndParametersReadOutAndChangeOnTheDevice) {
    auto program = Start({"--simulate=headset"});
    const RunOutcome lights = Rerovctl(sandbox_, {"sim", "memory", "headset", "lights", "--json"});
    ASSERT_EQ(lights.exitCode, 0) << lights.err.toStdString();
    const QJsonObject area = QJsonDocument::fromJson(lights.out.toUtf8()).object();
    EXPECT_EQ(area.value("device").toString(), "headset");
    const QJsonArray sections = area.value("sections").toArray();
    ASSERT_EQ(sections.size(), 13) << lights.out.toStdString();
    for (int i = 0; i < 12; ++i) {
        const QJsonObject section = sections.at(i).toObject();
        const auto& slot = headset_light::kFrameOrder[static_cast<size_t>(i)];
        EXPECT_EQ(section.value("title").toString(),
                  QString::asprintf("zone 0x%02x code 0x%02x", slot.zone, slot.code));
        EXPECT_EQ(section.value("hex").toString(), QString(34, '0'));
    }
    EXPECT_EQ(QByteArray::fromHex(sections.at(12).toObject().value("hex").toString().toLatin1()),
              QByteArray(39, '\0'));
    const QJsonObject values = area.value("values").toObject();
    for (const char* count : {"reportsTaken", "framesTaken", "refused"}) {
        EXPECT_EQ(values.value(count).toInteger(-1), 0) << count;
    }

    Sim({"onboard", "headset", "2"});
    Sim({"set", "headset", "param", "43", "9"});  // profile 1's mode byte
    const RunOutcome params = Rerovctl(sandbox_, {"sim", "memory", "headset", "params", "--json"});
    ASSERT_EQ(params.exitCode, 0) << params.err.toStdString();
    const QJsonObject read = QJsonDocument::fromJson(params.out.toUtf8()).object();
    EXPECT_EQ(read.value("values").toObject().value("currentProfile").toInteger(-1), 2);
    const QByteArray profile1 = QByteArray::fromHex(
        read.value("sections").toArray().at(1).toObject().value("hex").toString().toLatin1());
    ASSERT_EQ(profile1.size(), 42);
    EXPECT_EQ(profile1.at(1), 9);
    EXPECT_TRUE(program->IsRunning());
}

TEST_F(ProgramTest, BadMemoryAndTraceRequestsSayWhatIsValidAndTheProgramGoesOn) {
    auto program = Start({"--simulate=keyboard"});
    Expect(*program, true, false, "at start");
    struct Case {
        QStringList arguments;
        std::vector<const char*> errorParts;
    };
    const Case cases[] = {
        {{"sim", "memory", "toaster", "info"}, {"toaster", "keyboard-receiver", "headset"}},
        {{"sim", "memory", "toaster"}, {"toaster", "keyboard-receiver", "headset"}},
        {{"sim", "memory", "keyboard", "attic"}, {"attic", "info", "params", "host-lighting"}},
        {{"sim", "memory", "headset", "info"}, {"\"info\"", "params", "lights"}},
        {{"sim", "trace", "start", sandbox_.RuntimeDir() + "/no/such/folder/x.trace"},
         {"cannot write the trace file", "/no/such/folder/x.trace"}},
        {{"sim", "trace", "start", sandbox_.RuntimeDir()}, {"cannot write the trace file"}},
        {{"sim", "trace", "stop"}, {"no trace is running"}},
    };
    for (const Case& c : cases) {
        const std::string name = c.arguments.join(' ').toStdString();
        const RunOutcome run = Rerovctl(sandbox_, c.arguments);
        EXPECT_EQ(run.exitCode, 1) << name;
        for (const char* part : c.errorParts) {
            EXPECT_TRUE(run.err.contains(QLatin1String(part)))
                << name << ": " << run.err.toStdString();
        }
    }
    EXPECT_TRUE(program->IsRunning());
    Expect(*program, true, false, "after the bad requests");
}

TEST_F(ProgramTest, ATraceStartedWhileTheProgramRunsHoldsTheReportsOfARePlug) {
    // With the keyboard's cable out the receiver takes over: the program asks the receiver
    // for its link and opens a session; with the cable back the cable takes over again.
    auto program = Start({"--simulate=keyboard,keyboard-receiver"});
    Expect(*program, true, false, "at start");
    auto receiverTookOver = [](const QStringList& l) {
        return HasReport(l, "< ", "aa") && HasReport(l, "< ", "01");
    };
    const QString first = sandbox_.RuntimeDir() + "/first.trace";
    const RunOutcome start = Rerovctl(sandbox_, {"sim", "trace", "start", first});
    ASSERT_EQ(start.exitCode, 0) << start.err.toStdString();
    EXPECT_TRUE(start.out.contains(first)) << start.out.toStdString();
    Sim({"unplug", "keyboard"});
    Expect(*program, true, true, "cable unplugged while tracing");

    // Read while the program runs and the trace goes on: each report is there once it has
    // passed.
    const QStringList lines = WaitForTrace(first, receiverTookOver);
    EXPECT_TRUE(WellFormed(lines)) << lines.join('\n').toStdString();
    const auto query = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith("> 04 ") && CommandOf(line) == "aa";
    });
    ASSERT_NE(query, lines.end()) << lines.join('\n').toStdString();
    // Its answer follows at once: byte 8 is 0xff while the keyboard is in reach.
    ASSERT_NE(query + 1, lines.end());
    EXPECT_TRUE((query + 1)->startsWith("< 04 ")) << (query + 1)->toStdString();
    EXPECT_EQ(CommandOf(*(query + 1)), "aa");
    EXPECT_EQ(ByteOf(*(query + 1), 8), "ff") << (query + 1)->toStdString();
    EXPECT_TRUE(HasReport(lines, "> ", "01")) << lines.join('\n').toStdString();
    Sim({"plug", "keyboard"});
    Expect(*program, true, false, "cable back while tracing");

    // A second start replaces the first trace, which ends where it was.
    const QString second = sandbox_.RuntimeDir() + "/second.trace";
    ASSERT_EQ(Rerovctl(sandbox_, {"sim", "trace", "start", second}).exitCode, 0);
    const qsizetype firstEnded = TraceLines(first).size();
    Sim({"unplug", "keyboard"});
    Expect(*program, true, true, "cable unplugged again");
    EXPECT_TRUE(receiverTookOver(WaitForTrace(second, receiverTookOver)));
    EXPECT_EQ(TraceLines(first).size(), firstEnded);
    const RunOutcome stop = Rerovctl(sandbox_, {"sim", "trace", "stop"});
    ASSERT_EQ(stop.exitCode, 0) << stop.err.toStdString();
    const QStringList secondLines = TraceLines(second);
    EXPECT_TRUE(WellFormed(secondLines));
    EXPECT_TRUE(stop.out.contains(
        QStringLiteral("trace stopped: %1 reports in %2").arg(secondLines.size()).arg(second)))
        << stop.out.toStdString() << " with " << secondLines.size() << " lines in the file";

    // Stopped means stopped, though the program goes on talking to the keyboard.
    Sim({"plug", "keyboard"});
    Expect(*program, true, false, "cable back after the stop");
    Sim({"unplug", "keyboard"});
    Expect(*program, true, true, "cable unplugged after the stop");
    const QString probe = sandbox_.RuntimeDir() + "/probe.trace";
    ASSERT_EQ(Rerovctl(sandbox_, {"sim", "trace", "start", probe}).exitCode, 0);
    // The receiver's watch asks again within seconds: the program still talks.
    EXPECT_TRUE(HasReport(
        WaitForTrace(probe, [](const QStringList& l) { return HasReport(l, "< ", "aa"); }), "< ",
        "aa"));
    EXPECT_EQ(TraceLines(second).size(), secondLines.size());

    // Starting again on the running trace's own file begins it afresh, with whole lines only.
    ASSERT_EQ(Rerovctl(sandbox_, {"sim", "trace", "start", probe}).exitCode, 0);
    const QStringList again =
        WaitForTrace(probe, [](const QStringList& l) { return HasReport(l, "< ", "aa"); });
    EXPECT_TRUE(HasReport(again, "< ", "aa"));
    EXPECT_TRUE(WellFormed(again)) << again.join('\n').toStdString();

    // A trace still running when the program ends is closed with it, cleanly.
    ASSERT_EQ(Rerovctl(sandbox_, {"app", "quit"}).exitCode, 0);
    ASSERT_TRUE(program->WaitForEnd(kRunMs));
    EXPECT_EQ(program->Process().exitCode(), 0) << program->StandardError().toStdString();
    EXPECT_TRUE(WellFormed(TraceLines(probe)));
}

}  // namespace
}  // namespace rerov::e2e
