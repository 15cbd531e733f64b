#pragma once
// The texts of a language file of the skin, for tests that compare what a window shows.

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QString>

#include "controls/language_texts.h"
#include "controls/resource_index.h"

namespace rerov::test {

// Key -> text of language file `file` of the skin, read without making it current; a test
// failure and no texts when it cannot be read.
inline QHash<QString, QString> SkinTexts(const char* file) {
    QFile f(ui::ResourceIndex::Instance().SkinPath(QLatin1String(file)));
    QHash<QString, QString> texts;
    QString name;
    if (!f.open(QIODevice::ReadOnly) || !ui::LanguageTexts::Parse(f.readAll(), &texts, &name)) {
        ADD_FAILURE() << "cannot read " << file;
    }
    return texts;
}

// The text the current language shows for `key`. A key that has no text is a test failure:
// Tr gives back the bare key then, and a window and a test that both show the key would
// agree on a text that is missing.
inline QString KnownText(const QString& key) {
    const QString text = ui::Tr(key);
    EXPECT_FALSE(text == key) << "no text for " << key.toStdString();
    return text;
}

}  // namespace rerov::test
