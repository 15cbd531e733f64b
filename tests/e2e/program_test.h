#pragma once
// ProgramTest: the real rerov-ever started in a test's own sandbox and driven with rerovctl,
// with the keyboard's state in "app state" as the steps wait for it.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <string>

#include "tests/e2e/e2e_support.h"

namespace rerov::e2e {

inline const QString kKeyboard = QStringLiteral("keyboard");

inline bool KeyboardIs(const QJsonObject& state, bool connected, bool receiver) {
    const QJsonObject keyboard = Entry(state, kKeyboard);
    return keyboard.value("shown").toBool() == connected &&
           keyboard.value("connected").toBool() == connected &&
           (!connected || keyboard.value("receiver").toBool() == receiver) &&
           // A connected keyboard is read and sent its profile before a step acts on it.
           keyboard.value("ready").toBool() == connected &&
           state.value("noDeviceHintVisible").toBool() == !connected;
}

inline std::string Dump(const QJsonObject& state) {
    return QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString();
}

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(sandbox_.IsValid()); }

    // Starts rerov-ever with `arguments` and waits until it answers.
    std::unique_ptr<RunningProgram> Start(const QStringList& arguments) {
        return StartAnswering(sandbox_, arguments);
    }

    void Expect(RunningProgram& program, bool connected, bool receiver, const char* step) {
        QJsonObject last;
        EXPECT_TRUE(program.WaitForState(
            [&](const QJsonObject& s) { return KeyboardIs(s, connected, receiver); }, &last))
            << step << ": " << Dump(last);
    }

    void Sim(const QStringList& arguments) {
        const RunOutcome run = Rerovctl(sandbox_, QStringList{"sim"} + arguments);
        EXPECT_EQ(run.exitCode, 0)
            << arguments.join(' ').toStdString() << ": " << run.err.toStdString();
    }

    Sandbox sandbox_;
};

}  // namespace rerov::e2e
