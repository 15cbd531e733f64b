/*
 * Lists the mouse pad's firmware memory as named areas. kAreas pairs each area's name and
 * description with a filler function, and AreaNames and FillAreas walk that table, the latter over
 * one Snapshot so every area comes from the same instant.
 */
#include "sim/mousepad_memory.h"

#include "sim/lighting_profiles.h"
#include "sim/memory_area_table.h"

namespace rerov::sim {

namespace {

// Shows the whole info block as one section at offset 0 and reads its first two bytes as the
// firmware's major and minor version.
void Info(const FirmwareMemory& memory, MemoryArea* area) {
    area->sections.push_back({"information block", 0, memory.info});
    area->values = {{"firmwareMajor", ByteAt(memory.info, 0)},
                    {"firmwareMinor", ByteAt(memory.info, 1)}};
}

constexpr AreaRow<FirmwareMemory> kAreas[] = {
    {"info", "the information block (firmware version)", &Info},
    {"params", kLightingParamsDescription, &FillLightingParams<FirmwareMemory>},
    {"session", "whether a session is open",
     [](const FirmwareMemory& memory, MemoryArea* area) { FillSessionArea(memory, area); }},
};

}  // namespace

std::vector<MemoryAreaName> MousePadMemoryAreaNames() { return AreaNames(kAreas); }

std::vector<MemoryArea> MousePadMemoryAreas(const MousePadModel& model) {
    return FillAreas(kAreas, model.Snapshot());
}

}  // namespace rerov::sim
