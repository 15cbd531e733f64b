// rerov-ever as a user runs it, with the simulated keyboard:
//   StartToWindowShown  time from starting the process to its window on screen (goal:
//                       under 300 ms); main_to_shown_ms (mean) and main_to_shown_median_ms
//                       leave out loading the program (goal: median under 100 ms, whatever
//                       families there are)
//   ArrivalToPageShown/<device>
//                       time from plugging a simulated device the program has not seen in
//                       this run to its page built and shown (goal: median_ms under 100), and
//                       whether it was shown before the device's read-out ended
//                       (shown_before_ready = 1)
//   IdleCpu             CPU time over 10 s of the idle program with the keyboard connected
//                       (goal: under 1 % of one core)
//   PreviewCpuShown     CPU time over 10 s with the keyboard's lighting in mode 1 at speed 4
//                       (set through the window), the window shown (goal: under 2 %)
//   PreviewCpuMinimised the same with the window minimised (goal: under 0.3 %)
//   StaticCpuShown      CPU time over 10 s with a static effect (mode 6), the window shown
//                       (goal: under 0.3 %)
//   MousePreviewCpuShown, MousePreviewCpuMinimised, MousePadPreviewCpuShown
//                       the same with only the simulated mouse or pad, in its colour wave
//   HostFramesReceiver  mode 29 through the receiver at 1 ms per report: lighting frames
//                       sent per second and those the busy-skip dropped over 10 s
//   AppStateOutOfReach  mode 29 through the receiver, the keyboard out of reach for a minute:
//                       how long "app state" takes to answer, polled every 200 ms (goal:
//                       every answer under 100 ms; nothing may wait on the keyboard on the
//                       UI thread)
// They read what the program reports over its IPC channel ("app state") and drive the
// window as rerovctl app ui does. The first two run on the offscreen platform; the others
// on the X display of the session when there is one (run them under xvfb-run).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "app_channel/ipc_client.h"
#include "app_channel/ipc_protocol.h"
#include "bench/support/process_cpu.h"

namespace {

namespace ipc = rerov::ipc;

constexpr int kStartLimitMs = 30000;
constexpr int kPollMs = 5;
constexpr auto kIdleSpan = std::chrono::seconds(10);

qint64 SteadyNowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// rerov-ever with `arguments` in private runtime and data folders (or the data folder
// `dataFolder`, which another run may have filled); ended with app quit. With `onDisplay` it
// uses the session's X display when there is one, else offscreen.
class Program {
  public:
    explicit Program(const QStringList& arguments = {QStringLiteral("--simulate")},
                     bool onDisplay = false, const QString& dataFolder = {}) {
        QFile::setPermissions(runtime_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           dataFolder.isEmpty() ? data_.path() : dataFolder);
        if (onDisplay && !qEnvironmentVariableIsEmpty("DISPLAY")) {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        } else {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        }
        process_.setProcessEnvironment(environment);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        startedUs_ = SteadyNowUs();
        process_.start(QStringLiteral(REROV_EVER_PATH), arguments);
        process_.waitForStarted(kStartLimitMs);
    }
    ~Program() {
        ipc::IpcClient client;
        QString error;
        QJsonObject reply;
        if (client.Connect(ipc::ServerName(), 1000, &error)) {
            client.Request({{"type", ipc::kAppQuit}}, kStartLimitMs, &reply, &error);
        }
        if (!process_.waitForFinished(kStartLimitMs)) process_.kill();
        process_.waitForFinished();
    }

    // Polls "app state" until `accept` takes it; false after kStartLimitMs.
    template <typename Accept>
    bool WaitForState(Accept accept, QJsonObject* state) {
        QDeadlineTimer deadline(kStartLimitMs);
        while (!deadline.hasExpired()) {
            ipc::IpcClient client;
            QString error;
            if (client.Connect(ipc::ServerName(), 1000, &error) &&
                client.Request({{"type", ipc::kAppState}}, 1000, state, &error) &&
                state->value("ok").toBool() && accept(*state)) {
                return true;
            }
            QThread::msleep(kPollMs);
        }
        return false;
    }

    // One request to the program; false unless it answered ok.
    bool Request(const QJsonObject& request, QJsonObject* reply = nullptr) {
        ipc::IpcClient client;
        QString error;
        QJsonObject answer;
        const bool ok = client.Connect(ipc::ServerName(), 1000, &error) &&
                        client.Request(request, kStartLimitMs, &answer, &error) &&
                        answer.value("ok").toBool();
        if (reply != nullptr) *reply = answer;
        return ok;
    }

    qint64 StartedUs() const { return startedUs_; }
    qint64 Pid() const { return process_.processId(); }

  private:
    QTemporaryDir runtime_;
    QTemporaryDir data_;
    QProcess process_;
    qint64 startedUs_ = 0;
};

// The entry of `family` ("keyboard", "mouse", "MousePad", "HD") in an "app state" reply
// (empty when there is none).
QJsonObject FamilyEntry(const QJsonObject& state, const QString& family) {
    for (const QJsonValue& entry : state.value("entries").toArray()) {
        const QJsonObject e = entry.toObject();
        if (e.value("family").toString() == family) return e;
    }
    return {};
}

// True when the entry of `family` is shown and ready.
bool FamilyReady(const QJsonObject& state, const QString& family) {
    const QJsonObject e = FamilyEntry(state, family);
    return e.value("shown").toBool() && e.value("ready").toBool();
}

bool KeyboardReady(const QJsonObject& state) { return FamilyReady(state, "keyboard"); }

// The keyboard's entry of an "app state" reply (empty when there is none).
QJsonObject KeyboardEntry(const QJsonObject& state) { return FamilyEntry(state, "keyboard"); }

// CPU use of process `pid` over `span`, in percent of one core; negative when /proc/<pid>/stat
// cannot be read.
double CpuPercentOver(qint64 pid, std::chrono::seconds span) {
    const double ticksPerSecond = static_cast<double>(::sysconf(_SC_CLK_TCK));
    unsigned long long before = 0;
    unsigned long long after = 0;
    const auto start = std::chrono::steady_clock::now();
    if (!rerov::bench::CpuTicks(pid, &before)) return -1;
    std::this_thread::sleep_for(span);
    if (!rerov::bench::CpuTicks(pid, &after)) return -1;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return 100.0 * static_cast<double>(after - before) / ticksPerSecond / seconds;
}

// The shown page's lighting through the window: mode `mode` of the mode list, then speed
// `speed` unless it is negative (the audio modes hide the speed slider).
bool SetShownLighting(Program& program, int mode, int speed) {
    if (!program.Request(
            {{"type", ipc::kAppUiSelect}, {"name", "light_combo_modeSelect"}, {"index", mode}})) {
        return false;
    }
    return speed < 0 ||
           program.Request(
               {{"type", ipc::kAppUiValue}, {"name", "deng_speed_slider"}, {"value", speed}});
}

// The middle value of `values` (0 for none).
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void StartToWindowShown(benchmark::State& state) {
    double mainToShownMs = 0;
    std::vector<double> mainToShown;
    for (auto _ : state) {
        Program program;
        QJsonObject reported;
        if (!program.WaitForState(
                [](const QJsonObject& s) { return s.value("windowShownUs").toInteger(-1) >= 0; },
                &reported)) {
            state.SkipWithError("the window was not shown");
            return;
        }
        const qint64 shown = reported.value("windowShownUs").toInteger();
        state.SetIterationTime(static_cast<double>(shown - program.StartedUs()) / 1e6);
        mainToShown.push_back(
            static_cast<double>(shown - reported.value("mainEnteredUs").toInteger()) / 1e3);
        mainToShownMs += mainToShown.back();
    }
    state.counters["main_to_shown_ms"] =
        benchmark::Counter(mainToShownMs / static_cast<double>(state.iterations()));
    state.counters["main_to_shown_median_ms"] = Median(mainToShown);
}
BENCHMARK(StartToWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The first arrival of `device` (a --simulate name; `family` its family in "app state") in a
// run of the program, its profiles made by an earlier run: the program starts with `other`
// plugged, which is unplugged first, so the device's entry is the one shown when it arrives;
// the time from the plug to its page shown.
void ArrivalToPageShown(benchmark::State& state, const QString& device, const QString& family,
                        const QString& other) {
    QTemporaryDir data;
    {
        // A user's earlier run: the family's profile folder exists.
        Program earlier({QStringLiteral("--simulate=") + device}, false, data.path());
        QJsonObject reported;
        if (!earlier.WaitForState([&](const QJsonObject& s) { return FamilyReady(s, family); },
                                  &reported)) {
            state.SkipWithError("the device did not connect in the earlier run");
            return;
        }
    }
    int shownBeforeReady = 0;
    std::vector<double> shownMs;
    for (auto _ : state) {
        Program program({QStringLiteral("--simulate=") + other}, false, data.path());
        QJsonObject reported;
        const auto windowShown = [](const QJsonObject& s) {
            return s.value("windowShownUs").toInteger(-1) >= 0;
        };
        const auto noEntryShown = [](const QJsonObject& s) {
            return s.value("noDeviceHintVisible").toBool();
        };
        if (!program.WaitForState(windowShown, &reported) ||
            !program.Request({{"type", ipc::kSimUnplug}, {"device", other}}) ||
            !program.WaitForState(noEntryShown, &reported)) {
            state.SkipWithError("the other device did not leave the list");
            return;
        }
        const qint64 pluggedUs = SteadyNowUs();
        if (!program.Request({{"type", ipc::kSimPlug}, {"device", device}})) {
            state.SkipWithError("the device could not be plugged");
            return;
        }
        const auto pageShown = [&](const QJsonObject& s) {
            return FamilyEntry(s, family).value("pageVisible").toBool();
        };
        if (!program.WaitForState(pageShown, &reported)) {
            state.SkipWithError("the device's page was not shown");
            return;
        }
        shownMs.push_back(static_cast<double>(SteadyNowUs() - pluggedUs) / 1e3);
        state.SetIterationTime(shownMs.back() / 1e3);
        if (!FamilyEntry(reported, family).value("ready").toBool()) ++shownBeforeReady;
    }
    state.counters["shown_before_ready"] =
        benchmark::Counter(shownBeforeReady / static_cast<double>(state.iterations()));
    state.counters["median_ms"] = Median(shownMs);
}
BENCHMARK_CAPTURE(ArrivalToPageShown, keyboard, QStringLiteral("keyboard"),
                  QStringLiteral("keyboard"), QStringLiteral("mousepad"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(ArrivalToPageShown, mouse, QStringLiteral("mouse"), QStringLiteral("mouse"),
                  QStringLiteral("mousepad"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(ArrivalToPageShown, mousepad, QStringLiteral("mousepad"),
                  QStringLiteral("MousePad"), QStringLiteral("keyboard"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(ArrivalToPageShown, headset, QStringLiteral("headset"), QStringLiteral("HD"),
                  QStringLiteral("keyboard"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void IdleCpu(benchmark::State& state) {
    double percent = 0;
    for (auto _ : state) {
        Program program;
        QJsonObject reported;
        if (!program.WaitForState(KeyboardReady, &reported)) {
            state.SkipWithError("the simulated keyboard did not connect");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));  // the first read-out settles
        percent = CpuPercentOver(program.Pid(), kIdleSpan);
        if (percent < 0) {
            state.SkipWithError("cannot read /proc/<pid>/stat");
            return;
        }
        state.SetIterationTime(static_cast<double>(kIdleSpan.count()));
    }
    state.counters["cpu_percent_of_one_core"] = percent;
}
BENCHMARK(IdleCpu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// The preview of the only device plugged in (`simulated`, a --simulate name; `family`, its
// family's name in "app state"), showing mode `mode` (at `speed` unless negative), with the
// window shown or minimised.
void PreviewCpuOf(benchmark::State& state, const QString& simulated, const QString& family,
                  int mode, int speed, bool minimised) {
    double percent = 0;
    for (auto _ : state) {
        Program program({QStringLiteral("--simulate=") + simulated}, true);
        QJsonObject reported;
        if (!program.WaitForState([&](const QJsonObject& s) { return FamilyReady(s, family); },
                                  &reported)) {
            state.SkipWithError("the simulated device did not connect");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));  // the first read-out settles
        if (!SetShownLighting(program, mode, speed)) {
            state.SkipWithError("the lighting could not be set through the window");
            return;
        }
        if (minimised && !program.Request({{"type", ipc::kAppUiClick}, {"name", "minbtn"}})) {
            state.SkipWithError("the window could not be minimised");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        percent = CpuPercentOver(program.Pid(), kIdleSpan);
        if (percent < 0) {
            state.SkipWithError("cannot read /proc/<pid>/stat");
            return;
        }
        state.SetIterationTime(static_cast<double>(kIdleSpan.count()));
    }
    state.counters["cpu_percent_of_one_core"] = percent;
}
void PreviewCpu(benchmark::State& state, int mode, int speed, bool minimised) {
    PreviewCpuOf(state, QStringLiteral("keyboard"), QStringLiteral("keyboard"), mode, speed,
                 minimised);
}
BENCHMARK_CAPTURE(PreviewCpu, Shown, 1, 4, false)
    ->Name("PreviewCpuShown")
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(PreviewCpu, Minimised, 1, 4, true)
    ->Name("PreviewCpuMinimised")
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(PreviewCpu, Static, 6, -1, false)
    ->Name("StaticCpuShown")
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
// The mouse's and the pad's pictures in their colour wave (mode 0) at full speed: the same
// goals as the keyboard's (under 2 % shown, under 0.3 % minimised).
BENCHMARK_CAPTURE(PreviewCpuOf, MouseShown, QStringLiteral("mouse"), QStringLiteral("mouse"), 0, 4,
                  false)
    ->Name("MousePreviewCpuShown")
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(PreviewCpuOf, MouseMinimised, QStringLiteral("mouse"), QStringLiteral("mouse"), 0,
                  4, true)
    ->Name("MousePreviewCpuMinimised")
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(PreviewCpuOf, PadShown, QStringLiteral("mousepad"), QStringLiteral("MousePad"), 0,
                  4, false)
    ->Name("MousePadPreviewCpuShown")
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// Mode 29 through the receiver with every report taking 1 ms each way: the frames of the
// list entry's 50 ms timer that reached the keyboard and those the busy-skip dropped.
void HostFramesReceiver(benchmark::State& state) {
    double sentPerSecond = 0;
    double skipped = 0;
    for (auto _ : state) {
        Program program({QStringLiteral("--simulate=keyboard-receiver"),
                         QStringLiteral("--sim-latency-us=1000")},
                        true);
        QJsonObject reported;
        if (!program.WaitForState(KeyboardReady, &reported)) {
            state.SkipWithError("the simulated keyboard did not connect");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));  // the slow read-out settles
        if (!SetShownLighting(program, 29, -1)) {
            state.SkipWithError("the lighting could not be set through the window");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        QJsonObject before;
        QJsonObject after;
        if (!program.Request({{"type", ipc::kAppState}}, &before)) {
            state.SkipWithError("no app state");
            return;
        }
        std::this_thread::sleep_for(kIdleSpan);
        if (!program.Request({{"type", ipc::kAppState}}, &after)) {
            state.SkipWithError("no app state");
            return;
        }
        const auto count = [](const QJsonObject& reply, const char* name) {
            return static_cast<double>(KeyboardEntry(reply).value(name).toInteger());
        };
        sentPerSecond = (count(after, "lightFramesSent") - count(before, "lightFramesSent")) /
                        static_cast<double>(kIdleSpan.count());
        skipped = count(after, "lightFramesSkipped") - count(before, "lightFramesSkipped");
        state.SetIterationTime(static_cast<double>(kIdleSpan.count()));
    }
    state.counters["frames_sent_per_s"] = sentPerSecond;
    state.counters["frames_skipped"] = skipped;
}
BENCHMARK(HostFramesReceiver)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// Asks "app state" every `every` for `span`, adding each answer's time in ms to
// *answersMs; false when the program did not answer.
bool TimeAppStateAnswers(Program& program, std::chrono::milliseconds span,
                         std::chrono::milliseconds every, std::vector<double>* answersMs) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        const qint64 startUs = SteadyNowUs();
        if (!program.Request({{"type", ipc::kAppState}})) return false;
        answersMs->push_back(static_cast<double>(SteadyNowUs() - startUs) / 1000.0);
        std::this_thread::sleep_for(every);
    }
    return true;
}

// The count, median and slowest of the answers' times.
void ReportAnswers(benchmark::State& state, std::vector<double> answersMs) {
    if (answersMs.empty()) return;
    std::sort(answersMs.begin(), answersMs.end());
    state.counters["answers"] = static_cast<double>(answersMs.size());
    state.counters["median_ms"] = answersMs[answersMs.size() / 2];
    state.counters["slowest_ms"] = answersMs.back();
}

// Mode 29 through the receiver, then the keyboard leaves the receiver's reach: the window's
// answers to "app state" over a minute, slowest and median.
void AppStateOutOfReach(benchmark::State& state) {
    constexpr auto kAwaySpan = std::chrono::seconds(60);
    constexpr auto kPollEvery = std::chrono::milliseconds(200);
    std::vector<double> answersMs;
    for (auto _ : state) {
        Program program({QStringLiteral("--simulate=keyboard-receiver")}, true);
        QJsonObject reported;
        if (!program.WaitForState(KeyboardReady, &reported)) {
            state.SkipWithError("the simulated keyboard did not connect");
            return;
        }
        if (!SetShownLighting(program, 29, -1) ||
            !program.Request({{"type", ipc::kSimReach}, {"device", "keyboard"}, {"on", false}})) {
            state.SkipWithError("mode 29 or the keyboard's leaving could not be set");
            return;
        }
        if (!TimeAppStateAnswers(program, kAwaySpan, kPollEvery, &answersMs)) {
            state.SkipWithError("no app state");
            return;
        }
        state.SetIterationTime(static_cast<double>(kAwaySpan.count()));
    }
    ReportAnswers(state, std::move(answersMs));
}
BENCHMARK(AppStateOutOfReach)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// Every report taking 1 ms each way, a commit started through the window, and "app state"
// asked every 10 ms for the next `kCommitSpan`: slowest and median answer while the commit
// runs on the page's worker (the window's own answer, idle, is a few ms).
struct CommitStart {
    const char* simulate;
    const char* family;
    std::vector<QJsonObject> steps;  // window requests; the last starts the commit
};

void AppStateDuringCommit(benchmark::State& state, const CommitStart& start) {
    constexpr auto kCommitSpan = std::chrono::seconds(3);
    constexpr auto kPollEvery = std::chrono::milliseconds(10);
    std::vector<double> answersMs;
    for (auto _ : state) {
        Program program({QStringLiteral("--simulate=%1").arg(QLatin1String(start.simulate)),
                         QStringLiteral("--sim-latency-us=1000")});
        QJsonObject reported;
        const QString family = QLatin1String(start.family);
        if (!program.WaitForState([&](const QJsonObject& s) { return FamilyReady(s, family); },
                                  &reported)) {
            state.SkipWithError("the simulated device did not connect");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));  // the slow read-out settles
        for (const QJsonObject& step : start.steps) {
            if (!program.Request(step)) {
                state.SkipWithError("a step through the window was refused");
                return;
            }
        }
        if (!TimeAppStateAnswers(program, kCommitSpan, kPollEvery, &answersMs)) {
            state.SkipWithError("no app state");
            return;
        }
        state.SetIterationTime(static_cast<double>(kCommitSpan.count()));
    }
    ReportAnswers(state, std::move(answersMs));
}

QJsonObject Click(const char* name) { return {{"type", ipc::kAppUiClick}, {"name", name}}; }
QJsonObject Select(const char* name, int index) {
    return {{"type", ipc::kAppUiSelect}, {"name", name}, {"index", index}};
}

// The shooting patterns to the mouse through its receiver.
BENCHMARK_CAPTURE(AppStateDuringCommit, ShootDownload,
                  CommitStart{"mouse-receiver",
                              "mouse",
                              {Click("shoot_Op_tab"), Click("shootdate_send_btn")}})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
// A key given another function: the key table (and macros) to the keyboard through its
// receiver.
BENCHMARK_CAPTURE(AppStateDuringCommit, KeyTable,
                  CommitStart{"keyboard-receiver",
                              "keyboard",
                              {Click("key_5"), Select("keyset_function_combo", 2)}})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
// The whole profile in the apply order (block, macros, key table) through the receiver,
// after a key's own commit.
BENCHMARK_CAPTURE(AppStateDuringCommit, ProfileApply,
                  CommitStart{"keyboard-receiver",
                              "keyboard",
                              {Click("key_5"), Select("keyset_function_combo", 2),
                               Click("key_butt_prosave")}})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // Qt's sockets want one
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
