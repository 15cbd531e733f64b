#pragma once
// The mouse's firmware as the simulator models it: the memory every modelled device has
// (firmware_model.h) with the mouse's geometry, its resolution scale and factory key table,
// onboard profiles of 71-byte blocks every 128 bytes, and its shooting-data memory. One
// object stands for one mouse, reached by cable or through its receiver. Thread-safe.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/firmware_model.h"

namespace rerov::sim {

using MouseLink = ModelLink;

// A copy of the whole memory taken under one lock.
struct MouseMemory : FirmwareMemory {
    std::vector<uint8_t> shootData;
};

class MouseModel final : public FirmwareModel {
  public:
    static constexpr size_t kParameterBlockSize = mouse::kParameterBlockSize;
    static constexpr size_t kParameterStride = mouse::kParameterStride;
    // What this mouse has: onboard profiles, key positions, macro and shooting memory, its
    // sensor and resolution scale.
    static constexpr size_t kProfileCount = 4;
    static constexpr size_t kParameterAreaSize = kParameterStride * kProfileCount;
    static constexpr uint8_t kKeyPositions = 16;
    static constexpr uint8_t kDefaultMacroUnits = 16;
    static constexpr size_t kShootAreaSize = 4096;
    static constexpr uint16_t kSensorCode = 0x3325;  // the sensor with a two-range scale
    static constexpr uint16_t kLowestResolution = 200;
    static constexpr uint8_t kResolutionStep = 100;
    static constexpr uint8_t kHighestPosition = 80;

    MouseModel();

    // The shooting-data memory (command 0x17), kShootAreaSize bytes.
    std::vector<uint8_t> ShootArea() const;
    // All of the memory at one instant, the power status as reported over `link`.
    MouseMemory Snapshot(MouseLink link) const;

  private:
    Frame DispatchLocked(const Frame& request, ModelLink link) override;
    void FactoryResetLocked() override;

    std::vector<uint8_t> shootData_;
};

// The button whose factory code sits at each key position of the simulated mouse (-1: no
// button): not in button order, and the left button twice, so that the host's "first
// position wins" is exercised.
inline constexpr int kMouseButtonAtPosition[MouseModel::kKeyPositions] = {
    2, 1, 0, -1, 4, 3, 7, 5, 6, 10, 9, 8, 0, -1, -1, -1};

}  // namespace rerov::sim
