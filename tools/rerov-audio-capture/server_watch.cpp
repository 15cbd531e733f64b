#include "tools/rerov-audio-capture/server_watch.h"

#include <QDBusServiceWatcher>
#include <QDir>
#include <QFileInfo>

namespace rerov::capture {

ServerWatch::ServerWatch(QObject* parent) : QObject(parent) {
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &ServerWatch::OnFolderChanged);
}

QString ServerWatch::SocketPath(const QString& pulseServer, const QString& pulseRuntime,
                                const QString& xdgRuntime) {
    if (!pulseServer.isEmpty()) {
        // A list of servers is tried in order; the first one is watched.
        const QString first = pulseServer.section(u' ', 0, 0, QString::SectionSkipEmpty);
        if (first.startsWith(QLatin1String("unix:"))) return first.mid(5);
        if (first.startsWith(u'/')) return first;
        return {};
    }
    if (!pulseRuntime.isEmpty()) return QDir(pulseRuntime).filePath(QStringLiteral("native"));
    if (!xdgRuntime.isEmpty()) {
        return QDir(xdgRuntime).filePath(QStringLiteral("pulse/native"));
    }
    return {};
}

bool ServerWatch::Watch(const QString& socketPath) {
    socketPath_ = socketPath;
    if (socketPath_.isEmpty()) return true;
    WatchNearestFolder();
    return !watcher_.directories().isEmpty();
}

bool ServerWatch::WatchBusName(const QDBusConnection& bus, const QString& name) {
    if (!bus.isConnected()) return false;
    auto* watcher =
        new QDBusServiceWatcher(name, bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &ServerWatch::serverAppeared);
    return true;
}

void ServerWatch::WatchNearestFolder() {
    // The nearest folder on the socket's way that exists: the server makes the ones below.
    QString folder = QFileInfo(socketPath_).absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder) return;
        folder = parent;
    }
    const QStringList watched = watcher_.directories();
    if (watched.size() == 1 && watched.first() == folder) return;
    if (!watched.isEmpty()) watcher_.removePaths(watched);
    watcher_.addPath(folder);
}

void ServerWatch::OnFolderChanged() {
    // A folder made or removed on the way moves the watch to the nearest one there is.
    WatchNearestFolder();
    if (QFileInfo::exists(socketPath_)) emit serverAppeared();
}

}  // namespace rerov::capture
