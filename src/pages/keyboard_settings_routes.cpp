#include "pages/keyboard_settings_routes.h"

#include <QLoggingCategory>
#include <QPointer>
#include <vector>

#include "controls/device_key_button.h"
#include "controls/notification.h"
#include "pages/commit_report.h"
#include "pages/device_page.h"
#include "pages/key_button_labels.h"
#include "pages/keyboard_page.h"
#include "pages/keyboard_system_panel.h"
#include "pages/page_editors.h"

namespace rerov {
namespace {

Q_LOGGING_CATEGORY(lcKeyboardRoutes, "rerov.pages.keyboard", QtWarningMsg)

// A control of the system tab changed: the tab's values go to the keyboard's commit; what
// the keyboard refused is not kept, and the tab shows the settings it has again.
void SystemSettingChanged(CDevicePageUI& page) {
    CZidiraKeyboardDevice* keyboard = KeyboardOf(page);
    KeyboardSystemPanel* panel = KeyboardSystemPanel::Of(page);
    if (keyboard == nullptr || panel == nullptr) return;
    const KeyboardSystemValues values = panel->Read();
    panel->Show(values);  // the delay label follows the chosen delay
    const CommitOutcome outcome = keyboard->CommitSystemSettings(values.Packed());
    if (outcome.SaveFailed())
        qCWarning(lcKeyboardRoutes, "the system settings could not be saved in the profile");
    if (outcome.DeviceFailed()) {
        panel->Show(KeyboardSystemValues::From(keyboard->SystemSettings()));
    }
    ShowCommitOutcome(page.Host(), outcome);
}

// "default_btn": the profile shown goes back to the factory profile, and to the device.
void RestoreDefaults(QPointer<CDevicePageUI> page) {
    if (!page || KeyboardOf(*page) == nullptr || !page->Confirm("message_text_22")) return;
    // The keyboard may have gone while the question was open (unplugged, or the program
    // ended and took the page along).
    if (!page || !page->IsShownInWindow()) return;
    CZidiraKeyboardDevice* keyboard = KeyboardOf(*page);
    const CommitOutcome outcome = keyboard->CommitProfile(ProfileCommit::Defaults);
    if (page->Editors() != nullptr) page->Editors()->LoadSelectedProfile();
    if (auto* labels = KeyButtonLabels::Of(*page)) labels->ClearMarks();
    ShowCommitOutcome(page->Host(), outcome);
}

// The keys a drag selected on the page's picture.
std::vector<int> SelectedKeys(CDevicePageUI& page, int keyCount) {
    std::vector<int> keys;
    for (int key = 0; key < keyCount; ++key) {
        const ui::CDeviceKeyButtonUI* button = page.KeyButton(key);
        if (button != nullptr && button->IsKeySelected() != 0) keys.push_back(key);
    }
    return keys;
}

}  // namespace

void RouteKeyboardSettings(CDevicePageUI& page) {
    if (KeyboardOf(page) == nullptr) return;
    using ui::Notification;
    namespace type = ui::notify_type;
    ui::NotifyPump& pump = page.Pump();
    const auto changed = [&page](const Notification& msg) {
        // A choice among options reports the one chosen; the one left reports nothing.
        if (msg.wParam != 0 || msg.SenderName().endsWith(QLatin1String("flag_option")))
            SystemSettingChanged(page);
    };
    pump.OnPrefix(type::kSelectChanged, QLatin1String(kPollingRateOptionPrefix), changed);
    pump.OnPrefix(type::kSelectChanged, QLatin1String(kRepeatDelayOptionPrefix), changed);
    for (const char* name : {kWinLockOption, kWFlagOption, k6FlagOption}) {
        pump.On(type::kSelectChanged, QLatin1String(name), changed);
    }
    pump.On(type::kValueChanged, QLatin1String(kRepeatRateSlider),
            [&page](const Notification&) { SystemSettingChanged(page); });

    pump.On(type::kClick, QStringLiteral("reset_repeat_btn"), [&page](const Notification&) {
        if (KeyboardSystemPanel* panel = KeyboardSystemPanel::Of(page)) panel->ClearRepeatTest();
    });
    pump.On(type::kClick, QStringLiteral("default_btn"),
            [&page](const Notification&) { RestoreDefaults(&page); });
    for (const bool paintColour : {true, false}) {
        pump.On(type::kClick,
                paintColour ? QStringLiteral("custom_bright_color_btn")
                            : QStringLiteral("custom_off_color_btn"),
                [&page, paintColour](const Notification&) {
                    SetCustomColourTarget(page, paintColour);
                });
    }
    pump.On(type::kClickSelectEnd, QStringLiteral("keyboard_device_key_light"),
            [&page](const Notification&) {
                CommitOutcome outcome;
                if (PaintCustomKeys(page, SelectedKeys(page, kKeyboardKeyCount), &outcome)) {
                    ShowCommitOutcome(page.Host(), outcome);
                }
            });
}

}  // namespace rerov
