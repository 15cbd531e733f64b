#include "devices/headset/headset_device.h"

#include "devices/headset/headset_light_stream.h"

namespace rerov {

CZidiraRI6533Device::CZidiraRI6533Device(std::shared_ptr<HidBackend> backend)
    : CLightBlockDevice({.readsDeviceInfo = false}, std::move(backend)),
      sender_([this](const std::vector<uint8_t>& frame) { return SendFrame(frame); },
              [this](int result) {
                  CountLightFrame(result == kResultSuccess);
                  if (result == kResultSuccess) return;
                  // The frame is offered again; a timer that rested meanwhile starts.
                  resend_.store(true);
                  WakeLightFrames();
              },
              kPauseAfterLostFrame) {}

CZidiraRI6533Device::~CZidiraRI6533Device() {
    // The preview's thread and the stream's worker call into this object: both end first.
    StopAnimation();
}

void CZidiraRI6533Device::StreamLightFrame() {
    CZidiraUSBDevice::StreamLightFrame();
    streamPending_ = false;
    if (!MainLink().IsConnected()) return;
    std::vector<uint8_t> frame = headset_light::PackFrame(
        headset_light::BuildHeadsetLightFrame(headset_light::PlanesOfColours(LightColours())));
    if (resend_.exchange(false)) lastHanded_.clear();
    if (frame == lastHanded_) return;
    streamPending_ = true;
    if (!sender_.Submit(frame)) {
        CountLightFrame(false);
        return;
    }
    lastHanded_ = std::move(frame);
}

bool CZidiraRI6533Device::WantsLightFrames() const {
    return MainLink().IsConnected() || PreviewVisible();
}

void CZidiraRI6533Device::StopAnimation() {
    CZidiraUSBDevice::StopAnimation();
    sender_.Stop();
}

void CZidiraRI6533Device::OnArrived() {
    // A headset plugged in again shows none of what it was sent before.
    lastHanded_.clear();
    WakeLightFrames();
}

int CZidiraRI6533Device::SendFrame(const std::vector<uint8_t>& frame) {
    DeviceLink& link = MainLink();
    for (size_t at = 0; at + headset_light::kReportSize <= frame.size();
         at += headset_light::kReportSize) {
        const int result = link.WriteOutputReport(frame.data() + at, headset_light::kReportSize);
        if (result != kResultSuccess) return result;
    }
    return kResultSuccess;
}

}  // namespace rerov
