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
      onChange_(std::move(onChange)) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, [this] {
        QString now = Fingerprint();
        if (now == seen_) return;
        seen_ = std::move(now);
        if (onChange_) onChange_();
    });
    const auto changed = [this](const QString&) {
        // A file replaced by rename is a new file: the watch on the old one is gone.
        Watch();
        settle_.start();
    };
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, changed);
    Watch();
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
        print += file.fileName() + u'/' + QString::number(file.size()) + u'/' +
                 QString::number(file.lastModified().toMSecsSinceEpoch()) + u'\n';
    }
    return print;
}

void ProfileFolderFollower::Watch() {
    if (folder_.isEmpty() || !QFileInfo(folder_).isDir()) return;
    // addPath warns about a path that is already watched.
    if (!watcher_.directories().contains(folder_)) watcher_.addPath(folder_);
    // The macro list is rewritten in place by some writers: the folder would not notice.
    const QString list = QDir(folder_).filePath(QString::fromLatin1(editors::kMacroListFileName));
    if (!watcher_.files().contains(list) && QFileInfo::exists(list)) watcher_.addPath(list);
}

}  // namespace rerov
