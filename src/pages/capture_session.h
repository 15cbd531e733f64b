#pragma once
// CaptureSession: the one owner of the key capture or macro recording in progress. While it
// runs, the desktop's keyboard is held, so the session ends it on every way out the user has:
// the editor hidden (another tab, page or device entry, the page gone), the window minimised
// or hidden to the tray, a modal box opening, the program ending, and the program losing
// activation to another one. Under a desktop grab the toolkit reports the grab itself as a
// loss of activation, so the session does not listen to it then: the capture backend, which
// tells the two apart, has EndNow called instead. The editor that began it hears the end
// through its end handler and ends the same way its own stop does. UI thread only.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace rerov {

class CaptureSession : public QObject {
    Q_OBJECT
  public:
    enum class Kind { KeyCapture, Recording };

    /// The program's session (made on first use, a child of the application). UI thread.
    static CaptureSession& Instance();

    /// `owner` (an editing object) begins capturing for its widget `editor`, holding the
    /// desktop's keyboard (`desktopGrab`) or only the window's; the session before ends
    /// first (its end handler runs: call EndNow before taking the keyboard). `end` is called once,
    /// on the UI thread, when a way out ends this session; it must give the keyboard back and keep
    /// what was captured.
    void Begin(const void* owner, QWidget* editor, Kind kind, bool desktopGrab,
               std::function<void()> end);
    /// The owner ended its session itself (stop button, focus left the key field, the owner
    /// going away): no end handler runs. Nothing when `owner` does not hold the session.
    void Finish(const void* owner);
    /// Ends the session now through its end handler (the ways out the window and the capture
    /// backend know of: the device gone, another program activated). Harmless when none runs.
    void EndNow();
    /// Ends the session when it captures for a widget inside `container`.
    void EndWithin(const QWidget* container);

    bool IsActive() const { return owner_ != nullptr; }
    bool IsRecording() const { return IsActive() && kind_ == Kind::Recording; }

  signals:
    /// A recording began (true) or ended (false): the window disables device switching.
    void recordingChanged(bool recording);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit CaptureSession(QObject* parent);
    void Clear();
    bool IsWayOut(QObject* watched, QEvent* event) const;

    const void* owner_ = nullptr;
    QPointer<QWidget> editor_;
    Kind kind_ = Kind::KeyCapture;
    bool desktopGrab_ = false;
    std::function<void()> end_;
};

}  // namespace rerov
