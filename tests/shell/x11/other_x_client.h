#pragma once
// What the real window's capture tests do as other programs of the X desktop (run under
// xvfb-run): grab the keyboard, take the input focus, move the pointer and click.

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

// Moves the pointer of the X server over the middle of `widget` and clicks the left button,
// as the user's hand does. The X server counts in device pixels: the widget's place is
// turned into them here, apart from the program's own mapping.
inline void ClickOn(Display* other, QWidget* widget) {
    QWidget* window = widget->window();
    const QPoint local =
        widget->mapTo(window, widget->rect().center()) * window->devicePixelRatioF();
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(other, static_cast<Window>(window->winId()), DefaultRootWindow(other),
                          local.x(), local.y(), &x, &y, &child);
    XTestFakeMotionEvent(other, -1, x, y, 0);
    XTestFakeButtonEvent(other, 1, True, 0);
    XTestFakeButtonEvent(other, 1, False, 0);
    XSync(other, False);
}

inline void Tap(Display* other, unsigned keycode) {
    XTestFakeKeyEvent(other, keycode, True, 0);
    XTestFakeKeyEvent(other, keycode, False, 0);
    XSync(other, False);
}

}  // namespace rerov::shell::test
