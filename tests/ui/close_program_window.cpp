// close_program_window TITLE
//
// Closes the program's main window the way a user does on a desktop: asks
// its window to close (the window manager's close request), waits for the
// question box that comes up with the same title, and presses Return on it.
// Needs a display. Exits 0 when both steps were done, 1 otherwise.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every mapped window below root whose name is title.
void FindWindows(Display* display, Window window, const std::string& title, std::vector<Window>& found) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        XWindowAttributes attributes;
        if (title == name && XGetWindowAttributes(display, window, &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            found.push_back(window);
        }
        XFree(name);
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count; ++i) {
            FindWindows(display, children[i], title, found);
        }
        XFree(children);
    }
}

// Waits until at least count windows carry the title; returns them.
std::vector<Window> WaitForWindows(Display* display, const std::string& title, std::size_t count) {
    for (int tries = 0; tries < 200; ++tries) {
        std::vector<Window> found;
        FindWindows(display, DefaultRootWindow(display), title, found);
        if (found.size() >= count) {
            return found;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: close_program_window TITLE\n");
        return 1;
    }
    const std::string title = argv[1];
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    const std::vector<Window> main = WaitForWindows(display, title, 1);
    if (main.empty()) {
        std::fprintf(stderr, "no window \"%s\"\n", title.c_str());
        return 1;
    }
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = main.front();
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, main.front(), False, NoEventMask, &close);
    XFlush(display);

    const std::vector<Window> windows = WaitForWindows(display, title, 2);
    if (windows.size() < 2) {
        std::fprintf(stderr, "no question box\n");
        return 1;
    }
    // The question box is the window that came second; the keyboard goes
    // where the pointer is when no window manager runs.
    Window box = windows.back() == main.front() ? windows.front() : windows.back();
    XWindowAttributes attributes;
    XGetWindowAttributes(display, box, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, box, DefaultRootWindow(display), attributes.width / 2,
                          attributes.height / 2, &x, &y, &child);
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const KeyCode enter = XKeysymToKeycode(display, XK_Return);
    XTestFakeKeyEvent(display, enter, True, CurrentTime);
    XTestFakeKeyEvent(display, enter, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
