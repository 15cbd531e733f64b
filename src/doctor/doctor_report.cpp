// The two forms of the doctor's report: lines for people and a JSON object.
#include <json/json.h>

#include <memory>
#include <sstream>

#include "doctor/doctor.h"

namespace rerov::doctor {

const char* SeverityWord(Severity severity) {
    switch (severity) {
        case Severity::Ok:
            return "ok";
        case Severity::Limited:
            return "limited";
        case Severity::Fatal:
            return "cannot work";
    }
    // This line is reached only for a value outside the three enumerators, because every listed
    // case returns.
    return "?";
}

std::string ShellQuote(const std::string& text) {
    // Only a nonempty text made entirely of these characters stays unquoted. An empty text fails
    // this test and comes out as ''.
    const bool plain = !text.empty() && text.find_first_not_of(
                                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789/._-+:=@%,") == std::string::npos;
    if (plain) return text;
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            // A single quote cannot appear inside single quotes, so the quote is closed, an
            // escaped quote is added, and the quote is reopened: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string FormatText(const std::vector<Finding>& findings) {
    std::ostringstream text;
    for (const Finding& finding : findings) {
        text << '[' << SeverityWord(finding.severity) << "] " << finding.what << '\n';
        if (!finding.fix.empty()) text << "    fix: " << finding.fix << '\n';
    }
    // The summary comes from ExitStatusOf, the same value FormatJson writes as "status", so the
    // two forms agree.
    switch (ExitStatusOf(findings)) {
        case 0:
            text << "All is well.\n";
            break;
        case 1:
            text << "The program works; a feature is limited (see above).\n";
            break;
        default:
            text
                << "The program cannot work until the findings marked \"cannot work\" are fixed.\n";
            break;
    }
    return text.str();
}

std::string FormatJson(const std::vector<Finding>& findings) {
    Json::Value root(Json::objectValue);
    root["status"] = ExitStatusOf(findings);
    // The array is stored in root first and filled through this reference, so root already holds
    // the full list when it is written.
    Json::Value& list = root["findings"] = Json::Value(Json::arrayValue);
    for (const Finding& finding : findings) {
        Json::Value item(Json::objectValue);
        item["check"] = finding.check;
        item["severity"] = SeverityWord(finding.severity);
        item["what"] = finding.what;
        item["fix"] = finding.fix;
        list.append(item);
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["emitUTF8"] = true;
    // The newline is added so the JSON ends like the text form does.
    return Json::writeString(builder, root) + "\n";
}

}  // namespace rerov::doctor
