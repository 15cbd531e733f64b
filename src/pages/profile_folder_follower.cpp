/*
 * Reports changes in a family's profile folder by comparing a text fingerprint of its profile and
 * macro files before and after each settled burst from the folder watch. The callback runs only
 * when a file's name, size or modification time differs.
 */
#include "pages/profile_folder_follower.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "model/macro/macro_library.h"

namespace rerov {

ProfileFolderFollower::ProfileFolderFollower(const std::filesystem::path& folder,
                                             std::function<void()> onChange, QObject* parent)
    : QObject(parent),
      folder_(QString::fromStdU16String(folder.u16string())),
      onChange_(std::move(onChange)),
      watch_(folder, {editors::kMacroListFileName}, [this] {
          QString now = Fingerprint();
          // A burst that leaves every counted file as it was gives the same fingerprint and calls
          // nothing.
          if (now == seen_) return;
          seen_ = std::move(now);
          if (onChange_) onChange_();
      }) {
    // The baseline is taken at construction, so files present from the start are not reported as a
    // change on the first burst.
    seen_ = Fingerprint();
}

QString ProfileFolderFollower::Fingerprint() const {
    const QDir folder(folder_);
    const QFileInfoList files = folder.entryInfoList(
        {QStringLiteral("*.json"), QStringLiteral("*.Json"), QStringLiteral("*.mac"),
         QString::fromLatin1(editors::kMacroListFileName)},
        QDir::Files, QDir::Name);
    QString print;
    for (const QFileInfo& file : files) {
        // For example, a.json of 120 bytes last written at millisecond T adds the line
        // "a.json/120/T".
        print += file.fileName() + u'/' + QString::number(file.size()) + u'/' +
                 QString::number(file.lastModified().toMSecsSinceEpoch()) + u'\n';
    }
    return print;
}

}  // namespace rerov
