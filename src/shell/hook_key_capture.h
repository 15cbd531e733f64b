#pragma once
// HookKeyCapture: the editors' capture sources over the main window's input hook: the key
// editor's capture (mode 1: key presses of the whole desktop, and the mouse presses that
// end it) and the macro recorder's (modes 4, 8, 16, 32: keys and mouse buttons). While the
// system sleeps the hook's events are dropped: what arrives then is no user's edit.

#include <QPoint>
#include <functional>

#include "input_hook/device_hook.h"
#include "pages/key_editing.h"
#include "pages/macro_editing.h"

namespace rerov::shell {

/// A point of the desktop in device pixels (the X server's) in the window's coordinates, on
/// a screen whose top left corner is `screenOrigin` (the same in both) and whose display
/// scale is `scale`. Called by the hook capture on the UI thread; pure.
QPoint LogicalOfDevicePixels(QPoint device, QPoint screenOrigin, qreal scale);

class HookKeyCapture : public KeyCaptureSource, public MacroCaptureSource {
  public:
    /// Captures through `hook`; `awake` says whether the system is awake (false between
    /// suspend and resume), asked on the UI thread for every event.
    HookKeyCapture(input_hook::CDeviceHook& hook, std::function<bool()> awake)
        : hook_(hook), awake_(std::move(awake)) {}
    bool StartKeyCapture(std::function<void(input_hook::ScanKey)> onKey,
                         std::function<void(int x, int y)> onPress) override;
    void StopKeyCapture() override;
    QString CaptureDescription() const override;
    bool CapturesInWindowOnly() const override { return !hook_.IsDesktopWide(); }
    bool StartRecordCapture(editors::InsertMode insert, KeyHandler onKey,
                            MouseHandler onMouse) override;
    void StopRecordCapture() override;

  private:
    input_hook::CDeviceHook& hook_;
    std::function<bool()> awake_;
};

}  // namespace rerov::shell
