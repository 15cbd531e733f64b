#pragma once
// CompanionProcess: the sound-capture companion as a child process of the program. It is
// started hidden beside the program, kept alive by the bridge's daemon tick and ended at
// shutdown. A companion that ended (whatever its status) or could not be started is
// launched again once a pause has passed: 1 s after the first end, doubling with every end
// that follows a short run, up to 30 s; a run of at least 30 s starts the pauses over.
// UI thread.

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "app_channel/retry_backoff.h"

namespace rerov::audio {

/// Milliseconds of a steady clock (tests give their own).
using CompanionClock = std::function<int64_t()>;

class CompanionProcess : public QObject {
    Q_OBJECT
  public:
    /// `program` empty: nothing is ever started. `lockFile`: the companion's lock, which
    /// tells whether a companion (this one or another) runs; empty: only the child counts.
    /// `clock`: empty for the steady clock.
    CompanionProcess(QString program, QStringList arguments, QString lockFile,
                     CompanionClock clock = {}, QObject* parent = nullptr);
    ~CompanionProcess() override;

    /// Starts the companion; false when it could not be started (the program is missing
    /// or cannot run). The failure handler runs for the first failure only; later ones are
    /// logged.
    bool Launch();
    /// Called once, for the first launch that fails.
    void SetLaunchFailedHandler(std::function<void()> handler) {
        launchFailed_ = std::move(handler);
    }
    /// True while the child runs (or is starting).
    bool IsRunning() const;
    /// True when no companion holds its lock (the child is gone and no other one runs).
    bool LockIsFree() const;
    /// True when the pause after the last end or failed launch has passed (always before
    /// the first launch).
    bool LaunchDue() const;
    /// The pause that the last end or failed launch set (0 before any), in ms.
    int RelaunchDelayMs() const { return relaunchDelayMs_; }
    /// Launches so far (successful or not).
    int LaunchCount() const { return launches_; }
    /// Waits up to `graceMs` for the child to end by itself, then ends it (terminate, then
    /// kill). Nothing when it is not running.
    void Stop(int graceMs);
    /// The child's process id, 0 when none runs.
    qint64 ProcessId() const;

  private:
    void OnFinished(int exitCode, QProcess::ExitStatus status);
    void OnError(QProcess::ProcessError error);
    void ReportLaunchFailure(const QString& reason);
    // The companion ended or did not start: the next launch waits the next pause.
    void ScheduleRelaunch();
    int64_t Now() const;

    QString program_;
    QStringList arguments_;
    QString lockFile_;
    QProcess* process_ = nullptr;
    std::function<void()> launchFailed_;
    int launches_ = 0;
    bool failureReported_ = false;
    bool failedThisLaunch_ = false;  // the current launch's failure was reported
    CompanionClock clock_;
    ipc::RetryBackoff backoff_;
    int64_t startedAtMs_ = 0;
    int64_t launchDueAtMs_ = 0;
    int relaunchDelayMs_ = 0;
};

}  // namespace rerov::audio
