#pragma once
// Numbers the user types into edit boxes, read the forgiving way the editors always have:
// leading blanks, an optional sign, then digits up to the first other character. Pure.

#include <string>

namespace rerov {

/// The number at the start of `text`; 0 when there is none. Saturates at ±1e9 instead of
/// overflowing on a long run of digits.
int LeadingDecimal(const std::string& text);

}  // namespace rerov
