/*
 * A device's entry in the device list: an option control whose icons follow the device kind and
 * role, an optional sync tick, a name label, and control timers that drive the attached page's
 * light frames, link checks, power reads and receiver watch. SetPage ties the entry to an
 * EntryPage and ClearPage cuts it loose and stops the timers. Every timer goes through
 * OnControlTimer, which disarms it first, so each handler re-arms whatever should keep running.
 * Light frames start only after a link check has read the device. Child controls are looked up by
 * name on first use and kept in guarded pointers.
 */
#include "device_host/device_option_ui.h"

#include <QLoggingCategory>

#include "controls/control_lookup.h"
#include "controls/control_timers.h"
#include "controls/language_texts.h"
#include "controls/notification.h"
#include "device_host/entry_page.h"
#include "device_link/device_manager.h"

Q_LOGGING_CATEGORY(lcEntry, "rerov.entry", QtWarningMsg)

namespace rerov::shell {
namespace {

// Each image path is this folder, a stem and a state suffix such as "_selected.png".
const QString kIconFolder = QStringLiteral("common/device_ico/");

// One row of the kind-and-role lookup; rows are tried in order and the first match wins, which is
// why the role-specific rows for kind 3 come before its any-role row.
struct IconRow {
    int kind;
    int role;  // -1: any role
    const char* stem;
};
// A null stem keeps the entry's images; kinds not listed get "unknow_device".
constexpr IconRow kIconRows[] = {
    {1, -1, "kb_device"}, {2, -1, "ms_device"}, {3, 0, "hard_mp_device"}, {3, 1, "soft_mp_device"},
    {3, -1, nullptr},     {4, -1, "hd_device"}, {7, -1, "hd_device"},     {5, -1, "hub_device"},
};
// The stem for kinds with no row, and the stem of the images an entry starts with.
constexpr const char* kUnknownStem = "unknow_device";

}  // namespace

// Example: kind 3 with role 1 gives "soft_mp_device"; kind 3 with role 2 reaches the row with a
// null stem and returns an empty string, which SetDeviceIcons treats as "keep the current images";
// kind 6 matches no row and gives "unknow_device".
QString DeviceIconStem(int kind, int role) {
    for (const IconRow& row : kIconRows) {
        if (row.kind != kind || (row.role >= 0 && row.role != role)) continue;
        return row.stem != nullptr ? QString::fromLatin1(row.stem) : QString();
    }
    return QString::fromLatin1(kUnknownStem);
}

// Fills in all four image paths, so ApplyOptionImages has something to set even if SetDeviceIcons
// never finds a stem.
CDeviceOptionUI::CDeviceOptionUI(QWidget* parent) : ui::CHorizontalLayoutUI(parent) {
    const QString stem = kIconFolder + QLatin1String(kUnknownStem);
    syncSelectedImage_ = stem + QStringLiteral("_synchro_selected.png");
    syncNormalImage_ = stem + QStringLiteral("_synchro_normal.png");
    selectedImage_ = stem + QStringLiteral("_selected.png");
    normalImage_ = stem + QStringLiteral("_normal.png");
}

// Kills every timer so that none fires on an entry that is being destroyed.
CDeviceOptionUI::~CDeviceOptionUI() { ui::KillAllControlTimers(this); }

// The lookup is repeated until it succeeds; the guarded pointer falls back to null if the child is
// deleted, and then the next call searches again. The result may be null, and every caller checks
// it.
ui::COptionUI* CDeviceOptionUI::DeviceOption() {
    if (deviceOption_.isNull()) {
        deviceOption_ = ui::FindSubControl<ui::COptionUI>(this, QStringLiteral("device_select"));
    }
    return deviceOption_.data();
}

ui::COptionUI* CDeviceOptionUI::SyncOption() {
    if (syncOption_.isNull()) {
        syncOption_ =
            ui::FindSubControl<ui::COptionUI>(this, QStringLiteral("synchro_device_select"));
    }
    return syncOption_.data();
}

QWidget* CDeviceOptionUI::NameLabel() {
    if (nameLabel_.isNull()) {
        nameLabel_ = ui::FindSubControlByName(this, QStringLiteral("device_select_name"));
    }
    return nameLabel_.data();
}

void CDeviceOptionUI::DoInit() {
    // Clicks on the name then pass through to the control underneath.
    if (QWidget* name = NameLabel()) name->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Kind and role are stored even when no stem is found; in that case the images and tooltip stay as
// they were.
void CDeviceOptionUI::SetDeviceIcons(int kind, int role) {
    kind_ = kind;
    role_ = role;
    const QString stem = DeviceIconStem(kind, role);
    if (stem.isEmpty()) return;
    const QString base = kIconFolder + stem;
    syncSelectedImage_ = base + QStringLiteral("_synchro_selected.png");
    syncNormalImage_ = base + QStringLiteral("_synchro_normal.png");
    selectedImage_ = base + QStringLiteral("_selected.png");
    normalImage_ = base + QStringLiteral("_normal.png");
    if (ui::COptionUI* option = DeviceOption()) {
        option->SetAttribute(QStringLiteral("normalimage"), normalImage_);
        option->SetAttribute(QStringLiteral("disabledimage"), normalImage_);
        option->SetAttribute(QStringLiteral("selectedimage"), selectedImage_);
        // The tooltip is bound to a language key instead of set as text, so it changes with the
        // language.
        ui::LanguageTexts::BindText(option, "toolTip", stem + QStringLiteral("_name_text"));
    }
}

void CDeviceOptionUI::SetEntryName(const QString& text) {
    if (auto* label = qobject_cast<ui::CControlUI*>(NameLabel())) label->SetText(text);
}

void CDeviceOptionUI::SetEntryNameKey(const QString& key) {
    if (QWidget* label = NameLabel()) ui::LanguageTexts::BindText(label, "text", key);
}

void CDeviceOptionUI::StopTimers() { ui::KillAllControlTimers(this); }

void CDeviceOptionUI::BindPageTab(const QString& name, int index) {
    if (ui::COptionUI* option = DeviceOption()) {
        option->BindTabLayoutName(name);
        option->BindTabIndex(index);
    }
}

int CDeviceOptionUI::PageTabIndex() {
    ui::COptionUI* option = DeviceOption();
    return option != nullptr ? option->GetBindTabLayoutIndex() : -1;
}

QString CDeviceOptionUI::PageTabName() {
    ui::COptionUI* option = DeviceOption();
    return option != nullptr ? option->GetBindTabLayoutName() : QString();
}

// An empty name leaves both fields unchanged; a negative index keeps the previous index.
void CDeviceOptionUI::SetPowerTab(const QString& name, int index) {
    if (name.isEmpty()) return;
    powerTabName_ = name;
    if (index >= 0) powerTabIndex_ = index;
}

void CDeviceOptionUI::SetGroup(const QString& name) {
    if (ui::COptionUI* option = DeviceOption()) option->SetGroup(name);
}

void CDeviceOptionUI::SetPage(EntryPage* page) {
    page_ = page;
    if (page != nullptr) keyLights_ = page->KeyLightContainer();
}

void CDeviceOptionUI::ClearPage() {
    StopTimers();
    page_ = nullptr;
    keyLights_ = nullptr;
}

// cameBack is true only on a change from hidden to shown. Frames restart only after a link check
// has read the device; until then the link check starts them itself.
void CDeviceOptionUI::SetVisible(bool visible) {
    const bool cameBack = visible && !shown_;
    shown_ = visible;
    setVisible(visible);
    // The device behind the receiver is in reach again: its frames go on; gone out of
    // reach, it takes none.
    if (cameBack && arrivalRead_ && page_ != nullptr && TakesFrames()) {
        StartTimer(kTimerLightFrame, kLightFrameAfterLinkCheckMs);
    } else if (page_ != nullptr && !TakesFrames()) {
        ui::KillControlTimer(this, kTimerLightFrame);
    }
}

// Connected() is false without a page, so page_ is never dereferenced here when it is null.
bool CDeviceOptionUI::TakesFrames() {
    // A receiver's entry is hidden while the device behind it is out of reach: nothing
    // could take a frame then, and the receiver watch shows the entry again.
    return Connected() && (shown_ || !OnReceiver()) && page_->WantsLightFrames();
}

// Only the normal and selected images change; the disabled image keeps the value SetDeviceIcons
// gave it.
void CDeviceOptionUI::ApplyOptionImages(bool synced) {
    ui::COptionUI* option = DeviceOption();
    if (option == nullptr) return;
    option->SetAttribute(QStringLiteral("normalimage"), synced ? syncNormalImage_ : normalImage_);
    option->SetAttribute(QStringLiteral("selectedimage"),
                         synced ? syncSelectedImage_ : selectedImage_);
}

void CDeviceOptionUI::ShowSyncOption(bool show) {
    ui::COptionUI* sync = SyncOption();
    if (sync == nullptr) return;
    sync->setVisible(show);
    // The option's images follow the tick's state even when the tick is being hidden.
    ApplyOptionImages(sync->IsSelected());
}

void CDeviceOptionUI::SetSyncTicked(bool ticked) {
    ui::COptionUI* sync = SyncOption();
    if (sync == nullptr) return;
    sync->Selected(ticked, true);
    ApplyOptionImages(ticked);
}

bool CDeviceOptionUI::IsSyncTicked() {
    ui::COptionUI* sync = SyncOption();
    return sync != nullptr && sync->IsSelected();
}

void CDeviceOptionUI::SetCurrent(bool current) {
    if (ui::COptionUI* option = DeviceOption()) option->Selected(current, true);
}

bool CDeviceOptionUI::IsCurrent() {
    ui::COptionUI* option = DeviceOption();
    return option != nullptr && option->IsSelected();
}

// Clearing arrivalRead_ blocks LightFramesWanted and SetVisible from starting frames until
// OnLinkCheck has read the device and set it again.
void CDeviceOptionUI::StartTimer(int id, int periodMs) {
    // An armed link check stands for a (re)connect: nothing was read from the device since,
    // so no frame may go out before the check has read it.
    if (id == kTimerLinkCheck) arrivalRead_ = false;
    ui::SetControlTimer(this, id, periodMs);
}

void CDeviceOptionUI::RequestSync(int delayMs) {
    // The entry's timers live on its own thread; queued, the caller never waits for it.
    QMetaObject::invokeMethod(
        this, [this, delayMs] { StartTimer(kTimerSyncRequest, delayMs); }, Qt::QueuedConnection);
}

// Checked when the queued call runs, not when it is made; an already armed frame timer is left
// alone, so a burst of requests neither restarts it nor delays it.
void CDeviceOptionUI::LightFramesWanted() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (page_ == nullptr || !arrivalRead_ || !TakesFrames()) return;
            if (ui::IsControlTimerArmed(this, kTimerLightFrame)) return;
            StartTimer(kTimerLightFrame, kLightFrameAfterLinkCheckMs);
        },
        Qt::QueuedConnection);
}

bool CDeviceOptionUI::Activate() {
    if (!ui::CHorizontalLayoutUI::Activate()) return false;
    ui::SendNotify(this, ui::notify_type::kSelectChanged);
    return true;
}

bool CDeviceOptionUI::Connected() {
    return page_ != nullptr && page_->Device().MainLink().IsConnected();
}

bool CDeviceOptionUI::OnReceiver() {
    return page_ != nullptr && page_->Device().MainLink().IsReceiver();
}

bool CDeviceOptionUI::HasPowerDisplay() {
    return page_ != nullptr && page_->Device().HasPowerDisplay();
}

int CDeviceOptionUI::FamilyIndex() { return page_ != nullptr ? page_->Device().FamilyIndex() : -1; }

void CDeviceOptionUI::OnControlTimer(int id) {
    // Every timer fires once per arming; the handlers re-arm what keeps running.
    ui::KillControlTimer(this, id);
    if (page_ == nullptr) return;
    switch (id) {
        case kTimerLightFrame:
            OnLightFrame();
            break;
        case kTimerLinkCheck:
            OnLinkCheck();
            break;
        case kTimerSyncRequest:
            page_->OnSyncRequest();
            break;
        case kTimerPowerStatus:
            OnPowerStatus();
            break;
        case kTimerReceiverWatch:
            OnReceiverWatch();
            break;
        default:
            break;
    }
}

void CDeviceOptionUI::OnLightFrame() {
    // The page repaints its key picture itself when a frame changes a light; repainting it
    // here on every tick kept an idle window busy.
    page_->StreamLightFrame();
    // The container is fetched again after every frame, not only when the page is set.
    keyLights_ = page_->KeyLightContainer();
    // A static picture needs no frames: the timer rests until a colour changes.
    if (TakesFrames() && !page_->RestLightFrames())
        StartTimer(kTimerLightFrame, kLightFrameRepeatMs);
}

// On a receiver whose link is down, the entry is hidden and the check retries without reading
// anything. Otherwise the check reads the whole device, marks it as read, and starts the frame
// timer, the power timer and the receiver watch as they apply.
void CDeviceOptionUI::OnLinkCheck() {
    if (OnReceiver() && Connected()) {
        if (!page_->IsReceiverLinkAlive()) {
            if (shown_) {
                // The window hides the entry and, when it was the current one, moves the
                // selection on; hiding it first would leave the selection on a hidden entry.
                emit showEntryRequested(FamilyIndex(), false);
                SetVisible(false);
            }
            // The retry is armed through StartTimer, so arrivalRead_ stays false until a check
            // gets past this branch.
            StartTimer(kTimerLinkCheck, kLinkCheckRetryMs);
            return;
        }
        emit showEntryRequested(FamilyIndex(), true);
    }
    if (page_ == nullptr) return;  // the window may have dropped the page meanwhile
    page_->ReadAll();
    arrivalRead_ = true;
    StartTimer(kTimerLightFrame, kLightFrameAfterLinkCheckMs);
    if (HasPowerDisplay() && Connected())
        StartTimer(kTimerPowerStatus, kPowerStatusAfterLinkCheckMs);
    if (OnReceiver() && Connected()) StartTimer(kTimerReceiverWatch, kReceiverWatchFirstMs);
}

void CDeviceOptionUI::ReadPowerStatus() {
    // While reads are held, OnPowerStatus still re-arms its timer; only the read itself is
    // skipped.
    if (!powerReadsHeld_) page_->Device().ReadPowerStatus();
}

void CDeviceOptionUI::OnPowerStatus() {
    ReadPowerStatus();
    // Power reads repeat for as long as the device has a power display.
    if (HasPowerDisplay()) StartTimer(kTimerPowerStatus, kPowerStatusRepeatMs);
}

// Emits show or hide only when the receiver link state differs from the entry's shown state. When
// the device comes back it also reads power at once instead of waiting for the power timer.
void CDeviceOptionUI::OnReceiverWatch() {
    if (OnReceiver()) {
        const bool alive = page_->IsReceiverLinkAlive();
        if (alive && !shown_) {
            emit showEntryRequested(FamilyIndex(), true);
            if (page_ != nullptr && HasPowerDisplay()) ReadPowerStatus();
            qCDebug(lcEntry, "2.4gcesvdfherhue  12312423 123342341");
        } else if (!alive && shown_) {
            emit showEntryRequested(FamilyIndex(), false);
            qCDebug(lcEntry, "2.4gcesvdfherhue");
        }
    } else if (Connected()) {
        qCDebug(lcEntry, "2.4gcesvdfherhue  12312423");
    }
    // The watch keeps re-arming only while the device is on a receiver and connected; otherwise it
    // stops until the next link check starts it.
    if (OnReceiver() && Connected()) StartTimer(kTimerReceiverWatch, kReceiverWatchRepeatMs);
}

}  // namespace rerov::shell
