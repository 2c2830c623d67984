// SPDX-License-Identifier: MIT
#include "StartupNotification.h"

#include "platform/LibrarySymbols.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// The few libxcb functions needed, from the copy Qt's X11 platform already loaded.
struct Xcb
{
    decltype(&xcb_intern_atom) intern_atom = nullptr;
    decltype(&xcb_intern_atom_reply) intern_atom_reply = nullptr;
    decltype(&xcb_get_property) get_property = nullptr;
    decltype(&xcb_get_property_reply) get_property_reply = nullptr;
    decltype(&xcb_get_property_value) get_property_value = nullptr;
    decltype(&xcb_get_property_value_length) get_property_value_length = nullptr;
    decltype(&xcb_query_tree) query_tree = nullptr;
    decltype(&xcb_query_tree_reply) query_tree_reply = nullptr;
    decltype(&xcb_send_event) send_event = nullptr;
    decltype(&xcb_flush) flush = nullptr;

    // The lookup runs on the first call only, and its result is kept for the life of the process,
    // null included.
    static const Xcb *Get()
    {
        static const Xcb *const loaded = []() -> const Xcb * {
            LibrarySymbols symbols("libxcb.so.1", LibrarySymbols::TLoading::IfLoaded);
            static Xcb xcb;
            symbols.Resolve(xcb.intern_atom, "xcb_intern_atom");
            symbols.Resolve(xcb.intern_atom_reply, "xcb_intern_atom_reply");
            symbols.Resolve(xcb.get_property, "xcb_get_property");
            symbols.Resolve(xcb.get_property_reply, "xcb_get_property_reply");
            symbols.Resolve(xcb.get_property_value, "xcb_get_property_value");
            symbols.Resolve(xcb.get_property_value_length, "xcb_get_property_value_length");
            symbols.Resolve(xcb.query_tree, "xcb_query_tree");
            symbols.Resolve(xcb.query_tree_reply, "xcb_query_tree_reply");
            symbols.Resolve(xcb.send_event, "xcb_send_event");
            symbols.Resolve(xcb.flush, "xcb_flush");
            // A partly filled table is not handed out: the callers test for null alone and then
            // use the pointers unchecked.
            return symbols.Complete() ? &xcb : nullptr;
        }();
        return loaded;
    }
};

// Null on any platform but xcb, Wayland included. The connection belongs to Qt, so nothing here
// closes it.
xcb_connection_t *connection()
{
    if (QGuiApplication::platformName() != u"xcb")
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The atoms it needs, interned once: one round trip for all of them.
struct Atoms
{
    // An atom whose interning got no reply stays XCB_ATOM_NONE; asking for a property by it fails
    // in the server and is read as 0.
    xcb_atom_t userTimeWindow = XCB_ATOM_NONE;
    xcb_atom_t userTime = XCB_ATOM_NONE;
    xcb_atom_t begin = XCB_ATOM_NONE;
    xcb_atom_t more = XCB_ATOM_NONE;
};

// The arguments count on the first call only. Atoms belong to the X server, not to one connection,
// so they stay valid afterwards.
const Atoms &atoms(const Xcb &xcb, xcb_connection_t *c)
{
    static const Atoms interned = [&] {
        Atoms found;
        const struct
        {
            const char *name;
            xcb_atom_t *atom;
        } wanted[] = { { "_NET_WM_USER_TIME_WINDOW", &found.userTimeWindow },
            { "_NET_WM_USER_TIME", &found.userTime }, { "_NET_STARTUP_INFO_BEGIN", &found.begin },
            { "_NET_STARTUP_INFO", &found.more } };
        xcb_intern_atom_cookie_t cookies[std::size(wanted)];
        // The requests all go out before the first reply is awaited; one loop doing both would
        // wait for the server four times. The 0 asks the server to create a name it does not know
        // yet.
        for (size_t i = 0; i < std::size(wanted); ++i)
            cookies[i] = xcb.intern_atom(
                c, 0, static_cast<uint16_t>(std::strlen(wanted[i].name)), wanted[i].name);
        for (size_t i = 0; i < std::size(wanted); ++i) {
            xcb_intern_atom_reply_t *reply = xcb.intern_atom_reply(c, cookies[i], nullptr);
            if (reply)
                *wanted[i].atom = reply->atom;
            std::free(reply);
        }
        return found;
    }();
    return interned;
}

xcb_get_property_cookie_t askProperty(
    const Xcb &xcb, xcb_connection_t *c, xcb_window_t window, xcb_atom_t property)
{
    // The first 0 leaves the property in place after reading. The final 0 and 1 are offset and
    // length in 32-bit units, so at most 4 bytes come back.
    return xcb.get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1);
}

// A 32-bit property's value; 0 when the window has none.
uint32_t propertyValue(const Xcb &xcb, xcb_connection_t *c, xcb_get_property_cookie_t cookie)
{
    // With no place given for an error, xcb drops it and returns null, so a window that is already
    // gone also reads as 0.
    xcb_get_property_reply_t *reply = xcb.get_property_reply(c, cookie, nullptr);
    uint32_t value = 0;
    if (reply && reply->format == 32 && xcb.get_property_value_length(reply) >= 4)
        std::memcpy(&value, xcb.get_property_value(reply), sizeof value);
    std::free(reply);
    return value;
}

// A value of a startup-notification message: quoted when it holds a space, a quote or a
// backslash.
QByteArray quoted(const QByteArray &value)
{
    if (!value.contains(' ') && !value.contains('"') && !value.contains('\\'))
        return value;
    QByteArray text = "\"";
    for (const char c : value) {
        // The text say "hi" becomes "say \"hi\"".
        if (c == '"' || c == '\\')
            text += '\\';
        text += c;
    }
    return text + '"';
}

// One message to everyone who follows startup notification on the screen: 20 bytes to a client
// message, the first of them _NET_STARTUP_INFO_BEGIN, the terminating zero included.
void send(xcb_window_t window, xcb_window_t root, const QByteArray &message)
{
    const Xcb *xcb = Xcb::Get();
    xcb_connection_t *c = connection();
    if (!xcb || !c)
        return;
    const Atoms &atom = atoms(*xcb, c);
    // The zero is part of the count: a message of 40 characters makes 41 bytes and so three
    // events, the last carrying just the zero.
    const QByteArray bytes = message + '\0';
    for (qsizetype offset = 0; offset < bytes.size(); offset += 20) {
        // Made anew and zeroed for each piece, so that the unused end of a short last piece holds
        // no bytes of the piece before.
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = window;
        event.type = offset == 0 ? atom.begin : atom.more;
        std::memcpy(event.data.data8, bytes.constData() + offset,
            static_cast<size_t>(std::min<qsizetype>(20, bytes.size() - offset)));
        xcb->send_event(
            c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&event));
    }
    // xcb only queues the requests; without the flush the message could wait until something else
    // uses the connection.
    xcb->flush(c);
}

// What an id may carry: it is one word in the messages.
QByteArray word(QByteArray text)
{
    // The cast matters: isalnum is undefined for negative values, which bytes of UTF-8 text can be
    // where char is signed. For example, "my host+1" becomes "my_host_1".
    for (char &c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
            c = '_';
    }
    return text;
}

} // namespace

StartupNotification::StartupNotification(TWindowHandle owner, const Application &application)
    : m_owner(owner)
{
    const Xcb *xcb = Xcb::Get();
    xcb_connection_t *c = connection();
    // Leaving here or below for want of a root keeps the id empty and m_announced false, so Failed
    // then sends nothing.
    if (owner == 0 || !xcb || !c)
        return;
    // Shared by all instances, so that starting the same application twice gives two different
    // ids.
    static std::atomic<int> sequence = 0;
    // The last byte is never offered to gethostname and stays zero, which ends the text even if a
    // long name is cut.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    // The X server time of the last press or key press in the window, as the toolkit records it
    // for the window manager (_NET_WM_USER_TIME, on the window or its user-time window), and
    // the window's root, asked for together.
    const auto window = static_cast<xcb_window_t>(owner);
    const Atoms &atom = atoms(*xcb, c);
    const xcb_get_property_cookie_t timeWindowCookie
        = askProperty(*xcb, c, window, atom.userTimeWindow);
    const xcb_get_property_cookie_t ownTimeCookie = askProperty(*xcb, c, window, atom.userTime);
    const xcb_query_tree_cookie_t treeCookie = xcb->query_tree(c, window);
    // The replies are read even where they may not be used, since xcb would otherwise keep them
    // queued.
    const uint32_t timeWindow = propertyValue(*xcb, c, timeWindowCookie);
    uint32_t time = propertyValue(*xcb, c, ownTimeCookie);
    // The toolkit's separate window takes precedence: its time replaces the window's own, even
    // when it is 0. This costs a second round trip, as the window is known only now.
    if (timeWindow != 0)
        time = propertyValue(*xcb, c, askProperty(*xcb, c, timeWindow, atom.userTime));
    xcb_query_tree_reply_t *tree = xcb->query_tree_reply(c, treeCookie, nullptr);
    if (!tree)
        return;
    m_root = tree->root;
    std::free(tree);
    // For process 4242 on host desk, application org.example.Edit and the first start, the prefix
    // is followed by 4242-desk-org.example.Edit-1; a press at 123456 adds _TIME123456.
    m_id = "qorvane-" + QByteArray::number(::getpid()) + '-' + word(host) + '-'
        + word(application.id) + '-' + QByteArray::number(++sequence);
    // Without a press the window manager decides by itself.
    if (time != 0)
        m_id += "_TIME" + QByteArray::number(time);
    // The id stays usable without an announcement; only the messages are left out.
    if (!application.announce)
        return;
    // The ID here and in the message from Failed must be the same text, as it is what ties the two
    // to one sequence.
    QByteArray message = "new: ID=" + quoted(m_id) + " NAME=" + quoted(application.name)
        + " SCREEN=0 BIN=" + quoted(application.bin)
        + " DESCRIPTION=" + quoted("Starting " + application.name);
    if (!application.icon.isEmpty())
        message += " ICON=" + quoted(application.icon);
    if (!application.wmClass.isEmpty())
        message += " WMCLASS=" + quoted(application.wmClass);
    if (time != 0)
        message += " TIMESTAMP=" + QByteArray::number(time);
    message += " APPLICATION_ID=" + quoted(application.id);
    send(window, m_root, message);
    m_announced = true;
}

// Sends to the root found by the constructor. It changes no state, so a second call sends the
// message again.
void StartupNotification::Failed() const
{
    if (m_announced)
        send(static_cast<uint32_t>(m_owner), m_root, "remove: ID=" + quoted(m_id));
}
