#include "sim/mousepad_memory.h"

#include "sim/memory_area_table.h"

namespace rerov::sim {

namespace {

void Info(const FirmwareMemory& memory, MemoryArea* area) {
    area->sections.push_back({"information block", 0, memory.info});
    area->values = {{"firmwareMajor", ByteAt(memory.info, 0)},
                    {"firmwareMinor", ByteAt(memory.info, 1)}};
}

void Parameters(const FirmwareMemory& memory, MemoryArea* area) {
    AddNumberedSections(area, "profile", memory.parameters, MousePadModel::kReadBlockSize);
    // Byte 0 of the area is the profile in use; the values name its lighting as stored.
    const size_t current = static_cast<size_t>(ByteAt(memory.parameters, 0));
    const size_t block = current * MousePadModel::kReadBlockSize;
    area->values = {
        {"currentProfile", static_cast<int64_t>(current)},
        {"profiles", static_cast<int64_t>(MousePadModel::kProfileCount)},
        {"mode", ByteAt(memory.parameters, block + mousepad::kModeByte)},
        {"brightness", ByteAt(memory.parameters, block + mousepad::kBrightnessByte)},
        {"speedByte", ByteAt(memory.parameters, block + mousepad::kSpeedByte)},
        {"direction", ByteAt(memory.parameters, block + mousepad::kDirectionByte)},
        {"multiColor", ByteAt(memory.parameters, block + mousepad::kMultiColorByte)},
        {"red", ByteAt(memory.parameters, block + mousepad::kRedByte)},
        {"green", ByteAt(memory.parameters, block + mousepad::kGreenByte)},
        {"blue", ByteAt(memory.parameters, block + mousepad::kBlueByte)},
    };
}

constexpr AreaRow<FirmwareMemory> kAreas[] = {
    {"info", "the information block (firmware version)", &Info},
    {"params",
     "every onboard profile's block (every 42 bytes; the host writes 21 at slot x 64) and the "
     "current one's lighting",
     &Parameters},
    {"session", "whether a session is open",
     [](const FirmwareMemory& memory, MemoryArea* area) { FillSessionArea(memory, area); }},
};

}  // namespace

std::vector<MemoryAreaName> MousePadMemoryAreaNames() { return AreaNames(kAreas); }

std::vector<MemoryArea> MousePadMemoryAreas(const MousePadModel& model) {
    return FillAreas(kAreas, model.Snapshot());
}

}  // namespace rerov::sim
