// The language side of CMainWnd: which language the window shows.
#include <QLocale>

#include "controls/language_texts.h"
#include "shell/language/language_config.h"
#include "shell/language/language_log.h"
#include "shell/language/language_store.h"
#include "shell/language/language_switch.h"
#include "shell/main_wnd.h"

namespace rerov::shell {
namespace {

// Loaded before the remembered language, so a key that language lacks still has a text.
constexpr char kFirstLanguageFile[] = "lan_cn.xml";

}  // namespace

void CMainWnd::LoadStartLanguage() {
    if (!ui::LanguageTexts::Instance().Load(QLatin1String(kFirstLanguageFile))) {
        qCWarning(lcLanguage, "the language file %s cannot be read", kFirstLanguageFile);
    }
    const LanguageStore store;
    ApplyLanguage(StoredLanguageIndex(ReadLanguageList(), store.StoredId(), QLocale::system()));
}

void CMainWnd::ApplyLanguage(int index) {
    LanguageStore store;
    languageIndex_ = SwitchLanguage(languageIndex_, index, ReadLanguageList(), store).index;
}

void CMainWnd::OnLanguageChosen(int index) {
    // The pages compose their key labels again on the language change every window hears.
    ApplyLanguage(index);
}

}  // namespace rerov::shell
