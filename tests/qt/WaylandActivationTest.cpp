// SPDX-License-Identifier: MIT
// The document's window to the front on Wayland. On a headless sway, where a new window does not
// take the focus by itself, a key press in the program's window (typed with a keyboard of the
// seat's own) gives the document's application an activation token from the compositor, from its
// entry's Exec line or through the session bus; the application that activates its window with
// it has the focus afterwards. One started without a token, or with a token the compositor never
// gave, does not.

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

const QString executable = QStringLiteral(QORVANE_EXECUTABLE);
const QString handler = QStringLiteral(QORVANE_ACTIVATING_HANDLER);
const QString handlerTitle = QStringLiteral("Activating handler");
const QString programTitle = QStringLiteral("Qorvane");
const QByteArray busName = "org.example.QorvaneActivating";

enum class Start {
    // By the program's press, from the handler's desktop entry.
    FromItsEntry,
    // By the program's press, the session bus starting the handler (DBusActivatable).
    ByTheBus,
    // By the test, with no token.
    WithoutAToken,
    // By the test, with a token of its own making.
    WithAMadeUpToken,
};

struct ActivationCase
{
    const char *name;
    Start start;
    bool focused;
};

class ApplicationWindowOnWayland : public testing::TestWithParam<ActivationCase>
{
};

// The one line of the handler's log that starts with this word, without it; empty if none.
QByteArray logged(const QString &log, const QByteArray &word)
{
    for (const QByteArray &line : readFile(log).split('\n')) {
        if (line.startsWith(QByteArray(word + ' ')) || line == word)
            return line.mid(word.size() + 1);
    }
    return {};
}

// The argument list of the first protocol line (WAYLAND_DEBUG) that holds this text, from
// "from" on; where that line is in *at.
QByteArrayList protocolArguments(
    const QByteArrayList &lines, const QByteArray &text, qsizetype from, qsizetype *at)
{
    for (qsizetype i = from; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const qsizetype where = line.indexOf(text);
        if (where < 0)
            continue;
        *at = i;
        const qsizetype open = line.indexOf('(', where);
        QByteArrayList arguments = line.mid(open + 1, line.lastIndexOf(')') - open - 1).split(',');
        for (QByteArray &argument : arguments)
            argument = argument.trimmed();
        return arguments;
    }
    *at = -1;
    return {};
}

// The token was asked for with the serial of the last key event the window got, the seat's
// own, and the surface of the program's window.
void expectAskedWithThePress(const QByteArray &protocol)
{
    const QByteArrayList lines = protocol.split('\n');
    qsizetype toplevel = -1;
    const QByteArray surface
        = protocolArguments(lines, "xdg_wm_base@", 0, &toplevel).value(1).split(' ').value(0);
    qsizetype asked = -1;
    protocolArguments(lines, "-> xdg_activation_token_v1@", 0, &asked);
    ASSERT_GE(asked, 0) << "no activation token was asked for";
    qsizetype set = -1;
    const QByteArrayList serialAndSeat = protocolArguments(lines, ".set_serial(", asked, &set);
    ASSERT_GE(set, 0) << "the token was asked for without a serial";
    qsizetype key = -1;
    QByteArray lastKeySerial;
    for (qsizetype from = 0;;) {
        const QByteArrayList arguments = protocolArguments(lines, ".key(", from, &key);
        if (key < 0 || key > set)
            break;
        lastKeySerial = arguments.value(0);
        from = key + 1;
    }
    EXPECT_EQ(serialAndSeat.value(0), lastKeySerial) << "not the serial of the last key event";
    EXPECT_TRUE(serialAndSeat.value(1).startsWith("wl_seat@")) << serialAndSeat.join(',').data();
    qsizetype surfaceSet = -1;
    const QByteArrayList given = protocolArguments(lines, ".set_surface(", asked, &surfaceSet);
    ASSERT_GE(surfaceSet, 0) << "the token was asked for without a surface";
    EXPECT_EQ(given.value(0), surface) << "not the surface of the program's window";
}

} // namespace

TEST_P(ApplicationWindowOnWayland, HasTheFocusOnlyWithTheTokenOfThePress)
{
    const ActivationCase &c = GetParam();
    for (const char *tool : { "sway", "swaymsg", "wtype", "dbus-daemon" })
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " is not installed (scripts/test installs it)";
    const Sway compositor;
    ASSERT_TRUE(compositor.running()) << "sway did not start";
    const TemporaryHome home;
    const QString log = home.path() + u"/handler.log";
    const QString applications = home.path() + u"/data/applications";
    const QString services = home.path() + u"/services";
    const QString runtime = home.path() + u"/runtime";
    for (const QString &folder :
        { applications, services, runtime, QString(home.path() + u"/config") })
        ASSERT_TRUE(QDir().mkpath(folder));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The programs' own runtime folder; the compositor's socket is named by its path.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "DISPLAY", "QT_PLUGIN_PATH", "XDG_ACTIVATION_TOKEN",
             "DESKTOP_STARTUP_ID", "XDG_CURRENT_DESKTOP" })
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), compositor.socket());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + u"/data");
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + u"/config");
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));

    // The handler of Word documents, started from its Exec line or by the bus.
    const bool byTheBus = c.start == Start::ByTheBus;
    const QByteArray entry = byTheBus ? busName : QByteArray("qorvane-test-activating");
    const QByteArray command = QFile::encodeName(handler) + ' ' + QFile::encodeName(log);
    ASSERT_TRUE(writeFile(applications + u'/' + QString::fromLatin1(entry) + u".desktop",
        "[Desktop Entry]\nType=Application\nName=Activating handler\nExec=" + command
            + " %f\nMimeType=application/msword;\n" + (byTheBus ? "DBusActivatable=true\n" : "")));
    ASSERT_TRUE(writeFile(home.path() + u"/config/mimeapps.list",
        "[Default Applications]\napplication/msword=" + entry + ".desktop\n"));
    std::optional<SessionBus> bus;
    if (byTheBus) {
        // The bus starts it with the bus's environment: the compositor is named on its line.
        ASSERT_TRUE(writeFile(services + u'/' + QString::fromLatin1(busName) + u".service",
            "[D-BUS Service]\nName=" + busName + "\nExec=/usr/bin/env QT_QPA_PLATFORM=wayland "
                + "WAYLAND_DISPLAY=" + QFile::encodeName(compositor.socket()) + " XDG_RUNTIME_DIR="
                + QFile::encodeName(runtime) + ' ' + command + " --dbus " + busName + '\n'));
        bus.emplace(services, 60000);
        ASSERT_TRUE(bus->running()) << "dbus-daemon did not start";
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
    } else {
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
            QStringLiteral("unix:path=") + home.path() + u"/no-session-bus");
    }

    // The program's side of the conversation, to see what the token was asked with.
    QProcessEnvironment programEnvironment = environment;
    programEnvironment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    const QString protocol = home.path() + u"/protocol.log";
    RunningProgram program(
        executable, programEnvironment, {}, QProcess::ForwardedOutputChannel, protocol);
    ASSERT_TRUE(program.process.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return compositor.shows(programTitle); }, 30000))
        << "the program's window did not map";
    // It has the focus as a user's click gives it.
    ASSERT_TRUE(compositor.command(u"[title=\"^" + programTitle + u"$\"] focus"));
    ASSERT_TRUE(waitFor([&] { return compositor.focusedTitle() == programTitle; }, 30000));

    std::unique_ptr<RunningProgram> started;
    if (c.start == Start::FromItsEntry || c.start == Start::ByTheBus) {
        ASSERT_TRUE(compositor.typeKeys({ QStringLiteral("Tab"), QStringLiteral("Return") }));
    } else {
        QProcessEnvironment own = environment;
        if (c.start == Start::WithAMadeUpToken)
            own.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("qorvane-made-up"));
        started = std::make_unique<RunningProgram>(handler, own, QStringList { log });
    }
    ASSERT_TRUE(waitFor([&] { return readFile(log).contains("\nasked\n"); }, 30000))
        << "the handler did not show its window: " << readFile(log).toStdString();
    EXPECT_TRUE(compositor.shows(handlerTitle));

    const QList<QByteArray> given = logged(log, "token").split(' ');
    const QByteArray token = given.value(0);
    if (c.start == Start::FromItsEntry || c.start == Start::ByTheBus) {
        EXPECT_FALSE(token.isEmpty()) << "no token from the press";
        EXPECT_EQ(given.value(2), token) << "the startup id is not the token";
        EXPECT_NO_FATAL_FAILURE(expectAskedWithThePress(readFile(protocol)));
    }
    // The compositor's view, and the handler's: its window was told it is the active one.
    if (c.focused) {
        EXPECT_TRUE(waitFor([&] { return compositor.focusedTitle() == handlerTitle; }, 10000))
            << "the focus is on \"" << compositor.focusedTitle().toStdString() << '"';
        EXPECT_TRUE(waitFor([&] { return readFile(log).contains("\nactive\n"); }, 10000))
            << readFile(log).toStdString();
    } else {
        // The compositor has had the handler's request by the time it logged "asked".
        EXPECT_EQ(compositor.focusedTitle(), programTitle);
        EXPECT_FALSE(readFile(log).contains("\nactive\n")) << readFile(log).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, ApplicationWindowOnWayland,
    testing::Values(ActivationCase { "FromItsEntryByThePress", Start::FromItsEntry, true },
        ActivationCase { "ByTheSessionBusForThePress", Start::ByTheBus, true },
        ActivationCase { "WithoutAToken", Start::WithoutAToken, false },
        ActivationCase { "WithAMadeUpToken", Start::WithAMadeUpToken, false }),
    [](const testing::TestParamInfo<ActivationCase> &c) { return std::string(c.param.name); });
