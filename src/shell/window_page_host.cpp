/*
 * Carries a device page's requests to the main window's dialogs. Each method opens the program's
 * message box or colour chooser with the window as parent and at the window's DPI. Ask and Notice
 * pass a language key, while NoticeText passes finished text.
 */
#include "shell/window_page_host.h"

#include "shell/dialogs/color_select_wnd.h"
#include "shell/dialogs/msg_wnd.h"
#include "shell/main_wnd.h"

namespace rerov::shell {

void WindowPageHost::Ask(const QString& key, std::function<void()> confirmed) {
    // The callback runs only when the answer is kMsgConfirmed and a callback was given, so
    // cancelling or closing the box does nothing.
    OpenMessageBox(&window_, QString(), key, window_.Dpi(), MsgText::LanguageKey,
                   MsgButtons::ConfirmCancel, [confirmed = std::move(confirmed)](int answer) {
                       if (answer == kMsgConfirmed && confirmed) confirmed();
                   });
}

void WindowPageHost::Notice(const QString& key) {
    OpenMessageBox(&window_, QString(), key, window_.Dpi(), MsgText::LanguageKey,
                   MsgButtons::ConfirmOnly);
}

void WindowPageHost::NoticeText(const QString& text) {
    OpenMessageBox(&window_, QString(), text, window_.Dpi(), MsgText::Literal,
                   MsgButtons::ConfirmOnly);
}

std::optional<quint32> WindowPageHost::ChooseColour(quint32 current) {
    // The chooser is passed to the window to track as a secondary window while it is open.
    return ChooseStageColour(&window_, window_.Dpi(), current,
                             [this](QWidget* chooser) { window_.TrackSecondaryWindow(chooser); });
}

}  // namespace rerov::shell
