/*
 * Opens the keyboard for the command line and prepares it the way the program does on arrival.
 * OpenKeyboard makes the device object, opens its command link, switches to the receiver record
 * when the link goes through a receiver, and records the selected profile from the profile store.
 * ReadAsOnArrival then loads the name lists, reads the geometry and the parameter block, and
 * applies the profile; PrintCommit reports a commit's outcome as text or JSON.
 */
#include "cli/keyboard_target.h"

#include <iostream>

#include "cli/cli_text.h"
#include "cli/command_link.h"
#include "device_link/result_codes.h"
#include "device_link/supported_devices.h"
#include "devices/family_devices.h"
#include "profiles/profile_store.h"
#include "profiles/store_result.h"

namespace rerov::cli {

bool OpenKeyboard(CliSession& session, KeyboardTarget* target, std::string* error) {
    // The object is made from the cable row first; the receiver row is set only once the opened
    // link shows it is needed.
    std::unique_ptr<CZidiraUSBDevice> made =
        CreateFamilyDevice(kFamilyKeyboard, SupportedDevices()[kKeyboardCableCommandRow]);
    auto* keyboard = dynamic_cast<CZidiraKeyboardDevice*>(made.get());
    if (keyboard == nullptr) {
        *error = "the keyboard's device object cannot be made";
        return false;
    }
    // Ownership moves to the target only after the cast succeeds; on failure, made still frees the
    // object.
    made.release();
    target->device.reset(keyboard);
    DeviceLink& link = keyboard->MainLink();
    if (!OpenCommandLink(session, link, error)) return false;
    if (link.IsReceiver()) {
        keyboard->SetDeviceRecord(SupportedDevices()[kKeyboardReceiverCommandRow]);
    }
    // The selected profile, as the profile bar hands it to the page.
    ProfileStore store(keyboard->Kind(), keyboard->ProfileFolder(), keyboard->DefaultProfilePath());
    const StoreResult built = store.Build();
    if (built != StoreResult::Ok) {
        *error = std::string("cannot read the keyboard's profile list: ") + StoreResultText(built);
        return false;
    }
    // profileTitle holds the store's current UUID, not a display name.
    target->profileTitle = store.CurrentUUID();
    target->profilePath = store.CurrentProfilePath();
    target->defaultPath = keyboard->DefaultProfilePath();
    return true;
}

bool ReadGeometryOf(KeyboardTarget& target, std::string* error) {
    CZidiraKeyboardDevice& keyboard = *target.device;
    // The error tells apart a keyboard that reports more key positions than kKeyboardKeyCount from
    // a failed read-out.
    if (keyboard.ReadGeometry()) return true;
    *error = keyboard.KeyPositionCount() > kKeyboardKeyCount
                 ? "the keyboard reports more key positions than the program supports"
                 : "the keyboard could not be read out (information block, key table, LED "
                   "table), so nothing was written: " +
                       DescribeResult(keyboard.ReadOutResult());
    return false;
}

bool ReadAsOnArrival(KeyboardTarget& target, std::string* error) {
    CZidiraKeyboardDevice& keyboard = *target.device;
    // Mode codes as the window knows them: a block carries a mode's code, not its index.
    keyboard.LoadNameLists();
    if (!ReadGeometryOf(target, error)) return false;
    const int read = keyboard.ReadParameterBlock();
    if (read != kResultSuccess) {
        *error = "reading the parameter block failed: " + DescribeResult(read);
        return false;
    }
    // The return of ApplyProfile is ignored here; set-system checks ProfileLoaded itself.
    keyboard.ApplyProfile();
    return true;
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
    // NotTried, and any value the switch does not list, prints as not saved.
    return "not saved";
}

}  // namespace

int PrintCommit(const std::string& command, const CommitOutcome& outcome, bool asJson) {
    const std::string failure = CommitFailureText(outcome, "keyboard");
    // The JSON object is printed even on failure, with ok false, before the error is reported.
    if (asJson) {
        Json::Value root(Json::objectValue);
        root["report"] = outcome.download.report;
        root["link"] = outcome.download.link;
        root["saved"] = SaveText(outcome.save);
        root["ok"] = failure.empty();
        PrintJson(root);
    } else {
        std::cout << "download report: " << outcome.download.report << ", link "
                  << outcome.download.link << '\n';
    }
    if (!failure.empty()) {
        PrintError(command + ": " + failure);
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace rerov::cli
