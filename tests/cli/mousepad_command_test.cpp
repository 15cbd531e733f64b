// rerovctl mousepad run as a program against the simulated pad. What reached the pad is
// found by replaying the --trace file's requests into a fresh pad model.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTemporaryDir>
#include <vector>

#include "device_link/protocol.h"
#include "rerovctl_run.h"
#include "sim/mousepad_model.h"

namespace rerov::test {
namespace {

using sim::MousePadModel;

class MousePadCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        environment_.insert("XDG_DATA_HOME", home_.path());
    }

    RunOutcome Run(const QStringList& arguments, const QStringList& simOptions = {}) {
        QStringList all{"--simulate=mousepad", "--trace", home_.filePath("trace.txt")};
        all << simOptions << "mousepad" << arguments;
        return RunRerovctl(all, environment_);
    }

    // A factory pad that has taken the last run's requests.
    std::vector<uint8_t> ReplayedBlock() {
        MousePadModel model;
        for (const sim::Frame& request : TraceRequests(home_.filePath("trace.txt"))) {
            model.Handle(request, sim::ModelLink::Cable);
        }
        std::vector<uint8_t> block = model.ParameterBlock(0);
        block.resize(MousePadModel::kBlockSize);
        return block;
    }

    QTemporaryDir home_;
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
};

TEST_F(MousePadCommandTest, ReadDecodesTheCurrentProfilesBlock) {
    const QJsonObject root = JsonOf(Run({"read", "--json"}));
    EXPECT_EQ(root.value("onboardProfile").toInt(-1), 0);
    const QJsonObject lighting = root.value("lighting").toObject();
    // Factory profile 0: mode 0, brightness 4, speed byte 2, multicolour, 00ff80.
    EXPECT_EQ(lighting.value("mode").toInt(-1), 0);
    EXPECT_EQ(lighting.value("brightness").toInt(), 4);
    EXPECT_EQ(lighting.value("speed").toInt(), 2);
    EXPECT_EQ(lighting.value("multicolor").toInt(), 1);
    EXPECT_EQ(lighting.value("color").toString(), QStringLiteral("00ff80"));
}

TEST_F(MousePadCommandTest, SetLightingWritesTheBlockAndKeepsThePadsBytes) {
    struct Case {
        QStringList options;
        std::vector<uint8_t> head;  // bytes 0 to 8 the pad holds afterwards
    };
    // One after the other on the selected profile (factory: mode 0, brightness 4, speed 2,
    // multicolour, ff0000); the pad's bytes 9 to 20 go back as it had them.
    const Case cases[] = {
        {{"--mode", "6", "--speed", "1", "--color", "102030"},
         {0, 6, 4, 3, 0, 1, 0x10, 0x20, 0x30}},
        {{"--brightness", "1", "--multicolor", "0"}, {0, 6, 1, 3, 0, 0, 0x10, 0x20, 0x30}},
        {{"--mode", "8", "--speed", "4"}, {0, 8, 1, 0, 0, 0, 0x10, 0x20, 0x30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const RunOutcome run = Run(QStringList{"set-lighting"} << c.options << "--json");
        const QJsonObject report = JsonOf(run);
        EXPECT_EQ(report.value("link").toInt(), 1);
        EXPECT_TRUE(report.value("ok").toBool());
        std::vector<uint8_t> expected = c.head;
        expected.resize(MousePadModel::kBlockSize, MousePadModel::kPadOwnByte);
        EXPECT_EQ(ReplayedBlock(), expected);
    }
}

TEST_F(MousePadCommandTest, ARefusedBlockFailsWithTheReason) {
    const RunOutcome run =
        Run({"set-lighting", "--brightness", "2"}, {"--sim-fault", "status-fe@1:0x06"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("mousepad set-lighting")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("0xFE")) << run.err.toStdString();
}

TEST_F(MousePadCommandTest, BadOptionsAreUsageErrors) {
    const QStringList cases[] = {{"set-lighting"},
                                 {"set-lighting", "--speed", "5"},
                                 {"set-lighting", "--mode", "200"},
                                 {"read", "--all"},
                                 {"blink"}};
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        EXPECT_EQ(Run(args).exitCode, 2);
    }
}

}  // namespace
}  // namespace rerov::test
