#pragma once
// The keyboard device object as rerovctl keyboard uses it: made as the program makes it
// (family row, the device table's record), its main link opened on the command interface
// found, and its profile the profile store's selected one.

#include <filesystem>
#include <memory>
#include <string>

#include "cli/cli_session.h"
#include "devices/keyboard/keyboard_device.h"

namespace rerov::cli {

struct KeyboardTarget {
    std::unique_ptr<CZidiraKeyboardDevice> device;
    std::filesystem::path profilePath;  // the selected profile's file
    std::filesystem::path defaultPath;  // the family's factory profile
    std::string profileTitle;           // the selected profile's file title (its uuid)
};

// Builds the target. False with a one-line reason when there is no keyboard to open or
// the profile store cannot be read.
bool OpenKeyboard(CliSession& session, KeyboardTarget* target, std::string* error);

// The information block, the factory key table and the LED table, which every write
// needs. False with a reason (naming the refused command's result) when they could not be
// read whole.
bool ReadGeometryOf(KeyboardTarget& target, std::string* error);

// The read-out the program makes when the keyboard arrives: the mode list, the geometry,
// then the parameter block, so that the object holds the device's own bytes of the block
// (the ones a write gives back unchanged); then the selected profile's records become the
// object's, as the window's editors have them. Nothing is saved: the profile is what a
// later write sends. False with a reason when the read-out fails.
bool ReadAsOnArrival(KeyboardTarget& target, std::string* error);

// Prints what a commit came to ("download report: R, link L", or JSON with --json: report,
// link, saved, ok) and, for a failed one, its reason on stderr. The exit code: 0, or 1 when
// the device did not get it, the macros overflowed or the profile was not saved.
int PrintCommit(const std::string& command, const CommitOutcome& outcome, bool asJson);

}  // namespace rerov::cli
