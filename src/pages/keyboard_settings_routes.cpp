#include "pages/keyboard_settings_routes.h"

#include <QLoggingCategory>
#include <QPointer>
#include <vector>

#include "controls/device_key_button.h"
#include "controls/notification.h"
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
void SystemSettingChanged(CDevicePageUI& page, QWidget* control) {
    CZidiraKeyboardDevice* keyboard = KeyboardOf(page);
    KeyboardSystemPanel* panel = KeyboardSystemPanel::Of(page);
    if (keyboard == nullptr || panel == nullptr) return;
    const KeyboardSystemValues values = panel->Read();
    panel->Show(values);  // the delay label follows the chosen delay
    page.Commit(
        control, "system settings",
        [keyboard, packed = values.Packed()] { return keyboard->CommitSystemSettings(packed); },
        [&page, keyboard](const CommitOutcome& outcome) {
            if (outcome.SaveFailed())
                qCWarning(lcKeyboardRoutes,
                          "the system settings could not be saved in the profile");
            KeyboardSystemPanel* shown = KeyboardSystemPanel::Of(page);
            if (outcome.DeviceFailed() && shown != nullptr) {
                shown->Show(KeyboardSystemValues::From(keyboard->SystemSettings()));
            }
        });
}

// "default_btn", confirmed: the profile shown goes back to the factory profile, and to the
// device.
void RestoreConfirmedDefaults(CDevicePageUI* page, QWidget* control) {
    CZidiraKeyboardDevice* keyboard = KeyboardOf(*page);
    if (keyboard == nullptr) return;
    page->Commit(
        control, "profile", [keyboard] { return keyboard->CommitProfile(ProfileCommit::Defaults); },
        [page](const CommitOutcome&) {
            if (page->Editors() != nullptr) page->Editors()->LoadSelectedProfile();
            if (auto* labels = KeyButtonLabels::Of(*page)) labels->ClearMarks();
        });
}

void RestoreDefaults(CDevicePageUI& asking, QWidget* control) {
    if (KeyboardOf(asking) == nullptr) return;
    // The answer comes only while the page is still shown (the keyboard may have gone, or
    // the program ended, while the question was open).
    asking.Ask("message_text_22", [page = &asking, button = QPointer<QWidget>(control)] {
        RestoreConfirmedDefaults(page, button.data());
    });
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
            SystemSettingChanged(page, msg.sender);
    };
    pump.OnPrefix(type::kSelectChanged, QLatin1String(kPollingRateOptionPrefix), changed);
    pump.OnPrefix(type::kSelectChanged, QLatin1String(kRepeatDelayOptionPrefix), changed);
    for (const char* name : {kWinLockOption, kWFlagOption, k6FlagOption}) {
        pump.On(type::kSelectChanged, QLatin1String(name), changed);
    }
    pump.On(type::kValueChanged, QLatin1String(kRepeatRateSlider),
            [&page](const Notification& msg) { SystemSettingChanged(page, msg.sender); });

    pump.On(type::kClick, QStringLiteral("reset_repeat_btn"), [&page](const Notification&) {
        if (KeyboardSystemPanel* panel = KeyboardSystemPanel::Of(page)) panel->ClearRepeatTest();
    });
    pump.On(type::kClick, QStringLiteral("default_btn"),
            [&page](const Notification& msg) { RestoreDefaults(page, msg.sender); });
    for (const bool paintColour : {true, false}) {
        pump.On(type::kClick,
                paintColour ? QStringLiteral("custom_bright_color_btn")
                            : QStringLiteral("custom_off_color_btn"),
                [&page, paintColour](const Notification&) {
                    SetCustomColourTarget(page, paintColour);
                });
    }
    pump.On(type::kClickSelectEnd, QStringLiteral("keyboard_device_key_light"),
            [&page](const Notification& msg) {
                PaintCustomKeys(page, SelectedKeys(page, kKeyboardKeyCount), msg.sender);
            });
}

}  // namespace rerov
