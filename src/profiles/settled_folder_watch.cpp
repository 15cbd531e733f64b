#include "profiles/settled_folder_watch.h"

#include <QFileInfo>
#include <QString>

namespace rerov {

namespace {

QString PathText(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

}  // namespace

SettledFolderWatch::SettledFolderWatch(std::filesystem::path folder, std::vector<std::string> files,
                                       std::function<void()> onSettled)
    : folder_(std::move(folder)), files_(std::move(files)) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    QObject::connect(&settle_, &QTimer::timeout, std::move(onSettled));
    const auto changed = [this](const QString&) {
        // A file replaced by rename is a new file: the watch on the old one is gone.
        Watch();
        settle_.start();
    };
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, changed);
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, changed);
    Watch();
}

void SettledFolderWatch::Watch() {
    if (folder_.empty()) return;
    const QString folder = PathText(folder_);
    if (!QFileInfo(folder).isDir()) return;
    // addPath warns about a path that is already watched or missing.
    if (!watcher_.directories().contains(folder)) watcher_.addPath(folder);
    for (const std::string& name : files_) {
        const QString file = PathText(folder_ / name);
        if (!watcher_.files().contains(file) && QFileInfo::exists(file)) watcher_.addPath(file);
    }
}

}  // namespace rerov
