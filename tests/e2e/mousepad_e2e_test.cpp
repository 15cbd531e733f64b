// The mouse pad in the real rerov-ever, started as a user starts it with the simulated pad:
// a lighting change made in the pad's page lands in the pad, and a change made on the pad
// shows in the window.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tests/e2e/e2e_support.h"

namespace rerov::e2e {
namespace {

constexpr int kModeByte = 1;
constexpr int kRedByte = 6;

class MousePadE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox_.IsValid());
        program_ = StartAnswering(sandbox_, {"--simulate=mousepad"});
        ASSERT_TRUE(program_);
        QJsonObject state;
        ASSERT_TRUE(program_->WaitForState(
            [](const QJsonObject& s) {
                return Entry(s, "MousePad").value("ready").toBool() &&
                       Entry(s, "MousePad").value("pageVisible").toBool();
            },
            &state))
            << QJsonDocument(state).toJson().toStdString();
    }

    // Byte `index` of the pad's current block (-1 when unreadable).
    int PadByte(int index) {
        const QByteArray block = SimMemory(sandbox_, "mousepad", "params", "profile 0");
        return block.size() > index ? uint8_t(block.at(index)) : -1;
    }

    // The shown row of control `name`: every built device page has the editors, listed once
    // per page as "name#K" when there are more; the pad's page is the one shown.
    QJsonObject Row(const QString& name) { return ShownRow(sandbox_, "MainWnd", name); }
    int ModeShown() { return Row("light_combo_modeSelect").value("index").toInt(-1); }
    void SelectMode(int mode) {
        const QString combo = Row("light_combo_modeSelect").value("name").toString();
        ASSERT_FALSE(combo.isEmpty()) << "no mode list shown";
        UiStep(sandbox_, {"select", combo, QString::number(mode)});
    }

    bool Soon(const std::function<bool()>& accept) {
        QJsonObject state;
        return program_->WaitForState([&](const QJsonObject&) { return accept(); }, &state);
    }

    void Ctl(const QStringList& arguments) {
        const RunOutcome run = Rerovctl(sandbox_, arguments);
        EXPECT_EQ(run.exitCode, 0)
            << arguments.join(' ').toStdString() << ": " << (run.out + run.err).toStdString();
    }

    // The pad's entry in the program's state.
    QJsonObject PadEntry() {
        const RunOutcome run = Rerovctl(sandbox_, {"app", "state", "--json"});
        return Entry(QJsonDocument::fromJson(run.out.toUtf8()).object(), "MousePad");
    }

    Sandbox sandbox_;
    std::unique_ptr<RunningProgram> program_;
};

TEST_F(MousePadE2e, ALightingChangeInThePageLandsInThePad) {
    // The factory pad runs mode 0; its page shows what it read.
    ASSERT_TRUE(Soon([&] { return ModeShown() == PadByte(kModeByte); }));
    SelectMode(3);
    EXPECT_TRUE(Soon([&] { return PadByte(kModeByte) == 3; })) << PadByte(kModeByte);
    SelectMode(8);
    EXPECT_TRUE(Soon([&] { return PadByte(kModeByte) == 8; })) << PadByte(kModeByte);
    EXPECT_EQ(ModeShown(), 8);
}

TEST_F(MousePadE2e, AProfileSwitchTakesThatProfilesLightingToThePad) {
    ASSERT_TRUE(Soon([&] { return ModeShown() == PadByte(kModeByte); }));
    const int first = ModeShown();
    // A second profile with another mode, then back to the first: the pad follows each.
    UiStep(sandbox_, {"click", Row("profile_fun_spread_btn").value("name").toString()});
    UiStep(sandbox_, {"click", Row("device_add_btn").value("name").toString()});
    UiStep(sandbox_, {"click", "confirm_btn"});
    const QString combo = Row("device_profile_combo").value("name").toString();
    ASSERT_TRUE(Soon([&] { return Row("device_profile_combo").value("count").toInt() == 2; }));
    UiStep(sandbox_, {"select", combo, "1"});
    // The bar switches 400 ms after the last pick; the name edit then shows the profile.
    ASSERT_TRUE(Soon([&] {
        const QJsonObject picked = Row("device_profile_combo");
        return picked.value("index").toInt() == 1 &&
               Row("device_profile_name_edit").value("text") == picked.value("text");
    }));
    const int other = first == 3 ? 8 : 3;
    SelectMode(other);
    ASSERT_TRUE(Soon([&] { return PadByte(kModeByte) == other; })) << PadByte(kModeByte);
    UiStep(sandbox_, {"select", combo, "0"});
    EXPECT_TRUE(Soon([&] { return PadByte(kModeByte) == first; })) << PadByte(kModeByte);
    EXPECT_EQ(ModeShown(), first);
}

TEST_F(MousePadE2e, AChangeMadeOnThePadShowsInTheWindow) {
    ASSERT_TRUE(Soon([&] { return ModeShown() == 0; }));
    Ctl({"sim", "set", "mousepad", "param", QString::number(kModeByte), "7"});
    Ctl({"sim", "set", "mousepad", "param", QString::number(kRedByte), "171"});
    Ctl({"sim", "changed", "mousepad"});
    EXPECT_TRUE(Soon([&] { return ModeShown() == 7; })) << ModeShown();
    // An unknown value on the pad's secondary interface changes nothing.
    Ctl({"sim", "report", "mousepad", "0x0999"});
    EXPECT_EQ(ModeShown(), 7);
    EXPECT_EQ(PadByte(kRedByte), 171);
}

// Nothing wakes up when it has no work: while the pad's lights stand still, the page's frame
// timer rests; an effect that moves sets it going again.
TEST_F(MousePadE2e, TheFrameTimerRestsWhileTheLightsStandStill) {
    constexpr int kSteady = 3;
    constexpr int kBreathing = 2;
    SelectMode(kSteady);
    ASSERT_TRUE(Soon([&] { return PadByte(kModeByte) == kSteady; }));
    ASSERT_TRUE(Soon([&] { return PadEntry().value("lightFramesResting").toBool(); }))
        << QJsonDocument(PadEntry()).toJson().toStdString();
    // Each look takes a program start of rerovctl, several of the timer's 50 ms periods in
    // all: a timer that woke would have offered frames meanwhile.
    const qint64 offered = PadEntry().value("lightFramesOffered").toInteger(-1);
    for (int look = 0; look < 5; ++look) {
        const QJsonObject entry = PadEntry();
        EXPECT_TRUE(entry.value("lightFramesResting").toBool()) << look;
        EXPECT_EQ(entry.value("lightFramesOffered").toInteger(-2), offered) << look;
    }
    SelectMode(kBreathing);
    EXPECT_TRUE(Soon([&] {
        const QJsonObject entry = PadEntry();
        return !entry.value("lightFramesResting").toBool() &&
               entry.value("lightFramesOffered").toInteger(-1) > offered + 5;
    })) << QJsonDocument(PadEntry()).toJson().toStdString();
}

}  // namespace
}  // namespace rerov::e2e
