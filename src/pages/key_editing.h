#pragma once
// KeyEditing: the key assignment editor of a page whose device has keys (the keyboard's
// keys, the mouse's buttons). It builds the editor into the page's "key_editor_place",
// routes the picture's keys and the editor's controls through the page's pump and edits the
// device object's key list: selecting a key shows its entry (the page keeps the selection
// and its key labels mark it), applying commits the composed entry for the selected key
// (saved in the profile file, the keys downloaded); every outcome is shown through the
// page's host. A key's name and marks come from the page's key labels (KeyButtonLabels), a
// key that may not be edited from the device object (KeyEditRefusal).
// Keys are captured while the key text has the focus, by the capture source the window
// provides (or inside the window when it provides none). UI thread only.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "devices/keyed_device.h"
#include "input_hook/scan_codes.h"
#include "pages/commit_queue.h"
#include "profiles/profile_records.h"

namespace rerov::editors {
class CKeySetControlUI;
}

namespace rerov {

class CDevicePageUI;

/// Where captured keys come from beyond the window: the shell's input hook.
class KeyCaptureSource {
  public:
    virtual ~KeyCaptureSource() = default;
    /// Starts capturing; every key press goes to `onKey` and every mouse button press of
    /// the desktop to `onPress` (where the window knows the pointer to be then, in its
    /// widgets' global coordinates), on the UI thread, until Stop. False when this source
    /// cannot capture (the window then captures inside itself).
    virtual bool StartKeyCapture(std::function<void(input_hook::ScanKey)> onKey,
                                 std::function<void(int x, int y)> onPress) = 0;
    virtual void StopKeyCapture() = 0;
    /// How keys are captured, for the editor's tip ("the whole desktop (X11)" ...).
    virtual QString CaptureDescription() const = 0;
    /// True when keys are captured only inside the program's window.
    virtual bool CapturesInWindowOnly() const = 0;
};

class KeyEditing : public QObject {
    Q_OBJECT
  public:
    /// Builds the editor into `page` and routes it; null when the page has no place for it
    /// or the editor's layout cannot be built. The page owns the result.
    static KeyEditing* Attach(CDevicePageUI& page);

    /// The editing of `page`, or null.
    static KeyEditing* Of(CDevicePageUI& page);
    ~KeyEditing() override;

    editors::CKeySetControlUI* Editor() const { return editor_; }
    /// The capture source (null: inside the window only). Not owned.
    void SetCaptureSource(KeyCaptureSource* source);

    /// Opens key `key` of the picture in the editor (the page selects it, its labels mark
    /// it); for a key the object refuses to have edited, its message shows instead.
    void SelectKey(int key);
    /// The key open in the editor (the page's selection; -1: none).
    int SelectedKey() const;
    /// "key_butt_keysave": the editor's entry goes to the object's commit of the selected
    /// key (CommitKey: saved, then keys and macros downloaded) on the page's commit worker,
    /// `control` busy until the report.
    void ApplyKeyEntry(QWidget* control = nullptr);
    /// The object's key list.
    std::vector<KeyEntry> Keys() const;
    /// The device object the editor edits.
    CZidiraKeyedDevice& Device() const;
    /// The lists the editor offers: the macro names, re-read from the macro list file, and
    /// the shooting patterns the device object's name lists hold (a pattern whose file holds
    /// none is listed, greyed, and never bound).
    void ReloadChoiceLists();
    /// True when a key of the profile shown runs macro `index`.
    bool ProfileUsesMacro(int index);
    /// The object takes the profile file again (another part changed it), then the labels
    /// and the selected key show it.
    void ReloadKeys();
    /// ReloadKeys, then the key list and the macros go to the device through the object's
    /// commit, with the report (a macro was deleted and the keys renumbered).
    void ReloadKeysAndDownload();
    /// The object's key list changed under the editor (another profile, a reset): the
    /// labels, the macro names and the selected key's entry show it; the tabs stay. Ends a
    /// key capture.
    void ShowKeysAgain();
    /// Another program may have changed the profile file or the macro list: unless a key is
    /// being captured, the object takes the file again and the labels and macro names show
    /// it, so that the next edit saves on top of the other program's change, not over it.
    /// The selected key's entry is shown again only when the change touched it: a half-done
    /// edit survives a change elsewhere (and the echo of the page's own save).
    void FollowOutsideChange();
    /// Re-reads the macro names and shows the labels and the selected key again (a macro was
    /// renamed).
    void RefreshKeyLabels();
    /// A key of the profile runs macro `index`, which changed: keys and macros go to the
    /// device again, with the report.
    void DownloadIfMacroUsed(int index);

  protected:
    bool event(QEvent* event) override;

  private:
    KeyEditing(CDevicePageUI& page, CZidiraKeyedDevice& device, editors::CKeySetControlUI* editor);
    void SetUpRoutes();
    /// Shows key `key`'s entry in the editor; false when the profile does not list it.
    bool ShowEntryOf(int key);
    void ShowSelectedKeyAgain();
    // `work` (a commit of the keys) on the page's commit worker; the marks follow a
    // download that went through, and the page shows the outcome.
    void Commit(QWidget* control, const std::string& record, CommitQueue::Work work);
    // The page's key labels made again.
    void LabelKeys();
    void StartCapture();
    void StopCapture();
    void OnCapturedKey(input_hook::ScanKey key);
    void OnPressDuringCapture(int x, int y);
    void UpdateCaptureNote();

    CDevicePageUI& page_;
    CZidiraKeyedDevice& device_;
    editors::CKeySetControlUI* editor_;
    KeyCaptureSource* source_ = nullptr;
    bool capturing_ = false;
    bool sourceCapturing_ = false;
};

}  // namespace rerov
