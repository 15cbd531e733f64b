#include "shell/routes/keyboard_settings_routes.h"

#include <QLoggingCategory>
#include <vector>

#include "controls/device_key_button.h"
#include "controls/notification.h"
#include "pages/device_page.h"
#include "pages/keyboard_page.h"
#include "pages/keyboard_system_panel.h"
#include "pages/page_editors.h"
#include "shell/dialogs/msg_wnd.h"
#include "shell/main_wnd.h"
#include "shell/routes/download_report.h"

namespace rerov::shell {
namespace {

Q_LOGGING_CATEGORY(lcKeyboardRoutes, "rerov.shell.keyboard", QtWarningMsg)

// The current page when it is a keyboard's, with its object; both null otherwise.
struct CurrentKeyboard {
    CDevicePageUI* page = nullptr;
    CZidiraKeyboardDevice* keyboard = nullptr;
};

CurrentKeyboard FindCurrentKeyboard(const CMainWnd& window) {
    CDevicePageUI* page = window.CurrentDevicePage();
    if (page == nullptr) return {};
    CZidiraKeyboardDevice* keyboard = KeyboardOf(*page);
    if (keyboard == nullptr) return {};
    return {page, keyboard};
}

// A control of the system tab changed: the tab's values go to the keyboard's commit; what
// the keyboard refused is not kept, and the tab shows the settings it has again.
void SystemSettingChanged(CMainWnd& window) {
    const CurrentKeyboard current = FindCurrentKeyboard(window);
    if (current.keyboard == nullptr) return;
    KeyboardSystemPanel* panel = KeyboardSystemPanel::Of(*current.page);
    if (panel == nullptr) return;
    const KeyboardSystemValues values = panel->Read();
    panel->Show(values);  // the delay label follows the chosen delay
    const CommitOutcome outcome = current.keyboard->CommitSystemSettings(values.Packed());
    if (outcome.SaveFailed())
        qCWarning(lcKeyboardRoutes, "the system settings could not be saved in the profile");
    if (outcome.DeviceFailed()) {
        panel->Show(KeyboardSystemValues::From(current.keyboard->SystemSettings()));
    }
    ShowCommitOutcome(&window, outcome, window.Dpi());
}

// "default_btn": the profile shown goes back to the factory profile, and to the device.
void RestoreDefaults(CMainWnd& window) {
    const CurrentKeyboard current = FindCurrentKeyboard(window);
    if (current.keyboard == nullptr) return;
    if (!ConfirmMessage(&window, QStringLiteral("message_text_22"), window.Dpi())) return;
    // The page may have gone while the question was open (the keyboard was unplugged).
    if (FindCurrentKeyboard(window).keyboard != current.keyboard) return;
    const CommitOutcome outcome = current.keyboard->CommitProfile(ProfileCommit::Defaults);
    if (current.page->Editors() != nullptr) current.page->Editors()->LoadSelectedProfile();
    current.keyboard->ClearKeyMarks();
    ShowCommitOutcome(&window, outcome, window.Dpi());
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

void AddKeyboardSettingsRoutes(CMainWnd& window) {
    using ui::Notification;
    namespace type = ui::notify_type;
    ui::NotifyPump& options = window.Routes(type::kSelectChanged);
    const auto changed = [&window](const Notification& msg) {
        // A choice among options reports the one chosen; the one left reports nothing.
        if (msg.wParam != 0 || msg.SenderName().endsWith(QLatin1String("flag_option")))
            SystemSettingChanged(window);
    };
    options.OnPrefix(type::kSelectChanged, QLatin1String(kPollingRateOptionPrefix), changed);
    options.OnPrefix(type::kSelectChanged, QLatin1String(kRepeatDelayOptionPrefix), changed);
    for (const char* name : {kWinLockOption, kWFlagOption, k6FlagOption}) {
        options.On(type::kSelectChanged, QLatin1String(name), changed);
    }
    window.Routes(type::kValueChanged)
        .On(type::kValueChanged, QLatin1String(kRepeatRateSlider),
            [&window](const Notification&) { SystemSettingChanged(window); });

    ui::NotifyPump& clicks = window.Routes(type::kClick);
    clicks.On(type::kClick, QStringLiteral("reset_repeat_btn"), [&window](const Notification&) {
        const CurrentKeyboard current = FindCurrentKeyboard(window);
        if (current.page == nullptr) return;
        if (KeyboardSystemPanel* panel = KeyboardSystemPanel::Of(*current.page))
            panel->ClearRepeatTest();
    });
    clicks.On(type::kClick, QStringLiteral("default_btn"),
              [&window](const Notification&) { RestoreDefaults(window); });
    for (const bool paintColour : {true, false}) {
        clicks.On(type::kClick,
                  paintColour ? QStringLiteral("custom_bright_color_btn")
                              : QStringLiteral("custom_off_color_btn"),
                  [&window, paintColour](const Notification&) {
                      const CurrentKeyboard current = FindCurrentKeyboard(window);
                      if (current.page != nullptr)
                          SetCustomColourTarget(*current.page, paintColour);
                  });
    }
    window.Routes(type::kClickSelectEnd)
        .On(type::kClickSelectEnd, QStringLiteral("keyboard_device_key_light"),
            [&window](const Notification&) {
                const CurrentKeyboard current = FindCurrentKeyboard(window);
                if (current.keyboard == nullptr) return;
                CommitOutcome outcome;
                if (PaintCustomKeys(*current.page, SelectedKeys(*current.page, kKeyboardKeyCount),
                                    &outcome)) {
                    ShowCommitOutcome(&window, outcome, window.Dpi());
                }
            });
}

}  // namespace rerov::shell
