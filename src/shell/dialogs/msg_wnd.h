#pragma once
// The program's message box: every confirmation and error prompt goes through it, as a
// modal window of the skin, so the user always answers the program's own window.

#include <QString>
#include <functional>

#include "controls/window_base.h"

class QWidget;

namespace rerov::shell {

/// What the message text is: a language key resolved in the current language, or the text
/// itself.
enum class MsgText { Literal, LanguageKey };

/// The buttons of a message box: only "confirm_btn", or "confirm_btn" and "cancel_btn".
enum class MsgButtons { ConfirmOnly = 0, ConfirmCancel = 1 };

/// The answer of a message box: 1 for "confirm_btn", 0 for "cancel_btn" and "closebtn".
inline constexpr int kMsgConfirmed = 1;
inline constexpr int kMsgDeclined = 0;

/// The DPI a window is designed at; message boxes take the main window's.
inline constexpr int kDesignDpi = 96;

/// The message box window (layout "XML_MSG"). Created by ShowMessageBox, which owns it for
/// the length of its modal loop. UI thread only.
class CMsgWnd : public ui::CWindowBase {
    Q_OBJECT
  public:
    /// The box's size at 96 DPI.
    static constexpr int kDesignWidth = 420;
    static constexpr int kDesignHeight = 210;

    explicit CMsgWnd(QWidget* owner = nullptr);

    QString GetSkinFile() const override { return QStringLiteral("XML_MSG"); }
    QString GetWindowClassName() const override { return QStringLiteral("MsgWnd"); }
    void Notify(const ui::Notification& msg) override;

    /// Sets "MessageTitle"; an empty title keeps the layout's own.
    void SetTitle(const QString& title);
    /// Sets "MessageText", as a language key or as literal text; an empty text keeps the
    /// layout's own.
    void SetMessage(const QString& text, MsgText kind);
    /// Shows "cancel_btn" only for ConfirmCancel; "confirm_btn" always.
    void SetButtons(MsgButtons buttons);
    /// Takes one of the supported DPI values (48, 72, 96, 120, 144, 168, 192; any other
    /// becomes 96) and scales the box to it; an unchanged value does nothing.
    void SetDpi(int dpi);
    /// The DPI the box is drawn at.
    int Dpi() const { return dpi_; }
    /// Opened without a loop of its own (OpenMessageBox): `answered` gets the answer once,
    /// and the box deletes itself after it was answered or closed.
    void AnswerTo(std::function<void(int)> answered);

    /// `dpi` when it is a supported value, else 96.
    static int SupportedDpi(int dpi);

  protected:
    void InitWindow() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Answer(int result);

    int dpi_ = kDesignDpi;
    std::function<void(int)> answered_;
    bool answersItself_ = false;
    QWidget* closeButton_ = nullptr;
};

/// Scales a dialog designed at 96 DPI for `design` to `dpi` (the owner's; an unsupported
/// value becomes 96): its size and its content. Called by the dialogs' SetDpi, UI thread.
void ScaleDialog(ui::CWindowBase& dialog, QSize design, int dpi);

/// Shows a modal message box owned by `owner` (may be null) and returns 1 when the user
/// confirmed, 0 when the user cancelled or closed it (also when the layout is missing, so
/// nothing is confirmed that the user never saw). `title` and `text` may be empty (the
/// layout's own texts stay); `dpi` is the owner's. It runs a loop of its own until answered:
/// never from a notification handler, whose control may go while the loop runs (the
/// program ends); OpenMessageBox there.
int ShowMessageBox(QWidget* owner, const QString& title, const QString& text, int dpi,
                   MsgText textKind, MsgButtons buttons);

/// Opens the same box owned by `owner` and returns at once, with no loop of its own: a
/// notification handler may open it and return, and the program may end while it is open.
/// The box is application-modal and deletes itself when answered or closed; `answered`
/// (may be empty) then gets kMsgConfirmed or kMsgDeclined, never when the owner took the
/// box along first. Returns the box (it goes by itself), or null when the layout is missing
/// (`answered` then gets kMsgDeclined at once).
CMsgWnd* OpenMessageBox(QWidget* owner, const QString& title, const QString& text, int dpi,
                        MsgText textKind, MsgButtons buttons,
                        std::function<void(int)> answered = {});

/// A confirmation with the text of language key `key` and both buttons: true when the user
/// confirmed.
bool ConfirmMessage(QWidget* owner, const QString& key, int dpi);

/// A notice with the text of language key `key` and only the confirm button.
void ShowMessage(QWidget* owner, const QString& key, int dpi);

}  // namespace rerov::shell
