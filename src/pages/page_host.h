#pragma once
// PageHost: what a device page needs of the window it sits in: the window's message box
// and its colour chooser.
// The shell's main window gives one to every page it builds; a page without a host (the
// page tests, the headless tools) confirms nothing and only logs its notices. Called on
// the UI thread, from the page's notification handlers: the boxes open and the calls return
// at once, so no handler waits inside a loop of its own while the program may end.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace rerov {

class PageHost {
  public:
    virtual ~PageHost() = default;
    /// Opens the question of language key `key` with a confirm and a cancel button and
    /// returns at once; `confirmed` runs later on the UI thread when the user confirmed
    /// (never when they declined or the window went first). The caller's page may be gone
    /// by then: CDevicePageUI::Ask guards it.
    virtual void Ask(const QString& key, std::function<void()> confirmed) = 0;
    /// Opens the notice of language key `key` (confirm button only) and returns at once.
    virtual void Notice(const QString& key) = 0;
    /// Opens `text`, already in the user's language, as a notice; returns at once.
    virtual void NoticeText(const QString& text) = 0;
    /// Opens the window's colour chooser with `current` (0xAARRGGBB) and returns the colour
    /// the user confirmed; nothing when they cancelled or a chooser was open already. Runs a
    /// modal loop: the page may be gone on return.
    virtual std::optional<quint32> ChooseColour(quint32 current) = 0;
};

}  // namespace rerov
