// SPDX-License-Identifier: MIT
#include "XDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>

#include <algorithm>
#include <thread>

// Watches the windows of an X server through Xlib, by asking for titles and pixels again and
// again. The constructor records the root's pixel, and the wait for a first paint compares a
// window's pixel with that record. Startup messages take another path: followStartupNotification
// has to come first, as it selects the root's events and looks up the atoms by which
// startupMessages recognises the pieces. The error handler set here is Xlib's one for the whole
// process, so a failed request shows up as a failed result instead of ending the program.
XDisplay::XDisplay(const std::string &name)
    : m_display(XOpenDisplay(name.c_str()))
{
    // A window that goes away between two requests is not an error here.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    m_unpainted = rootPixel();
}

XDisplay::~XDisplay()
{
    if (m_display)
        XCloseDisplay(m_display);
}

std::string XDisplay::title(std::uint64_t window) const
{
    const Atom netWmName = XInternAtom(m_display, "_NET_WM_NAME", False);
    // The UTF-8 name comes first; the older WM_NAME counts when that one is missing or empty.
    for (const Atom property : { netWmName, Atom(XA_WM_NAME) }) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char *data = nullptr;
        std::string text;
        // The length of 1024 is in units of four bytes, so a title is read up to 4096 bytes.
        if (XGetWindowProperty(m_display, static_cast<Window>(window), property, 0, 1024, False,
                AnyPropertyType, &type, &format, &count, &remaining, &data)
                == Success
            && data != nullptr) {
            // In format 8 the count is a number of bytes. Data of another format is not text, but
            // still has to be freed.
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
    // XQueryTree lists children from the bottom of the stack to the top, so of several matches the
    // lowest comes first, and waitForFirstPaint takes that one.
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes {};
        // Fails for a window that went away after the listing, which is then skipped.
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
    // An image of a single pixel with all its planes. It is also null when the window is not
    // viewable or the point lies outside it.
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
    // With an empty event mask the server passes the event to the client that created the window.
    // Success means that the request was sent, not that the window closed.
    const bool sent
        = XSendEvent(m_display, static_cast<Window>(window), False, NoEventMask, &event) != 0;
    // Without this the event could stay in Xlib's buffer until some later call.
    XFlush(m_display);
    return sent;
}

XDisplay::FirstPaint XDisplay::waitForFirstPaint(const std::string &title, int x, int y,
    pid_t process, std::chrono::milliseconds timeout, std::uint64_t *window) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    *window = 0;
    for (;;) {
        if (*window == 0) {
            const std::vector<std::uint64_t> windows = findWindows(title);
            *window = windows.empty() ? 0 : windows.front();
        }
        if (*window != 0) {
            // Without a value the window is forgotten and searched for by title again in the next
            // round. A paint in the root's own colour does not count, so (x, y) has to be a point
            // where the program paints another one.
            const std::optional<unsigned long> value = pixelAt(*window, x, y);
            if (!value)
                *window = 0;
            else if (*value != m_unpainted)
                return FirstPaint::Painted;
        }
        int status = 0;
        // This reaps the process, so after Exited the caller must not wait for or signal the pid
        // again.
        if (::waitpid(process, &status, WNOHANG) == process)
            return FirstPaint::Exited;
        if (std::chrono::steady_clock::now() > deadline)
            return FirstPaint::TimedOut;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void XDisplay::waitUntilGone(const std::string &title, std::chrono::milliseconds timeout) const
{
    // A killed client's windows go when the server notices; the next look must not find them.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!findWindows(title).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void XDisplay::followStartupNotification()
{
    if (!m_display)
        return;
    m_startupBegin = XInternAtom(m_display, "_NET_STARTUP_INFO_BEGIN", False);
    m_startupMore = XInternAtom(m_display, "_NET_STARTUP_INFO", False);
    // Startup messages are sent to the root under this event mask, so selecting it is what brings
    // them here.
    XSelectInput(m_display, DefaultRootWindow(m_display), PropertyChangeMask);
    // Waits until the server has handled the selection, so that messages of a program started
    // after this call are not missed.
    XSync(m_display, False);
}

std::vector<std::string> XDisplay::startupMessages()
{
    if (!m_display)
        return {};
    // Brings the events the server has already sent into the queue that the loop empties.
    XSync(m_display, False);
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type != ClientMessage || event.xclient.format != 8)
            continue;
        if (event.xclient.message_type == m_startupBegin)
            m_startupPartial.clear();
        else if (event.xclient.message_type != m_startupMore)
            continue;
        // Up to 20 bytes a message; the one with the terminating zero ends it.
        const char *bytes = event.xclient.data.b;
        // A piece without a zero keeps all 20 bytes and the message goes on. With 45 bytes of text
        // the pieces are 20, 20 and 5, and the short one completes it; with exactly 40, a third,
        // empty piece does.
        const std::string piece(bytes, std::find(bytes, bytes + 20, '\0'));
        m_startupPartial += piece;
        if (piece.size() < 20) {
            m_startupMessages.push_back(m_startupPartial);
            m_startupPartial.clear();
        }
    }
    // The list is not emptied, so each call returns the earlier messages again with the new ones
    // after them.
    return m_startupMessages;
}
