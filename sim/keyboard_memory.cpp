/*
 * Lists the keyboard model's memory as named areas, each holding raw byte sections plus a few
 * summary values. A constant table pairs every area's name and description with a fill function.
 * KeyboardMemoryAreaNames reads only the names and descriptions. KeyboardMemoryAreas takes one
 * Snapshot of the model over the given link and runs every fill function on that same copy, in
 * table order, so all areas describe the same instant.
 */
#include "sim/keyboard_memory.h"

#include <algorithm>
#include <string>

#include "sim/keyboard_layout.h"
#include "sim/memory_area_table.h"

namespace rerov::sim {

namespace {

// Shows the whole information block as one section and picks four single bytes from it as values;
// ByteAt gives 0 for an index past the block's end, so a short block yields zeros instead of
// reading out of range.
void Info(const KeyboardMemory& memory, MemoryArea* area) {
    area->sections.push_back({"information block", 0, memory.info});
    area->values = {
        {"keyPositions", ByteAt(memory.info, KeyboardModel::kInfoKeyPositionCount)},
        {"profiles", ByteAt(memory.info, keyboard::kInfoProfileCount)},
        {"macroUnits", ByteAt(memory.info, KeyboardModel::kInfoMacroUnits)},
        {"customSlots", ByteAt(memory.info, keyboard::kInfoCustomSlots)},
    };
}

void KeyTables(const KeyboardMemory& memory, MemoryArea* area) {
    area->sections.push_back({"key table", 0, memory.keyTable});
    area->sections.push_back({"Fn key table", 0, memory.fnKeyTable});
    area->sections.push_back({"factory key table", 0, memory.factoryKeyTable});
}

void LedTable(const KeyboardMemory& memory, MemoryArea* area) {
    area->sections.push_back({"LED table", 0, memory.ledTable});
    // Counts positions whose entry is not kNoLed; FactoryResetLocked pads the table to kTableSize
    // with kNoLed, so padding positions are not counted as LEDs.
    const auto leds = std::count_if(memory.ledTable.begin(), memory.ledTable.end(),
                                    [](uint8_t led) { return led != kNoLed; });
    area->values = {{"leds", static_cast<int64_t>(leds)}};
}

void Parameters(const KeyboardMemory& memory, MemoryArea* area) {
    // No shown count is passed, so each section is a full kParameterBlockSize slice: "profile 0"
    // at offset 0, "profile 1" at kParameterBlockSize, and so on until the bytes run out.
    AddNumberedSections(area, "profile", memory.parameters, KeyboardModel::kParameterBlockSize);
    // Byte 0 of the area (in profile 0's block) is the profile in use.
    area->values = {{"currentProfile", ByteAt(memory.parameters, 0)},
                    {"profiles", static_cast<int64_t>(KeyboardModel::kProfileCount)}};
}

void Colors(const KeyboardMemory& memory, MemoryArea* area) {
    AddNumberedSections(area, "slot", memory.customSlots, KeyboardModel::kCustomSlotSize);
    area->values = {{"slots", static_cast<int64_t>(KeyboardModel::kCustomSlotCount)}};
}

void Frame(const KeyboardMemory& memory, MemoryArea* area) {
    area->sections.push_back({"light frame", 0, memory.lightFrame});
}

void HostLighting(const KeyboardMemory& memory, MemoryArea* area) {
    // The flag becomes a one-byte section, 1 or 0, so it can be listed like the other areas;
    // sessionOpen comes from the common part of the snapshot.
    const uint8_t on = memory.hostLighting ? 1 : 0;
    area->sections.push_back({"host lighting", 0, {on}});
    area->values = {{"hostLighting", on}, {"sessionOpen", memory.sessionOpen ? 1 : 0}};
}

// Row order is listing order. The macro and power fillers take a FirmwareMemory rather than a
// KeyboardMemory, so capture-less lambdas adapt them to the fill pointer type.
constexpr AreaRow<KeyboardMemory> kAreas[] = {
    {"info", "the information block (geometry, profiles, macro memory, colour slots)", &Info},
    {"keytable", "the key table, the Fn key table and the factory key table", &KeyTables},
    {"ledtable", "the LED number of each key position", &LedTable},
    {"params", "every onboard profile's parameter block and the current profile", &Parameters},
    {"colors", "the custom-colour slots", &Colors},
    {"macros", "the macro memory",
     [](const KeyboardMemory& memory, MemoryArea* area) { FillMacroArea(memory, area); }},
    {"frame", "the last lighting frame", &Frame},
    {"power", "the power status as the host reads it over this path",
     [](const KeyboardMemory& memory, MemoryArea* area) { FillPowerArea(memory, area); }},
    {"host-lighting", "whether the host has taken over the lighting", &HostLighting},
};

}  // namespace

std::vector<MemoryAreaName> KeyboardMemoryAreaNames() { return AreaNames(kAreas); }

// A single Snapshot call copies everything under one lock, and every row fills from that copy.
std::vector<MemoryArea> KeyboardMemoryAreas(const KeyboardModel& model, KeyboardLink link) {
    return FillAreas(kAreas, model.Snapshot(link));
}

}  // namespace rerov::sim
