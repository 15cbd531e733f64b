#include "sim/headset_model.h"

#include <algorithm>

namespace rerov::sim {

namespace {

namespace hl = headset_light;

// Factory lighting of each onboard profile, unlike the pad's, so that a read-out shows whose
// block it is.
constexpr FactoryLight kFactoryLights[HeadsetModel::kProfileCount] = {
    {0x02, 3, 3, 0, 0, {0xC0, 0x00, 0x60}},
    {0x05, 4, 2, 1, 1, {0x00, 0x80, 0xFF}},
    {0x01, 1, 0, 0, 0, {0xFF, 0xC0, 0x00}},
};

}  // namespace

// Firmware version 2.01.
HeadsetModel::HeadsetModel()
    : LightingProfileModel({kProfileCount, 0x02, 0x01, kFactoryLights, kOwnByte}) {
    ResetMemory();
}

void HeadsetModel::FactoryResetLocked() {
    LightingProfileModel::FactoryResetLocked();
    lights_ = {};
    nextInFrame_ = 0;
}

std::optional<uint8_t> HeadsetModel::OutputReportCommand(const uint8_t* report,
                                                         size_t length) const {
    if (length <= hl::kCodeByte || report[0] != hl::kReportId) return std::nullopt;
    return report[hl::kCodeByte];
}

bool HeadsetModel::TakeOutputReport(const uint8_t* report, size_t length) {
    std::lock_guard lock(mutex_);
    hl::DecodedReport decoded;
    if (!hl::ReadHeadsetLightReport(report, length, &decoded)) {
        ++lights_.refused;
        return false;
    }
    ++lights_.reportsTaken;
    std::copy_n(report, hl::kReportSize, lights_.lastReports[decoded.frameIndex].begin());
    const auto colour = static_cast<size_t>(decoded.colour);
    for (size_t i = 0; i < decoded.lightCount; ++i) {
        lights_.lights[decoded.firstLight + i][colour] = decoded.bytes[i];
    }
    // A frame is whole when its places arrive in order; a report out of order starts over
    // (with itself, when it is a frame's first).
    if (decoded.frameIndex != nextInFrame_) nextInFrame_ = 0;
    if (decoded.frameIndex == nextInFrame_ && ++nextInFrame_ == hl::kFrameReports) {
        ++lights_.framesTaken;
        nextInFrame_ = 0;
    }
    return true;
}

HeadsetLights HeadsetModel::Lights() const {
    std::lock_guard lock(mutex_);
    return lights_;
}

HeadsetMemory HeadsetModel::Snapshot() const {
    std::lock_guard lock(mutex_);
    HeadsetMemory memory;
    CopyCommonLocked(ModelLink::Cable, &memory);
    memory.lights = lights_;
    return memory;
}

}  // namespace rerov::sim
