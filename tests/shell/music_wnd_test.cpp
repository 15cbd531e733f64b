// The audio style window: what it shows of the set it is given, the edits of the selected
// style only, a cleared name put back, OK against close, and a layout without its controls.

#include "shell/dialogs/music_wnd.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include "audio_bridge/audio_style_set.h"
#include "controls/notification.h"
#include "controls/skin_setup.h"

namespace rerov::shell {
namespace {

using audio::AudioStyleSet;

// Zero-based selected 2 is the third style, whose levels are {7, 8, 0}; the tests rebuild this set
// to compare against as "unchanged".
AudioStyleSet SomeStyles() {
    AudioStyleSet styles;
    styles.selected = 2;
    styles.names = {"one", "two", "three", "four"};
    // The extra braces initialise the nested array aggregate holding one level triple per style.
    styles.levels = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 0}, {9, 9, 9}}};
    return styles;
}

template <typename T>
T* Find(QWidget* window, const char* name) {
    T* control = window->findChild<T*>(QLatin1String(name));
    // Uses EXPECT rather than ASSERT so the failure names the missing control, yet the null
    // pointer is still returned for the caller to check.
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Opens the window modally with `styles`, runs `act` on it and answers with the button
// `answer`; returns the result.
int RunWindow(AudioStyleSet* styles, const std::function<void(CMusicWnd&)>& act,
              const char* answer) {
    // The callback reads act and answer by reference; it runs inside ShowMusicWindow's modal loop,
    // before RunWindow returns.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<CMusicWnd*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        act(*window);
        auto* button = Find<QWidget>(window, answer);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    });
    return ShowMusicWindow(nullptr, 96, styles);
}

TEST(MusicWindow, ShowsTheSelectedStyleAndItsNames) {
    ASSERT_TRUE(ui::ApplyLanguage(QStringLiteral("lan_en.xml")));
    AudioStyleSet styles = SomeStyles();
    QSize size;
    RunWindow(
        &styles,
        [&](CMusicWnd& window) {
            size = window.size();
            // Tab names are one-based, so tab 3 matches selected index 2, and the sliders show
            // levels[2].
            EXPECT_TRUE(Find<QAbstractButton>(&window, "audio_select_tab3")->isChecked());
            EXPECT_EQ(Find<QSlider>(&window, "audio_r_slider")->value(), 7);
            EXPECT_EQ(Find<QSlider>(&window, "audio_g_slider")->value(), 8);
            EXPECT_EQ(Find<QSlider>(&window, "audio_b_slider")->maximum(), 9);
            // The name edits show every style's name, not only the selected style's.
            EXPECT_EQ(Find<QLineEdit>(&window, "audio_edit_name4")->text(), "four");
            // Creates the screenshot folder first, so the save cannot fail on a missing directory.
            QDir().mkpath(QStringLiteral(REROV_SCREENSHOT_DIR));
            EXPECT_TRUE(
                window.SaveScreenshot(QStringLiteral(REROV_SCREENSHOT_DIR "/music_window.png")));
        },
        "closebtn");
    // At 96 dpi the window keeps its design size.
    EXPECT_EQ(size, QSize(CMusicWnd::kDesignWidth, CMusicWnd::kDesignHeight));
}

TEST(MusicWindow, TheGreenSliderOnTabTwoChangesOnlyStyleOne) {
    AudioStyleSet styles = SomeStyles();
    const int result = RunWindow(
        &styles,
        [](CMusicWnd& window) {
            // Tab 2 selects index 1, so the green slider moves to levels[1][1], which is 5.
            QTest::mouseClick(Find<QAbstractButton>(&window, "audio_select_tab2"), Qt::LeftButton);
            // The sliders show the newly selected style.
            EXPECT_EQ(Find<QSlider>(&window, "audio_g_slider")->value(), 5);
            Find<QSlider>(&window, "audio_g_slider")->setValue(9);
        },
        "okbtn");
    EXPECT_EQ(result, kMusicConfirmed);
    AudioStyleSet expected = SomeStyles();
    // Only the selection (now 1) and the one level the slider edited, 5 to 9, differ from the
    // original set.
    expected.selected = 1;
    expected.levels[1][1] = 9;
    EXPECT_EQ(styles, expected);
}

TEST(MusicWindow, AClearedNameIsPutBackAsItsDefault) {
    AudioStyleSet styles = SomeStyles();
    QString shown;
    RunWindow(
        &styles,
        [&](CMusicWnd& window) {
            auto* edit = Find<QLineEdit>(&window, "audio_edit_name3");
            edit->clear();
            // The cleared name is replaced on the kill-focus notification, not while the edit is
            // empty.
            ui::SendNotify(edit, ui::notify_type::kKillFocus);
            shown = edit->text();
        },
        "okbtn");
    EXPECT_EQ(shown, QStringLiteral("第三组"));
    EXPECT_EQ(styles.names[2], "第三组");
    // A neighbouring style's name stays as it was.
    EXPECT_EQ(styles.names[1], "two");
}

TEST(MusicWindow, ClosingDiscardsTheEdits) {
    AudioStyleSet styles = SomeStyles();
    const int result = RunWindow(
        &styles,
        [](CMusicWnd& window) {
            Find<QSlider>(&window, "audio_r_slider")->setValue(0);
            Find<QLineEdit>(&window, "audio_edit_name1")->setText(QStringLiteral("new"));
            ui::SendNotify(Find<QLineEdit>(&window, "audio_edit_name1"),
                           ui::notify_type::kKillFocus);
        },
        "closebtn");
    // Closing answers 0, and the given set ends up equal to the original even though the slider
    // and a name were edited.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(styles, SomeStyles());
}

// The message box's layout has none of the window's controls.
class BareMusicWnd : public CMusicWnd {
  public:
    using CMusicWnd::CMusicWnd;
    // Points the window at the message box's layout, so none of the controls it looks up exist.
    QString GetSkinFile() const override { return QStringLiteral("XML_MSG"); }
};

TEST(MusicWindow, ALayoutWithoutItsControlsOpensAndEditsNothing) {
    BareMusicWnd window(SomeStyles());
    ASSERT_TRUE(window.Create(QStringLiteral("  "), QSize(369, 276)));
    window.show();
    ui::Notification change;
    change.type = ui::notify_type::kValueChanged;
    change.sender = &window;
    // Both notifications name the window itself as sender; with no controls present, neither one
    // changes the styles.
    window.Notify(change);
    ui::Notification select{ui::notify_type::kSelectChanged, &window, 1, 0};
    window.Notify(select);
    EXPECT_EQ(window.Styles(), SomeStyles());
}

}  // namespace
}  // namespace rerov::shell
