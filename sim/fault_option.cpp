/*
 * Turns simulator fault descriptions between their text form and SimFault values. ParseSimFault
 * peels the optional parts off the text from the right, matches what is left against kKinds, and
 * reads each number through ParseNumberText with its own range. SimFaultText walks the same table
 * the other way and writes every part out, so its text parses back to the same fault. kKinds is
 * the one list of kind names that both directions and the error messages share.
 */
#include "sim/fault_option.h"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace rerov::sim {

namespace {

// One row of the name table: the spelling used in fault texts and the kind it stands for.
struct KindName {
    const char* name;
    SimFault::Kind kind;
};

// SimFaultKindNames lists the kinds in this order. Each kind appears once, so a name lookup finds
// at most one row.
constexpr KindName kKinds[] = {
    {"no-reply", SimFault::Kind::NoReply},
    {"late-reply", SimFault::Kind::LateReply},
    {"wrong-command", SimFault::Kind::WrongCommand},
    {"status-ff", SimFault::Kind::StatusFF},
    {"status-fe", SimFault::Kind::StatusFE},
    {"write-fails", SimFault::Kind::WriteFails},
    {"disconnect-during", SimFault::Kind::DisconnectDuring},
};

// The largest report number and delay taken: far beyond any test or demo, small enough
// that no counter overflows.
constexpr uint32_t kMaxReportNumber = 1000000;
constexpr uint32_t kMaxDelayMs = 600000;
// Serves both as the upper bound of a parsed command and as the mask that keeps a printed command
// to two hex digits.
constexpr uint32_t kMaxCommand = 0xFF;

// Returns false so that a parser can report and bail out in one statement; the message is built
// only when the caller passed somewhere to put it.
bool Fail(std::string* error, const std::string& text, const std::string& why) {
    if (error) *error = "bad fault \"" + text + "\": " + why;
    return false;
}

}  // namespace

std::string SimFaultKindNames() {
    std::string names;
    for (const KindName& kind : kKinds) {
        if (!names.empty()) names += ", ";
        names += kind.name;
    }
    return names;
}

std::string SimFaultText(const SimFault& fault) {
    // Stays "?" only for a kind that has no row in kKinds.
    std::string text = "?";
    for (const KindName& kind : kKinds) {
        if (kind.kind == fault.kind) text = kind.name;
    }
    text += "@" + std::to_string(fault.atReport);
    // A negative command means the fault matches any command, and that part is left out; command 9
    // prints as ":0x09".
    if (fault.command >= 0) {
        // Two hex digits, as command bytes are written everywhere else.
        constexpr char kDigits[] = "0123456789abcdef";
        const auto command = static_cast<unsigned>(fault.command) & kMaxCommand;
        text += ":0x";
        text += kDigits[command >> 4];
        text += kDigits[command & 0xF];
    }
    // Only late-reply carries a delay in its text, matching what ParseSimFault accepts.
    if (fault.kind == SimFault::Kind::LateReply) {
        text += "+" + std::to_string(fault.delay.count()) + "ms";
    }
    return text;
}

bool ParseSimFault(const std::string& text, SimFault* fault, std::string* error) {
    // Split from the right: KIND @N :COMMAND +DELAYms, each part after KIND optional.
    std::string rest = text;
    std::string delayText, commandText, reportText;
    bool hasDelay = false, hasCommand = false, hasReport = false;
    // '+' is cut first, then ':', then '@', so each later search sees only the text before the
    // earlier cut. For "late-reply@1:0x03+1500ms" this leaves delay "1500ms", command "0x03",
    // report "1" and kind "late-reply".
    if (const size_t plus = rest.find('+'); plus != std::string::npos) {
        delayText = rest.substr(plus + 1);
        rest.erase(plus);
        hasDelay = true;
    }
    if (const size_t colon = rest.find(':'); colon != std::string::npos) {
        commandText = rest.substr(colon + 1);
        rest.erase(colon);
        hasCommand = true;
    }
    if (const size_t at = rest.find('@'); at != std::string::npos) {
        reportText = rest.substr(at + 1);
        rest.erase(at);
        hasReport = true;
    }
    const KindName* kind = nullptr;
    for (const KindName& candidate : kKinds) {
        if (rest == candidate.name) kind = &candidate;
    }
    if (kind == nullptr) {
        return Fail(error, text,
                    "unknown kind \"" + rest + "\" (kinds: " + SimFaultKindNames() +
                        "; form KIND[@N][:COMMAND][+DELAYms])");
    }
    SimFault parsed;
    parsed.kind = kind->kind;
    // Without @N the fault fires at the first report.
    uint32_t number = 1;
    if (hasReport && !ParseNumberText(reportText, 1, kMaxReportNumber, &number)) {
        return Fail(error, text, "the report number after @ must be 1 or more");
    }
    parsed.atReport = static_cast<int>(number);
    if (hasCommand) {
        if (!ParseNumberText(commandText, 0, kMaxCommand, &number)) {
            return Fail(error, text, "the command after : must be a byte (0-255 or 0x00-0xff)");
        }
        parsed.command = static_cast<int>(number);
    }
    if (hasDelay) {
        if (parsed.kind != SimFault::Kind::LateReply) {
            return Fail(error, text, "only late-reply takes a +DELAYms");
        }
        // The size test needs at least one digit before "ms": "+1500ms" reads 1500, while "+ms"
        // and "+1500" fail.
        const bool unit = delayText.size() > 2 && delayText.ends_with("ms");
        if (!unit ||
            !ParseNumberText(delayText.substr(0, delayText.size() - 2), 0, kMaxDelayMs, &number)) {
            return Fail(error, text, "the delay after + must be milliseconds, e.g. +1500ms");
        }
        parsed.delay = std::chrono::milliseconds(number);
    } else if (parsed.kind == SimFault::Kind::LateReply) {
        parsed.delay = kDefaultLateReplyDelay;
    }
    *fault = parsed;
    return true;
}

bool ParseNumberText(const std::string& text, uint32_t min, uint32_t max, uint32_t* value) {
    int base = 10;
    size_t start = 0;
    // "0x" alone has size 2 and stays decimal. from_chars then stops at the 'x', and the end check
    // refuses it.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        start = 2;
    }
    // Empty text is refused here, including an "@", ":" or "+" with nothing after it.
    if (start >= text.size()) return false;
    // Parsing into 64 bits lets a value past the 32-bit range reach the range check. A value too
    // big even for 64 bits fails with a from_chars error.
    uint64_t parsed = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, parsed, base);
    // The text must be consumed whole: "12a" stops before the 'a' and fails, while "0x1F" reads
    // 31.
    if (ec != std::errc() || end != last || parsed < min || parsed > max) return false;
    *value = static_cast<uint32_t>(parsed);
    return true;
}

}  // namespace rerov::sim
