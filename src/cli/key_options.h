#pragma once
// rerovctl FAMILY set-key, for every family with a key list (the keyboard's keys, the
// mouse's buttons): KEY (--default | --type T --value V --code C) [--json], and the key's
// entry changed and committed as the key editor commits it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/set_options.h"
#include "devices/keyed_device.h"

namespace rerov::cli {

struct KeyChange {
    uint32_t key = 0;
    bool toDefault = false;
    uint8_t type = 0, value = 0, code = 0;  // the assignment, unless toDefault
    bool asJson = false;
};

// Parses the arguments; the key index must be below `keyCount`. Returns "" or the reason
// for a usage error.
std::string ParseKeyChange(const std::vector<std::string>& args, int keyCount, KeyChange* change);

// The key's entry of the device's key list (the device read out, its profile applied)
// with `change`, through CommitKey. A key the profile does not list is a failure (through
// `errors`); else `report` tells the outcome and gives the exit code.
int CommitKeyChange(const CommandErrors& errors, CZidiraKeyedDevice& device,
                    const KeyChange& change,
                    const std::function<int(const CommitOutcome&)>& report);

}  // namespace rerov::cli
