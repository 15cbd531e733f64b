/*
 * Opens the skin frame from the skin button, keeping at most one visible at a time. The handler
 * holds a shared QPointer to the last frame it opened, and that pointer reads null once the frame
 * is destroyed.
 */
#include "shell/routes/skin_routes.h"

#include <QPointer>

#include "shell/dialogs/msg_wnd.h"
#include "shell/main_wnd.h"
#include "shell/skin/skin_frame.h"
#include "shell/skin/skin_ini.h"
#include "shell/skin/user_background.h"

namespace rerov::shell {

void AddSkinRoutes(CMainWnd& window) {
    // The pointer is shared so that every copy of the handler sees the same last-opened frame.
    auto open = std::make_shared<QPointer<CSkinFrame>>();
    window.Routes(ui::notify_type::kClick)
        .On(ui::notify_type::kClick, QStringLiteral("skinbtn"),
            [&window, open](const ui::Notification& msg) {
                // A frame that still exists but is hidden does not block the button; a new frame
                // is opened, and the pointer follows it.
                if (!open->isNull() && (*open)->isVisible()) return;
                SkinFrameServices services;
                services.chooseFile = ChooseBackgroundFile;
                services.showMessage = [&window](const QString& key) {
                    OpenMessageBox(&window, QString(), key, window.Dpi(), MsgText::LanguageKey,
                                   MsgButtons::ConfirmOnly);
                };
                services.iniPath = SkinIniPath();
                services.userImageDir = UserBackgroundFolder();
                *open = OpenSkinFrame(&window, msg.sender, window.Dpi(), std::move(services));
            });
}

}  // namespace rerov::shell
