/*
 * Supplies the shell tests' helpers: a wait that keeps Qt's event loop turning, a backend over the
 * simulated bus that can list each interface twice or in reverse, the main window built on that
 * backend, and helpers that answer a modal box or bring a widget's tabs to the front. The backend
 * is installed before the window is created and removed only after the window has shut down. When
 * the fixture is destroyed, it checks the bus for sessions ended too soon.
 */
#include "tests/shell/shell_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>

#include "controls/option_ui.h"

namespace rerov::shell::test {
namespace {

// Swaps only the first occurrence of `from`. Text without it comes back unchanged, so a path that
// lacks the tag passes through as it is.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // QTest::qWait runs the event loop, so the signals and timers the condition depends on get
    // delivered. The condition is tested before the deadline, so one that already holds returns
    // true even with a zero timeout.
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(10);
    }
    return true;
}

std::vector<std::string> TwinBackend::EnumeratePaths() {
    std::vector<std::string> paths = bus_->EnumeratePaths();
    // Only the entries listed by the bus are copied, since the count is taken before appending:
    // three paths become six, the last three under "#twin:". Open maps each twin back to the same
    // simulated node.
    if (twins.load()) {
        const size_t count = paths.size();
        for (size_t i = 0; i < count; ++i) paths.push_back(Replace(paths[i], "#sim:", "#twin:"));
    }
    // Reversal comes after the twins are appended, so with both on the twin entries come first.
    if (reverseOrder.load()) std::reverse(paths.begin(), paths.end());
    return paths;
}

std::unique_ptr<HidConnection> TwinBackend::Open(const std::string& path, HidOpenMode mode,
                                                 std::string* error) {
    return bus_->Open(Replace(path, "#twin:", "#sim:"), mode, error);
}

MainWindowOnSim::MainWindowOnSim()
    : bus(std::make_shared<sim::SimulatedBus>()), backend(std::make_shared<TwinBackend>(bus)) {
    InstallHidBackend(backend);
    // The window gets the backend installed just before. The destructor undoes this in the reverse
    // order, removing the backend only after Shutdown.
    window = std::make_unique<CMainWnd>(backend);
    window->SetQuitOnExit(false);
    // A failed Create leaves window null, and Plug, Unplug and the destructor each check for that.
    if (!window->Create(QStringLiteral("REROV ER60 EVER"), QSize(800, 572))) window.reset();
}

MainWindowOnSim::~MainWindowOnSim() {
    if (window) window->Shutdown();
    window.reset();
    InstallHidBackend(nullptr);
    // The simulated firmware refuses a session closed too soon; no test may provoke it.
    EXPECT_EQ(bus->TimingViolations(), 0u) << "EndSession sent too soon after a transfer";
}

void MainWindowOnSim::Plug(sim::SimPath path) {
    bus->Plug(path);
    if (window) window->ScanNow();
}

void MainWindowOnSim::Unplug(sim::SimPath path) {
    bus->Unplug(path);
    if (window) window->ScanNow();
}

void AnswerNextModal(const QString& button, QString* text, bool* answered) {
    if (answered != nullptr) *answered = false;
    // singleShot(0) runs on a later round of the event loop, after the caller has opened the modal
    // box and entered its loop. If no box is open yet, the lambda schedules itself again, round
    // after round.
    QTimer::singleShot(0, [button, text, answered] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr) {
            AnswerNextModal(button, text, answered);  // not open yet: look again
            return;
        }
        if (text != nullptr) {
            auto* label = box->findChild<QLabel*>(QStringLiteral("MessageText"));
            *text = label != nullptr ? label->text() : QString();
        }
        QWidget* control = box->findChild<QWidget*>(button);
        // A box without the named control is left open, and *answered stays false.
        if (control == nullptr) return;
        if (answered != nullptr) *answered = true;
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    });
}

void Reveal(QWidget* widget) {
    // Climbs to the top, so every enclosing tab layout, nested or not, selects the child on the
    // way. The top window is never looked up as a child itself.
    for (QWidget* w = widget; w != nullptr && w->parentWidget() != nullptr; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<ui::CTabLayoutUI*>(w->parentWidget())) {
            tabs->SelectItem(int(tabs->Items().indexOf(w)));
        }
    }
}

}  // namespace rerov::shell::test
