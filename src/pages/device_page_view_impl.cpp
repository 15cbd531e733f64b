// What the page shows of its device object (DeviceObserver). Calls from worker threads are
// handed to the page's thread; light frames are coalesced so only the newest is painted.

#include <QMetaObject>
#include <QThread>
#include <algorithm>

#include "controls/control_lookup.h"
#include "controls/device_key_button.h"
#include "pages/device_page.h"

namespace rerov {

namespace {
constexpr const char* kPowerLayoutName = "device_power_Layout";
}  // namespace

template <typename Work>
void CDevicePageUI::OnUiThread(Work work) {
    if (QThread::currentThread() == thread()) {
        work();
    } else {
        // Queued with the page as context: dropped when the page is gone first.
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
    }
}

void CDevicePageUI::PaintLights(const std::vector<uint32_t>& colours) {
    {
        std::lock_guard<std::mutex> guard(pendingLock_);
        pendingLights_ = colours;
        if (paintQueued_) return;
        paintQueued_ = true;
    }
    OnUiThread([this] { ApplyPendingLights(); });
}

void CDevicePageUI::ApplyPendingLights() {
    std::vector<uint32_t> colours;
    {
        std::lock_guard<std::mutex> guard(pendingLock_);
        colours.swap(pendingLights_);
        paintQueued_ = false;
    }
    // A list shorter than the lights leaves the rest as they are; extra colours are dropped.
    const int count = std::min<int>(static_cast<int>(colours.size()), lights_.size());
    for (int light = 0; light < count; ++light) {
        ui::CDeviceKeyButtonUI* button = lights_[light];
        if (button == nullptr) continue;
        const uint32_t colour = colours[static_cast<size_t>(light)];
        // A key whose light did not change tells its picture nothing, so a frame that changes
        // nothing paints nothing, and a changed key repaints alone.
        button->SetKeyLight(colour & 0xFFFFFFu, static_cast<int>(colour >> 24), 1);
    }
}

void CDevicePageUI::SetKeyLabel(int key, const std::string& label) {
    ui::CDeviceKeyButtonUI* button = KeyButton(key);
    if (button == nullptr) return;
    // The label is the key's tip: the picture keeps the key's own print, and the tip says
    // what the key does now.
    const QString text = QString::fromStdString(label);
    button->setToolTip(text);
    button->setProperty(kKeyLabelProperty, text);
    emit keyLabelShown(key);
}

void CDevicePageUI::ShowSelectedKey(int key) {
    selectedKey_ = key;
    emit keySelectionShown(key);
}

void CDevicePageUI::KeysChanged() {
    OnUiThread([this] {
        // The labels read the key list: not while a commit works on it.
        if (commits_->Busy()) {
            keysWaiting_ = true;
            return;
        }
        emit keysChanged();
    });
}

ui::CTabLayoutUI* CDevicePageUI::TabSwitch(const QString& name) {
    auto found = tabSwitches_.constFind(name);
    if (found != tabSwitches_.constEnd() && found.value()) return found.value().data();
    // The switches may live in the window around the page as well as in the page.
    auto* tabs = qobject_cast<ui::CTabLayoutUI*>(ui::FindSubControlByName(this, name));
    if (tabs == nullptr) tabs = qobject_cast<ui::CTabLayoutUI*>(ui::FindControl(this, name));
    if (tabs != nullptr) tabSwitches_.insert(name, tabs);
    return tabs;
}

bool CDevicePageUI::SelectTab(const std::string& switchName, int index) {
    if (QThread::currentThread() != thread()) {
        OnUiThread([this, switchName, index] { SelectTab(switchName, index); });
        return true;
    }
    // Before its content is built, a switch of that name in the window is another page's.
    if (!buildRan_) return false;
    ui::CTabLayoutUI* tabs = TabSwitch(QString::fromStdString(switchName));
    return tabs != nullptr && tabs->SelectItem(index);
}

std::string CDevicePageUI::LanguageText(const std::string& key) const {
    return languageLookup_ ? languageLookup_(key) : key;
}

bool CDevicePageUI::ShowsLightColours() const {
    return functionKind_.load() == kLightingFunctionKind;
}

void CDevicePageUI::SelectFunctionTab(int kind) {
    // The device's next lighting frame is the lights, or every light dark while the keys show.
    functionKind_.store(kind);
    device_->SetLightColoursShown(ShowsLightColours());
    const FunctionTabs tabs = TabsForFunctionKind(kind, device_->Kind());
    if (tabs.function >= 0) SelectTab(kFunctionSwitchName, tabs.function);
    if (tabs.keyFunction >= 0) SelectTab(kKeyFunctionSwitchName, tabs.keyFunction);
}

void CDevicePageUI::SetPowerControl(QWidget* control) { powerControl_ = control; }

void CDevicePageUI::AddSettingsPanel(DeviceSettingsPanel* panel) {
    if (panel == nullptr) return;
    if (std::find(settingsPanels_.begin(), settingsPanels_.end(), panel) != settingsPanels_.end())
        return;
    settingsPanels_.push_back(panel);
}

void CDevicePageUI::RemoveSettingsPanel(DeviceSettingsPanel* panel) {
    std::erase(settingsPanels_, panel);
}

void CDevicePageUI::ShowSettings() {
    OnUiThread([this] {
        // The panels read the device's records: not while a commit works on them.
        if (commits_->Busy()) {
            settingsWaiting_ = true;
            return;
        }
        emit keysChanged();
        for (DeviceSettingsPanel* panel : settingsPanels_) panel->ShowDeviceSettings(*device_);
    });
}

void CDevicePageUI::AudioLightingChanged(const AudioLightWords& words) {
    OnUiThread([this, words] {
        for (DeviceSettingsPanel* panel : settingsPanels_) panel->ShowAudioLightSetting(words);
    });
}

void CDevicePageUI::ShowPowerLayout(bool visible) {
    OnUiThread([this, visible] {
        QWidget* power = powerControl_.data();
        if (power == nullptr) return;
        if (QWidget* layout =
                ui::FindSubControlByName(power, QString::fromLatin1(kPowerLayoutName)))
            layout->setVisible(visible);
    });
}

void CDevicePageUI::ShowKeyMarks(int key, bool changed, bool pendingMark) {
    ui::CDeviceKeyButtonUI* button = KeyButton(key);
    if (button == nullptr) return;
    button->SetKeySetMarkHidden(changed ? 1 : 0);
    button->SetKeyUnsetMarkHidden(pendingMark ? 1 : 0);
}

void CDevicePageUI::PowerStatusRead(const std::array<uint8_t, 6>& status) {
    // The power control belongs to the window's device list; it shows what it is handed.
    OnUiThread([this, status] { emit powerStatusRead(status); });
}

void CDevicePageUI::ResyncWanted(int delayMs) {
    if (DeviceListEntry* entry = listEntry_.load()) entry->RequestSync(delayMs);
}

void CDevicePageUI::LightFramesWanted() {
    if (DeviceListEntry* entry = listEntry_.load()) entry->LightFramesWanted();
}

void CDevicePageUI::Post(std::function<void()> work) {
    // Queued with the page as context: dropped when the page is gone first. The device's
    // work on the UI thread never meets a commit.
    QMetaObject::invokeMethod(
        this,
        [this, work = std::move(work)] {
            const CommitQueue::Held held = commits_->Hold();
            work();
        },
        Qt::QueuedConnection);
}

}  // namespace rerov
