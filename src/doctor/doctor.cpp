/*
 * Runs the doctor's check groups in a fixed order into one list of findings, and reduces that list
 * to an exit status. RunChecks makes the user check here, then passes the same vector to the
 * folder, device and session groups, which append to it. An exception ends the remaining checks
 * but keeps every finding appended before it, plus a Limited one saying where the checks stopped.
 * UnderRoot and FirstLine are helpers the groups share for reading the machine below the
 * environment's root.
 */
#include "doctor/doctor.h"

#include <algorithm>
#include <fstream>

#include "doctor/doctor_checks_internal.h"

namespace rerov::doctor {

namespace {

void CheckUser(const DoctorEnvironment& env, std::vector<Finding>* out) {
    // As root, the user check gives a single Limited finding, so the overall status is at least 1
    // even when every other check passes.
    if (env.isRoot) {
        out->push_back({"user", Severity::Limited,
                        "running as root: root opens every device, so the access checks below "
                        "do not tell what the user of the program may do",
                        "run rerovctl doctor as the user who uses the program (without sudo)"});
        return;
    }
    out->push_back({"user", Severity::Ok, "checked for the user " + env.userName, ""});
}

}  // namespace

std::filesystem::path UnderRoot(const DoctorEnvironment& env, const std::filesystem::path& path) {
    // relative_path drops the leading "/", so with root "/tmp/m" the path "/sys/x" becomes
    // "/tmp/m/sys/x"; appending the absolute path itself would replace the root instead.
    return env.root / path.relative_path();
}

std::string FirstLine(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string line;
    // An unreadable or empty file gives the empty string. Trailing CRs and spaces are then
    // stripped, so "1 \r" becomes "1".
    if (!std::getline(file, line)) return {};
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

std::vector<Finding> RunChecks(const DoctorEnvironment& env, SystemProbe& probe) {
    std::vector<Finding> findings;
    try {
        CheckUser(env, &findings);
        CheckFolders(env, probe, &findings);
        CheckDevices(env, probe, &findings);
        CheckSession(env, probe, &findings);
    } catch (const std::exception& error) {
        // Only allocation can throw here; what was found so far still goes out.
        findings.push_back({"doctor", Severity::Limited,
                            std::string("the checks stopped early: ") + error.what(), ""});
    }
    return findings;
}

int ExitStatusOf(const std::vector<Finding>& findings) {
    int status = 0;
    for (const Finding& finding : findings) {
        // Fatal sets 2 outright, and Limited can only raise the status to 1, so one Fatal anywhere
        // decides it: Limited, Fatal, Limited gives 2.
        if (finding.severity == Severity::Fatal) status = 2;
        if (finding.severity == Severity::Limited) status = std::max(status, 1);
    }
    return status;
}

}  // namespace rerov::doctor
