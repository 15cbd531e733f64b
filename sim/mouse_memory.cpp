/*
 * Lists the mouse model's memory as named areas, using the same table pattern as the keyboard
 * listing. Each row's fill function turns one part of a MouseMemory snapshot into byte sections
 * and summary values. MouseMemoryAreas takes a single Snapshot over the given link and fills every
 * row from it in table order, so the listed areas agree with one another.
 */
#include "sim/mouse_memory.h"

#include "sim/memory_area_table.h"

namespace rerov::sim {

namespace {

// The sensor code and lowest resolution span two bytes each, low byte first, matching how the
// mouse model writes them.
void Info(const MouseMemory& memory, MemoryArea* area) {
    area->sections.push_back({"information block", 0, memory.info});
    area->values = {
        {"keyPositions", ByteAt(memory.info, mouse::kInfoKeyPositionCount)},
        {"macroUnits", ByteAt(memory.info, mouse::kInfoMacroUnits)},
        {"sensorCode", Little16At(memory.info, mouse::kInfoSensorCode)},
        {"resolutionStep", ByteAt(memory.info, mouse::kInfoResolutionStep)},
        {"highestPosition", ByteAt(memory.info, mouse::kInfoHighestPosition)},
        {"lowestResolution", Little16At(memory.info, mouse::kInfoLowestResolution)},
    };
}

void KeyTables(const MouseMemory& memory, MemoryArea* area) {
    area->sections.push_back({"key table", 0, memory.keyTable});
    area->sections.push_back({"factory key table", 0, memory.factoryKeyTable});
}

void Parameters(const MouseMemory& memory, MemoryArea* area) {
    // Sections start every kParameterStride bytes but show only kParameterBlockSize of them, so
    // the unused gap after each block stays out of the listing.
    AddNumberedSections(area, "profile", memory.parameters, MouseModel::kParameterStride,
                        MouseModel::kParameterBlockSize);
    // Byte 0 of the area (in profile 0's block) is the profile in use; the values name the
    // current profile's report rate and active stage.
    const size_t current = static_cast<size_t>(ByteAt(memory.parameters, 0));
    // For example, current 2 reads its report rate and stage from offset 2 × kParameterStride. A
    // current value beyond the area makes ByteAt return 0 for both.
    const size_t block = current * MouseModel::kParameterStride;
    // profiles is the model's constant, not something counted from the area's size.
    area->values = {
        {"currentProfile", static_cast<int64_t>(current)},
        {"profiles", static_cast<int64_t>(MouseModel::kProfileCount)},
        {"reportRate", ByteAt(memory.parameters, block + mouse::kReportRateByte)},
        {"activeStage", ByteAt(memory.parameters, block + mouse::kActiveStageByte)},
    };
}

void Shoot(const MouseMemory& memory, MemoryArea* area) {
    area->sections.push_back({"shooting data", 0, memory.shootData});
    // The blob's own length field (bytes 2-3), 0 before the first download.
    area->values = {{"blobLength", Little16At(memory.shootData, 2)},
                    {"shootBytes", static_cast<int64_t>(memory.shootData.size())}};
}

// Row order is listing order. The shared macro, power and session fillers take a FirmwareMemory,
// so capture-less lambdas adapt them to the MouseMemory fill pointer type.
constexpr AreaRow<MouseMemory> kAreas[] = {
    {"info", "the information block (buttons, macro memory, sensor and resolution scale)", &Info},
    {"keytable", "the key table and the factory key table (3 bytes per button position)",
     &KeyTables},
    {"params", "every onboard profile's parameter block (every 128 bytes) and the current one",
     &Parameters},
    {"macros", "the macro memory",
     [](const MouseMemory& memory, MemoryArea* area) { FillMacroArea(memory, area); }},
    {"shoot", "the shooting-data memory", &Shoot},
    {"power", "the power status as the host reads it over this path",
     [](const MouseMemory& memory, MemoryArea* area) { FillPowerArea(memory, area); }},
    {"session", "whether a session is open",
     [](const MouseMemory& memory, MemoryArea* area) { FillSessionArea(memory, area); }},
};

}  // namespace

std::vector<MemoryAreaName> MouseMemoryAreaNames() { return AreaNames(kAreas); }

// One Snapshot under the model's lock feeds every row.
std::vector<MemoryArea> MouseMemoryAreas(const MouseModel& model, MouseLink link) {
    return FillAreas(kAreas, model.Snapshot(link));
}

}  // namespace rerov::sim
