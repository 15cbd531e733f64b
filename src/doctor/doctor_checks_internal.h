#pragma once
// The check groups RunChecks calls in order; each appends its findings.

#include <vector>

#include "doctor/doctor.h"

namespace rerov::doctor {

/// The udev rules, each plugged device's node (access, the rules in effect, other
/// holders) and, on Wayland, the input-event devices.
void CheckDevices(const DoctorEnvironment& env, SystemProbe& probe, std::vector<Finding>* out);

/// The display, the session bus and tray, the sound server.
void CheckSession(const DoctorEnvironment& env, SystemProbe& probe, std::vector<Finding>* out);

/// The program's data and the user's data folder.
void CheckFolders(const DoctorEnvironment& env, SystemProbe& probe, std::vector<Finding>* out);

/// `path` (absolute, as on the real machine) below the environment's root.
std::filesystem::path UnderRoot(const DoctorEnvironment& env, const std::filesystem::path& path);

/// The first line of a small text file, without its line end; empty when unreadable.
std::string FirstLine(const std::filesystem::path& path);

}  // namespace rerov::doctor
