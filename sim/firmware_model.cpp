/*
 * Holds the memory and command handling that every simulated device's firmware shares. A derived
 * model supplies its own commands through DispatchLocked and its factory contents through
 * FactoryResetLocked. Handle is the entry for command reports: under the mutex it checks the
 * checksum, counts the command, checks the frame against the link, then answers the common
 * commands itself and hands the rest on. Every public getter and setter takes the same mutex, and
 * each *Locked helper expects it already held.
 */
#include "sim/firmware_model.h"

namespace rerov::sim {

// The offsets and sizes the common firmware uses come from the keyboard's constants but are
// applied to every device, so the build stops if the mouse's differ.
static_assert(keyboard::kInfoKeyPositionCount == mouse::kInfoKeyPositionCount &&
                  keyboard::kInfoMacroUnits == mouse::kInfoMacroUnits &&
                  keyboard::kMacroUnitBytes == mouse::kMacroUnitBytes,
              "the devices share the information block bytes the common firmware reads");

namespace {

// The macro unit count is one byte of the information block, so 255 units is the most it can name.
// macros_ gets this size once, and writes are bounded by the units in use.
constexpr size_t kMaxMacroAreaSize = 255 * FirmwareModel::kMacroUnitBytes;

}  // namespace

// The areas stay empty here. A derived constructor calls ResetMemory once its own members exist,
// as HeadsetModel's does, because FactoryResetLocked belongs to the derived class.
FirmwareModel::FirmwareModel(const ProfileAreaShape& shape) : shape_(shape) {}

void FirmwareModel::ResetMemory() {
    std::lock_guard lock(mutex_);
    ResetLocked();
}

// Sizes are set first so that FactoryResetLocked finds every area at full size. The parameter area
// is profileCount × blockStride bytes: 3 profiles at a stride of 64 give 192.
void FirmwareModel::ResetLocked() {
    info_.fill(0);
    parameters_.assign(shape_.profileCount * shape_.blockStride, 0);
    macros_.assign(kMaxMacroAreaSize, 0);
    battery_.Reset();
    sessionOpen_ = false;
    commandCounts_.fill(0);
    FactoryResetLocked();
}

Frame FirmwareModel::Handle(const Frame& request, ModelLink link) {
    std::lock_guard lock(mutex_);
    // The checksum is checked before the command byte is counted, so a corrupted frame never
    // reaches the counts.
    if (!ChecksumMatches(request)) return StatusReply(request, kStatusError);
    ++commandCounts_[request[kReportCommandOffset]];
    // A frame refused for its link has already been counted, so CommandCount includes it.
    if (!FitsLink(request, link)) return StatusReply(request, kStatusRefused);
    switch (ReadRequest(request).command) {
        case kCmdBeginSession:
            sessionOpen_ = true;
            return StatusReply(request, kStatusOk);
        case kCmdEndSession:
            sessionOpen_ = false;
            return StatusReply(request, kStatusOk);
        case kCmdReadDeviceInfo:
            return ReadFromArea(request, info_.data(), info_.size());
        case kCmdReadParameters:
            return ReadFromArea(request, parameters_.data(), parameters_.size());
        case kCmdWriteParameters:
            return WriteParametersLocked(request);
        case kCmdReadKeyTable:
            // The read-out learns the geometry from the factory codes, so this always
            // answers with the factory table, whatever the host has written since.
            return ReadFromArea(request, factoryKeyTable_.data(), factoryKeyTable_.size());
        case kCmdWriteKeyTable:
            return WriteToArea(request, keyTable_.data(), keyTable_.size());
        case kCmdWriteMacroData:
            return WriteToArea(request, macros_.data(), MacroAreaSizeLocked());
        // Only a read answered with status OK is passed on to the battery model's count of status
        // reads.
        case kCmdReadStatus: {
            const auto status = battery_.StatusOver(link);
            const Frame reply = ReadFromArea(request, status.data(), status.size());
            if (reply[kReportStatusOffset] == kStatusOk) battery_.CountStatusRead(link);
            return reply;
        }
        // The receiver is always reported in reach.
        case kCmdQueryReceiverLink: {
            Frame reply = StartReply(request, kStatusOk);
            reply[kReportPayloadOffset] = kReceiverInReach;
            SealReply(&reply);
            return reply;
        }
        default:
            // Whatever the common firmware does not answer goes to the device's own commands,
            // which also answer 0xFF to a command the device does not know.
            return DispatchLocked(request, link);
    }
}

std::optional<uint8_t> FirmwareModel::OutputReportCommand(const uint8_t*, size_t) const {
    return std::nullopt;
}

bool FirmwareModel::TakeOutputReport(const uint8_t*, size_t) { return true; }

Frame FirmwareModel::WriteParametersLocked(const Frame& request) {
    const RequestFields fields = ReadRequest(request);
    // Byte 0 of the area selects the active profile; a number the device does not have
    // would make every later read-out of the active block fail, so it is refused.
    if (fields.offset == 0 && fields.length > 0 && fields.payload[0] >= shape_.profileCount) {
        return StatusReply(request, kStatusRefused);
    }
    return WriteToArea(request, parameters_.data(), parameters_.size());
}

size_t FirmwareModel::MacroAreaSizeLocked() const {
    // The unit count is read on each call, so a SetInfoByte change moves the macro write bound and
    // the snapshot size together; 2 units give 2 × kMacroUnitBytes.
    return size_t{info_[kInfoMacroUnits]} * kMacroUnitBytes;
}

void FirmwareModel::CopyCommonLocked(ModelLink link, FirmwareMemory* memory) const {
    memory->info.assign(info_.begin(), info_.end());
    memory->factoryKeyTable = factoryKeyTable_;
    memory->keyTable = keyTable_;
    memory->parameters = parameters_;
    // Only the macro units in use are copied, not the whole 255-unit buffer.
    memory->macros.assign(macros_.begin(),
                          macros_.begin() + static_cast<ptrdiff_t>(MacroAreaSizeLocked()));
    const auto status = battery_.StatusOver(link);
    memory->powerStatus.assign(status.begin(), status.end());
    memory->sessionOpen = sessionOpen_;
}

std::array<uint8_t, FirmwareModel::kInfoBlockSize> FirmwareModel::InfoBlock() const {
    std::lock_guard lock(mutex_);
    return info_;
}

uint8_t FirmwareModel::KeyPositionCount() const {
    std::lock_guard lock(mutex_);
    return info_[kInfoKeyPositionCount];
}

std::vector<uint8_t> FirmwareModel::FactoryKeyTable() const {
    std::lock_guard lock(mutex_);
    return factoryKeyTable_;
}

std::vector<uint8_t> FirmwareModel::KeyTable() const {
    std::lock_guard lock(mutex_);
    return keyTable_;
}

std::vector<uint8_t> FirmwareModel::ParameterArea() const {
    std::lock_guard lock(mutex_);
    return parameters_;
}

// Copies blockSize bytes starting at profile × blockStride: profile 2 with stride 64 and size 42
// gives bytes 128 to 169.
std::vector<uint8_t> FirmwareModel::ParameterBlock(size_t profile) const {
    std::lock_guard lock(mutex_);
    if (profile >= shape_.profileCount) return {};
    const auto begin = parameters_.begin() + static_cast<ptrdiff_t>(profile * shape_.blockStride);
    return {begin, begin + static_cast<ptrdiff_t>(shape_.blockSize)};
}

uint8_t FirmwareModel::CurrentProfile() const {
    std::lock_guard lock(mutex_);
    return parameters_[0];
}

std::vector<uint8_t> FirmwareModel::MacroArea() const {
    std::lock_guard lock(mutex_);
    return {macros_.begin(), macros_.begin() + static_cast<ptrdiff_t>(MacroAreaSizeLocked())};
}

std::array<uint8_t, FirmwareModel::kPowerStatusSize> FirmwareModel::PowerStatus(
    ModelLink link) const {
    std::lock_guard lock(mutex_);
    return battery_.StatusOver(link);
}

bool FirmwareModel::SessionOpen() const {
    std::lock_guard lock(mutex_);
    return sessionOpen_;
}

unsigned FirmwareModel::CommandCount(uint8_t command) const {
    std::lock_guard lock(mutex_);
    // The array has 256 entries, so any command byte indexes it.
    return commandCounts_[command];
}

void FirmwareModel::SetPowerStatus(uint8_t batteryPercent, uint8_t chargeState) {
    std::lock_guard lock(mutex_);
    battery_.Pin(batteryPercent, chargeState);
}

void FirmwareModel::SetCableAttached(bool attached) {
    std::lock_guard lock(mutex_);
    battery_.SetCableAttached(attached);
}

bool FirmwareModel::SetParameterByte(size_t offset, uint8_t value) {
    std::lock_guard lock(mutex_);
    if (offset >= parameters_.size()) return false;
    // Follows the same rule as a host write to byte 0: a profile number at or above the count is
    // refused.
    if (offset == 0 && value >= shape_.profileCount) return false;
    parameters_[offset] = value;
    return true;
}

bool FirmwareModel::SetCurrentProfile(uint8_t profile) {
    std::lock_guard lock(mutex_);
    if (profile >= shape_.profileCount) return false;
    parameters_[0] = profile;
    return true;
}

bool FirmwareModel::SetInfoByte(size_t index, uint8_t value) {
    std::lock_guard lock(mutex_);
    if (index >= info_.size()) return false;
    info_[index] = value;
    return true;
}

}  // namespace rerov::sim
