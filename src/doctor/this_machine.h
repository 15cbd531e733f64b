#pragma once
// The doctor on the machine it runs on: the real environment, probe and session bus.

#include <vector>

#include "doctor/doctor.h"

namespace rerov::doctor {

/// The running program's environment: EnvironmentFromProcess plus the user's data folder
/// (not created), the program's run-time data folder, the udev rules' name and the build's
/// copy of them (when run from the build folder), and the supported devices with the ids
/// in effect. Any thread.
DoctorEnvironment ThisMachine();

/// RunChecks on ThisMachine with the real probe and session bus. Takes up to ~2 s when the
/// bus is slow: rerovctl calls it on its only thread, the settings window on a worker.
/// A QCoreApplication must exist (the session bus needs it).
std::vector<Finding> CheckThisMachine();

}  // namespace rerov::doctor
