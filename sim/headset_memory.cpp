/*
 * Lays out the headset model's memory as named areas for listing. kAreas pairs each area name with
 * a description and a filler. HeadsetMemoryAreas runs every filler over one snapshot, so all areas
 * show the same instant.
 */
#include "sim/headset_memory.h"

#include <cstdio>
#include <string>

#include "sim/lighting_profiles.h"
#include "sim/memory_area_table.h"

namespace rerov::sim {

namespace {

namespace hl = headset_light;

// "zone 0x22 code 0xaa": a report's place in a frame.
std::string PlaceTitle(const hl::ReportSlot& slot) {
    // The longest title, with two hex digits per byte, is 22 characters, which fits the buffer.
    char title[32];
    std::snprintf(title, sizeof title, "zone 0x%02x code 0x%02x", slot.zone, slot.code);
    return title;
}

// The last report of each place of a frame, then the 13 lights as r, g, b.
void Lights(const HeadsetMemory& memory, MemoryArea* area) {
    const HeadsetLights& lights = memory.lights;
    // One section per place, in kFrameOrder order; a place that never received a report shows as
    // zeros.
    for (size_t i = 0; i < hl::kFrameReports; ++i) {
        area->sections.push_back({PlaceTitle(hl::kFrameOrder[i]),
                                  0,
                                  {lights.lastReports[i].begin(), lights.lastReports[i].end()}});
    }
    std::vector<uint8_t> shown;
    // Lights are laid end to end, so light n's red, green and blue sit at bytes 3n to 3n + 2.
    for (const auto& light : lights.lights) shown.insert(shown.end(), light.begin(), light.end());
    area->sections.push_back({"lights (r g b each)", 0, std::move(shown)});
    area->values = {{"reportsTaken", lights.reportsTaken},
                    {"framesTaken", lights.framesTaken},
                    {"refused", lights.refused}};
}

// The row order here is the order HeadsetMemoryAreaNames returns.
constexpr AreaRow<HeadsetMemory> kAreas[] = {
    {"params", kLightingParamsDescription, &FillLightingParams<HeadsetMemory>},
    {"lights",
     "the last light report of each place of a frame, the 13 lights they show and the counts",
     &Lights},
    {"power", "the power status as the host reads it over the cable",
     [](const HeadsetMemory& memory, MemoryArea* area) { FillPowerArea(memory, area); }},
    {"session", "whether a session is open",
     [](const HeadsetMemory& memory, MemoryArea* area) { FillSessionArea(memory, area); }},
};

}  // namespace

std::vector<MemoryAreaName> HeadsetMemoryAreaNames() { return AreaNames(kAreas); }

std::vector<MemoryArea> HeadsetMemoryAreas(const HeadsetModel& model) {
    return FillAreas(kAreas, model.Snapshot());
}

}  // namespace rerov::sim
