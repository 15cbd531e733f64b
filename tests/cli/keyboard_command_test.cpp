// rerovctl keyboard run as a program against the simulator. What reached the keyboard is
// found by replaying the --trace file's requests into a fresh keyboard model: the trace
// holds every report rerovctl sent, so the model ends up with the memory the simulated
// keyboard had.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <vector>

#include "sim/keyboard_model.h"
#include "tests/cli/rerovctl_run.h"

namespace {

using rerov::sim::Frame;
using rerov::sim::KeyboardLink;
using rerov::sim::KeyboardModel;

// Frames carry their command byte at index 3; these are the write commands the tests look for.
constexpr uint8_t kCmdWriteParameters = 0x06;
constexpr uint8_t kCmdWriteKeyTable = 0x09;
constexpr uint8_t kCmdWriteMacroData = 0x15;
// Three bytes per key position, so the table is 414 bytes.
constexpr size_t kKeyTableBytes = 138 * 3;  // the simulated keyboard's positions

using rerov::test::RunOutcome;

// Counts non-empty lines; the tests use it to require exactly one error line.
int Lines(const QString& text) { return int(text.split('\n', Qt::SkipEmptyParts).size()); }

// One user data folder per test, and the trace of the last run.
class KeyboardCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        // Each test gets its own data folder, so profile files made by one test never reach
        // another and vanish with the temporary folder.
        environment_.insert("XDG_DATA_HOME", home_.path());
    }

    RunOutcome Run(const QStringList& arguments, bool receiver = false,
                   const QStringList& simOptions = {},
                   const QString& program = QStringLiteral(REROVCTL_PATH)) {
        // Every run talks to the simulated keyboard and writes its trace into this test's folder.
        QStringList all{"--simulate=keyboard", "--trace", TracePath()};
        // The simulator options go in before "keyboard", with the program options, not after the
        // command's own arguments.
        if (receiver) all << "--receiver";
        all << simOptions << "keyboard" << arguments;
        // `program` lets a test run a copied rerovctl with changed data files.
        return rerov::test::RunProgram(program, all, environment_);
    }

    QJsonObject RunJson(const QStringList& arguments, bool receiver = false) {
        return rerov::test::JsonOf(Run(arguments + QStringList{"--json"}, receiver));
    }

    QString TracePath() const { return home_.filePath("trace.txt"); }

    // The requests of the last run's trace, in order.
    std::vector<Frame> Requests() const { return rerov::test::TraceRequests(TracePath()); }

    // A factory keyboard that has taken the last run's requests.
    void Replay(KeyboardModel* model, KeyboardLink link) const {
        // The model must start as a factory keyboard, as the simulated keyboard of each run does,
        // so that after the replay it holds what that run left behind.
        for (const Frame& request : Requests()) model->Handle(request, link);
    }

    // The device position of key index `key`, from the read-out.
    int PositionOf(int key) {
        // A full read-out is run for each lookup; -1 means the key index was not listed.
        for (const QJsonValue entry : RunJson({"read"}).value("keys").toArray()) {
            if (entry.toObject().value("key").toInt() == key) {
                return entry.toObject().value("position").toInt();
            }
        }
        return -1;
    }

    // The selected keyboard profile's file (made by the profile store on first use).
    QString ProfilePath() {
        QProcess process;
        process.setProcessEnvironment(environment_);
        // This process runs without the simulator and only lists profiles; listing creates the
        // store on first use.
        process.start(QStringLiteral(REROVCTL_PATH), {"profile", "keyboard", "list", "--json"});
        EXPECT_TRUE(process.waitForFinished(60000));
        const QJsonObject list = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        const int selected = list.value("selected").toInt(-1);
        const QString uuid =
            list.value("profiles").toArray().at(selected).toObject().value("uuid").toString();
        EXPECT_FALSE(uuid.isEmpty());
        // The file lives under the data folder in the keyboard subfolder, named by the profile's
        // uuid with a ".Json" suffix.
        return home_.filePath("REROV ER60 EVER/keyboard/" + uuid + ".Json");
    }

    // The device element of the selected profile.
    QJsonObject ProfileDevice() {
        const QJsonObject root = QJsonDocument::fromJson(ReadFile(ProfilePath())).object();
        // The keyboard's settings sit in the first element of the "Device" array.
        return root.value("Device").toArray().at(0).toObject();
    }

    static QByteArray ReadFile(const QString& path) {
        QFile file(path);
        // An unreadable file reads as empty, which is why the failure tests first assert the
        // baseline is non-empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir home_;
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
};

// The chunks of one command in the trace: lengths and offsets as the link cut them.
std::vector<std::pair<int, int>> Chunks(const std::vector<Frame>& requests, uint8_t command) {
    std::vector<std::pair<int, int>> chunks;
    for (const Frame& request : requests) {
        // Byte 4 is the chunk length and bytes 5 and 6 the offset, low byte first; offset 56 is
        // bytes 0x38, 0x00.
        if (request[3] == command) chunks.emplace_back(request[4], request[5] | request[6] << 8);
    }
    return chunks;
}

std::vector<std::pair<int, int>> ExpectedChunks(int total, int chunk) {
    std::vector<std::pair<int, int>> chunks;
    // The last chunk is shortened to what is left: ExpectedChunks(42, 24) gives (24, 0) and (18,
    // 24); ExpectedChunks(414, 56) gives seven 56-byte chunks up to offset 336, then (22, 392).
    for (int position = 0; position < total; position += chunk) {
        chunks.emplace_back(std::min(chunk, total - position), position);
    }
    return chunks;
}

TEST_F(KeyboardCommandTest, ApplyWritesTheBlockThenTheKeyTableInChunksOfThePath) {
    // The same check runs over the cable and through the receiver, since the two paths cut writes
    // differently.
    for (bool receiver : {false, true}) {
        SCOPED_TRACE(receiver ? "receiver" : "cable");
        const QJsonObject report = RunJson({"apply"}, receiver);
        EXPECT_EQ(report.value("report").toInt(-1), 0);
        EXPECT_EQ(report.value("link").toInt(), 1);
        EXPECT_TRUE(report.value("ok").toBool());

        const std::vector<Frame> requests = Requests();
        int blockAt = -1, keysAt = -1;
        for (size_t i = 0; i < requests.size(); ++i) {
            // Only the first frame of each command is recorded, so the order check compares where
            // the two writes begin.
            if (requests[i][3] == kCmdWriteParameters && blockAt < 0) blockAt = int(i);
            if (requests[i][3] == kCmdWriteKeyTable && keysAt < 0) keysAt = int(i);
        }
        ASSERT_GE(blockAt, 0) << "no parameter block written";
        ASSERT_GT(keysAt, blockAt) << "the key table comes after the block";
        // A frame carries at most 24 bytes of data through the receiver and 56 by cable.
        const int chunk = receiver ? 24 : 56;
        EXPECT_EQ(Chunks(requests, kCmdWriteParameters), ExpectedChunks(42, chunk));
        EXPECT_EQ(Chunks(requests, kCmdWriteKeyTable), ExpectedChunks(int(kKeyTableBytes), chunk));

        KeyboardModel model;
        Replay(&model, receiver ? KeyboardLink::Receiver : KeyboardLink::Cable);
        // The factory profile gives every key its keycap's function back.
        const std::vector<uint8_t> factory = model.FactoryKeyTable();
        const std::vector<uint8_t> keys = model.KeyTable();
        // Only the 414 bytes of the simulated positions are compared; the model's table may be
        // longer.
        EXPECT_TRUE(std::equal(keys.begin(), keys.begin() + kKeyTableBytes, factory.begin()));
        const std::vector<uint8_t> block = model.ParameterBlock(0);
        EXPECT_EQ(block[0], 0);
        EXPECT_EQ(block[1], 1) << "mode code of the factory profile's mode";
        EXPECT_EQ(block[2], 4) << "brightness";
        // The device stores speed inverted, so the factory speed 2 is written as 4 - 2.
        EXPECT_EQ(block[3], 2) << "4 - speed";
        // Byte 6 is the red part of the colour; the factory colour reads as ff0000.
        EXPECT_EQ(block[6], 0xFF);
        // Bytes the program does not interpret go back as the keyboard had them.
        const std::vector<uint8_t> device = KeyboardModel().ParameterBlock(0);
        for (size_t i : {9u, 10u, 15u, 23u, 24u, 26u, 41u}) EXPECT_EQ(block[i], device[i]) << i;
    }
}

TEST_F(KeyboardCommandTest, SetKeyChangesTheProfileAndTheKeyAtItsPosition) {
    constexpr int kKey = 44;  // a letter key
    // The key index and the device position differ, so the position is taken from a read-out
    // first.
    const int position = PositionOf(kKey);
    ASSERT_GE(position, 0);
    const RunOutcome set =
        Run({"set-key", QString::number(kKey), "--type", "0x20", "--value", "0x02", "--code", "4"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    KeyboardModel model;
    Replay(&model, KeyboardLink::Cable);
    const std::vector<uint8_t> keys = model.KeyTable();
    // A key's three bytes sit at position * 3: type, value, then code.
    EXPECT_EQ(keys[size_t(position) * 3], 0x20);
    EXPECT_EQ(keys[size_t(position) * 3 + 1], 0x02);
    EXPECT_EQ(keys[size_t(position) * 3 + 2], 0x04);
    const QJsonArray list = ProfileDevice().value("KeyList").toArray();
    // The profile keeps the same three bytes packed as type << 16 | value << 8 | code: 0x20, 0x02,
    // 0x04 give 0x200204.
    EXPECT_EQ(list.at(kKey).toObject().value("Assignment").toInteger(), 0x200204);

    ASSERT_EQ(Run({"set-key", QString::number(kKey), "--default"}).exitCode, 0);
    // This model replays only the --default run, so its table shows what that run wrote on top of
    // a factory keyboard.
    KeyboardModel back;
    Replay(&back, KeyboardLink::Cable);
    const std::vector<uint8_t> factory = back.FactoryKeyTable();
    const std::vector<uint8_t> restored = back.KeyTable();
    EXPECT_TRUE(std::equal(restored.begin() + position * 3, restored.begin() + position * 3 + 3,
                           factory.begin() + position * 3));
    // The profile entry returns to the key's default assignment.
    EXPECT_EQ(
        ProfileDevice().value("KeyList").toArray().at(kKey).toObject().value("Assignment"),
        ProfileDevice().value("KeyList").toArray().at(kKey).toObject().value("DefaultAssignment"));
}

TEST_F(KeyboardCommandTest, SetLightingAndSetSystemWriteTheBlockAndSaveTheProfile) {
    // This run goes through the receiver, and its replay below must use the same link.
    const RunOutcome light = Run({"set-lighting", "--mode", "5", "--brightness", "3", "--speed",
                                  "1", "--color", "00ff80", "--multicolor", "0"},
                                 true);
    ASSERT_EQ(light.exitCode, 0) << light.err.toStdString();
    KeyboardModel model;
    Replay(&model, KeyboardLink::Receiver);
    std::vector<uint8_t> block = model.ParameterBlock(0);
    EXPECT_EQ(block[1], 5);
    EXPECT_EQ(block[2], 3);
    // Speed is inverted on the device: 1 becomes 4 - 1 = 3.
    EXPECT_EQ(block[3], 3) << "speed 1 is written as 4 - 1";
    EXPECT_EQ(block[5], 0);
    // The colour text 00ff80 is written as red, green and blue in bytes 6, 7 and 8.
    EXPECT_EQ((std::vector<uint8_t>{block[6], block[7], block[8]}),
              (std::vector<uint8_t>{0x00, 0xFF, 0x80}));
    EXPECT_EQ(block[10], KeyboardModel().ParameterBlock(0)[10]) << "device data kept";
    const QJsonObject info = ProfileDevice().value("LightInfo").toObject();
    EXPECT_EQ(info.value("SelectItem").toInt(), 5);
    EXPECT_EQ(info.value("Light").toInt(), 3);
    // The profile keeps the speed as the user gave it, 1, not the inverted device byte.
    EXPECT_EQ(info.value("Speed").toInt(), 1);
    EXPECT_EQ(info.value("Green").toInt(), 255);

    const RunOutcome system =
        Run({"set-system", "--polling", "2", "--winlock", "1", "--sixkey", "1", "--delay", "3"});
    ASSERT_EQ(system.exitCode, 0) << system.err.toStdString();
    KeyboardModel after;
    Replay(&after, KeyboardLink::Cable);
    block = after.ParameterBlock(0);
    EXPECT_EQ(block[22], 2) << "polling rate";
    EXPECT_EQ(block[21], 1) << "Windows-key lock";
    EXPECT_EQ(block[20], 1) << "6-key mode";
    EXPECT_EQ(block[19], 0) << "W flag unchanged";
    const QJsonObject stages = ProfileDevice().value("SystemStages").toObject();
    EXPECT_EQ(stages.value("PollingRate").toInt(), 2);
    EXPECT_EQ(stages.value("WinFlag").toInt(), 1);
    // The repeat delay is checked only in the profile.
    EXPECT_EQ(stages.value("RepeatDelay").toInt(), 3);

    // Each run meets a factory keyboard (brightness 4): apply sends the profile's lighting,
    // not what the read-out found on the device.
    ASSERT_EQ(Run({"apply"}).exitCode, 0);
    KeyboardModel applied;
    Replay(&applied, KeyboardLink::Cable);
    // Brightness 3 from the profile reaches the device, though the factory keyboard read 4 before
    // apply.
    EXPECT_EQ(applied.ParameterBlock(0)[2], 3);
    EXPECT_EQ(applied.ParameterBlock(0)[22], 2);
    EXPECT_EQ(ProfileDevice().value("LightInfo").toObject().value("Light").toInt(), 3);
}

// Every file under the data folder with its bytes.
std::map<QString, QByteArray> FolderBytes(const QString& root) {
    std::map<QString, QByteArray> files;
    // Hidden files are included, and an unreadable file is recorded as "?", so a change in either
    // shows up in the comparison.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
    }
    return files;
}

TEST_F(KeyboardCommandTest, ReadShowsGeometryBlockAndPowerOverEachPath) {
    const KeyboardModel factory;
    // The store is made first, so the snapshot holds its files and any file a read-out creates or
    // rewrites counts as a change.
    ProfilePath();  // the profile store made
    const auto before = FolderBytes(home_.path() + "/REROV ER60 EVER");
    for (bool receiver : {false, true}) {
        SCOPED_TRACE(receiver ? "receiver" : "cable");
        const QJsonObject read = RunJson({"read"}, receiver);
        EXPECT_EQ(read.value("link").toString(), receiver ? "receiver" : "cable");
        EXPECT_EQ(read.value("keyPositions").toInt(), factory.KeyPositionCount());
        // Macro memory is reported in bytes, 128 per unit.
        EXPECT_EQ(read.value("macroMemory").toInt(), KeyboardModel::kDefaultMacroUnits * 128);
        const QJsonArray keys = read.value("keys").toArray();
        ASSERT_FALSE(keys.isEmpty());
        const std::vector<uint8_t> leds = factory.LedTable();
        for (const QJsonValue entry : keys) {
            const int position = entry.toObject().value("position").toInt();
            ASSERT_LT(position, factory.KeyPositionCount());
            // Each listed key shows the LED index the factory table holds at that key's position.
            EXPECT_EQ(entry.toObject().value("led").toInt(), leds[size_t(position)]);
        }
        EXPECT_EQ(read.value("onboardProfile").toInt(-1), 0);
        const QJsonObject lighting = read.value("lighting").toObject();
        EXPECT_EQ(lighting.value("brightness").toInt(), 4);
        EXPECT_EQ(lighting.value("speed").toInt(), 2);
        EXPECT_EQ(lighting.value("color").toString(), "ff0000");
        const QJsonObject power = read.value("power").toObject();
        // The power record tells the paths apart: link type 1 and on battery through the receiver,
        // 0 and powered by cable.
        EXPECT_EQ(power.value("linkType").toInt(), receiver ? 1 : 0);
        EXPECT_EQ(power.value("chargeState").toInt(),
                  receiver ? KeyboardModel::kOnBattery : KeyboardModel::kPowered);
        EXPECT_EQ(power.value("battery").toInt(), 100);
    }
    // Both read-outs, by cable and through the receiver, are compared against the one snapshot.
    EXPECT_EQ(FolderBytes(home_.path() + "/REROV ER60 EVER"), before)
        << "the read-out changed the user's files";
}

TEST_F(KeyboardCommandTest, AFailedDownloadEndsNonZeroAndLeavesTheProfileFile) {
    const QString path = ProfilePath();
    const QByteArray before = ReadFile(path);
    ASSERT_FALSE(before.isEmpty());
    // As the check below shows, the third key-table write gets status 0xFE.
    const RunOutcome run = Run({"apply"}, false, {"--sim-fault", "status-fe@3:0x09"});
    // Exit code 1 is a device failure, apart from the usage code 2.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("device status 0xFE")) << run.err.toStdString();
    EXPECT_EQ(Lines(run.err), 1);
    // The profile file keeps its bytes exactly when the download fails partway.
    EXPECT_EQ(ReadFile(path), before) << "the profile file changed";
    // Two key-table chunks were taken, the third refused, no more were sent.
    EXPECT_EQ(Chunks(Requests(), kCmdWriteKeyTable).size(), 3u);

    // An unreachable keyboard behind the receiver also fails with code 1 and no change to the
    // profile.
    const RunOutcome away = Run({"apply"}, true, {"--sim-out-of-reach"});
    EXPECT_EQ(away.exitCode, 1);
    EXPECT_TRUE(away.err.contains("not reachable")) << away.err.toStdString();
    EXPECT_EQ(ReadFile(path), before);
}

// Every write the keyboard takes from the host: the block, the key table, macros, colours.
bool WroteAnything(const std::vector<Frame>& requests) {
    // Any one of the four write commands counts; read requests do not.
    for (const Frame& request : requests) {
        const uint8_t command = request[3];
        if (command == kCmdWriteParameters || command == kCmdWriteKeyTable ||
            command == kCmdWriteMacroData || command == 0x0B) {
            return true;
        }
    }
    return false;
}

// Each fault hits a read that comes before any write, so the command must stop with exit code 1,
// one error line naming the cause, nothing written and the profile untouched.
TEST_F(KeyboardCommandTest, AReadOutThatFailsAnywhereRefusesEveryWrite) {
    const QString path = ProfilePath();
    const QByteArray before = ReadFile(path);
    ASSERT_FALSE(before.isEmpty());
    struct Case {
        QStringList arguments;
        const char* fault;
        const char* reason;
    };
    const Case cases[] = {
        {{"apply"}, "status-fe@1:0x03", "device status 0xFE"},  // the information block
        {{"apply"}, "status-ff@2:0x07", "device status 0xFF"},  // the key table's 2nd chunk
        {{"set-key", "3", "--default"}, "status-fe@1:0x1b", "device status 0xFE"},  // LEDs
        {{"set-lighting", "--mode", "5"}, "write-fails@1:0x03", "report not written"},
        {{"set-system", "--polling", "1"}, "status-fe@1:0x07", "device status 0xFE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.arguments.join(' ') + " with " + c.fault).toStdString());
        const RunOutcome run = Run(c.arguments, false, {"--sim-fault", c.fault});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains("could not be read out")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
        EXPECT_EQ(Lines(run.err), 1);
        EXPECT_FALSE(WroteAnything(Requests())) << "a write went to a keyboard not read out";
        EXPECT_EQ(ReadFile(path), before) << "the profile file changed";
    }
}

// The files the program finds beside itself, copied so that a test can change them.
bool CopyTree(const QString& from, const QString& to) {
    QDir source(from);
    // Directories are copied by recursion and the copy stops at the first failure; QFile::copy
    // does not overwrite an existing target.
    if (!QDir().mkpath(to)) return false;
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + '/' + entry.fileName();
        if (entry.isDir() ? !CopyTree(entry.filePath(), target)
                          : !QFile::copy(entry.filePath(), target)) {
            return false;
        }
    }
    return true;
}

TEST_F(KeyboardCommandTest, TheBlockCarriesTheModesCodeFromTheModeListForEveryCommand) {
    // A copy of rerovctl whose factory mode list gives mode 5 the code 9.
    QTemporaryDir copy;
    ASSERT_TRUE(copy.isValid());
    // The copy needs its DefaultData folder beside it, as rerovctl finds its data files next to
    // itself.
    const QString program = copy.filePath("rerovctl");
    ASSERT_TRUE(QFile::copy(QStringLiteral(REROVCTL_PATH), program));
    // The owner's execute bit is added so the copy can be run.
    ASSERT_TRUE(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));
    const QString data = QFileInfo(QStringLiteral(REROVCTL_PATH)).absolutePath() + "/DefaultData";
    ASSERT_TRUE(CopyTree(data, copy.filePath("DefaultData")));
    QFile modes(copy.filePath("DefaultData/default_light.json"));
    ASSERT_TRUE(modes.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(modes.readAll()).object();
    modes.close();
    // QJsonArray and QJsonObject hand out copies, so each level is edited and put back in turn up
    // to the root.
    QJsonArray lists = root.value("DefaultLightName").toArray();
    QJsonArray keyboardModes = lists.at(0).toArray();
    // The list needs at least six modes for index 5 to exist.
    ASSERT_GT(keyboardModes.size(), 5);
    QJsonObject fifth = keyboardModes.at(5).toObject();
    fifth.insert("value", 9);
    keyboardModes.replace(5, fifth);
    lists.replace(0, keyboardModes);
    root.insert("DefaultLightName", lists);
    ASSERT_TRUE(modes.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_GT(modes.write(QJsonDocument(root).toJson()), 0);
    modes.close();

    // Each command that writes the block must send mode 5 by the code from the list, not by its
    // index.
    for (const QStringList& arguments :
         {QStringList{"set-lighting", "--mode", "5"}, QStringList{"set-system", "--polling", "1"},
          QStringList{"apply"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const RunOutcome run = Run(arguments, false, {}, program);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        KeyboardModel model;
        Replay(&model, KeyboardLink::Cable);
        EXPECT_EQ(model.ParameterBlock(0)[1], 9) << "mode 5 is sent by its code";
    }
}

TEST_F(KeyboardCommandTest, BadArgumentsAreRefusedBeforeAnythingIsSent) {
    // Covered here: a missing command, unknown commands and options, extra words, key indexes out
    // of range, --default mixed with explicit bytes, incomplete byte triples, options without a
    // value, values out of range and colours that are not six hex digits.
    const QStringList cases[] = {
        {},
        {"frobnicate"},
        {"read", "--xml"},
        {"apply", "now"},
        {"set-key"},
        {"set-key", "170", "--default"},
        {"set-key", "-1", "--default"},
        {"set-key", "5"},
        {"set-key", "5", "--type", "1", "--value", "1"},
        {"set-key", "5", "--default", "--type", "1", "--value", "1", "--code", "1"},
        {"set-key", "5", "--default", "--code", "1"},
        {"set-key", "5", "--type", "256", "--value", "1", "--code", "1"},
        {"set-key", "5", "--type"},
        {"set-lighting"},
        {"set-lighting", "--brightness", "5"},
        {"set-lighting", "--speed", "x"},
        {"set-lighting", "--multicolor", "2"},
        {"set-lighting", "--color", "12345"},
        {"set-lighting", "--color", "12345g"},
        {"set-lighting", "--colour", "123456"},
        {"set-system"},
        {"set-system", "--polling", "4"},
        {"set-system", "--delay", "4"},
        {"set-system", "--winlock", "2"},
        {"set-system", "--repeat", "65536"},
    };
    for (const QStringList& arguments : cases) {
        const std::string label = arguments.join(' ').toStdString();
        const RunOutcome run = Run(arguments);
        EXPECT_EQ(run.exitCode, 2) << label << ": " << run.err.toStdString();
        EXPECT_EQ(Lines(run.err), 1) << label << ": " << run.err.toStdString();
        // An empty trace shows the arguments were refused before any report went to the keyboard.
        EXPECT_TRUE(Requests().empty()) << label << ": reports were sent";
    }
}

}  // namespace
