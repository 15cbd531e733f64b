#pragma once
// The battery of a simulated wireless device: its charge and the power status it reports.
// Not locked: the device model that owns it calls it under its own lock.

#include <array>
#include <cstdint>

#include "device_link/protocol.h"
#include "sim/command_frame.h"

namespace rerov::sim {

class BatteryModel {
  public:
    using Status = std::array<uint8_t, kPowerStatusSize>;

    // The level moves one percent per this many power-status reads: down while the device
    // runs on battery, up while the cable charges it. The host polls every 5 s, so that is
    // about one percent a minute.
    static constexpr unsigned kStatusReadsPerPercent = 12;
    // Charge states of the power status.
    static constexpr uint8_t kPowered = 0;
    static constexpr uint8_t kCharging = 1;
    static constexpr uint8_t kOnBattery = 2;

    // Full, powered, not pinned; the cable stays as it was (the bus tells it).
    void Reset();

    // The power status as the device reports it over `link` (byte 3 = link type). A device
    // that answers over its cable is powered by it, whatever the bus said.
    Status StatusOver(ModelLink link) const;
    // One power-status read over `link` was answered: the level moves on.
    void CountStatusRead(ModelLink link);

    // Pins the status to these values on every link; the level stops moving until Reset.
    void Pin(uint8_t percent, uint8_t chargeState);
    // Whether the device's cable is plugged in: on the cable it charges (charge state 1 below
    // 100 %, 0 when full); without it, it runs on battery (charge state 2) and drains.
    void SetCableAttached(bool attached);

  private:
    bool OnCable(ModelLink link) const;

    uint8_t percent_ = 100;
    uint8_t chargeState_ = kPowered;
    bool pinned_ = false;         // Pin was called: the level stays
    bool cableAttached_ = false;  // powered by the cable
    unsigned statusReads_ = 0;    // power-status reads since the level last moved
};

}  // namespace rerov::sim
