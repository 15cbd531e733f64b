// The headset in the real rerov-ever, started as a user starts it with the simulated
// headset: the page's lights reach the headset's own lights through the light stream, the
// stream comes back after a re-plug, and a headset that does not take a report costs the
// user nothing: no message, a window that answers, the lights right once it takes them.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tests/e2e/e2e_support.h"

namespace rerov::e2e {
namespace {

// The steady mode in the headset's mode numbers, and the palette's white swatch.
constexpr int kSteadyMode = 3;
constexpr const char* kWhiteSwatch = "color_option_12";
constexpr int kHeadsetLights = 13;
constexpr int kTopLevel = 247;

class HeadsetE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox_.IsValid());
        program_ = StartAnswering(sandbox_, {"--simulate=headset"});
        ASSERT_TRUE(program_);
        ASSERT_TRUE(Ready()) << "the headset did not come up";
    }

    bool Ready() {
        QJsonObject state;
        return program_->WaitForState(
            [](const QJsonObject& s) {
                return Entry(s, "HD").value("ready").toBool() &&
                       Entry(s, "HD").value("pageVisible").toBool();
            },
            &state);
    }

    // The headset's record of the light reports it took.
    QJsonObject LightsArea() {
        const RunOutcome run = Rerovctl(sandbox_, {"sim", "memory", "headset", "lights", "--json"});
        EXPECT_EQ(run.exitCode, 0) << (run.out + run.err).toStdString();
        return QJsonDocument::fromJson(run.out.toUtf8()).object();
    }
    int FramesTaken() {
        return LightsArea().value("values").toObject().value("framesTaken").toInt(-1);
    }
    // True when every light of the headset shows (r, g, b).
    bool HeadsetShows(int r, int g, int b) {
        const QByteArray shown =
            SimMemory(sandbox_, "headset", "lights", QStringLiteral("lights (r g b each)"));
        if (shown.size() != 3 * kHeadsetLights) return false;
        for (int light = 0; light < kHeadsetLights; ++light) {
            if (uint8_t(shown.at(3 * light)) != r || uint8_t(shown.at(3 * light + 1)) != g ||
                uint8_t(shown.at(3 * light + 2)) != b) {
                return false;
            }
        }
        return true;
    }

    // The frames the program dropped or lost so far.
    int Skipped() {
        const RunOutcome run = Rerovctl(sandbox_, {"app", "state", "--json"});
        const QJsonObject state = QJsonDocument::fromJson(run.out.toUtf8()).object();
        return Entry(state, "HD").value("lightFramesSkipped").toInt(-1);
    }

    QJsonObject Row(const QString& name) { return ShownRow(sandbox_, "MainWnd", name); }
    void Click(const QString& name) {
        UiStep(sandbox_, {"click", Row(name).value("name").toString()});
    }
    bool MessageShown() {
        const RunOutcome run = Rerovctl(sandbox_, {"app", "ui", "list", "--json"});
        for (const QJsonValue& row : QJsonDocument::fromJson(run.out.toUtf8()).array()) {
            if (row.toObject().value("window").toString() == "MsgWnd") return true;
        }
        return false;
    }

    // Steady white at full brightness: every light of the page the same, no cycling.
    void SteadyWhite() {
        const QString combo = Row("light_combo_modeSelect").value("name").toString();
        ASSERT_FALSE(combo.isEmpty()) << "no mode list shown";
        UiStep(sandbox_, {"select", combo, QString::number(kSteadyMode)});
        if (Row("deng_7color_check").value("state").toString() == "checked") {
            Click("deng_7color_check");
        }
        Click(kWhiteSwatch);
    }

    bool Soon(const std::function<bool()>& accept) {
        QJsonObject state;
        return program_->WaitForState([&](const QJsonObject&) { return accept(); }, &state);
    }

    Sandbox sandbox_;
    std::unique_ptr<RunningProgram> program_;
};

TEST_F(HeadsetE2e, ThePagesLightsReachTheHeadset) {
    // The factory profile's wave is under way on the headset too.
    ASSERT_TRUE(Soon([&] { return FramesTaken() > 0; }));
    SteadyWhite();
    // White at full brightness: the headset's cap in every channel of every light.
    EXPECT_TRUE(Soon([&] { return HeadsetShows(kTopLevel, kTopLevel, kTopLevel); }))
        << QJsonDocument(LightsArea()).toJson().toStdString();
    EXPECT_EQ(LightsArea().value("values").toObject().value("refused").toInt(-1), 0);
}

TEST_F(HeadsetE2e, ItsProfileBarOffersOnlyWhatItsPageHas) {
    // Lighting only, so far: no feature tab that would switch to nothing.
    EXPECT_TRUE(Row("deng_Op_tab").value("visible").toBool());
    for (const char* tab : {"key_Op_tab", "macro_Op_tab", "6533_voice_Op_tab", "magic_Op_tab",
                            "Virtual7.1_Op_tab", "shoot_Op_tab"}) {
        const QJsonObject row = Row(QString::fromLatin1(tab));
        ASSERT_FALSE(row.isEmpty()) << "no tab " << tab;
        EXPECT_FALSE(row.value("visible").toBool()) << tab << " is offered";
    }
}

TEST_F(HeadsetE2e, TheStreamComesBackAfterARePlug) {
    SteadyWhite();
    ASSERT_TRUE(Soon([&] { return HeadsetShows(kTopLevel, kTopLevel, kTopLevel); }));
    const int before = FramesTaken();
    ASSERT_EQ(Rerovctl(sandbox_, {"sim", "unplug", "headset"}).exitCode, 0);
    QJsonObject state;
    ASSERT_TRUE(program_->WaitForState(
        [](const QJsonObject& s) { return !Entry(s, "HD").value("connected").toBool(); }, &state));
    ASSERT_EQ(Rerovctl(sandbox_, {"sim", "plug", "headset"}).exitCode, 0);
    ASSERT_TRUE(Ready());
    // The same steady lights: the headset back from the plug gets them again all the same.
    EXPECT_TRUE(Soon([&] { return FramesTaken() > before; })) << FramesTaken() << " " << before;
    EXPECT_TRUE(HeadsetShows(kTopLevel, kTopLevel, kTopLevel));
}

TEST_F(HeadsetE2e, AReportTheHeadsetDoesNotTakeCostsTheUserNothing) {
    SteadyWhite();
    ASSERT_TRUE(Soon([&] { return HeadsetShows(kTopLevel, kTopLevel, kTopLevel); }));
    const int skippedBefore = Skipped();
    // The next frame's first green report is held far past the host's time-out, the one
    // after refused: both frames are lost.
    ASSERT_EQ(Rerovctl(sandbox_, {"sim", "fault", "headset", "late-reply@1:0xAB+3000ms"}).exitCode,
              0);
    ASSERT_EQ(Rerovctl(sandbox_, {"sim", "fault", "headset", "write-fails@1:0xAC"}).exitCode, 0);
    Click("color_option_0");  // red
    // The window answers throughout, says nothing of lost frames, and the headset ends with
    // the page's red once it takes the reports again.
    EXPECT_TRUE(Soon([&] { return HeadsetShows(kTopLevel, 0, 0); }));
    EXPECT_GE(Skipped(), skippedBefore + 2) << "the faults took no frame";
    EXPECT_FALSE(MessageShown()) << "a lost light frame reached the user";
    EXPECT_EQ(Rerovctl(sandbox_, {"app", "state"}).exitCode, 0);
}

}  // namespace
}  // namespace rerov::e2e
