/*
 * Connects the companion's process, the daemon timer and the IPC link. CompanionProcess launches
 * and relaunches the companion, and the daemon tick relaunches it when its lock is free. The
 * link's callbacks drive a small per-connection state. Start commands go out once both
 * StartCapture has fired and the companion has introduced itself, in either order. Spectrum
 * records pass through AudioBands to the receivers, and level records go straight to them.
 * SetOptions must come before Launch, and Shutdown stops everything for good.
 */
#include "audio_bridge/audio_bridge.h"

#include <QLoggingCategory>
#include <algorithm>

// The default threshold is QtWarningMsg, so the qCInfo lines below stay silent unless logging
// rules enable info for this category.
Q_LOGGING_CATEGORY(lcAudioBridge, "rerov.audio.bridge", QtWarningMsg)

namespace rerov::audio {

using ipc::AudioCommand;

AudioBridge::AudioBridge(int keyboardRows, int mouseRows, QObject* parent)
    : QObject(parent), bands_(keyboardRows, mouseRows) {
    // Both timers start with the default option values; SetOptions sets them again.
    daemon_.setInterval(options_.daemonPeriodMs);
    connect(&daemon_, &QTimer::timeout, this, &AudioBridge::CheckCompanion);
    // Single-shot, so each successful relaunch schedules exactly one StartCapture.
    restartStart_.setSingleShot(true);
    restartStart_.setInterval(options_.restartStartDelayMs);
    connect(&restartStart_, &QTimer::timeout, this, &AudioBridge::StartCapture);
}

AudioBridge::~AudioBridge() = default;

void AudioBridge::SetOptions(const AudioBridgeOptions& options) {
    options_ = options;
    daemon_.setInterval(options_.daemonPeriodMs);
    restartStart_.setInterval(options_.restartStartDelayMs);
    process_ = std::make_unique<CompanionProcess>(options_.program, options_.arguments,
                                                  options_.lockFile, options_.clock);
    // The stored handler is passed to each new process, so SetLaunchFailedHandler and SetOptions
    // may come in either order.
    process_->SetLaunchFailedHandler(launchFailed_);
}

void AudioBridge::SetLaunchFailedHandler(std::function<void()> handler) {
    launchFailed_ = std::move(handler);
    if (process_) process_->SetLaunchFailedHandler(launchFailed_);
}

bool AudioBridge::Launch() {
    // Without SetOptions there is no process to launch, and after Shutdown nothing is launched
    // again.
    if (shutDown_ || !process_) return false;
    const bool started = process_->Launch();
    // The daemon runs even after a failed launch: the program file may yet appear.
    daemon_.start();
    return started;
}

void AudioBridge::StartCapture() {
    if (shutDown_) return;
    captureWanted_ = true;
    StartIfReady();
}

void AudioBridge::StartIfReady() {
    // Once per connection: a companion that comes later (relaunched, or started by hand)
    // is started as soon as it has introduced itself.
    if (shutDown_ || !captureWanted_ || !introduced_ || startSent_) return;
    SendStartCommands();
}

void AudioBridge::CheckCompanion() {
    // A relaunch needs both conditions: the companion's relaunch pause has passed, and no
    // companion holds its lock.
    if (shutDown_ || !process_ || !process_->LaunchDue()) return;
    if (!process_->LockIsFree()) return;
    qCInfo(lcAudioBridge, "the sound-capture companion is gone; starting it again");
    // Only a launch that started schedules the delayed StartCapture.
    if (process_->Launch()) restartStart_.start();
}

void AudioBridge::StopDaemon() {
    daemon_.stop();
    restartStart_.stop();
}

void AudioBridge::Shutdown() {
    if (shutDown_) return;
    // The daemon stops before the flag is set, so nothing can be relaunched while the farewell
    // commands go out.
    StopDaemon();
    shutDown_ = true;
    if (introduced_) {
        for (AudioCommand command :
             {AudioCommand::StopCapture, AudioCommand::Release, AudioCommand::Exit}) {
            Send(ipc::EncodeAudioCommand(command));
        }
    }
    if (process_) process_->Stop(options_.shutdownGraceMs);
}

void AudioBridge::SendStyleColour(const AudioStyleSet& styles) {
    // The colour is kept even without a connection, so SendStartCommands can pass it to a
    // companion that introduces itself later.
    styleColour_ = StyleColourValues(styles);
    if (introduced_ && !shutDown_) {
        Send(ipc::EncodeAudioValues(ipc::kAudioStyleRecord, styleColour_));
    }
}

void AudioBridge::SendColourCommand(AudioCommand command, int value) {
    if (introduced_ && !shutDown_) Send(ipc::EncodeAudioCommand(command, value));
}

int AudioBridge::LaunchCount() const { return process_ ? process_->LaunchCount() : 0; }

int AudioBridge::RelaunchDelayMs() const { return process_ ? process_->RelaunchDelayMs() : 0; }

void AudioBridge::ReviewAudioUse() {
    if (shutDown_) return;
    // An empty AudioUse counts as sound in use.
    audioInUse_ = !audioUse_ || audioUse_();
    // A companion not yet started gets the right command with its start commands.
    if (introduced_ && startSent_ && captureRunning_ != audioInUse_) SendCaptureCommand();
}

void AudioBridge::SendCaptureCommand() {
    // This records the command being sent, so ReviewAudioUse sends again only when the answer
    // differs from it.
    captureRunning_ = audioInUse_;
    Send(ipc::EncodeAudioCommand(captureRunning_ ? AudioCommand::StartCapture
                                                 : AudioCommand::StopCapture));
}

qint64 AudioBridge::CompanionProcessId() const { return process_ ? process_->ProcessId() : 0; }

void AudioBridge::OnCompanionIntroduced() {
    // Each new connection clears the per-connection flags, so this companion gets its own start
    // commands.
    introduced_ = true;
    startSent_ = false;
    captureRunning_ = false;
    StartIfReady();
}

void AudioBridge::OnCompanionGone() {
    // captureWanted_ survives the loss, so the next companion to introduce itself is started
    // without waiting for the timer again.
    introduced_ = false;
    startSent_ = false;
    captureRunning_ = false;
}

bool AudioBridge::Send(const QJsonObject& message) {
    if (sender_ == nullptr || !sender_->SendToCompanion(message)) {
        qCInfo(lcAudioBridge, "a message to the sound-capture companion was not sent");
        return false;
    }
    return true;
}

void AudioBridge::SendStartCommands() {
    // The flag is set first, so a repeated StartIfReady on this connection sends nothing.
    startSent_ = true;
    for (AudioCommand command : {AudioCommand::Attach, AudioCommand::Reset}) {
        Send(ipc::EncodeAudioCommand(command));
    }
    // A companion that nobody's lighting listens to waits, attached, for command 1.
    audioInUse_ = !audioUse_ || audioUse_();
    if (audioInUse_) SendCaptureCommand();
    // A companion (re)started after the styles were loaded has not had their colour yet.
    if (!styleColour_.empty()) Send(ipc::EncodeAudioValues(ipc::kAudioStyleRecord, styleColour_));
}

void AudioBridge::OnCompanionRecord(const ipc::AudioRecord& record) {
    if (record.id == ipc::kAudioSpectrumRecord) {
        OnSpectrum(record.data);
    } else if (record.id == ipc::kAudioLevelsRecord) {
        OnLevels(record.data);
    }
    // Other identifiers are not the companion's to send; they are ignored.
}

void AudioBridge::OnSpectrum(const QByteArray& data) {
    const std::vector<int32_t> values = ipc::AudioValues(data, ipc::kAudioSpectrumValues);
    if (values.empty()) return;  // a record of size 0 changes nothing
    // Values beyond a short record keep what the last longer one brought.
    std::copy(values.begin(), values.end(), spectrum_.begin());
    // The full 500-value array is always fed. For example, after a 100-value record, values 100 to
    // 499 still hold the previous record's values, not zeros.
    const BandOutput output = bands_.Feed(spectrum_.data(), spectrum_.size());
    // The bands are updated even with no receivers, so their running levels stay continuous.
    if (receivers_ == nullptr) return;
    if (output.keyboard) receivers_->KeyboardSpectrum(*output.keyboard);
    if (output.mouse) receivers_->MouseSpectrum(*output.mouse);
}

void AudioBridge::OnLevels(const QByteArray& data) {
    const std::vector<int32_t> values = ipc::AudioValues(data, ipc::kAudioLevelValues);
    if (values.empty()) return;
    // Negative values wrap on conversion, for example -1 becomes 4294967295. Entries beyond a
    // short record keep their earlier values.
    for (size_t i = 0; i < values.size(); ++i) levels_[i] = static_cast<uint32_t>(values[i]);
    if (receivers_ != nullptr) receivers_->KeyboardLevels(levels_);
}

}  // namespace rerov::audio
