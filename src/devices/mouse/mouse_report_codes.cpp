#include "devices/mouse/mouse_report_codes.h"

namespace rerov::mouse {

DeviceReport ParseDeviceReport(uint16_t value) {
    DeviceReport report;
    if (value == 0x0401 || value == 0x0402) {
        report.kind = ReportKind::SyncRequest;
    } else if (value == 0x0403) {
        report.kind = ReportKind::ReactiveFlash;
    } else if ((value >> 8) == 0x10) {
        report.kind = ReportKind::ProfileChanged;
        report.profile = static_cast<uint8_t>(value & 0x0F);
    } else if ((value >> 8) == 0x11) {
        report.kind = ReportKind::ProfileAndStageChanged;
        report.profile = static_cast<uint8_t>(value & 0x0F);
        report.stage = static_cast<uint8_t>((value >> 4) & 0x0F);
    }
    return report;
}

}  // namespace rerov::mouse
