// rerovctl mouse run as a program against the simulated mouse, by cable and through its
// receiver. What reached the mouse is found by replaying the --trace file's requests into a
// fresh mouse model: the trace holds every report rerovctl sent, so the model ends up with
// the memory the simulated mouse had.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "devices/mouse/shoot_data.h"
#include "rerovctl_run.h"
#include "sim/mouse_model.h"

namespace {

using rerov::sim::Frame;
using rerov::sim::MouseLink;
using rerov::sim::MouseModel;

// Command bytes as they sit at index 3 of every 64-byte request frame; the tests find a command's
// requests by this byte alone.
constexpr uint8_t kCmdWriteParameters = 0x06;
constexpr uint8_t kCmdWriteKeyTable = 0x09;
constexpr uint8_t kCmdWriteMacroData = 0x15;
constexpr uint8_t kCmdWriteShootData = 0x17;
// What a run may send without changing the mouse: the session frame and the reads.
constexpr uint8_t kReadOnly[] = {0x01, 0x02, 0x03, 0x05, 0x07, 0x1A, 0x1B, 0xAA};

// Block bytes (the mouse's 71-byte parameter block).
constexpr size_t kModeByte = 1;
// Offsets into the parameter block, counted from 0.
constexpr size_t kReportRateByte = 11;
constexpr size_t kActiveStageByte = 12;
// Stage n starts at 14 + 9n, so the five stages fill bytes 14 to 58 (stage 4 is 50 to 58). Within
// a stage the tests use byte 0 as the enabled flag, +2..+3 as X, +4..+5 as Y and +6..+8 as red,
// green and blue.
constexpr size_t kFirstStageByte = 14;
constexpr size_t kStageSize = 9;

using rerov::test::RunOutcome;

// Counts non-empty lines, so a trailing newline does not count; the failure tests use it to
// require a message of exactly one line.
int Lines(const QString& text) { return int(text.split('\n', Qt::SkipEmptyParts).size()); }

// The X position of stage `n` in a block.
int StageX(const std::vector<uint8_t>& block, size_t n) {
    // For stage 2 this is 14 + 18 + 2 = 34: the low byte is at 34 and the high byte at 35.
    const size_t at = kFirstStageByte + kStageSize * n + 2;
    // Little-endian: the uint8_t values are promoted to int before the shift, so the high byte
    // lands in bits 8 to 15 without overflow.
    return block[at] | block[at + 1] << 8;
}

// One user data folder per test, and the trace of the last run.
class MouseCommandTest : public ::testing::Test {
  protected:
    // Pointing XDG_DATA_HOME at a fresh temporary folder gives each test its own profile store and
    // macros; the assert stops the test if the folder could not be made.
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        environment_.insert("XDG_DATA_HOME", home_.path());
    }

    // Runs rerovctl with no simulator or trace options; used for the profile and macro commands
    // that only touch the data folder.
    RunOutcome RunProgram(const QStringList& arguments) {
        return rerov::test::RunRerovctl(arguments, environment_);
    }

    // The simulator choice and the trace path come first, then any simulator options, then the
    // mouse command and its arguments. Every run writes to the same trace path, so the helpers
    // that read it see the most recent run's file.
    RunOutcome Run(const QStringList& arguments, bool receiver = false,
                   const QStringList& simOptions = {}) {
        QStringList all{receiver ? "--simulate=mouse-receiver" : "--simulate=mouse", "--trace",
                        TracePath()};
        all << simOptions << "mouse" << arguments;
        return RunProgram(all);
    }

    // JsonOf records a failure for a non-zero exit or output that does not parse, and then returns
    // an empty object.
    QJsonObject RunJson(const QStringList& arguments, bool receiver = false) {
        return rerov::test::JsonOf(Run(arguments + QStringList{"--json"}, receiver));
    }

    QString TracePath() const { return home_.filePath("trace.txt"); }

    // The requests of the last run's trace, in order.
    std::vector<Frame> Requests() const { return rerov::test::TraceRequests(TracePath()); }

    // Reads the trace again on each call and looks only at byte 3 of each request.
    bool Sent(uint8_t command) const {
        const std::vector<Frame> requests = Requests();
        return std::any_of(requests.begin(), requests.end(),
                           [command](const Frame& r) { return r[3] == command; });
    }

    // A factory mouse that has taken the last run's requests.
    void Replay(MouseModel* model, MouseLink link = MouseLink::Cable) const {
        // Order matters: requests are handled in trace order, so later writes overwrite earlier
        // ones. The link must match the path the run used, because the receiver path carries the
        // block in smaller pieces.
        for (const Frame& request : Requests()) model->Handle(request, link);
    }

    // Block 0 of a factory mouse after the last run.
    std::vector<uint8_t> WrittenBlock(MouseLink link = MouseLink::Cable) const {
        // A fresh model each call, so the block shows what this run's requests wrote onto factory
        // memory and nothing from earlier runs.
        MouseModel model;
        Replay(&model, link);
        return model.ParameterBlock(0);
    }

    // The selected mouse profile's file (made by the profile store on first use).
    QString ProfilePath() {
        // Listing the profiles also creates the profile file on first use. With no "selected"
        // value, index -1 gives an undefined entry, an empty uuid and a recorded failure.
        const RunOutcome run = RunProgram({"profile", "mouse", "list", "--json"});
        const QJsonObject list = QJsonDocument::fromJson(run.out.toUtf8()).object();
        const int selected = list.value("selected").toInt(-1);
        const QString uuid =
            list.value("profiles").toArray().at(selected).toObject().value("uuid").toString();
        EXPECT_FALSE(uuid.isEmpty()) << run.err.toStdString();
        return home_.filePath("REROV ER60 EVER/mouse/" + uuid + ".Json");
    }

    // Changes the device element of the selected profile in its file.
    void EditProfile(const std::function<void(QJsonObject*)>& edit) {
        // The JSON objects are values, so the edited device has to be put back into the array and
        // the array back into the root before writing.
        const QString path = ProfilePath();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        // Closed after reading so that the same QFile can be reopened for writing.
        file.close();
        QJsonArray devices = root.value("Device").toArray();
        QJsonObject device = devices.at(0).toObject();
        edit(&device);
        devices.replace(0, device);
        root.insert("Device", devices);
        // Truncate keeps a shorter new document from leaving the old file's tail behind.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(root).toJson());
    }

    // Reads the first Device element back from the file. If the file cannot be opened, it records
    // a failure and returns an empty object.
    QJsonObject ProfileDevice() {
        QFile file(ProfilePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll())
            .object()
            .value("Device")
            .toArray()
            .at(0)
            .toObject();
    }

    // The profile's stage list with `enabled` flags (one per stage) and active stage.
    void SetProfileStages(const std::vector<int>& enabled, int active) {
        // StageDPIX and StageDPIY hold scale positions (the set-stage test compares StageDPIX with
        // the position). Stage n gets position 4 + 4n (4, 8, 12, …) and red 0x10·(n+1), so the
        // block bytes show which profile stage they came from.
        EditProfile([&](QJsonObject* device) {
            QJsonObject section = device->value("DPIStages").toObject();
            QJsonArray stages;
            for (size_t n = 0; n < enabled.size(); ++n) {
                stages.append(QJsonObject{{"StageActive", enabled[n]},
                                          {"StageXY", 0},
                                          {"StageDPIX", int(4 + 4 * n)},
                                          {"StageDPIY", int(4 + 4 * n)},
                                          {"StageColorR", 0x10 * int(n + 1)},
                                          {"StageColorG", 0x22},
                                          {"StageColorB", 0x33}});
            }
            section.insert("StageDPIs", stages);
            section.insert("StageActive", active);
            device->insert("DPIStages", section);
        });
    }

    // One folder per fixture instance; all runs of one test share it, so each run starts from the
    // profile the previous run saved.
    QTemporaryDir home_;
    // The system environment plus the XDG_DATA_HOME that SetUp adds.
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
};

// The chunk lengths of one command in the trace.
std::vector<int> ChunkLengths(const std::vector<Frame>& requests, uint8_t command) {
    // Byte 4 of each request is its data length; the lengths come out in trace order, for example
    // 24, 24, 23 for the 71-byte block through the receiver.
    std::vector<int> lengths;
    for (const Frame& request : requests) {
        if (request[3] == command) lengths.push_back(request[4]);
    }
    return lengths;
}

TEST_F(MouseCommandTest, SetStageTakesAPositionOrAResolutionThroughTheScale) {
    // The simulated mouse: sensor 0x3325, lowest 200, step 100, highest position 80.
    struct Case {
        QStringList option;
        int position;
        int shown;  // the resolution of that position
    };
    // Up to position 48 the scale is 200 + 100·p, so p = 8 gives 1000. Past 48 each step is 200,
    // so p = 80 gives 5000 + 200·32 = 11400. A dpi below 5000 maps back as (dpi − 200) / 100, so
    // 1049 gives 849 / 100 = 8.
    const Case cases[] = {
        {{"--position", "8"}, 8, 1000},    {{"--position", "48"}, 48, 5000},
        {{"--position", "52"}, 52, 5800},   // past 48: 200 per position
        {{"--position", "80"}, 80, 11400},  // the highest position
        {{"--dpi", "1000"}, 8, 1000},      {{"--dpi", "1049"}, 8, 1000},  // integer division
        {{"--dpi", "6000"}, 52, 5800},    // (6000 - 200 - 5000) / 200 + 48
        {{"--dpi", "50"}, 0, 200},        // raised to the lowest
        {{"--dpi", "40000"}, 80, 11400},  // kept at the highest position
    };
    // All cases run on the same profile one after another; only stage 2's X changes each time, so
    // the checks on Y and stage 1 hold in every case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option.join(' ').toStdString());
        const RunOutcome run = Run(QStringList{"set-stage", "2"} + c.option);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The command's own output reports both the chosen position and its resolution.
        EXPECT_TRUE(run.out.contains(QString("position %1 (%2 dpi)").arg(c.position).arg(c.shown)))
            << run.out.toStdString();
        const std::vector<uint8_t> block = WrittenBlock();
        EXPECT_EQ(StageX(block, 2), c.position);
        // The Y position and the other stages stay the profile's.
        const size_t y = kFirstStageByte + kStageSize * 2 + 4;
        // Stage 2's Y is at 14 + 18 + 4 = 36..37 and keeps the profile's 16 although X moved.
        EXPECT_EQ(block[y] | block[y + 1] << 8, 16);
        EXPECT_EQ(StageX(block, 1), 8);
        // The profile stores the position, not the dpi.
        EXPECT_EQ(ProfileDevice()
                      .value("DPIStages")
                      .toObject()
                      .value("StageDPIs")
                      .toArray()
                      .at(2)
                      .toObject()
                      .value("StageDPIX")
                      .toInt(),
                  c.position)
            << "saved in the profile";
    }
}

TEST_F(MouseCommandTest, SetStageColourAndEnableLandInTheStageBytes) {
    const RunOutcome run = Run({"set-stage", "4", "--enabled", "0", "--color", "a1b2c3"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::vector<uint8_t> block = WrittenBlock();
    // Stage 4 begins at 14 + 36 = 50, so its colour is at 56 to 58.
    const size_t at = kFirstStageByte + kStageSize * 4;
    EXPECT_EQ(block[at], 0) << "switched off";
    EXPECT_EQ(block[at + 6], 0xA1);
    EXPECT_EQ(block[at + 7], 0xB2);
    EXPECT_EQ(block[at + 8], 0xC3);
    // Stage 3's enabled flag is at byte 41.
    EXPECT_EQ(block[kFirstStageByte + kStageSize * 3], 1) << "stage 3 untouched";
}

TEST_F(MouseCommandTest, StagesTheMouseMustKeepOnAreRefusedUnsent) {
    struct Case {
        const char* name;
        std::vector<int> enabled;
        int active;
        QString stage;
        bool refused;
    };
    // The first two cases would leave the mouse without its active stage or without any enabled
    // stage. In the third, stage 2 is active and stays enabled, so stage 3 may go off.
    const Case cases[] = {
        {"the active stage", {1, 1, 1, 1, 1}, 1, "1", true},
        {"the last enabled stage", {0, 0, 0, 1, 0}, 1, "3", true},
        {"one of two enabled stages", {0, 0, 1, 1, 0}, 2, "3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stage list is written into the profile file before the run, so the command decides
        // from it.
        SetProfileStages(c.enabled, c.active);
        const RunOutcome run = Run({"set-stage", c.stage, "--enabled", "0"});
        if (c.refused) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(Lines(run.err), 1) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains("cannot be switched off")) << run.err.toStdString();
            // The refusal must come before any parameter write: no such request may appear in the
            // trace.
            EXPECT_FALSE(Sent(kCmdWriteParameters)) << "a refused change reached the mouse";
        } else {
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
            // For stage 3 the enabled byte is 14 + 27 = 41.
            EXPECT_EQ(WrittenBlock()[kFirstStageByte + kStageSize * c.stage.toUInt()], 0);
        }
    }
}

TEST_F(MouseCommandTest, AListOfThreeStagesSendsStagesThreeAndFourAsZeros) {
    SetProfileStages({1, 1, 1}, 0);
    const RunOutcome run = Run({"apply"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::vector<uint8_t> block = WrittenBlock();
    for (size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(block[kFirstStageByte + kStageSize * n], 1) << n;
        EXPECT_EQ(StageX(block, n), int(4 + 4 * n)) << n;
        EXPECT_EQ(block[kFirstStageByte + kStageSize * n + 6], 0x10 * (n + 1)) << n;
    }
    // Bytes 41 up to 58 are stages 3 and 4 whole, flag included; all 18 must be zero because the
    // list has no entries for them.
    for (size_t i = kFirstStageByte + kStageSize * 3; i < kFirstStageByte + kStageSize * 5; ++i) {
        EXPECT_EQ(block[i], 0) << "byte " << i;
    }
}

TEST_F(MouseCommandTest, ReportRateAndActiveStageAreSentAsGiven) {
    struct Case {
        QStringList command;
        size_t byte;
        int value;
    };
    // Values go into the block as given, so 7 reaches the report-rate byte unchanged.
    const Case cases[] = {
        {{"set-rate", "2"}, kReportRateByte, 2},
        {{"set-rate", "7"}, kReportRateByte, 7},  // past the page's options: not clamped
        {{"set-active", "4"}, kActiveStageByte, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.join(' ').toStdString());
        const RunOutcome run = Run(c.command);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(WrittenBlock()[c.byte], c.value);
    }
    // The runs share one profile, so afterwards it holds the last rate (7) and the active stage
    // from set-active (4).
    EXPECT_EQ(ProfileDevice().value("ReportStages").toObject().value("StageActive").toInt(), 7);
    EXPECT_EQ(ProfileDevice().value("DPIStages").toObject().value("StageActive").toInt(), 4);
}

TEST_F(MouseCommandTest, ACustomEffectIsSentAsTheCodeOfModeZero) {
    struct Case {
        int mode;
        int sentAs;  // the mode whose code the block carries
    };
    // Run mode 0 first: its code is what mode 12 must send.
    int modeZeroCode = -1;
    // The cases run in this order on one profile. Mode 0 records its code first, modes 12 and 13
    // must send that code, and mode 3 must send a different one.
    for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{12, 0}, Case{13, 0}}) {
        SCOPED_TRACE(c.mode);
        EditProfile([&](QJsonObject* device) {
            QJsonObject light = device->value("LightInfo").toObject();
            light.insert("SelectItem", c.mode);
            device->insert("LightInfo", light);
        });
        const RunOutcome run = Run({"apply"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Block byte 1 carries the lighting mode code.
        const int code = WrittenBlock()[kModeByte];
        if (c.mode == 0) modeZeroCode = code;
        if (c.sentAs == 0) {
            EXPECT_EQ(code, modeZeroCode);
        } else {
            EXPECT_NE(code, modeZeroCode) << "mode " << c.mode << " has its own code";
        }
    }
}

TEST_F(MouseCommandTest, SetLightingWritesTheBlockAndKeepsTheProfile) {
    const RunOutcome run =
        Run({"set-lighting", "--brightness", "2", "--speed", "1", "--color", "102030"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::vector<uint8_t> block = WrittenBlock();
    // Block byte 2 is the brightness as given.
    EXPECT_EQ(block[2], 2) << "brightness";
    // The speed is stored inverted: speed 1 is sent as 4 − 1 = 3.
    EXPECT_EQ(block[3], 3) << "4 - speed";
    EXPECT_EQ(block[6], 0x10);
    EXPECT_EQ(block[7], 0x20);
    EXPECT_EQ(block[8], 0x30);
    const QJsonObject light = ProfileDevice().value("LightInfo").toObject();
    // In the profile, "Light" holds the brightness.
    EXPECT_EQ(light.value("Light").toInt(), 2);
    EXPECT_EQ(light.value("Red").toInt(), 0x10);
}

TEST_F(MouseCommandTest, ScreenSizeGoesIntoTheBlock) {
    const RunOutcome run = Run({"set-rate", "1", "--screen", "2560x1440"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::vector<uint8_t> block = WrittenBlock();
    // Width at 60..61 and height at 62..63, little-endian: 2560 is 0x0A00, so byte 60 is 0x00 and
    // byte 61 is 0x0A.
    EXPECT_EQ(block[60] | block[61] << 8, 2560);
    EXPECT_EQ(block[62] | block[63] << 8, 1440);
}

TEST_F(MouseCommandTest, ThroughTheReceiverTheBlockGoesInPiecesOfTwentyFourBytes) {
    const RunOutcome run = Run({"set-stage", "0", "--dpi", "3000"}, true);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Through the receiver the 71-byte block goes as 24 + 24 + 23.
    EXPECT_EQ(ChunkLengths(Requests(), kCmdWriteParameters), (std::vector<int>{24, 24, 23}));
    // 3000 dpi becomes position (3000 − 200) / 100 = 28, replayed on the receiver link.
    EXPECT_EQ(StageX(WrittenBlock(MouseLink::Receiver), 0), 28);

    const QJsonObject read = RunJson({"read"}, true);
    EXPECT_EQ(read.value("link").toString(), "receiver");
    EXPECT_EQ(read.value("power").toObject().value("linkType").toInt(), 1);
    EXPECT_EQ(read.value("info").toObject().value("sensor").toInt(), 0x3325);
}

TEST_F(MouseCommandTest, ReadShowsTheButtonMapAndTheDecodedBlock) {
    const QJsonObject read = RunJson({"read"});
    EXPECT_EQ(read.value("link").toString(), "cable");
    const QJsonObject info = read.value("info").toObject();
    EXPECT_EQ(info.value("lowestResolution").toInt(), 200);
    EXPECT_EQ(info.value("resolutionStep").toInt(), 100);
    EXPECT_EQ(info.value("highestPosition").toInt(), 80);
    // The simulated key table: positions not in button order, the left button twice.
    const QJsonArray buttons = read.value("buttons").toArray();
    // Eleven buttons, although the key table has more positions.
    ASSERT_EQ(buttons.size(), 11);
    for (int position = 0; position < MouseModel::kKeyPositions; ++position) {
        const int button = rerov::sim::kMouseButtonAtPosition[position];
        // Skips positions that have no button (a negative entry) and any left-button position
        // other than 2; the next check covers button 0.
        if (button < 0 || (button == 0 && position != 2)) continue;
        EXPECT_EQ(buttons.at(button).toObject().value("position").toInt(), position) << button;
    }
    EXPECT_EQ(buttons.at(0).toObject().value("position").toInt(), 2) << "the first of two";
    const QJsonArray stages = read.value("stages").toArray();
    ASSERT_EQ(stages.size(), 5);
    for (const QJsonValue value : stages) {
        const QJsonObject stage = value.toObject();
        // This holds because every factory stage sits at or below position 48, where steps are
        // 100.
        EXPECT_EQ(stage.value("resolution").toInt(), 200 + 100 * stage.value("x").toInt())
            << "positions up to 48 are 100 apart";
    }
}

TEST_F(MouseCommandTest, SetKeyToAMacroDownloadsTheMacrosAndTheKeyTable) {
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(RunProgram({"macro", "mouse", "add"}).exitCode, 0);
    }
    // Button 3 (forward) sits at position 5; macro 1 is the only one used, so it is sent
    // as the mouse's macro 0.
    const RunOutcome run = Run({"set-key", "3", "--type", "0x70", "--value", "1", "--code", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::vector<Frame> requests = Requests();
    // Returns an iterator to the first request with that command, or end when there is none.
    const auto first = [&](uint8_t command) {
        return std::find_if(requests.begin(), requests.end(),
                            [command](const Frame& r) { return r[3] == command; });
    };
    ASSERT_NE(first(kCmdWriteMacroData), requests.end()) << "no macro download";
    ASSERT_NE(first(kCmdWriteKeyTable), requests.end()) << "no key table";
    // Iterators into one vector compare by trace order, so the macro data must go out before the
    // key table.
    EXPECT_LT(first(kCmdWriteMacroData), first(kCmdWriteKeyTable));
    MouseModel model;
    Replay(&model);
    const std::vector<uint8_t> keys = model.KeyTable();
    // Three bytes per position: button 3 at position 5 uses bytes 15 to 17, holding the type, the
    // mouse's macro number 0 and the code.
    EXPECT_EQ(keys[15], 0x70);
    EXPECT_EQ(keys[16], 0);
    EXPECT_EQ(keys[17], 1);
    const std::vector<uint8_t> factory = model.FactoryKeyTable();
    // Positions 0 to 4 (bytes 0 to 14) must equal the factory table.
    EXPECT_TRUE(std::equal(keys.begin(), keys.begin() + 15, factory.begin()))
        << "the other buttons keep their functions";
    // Compared with a fresh model's macro area, so the macro download changed it.
    EXPECT_NE(model.MacroArea(), MouseModel().MacroArea());

    // Back to its default: the key table gives the button its own function again.
    ASSERT_EQ(Run({"set-key", "3", "--default"}).exitCode, 0);
    ASSERT_TRUE(Sent(kCmdWriteKeyTable));
    MouseModel reset;
    // A fresh model replays only the latest trace, so bytes 15 to 17 must come from the default
    // run's own key table write.
    Replay(&reset);
    const std::vector<uint8_t> resetKeys = reset.KeyTable();
    EXPECT_TRUE(std::equal(resetKeys.begin() + 15, resetKeys.begin() + 18, factory.begin() + 15));
}

TEST_F(MouseCommandTest, ShootSendDownloadsTheBlobInFiftySixBytePiecesOnEveryPath) {
    for (bool receiver : {false, true}) {
        SCOPED_TRACE(receiver ? "receiver" : "cable");
        const RunOutcome run = Run({"shoot", "send"}, receiver);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const std::vector<int> pieces = ChunkLengths(Requests(), kCmdWriteShootData);
        ASSERT_FALSE(pieces.empty());
        // Every piece but the last must be 56 bytes; the last may be shorter.
        for (size_t i = 0; i + 1 < pieces.size(); ++i) EXPECT_EQ(pieces[i], 56) << i;
        MouseModel model;
        Replay(&model, receiver ? MouseLink::Receiver : MouseLink::Cable);
        EXPECT_NE(model.ShootArea(), MouseModel().ShootArea());
    }
}

TEST_F(MouseCommandTest, AFirstShootSendCarriesTheFactoryPatterns) {
    // No window ever set the gun files up in this data folder: the send sets them up from
    // the factory copies beside the program instead of sending four empty patterns.
    const std::filesystem::path factory =
        std::filesystem::path(REROVCTL_PATH).parent_path() / "DefaultData";
    // REROVCTL_PATH is the built program; the expected blob is built from the DefaultData folder
    // beside it.
    const std::vector<uint8_t> expected = rerov::mouse::BuildShootBlob(factory);
    // More than 64 bytes, so the comparison cannot pass on a near-empty blob.
    ASSERT_GT(expected.size(), 64u);
    const RunOutcome run = Run({"shoot", "send"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    MouseModel model;
    Replay(&model);
    const std::vector<uint8_t> area = model.ShootArea();
    ASSERT_GE(area.size(), expected.size());
    // Only the blob's length is compared; the area may be larger.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), area.begin()));
}

TEST_F(MouseCommandTest, FailuresAreOneLineWithExitOne) {
    struct Case {
        const char* name;
        QStringList command;
        bool receiver;
        QStringList simOptions;
        const char* says;
    };
    // In each fault, the text after @ is the report number and the text after : is the command.
    // Each one hits the write the command needs: 0x06 for the block, 0x09 for the key table, 0x17
    // for the shooting data. The out-of-reach case needs the receiver path.
    const Case cases[] = {
        {"a refused block",
         {"set-rate", "3"},
         false,
         {"--sim-fault", "status-fe@1:0x06"},
         "refused the write"},
        {"a refused key table",
         {"set-key", "1", "--type", "16", "--value", "4", "--code", "0"},
         false,
         {"--sim-fault", "status-fe@1:0x09"},
         "refused the write"},
        {"a refused shooting download",
         {"shoot", "send"},
         false,
         {"--sim-fault", "status-fe@1:0x17"},
         "shooting patterns did not reach"},
        {"out of reach", {"set-active", "0"}, true, {"--sim-out-of-reach"}, "could not be read"},
        {"no reply",
         {"apply"},
         false,
         {"--sim-fault", "no-reply@1:0x06"},
         "did not reach the mouse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunOutcome run = Run(c.command, c.receiver, c.simOptions);
        // Standard output is printed on failure, to show what the run claimed.
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_EQ(Lines(run.err), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
    }
}

TEST_F(MouseCommandTest, BadOptionsAreUsageErrorsAndSendNothing) {
    // Each case breaks a rule the command checks before writing, such as stage 5 of 0 to 4, no
    // change given, both --position and --dpi, position 81 past 80, a five-digit colour, a rate
    // past one byte, button 11 of 0 to 10, or a screen without a height.
    const QStringList cases[] = {
        {"set-stage", "5", "--enabled", "1"},
        {"set-stage", "1"},
        {"set-stage", "1", "--position", "3", "--dpi", "500"},
        {"set-stage", "1", "--position", "81"},  // past the mouse's highest position
        {"set-stage", "1", "--color", "12345"},
        {"set-active", "5"},
        {"set-rate", "256"},
        {"set-key", "11", "--default"},
        {"set-key", "1", "--type", "1"},
        {"set-lighting"},
        {"apply", "--screen", "0x100"},
        {"apply", "--screen", "1920"},
        {"frobnicate"},
    };
    for (const QStringList& command : cases) {
        SCOPED_TRACE(command.join(' ').toStdString());
        // Removing the trace first means an existing file proves this run wrote it.
        QFile::remove(TracePath());
        const RunOutcome run = Run(command);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_EQ(Lines(run.err), 1) << run.err.toStdString();
        ASSERT_TRUE(QFile::exists(TracePath())) << "no trace: what was sent is unknown";
        // A usage error may still have talked to the mouse, but only with commands from the
        // read-only list.
        for (const Frame& request : Requests()) {
            EXPECT_TRUE(std::find(std::begin(kReadOnly), std::end(kReadOnly), request[3]) !=
                        std::end(kReadOnly))
                << "sent command 0x" << std::hex << int(request[3]);
        }
    }
}

}  // namespace
