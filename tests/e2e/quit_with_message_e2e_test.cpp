// The real rerov-ever ended while a message about a refused write is open: the message
// opens without holding up the control that caused it, and the program ends with status 0
// and every profile file as it was, on each family's page; unplugging the device under the
// message first changes nothing of that.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QMap>

#include "tests/e2e/e2e_support.h"

namespace rerov::e2e {
namespace {

struct QuitCase {
    const char* device;  // --simulate and rerovctl's device name
    const char* family;  // the entry's name in "app state"
    int mode;            // a lighting mode other than the device's factory one
    bool unplugFirst;    // the device goes while the message is open
    const char* name;
};

const QuitCase kCases[] = {
    {"keyboard", "keyboard", 5, false, "keyboard"},
    {"mouse", "mouse", 3, false, "mouse"},
    {"mousepad", "MousePad", 3, false, "mousepad"},
    {"headset", "HD", 3, false, "headset"},
    {"keyboard", "keyboard", 5, true, "keyboard_unplugged"},
    {"mouse", "mouse", 3, true, "mouse_unplugged"},
};

// Every file below `folder` with its bytes.
QMap<QString, QByteArray> FilesBelow(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) files.insert(path, file.readAll());
    }
    return files;
}

class QuitWithMessageE2e : public ::testing::TestWithParam<QuitCase> {};

TEST_P(QuitWithMessageE2e, EndsWithStatusZeroAndTheProfilesIntact) {
    const QuitCase& c = GetParam();
    Sandbox sandbox;
    ASSERT_TRUE(sandbox.IsValid());
    auto program = StartAnswering(sandbox, {QStringLiteral("--simulate=%1").arg(c.device)});
    ASSERT_TRUE(program);
    const QString family = QLatin1String(c.family);
    QJsonObject state;
    ASSERT_TRUE(program->WaitForState(
        [&](const QJsonObject& s) {
            return Entry(s, family).value("ready").toBool() &&
                   Entry(s, family).value("pageVisible").toBool();
        },
        &state))
        << QJsonDocument(state).toJson().toStdString();
    const QMap<QString, QByteArray> before = FilesBelow(sandbox.DataDir());
    ASSERT_FALSE(before.isEmpty()) << "no profile was written at the start";

    // The next parameter write is refused: the mode change ends in a message.
    ASSERT_EQ(Rerovctl(sandbox, {"sim", "fault", c.device, "status-fe@1:0x06"}).exitCode, 0);
    const QString combo =
        ShownRow(sandbox, "MainWnd", "light_combo_modeSelect").value("name").toString();
    ASSERT_FALSE(combo.isEmpty()) << "no mode list shown";
    UiStep(sandbox, {"select", combo, QString::number(c.mode)});
    ASSERT_TRUE(program->WaitForState(
        [&](const QJsonObject&) {
            return !ShownRow(sandbox, "MsgWnd", "MessageText").value("text").toString().isEmpty();
        },
        &state))
        << "no message about the refused write";
    if (c.unplugFirst) {
        ASSERT_EQ(Rerovctl(sandbox, {"sim", "unplug", c.device}).exitCode, 0);
        ASSERT_TRUE(program->WaitForState(
            [&](const QJsonObject& s) { return !Entry(s, family).value("connected").toBool(); },
            &state));
    }

    const RunOutcome quit = Rerovctl(sandbox, {"app", "quit"});
    EXPECT_EQ(quit.exitCode, 0) << (quit.out + quit.err).toStdString();
    ASSERT_TRUE(program->WaitForEnd(kRunMs)) << "the program did not end";
    EXPECT_EQ(program->Process().exitStatus(), QProcess::NormalExit)
        << program->StandardError().toStdString();
    EXPECT_EQ(program->Process().exitCode(), 0) << program->StandardError().toStdString();
    EXPECT_EQ(FilesBelow(sandbox.DataDir()), before) << "a profile file changed";
}

INSTANTIATE_TEST_SUITE_P(Families, QuitWithMessageE2e, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<QuitCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace rerov::e2e
