// SPDX-License-Identifier: MIT
#include "StartupNotification.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <dlfcn.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <type_traits>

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

    static const Xcb *Get()
    {
        static const Xcb *const loaded = []() -> const Xcb * {
            void *handle = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);
            if (!handle)
                return nullptr;
            static Xcb xcb;
            bool complete = true;
            const auto resolve = [&](auto &function, const char *name) {
                function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                    ::dlsym(handle, name));
                complete = complete && function;
            };
            resolve(xcb.intern_atom, "xcb_intern_atom");
            resolve(xcb.intern_atom_reply, "xcb_intern_atom_reply");
            resolve(xcb.get_property, "xcb_get_property");
            resolve(xcb.get_property_reply, "xcb_get_property_reply");
            resolve(xcb.get_property_value, "xcb_get_property_value");
            resolve(xcb.get_property_value_length, "xcb_get_property_value_length");
            resolve(xcb.query_tree, "xcb_query_tree");
            resolve(xcb.query_tree_reply, "xcb_query_tree_reply");
            resolve(xcb.send_event, "xcb_send_event");
            resolve(xcb.flush, "xcb_flush");
            return complete ? &xcb : nullptr;
        }();
        return loaded;
    }
};

xcb_connection_t *connection()
{
    if (QGuiApplication::platformName() != u"xcb")
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(const Xcb &xcb, xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb.intern_atom_reply(
        c, xcb.intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// A 32-bit property of the window; 0 when it has none.
uint32_t property(const Xcb &xcb, xcb_connection_t *c, xcb_window_t window, const char *name)
{
    xcb_get_property_reply_t *reply = xcb.get_property_reply(c,
        xcb.get_property(c, 0, window, atom(xcb, c, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
        nullptr);
    uint32_t value = 0;
    if (reply && reply->format == 32 && xcb.get_property_value_length(reply) >= 4)
        std::memcpy(&value, xcb.get_property_value(reply), sizeof value);
    std::free(reply);
    return value;
}

// The X server time of the last press or key press in the window, as the toolkit records it for
// the window manager (_NET_WM_USER_TIME, on the window or its user-time window).
uint32_t userTime(const Xcb &xcb, xcb_connection_t *c, xcb_window_t window)
{
    const uint32_t timeWindow = property(xcb, c, window, "_NET_WM_USER_TIME_WINDOW");
    return property(xcb, c, timeWindow ? timeWindow : window, "_NET_WM_USER_TIME");
}

// A value of a startup-notification message: quoted when it holds a space, a quote or a
// backslash.
QByteArray quoted(const QByteArray &value)
{
    if (!value.contains(' ') && !value.contains('"') && !value.contains('\\'))
        return value;
    QByteArray text = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\')
            text += '\\';
        text += c;
    }
    return text + '"';
}

// One message to everyone who follows startup notification on the screen: 20 bytes to a client
// message, the first of them _NET_STARTUP_INFO_BEGIN, the terminating zero included.
void send(TWindowHandle owner, const QByteArray &message)
{
    const Xcb *xcb = Xcb::Get();
    xcb_connection_t *c = connection();
    if (!xcb || !c)
        return;
    const auto window = static_cast<xcb_window_t>(owner);
    xcb_query_tree_reply_t *tree = xcb->query_tree_reply(c, xcb->query_tree(c, window), nullptr);
    if (!tree)
        return;
    const xcb_window_t root = tree->root;
    std::free(tree);
    const xcb_atom_t begin = atom(*xcb, c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(*xcb, c, "_NET_STARTUP_INFO");
    const QByteArray bytes = message + '\0';
    for (qsizetype offset = 0; offset < bytes.size(); offset += 20) {
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = window;
        event.type = offset == 0 ? begin : more;
        std::memcpy(event.data.data8, bytes.constData() + offset,
            static_cast<size_t>(std::min<qsizetype>(20, bytes.size() - offset)));
        xcb->send_event(
            c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&event));
    }
    xcb->flush(c);
}

// What an id may carry: it is one word in the messages.
QByteArray word(QByteArray text)
{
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
    if (owner == 0 || !xcb || !c)
        return;
    static std::atomic<int> sequence = 0;
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const uint32_t time = userTime(*xcb, c, static_cast<xcb_window_t>(owner));
    m_id = "qorvane-" + QByteArray::number(::getpid()) + '-' + word(host) + '-'
        + word(application.id) + '-' + QByteArray::number(++sequence);
    // Without a press the window manager decides by itself.
    if (time != 0)
        m_id += "_TIME" + QByteArray::number(time);
    if (!application.announce)
        return;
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
    send(owner, message);
    m_announced = true;
}

void StartupNotification::Failed() const
{
    if (m_announced)
        send(m_owner, "remove: ID=" + quoted(m_id));
}
