// The music lighting against a real sound server: the program starts first (as at a login
// race), then the test starts PulseAudio in the sandbox's runtime folder with a null sink
// and plays a tone into it; the keyboard's frames light. The server is killed and started
// again, and they light again: the companion never gives up on the sound. A server that
// stalls (stopped, not gone) holds neither the window nor the program's end.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <set>

#include "tests/audio_capture/wav_fixture.h"
#include "tests/e2e/e2e_support.h"

namespace rerov::e2e {
namespace {

constexpr int kAudioReactiveEntry = 29;
constexpr int kLightMs = 15000;

// A PulseAudio server of the test's own, with a null sink as its default output.
class SoundServer {
  public:
    SoundServer(const Sandbox& sandbox, const QString& home) {
        environment_ = sandbox.Environment();
        environment_.insert(QStringLiteral("HOME"), home);
        environment_.remove(QStringLiteral("PULSE_SERVER"));
        script_ = home + QStringLiteral("/server.pa");
        QFile file(script_);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(
                "load-module module-null-sink sink_name=lights\n"
                "set-default-sink lights\n"
                "load-module module-native-protocol-unix\n");
        }
        socket_ = sandbox.RuntimeDir() + QStringLiteral("/pulse/native");
    }
    ~SoundServer() { Stop(); }

    bool Start() {
        // A killed server leaves its socket behind: waiting for the socket must wait for
        // this server's, not find the old one at once.
        QFile::remove(socket_);
        server_.setProcessEnvironment(environment_);
        server_.setProcessChannelMode(QProcess::ForwardedChannels);
        server_.start(QStringLiteral("pulseaudio"),
                      {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                       "--use-pid-file=no", "--system=no", "-F", script_});
        if (!server_.waitForStarted(kStartMs)) return false;
        QDeadlineTimer deadline(kStartMs);
        while (!QFile::exists(socket_) && !deadline.hasExpired()) QThread::msleep(50);
        return QFile::exists(socket_);
    }
    // A tone into the null sink, looped until Stop; a player that finds the server not
    // yet taking clients tries again.
    bool Play(const QString& wav) {
        player_.setProcessEnvironment(environment_);
        player_.start(QStringLiteral("sh"),
                      {"-c", QStringLiteral("while :; do paplay \"$0\" || sleep 0.2; done"), wav});
        return player_.waitForStarted(kStartMs);
    }
    // Stops (SIGSTOP) or continues (SIGCONT) the server: a stalled server keeps its socket
    // and its clients' connections, and answers nothing.
    bool Signal(int signal) {
        const qint64 pid = server_.processId();
        return pid > 0 && ::kill(static_cast<pid_t>(pid), signal) == 0;
    }
    void Stop() {
        for (QProcess* process : {&player_, &server_}) {
            if (process->state() == QProcess::NotRunning) continue;
            process->kill();
            process->waitForFinished(kStartMs);
        }
    }

  private:
    QProcessEnvironment environment_;
    QString script_;
    QString socket_;
    QProcess server_;
    QProcess player_;
};

QByteArray Frame(const Sandbox& sandbox) {
    const RunOutcome run = Rerovctl(sandbox, {"sim", "memory", "keyboard", "frame", "--json"});
    QByteArray bytes;
    for (const QJsonValue& section :
         QJsonDocument::fromJson(run.out.toUtf8()).object().value("sections").toArray()) {
        bytes += QByteArray::fromHex(section.toObject().value("hex").toString().toLatin1());
    }
    return bytes;
}

// True once the keyboard's frames have lit and followed the sound (several different lit
// frames), within kLightMs.
bool FramesFollowSound(const Sandbox& sandbox) {
    std::set<QByteArray> frames;
    QDeadlineTimer deadline(kLightMs);
    while (frames.size() < 3 && !deadline.hasExpired()) {
        const QByteArray frame = Frame(sandbox);
        if (!frame.isEmpty() && frame.count('\0') != frame.size()) frames.insert(frame);
        QThread::msleep(150);
    }
    return frames.size() >= 3;
}

// True once the frame stays the same for a few looks, within kLightMs: the sound is gone.
bool FramesStill(const Sandbox& sandbox) {
    QDeadlineTimer deadline(kLightMs);
    QByteArray last;
    int same = 0;
    while (!deadline.hasExpired() && same < 5) {
        const QByteArray frame = Frame(sandbox);
        same = frame == last ? same + 1 : 0;
        last = frame;
        QThread::msleep(150);
    }
    return same >= 5;
}

// A sandbox, a home for the sound server, and a tone switched on and off every 150 ms (the
// band levels follow changes) for it to play.
class AudioServerE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("paplay")).isEmpty()) {
            GTEST_SKIP() << "pulseaudio and paplay are not installed (scripts/install-deps.sh)";
        }
        ASSERT_TRUE(sandbox.IsValid());
        ASSERT_TRUE(home.isValid());
        wav = home.filePath(QStringLiteral("beat.wav"));
        ASSERT_TRUE(test::WriteFile(wav, test::MakeWav({}, 3.0, test::GatedSine(440.0, 0.15))));
    }

    Sandbox sandbox;
    QTemporaryDir home;
    QString wav;
};

TEST_F(AudioServerE2e, FramesLightAfterTheServerComesLateAndAgainAfterItsRestart) {
    auto program = StartWithKeyboardReady(sandbox, {QStringLiteral("--simulate=keyboard")});
    ASSERT_TRUE(program);
    UiStep(sandbox, {"select", "light_combo_modeSelect", QString::number(kAudioReactiveEntry)});

    {
        SoundServer server(sandbox, home.path());
        ASSERT_TRUE(server.Start());
        ASSERT_TRUE(server.Play(wav));
        EXPECT_TRUE(FramesFollowSound(sandbox)) << "no light after the server came";
        server.Stop();  // killed, as a crash or a restart does
        // Unless the light stood still meanwhile, lit frames after the restart prove nothing.
        ASSERT_TRUE(FramesStill(sandbox)) << "the frames still move with the server gone";
    }
    SoundServer again(sandbox, home.path());
    ASSERT_TRUE(again.Start());
    ASSERT_TRUE(again.Play(wav));
    EXPECT_TRUE(FramesFollowSound(sandbox)) << "no light after the server's restart\n"
                                            << program->StandardError().toStdString();
    EXPECT_TRUE(program->IsRunning());
}

bool AnswersState(const Sandbox& sandbox) {
    const RunOutcome run = Rerovctl(sandbox, {"app", "state", "--json"});
    return run.finished && run.exitCode == 0;
}

TEST_F(AudioServerE2e, AStalledServerHoldsNeitherTheWindowNorTheEnd) {
    SoundServer server(sandbox, home.path());
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(server.Play(wav));
    auto program = StartWithKeyboardReady(sandbox, {QStringLiteral("--simulate=keyboard")});
    ASSERT_TRUE(program);
    UiStep(sandbox, {"select", "light_combo_modeSelect", QString::number(kAudioReactiveEntry)});
    ASSERT_TRUE(FramesFollowSound(sandbox)) << "no light before the stall";

    // Stalled mid-stream: the window answers every time it is asked.
    ASSERT_TRUE(server.Signal(SIGSTOP));
    for (int look = 0; look < 3; ++look) EXPECT_TRUE(AnswersState(sandbox)) << "look " << look;
    // Back: the light follows the sound again.
    ASSERT_TRUE(server.Signal(SIGCONT));
    EXPECT_TRUE(FramesFollowSound(sandbox)) << "no light after the stall\n"
                                            << program->StandardError().toStdString();

    // Quitting while the server is stalled ends the program.
    ASSERT_TRUE(server.Signal(SIGSTOP));
    const RunOutcome quit = Rerovctl(sandbox, {"app", "quit"});
    EXPECT_EQ(quit.exitCode, 0) << (quit.out + quit.err).toStdString();
    EXPECT_TRUE(program->WaitForEnd(kStartMs)) << "still running with the server stalled";
    server.Signal(SIGCONT);
}

}  // namespace
}  // namespace rerov::e2e
