// SPDX-License-Identifier: MIT
// Desktop services on a test's own session bus, real D-Bus peers that log what they are asked:
// the file manager (org.freedesktop.FileManager1), the desktop portal's OpenURI
// (org.freedesktop.portal.Desktop), which answers every request as granted, and the
// accessibility registry (org.a11y.Bus, org.a11y.atspi.Registry) on the same bus, through
// which it presses the button of a program that registers there, as a screen reader would, or
// logs where on the screen the program's objects of the given names are. As
// an application the bus starts (DBusActivatable), it takes its time before it claims its name
// and then logs the documents it is asked to open (org.freedesktop.Application).
//
//   qorvane_fake_desktop LOG [--file-manager] [--portal] [--press CAPTION]
//                            [--extents NAME|NAME...] [--application NAME --delay-ms MS]
//
// Prints "ready" once it owns its names; appends one line a request to LOG, and for --extents
// one line "extents NAME X Y WIDTH HEIGHT" for each name, in the screen's coordinates.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

// Answers several desktop services through one D-Bus message handler. The main function reads the
// switches, registers the same FakeDesktop object at the paths each switch needs, claims the
// matching bus names and enters the event loop. From then on calls arrive in handleMessage, which
// chooses by interface and member, logs the requests that matter to a test and sends the reply
// itself. After an Embed call a timer takes over: it searches the calling program's accessible
// tree with blocking calls, again and again, and presses the object with the wanted name.
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString OpenUriInterface = QStringLiteral("org.freedesktop.portal.OpenURI");
const QString AccessibleRoot = QStringLiteral("/org/a11y/atspi/accessible/root");

struct AccessibleObject
{
    QString service;
    QString path;
};

// An object as the accessibility protocol passes it: its bus name and its path, "(so)".
AccessibleObject readAccessibleObject(const QDBusArgument &argument)
{
    AccessibleObject object;
    QDBusObjectPath path;
    // The const reference selects the reading overload of beginStructure; on a non-const argument,
    // as in the Embed reply below, the same call starts writing a structure.
    argument.beginStructure();
    // The path has its own D-Bus type, "o", so it is read as a QDBusObjectPath first and turned
    // into a string afterwards.
    argument >> object.service >> path;
    argument.endStructure();
    object.path = path.path();
    return object;
}

// Blocks until the object answers. An error reply gives an empty list, just like an object without
// children, so a search simply goes on with the next one.
QList<AccessibleObject> children(const QDBusConnection &bus, const AccessibleObject &object)
{
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(object.service, object.path,
        QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren")));
    QList<AccessibleObject> found;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return found;
    // Qt has no registered type for "a(so)" here, so the argument arrives undecoded and is read by
    // hand.
    const auto array = qvariant_cast<QDBusArgument>(reply.arguments().at(0));
    array.beginArray();
    while (!array.atEnd())
        found.append(readAccessibleObject(array));
    array.endArray();
    return found;
}

QString accessibleName(const QDBusConnection &bus, const AccessibleObject &object)
{
    QDBusMessage get = QDBusMessage::createMethodCall(object.service, object.path,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("Name");
    const QDBusMessage reply = bus.call(get);
    // Get wraps the value in a variant. A reply without a variant gives an empty name, which
    // cannot match a caption, as searches start only for captions that are not empty.
    return reply.arguments().isEmpty()
        ? QString()
        : qvariant_cast<QDBusVariant>(reply.arguments().at(0)).variant().toString();
}

// The accessible object with this name below the given one, depth first.
std::optional<AccessibleObject> findNamed(
    const QDBusConnection &bus, const AccessibleObject &object, const QString &name, int depth)
{
    // Bounds the walk even in a tree that refers back to itself. Depths 0 to 12 are expanded, so
    // an object up to 13 levels below the start is found.
    if (depth > 12)
        return std::nullopt;
    const QList<AccessibleObject> below = children(bus, object);
    for (const AccessibleObject &child : below) {
        // The name is compared before the child's own children are visited, so a parent wins over
        // a descendant of the same name. The object the search starts from is not compared.
        if (accessibleName(bus, child) == name)
            return child;
        if (auto found = findNamed(bus, child, name, depth + 1))
            return found;
    }
    return std::nullopt;
}

} // namespace

class FakeDesktop : public QDBusVirtualObject
{
public:
    FakeDesktop(const QString &log, const QString &press, const QStringList &extents)
        : m_log(log)
        , m_press(press)
        , m_extents(extents)
    { }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &bus) override
    {
        const QString member = message.member();
        const QList<QVariant> arguments = message.arguments();
        if (message.interface() == u"org.freedesktop.FileManager1") {
            write(member.toUtf8() + ' ' + arguments.value(0).toStringList().join(u' ').toUtf8());
            bus.send(message.createReply());
            return true;
        }
        if (message.interface() == u"org.freedesktop.Application" && member == u"Open") {
            write("Open " + arguments.value(0).toStringList().join(u' ').toUtf8());
            bus.send(message.createReply());
            return true;
        }
        if (message.interface() == u"org.a11y.Bus" && member == u"GetAddress") {
            bus.send(message.createReply(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS")));
            return true;
        }
        if (message.interface() == u"org.a11y.atspi.Socket" && member == u"Embed") {
            // The program's root; the registry answers with its own.
            const AccessibleObject program
                = readAccessibleObject(qvariant_cast<QDBusArgument>(arguments.value(0)));
            write("Embed " + program.service.toUtf8());
            QDBusArgument root;
            root.beginStructure();
            root << bus.baseService() << QDBusObjectPath(AccessibleRoot);
            root.endStructure();
            bus.send(message.createReply(QVariant::fromValue(root)));
            if (!m_press.isEmpty())
                pressWhenShown(bus, program, 0);
            for (const QString &name : m_extents)
                logExtentsWhenShown(bus, program, name, 0);
            return true;
        }
        if (message.interface() == u"org.freedesktop.DBus.Properties"
            && arguments.value(0).toString() == OpenUriInterface) {
            bus.send(member == u"GetAll"
                    ? message.createReply(QVariantMap { { QStringLiteral("version"), 3u } })
                    : message.createReply(QVariant::fromValue(QDBusVariant(3u))));
            return true;
        }
        if (message.interface() == OpenUriInterface
            && (member == u"OpenFile" || member == u"OpenURI")) {
            QByteArray target;
            if (member == u"OpenFile") {
                const auto fd = qvariant_cast<QDBusUnixFileDescriptor>(arguments.value(1));
                target = QFile::encodeName(QFileInfo(
                    QStringLiteral("/proc/self/fd/") + QString::number(fd.fileDescriptor()))
                                               .symLinkTarget());
            } else {
                target = arguments.value(1).toString().toUtf8();
            }
            write(member.toUtf8() + " parent=" + arguments.value(0).toString().toUtf8() + ' '
                + target);
            // The reply names the request; its outcome follows as a signal on it.
            QString sender = message.service().mid(1);
            sender.replace(u'.', u'_');
            const auto options = qdbus_cast<QVariantMap>(arguments.value(2));
            const QString token = options.value(QStringLiteral("handle_token")).toString();
            const QString request = PortalPath + u"/request/" + sender + u'/' + token;
            bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            QTimer::singleShot(0, [bus, request] {
                QDBusMessage response = QDBusMessage::createSignal(request,
                    QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
                response << 0u << QVariantMap();
                QDBusConnection(bus).send(response);
            });
            return true;
        }
        return false;
    }

private:
    // The program's window shows a moment after it registers; looks again until it does.
    void pressWhenShown(const QDBusConnection &bus, const AccessibleObject &program, int attempt)
    {
        // The delay also lets the program return from Embed to its event loop, without which it
        // could not answer the search. A new timer starts only after a search has failed, so
        // searches do not overlap. Attempts 0 to 200 make 201 tries, at least 20 seconds, before
        // the log says that the name was not found.
        QTimer::singleShot(100, [this, bus, program, attempt] {
            const std::optional<AccessibleObject> button = findNamed(bus, program, m_press, 0);
            if (!button) {
                if (attempt < 200)
                    pressWhenShown(bus, program, attempt + 1);
                else
                    write("no accessible object named " + m_press.toUtf8());
                return;
            }
            QDBusMessage action = QDBusMessage::createMethodCall(button->service, button->path,
                QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"));
            // Actions are numbered from 0; the object's first one is taken as the press.
            action << 0;
            const QDBusMessage reply = QDBusConnection(bus).call(action);
            write((reply.type() == QDBusMessage::ReplyMessage ? "pressed " : "press failed ")
                + m_press.toUtf8());
        });
    }

    void logExtentsWhenShown(const QDBusConnection &bus, const AccessibleObject &program,
        const QString &name, int attempt)
    {
        QTimer::singleShot(100, [this, bus, program, name, attempt] {
            const std::optional<AccessibleObject> object = findNamed(bus, program, name, 0);
            if (!object) {
                if (attempt < 200)
                    logExtentsWhenShown(bus, program, name, attempt + 1);
                else
                    write("no accessible object named " + name.toUtf8());
                return;
            }
            QDBusMessage get = QDBusMessage::createMethodCall(object->service, object->path,
                QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"));
            get << 0u; // the screen's coordinates
            const QDBusMessage reply = QDBusConnection(bus).call(get);
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                write("no extents for " + name.toUtf8());
                return;
            }
            int x = 0;
            int y = 0;
            int width = 0;
            int height = 0;
            const auto box = qvariant_cast<QDBusArgument>(reply.arguments().at(0));
            box.beginStructure();
            box >> x >> y >> width >> height;
            box.endStructure();
            write("extents " + name.toUtf8() + ' ' + QByteArray::number(x) + ' '
                + QByteArray::number(y) + ' ' + QByteArray::number(width) + ' '
                + QByteArray::number(height));
        });
    }

    void write(const QByteArray &line) const
    {
        // Opened and closed for each line, so nothing stays buffered between requests. The file is
        // created when it is missing; if it cannot be opened, the line is dropped.
        QFile file(m_log);
        if (file.open(QIODevice::Append))
            file.write(line + '\n');
    }

    QString m_log;
    QString m_press;
    QStringList m_extents;
};

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fputs("usage: qorvane_fake_desktop LOG [--file-manager] [--portal] [--press CAPTION] "
                   "[--extents NAME|NAME...] [--application NAME --delay-ms MS]\n",
            stderr);
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    const qsizetype press = arguments.indexOf(QStringLiteral("--press"));
    const qsizetype extents = arguments.indexOf(QStringLiteral("--extents"));
    FakeDesktop desktop(arguments.at(0), press > 0 ? arguments.value(press + 1) : QString(),
        extents > 0 ? arguments.value(extents + 1).split(u'|') : QStringList());
    bool registered = bus.isConnected();
    if (arguments.contains(u"--file-manager"))
        registered = registered
            && bus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &desktop)
            && bus.registerService(QStringLiteral("org.freedesktop.FileManager1"));
    if (arguments.contains(u"--portal"))
        registered = registered
            && bus.registerVirtualObject(PortalPath, &desktop, QDBusConnection::SubPath)
            && bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    if (press > 0 || extents > 0)
        registered = registered
            && bus.registerVirtualObject(QStringLiteral("/org/a11y/bus"), &desktop)
            && bus.registerVirtualObject(AccessibleRoot, &desktop)
            && bus.registerService(QStringLiteral("org.a11y.atspi.Registry"))
            && bus.registerService(QStringLiteral("org.a11y.Bus"));
    const qsizetype started = arguments.indexOf(QStringLiteral("--application"));
    if (started > 0) {
        const qsizetype delay = arguments.indexOf(QStringLiteral("--delay-ms"));
        QThread::msleep(delay > 0 ? arguments.value(delay + 1).toULong() : 0);
        const QString name = arguments.value(started + 1);
        // Its object path: the name's dots made slashes, its hyphens, which no path holds,
        // underscores.
        QString path = u'/' + name;
        path.replace(u'.', u'/').replace(u'-', u'_');
        registered
            = registered && bus.registerVirtualObject(path, &desktop) && bus.registerService(name);
    }
    if (!registered) {
        std::fprintf(stderr, "qorvane_fake_desktop: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
