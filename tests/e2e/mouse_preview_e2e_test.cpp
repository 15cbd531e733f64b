// The mouse's lighting preview in the running program: the lights of the mouse picture, as
// "rerovctl app ui list" reports them, run the colour wave over the mouse's light groups
// and stay dark in the off mode. The mode is changed on the simulated mouse, as a user does
// with the mouse's own button, and the program follows its report.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QThread>

#include "tests/e2e/e2e_support.h"

namespace rerov::e2e {
namespace {

std::string Text(const RunOutcome& run) { return (run.out + run.err).toStdString(); }

constexpr int kMouseLights = 15;
// The mouse's block: the lighting mode code and the multi-colour flag (profile 0's block
// starts at 0).
constexpr int kModeByte = 1;
constexpr int kMultiColourByte = 5;
constexpr int kWaveMode = 0;
constexpr int kOffMode = 10;
constexpr int kPollMs = 100;

// "#RRGGBB at L" of each light shown, by its name (led_0 .. led_14).
using LightSnapshot = QMap<QString, QString>;

class MousePreviewE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox_.IsValid());
        program_ = StartAnswering(sandbox_, {"--simulate=mouse"});
        ASSERT_TRUE(program_);
        QJsonObject state;
        ASSERT_TRUE(program_->WaitForState(
            [](const QJsonObject& s) {
                const QJsonObject mouse = Entry(s, "mouse");
                return mouse.value("connected").toBool() && mouse.value("shown").toBool();
            },
            &state))
            << QJsonDocument(state).toJson().toStdString();
    }

    void Ctl(const QStringList& arguments) {
        const RunOutcome run = Rerovctl(sandbox_, arguments);
        EXPECT_EQ(run.exitCode, 0) << arguments.join(' ').toStdString() << ": " << Text(run);
    }

    // The mouse changes its lighting with its own button and reports it.
    void SetModeOnMouse(int mode, bool multiColour) {
        Ctl({"sim", "set", "mouse", "param", QString::number(kModeByte), QString::number(mode)});
        Ctl({"sim", "set", "mouse", "param", QString::number(kMultiColourByte),
             multiColour ? "1" : "0"});
        Ctl({"sim", "changed", "mouse"});
    }

    LightSnapshot Lights() {
        LightSnapshot lights;
        for (const QJsonValue& value : UiControls(sandbox_)) {
            const QJsonObject row = value.toObject();
            // A name that several windows or pages share is listed with "#n" after it.
            const QString name = row.value("name").toString().section('#', 0, 0);
            if (!name.startsWith("led_") || !row.value("visible").toBool() ||
                !row.contains("light"))
                continue;
            lights.insert(name, row.value("light").toString() + " at " +
                                    QString::number(row.value("lightLevel").toInt()));
        }
        return lights;
    }

    // Polls the lights until `accept` holds for a snapshot, up to kStateMs; returns the last.
    bool WaitForLights(const std::function<bool(const LightSnapshot&)>& accept,
                       LightSnapshot* last) {
        for (int waited = 0; waited <= kStateMs; waited += kPollMs) {
            *last = Lights();
            if (accept(*last)) return true;
            QThread::msleep(kPollMs);
        }
        return false;
    }

    Sandbox sandbox_;
    std::unique_ptr<RunningProgram> program_;
};

QString Dump(const LightSnapshot& lights) {
    QStringList rows;
    for (auto it = lights.begin(); it != lights.end(); ++it) rows << it.key() + " " + it.value();
    return rows.join(", ");
}

TEST_F(MousePreviewE2e, TheWaveRunsOverTheGroupsAndTheOffModeStaysDark) {
    SetModeOnMouse(kWaveMode, true);
    // The wave: the two lights of a group alike, neighbouring groups apart.
    const auto waveShown = [](const LightSnapshot& l) {
        return l.size() == kMouseLights && l["led_0"] == l["led_13"] && l["led_6"] == l["led_14"] &&
               l["led_0"] != l["led_1"] && !l["led_0"].startsWith("#000000");
    };
    LightSnapshot first;
    ASSERT_TRUE(WaitForLights(waveShown, &first)) << Dump(first).toStdString();
    // ... and it moves.
    LightSnapshot later;
    EXPECT_TRUE(
        WaitForLights([&](const LightSnapshot& l) { return waveShown(l) && l != first; }, &later))
        << Dump(later).toStdString();

    SetModeOnMouse(kOffMode, true);
    const auto dark = [](const LightSnapshot& l) {
        if (l.size() != kMouseLights) return false;
        for (const QString& light : l) {
            if (light != "#000000 at 0") return false;
        }
        return true;
    };
    LightSnapshot off;
    ASSERT_TRUE(WaitForLights(dark, &off)) << Dump(off).toStdString();
    // It stays dark: a few looks over half a second.
    for (int look = 0; look < 5; ++look) {
        QThread::msleep(kPollMs);
        const LightSnapshot now = Lights();
        EXPECT_TRUE(dark(now)) << Dump(now).toStdString();
    }
}

}  // namespace
}  // namespace rerov::e2e
