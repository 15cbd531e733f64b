// rerovctl: the command-line front end over the device link and the simulator.

#include <iostream>
#include <string>
#include <vector>

#include "cli/app_command.h"
#include "cli/cli_options.h"
#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/doctor_command.h"
#include "cli/family_commands.h"
#include "cli/macro_command.h"
#include "cli/profile_command.h"
#include "cli/sim_command.h"
#include "cli/usage_text.h"

int main(int argc, char** argv) {
    using namespace rerov::cli;
    // argv[0] is dropped, so the first element is the first word after the program name.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    CommandLine options;
    std::string error;
    // A parse failure is always a usage error, with a pointer to --help appended to the reason.
    if (!ParseCommandLine(arguments, &options, &error)) {
        PrintError(error + " (see rerovctl --help)");
        return kExitUsage;
    }
    if (options.help) {
        std::cout << UsageText();
        return kExitOk;
    }
    // These talk to the running program; no device backend of their own.
    if (options.command == "app") return RunAppCommand(options.args);
    if (options.command == "sim") return RunSimCommand(options.args);
    // The macro files need no device either.
    if (options.command == "macro") return RunMacroCommand(options.args);
    // doctor also returns before a session is started.
    if (options.command == "doctor") return RunDoctorCommand(options.args);
    CliSession session;
    bool usageError = false;
    // Start reports separately whether a failure was a usage error, and this selects exit code 2
    // or kExitFailure.
    if (!session.Start(options, &error, &usageError)) {
        PrintError(error);
        return usageError ? kExitUsage : kExitFailure;
    }
    // Every branch below sets status. The final else returns directly, so the trace is not
    // finished for an unknown command.
    int status = kExitUsage;
    if (options.command == "list") {
        status = RunList(session, options.args);
    } else if (options.command == "info") {
        status = RunInfo(session, options.args);
    } else if (options.command == "raw") {
        status = RunRaw(session, options.args);
    } else if (const FamilyCommand family = FamilyCommandNamed(options.command)) {
        status = family(session, options.args);
    } else if (options.command == "profile") {
        status = RunProfileCommand(options.args);
    } else {
        PrintError("unknown command " + options.command + " (see rerovctl --help)");
        return kExitUsage;
    }
    // A failure to finish the trace turns a success into kExitFailure but keeps any earlier
    // non-zero status.
    if (!session.FinishTrace(&error)) {
        PrintError(error);
        if (status == kExitOk) status = kExitFailure;
    }
    return status;
}
