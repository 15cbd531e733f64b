/*
 * Opens a scanned device's command interface on a DeviceLink. Both entry points share OpenPicked
 * and differ only in how the interface is chosen from the scan and in the message given when none
 * is found. The device is opened under the link's I/O lock; after that, the link mode and the
 * connected flag are set and the session's trace hook is attached.
 */
#include "cli/command_link.h"

#include <functional>
#include <mutex>

#include "cli/interface_scan.h"

namespace rerov::cli {

namespace {

// Opens the interface `pick` chose on link, or says why there is none.
bool OpenPicked(CliSession& session, DeviceLink& link,
                const std::function<const FoundInterface*(const ScanResult&)>& pick,
                const std::string& missing, std::string* error) {
    const ScanResult scan = ScanSupportedInterfaces();
    if (!scan.enumerated) {
        *error = "cannot list the HID interfaces";
        return false;
    }
    const FoundInterface* found = pick(scan);
    if (found == nullptr) {
        *error = scan.openErrors.empty() ? missing : "cannot open " + scan.openErrors.front();
        return false;
    }
    // The kind of the found row decides both which HidDevice is opened and the link mode.
    const bool receiver = IsReceiverKind(found->kind);
    {
        // The lock is held only for the open itself; the mode, connected flag and trace hook are
        // set after it is released.
        std::lock_guard<std::mutex> io(link.IoLock());
        HidDevice& device = receiver ? link.Receiver() : link.Wired();
        if (!device.Open(found->path, kCommandAccess)) {
            *error = "cannot open " + found->path + ": " + device.LastError();
            return false;
        }
    }
    link.SetLinkMode(receiver ? LinkMode::Receiver : LinkMode::Wired);
    link.SetConnected(true);
    session.AttachTrace(link);
    return true;
}

}  // namespace

bool OpenCommandLink(CliSession& session, DeviceLink& link, std::string* error) {
    return OpenPicked(
        session, link,
        [&session](const ScanResult& scan) {
            // The --receiver choice, kept by the session, is passed on to the pick.
            return PickCommandInterface(scan, session.Receiver());
        },
        "no supported device with a command interface found", error);
}

bool OpenFamilyLink(CliSession& session, DeviceLink& link, const CommandRows& rows,
                    const std::string& familyName, std::string* error) {
    return OpenPicked(
        session, link,
        [&](const ScanResult& scan) { return PickFamilyInterface(scan, rows, session.Receiver()); },
        "no " + familyName + " with a command interface found", error);
}

}  // namespace rerov::cli
