#include "device_host/page_entry_adapter.h"

#include "controls/select_panel.h"
#include "pages/device_page.h"
#include "pages/keyboard_page.h"

namespace rerov::shell {

ManagedDevice& PageEntryAdapter::Device() { return page_.Device(); }
// A keyboard gets the program's profile after its read-out: the profile is what the user
// made, and the keyboard may have lost it while it was unplugged or asleep.
void PageEntryAdapter::ReadAll() {
    if (build_) build_();
    // The read-out never meets a commit of the page.
    const CommitQueue::Held held = page_.Commits().Hold();
    const CommitOutcome outcome = ReadAndApplyOnArrival(page_);
    if (outcome.Failed() && report_) report_(outcome);
}
void PageEntryAdapter::StreamLightFrame() { page_.Device().StreamLightFrame(); }
bool PageEntryAdapter::WantsLightFrames() { return page_.Device().WantsLightFrames(); }
bool PageEntryAdapter::RestLightFrames() { return page_.Device().RestLightFrames(); }
void PageEntryAdapter::OnSyncRequest() {
    if (build_) build_();
    const CommitQueue::Held held = page_.Commits().Hold();
    page_.Device().OnSyncRequest();
}
bool PageEntryAdapter::IsReceiverLinkAlive() {
    // Only a connected receiver link can have a device in reach behind it: a cable link or
    // a receiver that was unplugged answers false, so its entry is never shown again.
    DeviceLink& link = page_.Device().MainLink();
    if (!link.IsConnected() || !link.IsReceiver()) return false;
    if (!page_.Device().IsReceiverLinkAlive()) return false;
    return link.QueryReceiverLink();
}
QWidget* PageEntryAdapter::KeyLightContainer() { return page_.SelectPanel(); }
bool PageEntryAdapter::IsWindowActive() const { return page_.WindowActive(); }

}  // namespace rerov::shell
