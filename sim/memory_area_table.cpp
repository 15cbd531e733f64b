/*
 * Shared helpers for building memory listings: byte readers that tolerate short input, a splitter
 * that cuts a buffer into numbered sections, and fill functions for the macro, power and session
 * areas. Each filler appends its raw bytes as one section at address 0 and assigns its values
 * list, replacing any earlier one.
 */
#include "sim/memory_area_table.h"

#include <algorithm>

namespace rerov::sim {

int64_t ByteAt(const std::vector<uint8_t>& bytes, size_t index) {
    // Out-of-range reads give 0, so the values never fault on a short or empty buffer.
    return index < bytes.size() ? bytes[index] : 0;
}

int64_t Little16At(const std::vector<uint8_t>& bytes, size_t index) {
    // Low byte first: bytes 0x25, 0x33 give 0x3325. A number straddling the end keeps only its low
    // byte.
    return ByteAt(bytes, index) | ByteAt(bytes, index + 1) << 8;
}

void AddNumberedSections(MemoryArea* area, const std::string& title,
                         const std::vector<uint8_t>& bytes, size_t stride, size_t shown) {
    // A shown count of 0, or one larger than the stride, means the whole stride.
    if (shown == 0 || shown > stride) shown = stride;
    for (size_t start = 0, number = 0; start < bytes.size(); start += stride, ++number) {
        // The last section may be shorter. Ten bytes with stride 4 give sections at 0, 4 and 8 of
        // 4, 4 and 2 bytes; with shown set to 2, each has 2 bytes.
        const size_t end = std::min(bytes.size(), start + shown);
        area->sections.push_back({title + " " + std::to_string(number),
                                  start,
                                  {bytes.begin() + static_cast<ptrdiff_t>(start),
                                   bytes.begin() + static_cast<ptrdiff_t>(end)}});
    }
}

void FillMacroArea(const FirmwareMemory& memory, MemoryArea* area) {
    area->sections.push_back({"macro memory", 0, memory.macros});
    // macroUnits is what the information block claims, while macroBytes is the real size of the
    // copied memory.
    area->values = {{"macroUnits", ByteAt(memory.info, FirmwareModel::kInfoMacroUnits)},
                    {"macroBytes", static_cast<int64_t>(memory.macros.size())}};
}

void FillPowerArea(const FirmwareMemory& memory, MemoryArea* area) {
    area->sections.push_back({"power status", 0, memory.powerStatus});
    area->values = {{"batteryPercent", ByteAt(memory.powerStatus, kPowerBatteryByte)},
                    {"chargeState", ByteAt(memory.powerStatus, kPowerChargeStateByte)},
                    {"linkType", ByteAt(memory.powerStatus, kPowerLinkTypeByte)}};
}

void FillSessionArea(const FirmwareMemory& memory, MemoryArea* area) {
    const uint8_t open = memory.sessionOpen ? 1 : 0;
    area->sections.push_back({"session", 0, {open}});
    area->values = {{"sessionOpen", open}};
}

}  // namespace rerov::sim
