/*
 * Gives the simulated keyboard its factory memory and handles its keyboard-only commands. The
 * constructor hands FirmwareModel a shape of kProfileCount packed parameter blocks, then resets
 * memory. FactoryResetLocked writes the information bytes, the key, Fn and LED tables, one
 * parameter block per profile, the colour slots, the light frame and the host-lighting flag.
 * DispatchLocked routes five command codes to writes into or reads from those buffers and rejects
 * all others. The public accessors and Snapshot each lock mutex_ and return copies by value, so
 * callers never hold references into live state.
 */
#include "sim/keyboard_model.h"

#include <algorithm>

#include "sim/keyboard_layout.h"

namespace rerov::sim {

namespace {

// Stride equals block size, so the profile blocks sit back to back with no gap.
constexpr ProfileAreaShape kProfileArea = {KeyboardModel::kProfileCount,
                                           KeyboardModel::kParameterBlockSize,
                                           KeyboardModel::kParameterBlockSize};

// Bytes of the information block other than the geometry, as this firmware fills them.
struct InfoByte {
    size_t index;
    uint8_t value;
};
// Written over info_ at each factory reset; the key-position, profile, macro and slot counts sit
// beside the version bytes.
constexpr InfoByte kInfoDefaults[] = {
    {0, 0x01},
    {1, 0x05},  // firmware version 1.05
    {2, 0x01},  // block layout revision
    {keyboard::kInfoProfileCount, static_cast<uint8_t>(KeyboardModel::kProfileCount)},
    {KeyboardModel::kInfoKeyPositionCount, static_cast<uint8_t>(kMatrixPositions)},
    {KeyboardModel::kInfoMacroUnits, KeyboardModel::kDefaultMacroUnits},
    {keyboard::kInfoCustomSlots, static_cast<uint8_t>(KeyboardModel::kCustomSlotCount)},
};

// Factory parameter block of one onboard profile. Bytes the host never interprets carry
// non-zero device data so that a host which fails to write them back is noticed.
std::array<uint8_t, KeyboardModel::kParameterBlockSize> FactoryParameterBlock(uint8_t profile) {
    // Indexed by profile, so profile must be below kProfileCount: profile 0 is red, 1 green, 2
    // blue.
    static constexpr uint8_t kColours[KeyboardModel::kProfileCount][3] = {
        {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0x00, 0x00, 0xFF}};
    // Value-initialised to zeros, so every byte not set below (4, 16 to 21 and 25) stays 0.
    std::array<uint8_t, KeyboardModel::kParameterBlockSize> block{};
    block[0] = profile;
    block[1] = 0x01;  // lighting mode code
    block[2] = 0x04;  // brightness
    block[3] = 0x02;  // 4 - speed
    block[5] = 0x01;  // multi-colour
    block[6] = kColours[profile][0];
    block[7] = kColours[profile][1];
    block[8] = kColours[profile][2];
    // Each byte holds 0x90 plus its own index: byte 9 is 0x99, byte 15 is 0x9F.
    for (size_t i = 9; i <= 15; ++i) block[i] = static_cast<uint8_t>(0x90 + i);
    block[22] = 0x03;  // polling rate
    block[23] = 0x5A;
    block[24] = 0xA5;
    // From byte 26 to the end each byte is 0x40 plus its index, so byte 26 is 0x5A and byte 27 is
    // 0x5B.
    for (size_t i = 26; i < block.size(); ++i) block[i] = static_cast<uint8_t>(0x40 + i);
    return block;
}

}  // namespace

KeyboardModel::KeyboardModel() : FirmwareModel(kProfileArea) { ResetMemory(); }

void KeyboardModel::FactoryResetLocked() {
    for (const InfoByte& entry : kInfoDefaults) info_[entry.index] = entry.value;

    factoryKeyTable_ = BuildFactoryKeyTable();
    // resize pads a shorter table with zeros and cuts a longer one, so the table is always exactly
    // kTableSize bytes.
    factoryKeyTable_.resize(kTableSize, 0);
    ledTable_ = BuildLedTable();
    // Padding with kNoLed rather than 0 keeps the padded positions from counting as LEDs.
    ledTable_.resize(kTableSize, kNoLed);
    keyTable_ = factoryKeyTable_;  // until the host writes, keys do what the keycaps say
    fnKeyTable_.assign(kTableSize, 0);

    // Block p lands at p × kParameterBlockSize, so parameters_ must hold at least kProfileCount ×
    // kParameterBlockSize bytes.
    for (size_t profile = 0; profile < kProfileCount; ++profile) {
        const auto block = FactoryParameterBlock(static_cast<uint8_t>(profile));
        std::copy(block.begin(), block.end(),
                  parameters_.begin() + static_cast<ptrdiff_t>(profile * kParameterBlockSize));
    }
    // assign both resizes and zero-fills: 8 slots × 512 bytes gives 4096 bytes, and the frame gets
    // 512.
    customSlots_.assign(kCustomSlotSize * kCustomSlotCount, 0);
    lightFrame_.assign(kLightFrameSize, 0);
    hostLighting_ = false;
}

// The link is ignored, so these commands behave the same by cable and through the receiver. Each
// write or read is bounded by the size of the buffer passed in. Any code not listed gets
// kStatusError.
Frame KeyboardModel::DispatchLocked(const Frame& request, ModelLink) {
    switch (ReadRequest(request).command) {
        case kCmdWriteLightTable:
            return WriteToArea(request, customSlots_.data(), customSlots_.size());
        case kCmdStreamLightFrame:
            return WriteToArea(request, lightFrame_.data(), lightFrame_.size());
        case kCmdReadLedTable:
            return ReadFromArea(request, ledTable_.data(), ledTable_.size());
        case kCmdHostLightControl:
            // Only set here; in this file only FactoryResetLocked clears it.
            hostLighting_ = true;
            return StatusReply(request, kStatusOk);
        case kCmdWriteFnKeyTable:
            return WriteToArea(request, fnKeyTable_.data(), fnKeyTable_.size());
        default:
            return StatusReply(request, kStatusError);
    }
}

std::vector<uint8_t> KeyboardModel::LedTable() const {
    std::lock_guard lock(mutex_);
    return ledTable_;
}

std::vector<uint8_t> KeyboardModel::FnKeyTable() const {
    std::lock_guard lock(mutex_);
    return fnKeyTable_;
}

std::vector<uint8_t> KeyboardModel::CustomColorSlot(size_t slot) const {
    std::lock_guard lock(mutex_);
    // Checked after taking the lock; an out-of-range slot gives an empty vector rather than a
    // short one.
    if (slot >= kCustomSlotCount) return {};
    // Slots are packed, so slot 2 starts at byte 2 × 512 = 1024.
    const auto begin = customSlots_.begin() + static_cast<ptrdiff_t>(slot * kCustomSlotSize);
    return {begin, begin + kCustomSlotSize};
}

std::vector<uint8_t> KeyboardModel::LightFrame() const {
    std::lock_guard lock(mutex_);
    return lightFrame_;
}

bool KeyboardModel::HostLighting() const {
    std::lock_guard lock(mutex_);
    return hostLighting_;
}

// One lock covers every copy. CopyCommonLocked fills the shared parts, including the power status
// as seen over link, and the keyboard-only buffers follow.
KeyboardMemory KeyboardModel::Snapshot(KeyboardLink link) const {
    std::lock_guard lock(mutex_);
    KeyboardMemory memory;
    CopyCommonLocked(link, &memory);
    memory.fnKeyTable = fnKeyTable_;
    memory.ledTable = ledTable_;
    memory.customSlots = customSlots_;
    memory.lightFrame = lightFrame_;
    memory.hostLighting = hostLighting_;
    return memory;
}

}  // namespace rerov::sim
