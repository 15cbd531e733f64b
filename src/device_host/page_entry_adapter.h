#pragma once
// Adapts a device page widget to what its list entry drives.

#include <functional>

#include "device_host/entry_page.h"
#include "devices/commit_outcome.h"

namespace rerov {
class CDevicePageUI;
}

namespace rerov::shell {

class PageEntryAdapter : public EntryPage {
  public:
    /// What the window does with the outcome of a re-apply on arrival (tell the user).
    using CommitReport = std::function<void(const CommitOutcome&)>;
    /// What the window does to have the page built (once) before its device is read.
    using BuildPage = std::function<void()>;
    /// Drives `page`, which must outlive the adapter; `report` hears every outcome of the
    /// arrival's re-apply that failed; `build` runs before every read of the device (the
    /// read fills the page and applies the profile the page opens).
    PageEntryAdapter(CDevicePageUI& page, CommitReport report, BuildPage build = {})
        : page_(page), report_(std::move(report)), build_(std::move(build)) {}
    ManagedDevice& Device() override;
    void ReadAll() override;
    void StreamLightFrame() override;
    bool WantsLightFrames() override;
    bool RestLightFrames() override;
    void OnSyncRequest() override;
    bool IsReceiverLinkAlive() override;
    QWidget* KeyLightContainer() override;
    bool IsWindowActive() const override;

  private:
    CDevicePageUI& page_;
    CommitReport report_;
    BuildPage build_;
};

}  // namespace rerov::shell
