// The keyboard end to end: the real rerov-ever with the simulated keyboard (by cable and
// through its receiver), driven with rerovctl app ui as a user drives it. Every change made
// in the window must reach the device's memory (rerovctl sim memory), and a change made on
// the device must show in the window.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/e2e/e2e_support.h"

namespace rerov::e2e {
namespace {

std::string Text(const RunOutcome& run) { return (run.out + run.err).toStdString(); }

// Byte offsets of the parameter block and the key table that the window's changes touch.
constexpr int kBrightnessByte = 2;
constexpr int kSixKeyByte = 20;
constexpr int kPollingByte = 22;
constexpr int kKeyF3 = 3;
constexpr int kKeyF5 = 5;

class KeyboardDeviceE2e : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox_.IsValid());
        program_ =
            StartWithKeyboardReady(sandbox_, {QStringLiteral("--simulate=%1").arg(GetParam())});
        ASSERT_TRUE(program_);
    }

    void Ctl(const QStringList& arguments) {
        const RunOutcome run = Rerovctl(sandbox_, arguments);
        ASSERT_EQ(run.exitCode, 0) << arguments.join(' ').toStdString() << ": " << Text(run);
    }
    void Ui(const QStringList& arguments) { Ctl(QStringList{"app", "ui"} + arguments); }

    QByteArray Memory(const QString& area, const QString& title) {
        return KeyboardMemory(sandbox_, area, title);
    }
    QByteArray Block() { return Memory("params", "profile 0"); }

    // The key table triple of the key whose factory code is `factory`.
    QByteArray KeyTriple(const QByteArray& factory) {
        const QByteArray table = Memory("keytable", "factory key table");
        for (int p = 0; p + 3 <= table.size(); p += 3) {
            if (table.mid(p, 3) == factory) return Memory("keytable", "key table").mid(p, 3);
        }
        ADD_FAILURE() << "no key with factory code " << factory.toHex().toStdString();
        return {};
    }

    QJsonArray Rows() {
        const RunOutcome run = Rerovctl(sandbox_, {"app", "ui", "list", "--json"});
        EXPECT_EQ(run.exitCode, 0) << Text(run);
        return QJsonDocument::fromJson(run.out.toUtf8()).array();
    }
    // The row of `name` in the main window (the keyboard page's own when pages repeat it).
    QJsonObject Row(const QString& name) { return ShownRow(sandbox_, "MainWnd", name); }
    // True while a message box is open.
    bool MessageShown() {
        for (const QJsonValue& row : Rows()) {
            if (row.toObject().value("window").toString() == "MsgWnd") return true;
        }
        return false;
    }
    // Imports a two-step macro "jump" with rerovctl (the list then holds `index` + 1 macros)
    // and gives macro `index` to F5 in the window.
    void PutMacroOnF5(int index = 0) {
        ImportJumpMacro(sandbox_, "keyboard");
        // The window follows the import a moment later and shows the key's entry again, as
        // a user sees the new macro appear before choosing it; editing the key before that
        // would race the refresh.
        ASSERT_TRUE(MacroListShows(index + 1));
        Ui({"click", QStringLiteral("key_%1").arg(kKeyF5)});
        Ui({"select", "keyset_function_combo", "4"});
        Ui({"select", "keyset_macro_combo", QString::number(index)});
        Ui({"click", "key_butt_keysave"});
    }
    // Answers the open question with yes once its box is there.
    void Confirm() {
        QJsonObject state;
        ASSERT_TRUE(
            program_->WaitForState([this](const QJsonObject&) { return MessageShown(); }, &state));
        Ui({"click", "confirm_btn"});
    }

    // The assignment of key `key` in the keyboard's profile file (0 when there is none).
    double StoredAssignment(int key) {
        const QDir folder(sandbox_.Environment().value("XDG_DATA_HOME") +
                          "/REROV ER60 EVER/keyboard");
        for (const QString& name : folder.entryList({"*.Json"}, QDir::Files)) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
            const QJsonArray keys = root["Device"].toArray().at(0).toObject()["KeyList"].toArray();
            if (key < keys.size()) return keys.at(key).toObject()["Assignment"].toDouble();
        }
        return 0;
    }
    // Waits until the macro editor lists `count` macros (it follows the folder a moment
    // after another program changed it).
    bool MacroListShows(int count) {
        const QRegularExpression line(
            QStringLiteral("MainWnd +macro_name_list(#\\d+)? +.* of %1\\b").arg(count));
        QJsonObject state;
        return program_->WaitForState(
            [&](const QJsonObject&) {
                return Rerovctl(sandbox_, {"app", "ui", "list"}).out.contains(line);
            },
            &state);
    }
    // True while the key editor shows the Shift option chosen.
    bool ShiftShown() {
        const QJsonObject shift = Row("key_ComBox_check_2");
        return shift.value("visible").toBool() && shift.value("checked").toBool();
    }
    int Brightness() { return Row("deng_light_slider").value("value").toInt(-1); }

    Sandbox sandbox_;
    std::unique_ptr<RunningProgram> program_;
};

TEST_P(KeyboardDeviceE2e, WhatTheUserChangesInTheWindowReachesTheDevice) {
    // System settings.
    const char sixKeyBefore = Block().at(kSixKeyByte);
    Ui({"click", "system_Op_tab"});
    Ui({"click", "polling_rate_option_2"});
    Ui({"click", "6flag_option"});
    EXPECT_EQ(Block().at(kPollingByte), 2);
    EXPECT_NE(Block().at(kSixKeyByte), sixKeyBefore);

    // Lighting.
    Ui({"click", "deng_Op_tab"});
    Ui({"value", "deng_light_slider", "2"});
    EXPECT_EQ(Block().at(kBrightnessByte), 2);

    // A key: F3 becomes Shift.
    Ui({"click", "key_Op_tab"});
    Ui({"click", QStringLiteral("key_%1").arg(kKeyF3)});
    Ui({"select", "keyset_function_combo", "1"});
    Ui({"click", "key_ComBox_check_2"});
    Ui({"click", "key_butt_keysave"});
    EXPECT_EQ(KeyTriple(QByteArray::fromHex("20003c")).toHex(), QByteArray("200200"));

    // A macro on F5: the blob reaches the macro memory and the key plays macro 0.
    PutMacroOnF5();
    const QByteArray blob = Memory("macros", "macro memory");
    // Magic, length 16 + 6 + 2 × 4 = 30, one macro; its events as the device plays them.
    EXPECT_EQ(blob.left(6).toHex(), QByteArray("aa551e000100"));
    EXPECT_EQ(blob.mid(22, 8).toHex(), QByteArray("140081042c010104"));
    EXPECT_EQ(KeyTriple(QByteArray::fromHex("20003e")).left(2).toHex(), QByteArray("7000"));

    // Nothing of this asked the user anything or reported a failure.
    EXPECT_FALSE(MessageShown());
}

TEST_P(KeyboardDeviceE2e, AMacroDeletedInTheWindowLeavesTheKeyOnTheDevice) {
    PutMacroOnF5();
    const QByteArray factoryF5 = QByteArray::fromHex("20003e");
    ASSERT_EQ(KeyTriple(factoryF5).left(2).toHex(), QByteArray("7000"));

    // In the macro editor the macro is deleted; both questions (delete? a key runs it) are
    // answered yes.
    Ui({"click", "keyset_macro_edit_btn"});
    ASSERT_TRUE(MacroListShows(1));
    Ui({"select", "macro_name_list", "0"});
    Ui({"click", "macro_btn_name_sub"});
    Confirm();
    Confirm();

    // The keyboard no longer plays the macro: F5 is back at its factory code.
    QJsonObject state;
    EXPECT_TRUE(program_->WaitForState(
        [&](const QJsonObject&) { return KeyTriple(factoryF5) == factoryF5; }, &state))
        << "F5 on the device: " << KeyTriple(factoryF5).toHex().toStdString();
    const RunOutcome listed = Rerovctl(sandbox_, {"macro", "keyboard", "list"});
    EXPECT_FALSE(listed.out.contains("jump")) << Text(listed);
    EXPECT_FALSE(MessageShown());
}

TEST_P(KeyboardDeviceE2e, AMacroDeletedByAnotherProgramStaysDeletedAfterTheNextKeyEdit) {
    // Two macros; F5 runs the second.
    PutMacroOnF5();
    PutMacroOnF5(1);
    const double runsSecond = StoredAssignment(kKeyF5);

    // rerovctl deletes the first while the window is open: F5 now runs macro 0 in the file.
    Ctl({"macro", "keyboard", "delete", "0"});
    const double runsFirst = StoredAssignment(kKeyF5);
    ASSERT_NE(runsFirst, runsSecond);
    ASSERT_TRUE(MacroListShows(1));

    // The window's next key edit saves and downloads on top of that change, not over it.
    Ui({"click", QStringLiteral("key_%1").arg(kKeyF3)});
    Ui({"select", "keyset_function_combo", "1"});
    Ui({"click", "key_ComBox_check_2"});
    Ui({"click", "key_butt_keysave"});
    EXPECT_EQ(KeyTriple(QByteArray::fromHex("20003c")).toHex(), QByteArray("200200"));
    EXPECT_EQ(StoredAssignment(kKeyF5), runsFirst);
    EXPECT_EQ(KeyTriple(QByteArray::fromHex("20003e")).left(2).toHex(), QByteArray("7000"));
    const RunOutcome listed = Rerovctl(sandbox_, {"macro", "keyboard", "list"});
    EXPECT_EQ(listed.out.count(u'\n'), 1) << Text(listed);
    EXPECT_FALSE(MessageShown());
}

TEST_P(KeyboardDeviceE2e, TheKeyEditorShowsTheProfileAfterAReset) {
    // F3 becomes Shift and stays open in the key editor.
    Ui({"click", "key_Op_tab"});
    Ui({"click", QStringLiteral("key_%1").arg(kKeyF3)});
    Ui({"select", "keyset_function_combo", "1"});
    Ui({"click", "key_ComBox_check_2"});
    Ui({"click", "key_butt_keysave"});
    ASSERT_TRUE(ShiftShown());

    Ui({"click", "profile_fun_spread_btn"});
    Ui({"click", "device_reset_btn"});
    Confirm();
    // The open key shows the reset profile's entry: F3 without Shift.
    QJsonObject state;
    EXPECT_TRUE(program_->WaitForState(
        [this](const QJsonObject&) { return !MessageShown() && !ShiftShown(); }, &state))
        << "message shown: " << MessageShown()
        << ", Shift: " << QJsonDocument(Row("key_ComBox_check_2")).toJson().toStdString();
    EXPECT_EQ(KeyTriple(QByteArray::fromHex("20003c")).toHex(), QByteArray("20003c"));
}

TEST_P(KeyboardDeviceE2e, AChangeMadeOnTheDeviceShowsInTheWindow) {
    ASSERT_NE(Brightness(), 1);
    Ctl({"sim", "set", "keyboard", "param", QString::number(kBrightnessByte), "1"});
    Ctl({"sim", "changed", "keyboard"});
    QJsonObject state;
    // The program reads the block again on the device's report and shows it.
    EXPECT_TRUE(
        program_->WaitForState([this](const QJsonObject&) { return Brightness() == 1; }, &state))
        << "brightness shown: " << Brightness();
}

INSTANTIATE_TEST_SUITE_P(Paths, KeyboardDeviceE2e,
                         ::testing::Values("keyboard", "keyboard-receiver"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return info.param == std::string("keyboard") ? "Cable" : "Receiver";
                         });

}  // namespace
}  // namespace rerov::e2e
