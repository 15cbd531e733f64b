// The key editor in the running program on a real X server (xvfb-run): a key of the picture
// is opened with rerovctl, the key text is clicked and a key typed on the X server's
// keyboard with XTest; the desktop-wide capture takes it and the profile file holds
// Shift+A. A click elsewhere ends the capture and gives the keyboard back.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <chrono>
#include <thread>

#include "tests/e2e/e2e_support.h"

// Xlib's macros clash with Qt's names: it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace rerov::e2e {
namespace {

constexpr unsigned kKeycodeA = 30 + 8;
constexpr int kKey = 30;  // key_30 of the picture
constexpr std::uint32_t kShiftA = 0x200204;
constexpr unsigned kKeycodeB = 48 + 8;
constexpr unsigned kKeycodeC = 46 + 8;
constexpr int kScanB = 0x30;
constexpr int kScanC = 0x2E;
constexpr std::uint32_t kShiftC = 0x200206;
// The page's debug lines (rerov.devices.page).
const QString kDesktopCapture = QStringLiteral("desktop capture true");
const QString kCaptureEnds = QStringLiteral("key capture ends");
QString CapturedKey(int scanCode) { return QStringLiteral("captured key %1 ").arg(scanCode); }

QJsonObject Json(const RunOutcome& run) {
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

class KeyEditorX11Test : public ::testing::Test {
  protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        ASSERT_TRUE(sandbox_.IsValid());
        sandbox_.SetPlatform(QStringLiteral("xcb"));
        // The capture's trace is in the program's stderr when a test fails.
        sandbox_.SetVariable(QStringLiteral("QT_LOGGING_RULES"),
                             QStringLiteral("rerov.devices.page.debug=true"));
    }
    void TearDown() override {
        program_.reset();
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    RunOutcome Ctl(const QStringList& args) {
        RunOutcome run = Rerovctl(sandbox_, args);
        EXPECT_TRUE(run.finished && run.exitCode == 0)
            << args.join(' ').toStdString() << ": " << run.err.toStdString();
        return run;
    }
    // The screen centre of a named control: the window's place plus the control's.
    bool CentreOf(const QString& name, int* x, int* y) {
        const QJsonObject window = Json(Ctl({"app", "state", "--json"}))["window"].toObject();
        const QJsonDocument list =
            QJsonDocument::fromJson(Ctl({"app", "ui", "list", "--json"}).out.toUtf8());
        const QJsonArray controls =
            list.isArray() ? list.array() : list.object()["controls"].toArray();
        // Device pages repeat the editors' names: the shown one is the one to click.
        const QJsonObject control = ShownRow(controls, "MainWnd", name);
        if (control.isEmpty()) return false;
        *x = window["x"].toInt() + control["x"].toInt() + control["width"].toInt() / 2;
        *y = window["y"].toInt() + control["y"].toInt() + control["height"].toInt() / 2;
        return true;
    }
    void ClickAt(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, 0);
        XTestFakeButtonEvent(display_, 1, True, 0);
        XTestFakeButtonEvent(display_, 1, False, 0);
        XSync(display_, False);
    }
    void Tap(unsigned keycode) {
        XTestFakeKeyEvent(display_, keycode, True, 0);
        XTestFakeKeyEvent(display_, keycode, False, 0);
        XSync(display_, False);
    }
    // The current assignment of key `key` in the keyboard's profile file (0 when none).
    std::uint32_t StoredAssignment(int key) {
        QDir folder(
            QString::fromLocal8Bit(
                sandbox_.Environment().value(QStringLiteral("XDG_DATA_HOME")).toLocal8Bit()) +
            QStringLiteral("/REROV ER60 EVER/keyboard"));
        for (const QString& name : folder.entryList({QStringLiteral("*.Json")}, QDir::Files)) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
            const QJsonArray keys = root["Device"].toArray().at(0).toObject()["KeyList"].toArray();
            if (key < keys.size()) {
                return static_cast<std::uint32_t>(keys.at(key).toObject()["Assignment"].toDouble());
            }
        }
        return 0;
    }
    // Polls "app ui list" until the line of control `name` matches `pattern`.
    bool WaitForControl(const QString& name, const QString& pattern) {
        // A control another built page repeats is listed with its number ("name#1").
        const QRegularExpression line(QStringLiteral("(^|\\n)MainWnd +") + name +
                                      QStringLiteral("(#\\d+)? .*") + pattern);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            if (Rerovctl(sandbox_, {"app", "ui", "list"}).out.contains(line)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // How often the program's log has said `line` so far (its page debug lines tell when a
    // capture starts and ends, and each key it captured).
    int LogCount(const QString& line) { return program_->StandardError().count(line); }
    // Waits until the log says `line` more than `before` times.
    bool WaitForLog(const QString& line, int before) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            if (LogCount(line) > before) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    bool WaitForAssignment(int key, std::uint32_t expected) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            if (StoredAssignment(key) == expected) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    Sandbox sandbox_;
    std::unique_ptr<RunningProgram> program_;
    Display* display_ = nullptr;
};

TEST_F(KeyEditorX11Test, ShiftAIsCapturedFromTheDesktopKeyboardAndSaved) {
    program_ = StartAnswering(sandbox_, {QStringLiteral("--simulate=keyboard")});
    ASSERT_TRUE(program_);
    QJsonObject state;
    ASSERT_TRUE(program_->WaitForState(
        [](const QJsonObject& s) { return Entry(s, "keyboard")["ready"].toBool(); }, &state));

    Ctl({"app", "ui", "click", QStringLiteral("key_%1").arg(kKey)});
    Ctl({"app", "ui", "select", "keyset_function_combo", "1"});  // the keyboard key
    Ctl({"app", "ui", "click", "key_ComBox_check_2"});           // with Shift
    int x = 0, y = 0;
    ASSERT_TRUE(CentreOf(QStringLiteral("keyset_keyboard_text_edit"), &x, &y));
    const int captures = LogCount(kDesktopCapture);
    ClickAt(x, y);
    // The key is typed once the click has started the desktop-wide capture.
    ASSERT_TRUE(WaitForLog(kDesktopCapture, captures)) << program_->StandardError().toStdString();
    Tap(kKeycodeA);
    EXPECT_TRUE(WaitForAssignment(kKey, kShiftA))
        << std::hex << "stored " << StoredAssignment(kKey) << "\n"
        << program_->StandardError().toStdString();

    // A click on the window's title ends the capture: the next key changes nothing.
    int px = 0, py = 0;
    ASSERT_TRUE(CentreOf(QStringLiteral("title"), &px, &py));
    const int ends = LogCount(kCaptureEnds);
    ClickAt(px, py);
    ASSERT_TRUE(WaitForLog(kCaptureEnds, ends)) << program_->StandardError().toStdString();
    Tap(kKeycodeB);
    // The capture taken up again reads C: a capture that had still been reading would have
    // read B before it.
    const int again = LogCount(kDesktopCapture);
    ClickAt(x, y);
    ASSERT_TRUE(WaitForLog(kDesktopCapture, again)) << program_->StandardError().toStdString();
    Tap(kKeycodeC);
    ASSERT_TRUE(WaitForLog(CapturedKey(kScanC), 0)) << program_->StandardError().toStdString();
    EXPECT_EQ(LogCount(CapturedKey(kScanB)), 0) << "B was captured after the capture ended";
    ASSERT_TRUE(WaitForAssignment(kKey, kShiftC)) << std::hex << StoredAssignment(kKey);
    // A click elsewhere ends it again and gives the keyboard back.
    const int endsAgain = LogCount(kCaptureEnds);
    ClickAt(px, py);
    EXPECT_TRUE(WaitForLog(kCaptureEnds, endsAgain));
    const RunOutcome list = Ctl({"app", "ui", "list"});
    EXPECT_TRUE(list.out.contains(QRegularExpression(
        QStringLiteral("keyset_keyboard_text_edit(#\\d+)? +QLineEdit +yes +yes +- +\"C\""))))
        << list.out.toStdString();
}

TEST_F(KeyEditorX11Test, AMacroRecordedFromTheDesktopKeyboardLandsInItsFile) {
    program_ = StartAnswering(sandbox_, {QStringLiteral("--simulate=keyboard")});
    ASSERT_TRUE(program_);
    QJsonObject state;
    ASSERT_TRUE(program_->WaitForState(
        [](const QJsonObject& s) { return Entry(s, "keyboard")["ready"].toBool(); }, &state));

    // From a key's macro function to the macro editor, and a new macro there.
    Ctl({"app", "ui", "click", QStringLiteral("key_%1").arg(kKey)});
    Ctl({"app", "ui", "select", "keyset_function_combo", "4"});  // the macro function
    Ctl({"app", "ui", "click", "keyset_macro_edit_btn"});
    Ctl({"app", "ui", "click", "macro_btn_name_add"});
    Ctl({"app", "ui", "click", "confirm_btn"});
    // The new macro is selected once the message box has gone.
    ASSERT_TRUE(WaitForControl(QStringLiteral("macro_name_list"), QStringLiteral("#0 of 1")));
    Ctl({"app", "ui", "click", "macro_btn_starredio"});
    ASSERT_TRUE(WaitForControl(QStringLiteral("macro_record_state"), QStringLiteral("REC")));

    XTestFakeKeyEvent(display_, kKeycodeA, True, 0);
    XTestFakeKeyEvent(display_, kKeycodeA, True, 0);  // an auto-repeat of the held key
    XTestFakeKeyEvent(display_, kKeycodeA, False, 0);
    XSync(display_, False);
    // The gap the recording measures: the release of A, then B 300 ms later.
    QThread::msleep(300);
    XTestFakeKeyEvent(display_, kKeycodeA + 18, True, 0);  // B
    XTestFakeKeyEvent(display_, kKeycodeA + 18, False, 0);
    XSync(display_, False);
    // The stop click goes once the four steps are in the list, not while B is on its way.
    ASSERT_TRUE(WaitForControl(QStringLiteral("macro_action_list"), QStringLiteral("of 4\\b")))
        << Rerovctl(sandbox_, {"app", "ui", "list"}).out.toStdString();
    // The click on the stop button ends the recording and is not part of it.
    int x = 0, y = 0;
    ASSERT_TRUE(CentreOf(QStringLiteral("macro_btn_stopredio"), &x, &y));
    ClickAt(x, y);

    // The click reaches the program a moment later: the file is read once it has steps.
    RunOutcome shown;
    QJsonArray steps;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (steps.isEmpty() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shown = Rerovctl(sandbox_, {"macro", "keyboard", "show", "0", "--json"});
        ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
        steps = Json(shown)["steps"].toArray();
    }
    ASSERT_EQ(steps.size(), 4) << shown.out.toStdString()
                               << program_->StandardError().toStdString();
    const int buttons[] = {0x04, 0x04, 0x05, 0x05};
    const char* actions[] = {"down", "up", "down", "up"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(steps[i].toObject()["Type"].toInt(), 10) << i;
        EXPECT_EQ(steps[i].toObject()["Button"].toInt(), buttons[i]) << i;
        EXPECT_EQ(steps[i].toObject()["Action"].toString(), actions[i]) << i;
    }
    // A was released, then the test slept 300 ms before B: the release waits about that
    // long (the program reads both events a few milliseconds late, not always equally).
    const int gap = steps[1].toObject()["Delay"].toString().toInt();
    EXPECT_GE(gap, 250);
    EXPECT_LT(gap, 3000);
    EXPECT_EQ(steps[3].toObject()["Delay"].toString(), "0");
}

}  // namespace
}  // namespace rerov::e2e
