#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>

namespace rerov::cli {

/// The whole text as a decimal integer; nothing when it holds anything else.
std::optional<int> ParseInt(const std::string& text);

/// The text with control characters shown as '?': names may hold any character, and the
/// line formats must not break on tabs or line ends.
std::string Printable(const std::string& text);

/// Three bytes (red, green, blue) as six lower-case hex digits, "rrggbb".
std::string ColorText(const uint8_t* rgb);

/// Writes the document to stdout, indented, with UTF-8 text as it is, and a line end.
void PrintJson(const Json::Value& root);

}  // namespace rerov::cli
