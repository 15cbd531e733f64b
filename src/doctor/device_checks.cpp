// The device checks: udev rules, hidraw nodes of the supported devices, other holders of
// them, and the input-event devices of a Wayland session.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "doctor/doctor_checks_internal.h"

namespace rerov::doctor {

namespace {

namespace fs = std::filesystem;

// Where udev reads rules from, in its own order of precedence.
constexpr const char* kRuleFolders[] = {"/etc/udev/rules.d", "/run/udev/rules.d",
                                        "/usr/local/lib/udev/rules.d", "/usr/lib/udev/rules.d",
                                        "/lib/udev/rules.d"};

// Reloads the rules and replays change events for hidraw nodes, so devices that are already
// plugged in get the rules without being replugged; it is a fix of its own and is also appended to
// the install fix.
constexpr const char* kReloadRules =
    "sudo udevadm control --reload && sudo udevadm trigger --action=change "
    "--subsystem-match=hidraw";

// A /sys/class/hidraw entry matched to a watched device; device points into env.devices, and
// majorMinor, read from the entry's dev file and empty when unreadable, is the key into udev's
// database.
struct HidrawNode {
    std::string name;  // hidraw3
    const WatchedDevice* device = nullptr;
    std::string majorMinor;  // 247:3
};

// "0003:0000ABCD:00001234" (bus, vendor, product in hex) from a HID uevent's HID_ID line.
bool ParseHidId(const std::string& value, uint16_t* vendor, uint16_t* product) {
    unsigned bus = 0;
    unsigned long v = 0;
    unsigned long p = 0;
    if (std::sscanf(value.c_str(), "%x:%lx:%lx", &bus, &v, &p) != 3) return false;
    // Values wider than 16 bits are rejected rather than truncated, so "0003:0001ABCD:00001234"
    // fails; on any failure vendor and product are left unchanged.
    if (v > 0xFFFF || p > 0xFFFF) return false;
    *vendor = static_cast<uint16_t>(v);
    *product = static_cast<uint16_t>(p);
    return true;
}

// The hidraw nodes whose HID device is one of the watched devices, sorted by name.
std::vector<HidrawNode> WatchedNodes(const DoctorEnvironment& env) {
    std::vector<HidrawNode> nodes;
    std::error_code error;
    const fs::path classFolder = UnderRoot(env, "/sys/class/hidraw");
    // A missing class folder or any error during listing ends the walk quietly, giving fewer or no
    // nodes.
    for (fs::directory_iterator it(classFolder, error), end; !error && it != end;
         it.increment(error)) {
        const fs::path entry = it->path();
        std::ifstream uevent(entry / "device" / "uevent");
        std::string line;
        uint16_t vendor = 0;
        uint16_t product = 0;
        bool known = false;
        // Only the last HID_ID line decides; an unreadable uevent yields no line, so that node is
        // skipped.
        while (std::getline(uevent, line)) {
            if (line.rfind("HID_ID=", 0) == 0)
                known = ParseHidId(line.substr(7), &vendor, &product);
        }
        if (!known) continue;
        // The first watched device with the same vendor and product wins; hidraw nodes of other
        // devices are left out.
        for (const WatchedDevice& device : env.devices) {
            if (device.vendorId == vendor && device.productId == product) {
                nodes.push_back({entry.filename().string(), &device, FirstLine(entry / "dev")});
                break;
            }
        }
    }
    // Names compare as strings, so hidraw10 comes before hidraw2; this is the order the findings
    // appear in.
    std::sort(nodes.begin(), nodes.end(),
              [](const HidrawNode& a, const HidrawNode& b) { return a.name < b.name; });
    return nodes;
}

// The installed rules file, empty when none of udev's folders holds it.
fs::path InstalledRules(const DoctorEnvironment& env) {
    if (env.udevRulesName.empty()) return {};
    // Folders are tried in udev's precedence order and the first match wins; the returned path has
    // no root prefix, because it is for the message, while the test goes through UnderRoot.
    for (const char* folder : kRuleFolders) {
        const fs::path path = fs::path(folder) / env.udevRulesName;
        std::error_code error;
        if (fs::is_regular_file(UnderRoot(env, path), error)) return path;
    }
    return {};
}

std::string InstallRulesFix(const DoctorEnvironment& env) {
    std::error_code error;
    // When the packaged rules file exists, it is quoted and installed into /etc/udev/rules.d, the
    // folder listed first, before the reload; otherwise only the package route is offered.
    if (!env.udevRulesSource.empty() && fs::is_regular_file(env.udevRulesSource, error)) {
        return "sudo install -m 644 " + ShellQuote(env.udevRulesSource.string()) +
               " /etc/udev/rules.d/ && " + kReloadRules;
    }
    return "sudo apt install rerov-ever (the package installs the rules), then unplug and "
           "plug in the device";
}

// udev's database entry of a node carries the tags its rules gave it.
bool TaggedForUserAccess(const DoctorEnvironment& env, const HidrawNode& node) {
    if (node.majorMinor.empty()) return false;
    // udev names a character device's entry c<major:minor>, for example /run/udev/data/c247:3; a
    // missing file reads as no lines and so as not tagged.
    std::ifstream data(UnderRoot(env, "/run/udev/data/c" + node.majorMinor));
    std::string line;
    while (std::getline(data, line)) {
        if (line == "G:uaccess" || line == "Q:uaccess") return true;
    }
    return false;
}

// Every process but this one that has `devicePath` open: (pid, name).
std::vector<std::pair<int, std::string>> Holders(const DoctorEnvironment& env,
                                                 const std::string& devicePath) {
    std::vector<std::pair<int, std::string>> holders;
    std::error_code error;
    for (fs::directory_iterator proc(UnderRoot(env, "/proc"), error), end; !error && proc != end;
         proc.increment(error)) {
        const std::string name = proc->path().filename().string();
        // Only all-digit entries under /proc are processes; this program's own pid is skipped.
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        int pid = 0;
        if (std::sscanf(name.c_str(), "%d", &pid) != 1 || pid == env.selfPid) continue;
        // Another user's descriptors cannot be read; that process is not ours to judge.
        std::error_code fdError;
        // A failure to list one process's descriptors skips that process only and does not stop
        // the outer walk.
        for (fs::directory_iterator fd(proc->path() / "fd", fdError), fdEnd;
             !fdError && fd != fdEnd; fd.increment(fdError)) {
            std::error_code linkError;
            const fs::path target = fs::read_symlink(fd->path(), linkError);
            // The link target is compared as text with /dev/hidrawN, and one match per process is
            // enough.
            if (!linkError && target.string() == devicePath) {
                std::string comm = FirstLine(proc->path() / "comm");
                holders.emplace_back(pid, comm.empty() ? std::string("?") : comm);
                break;
            }
        }
    }
    // Sorted by pid first, then by name.
    std::sort(holders.begin(), holders.end());
    return holders;
}

// Gives each node exactly one hidraw-access finding: access allowed, else no rules, else rules
// without the uaccess tag, else tagged but still refused. After that comes one hidraw-holder
// finding per other process holding the node.
void CheckNode(const DoctorEnvironment& env, SystemProbe& probe, const HidrawNode& node,
               bool rulesInstalled, std::vector<Finding>* out) {
    const std::string devicePath = "/dev/" + node.name;
    const std::string label = node.device->name + " on " + devicePath;
    const bool tagged = TaggedForUserAccess(env, node);
    if (probe.MayOpen(UnderRoot(env, devicePath), true)) {
        out->push_back({"hidraw-access", Severity::Ok,
                        label + ": " + env.userName + " may read and write it" +
                            (tagged ? " (the udev rules are in effect)" : ""),
                        ""});
    } else if (!rulesInstalled) {
        out->push_back({"hidraw-access", Severity::Fatal,
                        label + ": " + env.userName +
                            " may not open it, and the udev rules that give access are not "
                            "installed",
                        InstallRulesFix(env)});
    } else if (!tagged) {
        out->push_back({"hidraw-access", Severity::Fatal,
                        label + ": " + env.userName +
                            " may not open it; the udev rules are installed but not in effect "
                            "for it (it was plugged in before they were loaded)",
                        std::string(kReloadRules) + " (or unplug and plug in the device)"});
    } else {
        out->push_back({"hidraw-access", Severity::Fatal,
                        label + ": " + env.userName +
                            " may not open it although udev marked it for the logged-in user: "
                            "this is not the active local session",
                        "log in at the machine's own screen (not over ssh or as another "
                        "user), or: sudo setfacl -m u:" +
                            env.userName + ":rw " + devicePath});
    }
    for (const auto& [pid, comm] : Holders(env, devicePath)) {
        const std::string who = comm + " (pid " + std::to_string(pid) + ")";
        // Any process whose comm is rerov-ever counts as this program's window and gives an Ok
        // finding; every other holder is Limited.
        if (comm == "rerov-ever") {
            out->push_back(
                {"hidraw-holder", Severity::Ok,
                 who + " holds " + devicePath + ": the window uses the " + node.device->name, ""});
        } else {
            out->push_back({"hidraw-holder", Severity::Limited,
                            who + " holds " + devicePath + " (" + node.device->name +
                                "): its reports can mix with the program's",
                            "quit " + comm + ", or: kill " + std::to_string(pid)});
        }
    }
}

bool WaylandSession(const DoctorEnvironment& env) {
    // Either a Wayland display value or a session type of "wayland" is enough.
    return !env.waylandDisplay.empty() || env.sessionType == "wayland";
}

void CheckInputEvents(const DoctorEnvironment& env, SystemProbe& probe, std::vector<Finding>* out) {
    if (!WaylandSession(env)) {
        out->push_back({"input-events", Severity::Ok,
                        "not a Wayland session: macros are recorded through the X server", ""});
        return;
    }
    int total = 0;
    int readable = 0;
    std::error_code error;
    for (fs::directory_iterator it(UnderRoot(env, "/dev/input"), error), end; !error && it != end;
         it.increment(error)) {
        // Only entries whose names start with "event" count, so mouse0 or the by-id folder are
        // skipped.
        if (it->path().filename().string().rfind("event", 0) != 0) continue;
        ++total;
        if (probe.MayOpen(it->path(), false)) ++readable;
    }
    // A single readable event device is enough for Ok; total counts every event node found.
    if (readable > 0) {
        out->push_back({"input-events", Severity::Ok,
                        std::to_string(readable) + " of " + std::to_string(total) +
                            " input-event devices are readable: macros are recorded on Wayland",
                        ""});
        return;
    }
    // Reached when none is readable, including when there is no event node at all.
    out->push_back({"input-events", Severity::Limited,
                    "Wayland session, and " + env.userName +
                        " may read none of the input-event devices (/dev/input/event*): macros "
                        "are recorded only while the window has the focus",
                    "sudo usermod -aG input " + env.userName + ", then log out and in again"});
}

}  // namespace

void CheckDevices(const DoctorEnvironment& env, SystemProbe& probe, std::vector<Finding>* out) {
    // Findings come in a fixed order: udev rules first, then each node's access and holders, then
    // input events.
    const fs::path rules = InstalledRules(env);
    if (!rules.empty()) {
        out->push_back(
            {"udev-rules", Severity::Ok, "the udev rules are installed: " + rules.string(), ""});
    } else {
        out->push_back({"udev-rules", Severity::Limited,
                        "the udev rules " + env.udevRulesName +
                            " are not installed: only root may open the devices",
                        InstallRulesFix(env)});
    }
    const std::vector<HidrawNode> nodes = WatchedNodes(env);
    // With no node plugged in, a single Ok hidraw-access finding stands in for the per-node ones;
    // the rules finding is still reported.
    if (nodes.empty()) {
        out->push_back({"hidraw-access", Severity::Ok, "no supported device is plugged in", ""});
    }
    // Whether a rules file was found decides which of the Fatal findings and fixes CheckNode
    // reports for a refused node.
    for (const HidrawNode& node : nodes) CheckNode(env, probe, node, !rules.empty(), out);
    CheckInputEvents(env, probe, out);
}

}  // namespace rerov::doctor
