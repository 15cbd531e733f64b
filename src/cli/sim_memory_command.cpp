// rerovctl sim memory DEVICE [AREA] [--json]

#include "cli/sim_memory_command.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>

#include "app_channel/ipc_protocol.h"
#include "cli/app_command_channel.h"
#include "cli/cli_session.h"
#include "sim/device_memory.h"
#include "sim/virtual_nodes.h"

namespace rerov::cli {

namespace {

// Each dump line holds up to 16 bytes, in two groups of 8. A 34-byte section therefore takes three
// lines: 16, 16 and then 2 bytes.
constexpr size_t kDumpBytesPerLine = 16;
constexpr size_t kDumpGroupBytes = 8;

// Prints the usage message and gives exit code 2. A malformed flag or the wrong word count ends
// here, but an unknown device does not.
int Usage() {
    PrintError(
        "usage: sim memory DEVICE [AREA] [--json] (without AREA, or with --help: the areas of "
        "DEVICE)");
    return kExitUsage;
}

// The one device --simulate names `name`, or a message listing the valid ones.
bool ParseDevice(const std::string& name, sim::SimPath* path) {
    std::vector<sim::SimPath> paths;
    std::string error;
    // A comma is rejected before parsing, so "keyboard,mouse" fails as one device name even though
    // the list parser would accept it. A parse that sets no error message falls back to the
    // generic text.
    if (name.find(',') != std::string::npos || !sim::ParseSimPathList(name, &paths, &error) ||
        paths.size() != 1) {
        PrintError("sim memory: " + (error.empty() ? "one device name expected" : error));
        return false;
    }
    *path = paths.front();
    return true;
}

// The areas of a device, from this program's own copy of the simulator: the running
// program was built from the same sources.
int ListAreas(const std::string& device, sim::SimPath path) {
    const std::vector<sim::MemoryAreaName> areas = sim::MemoryAreasOf(path);
    std::cout << "memory areas of " << device << " (rerovctl sim memory " << device
              << " AREA [--json]):\n";
    for (const sim::MemoryAreaName& area : areas) {
        std::string name = area.name;
        // Pads each name to at least 16 characters and always leaves two or more spaces after it.
        // "info" becomes 16 characters, while a 15-character name becomes 17.
        name.resize(std::max<size_t>(name.size() + 2, 16), ' ');
        std::cout << "  " << name << area.description << '\n';
    }
    return kExitOk;
}

// A missing or empty "hex" value gives no bytes. Such a section prints as "0 bytes" followed by no
// dump lines.
std::vector<uint8_t> FromHex(const QString& hex) {
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    return {bytes.begin(), bytes.end()};
}

// Hex dump lines of `bytes`, 16 a line, "  0040  0a 0b ... 0f  10 11 ...": the address of
// the line's first byte (counted from `address`), then the bytes with one extra space after
// the eighth.
std::vector<std::string> HexDumpLines(const std::vector<uint8_t>& bytes, size_t address) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::vector<std::string> lines;
    for (size_t start = 0; start < bytes.size(); start += kDumpBytesPerLine) {
        char offset[32];
        // The address is printed with at least four hex digits and grows wider past 0xffff, so
        // later columns shift on large areas.
        std::snprintf(offset, sizeof offset, "  %04zx", address + start);
        std::string line = offset;
        for (size_t i = start; i < bytes.size() && i < start + kDumpBytesPerLine; ++i) {
            // The byte at position 0 or 8 within the line gets two spaces before it, and every
            // other byte gets one. This produces the gap between the two groups of eight.
            line += (i - start) % kDumpGroupBytes == 0 ? "  " : " ";
            // Writes the high nibble, then the low one, so 0x8a prints as "8a".
            line += kDigits[bytes[i] >> 4];
            line += kDigits[bytes[i] & 0x0F];
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// keyboard info: the information block (...)
//   customSlots: 8
//   keyPositions: 138
//
// information block, 34 bytes at 0x0000:
//   0000  01 05 01 00 03 8a 10 08  00 ...
void PrintPlain(const QJsonObject& reply) {
    std::cout << reply.value(QStringLiteral("device")).toString().toStdString() << ' '
              << reply.value(QStringLiteral("area")).toString().toStdString() << ": "
              << reply.value(QStringLiteral("description")).toString().toStdString() << '\n';
    const QJsonObject values = reply.value(QStringLiteral("values")).toObject();
    // The named values are printed in the order the JSON object iterates its keys, not in the
    // order the program sent them.
    for (auto it = values.begin(); it != values.end(); ++it) {
        std::cout << "  " << it.key().toStdString() << ": " << it.value().toInteger() << '\n';
    }
    for (const QJsonValue& value : reply.value(QStringLiteral("sections")).toArray()) {
        const QJsonObject section = value.toObject();
        const std::vector<uint8_t> bytes = FromHex(section.value(QStringLiteral("hex")).toString());
        // A missing or negative address is clamped to 0 before it is used as a size_t.
        const auto address = static_cast<size_t>(
            std::max<qint64>(0, section.value(QStringLiteral("address")).toInteger()));
        char where[32];
        std::snprintf(where, sizeof where, "0x%04zx", address);
        std::cout << '\n'
                  << section.value(QStringLiteral("title")).toString().toStdString() << ", "
                  << bytes.size() << (bytes.size() == 1 ? " byte" : " bytes") << " at " << where
                  << ":\n";
        for (const std::string& line : HexDumpLines(bytes, address)) std::cout << line << '\n';
    }
}

// The reply is taken by value, so removing the envelope fields here leaves the caller's object
// unchanged.
void PrintJson(QJsonObject reply) {
    // The reply's envelope is the channel's business, not the caller's.
    reply.remove(QStringLiteral("type"));
    reply.remove(QStringLiteral("ok"));
    std::cout << QJsonDocument(reply).toJson(QJsonDocument::Indented).toStdString();
}

}  // namespace

int RunSimMemoryCommand(const std::vector<std::string>& args) {
    std::vector<std::string> words;
    bool json = false;
    bool help = false;
    // Flags may come anywhere among the words and may repeat. Any other word starting with "--" is
    // a usage error.
    for (const std::string& arg : args) {
        if (arg == "--json") {
            json = true;
        } else if (arg == "--help") {
            help = true;
        } else if (arg.rfind("--", 0) == 0) {
            return Usage();
        } else {
            words.push_back(arg);
        }
    }
    // Expects either DEVICE alone or DEVICE with AREA.
    if (words.empty() || words.size() > 2) return Usage();
    sim::SimPath path{};
    // A bad device name exits with 1, not the usage code. The error message already lists what was
    // wrong.
    if (!ParseDevice(words[0], &path)) return kExitFailure;
    // Listing areas does not need the running program, and --json is ignored on this path.
    if (help || words.size() == 1) return ListAreas(words[0], path);

    const QJsonObject request{{QStringLiteral("type"), QLatin1String(ipc::kSimMemory)},
                              {QStringLiteral("device"), QString::fromStdString(words[0])},
                              {QStringLiteral("area"), QString::fromStdString(words[1])}};
    QJsonObject reply;
    const int code = AskProgram(request, &reply);
    // A failure from AskProgram, such as no running program or a refusal, is passed on unchanged
    // and nothing is printed here.
    if (code != kExitOk) return code;
    json ? PrintJson(reply) : PrintPlain(reply);
    return kExitOk;
}

}  // namespace rerov::cli
