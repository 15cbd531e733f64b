// The language of the real rerov-ever switched from its settings window and back, driven with
// rerovctl app ui as a user drives it; the language and a background image chosen in the
// skin pop-up are both there after a restart.

#include <gtest/gtest.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

#include "tests/e2e/e2e_support.h"

namespace rerov::e2e {
namespace {

std::string Text(const RunOutcome& run) { return (run.out + run.err).toStdString(); }

// True when any character is in Unicode's Han script, so the check needs no particular Chinese
// translation.
bool HasHan(const QString& text) {
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return han.match(text).hasMatch();
}

// Each test starts rerov-ever in its own sandbox with the simulated keyboard ready. Restart quits
// it through rerovctl, waits for it to end and starts it again in the same sandbox, so the second
// run reads whatever the first one saved there.
class LanguageSkinE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox_.IsValid());
        program_ = StartWithKeyboardReady(sandbox_, {"--simulate=keyboard"});
        ASSERT_TRUE(program_);
    }

    void Ui(const QStringList& arguments) { UiStep(sandbox_, arguments); }

    QJsonArray Rows() { return UiControls(sandbox_); }

    QJsonObject Row(const QString& window, const QString& name) {
        return ShownRow(sandbox_, window, name);
    }

    // The texts the main window shows now, by control name.
    QMap<QString, QString> ShownTexts() {
        // Only visible main-window controls that have a text field are kept; one whose text is
        // empty still gets an entry.
        QMap<QString, QString> texts;
        for (const QJsonValue& row : Rows()) {
            const QJsonObject o = row.toObject();
            if (o.value("window").toString() != QLatin1String("MainWnd")) continue;
            if (!o.value("visible").toBool() || !o.contains("text")) continue;
            texts.insert(o.value("name").toString(), o.value("text").toString());
        }
        return texts;
    }

    void Restart() {
        // The quit must succeed and the process must end before the new start, so the new run
        // reads settings the old one has finished with.
        const RunOutcome quit = Rerovctl(sandbox_, {"app", "quit"});
        ASSERT_EQ(quit.exitCode, 0) << Text(quit);
        ASSERT_TRUE(program_->WaitForEnd(kRunMs));
        program_.reset();
        program_ = StartWithKeyboardReady(sandbox_, {"--simulate=keyboard"});
        ASSERT_TRUE(program_);
    }

    Sandbox sandbox_;
    std::unique_ptr<RunningProgram> program_;
};

TEST_F(LanguageSkinE2e, TheLanguageSwitchesFromTheSettingsWindowAndBackAndOutlivesARestart) {
    const QHash<QString, QString> english = SkinTexts("lan_en.xml");
    const QHash<QString, QString> chinese = SkinTexts("lan_cn.xml");
    ASSERT_FALSE(english.isEmpty());
    ASSERT_FALSE(chinese.isEmpty());
    // English text -> what it reads in Chinese (one English text may have several keys), for
    // the texts that differ between the languages.
    QHash<QString, QStringList> inChineseOf;
    // Keys whose text is the same in both languages are left out, so a text that reads the same
    // either way is never judged. One English text can have several keys: if two keys read "Keys"
    // and have different Chinese texts, both go in its list and either one is accepted.
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
        if (chinese.value(it.key()) != it.value())
            inChineseOf[it.value()].append(chinese.value(it.key()));
    }

    const QMap<QString, QString> before = ShownTexts();
    Ui({"click", "setbtn"});
    ASSERT_FALSE(Row("SetWnd", "Language_combox_info").isEmpty()) << "the settings window opened";
    EXPECT_EQ(Row("SetWnd", "Language_combox_info").value("text").toString(),
              english.value("language_name_en"));

    // Item 0 is the choice that makes the texts Chinese, and item 1 English, as the checks after
    // each selection require.
    Ui({"select", "Language_combox_info", "0"});
    const QMap<QString, QString> inChinese = ShownTexts();
    int translated = 0;
    // Only controls that showed an English text with a different Chinese form are judged; each
    // must now show one of that text's Chinese forms.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto texts = inChineseOf.constFind(it.value());
        if (texts == inChineseOf.cend()) continue;
        ++translated;
        EXPECT_TRUE(texts->contains(inChinese.value(it.key())))
            << it.key().toStdString() << " shows \"" << inChinese.value(it.key()).toStdString()
            << "\" for \"" << it.value().toStdString() << '"';
    }
    // Ten judged controls are needed, so the checks above cannot pass with almost nothing shown.
    EXPECT_GE(translated, 10) << "the main window shows too few language texts to judge";
    EXPECT_TRUE(HasHan(Row("SetWnd", "Language_combox_info").value("text").toString()));

    Ui({"select", "Language_combox_info", "1"});
    const QMap<QString, QString> back = ShownTexts();
    // Back in English, each judged control must show exactly the text it showed at the start.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!inChineseOf.contains(it.value())) continue;
        EXPECT_EQ(back.value(it.key()), it.value()) << it.key().toStdString();
    }

    // Chinese again, and a background image: both are there after a restart.
    Ui({"select", "Language_combox_info", "0"});
    Ui({"click", "closebtn"});
    // An empty row means the settings window is no longer listed.
    ASSERT_TRUE(Row("SetWnd", "Language_combox_info").isEmpty()) << "the settings window closed";
    // The root's background image before and after a pop-up choice must differ, so the choice has
    // visibly taken effect.
    const QString defaultImage = Row("MainWnd", "root").value("bkimage").toString();
    Ui({"click", "skinbtn"});
    Ui({"click", "skin_image_btn#3"});
    const QString image = Row("MainWnd", "root").value("bkimage").toString();
    ASSERT_FALSE(image.isEmpty());
    EXPECT_NE(image, defaultImage) << "the chosen image shows";

    Restart();
    const QMap<QString, QString> restarted = ShownTexts();
    // No language is set in the sandbox after the restart, so the Chinese texts here must come
    // from the saved choice.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto texts = inChineseOf.constFind(it.value());
        if (texts == inChineseOf.cend()) continue;
        EXPECT_TRUE(texts->contains(restarted.value(it.key()))) << it.key().toStdString();
    }
    EXPECT_EQ(Row("MainWnd", "root").value("bkimage").toString(), image);
}

}  // namespace
}  // namespace rerov::e2e
