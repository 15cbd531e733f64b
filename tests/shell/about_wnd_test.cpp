// The about window: the program's version from the build and its window buttons.

#include "shell/dialogs/about_wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest/QTest>

#include "controls/control_base.h"
#include "controls/language_texts.h"
#include "controls/skin_setup.h"
#include "controls/window_base.h"
#include "tests/support/skin_texts.h"

namespace rerov::shell {
namespace {

TEST(AboutWindow, ShowsTheBuildsVersionAndClosesWithItsButton) {
    // The label text compared at the end depends on the loaded language, so loading it must
    // succeed before the window is built.
    ASSERT_TRUE(ui::ApplyLanguage(QStringLiteral("lan_en.xml")));
    // The version must be exactly three dot-separated numbers, such as "2.10.3"; on failure the
    // message prints the string that was actually returned.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))
                    .match(ProgramVersion())
                    .hasMatch())
        << ProgramVersion().toStdString();
    QString version;
    QString window;
    QSize size;
    QWidget* opened = nullptr;
    // ShowAboutWindow only returns once the window closes, so the checks run from a zero-delay
    // timer that fires inside its modal loop. They fill the captured locals, and the checks after
    // the call read them.
    QTimer::singleShot(0, [&] {
        QWidget* about = QApplication::activeModalWidget();
        ASSERT_NE(about, nullptr);
        window = about->objectName();
        size = about->size();
        auto* label = about->findChild<ui::CControlUI*>(QStringLiteral("software_ver_label"));
        ASSERT_NE(label, nullptr);
        version = label->GetText();
        // A picture for people to look at.
        QDir().mkpath(QStringLiteral(REROV_SCREENSHOT_DIR));
        auto* base = qobject_cast<ui::CWindowBase*>(about);
        ASSERT_NE(base, nullptr);
        EXPECT_TRUE(base->SaveScreenshot(QStringLiteral(REROV_SCREENSHOT_DIR "/about_window.png")));
        QWidget* close = about->findChild<QWidget*>(QStringLiteral("closebtn"));
        ASSERT_NE(close, nullptr);
        // Clicking the close button ends the modal loop and lets ShowAboutWindow return.
        QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    });
    ShowAboutWindow(nullptr, 144, [&](QWidget* about) { opened = about; });
    EXPECT_NE(opened, nullptr) << "the owner learns of the window";
    EXPECT_EQ(window, "AboutWnd");
    EXPECT_EQ(size, QSize(1200, 858));
    EXPECT_EQ(version,
              rerov::test::KnownText(QStringLiteral("software_rev_text")) + ProgramVersion());
    EXPECT_TRUE(version.endsWith(ProgramVersion()));
    // Once the window is closed, no modal window is left open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace rerov::shell
