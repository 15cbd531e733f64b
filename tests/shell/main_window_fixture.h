#pragma once
// The main window on the simulator with its start-up run: the fixture of the main window's
// tests.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "shell/monitor_fit.h"
#include "tests/shell/shell_test_support.h"
#include "tests/support/scoped_environment.h"

namespace rerov::shell::test {

// Profiles and macros in a folder of the test's own: a key captured or a macro added by one
// test must not be what the next one waits for. Listed as a base before MainWindow, so the
// folder is in place before the window is made and outlives it.
class OwnDataFolder {
  protected:
    OwnDataFolder() : dataHome_("XDG_DATA_HOME", data_.path().toUtf8()) {}
    bool DataFolderValid() const { return data_.isValid(); }

  private:
    QTemporaryDir data_;
    ::rerov::test::ScopedEnvironment dataHome_;
};

class MainWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(sim.window, nullptr) << "the main layout did not build";
        wnd = sim.window.get();
        wnd->show();  // "windowinit" runs the start-up
        ASSERT_TRUE(wnd->IsStarted());
        ASSERT_EQ(wnd->EntryCount(), 3) << "mouse, keyboard and mouse pad pages";
        ASSERT_SOON(wnd->isVisible());
    }

    CDevicePageUI* Keyboard() const { return wnd->PageOfFamily(kFamilyKeyboard); }
    DeviceLink& KeyboardLink() const { return Keyboard()->Device().MainLink(); }
    bool HintVisible() const { return wnd->State().noDeviceHintVisible; }
    DeviceEntryState EntryState(int index) const { return wnd->State().entries.at(index); }

    // Waits for the keyboard link to be connected on the given path.
    void WaitKeyboardOn(bool receiver) {
        ASSERT_SOON(KeyboardLink().IsConnected() && KeyboardLink().IsReceiver() == receiver);
    }
    void SaveScreenshot(const QString& name) {
        QDir().mkpath(QStringLiteral(REROV_SCREENSHOT_DIR));
        // The picture is taken at the size the monitor fit gives the window.
        const QSize fitted = FitToMonitor(wnd->screen()->geometry()).size;
        ASSERT_SOON(wnd->size() == fitted);
        // What the fit posted (layouts, the pages' queued calls) is done before the picture
        // is taken.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(wnd->SaveScreenshot(QStringLiteral(REROV_SCREENSHOT_DIR "/") + name));
    }

    test::MainWindowOnSim sim;
    CMainWnd* wnd = nullptr;
};

}  // namespace rerov::shell::test
