#pragma once
// The firmware of a cabled device whose onboard profiles are lighting blocks (the mouse pad,
// the headset): the memory every modelled device has (firmware_model.h) without keys or
// macros, and a parameter area of 42-byte blocks, one per profile at profile × 42 (byte 0 of
// the area is the current profile), into which the host writes its 21-byte block at slot ×
// 64. Bytes 1-8 of a block are the lighting (mode, brightness, 4 - speed, direction,
// multicolour, r, g, b); bytes 9-20 belong to the device, and the host sends back what it
// read. The device knows the common commands only. Thread-safe.

#include <cstddef>
#include <cstdint>

#include "sim/device_memory.h"
#include "sim/firmware_model.h"

namespace rerov::sim {

// The factory lighting of one onboard profile.
struct FactoryLight {
    uint8_t mode;
    uint8_t brightness;
    uint8_t speedByte;  // 4 - speed
    uint8_t direction;
    uint8_t multiColor;
    uint8_t rgb[3];
};

class LightingProfileModel : public FirmwareModel {
  public:
    // The pad's block sizes in device_link/protocol.h, which the headset shares.
    static constexpr size_t kBlockSize = mousepad::kBlockSize;
    static constexpr size_t kReadBlockSize = mousepad::kReadBlockSize;

  protected:
    // What a device's factory state holds besides zeros.
    struct Factory {
        size_t profileCount;
        uint8_t firmwareMajor;
        uint8_t firmwareMinor;
        const FactoryLight* lights;  // one per profile
        // Byte 9 to 20 of profile p's factory block are ownByte + p.
        uint8_t ownByte;
    };

    explicit LightingProfileModel(const Factory& factory);

    Frame DispatchLocked(const Frame& request, ModelLink link) override;
    void FactoryResetLocked() override;

  private:
    const Factory factory_;
};

// The "params" area of such a device: every block, and the current profile and its lighting
// as values.
inline constexpr const char* kLightingParamsDescription =
    "every onboard profile's block (every 42 bytes; the host writes 21 at slot x 64) and the "
    "current one's lighting";
void FillLightingParamsArea(const FirmwareMemory& memory, MemoryArea* area);
// The same as an area table's fill function for a device's own snapshot type.
template <typename Memory>
void FillLightingParams(const Memory& memory, MemoryArea* area) {
    FillLightingParamsArea(memory, area);
}

}  // namespace rerov::sim
