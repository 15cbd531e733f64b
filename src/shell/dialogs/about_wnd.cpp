/*
 * Runs the about dialog. It shows a version line made of a translated prefix and the version fixed
 * at build time, rebuilds that line when the language changes, and closes on "closebtn".
 * ShowAboutWindow builds the dialog from its layout, scales and centres it, hands it to the
 * optional callback and then blocks in its modal loop.
 */
#include "shell/dialogs/about_wnd.h"

#include <QEvent>
#include <QPointer>

#include "controls/control_base.h"
#include "controls/language_texts.h"
#include "shell/dialogs/msg_wnd.h"

#ifndef REROV_PROGRAM_VERSION
#error "the build passes the program's version as REROV_PROGRAM_VERSION"
#endif

namespace rerov::shell {
namespace {

constexpr const char* kVersionLabel = "software_ver_label";
constexpr const char* kVersionTextKey = "software_rev_text";

}  // namespace

QString ProgramVersion() { return QStringLiteral(REROV_PROGRAM_VERSION); }

CAboutWnd::CAboutWnd(QWidget* owner) : ui::CWindowBase(owner) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

void CAboutWnd::InitWindow() {
    ShowVersion();
    ShowMaximisedState();
}

void CAboutWnd::ShowVersion() {
    // A layout without the label simply shows no version.
    auto* label = qobject_cast<ui::CControlUI*>(FindControl(QLatin1String(kVersionLabel)));
    if (label == nullptr) return;
    // Composed here: the layout's key no longer names the label's text.
    ui::LanguageTexts::UnbindText(label, "text");
    label->SetText(ui::Tr(QLatin1String(kVersionTextKey)) + ProgramVersion());
}

void CAboutWnd::SetDpi(int dpi) { ScaleDialog(*this, QSize(kDesignWidth, kDesignHeight), dpi); }

void CAboutWnd::Notify(const ui::Notification& msg) {
    if (msg.type == ui::notify_type::kClick) {
        const QString name = msg.SenderName();
        if (ui::IsControlName(name, "closebtn")) {
            Close(0);
            return;
        }
        // When the shared handler reports a caption button as handled, the base Notify is skipped.
        if (HandleCaptionButton(name)) return;
        // "menubtn" and "homepage_btn" have nothing to open.
    }
    ui::CWindowBase::Notify(msg);
}

void CAboutWnd::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) ShowMaximisedState();
    // The label was unbound from automatic translation, so a language switch has to rebuild the
    // composed text here.
    if (event->type() == QEvent::LanguageChange) ShowVersion();
    ui::CWindowBase::changeEvent(event);
}

void ShowAboutWindow(QWidget* owner, int dpi, const std::function<void(QWidget*)>& opened) {
    QPointer<CAboutWnd> about = new CAboutWnd(owner);
    // On failure the callback is never called and nothing is shown.
    if (!about->Create(QStringLiteral("  "),
                       QSize(CAboutWnd::kDesignWidth, CAboutWnd::kDesignHeight))) {
        delete about;
        return;
    }
    about->SetDpi(dpi);
    about->CenterWindow();
    if (opened) opened(about);
    about->ShowModal();
    delete about;  // null when the owner took it along
}

}  // namespace rerov::shell
