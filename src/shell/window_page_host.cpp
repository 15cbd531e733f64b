#include "shell/window_page_host.h"

#include "shell/dialogs/msg_wnd.h"
#include "shell/main_wnd.h"

namespace rerov::shell {

bool WindowPageHost::Confirm(const QString& key) {
    return ConfirmMessage(&window_, key, window_.Dpi());
}

void WindowPageHost::Notice(const QString& key) { ShowMessage(&window_, key, window_.Dpi()); }

void WindowPageHost::NoticeText(const QString& text) {
    ShowMessageBox(&window_, QString(), text, window_.Dpi(), MsgText::Literal,
                   MsgButtons::ConfirmOnly);
}

}  // namespace rerov::shell
