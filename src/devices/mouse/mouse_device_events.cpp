#include "devices/mouse/mouse_device.h"

// The mouse's own reports from its secondary interface.

#include "devices/mouse/mouse_report_codes.h"
#include "devices/mouse/stage_rules.h"

namespace rerov {

void CZidiraMouseDevice::HandleEventCode(uint16_t code) {
    const mouse::DeviceReport report = mouse::ParseDeviceReport(code);
    switch (report.kind) {
        case mouse::ReportKind::SyncRequest:
            RequestResync();
            break;
        case mouse::ReportKind::ReactiveFlash:
            OnReactiveFlash();
            break;
        case mouse::ReportKind::ProfileChanged:
        case mouse::ReportKind::ProfileAndStageChanged:
            OnDeviceReport(code);
            break;
        case mouse::ReportKind::Ignored:
            break;
    }
}

void CZidiraMouseDevice::OnDeviceReport(uint16_t value) {
    if (!MainLink().IsConnected()) return;
    const mouse::DeviceReport report = mouse::ParseDeviceReport(value);
    const bool withStage = report.kind == mouse::ReportKind::ProfileAndStageChanged;
    if (!withStage && report.kind != mouse::ReportKind::ProfileChanged) return;
    {
        std::lock_guard<std::mutex> guard(parametersLock_);
        lightRecord_.profile = report.profile;
        if (withStage) blockCopy_[mouse::kActiveStageByte] = report.stage;
    }
    SetCurrentOnboardProfile(report.profile);
    // Widgets belong to the UI thread: the stage the mouse chose is taken and shown there.
    OnUiThread([this, withStage, stage = report.stage] {
        if (withStage && mouse::IsStageNumber(stage)) {
            {
                std::lock_guard<std::mutex> guard(parametersLock_);
                activeStage_ = stage;
            }
            // The mouse holds it already: the profile keeps it, nothing is written back.
            SaveRecord([stage](CBasicProfiledata& data) {
                static_cast<CMouseProfiledata&>(data).SetActiveStage(stage);
            });
        }
        AnnounceSettings();
    });
}

void CZidiraMouseDevice::OnReactiveFlash() {
    reactiveFlashes_.fetch_add(1);
    runner_.ReactiveFlash();
}

}  // namespace rerov
