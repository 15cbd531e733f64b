#include "doctor/session_bus_probe.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QString>
#include <QUuid>

namespace rerov::doctor {

namespace {

constexpr int kBusTimeoutMs = 2000;
constexpr char kTrayWatcher[] = "org.kde.StatusNotifierWatcher";

}  // namespace

BusState QuerySessionBus() {
    BusState state;
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Without an address the library may launch a bus of its own; that is not the
    // session's bus, so it is not asked at all.
    if (address.isEmpty() &&
        (runtime.isEmpty() || !QFileInfo(runtime + QStringLiteral("/bus")).exists())) {
        state.error = "DBUS_SESSION_BUS_ADDRESS is unset and there is no $XDG_RUNTIME_DIR/bus";
        return state;
    }
    // A private connection per call: the settings window's worker thread and rerovctl may
    // ask while another connection of the program is in use.
    const QString name = QStringLiteral("rerov-doctor-") + QUuid::createUuid().toString();
    bool available = false;
    bool tray = false;
    QString error;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        if (!bus.isConnected()) {
            error = bus.lastError().message();
        } else {
            QDBusMessage ask = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
            ask << QString::fromLatin1(kTrayWatcher);
            const QDBusMessage reply = bus.call(ask, QDBus::Block, kBusTimeoutMs);
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                available = true;
                tray = reply.arguments().constFirst().toBool();
            } else {
                error = reply.errorMessage();
            }
        }
    }
    QDBusConnection::disconnectFromBus(name);
    state.available = available;
    state.trayWatcher = tray;
    if (!available) {
        state.error = error.isEmpty() ? std::string("the bus did not answer") : error.toStdString();
    }
    return state;
}

}  // namespace rerov::doctor
