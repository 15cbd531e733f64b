/*
 * Builds the fixed list of font paths for a folder and registers each with Qt's application font
 * database, keeping the ids so Release can remove them, newest first.
 */
#include "controls/private_fonts.h"

#include <QFontDatabase>

namespace rerov::ui {
namespace {
// Loaded in this order; later files are only fall-backs for scripts the first ones lack.
constexpr const char* kFontFiles[] = {
    "Simplified_Chinese.ttf",
    "Gravon-Regular.otf",
    "NotoSansThai-Regular.ttf",
    "NotoSansCJKtc-Regular.otf",
};
}  // namespace

QStringList FontFilePaths(const QString& dir) {
    QStringList paths;
    if (dir.isEmpty()) return paths;
    for (const char* file : kFontFiles) paths << dir + u'/' + QLatin1String(file);
    return paths;
}

QStringList PrivateFonts::Load(const QString& dir) {
    QStringList families;
    for (const QString& path : FontFilePaths(dir)) {
        const int id = QFontDatabase::addApplicationFont(path);
        // A missing or rejected file gives a negative id and adds no id, so Release never removes
        // it.
        if (id < 0) continue;
        ids_.append(id);
        families += QFontDatabase::applicationFontFamilies(id);
    }
    return families;
}

void PrivateFonts::Release() {
    while (!ids_.isEmpty()) QFontDatabase::removeApplicationFont(ids_.takeLast());
}

}  // namespace rerov::ui
