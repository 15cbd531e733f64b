/*
 * Dispatches each IPC request to a handler by its "type" string and turns the handler's result
 * into a reply. HandleRequest looks the type up in the kRequests table. Most handlers here refuse
 * when their target is missing (the app for window requests, the simulator for sim requests). They
 * then validate their JSON arguments with small helpers, call the target, and wrap the result in
 * OkReply or ErrorReply. Quit sets the outcome flag that asks the caller to end the program after
 * replying. StateToJson serialises the app state for app.state.
 */
#include "app_channel/ipc_requests.h"

#include <QDir>
#include <QJsonArray>
#include <QLatin1String>
#include <cmath>
#include <limits>

#include "app_channel/ipc_protocol.h"
#include "app_channel/ipc_ui_requests.h"

namespace rerov::ipc {

namespace {

// The refusal text for every sim request when there is no simulator target, that is, when
// targets.sim is null.
const QString kNotSimulated =
    QStringLiteral("the program was not started with --simulate; sim commands need it");
const QString kNoWindow = QStringLiteral("the window is not ready yet");

// The false flag means the program keeps running after the reply.
RequestOutcome Reply(QJsonObject reply) { return RequestOutcome{std::move(reply), false}; }
RequestOutcome Refuse(const QString& text) { return Reply(ErrorReply(text)); }

RequestOutcome Activate(const QJsonObject&, const RequestTargets& targets) {
    // A second start while the first is still starting: the first pass of the device scan
    // shows the window anyway, so there is nothing to wait for.
    if (targets.app) targets.app->BringToFront();
    // Without an app the request still succeeds, so a second start never gets a refusal here.
    return Reply(OkReply());
}

RequestOutcome State(const QJsonObject&, const RequestTargets& targets) {
    // Window requests are refused until an app target exists; the same message serves State, Show,
    // Quit and the settings requests.
    if (!targets.app) return Refuse(kNoWindow);
    QJsonObject fields = StateToJson(targets.app->State());
    // Tells the caller whether sim requests will be accepted.
    fields.insert(QStringLiteral("simulated"), targets.sim != nullptr);
    // The start times are added only when the caller supplied them.
    if (targets.times) {
        fields.insert(QStringLiteral("mainEnteredUs"), targets.times->mainEnteredUs);
        fields.insert(QStringLiteral("windowShownUs"), targets.times->windowShownUs);
    }
    // targets.window is a callable, and its result is added only when one was given.
    if (targets.window) fields.insert(QStringLiteral("window"), targets.window());
    return Reply(OkReply(fields));
}

RequestOutcome Show(const QJsonObject&, const RequestTargets& targets) {
    if (!targets.app) return Refuse(kNoWindow);
    targets.app->BringToFront();
    return Reply(OkReply());
}

RequestOutcome Quit(const QJsonObject&, const RequestTargets& targets) {
    if (!targets.app) return Refuse(kNoWindow);
    // The reply goes out first; the caller ends the program after it.
    return RequestOutcome{OkReply(), true};
}

// Shared by every device request; it fills device only on success.
bool DeviceArgument(const QJsonObject& request, std::string* device, QString* error) {
    const QJsonValue value = request.value(QStringLiteral("device"));
    // An empty string counts as no device, so every sim request needs a non-empty name.
    if (!value.isString() || value.toString().isEmpty()) {
        *error = QStringLiteral("no device named");
        return false;
    }
    *device = value.toString().toStdString();
    return true;
}

// One body serves both requests; kPlug picks Plug or Unplug at compile time.
template <bool kPlug>
RequestOutcome PlugOrUnplug(const QJsonObject& request, const RequestTargets& targets) {
    // Sim requests check targets.sim first, so without a simulator even a bad argument gets the
    // not-simulated refusal.
    if (!targets.sim) return Refuse(kNotSimulated);
    std::string device;
    QString error;
    if (!DeviceArgument(request, &device, &error)) return Refuse(error);
    std::string reason;
    const bool done =
        kPlug ? targets.sim->Plug(device, &reason) : targets.sim->Unplug(device, &reason);
    // The simulator's reason becomes the error text word for word.
    if (!done) return Refuse(QString::fromStdString(reason));
    return Reply(OkReply());
}

RequestOutcome Reach(const QJsonObject& request, const RequestTargets& targets) {
    if (!targets.sim) return Refuse(kNotSimulated);
    std::string device;
    QString error;
    if (!DeviceArgument(request, &device, &error)) return Refuse(error);
    const QJsonValue on = request.value(QStringLiteral("on"));
    // Only a JSON boolean is accepted; 1 or "true" is refused.
    if (!on.isBool()) return Refuse(QStringLiteral("reach needs \"on\": true or false"));
    std::string reason;
    if (!targets.sim->SetInReach(device, on.toBool(), &reason)) {
        return Refuse(QString::fromStdString(reason));
    }
    return Reply(OkReply());
}

// Works like DeviceArgument for any named field and puts the field's name in the error.
bool StringArgument(const QJsonObject& request, const char* name, std::string* value,
                    QString* error) {
    const QJsonValue field = request.value(QLatin1String(name));
    // The error names the missing field, so a missing "area" gives "no area named".
    if (!field.isString() || field.toString().isEmpty()) {
        *error = QStringLiteral("no %1 named").arg(QLatin1String(name));
        return false;
    }
    *value = field.toString().toStdString();
    return true;
}

QString Hex(const std::vector<uint8_t>& bytes) {
    // Each byte becomes two hex digits, so the string is twice the section size.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<qsizetype>(bytes.size()))
                                   .toHex());
}

// Echoes the device and area back together with the description, the sections and the named
// values.
QJsonObject MemoryToJson(const std::string& device, const std::string& area,
                         const SimMemoryArea& memory) {
    QJsonArray sections;
    // Each section becomes one object holding its title, address, byte count and hex dump.
    for (const SimMemorySection& section : memory.sections) {
        sections.append(QJsonObject{
            {QStringLiteral("title"), QString::fromStdString(section.title)},
            {QStringLiteral("address"), static_cast<qint64>(section.address)},
            {QStringLiteral("size"), static_cast<qint64>(section.bytes.size())},
            {QStringLiteral("hex"), Hex(section.bytes)},
        });
    }
    QJsonObject values;
    for (const auto& [name, value] : memory.values) {
        values.insert(QString::fromStdString(name), static_cast<qint64>(value));
    }
    return QJsonObject{{QStringLiteral("device"), QString::fromStdString(device)},
                       {QStringLiteral("area"), QString::fromStdString(area)},
                       {QStringLiteral("description"), QString::fromStdString(memory.description)},
                       {QStringLiteral("sections"), sections},
                       {QStringLiteral("values"), values}};
}

RequestOutcome Memory(const QJsonObject& request, const RequestTargets& targets) {
    if (!targets.sim) return Refuse(kNotSimulated);
    std::string device;
    std::string area;
    QString error;
    // Both names are required, and the first missing one sets the error.
    if (!StringArgument(request, "device", &device, &error) ||
        !StringArgument(request, "area", &area, &error)) {
        return Refuse(error);
    }
    SimMemoryArea memory;
    std::string reason;
    if (!targets.sim->ReadMemory(device, area, &memory, &reason)) {
        return Refuse(QString::fromStdString(reason));
    }
    // The reply is built in full before the size check, so the limit is tested against the exact
    // frame, header included.
    QJsonObject reply = OkReply(MemoryToJson(device, area, memory));
    // The reader at the other end refuses a longer message; say why rather than break it.
    if (EncodeMessage(reply).size() > static_cast<qsizetype>(kMaxMessageBytes)) {
        return Refuse(QStringLiteral("the area %1 of %2 is too large for the channel")
                          .arg(QString::fromStdString(area), QString::fromStdString(device)));
    }
    return Reply(std::move(reply));
}

RequestOutcome TraceStart(const QJsonObject& request, const RequestTargets& targets) {
    if (!targets.sim) return Refuse(kNotSimulated);
    std::string file;
    QString error;
    // A missing or empty file name is refused before the path check.
    if (!StringArgument(request, "file", &file, &error)) return Refuse(error);
    // The program's working folder is not the caller's: a relative name would land elsewhere.
    if (!QDir::isAbsolutePath(QString::fromStdString(file))) {
        return Refuse(QStringLiteral("the trace file must be an absolute path, not ") +
                      QString::fromStdString(file));
    }
    std::string reason;
    // The file name is passed on as given, and the reply echoes it back.
    if (!targets.sim->StartTrace(file, &reason)) return Refuse(QString::fromStdString(reason));
    return Reply(OkReply({{QStringLiteral("file"), QString::fromStdString(file)}}));
}

RequestOutcome TraceStop(const QJsonObject&, const RequestTargets& targets) {
    if (!targets.sim) return Refuse(kNotSimulated);
    SimTraceSummary summary;
    std::string reason;
    // Stopping yields a summary with the trace file and how many lines it received.
    if (!targets.sim->StopTrace(&summary, &reason)) return Refuse(QString::fromStdString(reason));
    return Reply(OkReply({{QStringLiteral("file"), QString::fromStdString(summary.file)},
                          {QStringLiteral("lines"), static_cast<qint64>(summary.lines)}}));
}

RequestOutcome Timing(const QJsonObject&, const RequestTargets& targets) {
    if (!targets.sim) return Refuse(kNotSimulated);
    // The violation count is widened to qint64 for QJsonValue.
    return Reply(OkReply(
        {{QStringLiteral("violations"), static_cast<qint64>(targets.sim->TimingViolations())}}));
}

// An integer argument; false with a reason when it is missing or not a whole number.
bool IntArgument(const QJsonObject& request, const char* name, int* value, QString* error) {
    const QJsonValue field = request.value(QLatin1String(name));
    // A non-number fails the isDouble test, and a number such as 2.5 fails the round trip through
    // int (2 != 2.5), while 3.0 passes as 3.
    const double number = field.toDouble(-1.5);
    if (!field.isDouble() || number != static_cast<double>(static_cast<int>(number))) {
        *error = QStringLiteral("\"%1\" must be a whole number").arg(QLatin1String(name));
        return false;
    }
    *value = static_cast<int>(number);
    return true;
}

// The shared tail of the simple sim actions: success gives an empty OkReply, and failure refuses
// with the simulator's reason.
RequestOutcome Done(bool done, const std::string& reason) {
    return done ? Reply(OkReply()) : Refuse(QString::fromStdString(reason));
}

RequestOutcome Key(const QJsonObject& request, const RequestTargets& targets) {
    if (!targets.sim) return Refuse(kNotSimulated);
    std::string device;
    QString error;
    int position = 0;
    // Arguments are checked in order, and the error of the first failure is the one returned.
    if (!DeviceArgument(request, &device, &error) ||
        !IntArgument(request, "position", &position, &error)) {
        return Refuse(error);
    }
    const QJsonValue down = request.value(QStringLiteral("down"));
    // Press and release are one request, told apart by "down".
    if (!down.isBool()) return Refuse(QStringLiteral("key needs \"down\": true or false"));
    std::string reason;
    return Done(targets.sim->PressKey(device, position, down.toBool(), &reason), reason);
}

RequestOutcome Onboard(const QJsonObject& request, const RequestTargets& targets) {
    if (!targets.sim) return Refuse(kNotSimulated);
    std::string device;
    QString error;
    int profile = 0;
    // field stays -1 when the key is absent; a key that is present must hold a whole number, or
    // the request is refused.
    int field = -1;
    if (!DeviceArgument(request, &device, &error) ||
        !IntArgument(request, "profile", &profile, &error) ||
        (request.contains(QStringLiteral("field")) &&
         !IntArgument(request, "field", &field, &error))) {
        return Refuse(error);
    }
    std::string reason;
    return Done(targets.sim->SelectOnboardProfile(device, profile, field, &reason), reason);
}

RequestOutcome Changed(const QJsonObject& request, const RequestTargets& targets) {
    if (!targets.sim) return Refuse(kNotSimulated);
    std::string device;
    QString error;
    // Needs only a device name; the simulator does the reporting.
    if (!DeviceArgument(request, &device, &error)) return Refuse(error);
    std::string reason;
    return Done(targets.sim->ReportChanged(device, &reason), reason);
}

RequestOutcome Param(const QJsonObject& request, const RequestTargets& targets) {
    if (!targets.sim) return Refuse(kNotSimulated);
    std::string device;
    QString error;
    int offset = 0;
    int value = 0;
    // Offset and value are only checked for being whole here; any further refusal is the reason
    // SetParameterByte reports.
    if (!DeviceArgument(request, &device, &error) ||
        !IntArgument(request, "offset", &offset, &error) ||
        !IntArgument(request, "value", &value, &error)) {
        return Refuse(error);
    }
    std::string reason;
    return Done(targets.sim->SetParameterByte(device, offset, value, &reason), reason);
}

RequestOutcome Report(const QJsonObject& request, const RequestTargets& targets) {
    if (!targets.sim) return Refuse(kNotSimulated);
    std::string device;
    QString error;
    int value = 0;
    // As in Param, value is only checked for being whole before the simulator sees it.
    if (!DeviceArgument(request, &device, &error) ||
        !IntArgument(request, "value", &value, &error)) {
        return Refuse(error);
    }
    std::string reason;
    return Done(targets.sim->SendReport(device, value, &reason), reason);
}

RequestOutcome Fault(const QJsonObject& request, const RequestTargets& targets) {
    if (!targets.sim) return Refuse(kNotSimulated);
    std::string device;
    std::string fault;
    QString error;
    if (!DeviceArgument(request, &device, &error) ||
        !StringArgument(request, "fault", &fault, &error)) {
        return Refuse(error);
    }
    std::string armed;
    std::string reason;
    // armed receives the simulator's spelled-out form of the fault, which the reply returns.
    if (!targets.sim->ArmFault(device, fault, &armed, &reason)) {
        return Refuse(QString::fromStdString(reason));
    }
    return Reply(OkReply({{QStringLiteral("armed"), QString::fromStdString(armed)}}));
}

RequestOutcome FaultClear(const QJsonObject& request, const RequestTargets& targets) {
    if (!targets.sim) return Refuse(kNotSimulated);
    std::string device;
    QString error;
    if (!DeviceArgument(request, &device, &error)) return Refuse(error);
    // cleared goes into the reply as the number of faults that were still armed.
    int cleared = 0;
    std::string reason;
    if (!targets.sim->ClearFaults(device, &cleared, &reason)) {
        return Refuse(QString::fromStdString(reason));
    }
    return Reply(OkReply({{QStringLiteral("cleared"), cleared}}));
}

// A whole number that fits an int; false with a reason otherwise.
bool IntInRange(const QJsonObject& request, const char* name, int* value, QString* error) {
    const QJsonValue field = request.value(QLatin1String(name));
    // Unlike IntArgument, this checks the range before the cast: 2147483647 passes, while
    // 2147483648 and 1.5 are refused.
    const double number = field.toDouble();
    if (!field.isDouble() || number != std::trunc(number) ||
        number < static_cast<double>(std::numeric_limits<int>::min()) ||
        number > static_cast<double>(std::numeric_limits<int>::max())) {
        *error = QStringLiteral("\"%1\" must be a whole number within the range of an int")
                     .arg(QLatin1String(name));
        return false;
    }
    *value = static_cast<int>(number);
    return true;
}

RequestOutcome SettingsRelay(const QJsonObject& request, const RequestTargets& targets) {
    if (!targets.app) return Refuse(kNoWindow);
    int code = 0;
    int value = 0;
    QString error;
    if (!IntInRange(request, "code", &code, &error)) return Refuse(error);
    // The code is range-checked only once it is known to fit an int, so 7 gets the unknown-code
    // message and 1e12 gets the range message.
    if (code < kRelayCodeFirst || code > kRelayCodeLast) {
        return Refuse(QStringLiteral("unknown relay code %1 (1 finished, 2 failed, 3 given up, "
                                     "4 progress)")
                          .arg(code));
    }
    // value is optional and stays 0 when absent, so {"code": 4} reports progress 0 and {"code": 4,
    // "value": 50} reports 50.
    if (request.contains(QStringLiteral("value")) &&
        !IntInRange(request, "value", &value, &error)) {
        return Refuse(error);
    }
    // The reply reports whether a settings window took the message and whether it closed
    // afterwards.
    const SettingsRelayOutcome outcome = targets.app->RelayToSettings(code, value);
    return Reply(OkReply({{QStringLiteral("delivered"), outcome.delivered},
                          {QStringLiteral("closed"), outcome.windowClosed}}));
}

RequestOutcome SettingsOpen(const QJsonObject&, const RequestTargets& targets) {
    if (!targets.app) return Refuse(kNoWindow);
    // Only the window's failure to open is reported; the reply does not wait for the window to
    // show.
    if (!targets.app->OpenSettings())
        return Refuse(QStringLiteral("the settings window cannot open"));
    return Reply(OkReply());
}

// One dispatch entry: a request type string and the handler for it.
struct RequestRow {
    const char* type;
    RequestOutcome (*handle)(const QJsonObject&, const RequestTargets&);
};

// Searched from the top, and the first match wins; each type appears once, so the order does not
// change the result. Adding a request means adding a row here and a type constant in
// ipc_protocol.h.
constexpr RequestRow kRequests[] = {
    {kActivate, &Activate},
    {kAppState, &State},
    {kAppShow, &Show},
    {kAppQuit, &Quit},
    {kSimPlug, &PlugOrUnplug<true>},
    {kSimUnplug, &PlugOrUnplug<false>},
    {kSimReach, &Reach},
    {kAppScreenshot, &HandleScreenshot},
    {kAppUiList, &HandleUiList},
    {kAppUiClick, &HandleUiClick},
    {kAppUiSelect, &HandleUiSelect},
    {kAppUiText, &HandleUiText},
    {kAppUiValue, &HandleUiValue},
    {kSimMemory, &Memory},
    {kSimTraceStart, &TraceStart},
    {kSimTraceStop, &TraceStop},
    {kSimTiming, &Timing},
    {kSimKey, &Key},
    {kSimOnboard, &Onboard},
    {kSimChanged, &Changed},
    {kSimParam, &Param},
    {kSimReport, &Report},
    {kSimFault, &Fault},
    {kSimFaultClear, &FaultClear},
    {kSettingsRelay, &SettingsRelay},
    {kSettingsOpen, &SettingsOpen},
};

}  // namespace

RequestOutcome HandleRequest(const QJsonObject& request, const RequestTargets& targets) {
    // A missing or non-string type reads as empty, which matches no row and is refused as an
    // unknown request.
    const QString type = request.value(QStringLiteral("type")).toString();
    for (const RequestRow& row : kRequests) {
        // The handler's outcome is returned as it is, including Quit's flag.
        if (type == QLatin1String(row.type)) return row.handle(request, targets);
    }
    return Refuse(QStringLiteral("unknown request ") + type);
}

QJsonObject StateToJson(const AppState& state) {
    // One object per device entry, in the order of state.entries.
    QJsonArray entries;
    // The light-frame counters are widened to qint64, the integer type that QJsonValue takes.
    for (const DeviceEntryState& entry : state.entries) {
        entries.append(QJsonObject{
            {QStringLiteral("family"), QString::fromStdString(entry.family)},
            {QStringLiteral("shown"), entry.shown},
            {QStringLiteral("current"), entry.current},
            {QStringLiteral("connected"), entry.connected},
            {QStringLiteral("receiver"), entry.receiver},
            {QStringLiteral("pageBuilt"), entry.pageBuilt},
            {QStringLiteral("pageVisible"), entry.pageVisible},
            {QStringLiteral("ready"), entry.ready},
            {QStringLiteral("lightFramesSent"), static_cast<qint64>(entry.lightFramesSent)},
            {QStringLiteral("lightFramesSkipped"), static_cast<qint64>(entry.lightFramesSkipped)},
            {QStringLiteral("lightFramesOffered"), static_cast<qint64>(entry.lightFramesOffered)},
            {QStringLiteral("lightFramesResting"), entry.lightFramesResting},
        });
    }
    // noDeviceHintVisible is reported beside the list, so an empty list still tells whether the
    // hint is showing.
    return QJsonObject{{QStringLiteral("entries"), entries},
                       {QStringLiteral("noDeviceHintVisible"), state.noDeviceHintVisible}};
}

}  // namespace rerov::ipc
