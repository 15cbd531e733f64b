/*
 * Runs the doctor check: reads the arguments, makes sure an application object exists, gathers
 * this machine's findings, prints them and returns the exit status the findings give. Arguments
 * are read left to right and the first one that decides wins, so "--json --help" prints the help
 * while "--x --help" is a usage error.
 */
#include "cli/doctor_command.h"

#include <QCoreApplication>
#include <iostream>
#include <memory>

#include "cli/cli_session.h"
#include "doctor/this_machine.h"

namespace rerov::cli {

int RunDoctorCommand(const std::vector<std::string>& args) {
    bool json = false;
    for (const std::string& arg : args) {
        if (arg == "--help") {
            std::cout << "usage: rerovctl doctor [--json]\n"
                         "  checks this machine for what rerov-ever needs: the udev rules and\n"
                         "  each plugged device's access, other programs holding a device, the\n"
                         "  input devices for macro recording on Wayland, a display, the session\n"
                         "  bus and its tray, a sound server, the data folders; each finding\n"
                         "  with the command that fixes it\n"
                         "exit status: 0 all well, 1 a feature is limited, 2 the program cannot "
                         "work\n";
            return kExitOk;
        }
        if (arg == "--json") {
            json = true;
        } else {
            PrintError("doctor takes only --json, not " + arg + " (see rerovctl --help)");
            return kExitUsage;
        }
    }
    // The session bus wants an application object, even without an event loop.
    const std::unique_ptr<QCoreApplication> app = MakeCoreApplicationIfNone();
    const std::vector<doctor::Finding> findings = doctor::CheckThisMachine();
    // With --json the findings print as one JSON object, otherwise as lines of text; the stream is
    // flushed before the status is returned.
    std::cout << (json ? doctor::FormatJson(findings) : doctor::FormatText(findings));
    std::cout.flush();
    // The exit code comes from the findings alone, not from whether printing went well.
    return doctor::ExitStatusOf(findings);
}

}  // namespace rerov::cli
