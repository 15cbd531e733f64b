#pragma once
// The codes the mouse reports by itself on its secondary interface (one 16-bit value per
// input report), taken apart. The device object acts on them.

#include <cstdint>

namespace rerov::mouse {

enum class ReportKind {
    Ignored,                 // not one of the mouse's codes
    SyncRequest,             // 0x0401, 0x0402: the mouse's settings changed; read them again
    ReactiveFlash,           // 0x0403: a button press the reactive lighting answers
    ProfileChanged,          // 0x10pp: onboard profile p (low 4 bits)
    ProfileAndStageChanged,  // 0x11sp: profile p (low 4 bits) and active stage s (bits 4 to 7)
};

struct DeviceReport {
    ReportKind kind = ReportKind::Ignored;
    uint8_t profile = 0;
    uint8_t stage = 0;
    bool operator==(const DeviceReport&) const = default;
};

/// What `value` says.
DeviceReport ParseDeviceReport(uint16_t value);

}  // namespace rerov::mouse
