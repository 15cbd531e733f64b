#include "audio_bridge/companion_process.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCompanion, "rerov.audio.companion", QtWarningMsg)

namespace rerov::audio {
namespace {
// After terminate and after kill: how long the child gets to go.
constexpr int kEndWaitMs = 500;
// A companion that ran this long had worked: its end starts the pauses over.
constexpr int64_t kSteadyRunMs = ipc::RetryBackoff::kLongestMs;

int64_t SteadyNowMs() {
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}
}  // namespace

CompanionProcess::CompanionProcess(QString program, QStringList arguments, QString lockFile,
                                   CompanionClock clock, QObject* parent)
    : QObject(parent),
      program_(std::move(program)),
      arguments_(std::move(arguments)),
      lockFile_(std::move(lockFile)),
      process_(new QProcess(this)),
      clock_(std::move(clock)) {
    // Nothing reads the companion's output: a pipe left unread would stall it once full.
    // Its complaints go to the program's own stderr.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardInputFile(QProcess::nullDevice());
    connect(process_, &QProcess::finished, this, &CompanionProcess::OnFinished);
    connect(process_, &QProcess::errorOccurred, this, &CompanionProcess::OnError);
}

CompanionProcess::~CompanionProcess() {
    // The owner stops the companion at shutdown; one still running here is ended so the
    // process object never goes while its child runs.
    if (IsRunning()) Stop(0);
}

bool CompanionProcess::Launch() {
    if (program_.isEmpty() || IsRunning()) return false;
    ++launches_;
    failedThisLaunch_ = false;
    startedAtMs_ = Now();
    const QFileInfo file(program_);
    if (!file.isFile() || !file.isExecutable()) {
        ReportLaunchFailure(QStringLiteral("%1 is not there or cannot run").arg(program_));
        return false;
    }
    process_->start(program_, arguments_);
    if (process_->state() == QProcess::NotRunning) {
        if (!failedThisLaunch_) ReportLaunchFailure(process_->errorString());
        return false;
    }
    return true;
}

int64_t CompanionProcess::Now() const { return clock_ ? clock_() : SteadyNowMs(); }

bool CompanionProcess::LaunchDue() const { return Now() >= launchDueAtMs_; }

void CompanionProcess::ScheduleRelaunch() {
    if (Now() - startedAtMs_ >= kSteadyRunMs) backoff_.Reset();
    relaunchDelayMs_ = backoff_.TakeDelayMs();
    launchDueAtMs_ = Now() + relaunchDelayMs_;
}

bool CompanionProcess::IsRunning() const { return process_->state() != QProcess::NotRunning; }

bool CompanionProcess::LockIsFree() const {
    if (IsRunning()) return false;
    if (lockFile_.isEmpty()) return true;
    // Taking the lock for a moment is the one portable way to ask; a lock left by a
    // companion that was killed is stale and taken too.
    QLockFile lock(lockFile_);
    if (!lock.tryLock(0)) {
        return false;
    }
    lock.unlock();
    return true;
}

qint64 CompanionProcess::ProcessId() const { return IsRunning() ? process_->processId() : 0; }

void CompanionProcess::Stop(int graceMs) {
    if (!IsRunning()) return;
    if (graceMs > 0 && process_->waitForFinished(graceMs)) return;
    process_->terminate();
    if (process_->waitForFinished(kEndWaitMs)) return;
    process_->kill();
    if (!process_->waitForFinished(kEndWaitMs)) {
        qCWarning(lcCompanion, "the sound-capture companion did not end");
    }
}

void CompanionProcess::OnFinished(int exitCode, QProcess::ExitStatus status) {
    ScheduleRelaunch();
    qCInfo(lcCompanion, "the sound-capture companion ended (%s, code %d); next launch in %d ms",
           status == QProcess::NormalExit ? "exit" : "crash", exitCode, relaunchDelayMs_);
}

void CompanionProcess::OnError(QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart && !failedThisLaunch_) {
        ReportLaunchFailure(process_->errorString());
    }
}

void CompanionProcess::ReportLaunchFailure(const QString& reason) {
    failedThisLaunch_ = true;
    ScheduleRelaunch();
    if (failureReported_) {
        qCInfo(lcCompanion) << "the sound-capture companion did not start again:" << reason;
        return;
    }
    failureReported_ = true;
    qCWarning(lcCompanion) << "the sound-capture companion did not start:" << reason;
    if (launchFailed_) launchFailed_();
}

}  // namespace rerov::audio
