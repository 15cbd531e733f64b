#pragma once
// `rerovctl doctor`: what the machine lacks for the program, each finding with what is
// wrong and the command that fixes it. Qt-free; the machine comes through the seams of
// doctor_probe.h.

#include <string>
#include <vector>

#include "doctor/doctor_probe.h"

namespace rerov::doctor {

/// How much a finding costs the user: nothing, a feature, or the program.
enum class Severity { Ok, Limited, Fatal };

struct Finding {
    std::string check;  // a stable key: "udev-rules", "hidraw-access", "tray", ...
    Severity severity = Severity::Ok;
    std::string what;  // what was found, in one sentence
    std::string fix;   // the command (or step) that fixes it; empty when nothing to fix
};

/// Runs every check in a fixed order: the user, the program's data, the user's data
/// folder, the udev rules, each plugged device's hidraw node and who else holds it, the
/// input-event devices (Wayland), the display, the session bus and the tray, the sound
/// server.
/// Called by rerovctl and by the settings window's worker thread; reads files and asks
/// `probe`, never opens a device. Never throws.
std::vector<Finding> RunChecks(const DoctorEnvironment& env, SystemProbe& probe);

/// The exit status of a set of findings: 0 all well, 1 a feature is limited, 2 the program
/// cannot work.
int ExitStatusOf(const std::vector<Finding>& findings);

/// The severity's word in the report ("ok", "limited", "cannot work").
const char* SeverityWord(Severity severity);

/// The findings as lines for people: "[word] what", then "    fix: command", then a summary.
std::string FormatText(const std::vector<Finding>& findings);

/// The findings as one JSON object: {"status": N, "findings": [{"check", "severity",
/// "what", "fix"}...]}.
std::string FormatJson(const std::vector<Finding>& findings);

/// `text` in single quotes for a shell, unless it needs none.
std::string ShellQuote(const std::string& text);

}  // namespace rerov::doctor
