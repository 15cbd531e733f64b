/*
 * Checks the language files against every key that the skin's layouts and the program's sources
 * use, and tests LanguageTexts itself: lookup with a fallback to the key, loads that fail without
 * changing the texts, %[key] references and the retranslation of built widgets. The key scans read
 * the files from disk when the tests run, so a key added to a layout or to code without a text in
 * each language fails here. The language is shared through LanguageTexts::Instance, so each test
 * that loads another language holds a LanguageGuard.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <map>
#include <set>

#include "controls/button_base.h"
#include "controls/language_texts.h"
#include "controls/layout_builder.h"
#include "controls/resource_index.h"

namespace rerov::ui {
namespace {

// Only these two files are checked against the layout keys; the code key test below takes every
// lan_*.xml it finds.
const char* const kLanguageFiles[] = {"lan_en.xml", "lan_cn.xml"};

// Keys asked for outside the layouts: the tray menu, the language names that the language
// list of the settings window shows, the tray message after the window hides, the report of
// a refused download and the texts the keyboard page composes (key tips, repeat delay); the
// words of the macro editor's step rows and recording, the key editor's capture note and
// tips, and the about window's version.
const char* const kCodeKeys[] = {"menu_settings",
                                 "menu_about",
                                 "menu_exit",
                                 "language_name_zh_CN",
                                 "language_name_en",
                                 "tray_hidden_hint",
                                 "message_download_failed",
                                 "Key_Set",
                                 "Repeat_Delay_Time",
                                 "Repeat_input_text",
                                 "macro_step_down",
                                 "macro_step_up",
                                 "macro_ms",
                                 "macro_recording",
                                 "keyset_capture_note",
                                 "capture_tip",
                                 "capture_in_window",
                                 "capture_x11",
                                 "capture_evdev",
                                 "software_rev_text"};

// A reference is %[ followed by a non-empty name with no ] or white space, then ], so
// "%[menu_exit]" gives menu_exit. Every .ui and .xml file below the skin folder is read, the
// language files included, and a file that cannot be opened is skipped.
std::set<QString> KeysUsedBySkin() {
    std::set<QString> keys;
    const QRegularExpression ref(QStringLiteral("%\\[([^\\]\\s]+)\\]"));
    QDirIterator it(ResourceIndex::Instance().SkinDir(), {"*.ui", "*.xml"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto& match : ref.globalMatch(text)) keys.insert(match.captured(1));
    }
    for (const char* key : kCodeKeys) keys.insert(key);
    return keys;
}

// Restores English after tests that switch the language.
struct LanguageGuard {
    // A destructor runs however the test ends, ASSERT returns included, so later tests start in
    // English.
    ~LanguageGuard() { LanguageTexts::Instance().Load("lan_en.xml"); }
};

TEST(LanguageTexts, EveryKeyOfTheLayoutsAndCodeResolvesInEveryLanguage) {
    const std::set<QString> keys = KeysUsedBySkin();
    ASSERT_FALSE(keys.empty());
    for (const char* fileName : kLanguageFiles) {
        QFile file(ResourceIndex::Instance().SkinPath(fileName));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << fileName;
        QHash<QString, QString> texts;
        QString name;
        ASSERT_TRUE(LanguageTexts::Parse(file.readAll(), &texts, &name)) << fileName;
        EXPECT_FALSE(name.isEmpty()) << fileName;
        QStringList missing;
        for (const QString& key : keys) {
            // QHash::value gives an empty string for an absent key, so a key that is absent and a
            // key whose text is empty both count as missing.
            if (texts.value(key).isEmpty()) missing << key;
        }
        EXPECT_TRUE(missing.isEmpty())
            << fileName << " lacks: " << missing.join(", ").toStdString();
    }
}

// Every language file of the skin: key -> text, by file name.
std::map<QString, QHash<QString, QString>> SkinLanguages() {
    std::map<QString, QHash<QString, QString>> languages;
    // Only the skin folder itself is searched, not its subfolders; a file that cannot be opened is
    // reported and still gets an entry with no texts, so every key counts as missing from it.
    QDirIterator it(ResourceIndex::Instance().SkinDir(), {"lan_*.xml"}, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        QHash<QString, QString> texts;
        QString name;
        EXPECT_TRUE(file.open(QIODevice::ReadOnly) &&
                    LanguageTexts::Parse(file.readAll(), &texts, &name))
            << file.fileName().toStdString();
        languages[it.fileName()] = texts;
    }
    return languages;
}

// The language keys the program's code names: each literal handed straight to a lookup
// (Tr, a page's Confirm), and each literal anywhere that some language file has as a key
// (tables and constants hold the rest: message keys, key names, row names).
std::set<QString> KeysUsedByCode(const std::map<QString, QHash<QString, QString>>& languages) {
    // Matches a double-quoted literal that stays on one line, with backslash escapes allowed.
    const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)+)")re"));
    // The whole argument a literal, bare or wrapped (a key composed of pieces is not one).
    const QRegularExpression lookup(QStringLiteral(
        R"re(\b(?:Tr|Confirm)\(\s*(?:"([^"]+)"|(?:QStringLiteral|QLatin1String)\("([^"]+)"\))\s*\))re"));
    std::set<QString> keys;
    // The sources are found through the skin folder given at build time: they are the src folder
    // beside it.
    QDirIterator it(QStringLiteral(REROV_TEST_SKIN_DIR "/../src"), {"*.cpp", "*.h", "*.def"},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString code = QString::fromUtf8(file.readAll());
        for (const auto& match : lookup.globalMatch(code)) {
            // Only one of the two groups matches and the other capture is empty, so the sum is the
            // key; these keys are kept even when no language file has them, so that they are
            // reported.
            keys.insert(match.captured(1) + match.captured(2));
        }
        for (const auto& match : literal.globalMatch(code)) {
            const QString text = match.captured(1);
            for (const auto& [fileName, texts] : languages) {
                // Any other literal counts only when at least one language file has it as a key,
                // which keeps ordinary strings out.
                if (texts.contains(text)) keys.insert(text);
            }
        }
    }
    return keys;
}

TEST(LanguageTexts, EveryKeyTheCodeNamesHasATextInEveryLanguage) {
    const std::map<QString, QHash<QString, QString>> languages = SkinLanguages();
    ASSERT_GE(languages.size(), 2u) << "the skin's language files were not found";
    const std::set<QString> keys = KeysUsedByCode(languages);
    // The scan finds the lookups it is written for; a scan that finds none proves nothing.
    ASSERT_TRUE(keys.count(QStringLiteral("tray_hidden_hint")) == 1 &&
                keys.count(QStringLiteral("message_text_27")) == 1)
        << keys.size() << " keys found";
    for (const auto& [fileName, texts] : languages) {
        QStringList missing;
        for (const QString& key : keys) {
            if (texts.value(key).isEmpty()) missing << key;
        }
        EXPECT_TRUE(missing.isEmpty())
            << fileName.toStdString() << " lacks: " << missing.join(", ").toStdString();
    }
}

TEST(LanguageTexts, MissingKeyShowsTheKeyItself) {
    LanguageGuard guard;
    // &amp; is decoded in the text, and the unknown Other element is passed over without failing
    // the load.
    ASSERT_TRUE(LanguageTexts::Instance().LoadFromData(
        "<Language name=\"T\"><Text id=\"hello\">Hi &amp; bye</Text><Other/></Language>"));
    EXPECT_EQ(Tr("hello"), "Hi & bye");
    // An absent key falls back to the key itself, which Has tells apart from a real text.
    EXPECT_EQ(Tr("message_text_99"), "message_text_99");
    EXPECT_TRUE(LanguageTexts::Instance().Has("hello"));
    EXPECT_FALSE(LanguageTexts::Instance().Has("message_text_99"));
    EXPECT_EQ(LanguageTexts::Instance().LanguageName(), "T");
}

TEST(LanguageTexts, BadFilesLeaveTheCurrentTexts) {
    LanguageGuard guard;
    ASSERT_TRUE(LanguageTexts::Instance().Load("lan_en.xml"));
    // Each is refused: empty data, a Text never closed, a root that is not Language, and text that
    // is not XML; English is still in effect after each one.
    const char* const bad[] = {"", "<Language><Text id=\"a\">x</Language>", "<Other/>", "not xml"};
    for (const char* data : bad) {
        EXPECT_FALSE(LanguageTexts::Instance().LoadFromData(data)) << data;
        EXPECT_EQ(Tr("menu_exit"), "Exit") << data;
    }
    EXPECT_FALSE(LanguageTexts::Instance().Load("lan_none.xml"));
}

TEST(LanguageTexts, KeyReferences) {
    struct Case {
        const char* value;
        bool isKey;
        const char* key;
    };
    // Only a non-empty name between %[ and ] is a reference; the key is compared only when one is
    // found.
    const Case cases[] = {{"%[menu_exit]", true, "menu_exit"},
                          {"%[]", false, ""},
                          {"menu_exit", false, ""},
                          {"%[menu_exit", false, ""},
                          {"50%", false, ""}};
    for (const Case& c : cases) {
        QString key;
        EXPECT_EQ(LanguageTexts::IsKeyReference(c.value, &key), c.isKey) << c.value;
        if (c.isKey) {
            EXPECT_EQ(key, c.key);
        }
    }
}

TEST(LanguageTexts, LayoutTextsFollowALanguageChange) {
    LanguageGuard guard;
    ASSERT_TRUE(LanguageTexts::Instance().Load("lan_en.xml"));
    LayoutBuilder builder;
    // At build time each %[key] is replaced by its text, in a QLabel's text, in a button's text
    // and in the tooltip given as a dynamic property, while 50% is left as it is.
    std::unique_ptr<QWidget> root(builder.CreateFromData(
        "<ui version=\"4.0\"><widget class=\"QWidget\" name=\"root\">"
        "<widget class=\"QLabel\" name=\"label\"><property name=\"text\"><string>%[menu_exit]"
        "</string></property></widget>"
        "<widget class=\"CButtonUI\" name=\"button\"><property name=\"text\"><string>"
        "%[menu_about]</string></property><property name=\"tooltip\" stdset=\"0\"><string>"
        "%[menu_settings]</string></property></widget>"
        "<widget class=\"QLabel\" name=\"plain\"><property name=\"text\"><string>50%</string>"
        "</property></widget></widget></ui>",
        nullptr, nullptr));
    ASSERT_NE(root, nullptr);
    auto* label = root->findChild<QLabel*>("label");
    auto* button = root->findChild<CButtonUI*>("button");
    auto* plain = root->findChild<QLabel*>("plain");
    EXPECT_EQ(label->text(), "Exit");
    EXPECT_EQ(button->GetText(), "About");
    EXPECT_EQ(button->toolTip(), "Settings");
    ASSERT_TRUE(LanguageTexts::Instance().Load("lan_cn.xml"));
    // The new file's texts reach the built widgets through Retranslate, which walks the tree and
    // puts the new text of each bound key back into its widget.
    LanguageTexts::Retranslate(root.get());
    EXPECT_EQ(label->text(), QString::fromUtf8("退出"));
    EXPECT_EQ(button->GetText(), QString::fromUtf8("关于"));
    EXPECT_EQ(button->toolTip(), QString::fromUtf8("设置"));
    // A text with no reference was never bound, so retranslation leaves it alone.
    EXPECT_EQ(plain->text(), "50%");
}

// Items of layouts and items added by code: the key travels with the item, its data stays.
TEST(LanguageTexts, ComboItemsAndTabTitlesFollowALanguageChange) {
    LanguageGuard guard;
    ASSERT_TRUE(LanguageTexts::Instance().Load("lan_en.xml"));
    LayoutBuilder builder;
    std::unique_ptr<QWidget> root(builder.CreateFromData(
        "<ui version=\"4.0\"><widget class=\"QWidget\" name=\"root\">"
        "<widget class=\"QComboBox\" name=\"combo\"><item><property name=\"text\"><string>"
        "%[menu_exit]</string></property></item><item><property name=\"text\"><string>plain"
        "</string></property></item></widget>"
        "<widget class=\"QTabWidget\" name=\"tabs\"><widget class=\"QWidget\" name=\"a\">"
        "<attribute name=\"title\"><string>%[menu_about]</string></attribute></widget>"
        "<widget class=\"QWidget\" name=\"b\"><attribute name=\"title\"><string>Literal"
        "</string></attribute></widget></widget></widget></ui>",
        nullptr, nullptr));
    ASSERT_NE(root, nullptr);
    auto* combo = root->findChild<QComboBox*>("combo");
    auto* tabs = root->findChild<QTabWidget*>("tabs");
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(tabs, nullptr);
    // This item is added by code, with empty text and data 42, at index 2 after the two items from
    // the layout.
    combo->addItem(QString(), 42);
    // BindItemText sets the text at once, as itemText(2) shows, and keeps the key for later
    // retranslation.
    LanguageTexts::BindItemText(combo, 2, "menu_settings");
    LanguageTexts::BindItemText(combo, 7, "menu_settings");  // no such item: ignored
    EXPECT_EQ(combo->itemText(0), "Exit");
    EXPECT_EQ(combo->itemText(2), "Settings");
    EXPECT_EQ(tabs->tabText(0), "About");

    ASSERT_TRUE(LanguageTexts::Instance().Load("lan_cn.xml"));
    LanguageTexts::Retranslate(root.get());
    EXPECT_EQ(combo->itemText(0), QString::fromUtf8("退出"));
    EXPECT_EQ(combo->itemText(1), "plain");
    EXPECT_EQ(combo->itemText(2), QString::fromUtf8("设置"));
    EXPECT_EQ(combo->itemData(2).toInt(), 42);
    EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("关于"));
    EXPECT_EQ(tabs->tabText(1), "Literal");
}

}  // namespace
}  // namespace rerov::ui
