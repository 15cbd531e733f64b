#pragma once
// The doctor's look at the real session bus (QtDBus), kept out of the Qt-free checks.

#include "doctor/doctor_probe.h"

namespace rerov::doctor {

/// Whether a session bus answers and whether a tray's watcher owns its name on it. Never
/// starts a bus: without DBUS_SESSION_BUS_ADDRESS and $XDG_RUNTIME_DIR/bus there is none.
/// Each call waits at most about 2 s for the bus. Called by rerovctl doctor (after its
/// QCoreApplication exists) and by the settings window's worker thread.
BusState QuerySessionBus();

}  // namespace rerov::doctor
