#pragma once
// The device object of one family as a rerovctl family command uses it: made as the
// program makes it (family row, the device table's record), its main link opened on the
// family's command interface (by cable, or through its receiver), and its profile the
// profile store's selected one. Then the read-out the program makes on arrival, and the
// line a commit outcome comes to. Every family command (keyboard, mouse, ...) shares it.

#include <filesystem>
#include <memory>
#include <string>

#include "cli/cli_family.h"
#include "cli/cli_session.h"
#include "cli/interface_scan.h"
#include "device_link/protocol.h"
#include "devices/commit_outcome.h"
#include "devices/czidira_usb_device.h"

namespace rerov::cli {

// The profile the target's commits edit: the store's selected one.
struct SelectedProfile {
    std::filesystem::path profilePath;  // the selected profile's file
    std::filesystem::path defaultPath;  // the family's factory profile
    std::string title;                  // the selected profile's file title (its uuid)
};

// Makes the family's device object, opens its link (the receiver path's record when the
// link is the receiver's) and finds the selected profile. Null with a one-line reason when
// there is no such device to open or the profile store cannot be read.
std::unique_ptr<CZidiraUSBDevice> OpenFamilyDevice(CliSession& session, const CliFamily& family,
                                                   SelectedProfile* profile, std::string* error);

// A family's device object with its selected profile.
template <class Device>
struct DeviceTarget {
    std::unique_ptr<Device> device;
    SelectedProfile profile;
};

// OpenFamilyDevice for a family whose object is a `Device`.
template <class Device>
bool OpenTarget(CliSession& session, const CliFamily& family, DeviceTarget<Device>* target,
                std::string* error) {
    std::unique_ptr<CZidiraUSBDevice> made =
        OpenFamilyDevice(session, family, &target->profile, error);
    if (made == nullptr) return false;
    auto* typed = dynamic_cast<Device*>(made.get());
    if (typed == nullptr) {
        *error = std::string("the ") + family.Name() + "'s device object cannot be made";
        return false;
    }
    made.release();
    target->device.reset(typed);
    return true;
}

// The reason a read-out of `family` with `positions` key positions failed with `result`.
std::string GeometryFailureText(const CliFamily& family, int positions, int result);

// The information block and the key table (and what else the family's geometry holds),
// which every write needs. False with a reason (naming the refused command's result) when
// they could not be read whole.
template <class Device>
bool ReadGeometryOf(const CliFamily& family, Device& device, std::string* error) {
    if (device.ReadGeometry()) return true;
    *error = GeometryFailureText(family, device.KeyPositionCount(), device.ReadOutResult());
    return false;
}

// The read-out the program makes when the device arrives: the name lists, the geometry,
// then the parameter block, so that the object holds the device's own bytes of the block;
// then the selected profile's records become the object's, as the window's editors have
// them. Nothing is saved: the profile is what a later write sends. False with a reason
// when the read-out fails.
template <class Device>
bool ReadAsOnArrival(const CliFamily& family, Device& device, std::string* error) {
    // Mode codes as the window knows them: a block carries a mode's code, not its index.
    device.LoadNameLists();
    if (!ReadGeometryOf(family, device, error)) return false;
    const int read = device.ReadParameterBlock();
    if (read != kResultSuccess) {
        *error = "reading the parameter block failed: " + DescribeResult(read);
        return false;
    }
    device.ApplyProfile();
    return true;
}

// Prints what a commit came to ("download report: R, link L", or JSON with --json: report,
// link, saved, ok) and, for a failed one, its reason on stderr. The exit code: 0, or 1 when
// the device did not get it, the macros overflowed or the profile was not saved.
int PrintCommit(const CliFamily& family, const std::string& command, const CommitOutcome& outcome,
                bool asJson);

}  // namespace rerov::cli
