// rerovctl app screenshot FILE | app ui list [--json] | app ui click NAME |
// app ui select NAME INDEX | app ui text NAME VALUE | app ui value NAME N

#include "cli/app_ui_command.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <charconv>
#include <iostream>

#include "app_channel/ipc_protocol.h"
#include "cli/app_command_channel.h"
#include "cli/cli_session.h"

namespace rerov::cli {

namespace {

// Longest text shown in a cell of the plain list; --json has it whole.
constexpr int kCellTextChars = 40;

// The usage for the ui subcommands; every malformed ui command line ends here with the usage exit
// code.
int Usage() {
    PrintError(
        "usage: app ui list [--json] | app ui click NAME | app ui select NAME INDEX | "
        "app ui text NAME VALUE | app ui value NAME N");
    return kExitUsage;
}

// A whole decimal int: a leading minus is allowed, and an empty text, a plus sign, spaces,
// trailing characters or overflow all fail.
bool ParseInt(const std::string& text, int* value) {
    const char* end = text.data() + text.size();
    const auto [last, status] = std::from_chars(text.data(), end, *value);
    return status == std::errc() && last == end && !text.empty();
}

// A request that names its target control in "name".
QJsonObject Request(const char* type, const std::string& name) {
    return QJsonObject{{QStringLiteral("type"), QLatin1String(type)},
                       {QStringLiteral("name"), QString::fromStdString(name)}};
}

// Every row of the list, page by page.
int FetchControls(QJsonArray* rows) {
    // Pages start at row 0; each reply adds its "controls" and, when there are more rows, gives
    // the first row of the next page in "next".
    int from = 0;
    for (;;) {
        QJsonObject reply;
        const int code =
            AskProgram(QJsonObject{{QStringLiteral("type"), QLatin1String(ipc::kAppUiList)},
                                   {QStringLiteral("from"), from}},
                       &reply);
        if (code != kExitOk) return code;
        const QJsonArray page = reply.value(QStringLiteral("controls")).toArray();
        for (const QJsonValue& row : page) rows->append(row);
        // A reply without "next" is the last page.
        if (!reply.contains(QStringLiteral("next"))) return kExitOk;
        // A missing or non-numeric "next" reads as -1. Requiring next > from means the loop moves
        // forward on every page and can never ask for the same page twice.
        const int next = reply.value(QStringLiteral("next")).toInt(-1);
        if (next <= from) {
            PrintError("the program sent a broken page of the control list");
            return kExitFailure;
        }
        from = next;
    }
}

// Newlines become spaces so a cell stays on one line. Text longer than 40 UTF-16 units keeps its
// first 37 and gets "...", which makes exactly 40.
std::string Cut(const QString& text) {
    QString shown = text;
    shown.replace(u'\n', u' ');
    if (shown.size() > kCellTextChars)
        shown = shown.left(kCellTextChars - 3) + QStringLiteral("...");
    return shown.toStdString();
}

// "checked", "selected", "-" ...
std::string StateCell(const QJsonObject& row) {
    // A row with both flags shows only "checked".
    if (row.contains(QStringLiteral("checked"))) {
        return row.value(QStringLiteral("checked")).toBool() ? "checked" : "unchecked";
    }
    if (row.contains(QStringLiteral("selected"))) {
        return row.value(QStringLiteral("selected")).toBool() ? "selected" : "unselected";
    }
    return "-";
}

// Item "#2 of 5", value "30 in 0..100", a key's light "light #FF8030 at 255", then the text
// in quotes.
std::string ValueCell(const QJsonObject& row) {
    std::string cell;
    // A missing or non-numeric member prints as 0.
    const auto number = [&row](const char* key) {
        return std::to_string(row.value(QLatin1String(key)).toInt());
    };
    // Later members overwrite the cell: "value" replaces an index, and "light" replaces both.
    // {"value":30,"minimum":0,"maximum":100,"text":"Vol"} gives: 30 in 0..100 "Vol".
    if (row.contains(QStringLiteral("index"))) {
        cell = "#" + number("index") + " of " + number("count");
    }
    if (row.contains(QStringLiteral("value"))) {
        cell = number("value");
        if (row.contains(QStringLiteral("minimum"))) {
            cell += " in " + number("minimum") + ".." + number("maximum");
        }
    }
    if (row.contains(QStringLiteral("light"))) {
        cell = "light " + row.value(QStringLiteral("light")).toString().toStdString() + " at " +
               number("lightLevel");
    }
    if (row.contains(QStringLiteral("text"))) {
        // The text is appended with a space after any number part, or stands alone when there is
        // none.
        if (!cell.empty()) cell += ' ';
        cell += '"' + Cut(row.value(QStringLiteral("text")).toString()) + '"';
    }
    return cell;
}

// A table with a header line; columns as wide as their widest cell.
void PrintTable(const QJsonArray& rows) {
    // The header is the first line, so the column widths also cover the header words.
    std::vector<std::vector<std::string>> lines = {
        {"WINDOW", "NAME", "CLASS", "SHOWN", "ENABLED", "STATE", "TEXT / VALUE"}};
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        lines.push_back({row.value(QStringLiteral("window")).toString().toStdString(),
                         row.value(QStringLiteral("name")).toString().toStdString(),
                         row.value(QStringLiteral("class")).toString().toStdString(),
                         row.value(QStringLiteral("visible")).toBool() ? "yes" : "no",
                         row.value(QStringLiteral("enabled")).toBool() ? "yes" : "no",
                         StateCell(row), ValueCell(row)});
    }
    // The seven header cells fix the column count; every row pushed above has seven cells too.
    std::vector<size_t> widths(lines.front().size(), 0);
    for (const auto& line : lines) {
        for (size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], line[i].size());
    }
    for (const auto& line : lines) {
        std::string text;
        for (size_t i = 0; i < line.size(); ++i) {
            text += line[i];
            // Each cell is padded to two spaces past its column's widest cell, and the last column
            // is not padded: a cell "Main" in a column 6 wide gets 4 spaces.
            if (i + 1 < line.size()) text += std::string(widths[i] - line[i].size() + 2, ' ');
        }
        std::cout << text << '\n';
    }
}

int List(const std::vector<std::string>& args) {
    // args[0] is "list" itself, so the flag is at index 1.
    const bool json = args.size() == 2 && args[1] == "--json";
    if (args.size() > 2 || (args.size() == 2 && !json)) return Usage();
    QJsonArray rows;
    const int code = FetchControls(&rows);
    if (code != kExitOk) return code;
    if (json) {
        // The JSON form prints every row whole, with no text cut.
        std::cout << QJsonDocument(rows).toJson(QJsonDocument::Indented).toStdString();
    } else {
        PrintTable(rows);
    }
    return kExitOk;
}

int Act(const std::vector<std::string>& args) {
    // RunUiCommand has already ruled out an empty `args`, so args[0] exists.
    const std::string& verb = args[0];
    QJsonObject reply;
    if (verb == "click") {
        if (args.size() != 2) return Usage();
        return AskProgram(Request(ipc::kAppUiClick, args[1]), &reply);
    }
    // text, select and value all need NAME and one more argument.
    if (args.size() != 3) return Usage();
    if (verb == "text") {
        QJsonObject request = Request(ipc::kAppUiText, args[1]);
        request.insert(QStringLiteral("text"), QString::fromStdString(args[2]));
        return AskProgram(request, &reply);
    }
    int number = 0;
    const bool select = verb == "select";
    // Any other verb gives the usage before its number is parsed.
    if (!select && verb != "value") return Usage();
    if (!ParseInt(args[2], &number)) {
        PrintError((select ? "INDEX" : "N") + std::string(" must be a whole number, not ") +
                   args[2]);
        return kExitUsage;
    }
    QJsonObject request = Request(select ? ipc::kAppUiSelect : ipc::kAppUiValue, args[1]);
    // The number goes under "index" for select and under "value" for value.
    request.insert(select ? QStringLiteral("index") : QStringLiteral("value"), number);
    return AskProgram(request, &reply);
}

}  // namespace

int RunScreenshotCommand(const std::vector<std::string>& args) {
    // Exactly one argument, which must not be empty.
    if (args.size() != 1 || args[0].empty()) {
        PrintError("usage: app screenshot FILE");
        return kExitUsage;
    }
    // The program runs in a folder of its own: it gets the whole path.
    const QString path =
        QDir::cleanPath(QFileInfo(QString::fromLocal8Bit(args[0].c_str())).absoluteFilePath());
    QJsonObject reply;
    const int code =
        AskProgram(QJsonObject{{QStringLiteral("type"), QLatin1String(ipc::kAppScreenshot)},
                               {QStringLiteral("path"), path}},
                   &reply);
    if (code != kExitOk) return code;
    // Width, height and window come from the reply; missing members print as 0 or empty.
    std::cout << "saved " << path.toStdString() << ": "
              << reply.value(QStringLiteral("width")).toInt() << "x"
              << reply.value(QStringLiteral("height")).toInt() << " of "
              << reply.value(QStringLiteral("window")).toString().toStdString() << '\n';
    return kExitOk;
}

int RunUiCommand(const std::vector<std::string>& args) {
    if (args.empty()) return Usage();
    // Only "list" is handled here; every other first word, known or not, goes to Act.
    if (args[0] == "list") return List(args);
    return Act(args);
}

}  // namespace rerov::cli
