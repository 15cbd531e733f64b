// Platform file: the doctor's probe of a POSIX machine.
#include <cstdlib>
#include <string>

#include "doctor/doctor_probe.h"

#if defined(__unix__)
#include <fcntl.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace rerov::doctor {

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and a variable set to an empty value both give "", which the checks treat
    // as unset.
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

DoctorEnvironment EnvironmentFromProcess() {
    DoctorEnvironment env;
    env.display = Env("DISPLAY");
    env.waylandDisplay = Env("WAYLAND_DISPLAY");
    env.sessionType = Env("XDG_SESSION_TYPE");
    env.runtimeDir = Env("XDG_RUNTIME_DIR");
    env.pulseServer = Env("PULSE_SERVER");
    env.pulseRuntimePath = Env("PULSE_RUNTIME_PATH");
#if defined(__unix__)
    // The effective uid is what counts, so a process running with euid 0 is reported as root even
    // when its real uid is not 0.
    env.isRoot = geteuid() == 0;
    env.selfPid = static_cast<int>(getpid());
    const passwd* user = getpwuid(geteuid());
    // The name comes from the password entry of the effective uid. USER is used only when there is
    // no entry or the entry has no name.
    env.userName = user != nullptr && user->pw_name != nullptr ? user->pw_name : Env("USER");
#else
    env.userName = Env("USERNAME");
#endif
    return env;
}

bool PosixProbe::MayOpen(const std::filesystem::path& path, bool write) {
#if defined(__unix__)
    // The effective ids decide, as they do when the program opens the node.
    return faccessat(AT_FDCWD, path.c_str(), write ? (R_OK | W_OK) : R_OK, AT_EACCESS) == 0;
#else
    (void)path;
    (void)write;
    // Off POSIX, every access is reported as allowed, so these checks cannot fail there.
    return true;
#endif
}

bool PosixProbe::MayCreateIn(const std::filesystem::path& path) {
#if defined(__unix__)
    // access(2) says yes on a read-only mount too; the mount's flag is asked apart.
    if (faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0) return false;
    // The mount's read-only flag is checked after access succeeds, because a writable mode bit on
    // a read-only mount still cannot take new files.
    return (info.f_flag & ST_RDONLY) == 0;
#else
    (void)path;
    return true;
#endif
}

std::optional<uint64_t> PosixProbe::FreeBytes(const std::filesystem::path& path) {
#if defined(__unix__)
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0) return std::nullopt;
    // f_bavail counts blocks available to unprivileged users, in units of f_frsize, so 1000 blocks
    // of 4096 bytes give 4096000 bytes.
    return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
#else
    (void)path;
    return std::nullopt;
#endif
}

BusState PosixProbe::SessionBus() {
    // Without a query function, the bus is reported as not available with this reason, which
    // CheckBus turns into a Limited finding.
    if (bus_ == nullptr) return BusState{false, false, "the session bus was not asked"};
    return bus_();
}

}  // namespace rerov::doctor
