/*
 * Shared steps of the family commands. OpenFamilyDevice builds the family's device object from the
 * cable row of the supported-device table, opens its link, and reads the profile store's current
 * selection into a SelectedProfile. GeometryFailureText and PrintCommit turn read-out and commit
 * results into user-facing text and exit codes.
 */
#include "cli/device_target.h"

#include <iostream>

#include "cli/cli_options.h"
#include "cli/cli_text.h"
#include "cli/command_link.h"
#include "device_link/result_codes.h"
#include "device_link/supported_devices.h"
#include "devices/family_devices.h"
#include "profiles/profile_store.h"
#include "profiles/store_result.h"

namespace rerov::cli {

std::unique_ptr<CZidiraUSBDevice> OpenFamilyDevice(CliSession& session, const CliFamily& family,
                                                   SelectedProfile* profile, std::string* error) {
    const std::vector<SupportedDevice> table = SupportedDevices();
    std::unique_ptr<CZidiraUSBDevice> device =
        CreateFamilyDevice(family.familyIndex, table[static_cast<size_t>(family.rows.cable)]);
    if (device == nullptr) {
        *error = std::string("the ") + family.Name() + "'s device object cannot be made";
        return nullptr;
    }
    DeviceLink& link = device->MainLink();
    if (!OpenFamilyLink(session, link, family.rows, family.Name(), error)) return nullptr;
    // IsReceiver reflects the link mode that OpenFamilyLink has just set.
    if (link.IsReceiver())
        device->SetDeviceRecord(table[static_cast<size_t>(family.rows.receiver)]);
    // The selected profile, as the profile bar hands it to the page.
    ProfileStore store(device->Kind(), device->ProfileFolder(), device->DefaultProfilePath());
    const StoreResult built = store.Build();
    // On failure the opened device is dropped with its unique_ptr, and null is returned.
    if (built != StoreResult::Ok) {
        *error = std::string("cannot read the ") + family.Name() +
                 "'s profile list: " + StoreResultText(built);
        return nullptr;
    }
    profile->title = store.CurrentUUID();
    profile->profilePath = store.CurrentProfilePath();
    profile->defaultPath = device->DefaultProfilePath();
    return device;
}

std::string GeometryFailureText(const CliFamily& family, int positions, int result) {
    const std::string name = family.Name();
    // Too many key positions is reported as its own reason, whatever the result code.
    if (positions > family.maxKeyPositions) {
        return "the " + name + " reports more key positions than the program supports";
    }
    return "the " + name +
           " could not be read out (information block, key tables), so nothing was "
           "written: " +
           DescribeResult(result);
}

namespace {

const char* SaveText(SaveResult save) {
    switch (save) {
        case SaveResult::Saved:
            return "saved";
        case SaveResult::Failed:
            return "failed";
        case SaveResult::NoProfile:
            return "no profile";
        case SaveResult::NotTried:
            break;
    }
    // NotTried, and any value outside the listed cases, give "not saved".
    return "not saved";
}

}  // namespace

int PrintCommit(const CliFamily& family, const std::string& command, const CommitOutcome& outcome,
                bool asJson) {
    const std::string failure = CommitFailureText(outcome, family.Name());
    if (asJson) {
        Json::Value root(Json::objectValue);
        root["report"] = outcome.download.report;
        root["link"] = outcome.download.link;
        root["saved"] = SaveText(outcome.save);
        // "ok" follows the failure text, which CommitFailureText derives from the whole outcome,
        // not from the save field alone.
        root["ok"] = failure.empty();
        PrintJson(root);
    } else {
        std::cout << "download report: " << outcome.download.report << ", link "
                  << outcome.download.link << '\n';
    }
    if (!failure.empty()) {
        // The report line or JSON has already been printed; Fail adds the reason, and its value
        // becomes the exit code.
        return family.Errors(command).Fail(failure);
    }
    return kExitOk;
}

}  // namespace rerov::cli
