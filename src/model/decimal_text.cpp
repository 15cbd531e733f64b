/*
 * Reads the signed decimal at the start of typed text, skipping leading whitespace and stopping at
 * the first character that is not a digit.
 */
#include "model/decimal_text.h"

#include <algorithm>
#include <cctype>

namespace rerov {

int LeadingDecimal(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    // A sign with nothing after it, as in "-" or "+x", yields 0.
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    constexpr long kCeiling = 1'000'000'000;
    long value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        value = std::min(kCeiling, value * 10 + (text[at] - '0'));
    return static_cast<int>(negative ? -value : value);
}

}  // namespace rerov
