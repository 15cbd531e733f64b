#pragma once
// The lit mouse pad's firmware as the simulator models it: a device whose onboard profiles
// are lighting blocks (lighting_profiles.h), with a cable only. Thread-safe.

#include <cstddef>
#include <cstdint>

#include "sim/lighting_profiles.h"

namespace rerov::sim {

class MousePadModel final : public LightingProfileModel {
  public:
    // What this pad has: onboard profiles (one 42-byte block each), no keys, no macros.
    static constexpr size_t kProfileCount = 3;
    static constexpr size_t kParameterAreaSize = kReadBlockSize * kProfileCount;
    // The bytes past the lighting of each factory block (9 to 20) that belong to the pad;
    // the host must send them back as it read them.
    static constexpr uint8_t kPadOwnByte = 0x5A;

    MousePadModel();

    // All of the memory at one instant (the pad has a cable only).
    FirmwareMemory Snapshot() const;
};

}  // namespace rerov::sim
