#include "shell/window_page_host.h"

#include "shell/dialogs/color_select_wnd.h"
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

std::optional<quint32> WindowPageHost::ChooseColour(quint32 current) {
    return ChooseStageColour(&window_, window_.Dpi(), current,
                             [this](QWidget* chooser) { window_.TrackSecondaryWindow(chooser); });
}

}  // namespace rerov::shell
