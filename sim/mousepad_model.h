#pragma once
// The lit mouse pad's firmware as the simulator models it: the memory every modelled device
// has (firmware_model.h) without keys or macros, and a parameter area of onboard profiles
// whose 21-byte lighting blocks the host writes at slot × 64 and reads back as 42-byte
// blocks at profile × 42 (byte 0 of the area is the current profile). It has a cable only.
// Thread-safe.

#include <cstddef>
#include <cstdint>

#include "sim/firmware_model.h"

namespace rerov::sim {

class MousePadModel final : public FirmwareModel {
  public:
    static constexpr size_t kBlockSize = mousepad::kBlockSize;
    static constexpr size_t kReadBlockSize = mousepad::kReadBlockSize;
    // What this pad has: onboard profiles (one 42-byte block each), no keys, no macros.
    static constexpr size_t kProfileCount = 3;
    static constexpr size_t kParameterAreaSize = kReadBlockSize * kProfileCount;
    // The bytes past the lighting of each factory block (9 to 20) that belong to the pad;
    // the host must send them back as it read them.
    static constexpr uint8_t kPadOwnByte = 0x5A;

    MousePadModel();

    // All of the memory at one instant (the pad has a cable only).
    FirmwareMemory Snapshot() const;

  private:
    Frame DispatchLocked(const Frame& request, ModelLink link) override;
    void FactoryResetLocked() override;
};

}  // namespace rerov::sim
