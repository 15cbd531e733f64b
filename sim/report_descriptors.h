#pragma once
// Report descriptors of the simulated USB interfaces, as the devices send them, and the
// output reports each interface accepts.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "device_link/headset_light_report.h"
#include "device_link/protocol.h"

namespace rerov::sim {

// Report ids of the four top-level collections of a device's interface 1.
inline constexpr uint8_t kSystemControlReportId = 1;
inline constexpr uint8_t kKeyboardOrMouseReportId = 2;
inline constexpr uint8_t kEventReportId = 3;  // consumer control: the device's events
// The vendor collection (kCommandUsagePage, kCommandUsage) carries the command reports.
inline constexpr uint8_t kVendorReportId = kCommandReportId;
inline constexpr size_t kVendorReportDataBytes = kCommandReportSize - 1;
// The headset's media keys and light reports (single collection, consumer control).
inline constexpr uint8_t kHeadsetKeysReportId = 1;
inline constexpr uint8_t kHeadsetLightReportId = headset_light::kReportId;
inline constexpr size_t kHeadsetLightReportDataBytes = headset_light::kReportSize - 1;

// What the second collection of interface 1 is.
enum class SecondCollection { Keyboard, Mouse };

// One output report an interface accepts: report id (0 when the descriptor uses none)
// and its length in bytes with the report id byte.
struct OutputReport {
    uint8_t reportId;
    size_t length;
};

// Interface 0 of the keyboard, mouse and mouse pad: a boot keyboard without report ids.
std::vector<uint8_t> BootKeyboardDescriptor();
std::vector<OutputReport> BootKeyboardOutputs();

// Interface 1: system control (id 1), keyboard or mouse (id 2), consumer control with the
// device events (id 3), vendor command collection with 63-byte reports (id 4).
std::vector<uint8_t> CommandInterfaceDescriptor(SecondCollection second);
std::vector<OutputReport> CommandInterfaceOutputs(SecondCollection second);

// The headset's interface 3: one consumer-control collection with its media keys (id 1),
// the command report (id 4, 63 bytes each way, as on interface 1 of the others) and the
// 16-byte light output report (id 0xFF).
std::vector<uint8_t> HeadsetDescriptor();
std::vector<OutputReport> HeadsetOutputs();

}  // namespace rerov::sim
