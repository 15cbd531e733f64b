#pragma once
// CZidiraMousePadDevice: the lit mouse pad (kind 3, a cable only). It has lighting and
// nothing else: no keys, no macros, no stages. What it does is the light-block families'
// (CLightBlockDevice); it differs in reading its information block on arrival, taking the
// lighting its block holds into the profile then, and reporting its own changes on its
// secondary interface.

#include <memory>
#include <string>

#include "devices/light_block_device.h"

namespace rerov {

class CZidiraMousePadDevice : public CLightBlockDevice {
  public:
    /// Both links on `backend` (null: the process-wide one).
    explicit CZidiraMousePadDevice(std::shared_ptr<HidBackend> backend = nullptr);
    std::string GetClass() const override { return "ZidiraMousePadDevice"; }
};

}  // namespace rerov
