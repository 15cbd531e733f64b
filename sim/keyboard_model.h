#pragma once
// The keyboard's firmware as the simulator models it: its device memory and its answer to
// every command report. One object stands for one keyboard, reached by cable or through
// its receiver. Thread-safe: every call locks the model.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/firmware_model.h"

namespace rerov::sim {

// Which way a command reached the keyboard.
using KeyboardLink = ModelLink;

// A copy of the whole device memory taken under one lock, so that its parts agree with each
// other: no command ran between copying two of them.
struct KeyboardMemory : FirmwareMemory {
    std::vector<uint8_t> fnKeyTable;
    std::vector<uint8_t> ledTable;
    std::vector<uint8_t> customSlots;  // every slot, flat
    std::vector<uint8_t> lightFrame;
    bool hostLighting = false;
};

class KeyboardModel final : public FirmwareModel {
  public:
    // The protocol's sizes (device_link/protocol.h), under the model's names.
    static constexpr size_t kParameterBlockSize = keyboard::kParameterBlockSize;
    // What this keyboard has: profiles, colour slots, frame size.
    static constexpr size_t kProfileCount = 3;
    static constexpr size_t kParameterAreaSize = kParameterBlockSize * kProfileCount;
    static constexpr size_t kCustomSlotSize = 512;
    static constexpr size_t kCustomSlotCount = 8;
    static constexpr size_t kLightFrameSize = 512;
    static constexpr uint8_t kDefaultMacroUnits = 16;

    KeyboardModel();

    // Copies of the keyboard's own memory, for tests that assert on what the host wrote.
    std::vector<uint8_t> LedTable() const;    // kTableSize bytes
    std::vector<uint8_t> FnKeyTable() const;  // written with command 0x27
    // One custom-colour slot; empty for a slot out of range.
    std::vector<uint8_t> CustomColorSlot(size_t slot) const;
    std::vector<uint8_t> LightFrame() const;
    bool HostLighting() const;  // set by command 0x1C
    // All of the memory at one instant, the power status as reported over `link`.
    KeyboardMemory Snapshot(KeyboardLink link) const;

  private:
    Frame DispatchLocked(const Frame& request, ModelLink link) override;
    void FactoryResetLocked() override;

    std::vector<uint8_t> ledTable_;
    std::vector<uint8_t> fnKeyTable_;
    std::vector<uint8_t> customSlots_;
    std::vector<uint8_t> lightFrame_;
    bool hostLighting_ = false;
};

}  // namespace rerov::sim
