/*
 * Builds the macro blob. It turns macro file events into MacroBlobEvent values, sizes the blob
 * from each macro's event count, reports an overflow in whole events, and packs the header, offset
 * table and records little-endian. EncodeMacroBlob sizes the blob with MacroBlobSize first, so the
 * length field it writes equals the size MacroBlobSize gives for the same counts.
 */
#include "devices/macro_blob.h"

#include <limits>

#include "profiles/json_access.h"

namespace rerov {

namespace {

// Writes the low 16 bits of `value`, low byte first, and drops higher bits. The encoder checks
// that the total fits, so offsets and counts below it fit too.
void PutU16(std::vector<uint8_t>* blob, size_t at, size_t value) {
    (*blob)[at] = static_cast<uint8_t>(value & 0xFF);
    (*blob)[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// Examples: "  -5ms" gives 0x10000 - 5 = 65531, and "70000" gives 70000 mod 65536 = 4464.
uint16_t DelayLow16(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Arithmetic modulo 2^16 keeps exactly the low 16 bits of any length of number.
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = (value * 10 + static_cast<uint32_t>(text[i] - '0')) & 0xFFFF;
    }
    // Negation modulo 2^16; a value of 0 stays 0 through the final mask.
    if (negative) value = (0x10000 - value) & 0xFFFF;
    return static_cast<uint16_t>(value);
}

MacroBlobEvent MacroBlobEventFromJson(const Json::Value& event) {
    MacroBlobEvent out;
    // A non-object element gives the all-zero release event.
    if (!event.isObject()) return out;
    // Only the low byte survives, so 258 becomes 2.
    out.type = static_cast<uint8_t>(json::ToInt64(json::Member(event, "Type")));
    out.button = static_cast<uint8_t>(json::ToInt64(json::Member(event, "Button")));
    const Json::Value& action = json::Member(event, "Action");
    out.down = action.isString() && action.asString() == "down";
    const Json::Value& delay = json::Member(event, "Delay");
    if (delay.isString()) {
        out.delay = DelayLow16(delay.asString());
    } else if (delay.isIntegral()) {
        out.delay = static_cast<uint16_t>(json::ToInt64(delay));
    }
    return out;
}

// For example, two macros of 3 and 0 events take 16 + (2 + 4 + 12) + (2 + 4 + 0) = 40 bytes.
size_t MacroBlobSize(const std::vector<size_t>& eventCounts) {
    size_t total = kMacroBlobHeaderSize;
    for (size_t count : eventCounts) {
        total += kMacroOffsetSize + kMacroRecordHeaderSize + kMacroEventSize * count;
    }
    return total;
}

int MacroOverflow(size_t total, size_t capacity) {
    if (total <= capacity) return 0;
    // Counts whole events and adds one even on an exact multiple: 5 bytes over gives 5 / 4 + 1 =
    // 2, and 8 over gives 3.
    const size_t over = (total - capacity) / kMacroEventSize + 1;
    return over > static_cast<size_t>(std::numeric_limits<int>::max())
               ? std::numeric_limits<int>::max()
               : static_cast<int>(over);
}

std::vector<uint8_t> EncodeMacroBlob(const std::vector<MacroBlobMacro>& macros) {
    std::vector<size_t> counts;
    counts.reserve(macros.size());
    for (const MacroBlobMacro& macro : macros) counts.push_back(macro.size());
    const size_t total = MacroBlobSize(counts);
    // The length field is 16 bits, so a larger blob is returned empty instead of being written
    // with a wrapped length.
    if (total > std::numeric_limits<uint16_t>::max()) return {};

    std::vector<uint8_t> blob(total, 0);
    PutU16(&blob, 0, kMacroBlobMagic);
    PutU16(&blob, 2, total);
    PutU16(&blob, 4, macros.size());
    // Records start right after the offset table, and each next record starts where the previous
    // one's events ended.
    size_t record = kMacroBlobHeaderSize + kMacroOffsetSize * macros.size();
    for (size_t m = 0; m < macros.size(); ++m) {
        PutU16(&blob, kMacroBlobHeaderSize + kMacroOffsetSize * m, record);
        PutU16(&blob, record, macros[m].size());
        size_t at = record + kMacroRecordHeaderSize;
        for (const MacroBlobEvent& event : macros[m]) {
            PutU16(&blob, at, event.delay);
            // Type keeps bits 0-6, and bit 7 carries the press flag.
            blob[at + 2] =
                static_cast<uint8_t>((event.type & 0x7F) | (event.down ? kMacroPressBit : 0));
            blob[at + 3] = event.button;
            at += kMacroEventSize;
        }
        record = at;
    }
    return blob;
}

}  // namespace rerov
