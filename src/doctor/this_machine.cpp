/*
 * Builds the doctor's view of the running machine and runs the checks on it. The view extends the
 * process environment with the user's data folder, the program's run-time data folder, the udev
 * rules name fixed at build time and the supported devices. The checks run with a probe backed by
 * the session bus query.
 */
#include "doctor/this_machine.h"

#include <QStandardPaths>
#include <QString>

#include "device_link/device_ids.h"
#include "device_link/product_name.h"
#include "doctor/session_bus_probe.h"
#include "profiles/install_layout.h"

#ifndef REROV_UDEV_RULES_NAME
#error "the build names the udev rules file"
#endif

namespace rerov::doctor {

namespace {

// The supported devices by their USB ids, as a person names them.
std::vector<WatchedDevice> SupportedUsbDevices(const DeviceIds& ids) {
    return {{ids.vidA, ids.pid1, "the keyboard (cable)"},
            {ids.vidA, ids.pid2, "the keyboard's receiver"},
            {ids.vidA, ids.pid3, "the mouse (cable)"},
            {ids.vidA, ids.pid4, "the mouse's receiver"},
            {ids.vidA, ids.pid5, "the mouse pad"},
            {ids.vidB, ids.pid6, "the headset"}};
}

}  // namespace

DoctorEnvironment ThisMachine() {
    DoctorEnvironment env = EnvironmentFromProcess();
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // An empty location leaves userDataFolder as EnvironmentFromProcess set it.
    if (!data.isEmpty()) {
        env.userDataFolder = std::filesystem::path(data.toStdU16String()) / kProductName;
    }
    const std::filesystem::path program = ProgramFolder();
    env.programDataFolder = RuntimeDataFolder();
    env.udevRulesName = REROV_UDEV_RULES_NAME;
    // Run from the build folder, the rules the build made lie in <build>/packaging/linux.
    if (!program.empty() && env.programDataFolder == program) {
        env.udevRulesSource =
            (program / ".." / "packaging" / "linux" / env.udevRulesName).lexically_normal();
    }
    // The names are paired with the ids LoadDeviceIds returns, not with fixed numbers.
    env.devices = SupportedUsbDevices(LoadDeviceIds());
    return env;
}

std::vector<Finding> CheckThisMachine() {
    PosixProbe probe(&QuerySessionBus);
    return RunChecks(ThisMachine(), probe);
}

}  // namespace rerov::doctor
