#pragma once
// What the real window's capture tests do as other programs of the X desktop (run under
// xvfb-run): grab the keyboard, take the input focus, move the pointer and click.

#include <QEvent>
#include <QObject>
#include <QWidget>

// Xlib's macros clash with Qt's names: it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace rerov::shell::test {

// Whether `other` gets the keyboard now (it lets it go at once).
inline bool OtherClientCanGrab(Display* other) {
    const int result = XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync,
                                     GrabModeAsync, CurrentTime);
    XUngrabKeyboard(other, CurrentTime);
    XSync(other, False);
    return result == GrabSuccess;
}

// Another program maps a window of its own and gives it the input focus, as a program the
// user switches to does; it leaves when done (the focus goes back to the root then).
inline bool TakeFocusAsAnotherProgram() {
    Display* program = XOpenDisplay(nullptr);
    if (program == nullptr) return false;
    const Window window =
        XCreateSimpleWindow(program, DefaultRootWindow(program), 0, 0, 100, 100, 0, 0, 0);
    XSelectInput(program, window, StructureNotifyMask);
    XMapWindow(program, window);
    XEvent event;
    do {
        XWindowEvent(program, window, StructureNotifyMask, &event);
    } while (event.type != MapNotify);
    XSetInputFocus(program, window, RevertToParent, CurrentTime);
    XSync(program, False);
    XCloseDisplay(program);
    return true;
}

// Where the X server has `window`'s top left corner, in device pixels.
inline QPoint ServerPlace(Display* other, QWidget* window) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(other, static_cast<Window>(window->winId()), DefaultRootWindow(other), 0,
                          0, &x, &y, &child);
    return {x, y};
}

// True once the window's own idea of where it is matches the X server's (a window placed
// again is known to the program only after the server's notice has been read).
inline bool PlaceSettled(Display* other, QWidget* window) {
    return ServerPlace(other, window) ==
           window->mapToGlobal(QPoint(0, 0)) * window->devicePixelRatioF();
}

// Moves the pointer of the X server over the middle of `widget` and clicks the left button,
// as the user's hand does. The X server counts in device pixels: the widget's place is
// turned into them here, apart from the program's own mapping.
inline void ClickOn(Display* other, QWidget* widget) {
    QWidget* window = widget->window();
    const QPoint at = ServerPlace(other, window) +
                      widget->mapTo(window, widget->rect().center()) * window->devicePixelRatioF();
    XTestFakeMotionEvent(other, -1, at.x(), at.y(), 0);
    XTestFakeButtonEvent(other, 1, True, 0);
    XTestFakeButtonEvent(other, 1, False, 0);
    XSync(other, False);
}

// Counts the clicks (button releases) `widget` gets through the window's own connection to the X
// server. The capture reads the desktop through a second connection, and neither waits for
// the other: a test that goes on from what the capture saw waits for the window with it.
class ClickCounter : public QObject {
  public:
    explicit ClickCounter(QWidget* widget) { widget->installEventFilter(this); }
    int Count() const { return count_; }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Releases: a second click soon after the first comes as a double click, not a press.
        if (event->type() == QEvent::MouseButtonRelease) ++count_;
        return false;
    }

  private:
    int count_ = 0;
};

inline void Tap(Display* other, unsigned keycode) {
    XTestFakeKeyEvent(other, keycode, True, 0);
    XTestFakeKeyEvent(other, keycode, False, 0);
    XSync(other, False);
}

}  // namespace rerov::shell::test
