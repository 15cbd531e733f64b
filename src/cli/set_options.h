#pragma once
// The options of the family set commands (rerovctl keyboard set-..., mouse set-...): number
// options with their ranges, --json, a command's own options, and the two kinds of error
// line a set command ends with.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rerov::cli {

inline constexpr uint32_t kByteMax = 0xFF;
inline constexpr uint32_t kFlagMax = 1;

// One "--name N" option of a set command: its range and where the value goes.
struct NumberOption {
    const char* name;
    uint32_t max;
    std::optional<uint32_t>* value;
};

// A command's own argument at args[*i] (it may take more, moving *i on): true when it took
// it; false for an argument it does not know, or with *why set for a bad value.
using OtherOption =
    std::function<bool(const std::vector<std::string>& args, size_t* i, std::string* why)>;

// Parses args[first..]: "--name N" options of `options`, "--json" and, through `other`
// (may be empty), anything else the command takes. Returns "" or the reason for a usage
// error.
std::string ParseOptions(const std::vector<std::string>& args, size_t first,
                         const std::vector<NumberOption>& options, bool* asJson,
                         const OtherOption& other);

// "--color RRGGBB" as an OtherOption: the three bytes go to *color.
OtherOption ColorOption(std::vector<uint8_t>* color);

// The error lines of `family`'s `command`: a usage error (exit 2, pointing at the help)
// and a failure (exit 1). Each prints one line on stderr and returns the exit code.
struct CommandErrors {
    std::string family;
    std::string command;
    int Refuse(const std::string& message) const;
    int Fail(const std::string& message) const;
};

}  // namespace rerov::cli
