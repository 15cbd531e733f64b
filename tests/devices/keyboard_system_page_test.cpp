// The keyboard page's system tab and the keyboard's texts: the tab shows the object's six
// settings in its controls (an out-of-range choice shows the first), reads back what the
// user chose, and the object's texts come from the program's language on any thread.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextEdit>
#include <optional>
#include <string>
#include <thread>

#include "controls/control_lookup.h"
#include "controls/language_texts.h"
#include "pages/keyboard_page.h"
#include "pages/keyboard_system_panel.h"
#include "tests/devices/family_page_support.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/skin_texts.h"

namespace rerov {
namespace {

// Builds a keyboard page with the English language loaded and the data home in a temporary folder.
// It then looks up the page's system panel and keyboard object, which every test below uses.
class DevicePageKeyboardSystem : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(data_.isValid());
        // The window loads its language before it builds any page.
        ASSERT_TRUE(ui::LanguageTexts::Instance().Load(QStringLiteral("lan_en.xml")));
        // XDG_DATA_HOME points into the temporary folder, so anything the page stores lands there;
        // it is set before the page is built.
        dataHome_.emplace("XDG_DATA_HOME", data_.path().toLocal8Bit());
        page_ = testing::BuildFamilyPage(kFamilyKeyboard);
        panel_ = KeyboardSystemPanel::Of(*page_);
        ASSERT_NE(panel_, nullptr);
        keyboard_ = KeyboardOf(*page_);
        ASSERT_NE(keyboard_, nullptr);
    }
    template <typename T = QWidget>
    T* Control(const QString& name) const {
        auto* widget = qobject_cast<T*>(ui::FindSubControlByName(page_.get(), name));
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    bool Checked(const QString& name) const {
        auto* button = Control<QAbstractButton>(name);
        // A missing button counts as unchecked, on top of the failure Control already reported.
        return button != nullptr && button->isChecked();
    }
    // The object holds `values` and the page is told to show its settings.
    void ShowObjectSettings(const KeyboardSystemValues& values) {
        // The six values are packed into the three words the object stores, and ShowSettings then
        // fills the controls from the object, not from `values`.
        const KeyboardSystemSettings packed = values.Packed();
        keyboard_->SetSystemSettings(packed.words[0], packed.words[1], packed.words[2]);
        page_->ShowSettings();
    }

    QTemporaryDir data_;
    // Declared between data_ and page_, so the variable is restored after the page is destroyed
    // and before the folder is removed.
    std::optional<test::ScopedEnvironment> dataHome_;
    std::unique_ptr<CDevicePageUI> page_;
    KeyboardSystemPanel* panel_ = nullptr;
    CZidiraKeyboardDevice* keyboard_ = nullptr;
};

TEST_F(DevicePageKeyboardSystem, TheTabShowsTheObjectsSettings) {
    struct Case {
        KeyboardSystemValues values;
        int pollingOption;
        int delayOption;
        // The millisecond text the delay label should end with.
        const char* delayMs;
    };
    const Case cases[] = {
        {{.repeat = 20,
          .repeatDelay = 3,
          .key6Flag = 1,
          .pollingRate = 2,
          .wFlag = 0,
          .winFlag = 1},
         2,
         3,
         "1000ms"},
        {{.repeat = 0, .repeatDelay = 0, .key6Flag = 0, .pollingRate = 3, .wFlag = 1, .winFlag = 0},
         3,
         0,
         "250ms"},
        // Values the tab has no option for show the first option.
        {{.repeat = 31,
          .repeatDelay = 9,
          .key6Flag = 0,
          .pollingRate = 7,
          .wFlag = 0,
          .winFlag = 0},
         0,
         0,
         "250ms"},
    };
    for (const Case& c : cases) {
        ShowObjectSettings(c.values);
        // For every n below kSystemChoiceCount, only the expected option of each group is checked.
        for (int n = 0; n < kSystemChoiceCount; ++n) {
            EXPECT_EQ(Checked(QStringLiteral("polling_rate_option_%1").arg(n)),
                      n == c.pollingOption)
                << "polling " << c.values.pollingRate << " option " << n;
            EXPECT_EQ(Checked(QStringLiteral("repeat_delay_check_%1").arg(n)), n == c.delayOption)
                << "delay " << c.values.repeatDelay << " option " << n;
        }
        EXPECT_EQ(Checked(QStringLiteral("winlockflag_option")), c.values.winFlag != 0);
        EXPECT_EQ(Checked(QStringLiteral("wflag_option")), c.values.wFlag != 0);
        EXPECT_EQ(Checked(QStringLiteral("6flag_option")), c.values.key6Flag != 0);
        // The slider shows the repeat value as it is, 31 included.
        EXPECT_EQ(Control<QAbstractSlider>(QStringLiteral("repeat_rate_slider"))->value(),
                  c.values.repeat);
        const QString label = Control<QLabel>(QStringLiteral("repeat_delay_time_label1"))->text();
        // The label is the language's text, a space, then the delay, e.g. delay 3 gives the text
        // followed by " 1000ms".
        EXPECT_EQ(label, rerov::test::KnownText(QStringLiteral("Repeat_Delay_Time")) + u' ' +
                             QLatin1String(c.delayMs));
    }
}

TEST_F(DevicePageKeyboardSystem, ShowingSettingsEmptiesTheTestFieldAndGivesItsTip) {
    auto* field = Control<QTextEdit>(QStringLiteral("repeat_input_richedit"));
    // Text placed first so that emptying the field can be seen.
    field->setPlainText(QStringLiteral("aaaaaaa"));
    ShowObjectSettings({});
    EXPECT_TRUE(field->toPlainText().isEmpty());
    EXPECT_EQ(field->toolTip(), rerov::test::KnownText(QStringLiteral("Repeat_input_text")));
    // Guards against a lookup that falls back to the key itself, which would let the previous
    // check pass without the language.
    EXPECT_NE(field->toolTip(), QStringLiteral("Repeat_input_text")) << "the language has it";
}

TEST_F(DevicePageKeyboardSystem, WhatTheUserChoseIsReadBack) {
    // Starts from a default-constructed value set, so only the clicks below change the result.
    ShowObjectSettings({});
    Control<QAbstractButton>(QStringLiteral("polling_rate_option_1"))->click();
    Control<QAbstractButton>(QStringLiteral("repeat_delay_check_2"))->click();
    Control<QAbstractButton>(QStringLiteral("6flag_option"))->click();
    Control<QAbstractSlider>(QStringLiteral("repeat_rate_slider"))->setValue(9);
    const KeyboardSystemValues read = panel_->Read();
    const KeyboardSystemValues expected{
        .repeat = 9, .repeatDelay = 2, .key6Flag = 1, .pollingRate = 1, .wFlag = 0, .winFlag = 0};
    EXPECT_EQ(read, expected);
    // The words keep the order the profile and the object use: first value in the low half.
    EXPECT_EQ(read.Packed().words[0], 9u | (2u << 16));
    EXPECT_EQ(read.Packed().words[1], 1u | (1u << 16));
    // Unpacking the packed words gives back the same six values.
    EXPECT_EQ(KeyboardSystemValues::From(read.Packed()), read);
}

TEST_F(DevicePageKeyboardSystem, TextsComeFromTheLanguageOnEveryThread) {
    const auto lookup = MakeLanguageLookup(*page_);
    const std::string expected = rerov::test::KnownText(QStringLiteral("Key_Set")).toStdString();
    ASSERT_NE(expected, "Key_Set") << "the language has the text";
    EXPECT_EQ(lookup("Key_Set"), expected);
    // The built page answers its keyboard's texts from the language too.
    EXPECT_EQ(page_->LanguageText("Key_Set"), expected);
    std::string fromThread;
    // The lookup runs on a separate thread; join completes its write to fromThread before the
    // check.
    std::thread reader([&] { fromThread = lookup("Key_Set"); });
    reader.join();
    EXPECT_EQ(fromThread, expected);
    std::string unknown;
    std::thread other([&] { unknown = lookup("no_such_text_key"); });
    other.join();
    // A key the language lacks comes back unchanged.
    EXPECT_EQ(unknown, "no_such_text_key");
}

}  // namespace
}  // namespace rerov
