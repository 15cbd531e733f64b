#pragma once
// CDevicePageUI: the widget of one device page. It is built from the family's layout,
// maps its key buttons and lights, shows what its device object announces (it is the
// object's DeviceObserver) and hands the device's requests for its timers on to its list
// entry; the notifications of its own controls go to its pump, where the editors it hosts
// have their routes. It owns its device object; what it needs of its window comes through
// its PageHost.

#include <QLoggingCategory>
#include <QPointer>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "controls/layout_builder.h"
#include "controls/notification.h"
#include "controls/notify_pump.h"
#include "controls/option_ui.h"
#include "devices/czidira_usb_device.h"
#include "devices/device_observer.h"
#include "pages/commit_queue.h"
#include "pages/device_list_entry.h"
#include "pages/device_settings_panel.h"
#include "pages/function_tabs.h"
#include "pages/page_editors.h"
#include "pages/page_host.h"

namespace rerov::ui {
class NotifyBridge;
class CDeviceKeyButtonUI;
class CSelectPanelUI;
}  // namespace rerov::ui

namespace rerov {

Q_DECLARE_LOGGING_CATEGORY(lcDevicePage)

/// The property of a key button that holds the label (its tip) its device gave it.
inline constexpr const char* kKeyLabelProperty = "rerov_key_label";

/// The display text of a language key (the page's language texts for its device).
using LanguageLookup = std::function<std::string(const std::string& key)>;

class CDevicePageUI : public ui::CHorizontalLayoutUI, public ui::INotifyUI, public DeviceObserver {
    Q_OBJECT
  public:
    /// A page for `device` (which it owns and connects to itself), without content yet.
    explicit CDevicePageUI(std::unique_ptr<CZidiraUSBDevice> device, QWidget* parent = nullptr);
    ~CDevicePageUI() override;
    /// The device's class name ("ZidiraUSBDevice", "ZidiraKeyboardDevice", ...).
    QString GetClass() const override;

    /// Builds the device's page layout into the page (nothing for an empty layout path), maps
    /// its key buttons and lights (MapKeyButtons) and attaches the editors. Runs once: a later call
    /// returns the first one's result and changes nothing. False with *error set (on the first
    /// call) when the layout cannot be built.
    bool BuildContent(ui::IDialogBuilderCallback* callback, QString* error = nullptr);
    /// True once BuildContent succeeded. Before that the page is an empty widget that takes
    /// its device object's calls (and shows nothing of them) and selects no tab.
    bool IsBuilt() const { return built_; }

    /// Registers the page with the notification bridge of its window (done on building and
    /// whenever the page moves); false when no window around it has a bridge.
    bool RegisterNotifier();

    /// The device object.
    CZidiraUSBDevice& Device() { return *device_; }
    /// The routing table of the page's own notifications.
    ui::NotifyPump& Pump() { return pump_; }

    /// The window services of the page's editors (not owned; it outlives the page), or null:
    /// then nothing is confirmed and notices are only logged. UI thread.
    void SetHost(PageHost* host) { host_ = host; }
    PageHost* Host() const { return host_; }
    /// Opens the host's question of language key `key` and returns at once; `confirmed`
    /// runs later, on the UI thread, only when the user confirmed and the page is still
    /// shown in its window (the device may have gone, or the program ended, meanwhile).
    /// Without a host nothing is asked and nothing runs.
    void Ask(const char* key, std::function<void()> confirmed);
    /// Opens the host's notice of language key `key` and returns at once; logged only
    /// without a host.
    void Notice(const char* key);
    /// True when the page is the one its window's page area shows (not hidden below its
    /// window). A handler that asked a question checks it again: the device may have gone.
    bool IsShownInWindow() const { return isVisibleTo(window()); }
    /// The profile bar and lighting editor of the page (built with its content), or null
    /// before BuildContent.
    PageEditors* Editors() const { return editors_.get(); }
    /// The select panel found by MapKeyButtons, or null.
    ui::CSelectPanelUI* SelectPanel() const { return selectPanel_; }
    /// Key button `key` / light `light`, or null when unmapped.
    ui::CDeviceKeyButtonUI* KeyButton(int key) const;
    ui::CDeviceKeyButtonUI* Light(int light) const;

    /// Runs `work`, a commit operation of the device, on the page's commit worker as the
    /// newest edit of `record` (commit_queue.h: a waiting edit of the same record is
    /// replaced, different records keep their order). `control` (may be null) shows that it
    /// is busy until the outcome: a button is disabled, any other control shows the busy
    /// cursor and still takes edits. The outcome comes back on the UI thread: `shown` (may
    /// be empty) first, then its message through the host. Nothing comes once the page is
    /// gone. UI thread.
    void Commit(QWidget* control, const std::string& record, CommitQueue::Work work,
                std::function<void(const CommitOutcome&)> shown = {});
    /// The page's commit worker: Busy() while commits wait or run; Hold() keeps them off
    /// the device while the UI thread works on it itself. UI thread.
    CommitQueue& Commits() { return *commits_; }
    /// Window, when the device is gone: drops the commits waiting (the running one ends
    /// with its message). UI thread.
    void DropWaitingCommits();

    /// Adds a panel that shows the device's settings (not owned; remove it before it goes).
    /// UI thread.
    void AddSettingsPanel(DeviceSettingsPanel* panel);
    void RemoveSettingsPanel(DeviceSettingsPanel* panel);

    /// Hands `msg` to the pump only when its sender is one of the page's own controls.
    void Notify(const ui::Notification& msg) override;

    /// Maps the page's key buttons (BuildContent): the first direct "SelectPanel" child, its
    /// "DeviceKeyButton" children named "key_<n>" (n < keyButtonCount) as key button n and
    /// with user data "light_<m>" (m < lightCount) as light m, each light painted white at
    /// full brightness. Numbers past the counts are skipped. UI thread.
    void MapKeyButtons(int keyButtonCount, int lightCount);
    /// True when light `light` was mapped.
    bool HasLight(int light) const;
    /// Shows the light colours: colours[i] is light i (byte 0 red, 1 green, 2 blue,
    /// 3 brightness 0..255); entries past the mapped lights are ignored. Any thread: only
    /// the newest list waiting is painted, in one repaint.
    void PaintLights(const std::vector<uint32_t>& colours);
    /// Has the keys labelled again (keysChanged: a new profile, new macro names), then
    /// shows the device's current settings in the page's settings panels. Any thread.
    void ShowSettings();

    /// Window, at creation: the list entry the device's requests for its timers go to (not
    /// owned; it outlives the page's device threads). Null: none.
    void SetListEntry(DeviceListEntry* entry) { listEntry_.store(entry); }

    // DeviceObserver (any thread; widget work is queued to the page's thread)
    void SettingsChanged() override { ShowSettings(); }
    void AudioLightingChanged(const AudioLightWords& words) override;
    void PowerStatusRead(const std::array<uint8_t, 6>& status) override;
    void LightColoursChanged(const std::vector<uint32_t>& colours) override {
        PaintLights(colours);
    }
    void ResyncWanted(int delayMs) override;
    void LightFramesWanted() override;
    void Post(std::function<void()> work) override;
    /// Emits keysChanged on the UI thread.
    void KeysChanged() override;

    /// True when key button `key` was mapped.
    bool HasKeyButton(int key) const;
    /// Key button `key` shows `label` (UTF-8) as its tip; ignored for an unmapped key. UI
    /// thread.
    void SetKeyLabel(int key, const std::string& label);
    /// Draws the marks of key button `key`: a clear `changed` draws the "keysetimage" mark,
    /// a clear `pendingMark` the "keyunsetimage" mark. Ignored for an unmapped key. UI thread.
    void ShowKeyMarks(int key, bool changed, bool pendingMark);
    /// Key editor: key `key` is the one it edits now (-1: none); keySelectionShown tells
    /// those who mark or list it. UI thread.
    void ShowSelectedKey(int key);

    /// Selects tab `index` of the tab switch named `switchName` (function_tabs.h); false
    /// when the page has no such switch or no such tab, or its content was never built. Called off
    /// the UI thread the selection is queued and the result is true.
    bool SelectTab(const std::string& switchName, int index);
    /// Profile bar and page editors, UI thread: selects the tabs of the function switches
    /// for function kind `kind`; the device hands the lights over for the page's lights
    /// (coloured only on the lighting functions: ShowsLightColours).
    void SelectFunctionTab(int kind);
    /// Build, before the keys are labelled (PrepareKeyedDevice): where LanguageText takes the
    /// texts from; until then every text is its key.
    void SetLanguageLookup(LanguageLookup lookup) { languageLookup_ = std::move(lookup); }
    std::string LanguageText(const std::string& key) const;
    /// The function kind shown (kLightingFunctionKind at start). Any thread.
    int FunctionKind() const { return functionKind_.load(); }
    /// True on the lighting functions. Any thread.
    bool ShowsLightColours() const;

    /// Window, before BuildContent: the device's power display in the window (not owned;
    /// null: none). Shows or hides its power layout by the device's flag.
    void SetPowerControl(QWidget* control);
    /// Shows or hides the power layout ("device_power_Layout") of the power display.
    void ShowPowerLayout(bool visible);
    /// Window, UI thread: whether the window is the active one (its entry's timers ask).
    void SetWindowActive(bool active) { windowActive_ = active; }
    bool WindowActive() const { return windowActive_; }

    /// The tip key button `key` was given last ("" when none).
    QString KeyLabelOf(int key) const;
    /// The key selected in the key editor (-1: none).
    int ShownSelectedKey() const { return selectedKey_; }

    /// Tells the device whether its preview is on screen now: the page shown in a window
    /// that is shown and not minimised. The page calls it itself on every change.
    void UpdatePreviewVisibility();

  signals:
    /// The device read its power status (UI thread); the power display shows it.
    void powerStatusRead(const std::array<uint8_t, 6>& status);
    /// The user reset the shown profile to its factory state (UI thread): what the window
    /// keeps beside the profile follows (the audio styles).
    void profileReset();
    /// The device's keys or macro names changed (KeysChanged, ShowSettings), on the UI
    /// thread: the keys are labelled again.
    void keysChanged();
    /// Key `key` got a new label (SetKeyLabel), on the UI thread.
    void keyLabelShown(int key);
    /// Key `key` is the one selected now (-1: none), on the UI thread.
    void keySelectionShown(int key);

  protected:
    bool event(QEvent* event) override;
    // Minimising does not hide the page, so the page watches its window for it.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Runs `work` on the page's thread: at once when called there, else queued.
    template <typename Work>
    void OnUiThread(Work work);
    void ApplyPendingLights();
    // A control of a commit shows it is busy (count > 0) or is itself again.
    void MarkBusy(QWidget* control, int change);
    // A commit's outcome was handed over: what waited for the commits to end is shown.
    void CommitEnded();
    void NewCommitQueue();
    // Tab switches are looked up once.
    ui::CTabLayoutUI* TabSwitch(const QString& name);

    std::atomic<DeviceListEntry*> listEntry_{nullptr};
    std::unique_ptr<CZidiraUSBDevice> device_;
    // Declared after the device: it goes first, and its worker ends before the device.
    std::unique_ptr<CommitQueue> commits_;
    struct BusyMark {
        QPointer<QWidget> control;
        int count = 0;
    };
    QHash<QWidget*, BusyMark> busyControls_;
    // The device announced settings or keys while commits ran: shown once they end, so
    // the UI thread reads the device's records only while no commit works on them.
    bool settingsWaiting_ = false;
    bool keysWaiting_ = false;
    std::unique_ptr<PageEditors> editors_;
    ui::NotifyPump pump_;
    PageHost* host_ = nullptr;
    QPointer<ui::NotifyBridge> bridge_;
    QPointer<QWidget> watchedWindow_;  // the window whose state changes the page follows
    QWidget* content_ = nullptr;
    ui::CSelectPanelUI* selectPanel_ = nullptr;
    QVector<ui::CDeviceKeyButtonUI*> keyButtons_;
    QVector<ui::CDeviceKeyButtonUI*> lights_;
    QHash<QString, QPointer<ui::CTabLayoutUI>> tabSwitches_;
    std::vector<DeviceSettingsPanel*> settingsPanels_;
    int selectedKey_ = -1;
    bool buildRan_ = false;
    bool built_ = false;
    QPointer<QWidget> powerControl_;
    bool windowActive_ = true;
    std::atomic<int> functionKind_{kLightingFunctionKind};
    LanguageLookup languageLookup_;
    // Light frames from worker threads wait here; only the newest is painted.
    std::mutex pendingLock_;
    std::vector<uint32_t> pendingLights_;
    bool paintQueued_ = false;
};

/// Creates the page of family row `familyIndex` for the device `record` (the family's
/// device object, its layout built and mapped) under `parent`. Null with *error set when the
/// family is unknown or its layout cannot be built.
CDevicePageUI* CreateFamilyPage(int familyIndex, const SupportedDevice& record, QWidget* parent,
                                ui::IDialogBuilderCallback* callback = nullptr,
                                QString* error = nullptr,
                                std::shared_ptr<HidBackend> backend = nullptr);

}  // namespace rerov
