/*
 * Sorts a 16-bit report. The two sync codes and the reactive flash are matched as whole values,
 * and otherwise the kind part picks a profile change or a profile-and-stage change, with the
 * fields taken from the value. Anything else stays Ignored, with profile and stage 0.
 */
#include "devices/mouse/mouse_report_codes.h"

#include "device_link/device_event_codes.h"

namespace rerov::mouse {

DeviceReport ParseDeviceReport(uint16_t value) {
    DeviceReport report;
    const uint16_t kind = event_code::KindOf(value);
    // Whole-value matches are tested first, so they take precedence over the kind checks below.
    if (value == event_code::kConfigChanged || value == event_code::kProfileDataChanged) {
        report.kind = ReportKind::SyncRequest;
    } else if (value == event_code::kReactiveFlash) {
        report.kind = ReportKind::ReactiveFlash;
    } else if (kind == event_code::kProfileBase) {
        report.kind = ReportKind::ProfileChanged;
        report.profile = static_cast<uint8_t>(event_code::ProfileOf(value));
    } else if (kind == event_code::kProfileFieldBase) {
        report.kind = ReportKind::ProfileAndStageChanged;
        report.profile = static_cast<uint8_t>(event_code::ProfileOf(value));
        report.stage = static_cast<uint8_t>(event_code::FieldOf(value));
    }
    return report;
}

}  // namespace rerov::mouse
