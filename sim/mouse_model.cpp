/*
 * Gives the simulated mouse its factory memory and its one mouse-only command. The constructor
 * gives FirmwareModel a profile shape whose stride is larger than a block, then resets memory.
 * FactoryResetLocked writes the information bytes, a factory key table built from
 * kMouseButtonAtPosition, one parameter block per profile at each stride, and a zeroed
 * shooting-data area. DispatchLocked accepts only shooting-data writes. ShootArea and Snapshot
 * lock mutex_ and return copies.
 */
#include "sim/mouse_model.h"

#include <algorithm>

namespace rerov::sim {

namespace {

// Block size and stride differ, so each profile's block is followed by unused bytes up to the next
// stride.
constexpr ProfileAreaShape kProfileArea = {
    MouseModel::kProfileCount, MouseModel::kParameterBlockSize, MouseModel::kParameterStride};

struct InfoByte {
    size_t index;
    uint8_t value;
};
// Sixteen-bit values are split low byte first: kSensorCode 0x3325 becomes 0x25 then 0x33, and
// kLowestResolution 200 becomes 0xC8 then 0x00.
constexpr InfoByte kInfoDefaults[] = {
    {0, 0x02},
    {1, 0x03},  // firmware version 2.03
    {2, 0x01},  // block layout revision
    {mouse::kInfoKeyPositionCount, MouseModel::kKeyPositions},
    {mouse::kInfoMacroUnits, MouseModel::kDefaultMacroUnits},
    {mouse::kInfoSensorCode, MouseModel::kSensorCode & 0xFF},
    {mouse::kInfoSensorCode + 1, MouseModel::kSensorCode >> 8},
    {mouse::kInfoResolutionStep, MouseModel::kResolutionStep},
    {mouse::kInfoHighestPosition, MouseModel::kHighestPosition},
    {mouse::kInfoLowestResolution, MouseModel::kLowestResolution & 0xFF},
    {mouse::kInfoLowestResolution + 1, MouseModel::kLowestResolution >> 8},
};

// Writes two bytes low first; at must have room for both.
void PutLittle16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// Factory block of one onboard profile: five stages from 600 to 5000 (positions 4, 8, 14,
// 28, 48 on this scale), each its own colour; the profiles differ in colour, active stage
// and report rate, so that a host reading the wrong block is noticed.
std::vector<uint8_t> FactoryParameterBlock(uint8_t profile) {
    static constexpr uint16_t kPositions[mouse::kStageCount] = {4, 8, 14, 28, 48};
    static constexpr uint8_t kStageColours[mouse::kStageCount][3] = {{0xFF, 0x00, 0x00},
                                                                     {0x00, 0xFF, 0x00},
                                                                     {0x00, 0x00, 0xFF},
                                                                     {0xFF, 0xFF, 0x00},
                                                                     {0xFF, 0x00, 0xFF}};
    // Indexed by profile, so profile must be below kProfileCount, which is 4.
    static constexpr uint8_t kLightColours[MouseModel::kProfileCount][3] = {
        {0x00, 0xFF, 0xFF}, {0xFF, 0x80, 0x00}, {0x80, 0x00, 0xFF}, {0xFF, 0xFF, 0xFF}};
    // Zero-filled, so every byte not set below stays 0.
    std::vector<uint8_t> block(MouseModel::kParameterBlockSize, 0);
    block[mouse::kProfileByte] = profile;
    block[mouse::kModeByte] = 0x01;
    block[mouse::kBrightnessByte] = 0x04;
    block[mouse::kSpeedByte] = 0x02;
    block[mouse::kMultiColorByte] = 0x00;
    std::copy_n(kLightColours[profile], 3, block.begin() + mouse::kRedByte);
    // Profiles 0 to 3 get report-rate bytes 3, 2, 1 and 0, so each profile differs.
    block[mouse::kReportRateByte] = static_cast<uint8_t>(3 - profile % 4);
    // kStageColours has five initialisers, so kStageCount is at least 5 and profiles 0 to 3 keep
    // stages 0 to 3.
    block[mouse::kActiveStageByte] = static_cast<uint8_t>(profile % mouse::kStageCount);
    for (size_t stage = 0; stage < mouse::kStageCount; ++stage) {
        // Stage s starts at kFirstStageByte + s × kStageSize and takes nine bytes, so kStageSize
        // must be at least 9 to keep stages from overlapping.
        uint8_t* at = block.data() + mouse::kFirstStageByte + stage * mouse::kStageSize;
        at[0] = 1;  // enabled
        at[1] = 0;  // one resolution for both axes
        // The same position goes to both axes, matching the single-resolution flag at byte 1.
        PutLittle16(at + 2, kPositions[stage]);
        PutLittle16(at + 4, kPositions[stage]);
        std::copy_n(kStageColours[stage], 3, at + 6);
    }
    block[mouse::kFlagByte] = 1;
    // 1920 is stored as 0x80, 0x07, and 1080 as 0x38, 0x04.
    PutLittle16(block.data() + mouse::kScreenWidthByte, 1920);
    PutLittle16(block.data() + mouse::kScreenHeightByte, 1080);
    return block;
}

}  // namespace

MouseModel::MouseModel() : FirmwareModel(kProfileArea) { ResetMemory(); }

void MouseModel::FactoryResetLocked() {
    for (const InfoByte& entry : kInfoDefaults) info_[entry.index] = entry.value;

    factoryKeyTable_.assign(kTableSize, 0);
    // Position p takes three bytes at 3 × p. Positions marked -1 keep their zeros, and positions 0
    // and 12 both receive button 0's code.
    for (size_t position = 0; position < kKeyPositions; ++position) {
        const int button = kMouseButtonAtPosition[position];
        if (button < 0) continue;
        const mouse::ButtonCode& code = mouse::kFactoryButtonCodes[button];
        uint8_t* at = factoryKeyTable_.data() + 3 * position;
        at[0] = code.type;
        at[1] = code.code;
        at[2] = code.secondCode;
    }
    // The live key table starts as a copy of the factory one.
    keyTable_ = factoryKeyTable_;  // until the host writes, buttons do what they are

    for (size_t profile = 0; profile < kProfileCount; ++profile) {
        const std::vector<uint8_t> block = FactoryParameterBlock(static_cast<uint8_t>(profile));
        // Block p lands at p × kParameterStride; the gap bytes after each block are not written
        // here.
        std::copy(block.begin(), block.end(),
                  parameters_.begin() + static_cast<ptrdiff_t>(profile * kParameterStride));
    }
    // assign sets the size to 4096 bytes and zero-fills them, which is why the listing's
    // blobLength starts at 0.
    shootData_.assign(kShootAreaSize, 0);
}

// Only shooting-data writes are handled, bounded by the area's size. Every other code gets
// kStatusError, whichever link it came by.
Frame MouseModel::DispatchLocked(const Frame& request, ModelLink) {
    if (ReadRequest(request).command == kCmdWriteShootData) {
        return WriteToArea(request, shootData_.data(), shootData_.size());
    }
    return StatusReply(request, kStatusError);
}

std::vector<uint8_t> MouseModel::ShootArea() const {
    std::lock_guard lock(mutex_);
    return shootData_;
}

// One lock covers the common copy and the shooting data, so the two agree.
MouseMemory MouseModel::Snapshot(MouseLink link) const {
    std::lock_guard lock(mutex_);
    MouseMemory memory;
    CopyCommonLocked(link, &memory);
    memory.shootData = shootData_;
    return memory;
}

}  // namespace rerov::sim
