// The session checks: a display, the session bus and its tray, the sound server.
#include <cstdio>
#include <system_error>

#include "doctor/doctor_checks_internal.h"

namespace rerov::doctor {

namespace {

namespace fs = std::filesystem;

bool Exists(const fs::path& path) {
    std::error_code error;
    // The error_code overload keeps the check from throwing; any error counts as absent.
    return fs::exists(path, error);
}

// The socket of a local X display ":N" or ":N.S"; empty for a remote one ("host:N").
fs::path LocalXSocket(const DoctorEnvironment& env, const std::string& display) {
    // Only a display starting with ':' is local. "host:0" gives an empty path, which CheckDisplay
    // accepts as a running server without looking.
    if (display.empty() || display[0] != ':') return {};
    unsigned number = 0;
    // %u stops at the dot, so ":1.0" gives the socket X1. A display with no number, such as ":x",
    // gives an empty path and is accepted like a remote one.
    if (std::sscanf(display.c_str() + 1, "%u", &number) != 1) return {};
    return UnderRoot(env, "/tmp/.X11-unix/X" + std::to_string(number));
}

void CheckDisplay(const DoctorEnvironment& env, std::vector<Finding>* out) {
    if (!env.waylandDisplay.empty()) {
        // A relative name is resolved against the runtime folder, so "wayland-0" with
        // XDG_RUNTIME_DIR=/run/user/1000 becomes /run/user/1000/wayland-0. An absolute name is
        // used as given.
        const fs::path socket = fs::path(env.waylandDisplay).is_absolute()
                                    ? fs::path(env.waylandDisplay)
                                    : fs::path(env.runtimeDir) / env.waylandDisplay;
        // With no runtime folder, a relative name would stay relative and resolve against the
        // working directory, so it is not tried.
        if (!env.runtimeDir.empty() || socket.is_absolute()) {
            if (Exists(socket)) {
                out->push_back(
                    {"display", Severity::Ok, "Wayland session " + env.waylandDisplay, ""});
                return;
            }
        }
    }
    // A Wayland name whose socket is missing falls through to here, so a working X server still
    // gives an Ok display finding.
    if (!env.display.empty()) {
        const fs::path socket = LocalXSocket(env, env.display);
        // Only a local display whose socket is missing is Fatal. Remote and unparsable displays
        // are taken as working.
        if (socket.empty() || Exists(socket)) {
            out->push_back({"display", Severity::Ok, "X server " + env.display, ""});
            return;
        }
        out->push_back({"display", Severity::Fatal,
                        "DISPLAY=" + env.display + " names an X server that is not running (no " +
                            socket.filename().string() +
                            " in /tmp/.X11-unix): the window cannot open",
                        "start the program from a desktop session, or without a screen: "
                        "QT_QPA_PLATFORM=offscreen rerov-ever"});
        return;
    }
    // Reached with DISPLAY unset, and either WAYLAND_DISPLAY also unset or its socket not found.
    // The message tells these two cases apart.
    out->push_back({"display", Severity::Fatal,
                    env.waylandDisplay.empty()
                        ? "no X server or Wayland session (DISPLAY and WAYLAND_DISPLAY are unset): "
                          "the window cannot open; rerovctl works"
                        : "WAYLAND_DISPLAY=" + env.waylandDisplay +
                              " names no socket in the runtime folder: the window cannot open",
                    "start the program from a desktop session, or without a screen: "
                    "QT_QPA_PLATFORM=offscreen rerov-ever"});
}

void CheckBus(const DoctorEnvironment& env, SystemProbe& probe, std::vector<Finding>* out) {
    (void)env;
    const BusState bus = probe.SessionBus();
    // A missing bus is Limited, not Fatal: the program still runs without a tray. The tray is
    // checked only when the bus answers, so this adds one finding or two.
    if (!bus.available) {
        out->push_back({"session-bus", Severity::Limited,
                        "no session bus (" +
                            (bus.error.empty() ? std::string("none found") : bus.error) +
                            "): no system tray, so closing the window ends the program, and the "
                            "sound server's start is noticed only by its socket",
                        "run the program inside a desktop session, or: dbus-run-session -- "
                        "rerov-ever"});
        return;
    }
    out->push_back({"session-bus", Severity::Ok, "the session bus answers", ""});
    if (bus.trayWatcher) {
        out->push_back({"tray", Severity::Ok, "a system tray is on the session bus", ""});
    } else {
        out->push_back({"tray", Severity::Limited,
                        "no system tray on the session bus (org.kde.StatusNotifierWatcher has no "
                        "owner): closing the window ends the program instead of hiding it",
                        "turn on the desktop's tray (on GNOME: sudo apt install "
                        "gnome-shell-extension-appindicator, then log in again)"});
    }
}

// The sound server's socket as its clients find it: PULSE_SERVER, PULSE_RUNTIME_PATH, then
// the runtime folder's pulse/native. Empty with `*remote` set for a server over the network.
fs::path SoundSocket(const DoctorEnvironment& env, bool* remote) {
    *remote = false;
    if (!env.pulseServer.empty()) {
        // rfind with position 0 is a prefix test, so "unix:/run/pulse/native" gives
        // "/run/pulse/native".
        if (env.pulseServer.rfind("unix:", 0) == 0) return env.pulseServer.substr(5);
        // Any other value, such as "tcp:host" or a bare host name, counts as a server over the
        // network.
        if (env.pulseServer[0] == '/') return env.pulseServer;
        *remote = true;
        return {};
    }
    // PULSE_RUNTIME_PATH takes precedence over the runtime folder, following the order given
    // above.
    if (!env.pulseRuntimePath.empty()) return fs::path(env.pulseRuntimePath) / "native";
    if (!env.runtimeDir.empty()) return fs::path(env.runtimeDir) / "pulse" / "native";
    return {};
}

void CheckSound(const DoctorEnvironment& env, std::vector<Finding>* out) {
    bool remote = false;
    const fs::path socket = SoundSocket(env, &remote);
    // A network server cannot be probed through a socket file, so it is reported as Ok from its
    // name alone.
    if (remote) {
        out->push_back({"sound-server", Severity::Ok, "sound server " + env.pulseServer, ""});
        return;
    }
    if (!socket.empty() && Exists(socket)) {
        out->push_back(
            {"sound-server", Severity::Ok, "a sound server listens on " + socket.string(), ""});
        return;
    }
    out->push_back(
        {"sound-server", Severity::Limited,
         (socket.empty() ? std::string("no sound server (XDG_RUNTIME_DIR is unset)")
                         : "no sound server (no socket " + socket.string() + ")") +
             ": the music lighting gets no sound",
         "systemctl --user start pipewire-pulse.socket (PipeWire) or pulseaudio --start"});
}

}  // namespace

void CheckSession(const DoctorEnvironment& env, SystemProbe& probe, std::vector<Finding>* out) {
    // The display and sound checks each add exactly one finding and the bus check one or two, so
    // this group adds three or four findings, always in this order.
    CheckDisplay(env, out);
    CheckBus(env, probe, out);
    CheckSound(env, out);
}

}  // namespace rerov::doctor
