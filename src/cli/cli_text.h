#pragma once

#include <json/value.h>

#include <cstddef>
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

/// The words of `text` in lines of at most `width` columns (a longer word alone on its
/// line), each indented by `indent` spaces and ended by a line end.
std::string WrapWords(const std::string& text, size_t indent, size_t width);

/// Writes the document to stdout, indented, with UTF-8 text as it is, and a line end.
void PrintJson(const Json::Value& root);

}  // namespace rerov::cli
