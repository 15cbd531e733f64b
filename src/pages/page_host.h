#pragma once
// PageHost: what a device page needs of the window it sits in: the window's message box
// and its colour chooser.
// The shell's main window gives one to every page it builds; a page without a host (the
// page tests, the headless tools) confirms nothing and only logs its notices. Called on
// the UI thread, from the page's notification handlers.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace rerov {

class PageHost {
  public:
    virtual ~PageHost() = default;
    /// Asks the question of language key `key` with a confirm and a cancel button; returns
    /// true when the user confirmed. Runs a modal loop: the page may be gone on return.
    virtual bool Confirm(const QString& key) = 0;
    /// Shows the notice of language key `key` (confirm button only); modal as Confirm.
    virtual void Notice(const QString& key) = 0;
    /// Shows `text`, already in the user's language, as a notice; modal as Confirm.
    virtual void NoticeText(const QString& text) = 0;
    /// Opens the window's colour chooser with `current` (0xAARRGGBB) and returns the colour
    /// the user confirmed; nothing when they cancelled or a chooser was open already. Modal
    /// as Confirm.
    virtual std::optional<quint32> ChooseColour(quint32 current) = 0;
};

}  // namespace rerov
