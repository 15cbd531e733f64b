#include "pages/capture_session.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>

namespace rerov {

CaptureSession& CaptureSession::Instance() {
    static QPointer<CaptureSession> instance;
    if (instance == nullptr) instance = new CaptureSession(qApp);
    return *instance;
}

CaptureSession::CaptureSession(QObject* parent) : QObject(parent) {
    connect(qApp, &QCoreApplication::aboutToQuit, this, &CaptureSession::EndNow);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                // Another program was activated. The desktop grab itself reads as a loss of
                // activation, so only a capture inside the window ends here.
                if (state != Qt::ApplicationActive && !desktopGrab_) EndNow();
            });
}

void CaptureSession::Begin(const void* owner, QWidget* editor, Kind kind, bool desktopGrab,
                           std::function<void()> end) {
    EndNow();
    if (owner == nullptr || editor == nullptr) return;
    owner_ = owner;
    editor_ = editor;
    kind_ = kind;
    desktopGrab_ = desktopGrab;
    end_ = std::move(end);
    // Every way out shows as an event somewhere in the program: the filter sees them all,
    // only while a session runs.
    qApp->installEventFilter(this);
    if (kind_ == Kind::Recording) emit recordingChanged(true);
}

void CaptureSession::Clear() {
    const bool wasRecording = IsRecording();
    qApp->removeEventFilter(this);
    owner_ = nullptr;
    editor_ = nullptr;
    end_ = nullptr;
    if (wasRecording) emit recordingChanged(false);
}

void CaptureSession::Finish(const void* owner) {
    if (owner == nullptr || owner != owner_) return;
    Clear();
}

void CaptureSession::EndNow() {
    if (owner_ == nullptr) return;
    std::function<void()> end = std::move(end_);
    Clear();
    if (end) end();
}

void CaptureSession::EndWithin(const QWidget* container) {
    if (container != nullptr && editor_ != nullptr &&
        (container == editor_ || container->isAncestorOf(editor_))) {
        EndNow();
    }
}

bool CaptureSession::IsWayOut(QObject* watched, QEvent* event) const {
    if (!watched->isWidgetType() || editor_ == nullptr) return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::Hide:
        case QEvent::HideToParent:
            // The editor or a widget around it went out of sight (tab, page, tray).
            return widget == editor_ || widget->isAncestorOf(editor_);
        case QEvent::WindowStateChange:
            return widget == editor_->window() && widget->isMinimized();
        case QEvent::Show:
            // A modal box takes the keys the user presses to answer it.
            return widget->isWindow() && widget->windowModality() != Qt::NonModal;
        default:
            return false;
    }
}

bool CaptureSession::eventFilter(QObject* watched, QEvent* event) {
    if (IsWayOut(watched, event)) EndNow();
    return QObject::eventFilter(watched, event);
}

}  // namespace rerov
