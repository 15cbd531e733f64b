/*
 * Small text helpers for the commands: whole-string integers, masking of control characters, hex
 * colours, word wrapping and indented JSON on stdout.
 */
#include "cli/cli_text.h"

#include <json/writer.h>

#include <charconv>
#include <iostream>
#include <sstream>

namespace rerov::cli {

std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    // from_chars accepts a leading '-' but not '+' or spaces. The end check rejects "12x", and
    // empty or out-of-range text fails.
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::string Printable(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass through unchanged, so UTF-8 text survives.
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return out;
}

std::string ColorText(const uint8_t* rgb) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 3; ++i) {
        text.push_back(kDigits[rgb[i] >> 4]);
        text.push_back(kDigits[rgb[i] & 0x0F]);
    }
    return text;
}

std::string WrapWords(const std::string& text, size_t indent, size_t width) {
    std::string wrapped;
    std::string line;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        // With indent 2 and width 10, "abc def" fits (2+3+1+3=9). Adding "gh" would make
        // 2+7+1+2=12, so "abc def" is written out first.
        if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
            wrapped += std::string(indent, ' ') + line + '\n';
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // Empty or whitespace-only text gives an empty string.
    if (!line.empty()) wrapped += std::string(indent, ' ') + line + '\n';
    return wrapped;
}

void PrintJson(const Json::Value& root) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["emitUTF8"] = true;
    std::cout << Json::writeString(builder, root) << "\n";
}

}  // namespace rerov::cli
