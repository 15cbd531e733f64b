/*
 * Keeps one shared skin folder and a name-to-file map read from that folder's "res.xml", and turns
 * resource names and relative file names into paths under the folder. SetSkinDir has to run first:
 * it replaces the folder, empties the map and the image cache, then fills the map from the Layout
 * elements directly under the root. LayoutPath tries the map first, then the file itself, then a
 * ".ui" file of the same name. Map lookups ignore case and take backslashes as slashes.
 */
#include "controls/resource_index.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include "controls/image_cache.h"

namespace rerov::ui {
namespace {
// Every map key and lookup goes through this, so "Pages\Main.XML" and "pages/main.xml" find the
// same entry.
QString NormalName(const QString& name) {
    QString n = name;
    n.replace(u'\\', u'/');
    return n.toLower();
}
}  // namespace

ResourceIndex& ResourceIndex::Instance() {
    static ResourceIndex instance;
    return instance;
}

bool ResourceIndex::SetSkinDir(const QString& dir) {
    const QFileInfo info(dir);
    if (!info.isDir()) return false;
    skinDir_ = info.absoluteFilePath();
    // The map and cached images belong to the old skin, so both are dropped before res.xml is
    // read; if the parse then fails, the new folder stays set with whatever entries were read
    // before the error.
    layouts_.clear();
    ImageCache::Instance().Clear();
    QFile res(skinDir_ + QStringLiteral("/res.xml"));
    if (!res.exists()) return true;
    if (!res.open(QIODevice::ReadOnly)) return false;
    QXmlStreamReader reader(&res);
    // Steps into the root element; the loop below reads only its direct children.
    if (!reader.readNextStartElement()) return false;
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("Layout")) {
            AddLayout(reader.attributes().value(QLatin1String("name")).toString(),
                      reader.attributes().value(QLatin1String("file")).toString());
        }
        // Skips the rest of each child, so elements nested inside it are never taken as entries.
        reader.skipCurrentElement();
    }
    return !reader.hasError();
}

void ResourceIndex::AddLayout(const QString& name, const QString& file) {
    // An entry with an empty name or file is ignored; a repeated name replaces the earlier file.
    if (!name.isEmpty() && !file.isEmpty()) layouts_.insert(NormalName(name), file);
}

QString ResourceIndex::SkinPath(const QString& file) const {
    QString f = file;
    f.replace(u'\\', u'/');
    if (QDir::isAbsolutePath(f)) return f;
    return skinDir_ + u'/' + f;
}

QString ResourceIndex::LayoutPath(const QString& name) const {
    if (const auto it = layouts_.constFind(NormalName(name)); it != layouts_.cend()) {
        return SkinPath(*it);
    }
    const QString path = SkinPath(name);
    // The ".ui" fallback applies only when the ".xml" file is missing: with "main.xml" absent and
    // "main.ui" present this returns ".../main.ui"; with neither present it returns the ".xml"
    // path.
    if (!QFileInfo::exists(path) && path.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)) {
        const QString ui = path.left(path.size() - 4) + QStringLiteral(".ui");
        if (QFileInfo::exists(ui)) return ui;
    }
    return path;
}

}  // namespace rerov::ui
