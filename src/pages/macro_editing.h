#pragma once
// MacroEditing: the macro editor of a page whose device plays macros (keyboard, mouse). It builds
// the editor into the page's "macro_editor_place", routes its buttons and menu through the page's
// pump, keeps the key editor's macro list in step, renumbers the key assignments of every profile
// when a macro is deleted (after the questions the page's host asks), and records from the capture
// source the window provides (or from the program's own window when it provides none). UI thread
// only.

#include <QObject>
#include <functional>
#include <optional>

#include "input_hook/scan_codes.h"
#include "model/macro/macro_recorder.h"

namespace rerov::editors {
class CMacroControlUI;
}

namespace rerov {

class CDevicePageUI;

/// Where a recording's input comes from beyond the window: the shell's input hook.
class MacroCaptureSource {
  public:
    virtual ~MacroCaptureSource() = default;
    using KeyHandler = std::function<void(input_hook::ScanKey key, bool down)>;
    /// `x`, `y`: where the window knows the pointer to be, in its widgets' global
    /// coordinates (so the stop button's click is told at any display scale).
    using MouseHandler = std::function<void(int message, int extraButton, int x, int y)>;
    /// Takes the desktop's keyboard and mouse for a recording that inserts by `insert`.
    /// False when this source cannot (the window then records what reaches it).
    virtual bool StartRecordCapture(editors::InsertMode insert, KeyHandler onKey,
                                    MouseHandler onMouse) = 0;
    virtual void StopRecordCapture() = 0;
};

class MacroEditing : public QObject {
    Q_OBJECT
  public:
    /// Builds the editor into `page` and routes it; null when the page has no place for it.
    static MacroEditing* Attach(CDevicePageUI& page);
    static MacroEditing* Of(CDevicePageUI& page);
    ~MacroEditing() override;

    editors::CMacroControlUI* Editor() const { return editor_; }
    void SetCaptureSource(MacroCaptureSource* source) { source_ = source; }

    /// Starts a recording (the timing mode from "macro_check_time" unless given).
    void StartRecording(editors::InsertMode insert, std::optional<editors::RecordMode> mode = {});
    /// The stop button's end of a recording: the capture gives the keyboard back, the steps
    /// so far are saved (and downloaded when a key runs the macro).
    void StopRecording();
    /// Asks whether to delete the selected macro (and, when keys play it, whether they may
    /// lose it); once confirmed, deletes it, renumbering the assignments.
    void DeleteSelectedMacro();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    MacroEditing(CDevicePageUI& page, editors::CMacroControlUI* editor);
    // The confirmed deletion of macro `index`.
    void DeleteMacro(int index);
    void SetUpRoutes();
    void OnMenu(const QString& item);
    void NamesChanged();
    // The selected macro was saved: downloaded again when a key runs it.
    void MacroChanged();
    // Another program (or this window) changed the profile folder: the macro list and the
    // key editor follow; never during a recording.
    void FollowFolder();
    // Ends a recording as the stop button does; `interrupted`: something else ended it, and
    // the editor says so.
    void EndRecording(bool interrupted);

    CDevicePageUI& page_;
    editors::CMacroControlUI* editor_;
    MacroCaptureSource* source_ = nullptr;
    bool sourceRecording_ = false;
    bool windowRecording_ = false;
    editors::InsertMode insert_ = editors::InsertMode::Append;
};

}  // namespace rerov
