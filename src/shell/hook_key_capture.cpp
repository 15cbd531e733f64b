/*
 * Turns the main window's device hook into the key editor's and the macro recorder's capture
 * sources. Each start installs the hook in one mode with a key callback and a mouse callback, and
 * every callback drops its event while the awake check fails. Backend mouse positions arrive in
 * device pixels and are mapped through the screen they fall on; otherwise the current pointer
 * position is used. CMainWnd creates the hook and a single HookKeyCapture lazily, the first time a
 * page with key or macro editing is connected.
 */
#include "shell/hook_key_capture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "controls/language_texts.h"
#include "pages/capture_session.h"
#include "pages/device_page.h"
#include "shell/main_wnd.h"

namespace rerov::shell {

namespace {

// Where a captured click was, in the coordinates of the window's widgets at any display
// scale: the backend's place turned from device pixels, or, for events with none (the
// kernel's devices), the pointer's place as the window knows it now.
QPoint PointerOf(const input_hook::MouseEvent& event) {
    // The hook's position is kept only if it lies within some screen's device-pixel rect.
    if (!event.hasPosition) return QCursor::pos();
    const QPoint device(event.x, event.y);
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect logical = screen->geometry();
        const qreal scale = screen->devicePixelRatio();
        // The screen's rect in device pixels shares its top-left with the logical rect, only
        // scaled in size. At origin (1920,0), logical 1920x1080 and scale 2, it spans (1920,0) to
        // 5760x2160.
        const QRect native(logical.topLeft(), logical.size() * scale);
        if (native.contains(device)) return LogicalOfDevicePixels(device, logical.topLeft(), scale);
    }
    return QCursor::pos();
}

}  // namespace

QPoint LogicalOfDevicePixels(QPoint device, QPoint screenOrigin, qreal scale) {
    // A zero or negative scale would divide by nothing useful, so the point passes through
    // unchanged.
    if (scale <= 0) return device;
    // Only the offset within the screen is scaled: device (2920,200) on origin (1920,0) at scale 2
    // gives offset (500,100) and result (2420,100); toPoint rounds.
    const QPointF offset = QPointF(device - screenOrigin) / scale;
    return screenOrigin + offset.toPoint();
}

bool HookKeyCapture::StartKeyCapture(std::function<void(input_hook::ScanKey)> onKey,
                                     std::function<void(int x, int y)> onPress) {
    // Without a desktop-wide hook neither capture starts.
    if (!hook_.IsDesktopWide()) return false;
    return hook_.Install(
               input_hook::kModeKeyCapture,
               [this, onKey](std::optional<input_hook::HookMessage>,
                             const input_hook::KeyEvent& event) {
                   // Only key presses count; releases and the optional hook message are ignored.
                   if (event.down && onKey && awake_()) onKey(event.key);
               },
               [this, onPress](std::optional<input_hook::HookMessage>,
                               const input_hook::MouseEvent& event) {
                   if (!awake_()) return;
                   const bool press = event.message == input_hook::kMouseLeftDown ||
                                      event.message == input_hook::kMouseRightDown ||
                                      event.message == input_hook::kMouseMiddleDown ||
                                      event.message == input_hook::kMouseExtraDown;
                   // Only the four button presses reach onPress; moves, wheel and releases do not.
                   if (!press || !onPress) return;
                   const QPoint at = PointerOf(event);
                   onPress(at.x(), at.y());
               }) == 1;
}

void HookKeyCapture::StopKeyCapture() { hook_.Remove(); }

bool HookKeyCapture::StartRecordCapture(editors::InsertMode insert, KeyHandler onKey,
                                        MouseHandler onMouse) {
    if (!hook_.IsDesktopWide()) return false;
    int mode = input_hook::kModeRecordAppend;
    // Any insert mode other than Before, After or Replace records in append mode.
    if (insert == editors::InsertMode::Before) mode = input_hook::kModeRecordBefore;
    if (insert == editors::InsertMode::After) mode = input_hook::kModeRecordAfter;
    if (insert == editors::InsertMode::Replace) mode = input_hook::kModeRecordReplace;
    return hook_.Install(
               mode,
               [this, onKey](std::optional<input_hook::HookMessage> message,
                             const input_hook::KeyEvent& event) {
                   // Recording needs the hook message and passes both presses and releases.
                   if (message && onKey && awake_()) onKey(event.key, event.down);
               },
               [this, onMouse](std::optional<input_hook::HookMessage> message,
                               const input_hook::MouseEvent& event) {
                   if (!message || !onMouse || !awake_()) return;
                   const QPoint at = PointerOf(event);
                   onMouse(event.message, event.extraButton, at.x(), at.y());
               }) == 1;
}

// Both stop methods make the same call on the one shared hook.
void HookKeyCapture::StopRecordCapture() { hook_.Remove(); }

QString HookKeyCapture::CaptureDescription() const {
    const std::string name = hook_.BackendName();
    // The text follows the backend's name; any name other than these two gets the in-window text.
    if (name == "x11") return ui::Tr(QStringLiteral("capture_x11"));
    if (name == "evdev") return ui::Tr(QStringLiteral("capture_evdev"));
    return ui::Tr(QStringLiteral("capture_in_window"));
}

bool CMainWnd::UseCaptureBackend(std::unique_ptr<input_hook::CaptureBackend> backend) {
    // The first backend stays: once a hook exists, later calls change nothing and return false.
    if (hook_) return false;
    hook_ = std::make_unique<input_hook::CDeviceHook>(std::move(backend));
    return true;
}

KeyCaptureSource* CMainWnd::KeyCapture() {
    // Built once; every later call returns the same source.
    if (!keyCapture_) {
        // The backend is chosen once: the whole desktop where the session allows it.
        if (!hook_) {
            // Whether the platform is xcb is passed to the backend choice.
            UseCaptureBackend(input_hook::CDeviceHook::ChooseBackend(
                QGuiApplication::platformName() == QLatin1String("xcb")));
        }
        keyCapture_ = std::make_unique<HookKeyCapture>(*hook_, [this] { return IsAwake(); });
        // Under the desktop grab only the hook can tell another program's activation: the
        // session's owner ends the capture then, as on every other way out.
        hook_->SetFocusLostHandler([] { CaptureSession::Instance().EndNow(); });
        connect(&CaptureSession::Instance(), &CaptureSession::recordingChanged, this,
                &CMainWnd::HoldDeviceSwitching);
    }
    return keyCapture_.get();
}

void CMainWnd::ConnectCapture(CDevicePageUI& page) {
    KeyEditing* keys = KeyEditing::Of(page);
    MacroEditing* macros = MacroEditing::Of(page);
    // A page with neither editor gets no source, and no hook is made for it.
    if (keys == nullptr && macros == nullptr) return;
    KeyCapture();  // makes the hook
    if (keys != nullptr) keys->SetCaptureSource(keyCapture_.get());
    if (macros != nullptr) macros->SetCaptureSource(keyCapture_.get());
}

}  // namespace rerov::shell
