// The sound-capture companion's cost:
//   AnalyzeHop        one hop of the analysis (FFT of 2048 samples, 500 values, loudness)
//   CompanionCpu/0    CPU of rerov-audio-capture over 10 s playing a WAV in real time,
//                     printing its records (--stdout to /dev/null)
//   CompanionCpu/1    the same sending its records over the IPC channel to a stand-in for
//                     rerov-ever that reads them
// Goal for the companion: under 2 % of one core. Read from /proc/<pid>/stat.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "app_channel/audio_records.h"
#include "app_channel/ipc_protocol.h"
#include "bench/support/process_cpu.h"
#include "tools/rerov-audio-capture/spectrum_analyzer.h"

namespace {

namespace ipc = rerov::ipc;

constexpr int kRate = 44100;
constexpr int kSpanSeconds = 10;
constexpr int kStartLimitMs = 10000;

// Something like music: a bass line, a chord that changes every half second, beats of
// noise, in stereo 16-bit.
float MusicSample(int n, int channel, std::mt19937* random) {
    // The time t is in seconds, and bar goes up by one every half second. The chord root climbs
    // three semitones per bar over a cycle of four bars: bar 1 gives 110·2^(3/12) ≈ 130.8 Hz, and
    // bar 4 falls back to 110 Hz.
    const double t = double(n) / kRate;
    const double pi2 = 2.0 * std::numbers::pi;
    const int bar = int(t * 2);
    const double root = 110.0 * std::pow(2.0, (bar % 4) * 3 / 12.0);
    double value = 0.3 * std::sin(pi2 * root / 2 * t);
    // Three partials at twice the root times 1, 1.26 and 1.5 sit above a bass at half the root.
    for (const double step : {1.0, 1.26, 1.5}) value += 0.12 * std::sin(pi2 * root * 2 * step * t);
    // A noise burst starts every 0.25 s and fades linearly over 50 ms. At beat = 0.025 its gain is
    // 0.3·0.5 = 0.15.
    const double beat = std::fmod(t, 0.25);
    if (beat < 0.05) {
        std::uniform_real_distribution<double> noise(-1.0, 1.0);
        value += 0.3 * (1.0 - beat / 0.05) * noise(*random);
    }
    // The noise is drawn separately for each channel, so left and right differ by more than the
    // 0.8 scale.
    return float(channel == 0 ? value : 0.8 * value);
}

std::vector<float> MusicStereo(int frames) {
    // The fixed seed makes every run produce the same samples.
    std::mt19937 random(11);
    std::vector<float> stereo(size_t(frames) * 2);
    for (int n = 0; n < frames; ++n) {
        // The samples are interleaved left, right, so frame n takes floats 2n and 2n+1.
        stereo[size_t(2 * n)] = MusicSample(n, 0, &random);
        stereo[size_t(2 * n + 1)] = MusicSample(n, 1, &random);
    }
    return stereo;
}

bool WriteMusicWav(const QString& path, int seconds) {
    const std::vector<float> stereo = MusicStereo(seconds * kRate);
    // Each float becomes one 16-bit sample, which is two bytes.
    QByteArray data(qsizetype(stereo.size() * 2), '\0');
    for (size_t i = 0; i < stereo.size(); ++i) {
        // Samples are clamped to [-1, 1] before scaling, so the cast cannot wrap. For example, 0.5
        // becomes lround(16383.5) = 16384.
        const auto sample = int16_t(std::lround(std::clamp(stereo[i], -1.0f, 1.0f) * 32767.0f));
        qToLittleEndian(sample, data.data() + i * 2);
    }
    QByteArray header("RIFF");
    const auto u32 = [&header](uint32_t v) {
        char raw[4];
        qToLittleEndian(v, raw);
        header.append(raw, 4);
    };
    const auto u16 = [&header](uint16_t v) {
        char raw[2];
        qToLittleEndian(v, raw);
        header.append(raw, 2);
    };
    // The RIFF size counts everything after this field: "WAVE" (4 bytes), the fmt chunk (8 + 16
    // bytes) and the data chunk header (8 bytes), which makes 36, plus the data.
    u32(uint32_t(36 + data.size()));
    header += "WAVEfmt ";
    u32(16);
    // The fmt chunk holds PCM format 1, 2 channels, the rate, the byte rate (rate × 2 channels × 2
    // bytes), the block align 4 and 16 bits.
    u16(1);
    u16(2);
    u32(kRate);
    u32(kRate * 4);
    u16(4);
    u16(16);
    header += "data";
    u32(uint32_t(data.size()));
    QFile file(path);
    // A short write counts as failure.
    return file.open(QIODevice::WriteOnly) &&
           file.write(header + data) == header.size() + data.size() && file.flush();
}

void AnalyzeHop(benchmark::State& state) {
    rerov::capture::SpectrumAnalyzer analyzer(kRate);
    const int hop = analyzer.HopFrames();
    // 64 hops of music are cycled so that successive iterations analyse different data. The offset
    // is multiplied by 2 because the buffer is interleaved stereo.
    const std::vector<float> stereo = MusicStereo(hop * 64);
    std::vector<int32_t> spectrum;
    rerov::capture::HopLoudness loudness;
    size_t next = 0;
    for (auto _ : state) {
        analyzer.Analyze(stereo.data() + next * size_t(hop) * 2, hop, &spectrum, &loudness);
        next = (next + 1) % 64;
        // This keeps the analysis from being optimised away.
        benchmark::DoNotOptimize(spectrum.data());
    }
}
BENCHMARK(AnalyzeHop)->Unit(benchmark::kMicrosecond);

void CompanionCpu(benchmark::State& state) {
    // Argument 0 has the companion print its records; argument 1 has it send them to the local
    // server below.
    const bool overIpc = state.range(0) == 1;
    const double ticksPerSecond = double(::sysconf(_SC_CLK_TCK));
    double percent = 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        // The temporary folder is made owner-only and then serves as XDG_RUNTIME_DIR for this
        // process and the companion.
        QFile::setPermissions(folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString wav = folder.filePath(QStringLiteral("music.wav"));
        // The 3-second file is played with --loop, so it repeats across the 10-second span.
        if (!WriteMusicWav(wav, 3)) {
            state.SkipWithError("cannot write the WAV file");
            return;
        }
        qputenv("XDG_RUNTIME_DIR", folder.path().toLocal8Bit());
        QLocalServer server;
        if (overIpc && !server.listen(ipc::ServerName())) {
            state.SkipWithError("cannot listen on the IPC channel");
            return;
        }
        QProcess companion;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
        companion.setProcessEnvironment(environment);
        companion.setStandardOutputFile(QProcess::nullDevice());
        QStringList arguments{QStringLiteral("--wav"), wav, QStringLiteral("--loop")};
        if (!overIpc) arguments << QStringLiteral("--stdout");
        companion.start(QStringLiteral(REROV_AUDIO_CAPTURE_PATH), arguments);
        if (!companion.waitForStarted(kStartLimitMs)) {
            state.SkipWithError("the companion did not start");
            return;
        }
        std::unique_ptr<QLocalSocket> link;
        // This stands in for rerov-ever: it answers ok, then tells the companion to start
        // capturing. waitForBytesWritten pushes the writes out, since no event loop runs here.
        if (overIpc) {
            if (!server.waitForNewConnection(kStartLimitMs)) {
                state.SkipWithError("the companion did not connect");
                return;
            }
            link.reset(server.nextPendingConnection());
            link->write(ipc::EncodeMessage(ipc::OkReply()));
            link->write(
                ipc::EncodeMessage(ipc::EncodeAudioCommand(ipc::AudioCommand::StartCapture)));
            link->waitForBytesWritten(kStartLimitMs);
        }
        // CPU ticks are counted only after start-up, so start-up cost stays out of the figure.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // start-up settles
        unsigned long long before = 0;
        unsigned long long after = 0;
        if (!rerov::bench::CpuTicks(companion.processId(), &before)) {
            state.SkipWithError("cannot read /proc/<pid>/stat");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        qint64 received = 0;
        QDeadlineTimer span(kSpanSeconds * 1000);
        // In IPC mode the socket is drained in waits of at most 100 ms or the remaining time,
        // whichever is shorter, and the bytes are counted for received_kib_per_s. Otherwise the
        // loop only sleeps.
        while (!span.hasExpired()) {
            if (link) {
                if (link->waitForReadyRead(int(std::min<qint64>(span.remainingTime(), 100)))) {
                    received += link->readAll().size();
                }
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        if (!rerov::bench::CpuTicks(companion.processId(), &after)) {
            state.SkipWithError("cannot read /proc/<pid>/stat");
            return;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        // Elapsed time is measured rather than assumed. For example, 20 ticks at 100 ticks per
        // second over 10 s is 2 % of one core.
        percent = 100.0 * double(after - before) / ticksPerSecond / seconds;
        state.counters["received_kib_per_s"] = double(received) / 1024.0 / seconds;
        // The companion is killed and reaped before the folder and the server go out of scope.
        companion.kill();
        companion.waitForFinished();
    }
    state.counters["cpu_percent_of_one_core"] = percent;
}
// With one iteration per argument, the counter reports that single run.
BENCHMARK(CompanionCpu)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // Qt's sockets and processes want one
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
