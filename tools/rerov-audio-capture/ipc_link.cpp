/*
 * Keeps the companion's side of a local socket. Connect tries until the program listens, then
 * sends the hello. Incoming bytes go to a FrameReader, and each complete message goes to the hello
 * reply check, a command or a style record, all aimed at the control given by SetControl. Outgoing
 * records go through Write; Send drops them while the socket is not connected or too many bytes
 * wait. A disconnect or an unreadable message ends the companion through the control's Finish.
 */
#include "tools/rerov-audio-capture/ipc_link.h"

#include <QJsonValue>
#include <QThread>

#include "app_channel/audio_records.h"
#include "tools/rerov-audio-capture/capture_control.h"
#include "tools/rerov-audio-capture/exit_codes.h"

namespace rerov::capture {

namespace {

// Each wait in Flush allows this long; the first wait that times out ends the flush.
constexpr int kFlushWaitMs = 1000;

}  // namespace

IpcLink::IpcLink(QObject* parent) : QObject(parent) {
    connect(&socket_, &QLocalSocket::readyRead, this, &IpcLink::OnReadyRead);
    connect(&socket_, &QLocalSocket::disconnected, this, &IpcLink::OnDisconnected);
}

IpcLink::~IpcLink() {
    // The socket's end would otherwise report "disconnected" to a control that has ended.
    QObject::disconnect(&socket_, nullptr, this, nullptr);
    // abort drops anything still unsent at once instead of waiting for it.
    socket_.abort();
}

bool IpcLink::Connect(const QString& serverName, QString* error) {
    if (serverName.isEmpty()) {
        *error = QStringLiteral("no runtime folder for the IPC channel");
        return false;
    }
    // Each try waits up to 500 ms, with 300 ms between tries. So the program has at most about 10
    // × 500 + 9 × 300 = 7700 ms to start listening.
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        if (attempt > 0) QThread::msleep(kConnectPauseMs);
        socket_.connectToServer(serverName);
        if (socket_.waitForConnected(kConnectWaitMs)) {
            const QJsonObject hello{
                {QStringLiteral("type"), QLatin1String(ipc::kAudioHello)},
                {QStringLiteral("title"), QLatin1String(ipc::kAudioCaptureTitle)}};
            // True means the hello was queued; the program's answer is checked later, in
            // OnMessage.
            return Write(hello, error);
        }
        // Qt words a missing socket as "Invalid name"; say what it means here.
        const bool nobody = socket_.error() == QLocalSocket::ServerNotFoundError ||
                            socket_.error() == QLocalSocket::ConnectionRefusedError;
        *error = nobody ? QStringLiteral("nothing listens there") : socket_.errorString();
        // Resets the socket so the next connectToServer starts from an unconnected state.
        socket_.abort();
    }
    *error = QStringLiteral("cannot reach rerov-ever at %1 (%2)").arg(serverName, *error);
    return false;
}

bool IpcLink::Write(const QJsonObject& message, QString* error) {
    const QByteArray frame = ipc::EncodeMessage(message);
    // Unless the whole frame is accepted, the write counts as failed.
    if (socket_.write(frame) != frame.size()) {
        *error = QStringLiteral("cannot send to rerov-ever: %1").arg(socket_.errorString());
        return false;
    }
    return true;
}

bool IpcLink::Send(const std::vector<int32_t>& spectrum, const std::vector<int32_t>& levels,
                   QString* error) {
    if (socket_.state() != QLocalSocket::ConnectedState) return true;  // ending anyway
    // Both records of the hop are dropped together, so a spectrum is never sent without its
    // levels. True keeps the capture running.
    if (socket_.bytesToWrite() > kMaxUnsentBytes) return true;
    // && skips the levels record when the spectrum write fails; *error then tells the first
    // failure.
    return Write(ipc::EncodeAudioValues(ipc::kAudioSpectrumRecord, spectrum), error) &&
           Write(ipc::EncodeAudioValues(ipc::kAudioLevelsRecord, levels), error);
}

void IpcLink::Flush() {
    if (socket_.state() != QLocalSocket::ConnectedState) return;
    // Best effort: the companion ends next, whether or not the program took everything.
    while (socket_.bytesToWrite() > 0 && socket_.waitForBytesWritten(kFlushWaitMs)) {
    }
}

void IpcLink::OnReadyRead() {
    // Bytes are appended before parsing. Several messages in one read are handled in turn, and a
    // partial one waits for the next readyRead.
    reader_.Append(socket_.readAll());
    for (;;) {
        QJsonObject message;
        switch (reader_.Next(&message)) {
            case ipc::FrameReader::Status::NeedMore:
                return;
            case ipc::FrameReader::Status::Failed:
                if (control_) {
                    control_->Finish(
                        kExitChannelFailed,
                        QStringLiteral("bad message from rerov-ever: %1").arg(reader_.Error()));
                }
                return;
            case ipc::FrameReader::Status::Message:
                OnMessage(message);
                break;
        }
    }
}

void IpcLink::OnDisconnected() {
    // The program is gone, so the exit code is 0. If an Exit command already finished the
    // companion, this later call changes nothing.
    if (control_) control_->Finish(kExitDone);
}

void IpcLink::OnMessage(const QJsonObject& message) {
    // Without a control, messages are read and dropped.
    if (!control_) return;
    const QString type = message.value(QStringLiteral("type")).toString();
    // Only the first reply answers the hello. Later replies fall through to command and record
    // decoding and match neither.
    if (type == QLatin1String(ipc::kReply) && !helloAnswered_) {
        helloAnswered_ = true;
        // A reply without a true "ok" counts as a refusal.
        if (!message.value(QStringLiteral("ok")).toBool()) {
            control_->Finish(kExitChannelFailed,
                             QStringLiteral("rerov-ever refused the companion: %1")
                                 .arg(message.value(QStringLiteral("error")).toString()));
        }
        return;
    }
    // A message is tried as a command first, then as a record.
    if (const auto command = ipc::DecodeAudioCommand(message)) {
        OnCommand(static_cast<int>(command->command), command->value);
        return;
    }
    if (const auto record = ipc::DecodeAudioRecord(message)) {
        if (record->id == ipc::kAudioStyleRecord) {
            control_->SetStyleColour(ipc::AudioValues(record->data, ipc::kAudioStyleValues));
        }
    }
    // Anything else is not meant for the companion.
}

void IpcLink::OnCommand(int command, int value) {
    // A value that matches no enumerator matches no case, so it does nothing.
    switch (static_cast<ipc::AudioCommand>(command)) {
        case ipc::AudioCommand::Attach:
            break;  // connecting was the attachment
        case ipc::AudioCommand::Reset:
            control_->ResetAnalysis();
            break;
        case ipc::AudioCommand::StartCapture:
            control_->StartCapture();
            break;
        case ipc::AudioCommand::StopCapture:
            control_->StopCapture();
            break;
        case ipc::AudioCommand::Release:
            control_->Release();
            break;
        case ipc::AudioCommand::Exit:
            control_->Finish(kExitDone);
            break;
        case ipc::AudioCommand::Red:
            control_->SetColourComponent(0, value);
            break;
        case ipc::AudioCommand::Green:
            control_->SetColourComponent(1, value);
            break;
        case ipc::AudioCommand::Blue:
            control_->SetColourComponent(2, value);
            break;
    }
}

}  // namespace rerov::capture
