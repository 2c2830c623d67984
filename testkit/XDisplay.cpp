// SPDX-License-Identifier: MIT
#include "XDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

XDisplay::XDisplay(const std::string &name)
    : m_display(XOpenDisplay(name.c_str()))
{
    // A window that goes away between two requests is not an error here.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
}

XDisplay::~XDisplay()
{
    if (m_display)
        XCloseDisplay(m_display);
}

std::string XDisplay::title(std::uint64_t window) const
{
    const Atom netWmName = XInternAtom(m_display, "_NET_WM_NAME", False);
    for (const Atom property : { netWmName, Atom(XA_WM_NAME) }) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char *data = nullptr;
        std::string text;
        if (XGetWindowProperty(m_display, static_cast<Window>(window), property, 0, 1024, False,
                AnyPropertyType, &type, &format, &count, &remaining, &data)
                == Success
            && data != nullptr) {
            if (format == 8)
                text.assign(reinterpret_cast<const char *>(data), count);
            XFree(data);
        }
        if (!text.empty())
            return text;
    }
    return {};
}

std::vector<std::uint64_t> XDisplay::findWindows(const std::string &wanted) const
{
    std::vector<std::uint64_t> found;
    if (!m_display)
        return found;
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count) == 0)
        return found;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes(m_display, children[i], &attributes) != 0
            && attributes.map_state == IsViewable && title(children[i]) == wanted)
            found.push_back(children[i]);
    }
    if (children)
        XFree(children);
    return found;
}

std::optional<unsigned long> XDisplay::pixelAt(std::uint64_t window, int x, int y) const
{
    if (!m_display)
        return std::nullopt;
    XImage *image = XGetImage(m_display, static_cast<Window>(window), x, y, 1, 1, ~0UL, ZPixmap);
    if (image == nullptr)
        return std::nullopt;
    const unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return value;
}

unsigned long XDisplay::rootPixel() const
{
    return m_display ? pixelAt(DefaultRootWindow(m_display), 0, 0).value_or(0) : 0;
}

bool XDisplay::closeWindow(std::uint64_t window) const
{
    if (!m_display)
        return false;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent
        = XSendEvent(m_display, static_cast<Window>(window), False, NoEventMask, &event) != 0;
    XFlush(m_display);
    return sent;
}
