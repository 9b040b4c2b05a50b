/*
 * Implements the X helpers declared in XScreen.h. Each call opens its own connection to the
 * display named by DISPLAY and closes it through the unique_ptr deleter on return. When no display
 * can be opened, each helper gives a neutral result: nothing done, an empty vector or false.
 */
#include "XScreen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <memory>

namespace guitest {

namespace {

// The tests' display (DISPLAY), on a connection of its own.
struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using Connection = std::unique_ptr<Display, DisplayCloser>;

Connection Open() {
    return Connection(XOpenDisplay(nullptr));
}

// Whether the window's type, as the window manager hints name it, is a tooltip.
bool IsTooltipWindow(Display* display, Window window) {
    // With only_if_exists False, the atoms are created if the server does not have them yet.
    const Atom typeProperty = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom tooltip = XInternAtom(display, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // The call reads at most 16 32-bit items of type ATOM, and the buffer is freed only when Xlib
    // returned one.
    if (XGetWindowProperty(display, window, typeProperty, 0, 16, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        // Xlib hands format-32 data back as an array of long, which is the size of Atom.
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            found = found || atoms[i] == tooltip;
        }
        XFree(data);
    }
    return found;
}

} // namespace

void TurnWheelSideways(int notches) {
    Connection display = Open();
    if (!display) {
        return;
    }
    // Buttons 6 and 7 are the wheel's left and right.
    const unsigned button = notches > 0 ? 7 : 6;
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(display.get(), button, True, CurrentTime);
        XTestFakeButtonEvent(display.get(), button, False, CurrentTime);
    }
    // XSync makes the server take the fake events before the connection closes.
    XSync(display.get(), False);
}

std::vector<std::uint32_t> ScreenPixels(const wxRect& rect) {
    std::vector<std::uint32_t> pixels;
    Connection display = Open();
    if (!display || rect.IsEmpty()) {
        return pixels;
    }
    XImage* image =
        XGetImage(display.get(), DefaultRootWindow(display.get()), rect.x, rect.y,
                  static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return pixels;
    }
    pixels.reserve(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height));
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x) {
            // Only the low 24 bits of each pixel are kept.
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
        }
    }
    XDestroyImage(image);
    return pixels;
}

bool IsTooltipShown() {
    Connection display = Open();
    if (!display) {
        return false;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    bool shown = false;
    if (XQueryTree(display.get(), DefaultRootWindow(display.get()), &root, &parent, &children, &count) != 0) {
        // Only direct children of the root are checked, and the loop stops at the first viewable
        // tooltip.
        for (unsigned int i = 0; i < count && !shown; ++i) {
            XWindowAttributes attributes;
            shown = XGetWindowAttributes(display.get(), children[i], &attributes) != 0 &&
                    attributes.map_state == IsViewable && IsTooltipWindow(display.get(), children[i]);
        }
        XFree(children);
    }
    return shown;
}

} // namespace guitest
