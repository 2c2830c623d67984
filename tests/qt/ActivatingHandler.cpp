// SPDX-License-Identifier: MIT
// A handler of documents on Wayland that brings its window to the front with the activation
// token it was given, as an office program does: the token of XDG_ACTIVATION_TOKEN when started
// from its desktop entry's Exec line, or the "activation-token" of the platform data of
// org.freedesktop.Application.Open when the session bus starts it (--dbus NAME). It shows a
// window titled "Activating handler" and appends to LOG, one line each: "pid PID", what it was
// given ("token T startup-id S", empty words when missing), and "asked" once the compositor has
// had its window mapped and its activation request, if it made one, and "active" whenever the
// compositor gives its window the focus.
//
//   qorvane_activating_handler LOG [--dbus NAME] [FILE]

#include "xdg-activation-v1-client-protocol.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <unistd.h>
#include <wayland-client.h>

#include <cstring>

namespace {

QString logFile;

void write(const QByteArray &line)
{
    QFile log(logFile);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(line + '\n');
}

struct Bound
{
    wl_event_queue *queue = nullptr;
    xdg_activation_v1 *activation = nullptr;
};

void announced(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto *bound = static_cast<Bound *>(data);
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
        bound->activation = static_cast<xdg_activation_v1 *>(
            wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}

void withdrawn(void *, wl_registry *, uint32_t) { }

const wl_registry_listener registryListener { announced, withdrawn };

// Once the window's first frame is on its way: the window mapped, then activated with the token.
void activate(QWindow *window, const QByteArray &token)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto *display = static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display"));
    auto *surface = static_cast<wl_surface *>(native->nativeResourceForWindow("surface", window));
    Bound bound { wl_display_create_queue(display), nullptr };
    auto *wrapper = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapper), bound.queue);
    wl_registry *registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(registry, &registryListener, &bound);
    // Flushes Qt's commit of the first frame as well.
    wl_display_roundtrip_queue(display, bound.queue);
    if (!token.isEmpty() && bound.activation && surface) {
        xdg_activation_v1_activate(bound.activation, token.constData(), surface);
        wl_display_roundtrip_queue(display, bound.queue);
    }
    if (bound.activation)
        xdg_activation_v1_destroy(bound.activation);
    wl_registry_destroy(registry);
    wl_event_queue_destroy(bound.queue);
    write("asked");
}

class Window : public QWidget
{
public:
    explicit Window(const QByteArray &token)
        : m_token(token)
    {
        setWindowTitle(QStringLiteral("Activating handler"));
        resize(200, 100);
    }

protected:
    bool event(QEvent *event) override
    {
        // The compositor gave the window the keyboard focus.
        if (event->type() == QEvent::WindowActivate)
            write("active");
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        if (m_painted)
            return;
        m_painted = true;
        QTimer::singleShot(0, this, [this] { activate(windowHandle(), m_token); });
    }

private:
    QByteArray m_token;
    bool m_painted = false;
};

void show(const QByteArray &token, const QByteArray &startupId)
{
    static Window *window = nullptr;
    if (window)
        return;
    write("token " + token + " startup-id " + startupId);
    window = new Window(token);
    window->show();
}

// org.freedesktop.Application, for a start by the session bus.
class Application : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &bus) override
    {
        if (message.interface() != u"org.freedesktop.Application")
            return false;
        const QList<QVariant> arguments = message.arguments();
        const QVariant data = arguments.value(message.member() == u"Open" ? 1 : 0);
        const QVariantMap platformData = qdbus_cast<QVariantMap>(data);
        bus.send(message.createReply());
        show(platformData.value(QStringLiteral("activation-token")).toString().toUtf8(),
            platformData.value(QStringLiteral("desktop-startup-id")).toString().toUtf8());
        return true;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    logFile = QFile::decodeName(argv[1]);
    write("pid " + QByteArray::number(::getpid()));
    // Only this program's own request uses the token, not one its toolkit might make.
    const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    qunsetenv("XDG_ACTIVATION_TOKEN");
    qunsetenv("DESKTOP_STARTUP_ID");
    QApplication application(argc, argv);
    // A handler nobody ends goes by itself.
    QTimer::singleShot(120000, &application, &QCoreApplication::quit);
    Application bus;
    if (argc >= 4 && std::strcmp(argv[2], "--dbus") == 0) {
        const QString name = QString::fromUtf8(argv[3]);
        QString path = u'/' + name;
        path.replace(u'.', u'/');
        QDBusConnection session = QDBusConnection::sessionBus();
        if (!session.registerVirtualObject(path, &bus) || !session.registerService(name))
            return 1;
    } else {
        show(token, startupId);
    }
    return application.exec();
}
