/*
 * Turns the argument vector into a CommandLine. Arguments starting with "--" are read in order as
 * options until the first one that does not; that one becomes the command, and every later
 * argument is passed to it untouched. An option that takes a value accepts it after '=' or as the
 * next argument. The simulator-tuning options are refused unless --simulate is also given.
 * ParseNumber, ParseHexBytes and HexBytes are the number and byte-text helpers the commands share,
 * and ParseHexBytes reads back what HexBytes writes.
 */
#include "cli/cli_options.h"

#include <cstddef>

#include "sim/fault_option.h"

namespace rerov::cli {

namespace {

// Splits "--name=value" into name and value; value empty and hasValue false without '='.
bool SplitOption(const std::string& arg, std::string* name, std::string* value) {
    // The split is at the first '=', so "--sim-fault=a=b" keeps "a=b" as its value.
    const size_t eq = arg.find('=');
    if (eq == std::string::npos) {
        *name = arg;
        value->clear();
        return false;
    }
    *name = arg.substr(0, eq);
    *value = arg.substr(eq + 1);
    return true;
}

// The largest --sim-latency-us: a second per report is already far slower than any bus.
constexpr uint32_t kMaxSimLatencyUs = 1000000;

// The value of "--name value" or "--name=value"; false with a reason when none follows.
bool OptionValue(const std::vector<std::string>& argv, size_t* i, bool hasValue,
                 const std::string& name, const char* what, std::string* value,
                 std::string* error) {
    // Without '=', the next argument is taken as the value whatever it holds, and *i moves past it
    // so the caller's loop skips it: "--sim-fault --help" takes "--help" as the fault.
    if (!hasValue) {
        if (*i + 1 >= argv.size()) {
            *error = name + " needs " + what;
            return false;
        }
        *value = argv[++*i];
    }
    // This catches both "--name=" and an empty next argument.
    if (value->empty()) {
        *error = name + " needs " + what;
        return false;
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& argv, CommandLine* out, std::string* error) {
    *out = CommandLine{};
    size_t i = 0;
    for (; i < argv.size(); ++i) {
        const std::string& arg = argv[i];
        // Options stop at the first argument without "--", so anything that looks like an option
        // after the command ends up in args, not here.
        if (arg.rfind("--", 0) != 0) break;
        std::string name, value;
        const bool hasValue = SplitOption(arg, &name, &value);
        // "--help=x" has a value and so falls through to "unknown option", as do --receiver and
        // --sim-out-of-reach when given a value.
        if (name == "--help" && !hasValue) {
            out->help = true;
        } else if (name == "--receiver" && !hasValue) {
            out->receiver = true;
        } else if (name == "--simulate") {
            if (!hasValue) {
                if (i + 1 >= argv.size()) {
                    *error = "--simulate needs a device list";
                    return false;
                }
                value = argv[++i];
            }
            out->simulate = true;
            // An empty list ("--simulate=") is accepted here; the list is only checked when the
            // session starts.
            out->simulateList = value;
        } else if (name == "--trace") {
            if (!hasValue) {
                if (i + 1 >= argv.size()) {
                    *error = "--trace needs a file name";
                    return false;
                }
                value = argv[++i];
            }
            if (value.empty()) {
                *error = "--trace needs a file name";
                return false;
            }
            out->traceFile = value;
        } else if (name == "--sim-out-of-reach" && !hasValue) {
            out->simOutOfReach = true;
        } else if (name == "--sim-latency-us") {
            if (!OptionValue(argv, &i, hasValue, name, "a number of microseconds", &value, error)) {
                return false;
            }
            uint32_t latency = 0;
            // The value must lie in 0 to 1000000: "2000000" fails, and the message states that
            // range.
            if (!ParseNumber(value, kMaxSimLatencyUs, &latency)) {
                *error = "--sim-latency-us: \"" + value + "\" is not a number of microseconds (0-" +
                         std::to_string(kMaxSimLatencyUs) + ")";
                return false;
            }
            out->simLatencyUs = latency;
        } else if (name == "--sim-fault") {
            if (!OptionValue(argv, &i, hasValue, name, "a fault (KIND[@N][:COMMAND][+DELAYms])",
                             &value, error)) {
                return false;
            }
            sim::SimFault fault;
            std::string reason;
            if (!sim::ParseSimFault(value, &fault, &reason)) {
                *error = "--sim-fault: " + reason;
                return false;
            }
            out->simFaults.push_back(fault);
        } else {
            *error = "unknown option " + arg;
            return false;
        }
    }
    // i is now either argv.size() or the index of the first argument that is not an option.
    if (i < argv.size()) {
        out->command = argv[i];
        out->args.assign(argv.begin() + static_cast<std::ptrdiff_t>(i) + 1, argv.end());
    }
    // simLatencyUs stays -1 unless the option appeared, so an explicit "--sim-latency-us=0" still
    // counts as a simulator option.
    const bool simOptions = out->simLatencyUs >= 0 || !out->simFaults.empty() || out->simOutOfReach;
    if (simOptions && !out->simulate) {
        *error = "--sim-latency-us, --sim-fault and --sim-out-of-reach need --simulate";
        return false;
    }
    // --help alone is accepted without a command.
    if (out->command.empty() && !out->help) {
        *error = "no command given";
        return false;
    }
    return true;
}

bool ParseNumber(const std::string& text, uint32_t max, uint32_t* value) {
    return sim::ParseNumberText(text, 0, max, value);
}

// "0a:0b", "0a0b" and "0a, 0b" all give {0x0a, 0x0b}. "a 0b" fails because the lone 'a' meets a
// separator, and "0a0" fails at the end because one digit is left over.
bool ParseHexBytes(const std::string& text, std::vector<uint8_t>* bytes) {
    bytes->clear();
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == ',' || c == ':') {
            if (high >= 0) return false;  // a lone digit before a separator
            continue;
        }
        const int digit = HexDigit(c);
        if (digit < 0) return false;
        if (high < 0) {
            high = digit;
        } else {
            // The first digit of a pair is the high nibble: 'a' then 'b' gives 0xab.
            bytes->push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    // An odd number of digits leaves high set, and the whole parse fails. Any bytes already pushed
    // are not removed.
    return high < 0;
}

// {0x0a, 0xff} gives "0a ff"; a length of zero gives an empty string.
std::string HexBytes(const uint8_t* bytes, size_t length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 3);
    for (size_t i = 0; i < length; ++i) {
        if (i > 0) text.push_back(' ');
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

}  // namespace rerov::cli
