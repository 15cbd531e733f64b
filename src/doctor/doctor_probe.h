#pragma once
// The seams of `rerovctl doctor`: everything the checks learn about the machine comes
// through DoctorEnvironment (files under a root folder, environment values, the user) and
// SystemProbe (access rights, free space, the session bus), so a test prepares a machine
// state in a folder and fakes the rest.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rerov::doctor {

/// A USB device the program supports: its ids and the name a finding calls it by.
struct WatchedDevice {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string name;
};

/// The machine as the checks see it. FromProcess() fills it for the running program.
struct DoctorEnvironment {
    /// Prefix of /sys, /dev, /proc, /run, /etc, /usr/lib and /lib; "/" on a real machine.
    std::filesystem::path root = "/";
    /// The user the checks speak for, and whether the process runs as root (uid 0).
    std::string userName;
    bool isRoot = false;
    /// The process's own pid: its own open nodes are not another program's.
    int selfPid = 0;
    /// Environment values; empty when unset.
    std::string display;           // DISPLAY
    std::string waylandDisplay;    // WAYLAND_DISPLAY
    std::string sessionType;       // XDG_SESSION_TYPE
    std::string runtimeDir;        // XDG_RUNTIME_DIR
    std::string pulseServer;       // PULSE_SERVER
    std::string pulseRuntimePath;  // PULSE_RUNTIME_PATH
    /// The user's data folder of the product (profiles), and the program's run-time data
    /// folder (skin/, DefaultData/). Real paths, not under `root`.
    std::filesystem::path userDataFolder;
    std::filesystem::path programDataFolder;
    /// The udev rules file name the package installs, and where the build keeps a copy
    /// to install by hand (empty when unknown).
    std::string udevRulesName;
    std::filesystem::path udevRulesSource;
    /// The devices whose hidraw nodes are checked.
    std::vector<WatchedDevice> devices;
};

/// What a session bus says. `available` false: no bus (then `error` says why).
struct BusState {
    bool available = false;
    bool trayWatcher = false;  // a status notifier host's watcher owns its name
    std::string error;
};

/// The calls a test fakes. Every call may be made from any thread; none waits on a device.
class SystemProbe {
  public:
    virtual ~SystemProbe() = default;
    /// Whether this process may open `path` for reading (and writing when `write`).
    virtual bool MayOpen(const std::filesystem::path& path, bool write) = 0;
    /// Whether this process may create files in the folder `path`.
    virtual bool MayCreateIn(const std::filesystem::path& path) = 0;
    /// Free bytes for this user on the file system of `path`; nullopt when unknown.
    virtual std::optional<uint64_t> FreeBytes(const std::filesystem::path& path) = 0;
    /// The session bus and the tray's name on it (a call with a short time-out).
    virtual BusState SessionBus() = 0;
};

/// The environment of the running process (getenv, getuid, getpid); the caller fills
/// the folders and the devices. Any thread.
DoctorEnvironment EnvironmentFromProcess();

/// The probe of the real machine: access(2) with the effective ids, statvfs(2); the bus
/// comes from `bus` (nullptr: reported as not available, with that reason).
class PosixProbe : public SystemProbe {
  public:
    using BusQuery = BusState (*)();
    explicit PosixProbe(BusQuery bus) : bus_(bus) {}
    bool MayOpen(const std::filesystem::path& path, bool write) override;
    bool MayCreateIn(const std::filesystem::path& path) override;
    std::optional<uint64_t> FreeBytes(const std::filesystem::path& path) override;
    BusState SessionBus() override;

  private:
    BusQuery bus_;
};

}  // namespace rerov::doctor
