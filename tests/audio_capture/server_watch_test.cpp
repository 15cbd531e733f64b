// The companion comes back at once when the sound server appears: its socket made in the
// watched folder, or its name taken on the session bus (a private bus the test starts).

#include "tools/rerov-audio-capture/server_watch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>

namespace rerov::capture {
namespace {

constexpr int kWaitMs = 10000;

// Runs the event loop until `condition` holds; false after kWaitMs.
bool WaitFor(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(kWaitMs);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return condition();
}

TEST(ServerWatch, TheSocketMadeBelowAMissingFolderIsNoticed) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ServerWatch watch;
    int appeared = 0;
    QObject::connect(&watch, &ServerWatch::serverAppeared, [&] { ++appeared; });
    const QString socket = runtime.filePath(QStringLiteral("pulse/native"));
    ASSERT_TRUE(watch.Watch(socket));
    ASSERT_TRUE(QDir(runtime.path()).mkdir(QStringLiteral("pulse")));
    QCoreApplication::processEvents();
    EXPECT_EQ(appeared, 0) << "the folder alone is no server";
    QFile file(socket);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(WaitFor([&] { return appeared > 0; }));
}

// A session bus of the test's own: started here, ended with the object.
class PrivateBus {
  public:
    ~PrivateBus() {
        if (daemon_.state() == QProcess::NotRunning) return;
        daemon_.kill();
        daemon_.waitForFinished(kWaitMs);
    }
    // The bus's address, empty when it did not start.
    QString Start() {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        if (!daemon_.waitForStarted(kWaitMs)) return {};
        QDeadlineTimer deadline(kWaitMs);
        while (!daemon_.canReadLine() && !deadline.hasExpired()) daemon_.waitForReadyRead(100);
        return QString::fromUtf8(daemon_.readLine()).trimmed();
    }

  private:
    QProcess daemon_;
};

TEST(ServerWatch, TheServersNameTakenOnTheSessionBusIsNoticed) {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
        GTEST_SKIP() << "no dbus-daemon";
    }
    PrivateBus bus;
    const QString address = bus.Start();
    ASSERT_FALSE(address.isEmpty());
    {
        QDBusConnection watcherBus = QDBusConnection::connectToBus(address, "watcher");
        QDBusConnection serverBus = QDBusConnection::connectToBus(address, "server");
        ASSERT_TRUE(watcherBus.isConnected() && serverBus.isConnected());
        ServerWatch watch;
        int appeared = 0;
        QObject::connect(&watch, &ServerWatch::serverAppeared, [&] { ++appeared; });
        ASSERT_TRUE(watch.WatchBusName(watcherBus, QLatin1String(ServerWatch::kBusName)));
        // A call on the watcher's connection returns after the bus took the watch's match
        // rule (it handles one connection's messages in order): the name is taken after.
        const QDBusReply<bool> before =
            watcherBus.interface()->isServiceRegistered(QLatin1String(ServerWatch::kBusName));
        ASSERT_TRUE(before.isValid() && !before.value());

        ASSERT_TRUE(serverBus.registerService(QLatin1String(ServerWatch::kBusName)));
        EXPECT_TRUE(WaitFor([&] { return appeared == 1; }));
        // Gone and back (a restarted server): noticed again.
        ASSERT_TRUE(serverBus.unregisterService(QLatin1String(ServerWatch::kBusName)));
        ASSERT_TRUE(serverBus.registerService(QLatin1String(ServerWatch::kBusName)));
        EXPECT_TRUE(WaitFor([&] { return appeared == 2; }));
    }
    QDBusConnection::disconnectFromBus("watcher");
    QDBusConnection::disconnectFromBus("server");
}

TEST(ServerWatch, WithoutASessionBusOnlyTheSocketIsWatched) {
    QDBusConnection none =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/rerov-bus"), "none");
    ServerWatch watch;
    EXPECT_FALSE(watch.WatchBusName(none, QLatin1String(ServerWatch::kBusName)));
    QDBusConnection::disconnectFromBus("none");
    QTemporaryDir runtime;
    ASSERT_TRUE(watch.Watch(runtime.filePath(QStringLiteral("native"))));
}

}  // namespace
}  // namespace rerov::capture
