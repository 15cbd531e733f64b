#pragma once
// The pieces the device models' memory listings (keyboard_memory, mouse_memory) share: a
// table of areas, each filled from one snapshot, and the areas every modelled device has.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/device_memory.h"
#include "sim/firmware_model.h"

namespace rerov::sim {

// One area of a device's listing: its name, one line for people, and how to fill it from a
// snapshot of type Memory.
template <typename Memory>
struct AreaRow {
    const char* name;
    const char* description;
    void (*fill)(const Memory&, MemoryArea*);
};

// The names of a table's areas, in its order.
template <typename Memory, size_t N>
std::vector<MemoryAreaName> AreaNames(const AreaRow<Memory> (&rows)[N]) {
    std::vector<MemoryAreaName> names;
    for (const AreaRow<Memory>& row : rows) names.push_back({row.name, row.description});
    return names;
}

// Every area of a table, filled from one snapshot.
template <typename Memory, size_t N>
std::vector<MemoryArea> FillAreas(const AreaRow<Memory> (&rows)[N], const Memory& memory) {
    std::vector<MemoryArea> areas;
    for (const AreaRow<Memory>& row : rows) {
        MemoryArea area;
        area.name = row.name;
        area.description = row.description;
        row.fill(memory, &area);
        areas.push_back(std::move(area));
    }
    return areas;
}

// Byte `index` of `bytes`, 0 beyond its end.
int64_t ByteAt(const std::vector<uint8_t>& bytes, size_t index);
// The 16-bit little-endian number at `index`, 0 beyond the end.
int64_t Little16At(const std::vector<uint8_t>& bytes, size_t index);

// Cuts `bytes` into sections every `stride` bytes, titled "<title> <n>", at their
// addresses, each the first `shown` bytes of its stride (all of them when 0).
void AddNumberedSections(MemoryArea* area, const std::string& title,
                         const std::vector<uint8_t>& bytes, size_t stride, size_t shown = 0);

// The areas every modelled device has, filled the same way.
void FillMacroArea(const FirmwareMemory& memory, MemoryArea* area);
void FillPowerArea(const FirmwareMemory& memory, MemoryArea* area);
void FillSessionArea(const FirmwareMemory& memory, MemoryArea* area);

}  // namespace rerov::sim
