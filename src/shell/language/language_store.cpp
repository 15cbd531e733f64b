/*
 * Keeps the chosen language id under one settings value, either in the platform's user settings or
 * in a given INI file. It picks an index in the language list: the stored id when there is one,
 * otherwise an id derived from the system locale. Writes are checked after sync, with a re-read
 * when the file had failed to parse earlier.
 */
#include "shell/language/language_store.h"

#include <QSettings>

#include "device_link/product_name.h"
#include "shell/language/language_log.h"

namespace rerov::shell {
namespace {

constexpr char kLanguageValue[] = "LANGUAGE";

struct LocaleRow {
    QLocale::Language language;
    // Rows are tried in order, so a language's territory-specific rows must come before its
    // AnyTerritory row.
    QLocale::Territory territory;  // AnyTerritory: every territory of the language
    qint64 id;
};
// What the installer's choice of language gave for the system's language.
constexpr LocaleRow kLocaleRows[] = {
    {QLocale::Chinese, QLocale::China, 2052},
    {QLocale::Chinese, QLocale::Singapore, 2052},
    {QLocale::English, QLocale::AnyTerritory, 1033},
    {QLocale::C, QLocale::AnyTerritory, 1033},
};

}  // namespace

LanguageStore::LanguageStore()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QLatin1String(kProductName))) {}

LanguageStore::LanguageStore(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

LanguageStore::~LanguageStore() = default;

std::optional<qint64> LanguageStore::StoredId() const {
    const QVariant value = settings_->value(QLatin1String(kLanguageValue));
    if (!value.isValid()) return std::nullopt;
    bool ok = false;
    // Whitespace is trimmed, so " 42 " reads as 42; any non-number is logged and treated as
    // absent.
    const qint64 id = value.toString().trimmed().toLongLong(&ok);
    if (!ok) {
        qCWarning(lcLanguage, "the stored language in %s is not a number; ignored",
                  qPrintable(FileName()));
        return std::nullopt;
    }
    return id;
}

bool LanguageStore::Store(qint64 id) {
    settings_->setValue(QLatin1String(kLanguageValue), id);
    // Store is true only when Sync confirms the value was written.
    return Sync(id);
}

bool LanguageStore::Clear() {
    settings_->remove(QLatin1String(kLanguageValue));
    // For Clear, success means a fresh reader finds no value.
    return Sync(std::nullopt);
}

QString LanguageStore::FileName() const { return settings_->fileName(); }

bool LanguageStore::Sync(std::optional<qint64> expected) {
    settings_->sync();
    if (settings_->status() == QSettings::NoError) return true;
    // The status keeps the first error met: a file that did not parse when it was read.
    // Writing replaces it; what a fresh reader finds tells whether that went through.
    if (settings_->status() == QSettings::FormatError) {
        // A fresh reader parses the rewritten file. Storing 42 over an unparsable file succeeds if
        // it reads back "42" without error, even though this object's status still says
        // FormatError.
        const QSettings written(settings_->fileName(), settings_->format());
        const QVariant value = written.value(QLatin1String(kLanguageValue));
        const bool asExpected =
            expected ? value.toString() == QString::number(*expected) : !value.isValid();
        if (written.status() == QSettings::NoError && asExpected) return true;
    }
    qCWarning(lcLanguage, "the language choice cannot be written to %s (%s)",
              qPrintable(FileName()),
              settings_->status() == QSettings::AccessError ? "no access" : "format error");
    return false;
}

qint64 SystemLanguageId(const QLocale& system) {
    for (const LocaleRow& row : kLocaleRows) {
        if (row.language != system.language()) continue;
        // Chinese outside China and Singapore matches no row and gets the fallback id.
        if (row.territory == QLocale::AnyTerritory || row.territory == system.territory()) {
            return row.id;
        }
    }
    return kFallbackLanguageId;
}

int StoredLanguageIndex(const LanguageList& languages, std::optional<qint64> stored,
                        const QLocale& system) {
    const qint64 wanted = stored ? *stored : SystemLanguageId(system);
    for (size_t i = 0; i < languages.size(); ++i) {
        if (languages[i].id == wanted) return static_cast<int>(i);
    }
    // A wanted id missing from the list, or an empty list, gives index 0.
    return 0;
}

}  // namespace rerov::shell
