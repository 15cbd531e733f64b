/*
 * Converts between a page's mode index and the device's mode code in both directions. Both fall
 * back to the value itself, so with an empty list the index and the code are the same number.
 */
#include "devices/mode_codes.h"

#include <algorithm>

namespace rerov {

uint8_t ModeCodeOf(int index, const std::vector<int32_t>& modeCodes) {
    if (index >= 0 && static_cast<size_t>(index) < modeCodes.size()) {
        return static_cast<uint8_t>(modeCodes[static_cast<size_t>(index)]);
    }
    return static_cast<uint8_t>(index);
}

uint8_t ModeIndexOfCode(uint8_t code, const std::vector<int32_t>& modeCodes) {
    const auto found = std::find(modeCodes.begin(), modeCodes.end(), int32_t{code});
    return found == modeCodes.end() ? code : static_cast<uint8_t>(found - modeCodes.begin());
}

}  // namespace rerov
