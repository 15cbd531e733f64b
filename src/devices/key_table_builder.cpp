/*
 * Builds the device key table and the list of macros its keys use. Both public functions walk keys
 * up to the smaller of keyCount and the key list's size. Both skip keys without a device position,
 * and both number macros by first use through PlaceOf. BuildKeyTable starts from a zeroed buffer,
 * copies the factory bytes over it, then writes each positioned key's type, value and code triple.
 */
#include "devices/key_table_builder.h"

#include <algorithm>

#include "model/assignment/code_tables.h"

namespace rerov {

namespace {

// The device position of key `key`, or -1.
int PositionOf(const PositionMaps& maps, int key) {
    const auto found = maps.keyPosition.find(static_cast<uint8_t>(key));
    return found == maps.keyPosition.end() ? -1 : found->second;
}

int DownloadKeyLimit(const std::vector<KeyEntry>& keys, int keyCount) {
    return std::min(keyCount, static_cast<int>(keys.size()));
}

// Place of `macro` in `used`, appended when new.
int PlaceOf(std::vector<int>* used, int macro) {
    // The search keeps each macro to one place: keys using macros 5, 2, 5 get places 0, 1, 0 and a
    // list of {5, 2}.
    const auto found = std::find(used->begin(), used->end(), macro);
    if (found != used->end()) return static_cast<int>(found - used->begin());
    used->push_back(macro);
    return static_cast<int>(used->size()) - 1;
}

}  // namespace

std::vector<int> UsedMacroList(const std::vector<KeyEntry>& keys, const PositionMaps& maps,
                               int macroCount, int keyCount) {
    std::vector<int> used;
    for (int k = 0; k < DownloadKeyLimit(keys, keyCount); ++k) {
        if (PositionOf(maps, k) < 0) continue;
        const KeyAssignment& current = keys[static_cast<size_t>(k)].current;
        if (editors::PlaysMacro(current.type) && current.value < macroCount)
            PlaceOf(&used, current.value);
    }
    return used;
}

KeyTableBuild BuildKeyTable(std::span<const uint8_t> factoryKeyTable, int keyPositionCount,
                            const std::vector<KeyEntry>& keys, const PositionMaps& maps,
                            int macroCount, int keyCount) {
    KeyTableBuild build;
    build.table.assign(kKeyTableBufferSize, 0);
    // The factory copy is bounded by three bytes per position, the factory table's own size and
    // the buffer size; a negative position count copies nothing.
    const size_t factoryBytes = std::min({static_cast<size_t>(std::max(keyPositionCount, 0)) * 3,
                                          factoryKeyTable.size(), kKeyTableBufferSize});
    std::copy_n(factoryKeyTable.begin(), factoryBytes, build.table.begin());

    for (int k = 0; k < DownloadKeyLimit(keys, keyCount); ++k) {
        const int p = PositionOf(maps, k);
        // Positions whose three bytes would not fit the 512-byte buffer are skipped; for example,
        // p = 170 would need byte 512.
        if (p < 0 || static_cast<size_t>(3 * p + 2) >= build.table.size()) continue;
        KeyAssignment sent = keys[static_cast<size_t>(k)].current;
        if (editors::PlaysMacro(sent.type)) {
            if (sent.value < macroCount) {
                sent.value = static_cast<uint8_t>(PlaceOf(&build.usedMacros, sent.value));
            } else {
                // The macro is gone: the key does its own job rather than play another one.
                sent = keys[static_cast<size_t>(k)].defaults;
            }
        }
        build.table[static_cast<size_t>(3 * p)] = sent.type;
        build.table[static_cast<size_t>(3 * p + 1)] = sent.value;
        build.table[static_cast<size_t>(3 * p + 2)] = sent.code;
    }
    return build;
}

}  // namespace rerov
