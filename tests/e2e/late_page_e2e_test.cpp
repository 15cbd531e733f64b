// A device page built late in the real rerov-ever: started with the simulated keyboard, the
// program has the keyboard's page only; the mouse pad plugged afterwards gets its page once,
// the device bar shows it and what the user picks in it reaches the pad.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tests/e2e/e2e_support.h"

namespace rerov::e2e {
namespace {

constexpr int kPadModeByte = 1;
const QString kModes = QStringLiteral("light_combo_modeSelect");

// How many lighting editors the main window lists: one per built page.
int LightEditorsListed(const Sandbox& sandbox) {
    int count = 0;
    for (const QJsonValue& row : UiControls(sandbox)) {
        const QString name = row.toObject().value("name").toString();
        if (name == kModes || name.startsWith(kModes + '#')) ++count;
    }
    return count;
}

std::string Dump(const QJsonObject& state) { return QJsonDocument(state).toJson().toStdString(); }

TEST(LatePageE2e, APadPluggedLaterGetsItsPageOnceWhichTheBarShowsAndWhichDrivesThePad) {
    Sandbox sandbox;
    ASSERT_TRUE(sandbox.IsValid());
    const std::unique_ptr<RunningProgram> program = StartWithKeyboardReady(sandbox, {"--simulate"});
    ASSERT_TRUE(program);
    QJsonObject state;
    ASSERT_TRUE(program->WaitForState([](const QJsonObject&) { return true; }, &state));
    EXPECT_TRUE(Entry(state, "keyboard").value("pageBuilt").toBool()) << Dump(state);
    EXPECT_FALSE(Entry(state, "mouse").value("pageBuilt").toBool(true)) << Dump(state);
    EXPECT_FALSE(Entry(state, "MousePad").value("pageBuilt").toBool(true)) << Dump(state);
    EXPECT_EQ(LightEditorsListed(sandbox), 1) << "the keyboard's page only";

    const RunOutcome plug = Rerovctl(sandbox, {"sim", "plug", "mousepad"});
    ASSERT_EQ(plug.exitCode, 0) << (plug.out + plug.err).toStdString();
    ASSERT_TRUE(program->WaitForState(
        [](const QJsonObject& s) {
            const QJsonObject pad = Entry(s, "MousePad");
            return pad.value("pageBuilt").toBool() && pad.value("shown").toBool() &&
                   pad.value("ready").toBool();
        },
        &state))
        << Dump(state);
    // It arrived behind the keyboard's page, which stays the one shown.
    EXPECT_TRUE(Entry(state, "keyboard").value("pageVisible").toBool()) << Dump(state);
    EXPECT_FALSE(Entry(state, "MousePad").value("pageVisible").toBool(true)) << Dump(state);
    EXPECT_EQ(LightEditorsListed(sandbox), 2);

    // The device bar's arrow moves on to the pad's page.
    UiStep(sandbox, {"click", "device_select_next"});
    ASSERT_TRUE(program->WaitForState(
        [](const QJsonObject& s) {
            const QJsonObject pad = Entry(s, "MousePad");
            return pad.value("current").toBool() && pad.value("pageVisible").toBool();
        },
        &state))
        << Dump(state);

    // A mode picked in the pad's page lands in the pad.
    const auto padMode = [&] {
        const QByteArray block = SimMemory(sandbox, "mousepad", "params", "profile 0");
        return block.size() > kPadModeByte ? int(uint8_t(block.at(kPadModeByte))) : -1;
    };
    const QJsonObject modes = ShownRow(sandbox, "MainWnd", kModes);
    ASSERT_TRUE(modes.value("visible").toBool()) << QJsonDocument(modes).toJson().toStdString();
    const int mode = padMode() == 3 ? 8 : 3;
    UiStep(sandbox, {"select", modes.value("name").toString(), QString::number(mode)});
    EXPECT_TRUE(
        program->WaitForState([&](const QJsonObject&) { return padMode() == mode; }, &state))
        << padMode();

    // Gone and back, the pad's page is the one built before.
    ASSERT_EQ(Rerovctl(sandbox, {"sim", "unplug", "mousepad"}).exitCode, 0);
    ASSERT_TRUE(program->WaitForState(
        [](const QJsonObject& s) { return !Entry(s, "MousePad").value("shown").toBool(true); },
        &state));
    ASSERT_EQ(Rerovctl(sandbox, {"sim", "plug", "mousepad"}).exitCode, 0);
    ASSERT_TRUE(program->WaitForState(
        [](const QJsonObject& s) { return Entry(s, "MousePad").value("ready").toBool(); }, &state))
        << Dump(state);
    EXPECT_EQ(LightEditorsListed(sandbox), 2);
}

}  // namespace
}  // namespace rerov::e2e
