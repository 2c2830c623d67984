// SPDX-License-Identifier: MIT
// The real executable seen through a real accessibility bus (AT-SPI), as a screen reader sees it:
// a session bus of the test's own with the accessibility bus launcher on it, the program on an X
// server of the test's own.

#include "TestSupport.h"
#include "documents/ExtractAndOpen.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString executable = QStringLiteral(QORVANE_EXECUTABLE);
const QString busLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

// A session bus of the test's own, run by dbus-run-session for as long as the object lives. The
// accessibility bus launcher keeps its socket and settings under this home and runtime folder.
class DBusRunSession
{
public:
    DBusRunSession(const QString &home, const QString &runtime)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // No display: the launcher would publish the accessibility bus on the X server's root
        // window, where Qt finds it at start whatever the screen reader setting says.
        for (const char *name :
            { "DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS" })
            environment.remove(QString::fromLatin1(name));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The session lasts as long as the shell's sleep, which says who it is and where the bus
        // is.
        m_process.start(QStringLiteral("dbus-run-session"),
            { QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral("echo $$ \"$DBUS_SESSION_BUS_ADDRESS\"; exec sleep 600") });
        if (!m_process.waitForStarted() || !m_process.waitForReadyRead(10000))
            return;
        const QList<QByteArray> line = m_process.readLine().trimmed().split(' ');
        if (line.size() == 2) {
            m_sleep = line.at(0).toInt();
            m_address = QString::fromUtf8(line.at(1));
        }
    }

    ~DBusRunSession()
    {
        // Once its child ends, dbus-run-session stops the bus.
        if (m_sleep > 0)
            ::kill(m_sleep, SIGTERM);
        m_process.waitForFinished(10000);
    }

    const QString &address() const { return m_address; }

private:
    QProcess m_process;
    qint64 m_sleep = -1;
    QString m_address;
};

// One object on a bus.
struct Accessible
{
    QString service;
    QString path;
};

// A method call's reply; an error reply says what went wrong.
QDBusMessage call(const QDBusConnection &bus, const Accessible &object, const QString &interface,
    const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage message
        = QDBusMessage::createMethodCall(object.service, object.path, interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, 10000);
}

QVariant firstArgument(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        ? reply.arguments().at(0)
        : QVariant();
}

QVariant property(const QDBusConnection &bus, const Accessible &object, const QString &interface,
    const QString &name)
{
    return firstArgument(call(bus, object, QStringLiteral("org.freedesktop.DBus.Properties"),
                             QStringLiteral("Get"), { interface, name }))
        .value<QDBusVariant>()
        .variant();
}

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");

QString nameOf(const QDBusConnection &bus, const Accessible &object)
{
    return property(bus, object, accessibleInterface, QStringLiteral("Name")).toString();
}

QString roleOf(const QDBusConnection &bus, const Accessible &object)
{
    return firstArgument(call(bus, object, accessibleInterface, QStringLiteral("GetRoleName")))
        .toString();
}

QList<Accessible> childrenOf(const QDBusConnection &bus, const Accessible &object)
{
    QList<Accessible> children;
    const QVariant reply
        = firstArgument(call(bus, object, accessibleInterface, QStringLiteral("GetChildren")));
    if (!reply.canConvert<QDBusArgument>())
        return children;
    const QDBusArgument array = reply.value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        QString service;
        QDBusObjectPath path;
        array.beginStructure();
        array >> service >> path;
        array.endStructure();
        children.append({ service, path.path() });
    }
    array.endArray();
    return children;
}

// Whether the object is on the screen (AT-SPI's state "showing"), as a user sees it.
bool showing(const QDBusConnection &bus, const Accessible &object)
{
    constexpr int StateShowing = 25;
    const QVariant reply
        = firstArgument(call(bus, object, accessibleInterface, QStringLiteral("GetState")));
    if (!reply.canConvert<QDBusArgument>())
        return false;
    QList<uint> words;
    reply.value<QDBusArgument>() >> words;
    return !words.isEmpty() && (words.at(0) & (1u << StateShowing)) != 0;
}

// The objects on the screen of this role below an object, in the order of the tree.
QList<Accessible> findShowing(
    const QDBusConnection &bus, const Accessible &object, const QString &role, int depth = 8)
{
    QList<Accessible> found;
    if (depth == 0)
        return found;
    const QList<Accessible> children = childrenOf(bus, object);
    for (const Accessible &child : children) {
        if (roleOf(bus, child) == role && showing(bus, child))
            found.append(child);
        found += findShowing(bus, child, role, depth - 1);
    }
    return found;
}

// The index of the object's action of that name, -1 if it has none.
int actionIndex(const QDBusConnection &bus, const Accessible &object, const QString &name)
{
    const QVariant reply = firstArgument(
        call(bus, object, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetActions")));
    if (!reply.canConvert<QDBusArgument>())
        return -1;
    const QDBusArgument array = reply.value<QDBusArgument>();
    int index = 0;
    int found = -1;
    array.beginArray();
    while (!array.atEnd()) {
        QString action;
        QString description;
        QString keys;
        array.beginStructure();
        array >> action >> description >> keys;
        array.endStructure();
        if (found < 0 && action.compare(name, Qt::CaseInsensitive) == 0)
            found = index;
        ++index;
    }
    array.endArray();
    return found;
}

} // namespace

// A screen reader started after the program: the program is there first, with the screen reader
// setting off; the setting is then turned on, and the program's window and its four buttons are
// found in the accessibility registry and pressed through their actions.
TEST(AccessibilityBus, ScreenReaderStartedLaterFindsTheWindowAndPressesItsButtons)
{
    for (const char *tool : { "dbus-run-session", "Xvfb", "xdg-open", "mimetype" })
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " is not installed (scripts/test installs it)";
    ASSERT_TRUE(QFileInfo(busLauncher).isExecutable())
        << "at-spi2-core is not installed (scripts/test installs it)";
    const Xvfb server;
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    const QString display = QString::fromStdString(server.display());

    const TemporaryHome home;
    const QString runtime = home.path() + u"/runtime";
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const DBusRunSession session(home.path(), runtime);
    ASSERT_FALSE(session.address().isEmpty()) << "no session bus";
    const QDBusConnection sessionBus
        = QDBusConnection::connectToBus(session.address(), QStringLiteral("test-session"));
    ASSERT_TRUE(sessionBus.isConnected());
    struct Disconnect
    {
        ~Disconnect()
        {
            QDBusConnection::disconnectFromBus(QStringLiteral("test-session"));
            QDBusConnection::disconnectFromBus(QStringLiteral("test-accessibility"));
        }
    } closeConnections;

    // Asking for the setting starts the launcher, as a desktop session does at log-in; the
    // accessibility bus itself starts when someone first asks for its address.
    const Accessible status { QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus") };
    const QString statusInterface = QStringLiteral("org.a11y.Status");
    const QVariant screenReader
        = property(sessionBus, status, statusInterface, QStringLiteral("ScreenReaderEnabled"));
    ASSERT_TRUE(screenReader.isValid()) << "the accessibility bus launcher did not answer";
    ASSERT_FALSE(screenReader.toBool()) << "the screen reader is on from the start";

    const TestOpener opener(home.path() + u"/opener", false);
    QProcessEnvironment environment = opener.environment(display, home.path());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session.address());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    environment.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
    RunningProgram program(executable, environment);
    ASSERT_TRUE(program.process.waitForStarted());
    ASSERT_TRUE(
        waitFor([&] { return !findWindows(display, QStringLiteral("Qorvane")).isEmpty(); }, 30000))
        << "the main window did not appear";

    // The screen reader starts.
    const QDBusMessage enabled = call(sessionBus, status,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
        { statusInterface, QStringLiteral("ScreenReaderEnabled"),
            QVariant::fromValue(QDBusVariant(true)) });
    ASSERT_EQ(enabled.type(), QDBusMessage::ReplyMessage) << enabled.errorMessage().toStdString();
    const QString a11yAddress = firstArgument(
        call(sessionBus, status, QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")))
                                    .toString();
    ASSERT_FALSE(a11yAddress.isEmpty()) << "no accessibility bus";
    const QDBusConnection a11y
        = QDBusConnection::connectToBus(a11yAddress, QStringLiteral("test-accessibility"));
    ASSERT_TRUE(a11y.isConnected());

    // The application whose window is named "Qorvane", among those the registry knows.
    const Accessible registry { QStringLiteral("org.a11y.atspi.Registry"),
        QStringLiteral("/org/a11y/atspi/accessible/root") };
    Accessible window;
    waitFor(
        [&] {
            const QList<Accessible> applications = childrenOf(a11y, registry);
            for (const Accessible &application : applications) {
                const QList<Accessible> windows = childrenOf(a11y, application);
                for (const Accessible &candidate : windows) {
                    if (nameOf(a11y, candidate) == u"Qorvane") {
                        window = candidate;
                        return true;
                    }
                }
            }
            return false;
        },
        20000);
    ASSERT_FALSE(window.path.isEmpty()) << "the screen reader does not find the program's window";

    const QList<Accessible> buttons = findShowing(a11y, window, QStringLiteral("push button"));
    QStringList names;
    for (const Accessible &button : buttons)
        names.append(nameOf(a11y, button));
    QStringList captions;
    for (const TDocumentEntry &entry : DocumentCatalogue)
        captions.append(qs(entry.ButtonCaption));
    ASSERT_EQ(names.join(u'|').toStdString(), captions.join(u'|').toStdString());

    QByteArray expectedRequests;
    for (int row = 1; row <= DocumentCatalogue.Count; ++row) {
        SCOPED_TRACE(row);
        const Accessible &button = buttons.at(row - 1);
        const int press = actionIndex(a11y, button, QStringLiteral("Press"));
        ASSERT_GE(press, 0) << "the button has no press action";
        const QDBusMessage pressed = call(a11y, button, QStringLiteral("org.a11y.atspi.Action"),
            QStringLiteral("DoAction"), { press });
        ASSERT_EQ(pressed.type(), QDBusMessage::ReplyMessage)
            << pressed.errorMessage().toStdString();

        const TDocumentEntry &entry = DocumentCatalogue.Row(row);
        expectedRequests += QFile::encodeName(targetPath(entry)) + '\n';
        EXPECT_TRUE(waitFor([&] { return opener.requests() == expectedRequests; }, 30000))
            << "opener requests: " << opener.requests().toStdString();
        EXPECT_EQ(readFile(targetPath(entry)), embeddedDocument(entry.ResourceName));
    }

    // Registered with the bus, the program still ends with code 0 when its window is closed.
    ASSERT_TRUE(closeWindow(display, findWindows(display, QStringLiteral("Qorvane")).value(0)));
    ASSERT_TRUE(program.process.waitForFinished(30000)) << "the program did not end";
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 0);
}
