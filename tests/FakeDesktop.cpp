// SPDX-License-Identifier: MIT
// Desktop services on a test's own session bus, real D-Bus peers that log what they are asked:
// the file manager (org.freedesktop.FileManager1) and the desktop portal's OpenURI
// (org.freedesktop.portal.Desktop), which answers every request as granted.
//
//   qorvane_fake_desktop LOG [--file-manager] [--portal]
//
// Prints "ready" once it owns its names; appends one line a request to LOG.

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
#include <QTimer>

#include <cstdio>

namespace {

// Both the path the portal is registered at and the prefix of the request objects it names in its
// replies.
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString OpenUriInterface = QStringLiteral("org.freedesktop.portal.OpenURI");

} // namespace

// One object answers for both services. It tells requests apart by their interface, not by the
// path they were sent to, so main can register the same instance at either path or at both.
class FakeDesktop : public QDBusVirtualObject
{
public:
    explicit FakeDesktop(const QString &log)
        : m_log(log)
    { }

    // Empty, so introspection tells a peer nothing about the interfaces served here.
    QString introspect(const QString &) const override { return {}; }

    // Returns true for a message it has answered itself; false makes Qt send the caller a D-Bus
    // error.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &bus) override
    {
        const QString member = message.member();
        const QList<QVariant> arguments = message.arguments();
        if (message.interface() == u"org.freedesktop.FileManager1") {
            // Logged before the reply is sent, so a caller that has its reply can already find the
            // line in the log. Several URIs are joined with spaces on one line.
            write(member.toUtf8() + ' ' + arguments.value(0).toStringList().join(u' ').toUtf8());
            bus.send(message.createReply());
            return true;
        }
        // Property calls name the interface they ask about in their first argument; those for
        // other interfaces fall through to the false at the end.
        if (message.interface() == u"org.freedesktop.DBus.Properties"
            && arguments.value(0).toString() == OpenUriInterface) {
            // The two calls need differently shaped replies: GetAll a map of names to values, Get
            // a single value wrapped in a variant. The version is unsigned in both, as D-Bus does
            // not convert between integer types.
            bus.send(member == u"GetAll"
                    ? message.createReply(QVariantMap { { QStringLiteral("version"), 3u } })
                    : message.createReply(QVariant::fromValue(QDBusVariant(3u))));
            return true;
        }
        if (message.interface() == OpenUriInterface
            && (member == u"OpenFile" || member == u"OpenURI")) {
            QByteArray target;
            if (member == u"OpenFile") {
                // OpenFile passes an open descriptor and no name. The link under /proc/self/fd
                // leads back to the path, which is what gets logged.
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
            // Sender ":1.42" has lost its colon and becomes "1_42"; with the token "t1" the
            // request path ends in "/request/1_42/t1". A caller can work out the same path
            // beforehand and listen there before it calls.
            sender.replace(u'.', u'_');
            // A nested map arrives as a still packed QDBusArgument, which qdbus_cast unpacks.
            const auto options = qdbus_cast<QVariantMap>(arguments.value(2));
            const QString token = options.value(QStringLiteral("handle_token")).toString();
            const QString request = PortalPath + u"/request/" + sender + u'/' + token;
            bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            // Waits for the next turn of the event loop, after the reply has been sent. Bus and
            // path are captured by value because this call has returned by then.
            QTimer::singleShot(0, [bus, request] {
                QDBusMessage response = QDBusMessage::createSignal(request,
                    QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
                // Response code 0 means success; the map of results stays empty.
                response << 0u << QVariantMap();
                QDBusConnection(bus).send(response);
            });
            return true;
        }
        return false;
    }

private:
    // Opens and closes the file for each line, so a line can be read by another process as soon as
    // this returns.
    void write(const QByteArray &line) const
    {
        QFile file(m_log);
        if (file.open(QIODevice::Append))
            file.write(line + '\n');
    }

    QString m_log;
};

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fputs("usage: qorvane_fake_desktop LOG [--file-manager] [--portal]\n", stderr);
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeDesktop desktop(arguments.at(0));
    // Stays true only while every step succeeds; after a failure the remaining registrations are
    // skipped. Each object is registered before its name is claimed, so whoever sees the name
    // finds the object behind it.
    bool registered = bus.isConnected();
    if (arguments.contains(u"--file-manager"))
        registered = registered
            && bus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &desktop)
            && bus.registerService(QStringLiteral("org.freedesktop.FileManager1"));
    // SubPath also brings in calls made to the request objects below the portal's path.
    if (arguments.contains(u"--portal"))
        registered = registered
            && bus.registerVirtualObject(PortalPath, &desktop, QDBusConnection::SubPath)
            && bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    if (!registered) {
        std::fprintf(stderr, "qorvane_fake_desktop: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::puts("ready");
    // Output to a pipe is buffered in full, so without the flush "ready" would not reach the
    // waiting starter while the event loop runs.
    std::fflush(stdout);
    return QCoreApplication::exec();
}
