#pragma once
// ServerWatch: tells when the sound server appears, so a capture waiting to retry tries at
// once instead of at the end of its pause. It watches the socket's folder (or, while that
// folder does not exist, the folder above it) with the file system's change notification,
// and the server's name on the session bus where there is one; nothing polls. Main thread.
//
// The socket is PULSE_SERVER's when that names a unix socket ("unix:/path" or "/path"),
// else "native" in PULSE_RUNTIME_PATH or in XDG_RUNTIME_DIR's "pulse" folder. A server
// reached otherwise (a network address) is not watched.

#include <QDBusConnection>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

namespace rerov::capture {

class ServerWatch : public QObject {
    Q_OBJECT
  public:
    // The name the sound server takes on the session bus (PipeWire's pulse server takes
    // it too in some setups).
    static constexpr char kBusName[] = "org.pulseaudio.Server";

    explicit ServerWatch(QObject* parent = nullptr);

    // The socket path of this environment's sound server, empty when it is not a unix
    // socket or no runtime folder is known. `pulseServer`, `pulseRuntime`, `xdgRuntime`:
    // the values of PULSE_SERVER, PULSE_RUNTIME_PATH and XDG_RUNTIME_DIR.
    static QString SocketPath(const QString& pulseServer, const QString& pulseRuntime,
                              const QString& xdgRuntime);

    // Starts watching `socketPath` (nothing for an empty path). False when no folder on
    // its way could be watched.
    bool Watch(const QString& socketPath);
    // Main, at start: also watches for `name` being taken on `bus` (the session bus; tests
    // give a private one). False, watching nothing there, when the bus is not connected:
    // the socket watch alone then tells.
    bool WatchBusName(const QDBusConnection& bus, const QString& name);

  signals:
    // The socket exists after a change in its folder (it may have been made just now).
    void serverAppeared();

  private:
    void OnFolderChanged();
    void WatchNearestFolder();

    QFileSystemWatcher watcher_;
    QString socketPath_;
};

}  // namespace rerov::capture
