// SPDX-License-Identifier: MIT
#include "DBusActivation.h"

#include "NoticeWords.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QVariantMap>

#include <climits>

namespace {

// No time-out of the program's own: starting an application takes what it takes.
constexpr int NoTimeout = INT_MAX;

// The message is built but not sent here; send decides whether it may start the application.
QDBusMessage openMessage(
    const QString &application, const QByteArray &uri, const QByteArray &startupId)
{
    // The object path is the name's, its dots made slashes, as freedesktop.org's desktop entries
    // have it.
    QString path = u'/' + application;
    // "org.example.Text-Editor" gives "/org/example/Text_Editor": an object path admits no hyphen,
    // though a bus name may have one.
    path.replace(u'.', u'/').replace(u'-', u'_');
    QDBusMessage message = QDBusMessage::createMethodCall(
        application, path, QStringLiteral("org.freedesktop.Application"), QStringLiteral("Open"));
    QVariantMap platformData;
    // One id goes out under both keys, so the application finds it whichever of the two it reads.
    // Without an id the map stays empty but is still sent, because Open takes it as an argument.
    if (!startupId.isEmpty()) {
        platformData.insert(QStringLiteral("desktop-startup-id"), QString::fromUtf8(startupId));
        platformData.insert(QStringLiteral("activation-token"), QString::fromUtf8(startupId));
    }
    message << QStringList { QString::fromUtf8(uri) } << platformData;
    return message;
}

// The call stopped waiting for the answer (the program sets no time-out of its own, so this is
// the connection's doing): the application may still come up.
bool noAnswer(const QDBusError &error)
{
    return error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout;
}

QString reasonOf(const QDBusError &error)
{
    // The bus gave up waiting for the application to come up (service_start_timeout).
    if (error.type() == QDBusError::TimedOut)
        return NoticeWords::Tr("it did not come up within the time the desktop allows.");
    if (error.type() == QDBusError::ServiceUnknown)
        return NoticeWords::Tr("the desktop does not know how to start it.");
    if (error.name().startsWith(u"org.freedesktop.DBus.Error.Spawn."))
        return NoticeWords::Tr("it ended before it was ready.");
    return NoticeWords::Tr("it did not take the document.");
}

// Declared ahead because send and sendWhenThere call each other.
void sendWhenThere(const QString &application, const QByteArray &uri, const QByteArray &startupId,
    const std::function<void(const QString &)> &failed);

void send(const QString &application, const QByteArray &uri, const QByteArray &startupId,
    const std::function<void(const QString &)> &failed, bool activate)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage message = openMessage(application, uri, startupId);
    message.setAutoStartService(activate);
    auto *watcher = new QDBusPendingCallWatcher(
        bus.asyncCall(message, NoTimeout), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [=] {
        watcher->deleteLater();
        if (!watcher->isError())
            return;
        if (activate && noAnswer(watcher->error()))
            sendWhenThere(application, uri, startupId, failed);
        else
            failed(reasonOf(watcher->error()));
    });
}

void sendWhenThere(const QString &application, const QByteArray &uri, const QByteArray &startupId,
    const std::function<void(const QString &)> &failed)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The watcher must exist before the name is looked up below. The other way round, a name
    // claimed between the two steps would go unnoticed.
    auto *watcher = new QDBusServiceWatcher(
        application, bus, QDBusServiceWatcher::WatchForRegistration, QCoreApplication::instance());
    const auto arrived = [=] {
        watcher->deleteLater();
        send(application, uri, startupId, failed, false);
    };
    QObject::connect(watcher, &QDBusServiceWatcher::serviceRegistered, watcher, arrived);
    // It may have come up while the answer was on its way.
    if (bus.interface()->isServiceRegistered(application)) {
        // deleteLater leaves the watcher alive until the event loop runs again; a registration
        // signal delivered before then would send the document twice.
        watcher->disconnect();
        arrived();
    }
}

} // namespace

void OpenThroughDBus(const QString &application, const QByteArray &uri, const QByteArray &startupId,
    const std::function<void(const QString &reason)> &failed)
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        failed(NoticeWords::Tr(
            "it is started through the desktop's session bus, which is not there."));
        return;
    }
    send(application, uri, startupId, failed, true);
}
