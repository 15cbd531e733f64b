#pragma once
// The headset's firmware as the simulator models it (a cable only): on its command report it
// answers like the mouse pad, a device whose onboard profiles are lighting blocks
// (lighting_profiles.h), and it takes the live light reports of
// device_link/headset_light_report.h: it keeps the last report of each of a frame's twelve
// places, counts reports and whole frames, and shows the 13 lights they set. Thread-safe.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "device_link/headset_light_report.h"
#include "sim/lighting_profiles.h"

namespace rerov::sim {

// What the light reports have done, copied at one instant.
struct HeadsetLights {
    // The last report taken for each place of headset_light::kFrameOrder, in that order; all
    // zero until one arrives.
    headset_light::Frame lastReports{};
    // The lights as the headset shows them: red, green, blue each.
    std::array<std::array<uint8_t, headset_light::kColourCount>, headset_light::kLightCount>
        lights{};
    unsigned reportsTaken = 0;
    // Frames taken whole: the twelve reports of kFrameOrder one after the other.
    unsigned framesTaken = 0;
    unsigned refused = 0;  // reports refused as malformed
};

// A copy of the whole memory taken under one lock.
struct HeadsetMemory : FirmwareMemory {
    HeadsetLights lights;
};

class HeadsetModel final : public LightingProfileModel {
  public:
    // What this headset has: onboard profiles (one 42-byte block each), no keys, no macros.
    static constexpr size_t kProfileCount = 3;
    static constexpr size_t kParameterAreaSize = kReadBlockSize * kProfileCount;
    // The headset's own bytes after the lighting of each factory block (9 to 20).
    static constexpr uint8_t kOwnByte = 0x3C;

    HeadsetModel();

    // The light reports' record.
    HeadsetLights Lights() const;
    // All of the memory at one instant (the headset has a cable only).
    HeadsetMemory Snapshot() const;

    // A light report's command, for faults, is its code byte.
    std::optional<uint8_t> OutputReportCommand(const uint8_t* report, size_t length) const override;
    // Takes a light report; a malformed one is refused and counted.
    bool TakeOutputReport(const uint8_t* report, size_t length) override;

  private:
    void FactoryResetLocked() override;

    HeadsetLights lights_;
    size_t nextInFrame_ = 0;  // the place in kFrameOrder the next report completes
};

}  // namespace rerov::sim
