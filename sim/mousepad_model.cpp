#include "sim/mousepad_model.h"

namespace rerov::sim {

namespace {

// Factory lighting of each onboard profile: different modes, speeds and colours, so that a
// host reading the wrong block is noticed.
constexpr FactoryLight kFactoryLights[MousePadModel::kProfileCount] = {
    {0x00, 4, 2, 0, 1, {0x00, 0xFF, 0x80}},
    {0x03, 3, 1, 1, 0, {0xFF, 0x40, 0x00}},
    {0x06, 2, 4, 0, 0, {0x20, 0x00, 0xFF}},
};

}  // namespace

// Firmware version 1.02.
MousePadModel::MousePadModel()
    : LightingProfileModel({kProfileCount, 0x01, 0x02, kFactoryLights, kPadOwnByte}) {
    ResetMemory();
}

FirmwareMemory MousePadModel::Snapshot() const {
    std::lock_guard lock(mutex_);
    FirmwareMemory memory;
    CopyCommonLocked(ModelLink::Cable, &memory);
    return memory;
}

}  // namespace rerov::sim
