// rerovctl sim plug|unplug DEVICE | sim reach keyboard|mouse on|off | sim memory ... |
// sim trace start FILE | sim trace stop | sim timing | sim key keyboard POSITION down|up |
// sim onboard keyboard N [--field M] | sim onboard mouse N [--stage S] |
// sim onboard mousepad|headset N | sim changed DEVICE | sim set DEVICE param OFFSET VALUE |
// sim report DEVICE VALUE |
// sim fault DEVICE FAULT|clear

#include "cli/sim_command.h"

#include <QFileInfo>
#include <QJsonObject>
#include <iostream>

#include "app_channel/ipc_protocol.h"
#include "cli/app_command_channel.h"
#include "cli/cli_options.h"
#include "cli/cli_session.h"
#include "cli/sim_memory_command.h"
#include "sim/fault_option.h"
#include "sim/sim_models.h"
#include "sim/simulated_bus.h"

namespace rerov::cli {

namespace {

// "sim onboard keyboard N [--field VALUE] | ... | sim onboard mousepad|headset N": each
// device whose profile reports carry a field alone, the others together.
std::string OnboardUsage() {
    std::string usage;
    for (const sim::SimModelRegistration& model : sim::SimModels()) {
        const char* option = model.profileField.option;
        if (*option != '\0') {
            usage += std::string("sim onboard ") + model.name + " N [" + option + " VALUE] | ";
        }
    }
    return usage + "sim onboard " +
           sim::SimModelNames([](const auto& m) { return *m.profileField.option == '\0'; }, "|") +
           " N";
}

int Usage() {
    const std::string withEvents =
        sim::SimModelNames([](const auto& model) { return model.hasEvents; }, "|");
    PrintError(
        "usage: sim plug|unplug keyboard|keyboard-receiver|mouse|mouse-receiver|mousepad|"
        "headset | sim reach keyboard|mouse on|off | sim memory DEVICE [AREA] [--json] | "
        "sim trace start FILE | sim trace stop | sim timing | "
        "sim key keyboard POSITION down|up | " +
        OnboardUsage() + " | sim changed " + withEvents + " | sim set " +
        sim::SimModelNames([](const auto&) { return true; }, "|") +
        " param OFFSET VALUE | sim report " + withEvents +
        " VALUE | sim fault DEVICE FAULT|clear (mouse-receiver names the mouse too)");
    return kExitUsage;
}

// One known --simulate device name, checked here so that a typo is a usage error.
bool KnownDevice(const std::string& name) {
    std::vector<sim::SimPath> paths;
    std::string error;
    return name.find(',') == std::string::npos && sim::ParseSimPathList(name, &paths, &error) &&
           paths.size() == 1;
}

// sim trace start FILE | sim trace stop. The program opens the file, so a relative name is
// made absolute here, against the caller's working folder.
int RunTrace(const std::vector<std::string>& args) {
    QJsonObject request;
    if (args.size() == 3 && args[1] == "start" && !args[2].empty()) {
        const QString file = QFileInfo(QString::fromLocal8Bit(args[2].c_str())).absoluteFilePath();
        request = {{QStringLiteral("type"), QLatin1String(ipc::kSimTraceStart)},
                   {QStringLiteral("file"), file}};
    } else if (args.size() == 2 && args[1] == "stop") {
        request = {{QStringLiteral("type"), QLatin1String(ipc::kSimTraceStop)}};
    } else {
        return Usage();
    }
    QJsonObject reply;
    const int code = AskProgram(request, &reply);
    if (code != kExitOk) return code;
    const std::string file =
        reply.value(QStringLiteral("file")).toString().toLocal8Bit().toStdString();
    if (args[1] == "start") {
        std::cout << "tracing to " << file << '\n';
    } else {
        std::cout << "trace stopped: " << reply.value(QStringLiteral("lines")).toInteger()
                  << " reports in " << file << '\n';
    }
    return kExitOk;
}

// sim timing: the count of command reports the simulated firmware refused for their timing.
int RunTiming(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage();
    QJsonObject reply;
    const int code = AskProgram({{QStringLiteral("type"), QLatin1String(ipc::kSimTiming)}}, &reply);
    if (code != kExitOk) return code;
    std::cout << "timing violations: " << reply.value(QStringLiteral("violations")).toInteger()
              << '\n';
    return kExitOk;
}

// sim fault DEVICE FAULT | sim fault DEVICE clear. FAULT is read by the parser of
// --sim-fault here, so a typo is a usage error, and again by the program, which arms it.
int RunFault(const std::vector<std::string>& args) {
    if (args.size() != 3) return Usage();
    const std::string& device = args[1];
    if (!KnownDevice(device)) {
        PrintError("sim fault: unknown device \"" + device + "\"");
        return kExitUsage;
    }
    const bool clear = args[2] == "clear";
    sim::SimFault fault;
    std::string reason;
    if (!clear && !sim::ParseSimFault(args[2], &fault, &reason)) {
        PrintError("sim fault: " + reason);
        return kExitUsage;
    }
    QJsonObject request = {
        {QStringLiteral("type"), QLatin1String(clear ? ipc::kSimFaultClear : ipc::kSimFault)},
        {QStringLiteral("device"), QString::fromStdString(device)}};
    if (!clear) request.insert(QStringLiteral("fault"), QString::fromStdString(args[2]));
    QJsonObject reply;
    const int code = AskProgram(request, &reply);
    if (code != kExitOk) return code;
    if (clear) {
        const qint64 cleared = reply.value(QStringLiteral("cleared")).toInteger();
        std::cout << "cleared " << cleared << (cleared == 1 ? " armed fault" : " armed faults")
                  << " of " << device << '\n';
    } else {
        std::cout << "armed " << reply.value(QStringLiteral("armed")).toString().toStdString()
                  << " on " << device << '\n';
    }
    return kExitOk;
}

// A number argument in [0, max]; a usage message naming it otherwise.
bool Argument(const std::string& text, uint32_t max, const char* what, uint32_t* value) {
    if (ParseNumber(text, max, value)) return true;
    PrintError("sim: " + std::string(what) + " must be 0-" + std::to_string(max) + ", not \"" +
               text + "\"");
    return false;
}

// The devices' own events and changes: sim key | onboard | changed | set | report, on the
// devices as sim_models.h registers them (the mouse's two names stand for the one mouse
// behind its cable and its receiver). Only the keyboard has keys, only a device with an event
// collection reports changes; the ranges are checked here so a typo is a usage error, and
// again by the program.
bool DeviceRequest(const std::vector<std::string>& args, QJsonObject* request) {
    const std::string& verb = args[0];
    if (args.size() < 2) return false;
    const sim::SimModelRegistration* target = sim::FindSimModel(args[1]);
    if (target == nullptr) return false;
    const char* fieldOption = target->profileField.option;
    const auto profiles = static_cast<uint32_t>(target->profileCount);
    const auto parameterBytes = static_cast<uint32_t>(target->parameterAreaSize);
    const QString device = QString::fromStdString(args[1]);
    uint32_t number = 0;
    if (verb == "key" && args.size() == 4 && target->device == sim::SimDevice::Keyboard &&
        (args[3] == "down" || args[3] == "up")) {
        if (!Argument(args[2], 0xFF, "a key position", &number)) return false;
        *request = {{QStringLiteral("type"), QLatin1String(ipc::kSimKey)},
                    {QStringLiteral("device"), device},
                    {QStringLiteral("position"), static_cast<int>(number)},
                    {QStringLiteral("down"), args[3] == "down"}};
        return true;
    }
    if (verb == "onboard" && (args.size() == 3 || (args.size() == 5 && *fieldOption != '\0' &&
                                                   args[3] == fieldOption))) {
        if (!Argument(args[2], profiles - 1, "the onboard profile", &number)) {
            return false;
        }
        *request = {{QStringLiteral("type"), QLatin1String(ipc::kSimOnboard)},
                    {QStringLiteral("device"), device},
                    {QStringLiteral("profile"), static_cast<int>(number)}};
        if (args.size() == 5) {
            const uint32_t limit = sim::SimulatedBus::ProfileFieldLimit(target->device);
            if (!Argument(args[4], limit - 1, fieldOption + 2, &number)) return false;
            request->insert(QStringLiteral("field"), static_cast<int>(number));
        }
        return true;
    }
    if (verb == "changed" && args.size() == 2 && target->hasEvents) {
        *request = {{QStringLiteral("type"), QLatin1String(ipc::kSimChanged)},
                    {QStringLiteral("device"), device}};
        return true;
    }
    if (verb == "set" && args.size() == 5 && args[2] == "param") {
        uint32_t value = 0;
        if (!Argument(args[3], parameterBytes - 1, "the parameter offset", &number) ||
            !Argument(args[4], 0xFF, "the value", &value)) {
            return false;
        }
        *request = {{QStringLiteral("type"), QLatin1String(ipc::kSimParam)},
                    {QStringLiteral("device"), device},
                    {QStringLiteral("offset"), static_cast<int>(number)},
                    {QStringLiteral("value"), static_cast<int>(value)}};
        return true;
    }
    if (verb == "report" && args.size() == 3 && target->hasEvents) {
        if (!Argument(args[2], 0xFFFF, "the report value", &number)) return false;
        *request = {{QStringLiteral("type"), QLatin1String(ipc::kSimReport)},
                    {QStringLiteral("device"), device},
                    {QStringLiteral("value"), static_cast<int>(number)}};
        return true;
    }
    return false;
}

bool IsDeviceVerb(const std::string& verb) {
    return verb == "key" || verb == "onboard" || verb == "changed" || verb == "set" ||
           verb == "report";
}

}  // namespace

int RunSimCommand(const std::vector<std::string>& args) {
    if (!args.empty() && args[0] == "memory")
        return RunSimMemoryCommand({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "trace") return RunTrace(args);
    if (!args.empty() && args[0] == "timing") return RunTiming(args);
    if (!args.empty() && args[0] == "fault") return RunFault(args);
    if (!args.empty() && IsDeviceVerb(args[0])) {
        QJsonObject request;
        if (!DeviceRequest(args, &request)) return Usage();
        QJsonObject reply;
        return AskProgram(request, &reply);
    }
    if (args.size() < 2) return Usage();
    const std::string& verb = args[0];
    const QString device = QString::fromStdString(args[1]);
    QJsonObject request;
    if ((verb == "plug" || verb == "unplug") && args.size() == 2) {
        if (!KnownDevice(args[1])) {
            PrintError("sim: unknown device " + args[1]);
            return Usage();
        }
        request = {{QStringLiteral("type"),
                    QLatin1String(verb == "plug" ? ipc::kSimPlug : ipc::kSimUnplug)},
                   {QStringLiteral("device"), device}};
    } else if (verb == "reach" && args.size() == 3 &&
               (args[1] == "keyboard" || args[1] == "mouse") &&
               (args[2] == "on" || args[2] == "off")) {
        request = {{QStringLiteral("type"), QLatin1String(ipc::kSimReach)},
                   {QStringLiteral("device"), device},
                   {QStringLiteral("on"), args[2] == "on"}};
    } else {
        return Usage();
    }
    QJsonObject reply;
    return AskProgram(request, &reply);
}

}  // namespace rerov::cli
