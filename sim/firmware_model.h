#pragma once
// What the firmware of every modelled device keeps and answers alike: the information
// block, the factory key table and the key table, the parameter area of its onboard
// profiles, the macro memory, the session, the power status with its battery, the checks
// made before a command is looked at, and the hooks for output reports other than commands.
// A device model derives from it and adds its own areas and commands. Thread-safe: every
// public call locks the model.

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "sim/battery_model.h"
#include "sim/command_frame.h"

namespace rerov::sim {

// The shape of a device's parameter area: its onboard profiles, each a block of
// `blockSize` bytes starting at profile × `blockStride`.
struct ProfileAreaShape {
    size_t profileCount = 1;
    size_t blockSize = 1;
    size_t blockStride = 1;
};

// The memory every modelled device has, copied at one instant under one lock.
struct FirmwareMemory {
    std::vector<uint8_t> info;
    std::vector<uint8_t> factoryKeyTable;
    std::vector<uint8_t> keyTable;
    std::vector<uint8_t> parameters;   // every profile's block, flat
    std::vector<uint8_t> macros;       // the macro units in use × kMacroUnitBytes
    std::vector<uint8_t> powerStatus;  // as the device reports it over the link asked for
    bool sessionOpen = false;
};

class FirmwareModel {
  public:
    // The protocol's sizes and offsets (device_link/protocol.h) that every device shares.
    static constexpr size_t kInfoBlockSize = kDeviceInfoSize;
    static constexpr size_t kInfoKeyPositionCount = keyboard::kInfoKeyPositionCount;
    static constexpr size_t kInfoMacroUnits = keyboard::kInfoMacroUnits;
    static constexpr size_t kMacroUnitBytes = keyboard::kMacroUnitBytes;
    static constexpr size_t kTableSize = kTablePageSize;  // the key tables
    static constexpr size_t kPowerStatusSize = rerov::kPowerStatusSize;
    static constexpr unsigned kStatusReadsPerPercent = BatteryModel::kStatusReadsPerPercent;
    static constexpr uint8_t kPowered = BatteryModel::kPowered;
    static constexpr uint8_t kCharging = BatteryModel::kCharging;
    static constexpr uint8_t kOnBattery = BatteryModel::kOnBattery;

    virtual ~FirmwareModel() = default;
    FirmwareModel(const FirmwareModel&) = delete;
    FirmwareModel& operator=(const FirmwareModel&) = delete;

    // Answers one command report that reached the device over `link`. A bad checksum and an
    // unknown command give status 0xFF; a length or offset outside the addressed memory, or a
    // payload longer than the link carries (FitsLink), gives status 0xFE and changes nothing.
    Frame Handle(const Frame& request, ModelLink link);

    // An output report other than a command report (the keyboard's LED byte, the headset's
    // light reports). The byte that armed faults match as its command; none for a report the
    // device takes without looking at it, which faults leave alone (the default).
    virtual std::optional<uint8_t> OutputReportCommand(const uint8_t* report, size_t length) const;
    // Takes such a report; false refuses it (the host's write fails). The default takes all.
    virtual bool TakeOutputReport(const uint8_t* report, size_t length);

    // Copies of the memory, for tests that assert on what the host wrote.
    std::array<uint8_t, kInfoBlockSize> InfoBlock() const;
    uint8_t KeyPositionCount() const;
    std::vector<uint8_t> FactoryKeyTable() const;  // read with command 0x07
    std::vector<uint8_t> KeyTable() const;         // written with command 0x09
    std::vector<uint8_t> ParameterArea() const;    // every profile's block, flat
    // One onboard profile's parameter block; empty for a profile out of range.
    std::vector<uint8_t> ParameterBlock(size_t profile) const;
    uint8_t CurrentProfile() const;  // byte 0 of the parameter area
    size_t ProfileCount() const { return shape_.profileCount; }
    // Where profile n's block starts in the parameter area.
    size_t BlockOffset(size_t profile) const { return profile * shape_.blockStride; }
    std::vector<uint8_t> MacroArea() const;  // macro units × kMacroUnitBytes
    // The power status as the device reports it over the given link (byte 3 = link type).
    std::array<uint8_t, kPowerStatusSize> PowerStatus(ModelLink link) const;
    bool SessionOpen() const;  // between 0x01 and 0x02
    // Count of commands answered with each command byte (checksum failures not counted).
    unsigned CommandCount(uint8_t command) const;

    // Changes "on the device", for tests and demos.
    // Pins the power status to these values on every link; the battery model stops until
    // ResetMemory.
    void SetPowerStatus(uint8_t batteryPercent, uint8_t chargeState);
    // Whether the device's cable is plugged in (the bus tells it): on the cable the device is
    // powered and charges; without it it runs on battery and the level drains.
    void SetCableAttached(bool attached);
    // Sets one byte of the parameter area as the device's own controls would. False outside
    // the area, or when byte 0 would name a profile the device does not have.
    bool SetParameterByte(size_t offset, uint8_t value);
    // The profile button: selects onboard profile n (below the profile count).
    bool SetCurrentProfile(uint8_t profile);
    // Overwrites one byte of the information block (a device with another geometry or macro
    // memory size); macro writes follow a changed macro unit count.
    bool SetInfoByte(size_t index, uint8_t value);
    // Back to the factory state.
    void ResetMemory();

  protected:
    explicit FirmwareModel(const ProfileAreaShape& shape);

    // The device's own commands; anything else than what this class answers. Called with
    // the lock held; answers 0xFF for a command the device does not know.
    virtual Frame DispatchLocked(const Frame& request, ModelLink link) = 0;
    // Fills every area with its factory contents (the common ones included). Lock held.
    virtual void FactoryResetLocked() = 0;

    // The common part of a snapshot. Lock held.
    void CopyCommonLocked(ModelLink link, FirmwareMemory* memory) const;
    size_t MacroAreaSizeLocked() const;

    const ProfileAreaShape shape_;
    mutable std::mutex mutex_;
    std::array<uint8_t, kInfoBlockSize> info_{};
    std::vector<uint8_t> factoryKeyTable_;
    std::vector<uint8_t> keyTable_;
    std::vector<uint8_t> parameters_;
    std::vector<uint8_t> macros_;  // sized for the largest unit count (255 × 128)

  private:
    Frame WriteParametersLocked(const Frame& request);
    void ResetLocked();

    BatteryModel battery_;
    bool sessionOpen_ = false;
    std::array<unsigned, 256> commandCounts_{};
};

}  // namespace rerov::sim
