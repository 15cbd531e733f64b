// The mouse end to end: the real rerov-ever with the simulated mouse (by cable and through
// its receiver), driven with rerovctl app ui as a user drives it. A stage's resolution, its
// colour chosen in the palette, the report rate and a button given a macro must reach the
// mouse's memory (rerovctl sim memory mouse), and a stage chosen with the mouse's own
// buttons must show in the window.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "tests/e2e/e2e_support.h"

namespace rerov::e2e {
namespace {

std::string Text(const RunOutcome& run) { return (run.out + run.err).toStdString(); }

// The parameter block's bytes the window's changes touch.
constexpr int kReportRateByte = 11;
constexpr int kFirstStageByte = 14;
constexpr int kStageBytes = 9;  // on, axes, X (2), Y (2), red, green, blue
// The forward button's factory code, by which its place in the key table is found.
const QByteArray kForwardFactory = QByteArray::fromHex("101000");
constexpr int kForwardButton = 3;

class MouseDeviceE2e : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox_.IsValid());
        program_ = StartAnswering(sandbox_, {QStringLiteral("--simulate=%1").arg(GetParam())});
        ASSERT_TRUE(program_);
        QJsonObject state;
        ASSERT_TRUE(program_->WaitForState(
            [](const QJsonObject& s) {
                return Entry(s, "mouse").value("ready").toBool() &&
                       Entry(s, "mouse").value("pageVisible").toBool();
            },
            &state))
            << QJsonDocument(state).toJson().toStdString();
    }

    void Ctl(const QStringList& arguments) {
        const RunOutcome run = Rerovctl(sandbox_, arguments);
        ASSERT_EQ(run.exitCode, 0) << arguments.join(' ').toStdString() << ": " << Text(run);
    }
    void Ui(const QStringList& arguments) { UiStep(sandbox_, arguments); }

    QByteArray Block() { return SimMemory(sandbox_, "mouse", "params", "profile 0"); }
    int StageX(const QByteArray& block, int stage) {
        const int at = kFirstStageByte + kStageBytes * stage + 2;
        return static_cast<uint8_t>(block.at(at)) | static_cast<uint8_t>(block.at(at + 1)) << 8;
    }
    QByteArray StageColour(const QByteArray& block, int stage) {
        return block.mid(kFirstStageByte + kStageBytes * stage + 6, 3);
    }
    // The key table triple of the button whose factory code is `factory` (its first place).
    QByteArray ButtonTriple(const QByteArray& factory) {
        const QByteArray table = SimMemory(sandbox_, "mouse", "keytable", "factory key table");
        for (int p = 0; p + 3 <= table.size(); p += 3) {
            if (table.mid(p, 3) == factory)
                return SimMemory(sandbox_, "mouse", "keytable", "key table").mid(p, 3);
        }
        ADD_FAILURE() << "no button with factory code " << factory.toHex().toStdString();
        return {};
    }
    // The row of `name` as a person sees it: in an open dialog, or the mouse page's own.
    QJsonObject Row(const QString& name) {
        const QJsonArray rows = UiControls(sandbox_);
        for (const QString& listed : {name, name + "#0"}) {
            for (const QJsonValue& row : rows) {
                const QJsonObject o = row.toObject();
                if (o.value("name").toString() == listed) return o;
            }
        }
        return {};
    }
    bool WindowOpen(const QString& window) {
        for (const QJsonValue& row : UiControls(sandbox_)) {
            if (row.toObject().value("window").toString() == window) return true;
        }
        return false;
    }
    bool Soon(const std::function<bool()>& condition) {
        QJsonObject state;
        return program_->WaitForState([&](const QJsonObject&) { return condition(); }, &state);
    }

    Sandbox sandbox_;
    std::unique_ptr<RunningProgram> program_;
};

TEST_P(MouseDeviceE2e, WhatTheUserChangesReachesTheMouseAndTheMouseShowsInTheWindow) {
    Ui({"click", "system_Op_tab"});

    // Stage 1's resolution, typed: 5200 is position 48 on this sensor.
    Ui({"text", "DPI_edit_1", "5200"});
    EXPECT_EQ(StageX(Block(), 1), 48);
    EXPECT_EQ(Row("DPI_edit_1").value("text").toString(), "5000");

    // Stage 2's colour, in the palette its swatch opens.
    Ui({"click", "DPI_color_option_2"});
    ASSERT_TRUE(Soon([this] { return WindowOpen("ColorSelectWnd"); }));
    Ui({"text", "color_edit_r", "16"});
    Ui({"text", "color_edit_g", "32"});
    Ui({"text", "color_edit_b", "48"});
    Ui({"click", "okbtn"});
    ASSERT_TRUE(Soon([this] { return !WindowOpen("ColorSelectWnd"); }));
    EXPECT_EQ(StageColour(Block(), 2).toHex(), QByteArray("102030"));

    // The report rate.
    Ui({"click", "polling_rate_option_2"});
    EXPECT_EQ(Block().at(kReportRateByte), 2);

    // The forward button plays an imported macro.
    ImportJumpMacro(sandbox_, "mouse");
    // The mouse page's list: the only one, or the first when another page was built.
    const QRegularExpression listed(QStringLiteral("MainWnd +macro_name_list(#0)? +.* of 1\\b"));
    ASSERT_TRUE(Soon([&] {
        return Rerovctl(sandbox_, {"app", "ui", "list"}).out.contains(listed);
    }));
    Ui({"click", "key_Op_tab"});
    Ui({"click", QStringLiteral("key_%1").arg(kForwardButton)});
    Ui({"select", "keyset_function_combo", "4"});
    Ui({"select", "keyset_macro_combo", "0"});
    Ui({"click", "key_butt_keysave"});
    EXPECT_EQ(ButtonTriple(kForwardFactory).left(2).toHex(), QByteArray("7000"));
    const QByteArray blob = SimMemory(sandbox_, "mouse", "macros", "macro memory");
    EXPECT_EQ(blob.left(6).toHex(), QByteArray("aa551e000100"));
    EXPECT_FALSE(WindowOpen("MsgWnd")) << "nothing was refused";

    // The mouse's own buttons choose onboard profile 1, stage 2: the window follows.
    Ui({"click", "system_Op_tab"});
    Ctl({"sim", "onboard", "mouse", "1", "--stage", "2"});
    EXPECT_TRUE(Soon([this] { return Row("DPI_select_check_2").value("checked").toBool(); }))
        << QJsonDocument(Row("DPI_select_check_2")).toJson().toStdString();
}

// A shooting pattern put on a button in the key editor: the list offers the mouse's four
// patterns by name, the key table takes it, and the button's tip names it in both languages.
TEST_P(MouseDeviceE2e, APatternChosenForAButtonReachesTheMouseAndNamesIt) {
    const QByteArray dpiUpFactory = QByteArray::fromHex("130100");  // button 5
    constexpr int kPatternCategoryItem = 11;
    Ui({"click", "key_Op_tab"});
    Ui({"click", "key_5"});
    Ui({"select", "keyset_function_combo", QString::number(kPatternCategoryItem)});
    const QJsonObject list = Row("keyset_gunkey_combo");
    ASSERT_EQ(list.value("count").toInt(), 4) << QJsonDocument(list).toJson().toStdString();
    Ui({"select", "keyset_gunkey_combo", "1"});
    EXPECT_EQ(Row("keyset_gunkey_combo").value("text").toString(), "Gun 2 (submachine gun)");
    Ui({"click", "key_butt_keysave"});
    EXPECT_EQ(ButtonTriple(dpiUpFactory).toHex(), QByteArray("720100"));
    EXPECT_FALSE(WindowOpen("MsgWnd")) << "nothing was refused";
    ASSERT_TRUE(Soon([this] {
        return Row("key_5").value("tip").toString().contains("Gun 2 (submachine gun)");
    })) << QJsonDocument(Row("key_5")).toJson().toStdString();
    // The logo tells the lighting mode the page shows.
    const QString mode = Row("light_combo_modeSelect").value("text").toString();
    ASSERT_FALSE(mode.isEmpty());
    EXPECT_EQ(Row("led_14").value("tip").toString(), "Logo\nLighting\nWhole mouse: " + mode);

    // In Chinese the tip names the gun in Chinese; the pattern's own name stays.
    Ui({"click", "setbtn"});
    Ui({"select", "Language_combox_info", "0"});
    Ui({"click", "closebtn"});
    EXPECT_TRUE(Soon([this] {
        return Row("key_5").value("tip").toString().contains(
            QStringLiteral("枪械 2 (submachine gun)"));
    })) << QJsonDocument(Row("key_5")).toJson().toStdString();
    EXPECT_TRUE(Soon([this] {
        return Row("led_14").value("tip").toString().startsWith(QStringLiteral("标志\n灯光设置"));
    })) << QJsonDocument(Row("led_14")).toJson().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Paths, MouseDeviceE2e, ::testing::Values("mouse", "mouse-receiver"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return info.param == std::string("mouse") ? "Cable" : "Receiver";
                         });

}  // namespace
}  // namespace rerov::e2e
