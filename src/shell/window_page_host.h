#pragma once
// WindowPageHost: the main window's services to its device pages: the program's message
// box and the colour chooser, owned by the window and drawn at its DPI. The window makes
// one and gives it to every page it builds; it reports the window's own commits (arrival,
// resume) through it too. UI thread only.

#include "pages/page_host.h"

namespace rerov::shell {

class CMainWnd;

class WindowPageHost : public PageHost {
  public:
    explicit WindowPageHost(CMainWnd& window) : window_(window) {}
    void Ask(const QString& key, std::function<void()> confirmed) override;
    void Notice(const QString& key) override;
    void NoticeText(const QString& text) override;
    std::optional<quint32> ChooseColour(quint32 current) override;

  private:
    CMainWnd& window_;
};

}  // namespace rerov::shell
