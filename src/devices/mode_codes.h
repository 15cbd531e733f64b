#pragma once
// A page's lighting mode index and the code the device knows the mode by, both ways. The
// page's mode code list comes from its name lists; the factory lists' codes are the indices.

#include <cstdint>
#include <vector>

namespace rerov {

/// The code of mode `index`: the list entry's low byte, or the index itself when the list
/// has no such entry.
uint8_t ModeCodeOf(int index, const std::vector<int32_t>& modeCodes);

/// The mode index of device code `code`: the index of the first list entry equal to it, or
/// the code itself when none is.
uint8_t ModeIndexOfCode(uint8_t code, const std::vector<int32_t>& modeCodes);

}  // namespace rerov
