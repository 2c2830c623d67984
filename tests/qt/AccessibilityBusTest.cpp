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
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The window of this name of any application the registry knows, waiting for it to appear;
// an empty path if none does.
Accessible waitForWindow(const QDBusConnection &bus, const QString &name)
{
    const Accessible registry { QStringLiteral("org.a11y.atspi.Registry"),
        QStringLiteral("/org/a11y/atspi/accessible/root") };
    Accessible window;
    waitFor(
        [&] {
            const QList<Accessible> applications = childrenOf(bus, registry);
            for (const Accessible &application : applications) {
                const QList<Accessible> windows = childrenOf(bus, application);
                for (const Accessible &candidate : windows) {
                    if (nameOf(bus, candidate) == name) {
                        window = candidate;
                        return true;
                    }
                }
            }
            return false;
        },
        20000);
    return window;
}

// An X server, a home folder with a runtime folder, and a session bus with the accessibility bus
// launcher on it, all of the test's own; a screen reader's connection to the accessibility bus
// once started.
class ScreenReaderSession
{
public:
    ScreenReaderSession()
        : m_display(QString::fromStdString(m_server.display()))
        , m_runtime(home.path() + u"/runtime")
    {
        QDir().mkpath(m_runtime);
        QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_session.emplace(home.path(), m_runtime);
        m_bus = QDBusConnection::connectToBus(m_session->address(), QStringLiteral("test-session"));
    }

    ~ScreenReaderSession()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("test-session"));
        QDBusConnection::disconnectFromBus(QStringLiteral("test-accessibility"));
    }

    // Fails the test when the tools are missing or something did not start.
    void check() const
    {
        for (const char *tool : { "dbus-run-session", "Xvfb", "xdg-open", "mimetype" })
            ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                << tool << " is not installed (scripts/test installs it)";
        ASSERT_TRUE(QFileInfo(busLauncher).isExecutable())
            << "at-spi2-core is not installed (scripts/test installs it)";
        ASSERT_TRUE(m_server.running()) << "Xvfb did not start";
        ASSERT_FALSE(m_session->address().isEmpty()) << "no session bus";
        ASSERT_TRUE(m_bus.isConnected());
        // Asking for the setting starts the launcher, as a desktop session does at log-in; the
        // accessibility bus itself starts when someone first asks for its address.
        ASSERT_TRUE(setting().isValid()) << "the accessibility bus launcher did not answer";
    }

    const QString &display() const { return m_display; }
    bool screenReaderEnabled() const { return setting().toBool(); }

    // The session's bus and runtime folder for a program, and nothing that would make it reach
    // the accessibility bus by other ways than the session's.
    void addTo(QProcessEnvironment &environment) const
    {
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_session->address());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
        environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        environment.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
    }

    // Turns the screen reader setting on and connects to the accessibility bus as one.
    QDBusConnection startScreenReader() const
    {
        const QDBusMessage enabled = call(m_bus, status,
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
            { statusInterface, QStringLiteral("ScreenReaderEnabled"),
                QVariant::fromValue(QDBusVariant(true)) });
        EXPECT_EQ(enabled.type(), QDBusMessage::ReplyMessage)
            << enabled.errorMessage().toStdString();
        const QString address = firstArgument(
            call(m_bus, status, QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")))
                                    .toString();
        return QDBusConnection::connectToBus(address, QStringLiteral("test-accessibility"));
    }

    const TemporaryHome home;

private:
    QVariant setting() const
    {
        return property(m_bus, status, statusInterface, QStringLiteral("ScreenReaderEnabled"));
    }

    const Accessible status { QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus") };
    const QString statusInterface = QStringLiteral("org.a11y.Status");
    const Xvfb m_server;
    const QString m_display;
    const QString m_runtime;
    std::optional<DBusRunSession> m_session;
    QDBusConnection m_bus { QString() };
};

} // namespace

// A screen reader started after the program: the program is there first, with the screen reader
// setting off; the setting is then turned on, and the program's window and its four buttons are
// found in the accessibility registry and pressed through their actions.
TEST(AccessibilityBus, ScreenReaderStartedLaterFindsTheWindowAndPressesItsButtons)
{
    const ScreenReaderSession desktop;
    ASSERT_NO_FATAL_FAILURE(desktop.check());
    const QString &display = desktop.display();
    const TemporaryHome &home = desktop.home;
    ASSERT_FALSE(desktop.screenReaderEnabled()) << "the screen reader is on from the start";

    const TestOpener opener(home.path() + u"/opener", false);
    QProcessEnvironment environment = opener.environment(display, home.path());
    desktop.addTo(environment);
    RunningProgram program(executable, environment);
    ASSERT_TRUE(program.process.waitForStarted());
    ASSERT_TRUE(
        waitFor([&] { return !findWindows(display, QStringLiteral("Qorvane")).isEmpty(); }, 30000))
        << "the main window did not appear";

    // The screen reader starts.
    const QDBusConnection a11y = desktop.startScreenReader();
    ASSERT_TRUE(a11y.isConnected()) << "no accessibility bus";

    const Accessible window = waitForWindow(a11y, QStringLiteral("Qorvane"));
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

namespace {

// Where the program finds Qt's own translations: the system's, none, or the test's own
// qtbase_kk.qm, whose Close is "Жабу [Qt]".
enum class QtTranslations { System, None, TestsOwn };

struct NoticeLanguageCase
{
    const char *name;
    std::vector<std::pair<const char *, const char *>> variables;
    // The notice's text up to the saved document's path, and its buttons as a screen reader
    // names them.
    const char *text;
    QStringList buttons;
    QtTranslations qt = QtTranslations::System;
    // The Word documents' application, whose program is missing; none if null.
    const char *application = nullptr;
};

const char *const russianText = "Для открытия файлов типа «Документ Microsoft Word» не настроено "
                                "ни одно приложение.\n\nДокумент сохранён как ";
const char *const kazakhText = "«Microsoft Word құжаты» түріндегі файлдарды ашу үшін ешбір "
                               "қолданба бапталмаған.\n\nҚұжат мына атпен сақталды: ";
const char *const englishText = "No application is set up to open Microsoft Word Document "
                                "files.\n\nThe document was saved as ";
const QStringList russianButtons { QStringLiteral("Закрыть"), QStringLiteral("Показать в папке") };
const QStringList kazakhButtons { QStringLiteral("Бумада көрсету"), QStringLiteral("Жабу") };
const QStringList englishButtons { QStringLiteral("Close"), QStringLiteral("Show in Folder") };

const NoticeLanguageCase noticeLanguageCases[] = {
    { "Russian", { { "LANG", "ru_RU.UTF-8" } }, russianText, russianButtons },
    { "Kazakh", { { "LANG", "kk_KZ.UTF-8" } }, kazakhText, kazakhButtons },
    { "CUtf8", { { "LANG", "C.UTF-8" } }, englishText, englishButtons },
    // English, standard button and all, although Qt has German words for it: one language.
    { "GermanWithoutTranslation", { { "LANG", "de_DE.UTF-8" } },
        "No application is set up to open Microsoft Word Dokument files.\n\nThe document was "
        "saved as ",
        englishButtons },
    { "LanguageBeforeTheLocale", { { "LANGUAGE", "kk:ru" }, { "LANG", "ru_RU.UTF-8" } }, kazakhText,
        kazakhButtons },
    { "LcAllBeforeLcMessages",
        { { "LC_ALL", "ru_RU.UTF-8" }, { "LC_MESSAGES", "kk_KZ.UTF-8" },
            { "LANG", "de_DE.UTF-8" } },
        russianText, russianButtons },
    { "LcMessagesBeforeLang", { { "LC_MESSAGES", "kk_KZ.UTF-8" }, { "LANG", "ru_RU.UTF-8" } },
        kazakhText, kazakhButtons },
    // Without Qt's translations the program's own give the standard button its word.
    { "RussianWithoutQtsTranslations", { { "LANG", "ru_RU.UTF-8" } }, russianText, russianButtons,
        QtTranslations::None },
    { "KazakhWithQtsTranslation", { { "LANG", "kk_KZ.UTF-8" } }, kazakhText,
        { QStringLiteral("Бумада көрсету"), QStringLiteral("Жабу [Qt]") },
        QtTranslations::TestsOwn },
    // A failure's cause is translated too.
    { "RussianCause", { { "LANG", "ru_RU.UTF-8" } },
        "Не удалось запустить приложение Test application, настроенное для открытия файлов типа "
        "«Документ Microsoft Word»: не найдена его программа /nonexistent/qorvane-program.\n\n"
        "Документ сохранён как ",
        russianButtons, QtTranslations::System, "Exec=/nonexistent/qorvane-program %f\n" },
    { "KazakhCause", { { "LANG", "kk_KZ.UTF-8" } },
        "«Microsoft Word құжаты» түріндегі файлдарды ашуға бапталған Test application "
        "қолданбасын іске қосу мүмкін болмады: оның /nonexistent/qorvane-program бағдарламасы "
        "табылмады.\n\nҚұжат мына атпен сақталды: ",
        kazakhButtons, QtTranslations::System, "Exec=/nonexistent/qorvane-program %f\n" },
};

// The locales the variables name (other than C), made with localedef into a folder of the
// test's own (LOCPATH); an empty path if that fails.
QString makeLocales(const QTemporaryDir &folder,
    const std::vector<std::pair<const char *, const char *>> &variables)
{
    for (const auto &[name, value] : variables) {
        const QString locale = QString::fromLatin1(value);
        if (std::string_view(name) == "LANGUAGE" || !locale.endsWith(u".UTF-8")
            || locale.startsWith(u"C."))
            continue;
        QByteArray output;
        if (runProgram(QStringLiteral("localedef"),
                { QStringLiteral("-i"), locale.chopped(6), QStringLiteral("-f"),
                    QStringLiteral("UTF-8"), folder.path() + u'/' + locale },
                QProcessEnvironment::systemEnvironment(), &output)
            != 0)
            return {};
    }
    return folder.path();
}

// A copy of the program whose qt.conf points Qt at a translations folder of the test's own,
// empty or with its own Kazakh translation of Close, and at the system's plugins.
QString programWithTranslations(const QString &folder, QtTranslations qt)
{
    const QString translations = folder + u"/translations";
    if (!QDir().mkpath(translations) || !QFile::copy(executable, folder + u"/qorvane")
        || !QFile::setPermissions(folder + u"/qorvane", QFile::ReadOwner | QFile::ExeOwner)
        || !writeFile(folder + u"/qt.conf",
            "[Paths]\nPlugins = " + QFile::encodeName(QLibraryInfo::path(QLibraryInfo::PluginsPath))
                + "\nTranslations = " + QFile::encodeName(translations) + '\n'))
        return {};
    if (qt == QtTranslations::TestsOwn) {
        const QString ts = translations + u"/qtbase_kk.ts";
        QByteArray output;
        if (!writeFile(ts,
                "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" "
                "language=\"kk_KZ\"><context><name>QPlatformTheme</name><message><source>Close"
                "</source><translation>Жабу [Qt]</translation></message></context></TS>\n")
            || runProgram(QStringLiteral(QORVANE_LRELEASE),
                   { QStringLiteral("-silent"), ts, QStringLiteral("-qm"),
                       translations + u"/qtbase_kk.qm" },
                   QProcessEnvironment::systemEnvironment(), &output)
                != 0)
            return {};
    }
    return folder + u"/qorvane";
}

class NoticeLanguage : public testing::TestWithParam<NoticeLanguageCase>
{
};

} // namespace

// The notice on the real window, read as a screen reader reads it: its text and its buttons in
// the language the locale's variables choose, Russian, Kazakh or English, the type's name as
// the MIME database gives it in that language.
TEST_P(NoticeLanguage, TheNoticeSpeaksTheLanguageTheLocaleChooses)
{
    const NoticeLanguageCase &c = GetParam();
    const QTemporaryDir localeFolder;
    const QString locales = makeLocales(localeFolder, c.variables);
    ASSERT_FALSE(locales.isEmpty()) << "localedef could not make the locales (package locales)";
    const ScreenReaderSession desktop;
    ASSERT_NO_FATAL_FAILURE(desktop.check());
    const TemporaryHome &home = desktop.home;

    // No application for Word documents, or one that cannot be started.
    const TestOpener folders(home.path() + u"/opener", false, "inode/directory");
    if (c.application) {
        ASSERT_TRUE(writeFile(home.path() + u"/opener/data/applications/qorvane-test-word.desktop",
            "[Desktop Entry]\nType=Application\nName=Test application\nMimeType=application/"
            "msword;\nNoDisplay=true\n"
                + QByteArray(c.application)));
        ASSERT_TRUE(writeFile(home.path() + u"/opener/config/mimeapps.list",
            "[Default Applications]\napplication/msword=qorvane-test-word.desktop\n"));
    }
    QProcessEnvironment environment = folders.environment(desktop.display(), home.path(), false);
    desktop.addTo(environment);
    for (const char *name : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" })
        environment.remove(QString::fromLatin1(name));
    for (const auto &[name, value] : c.variables)
        environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    environment.insert(QStringLiteral("LOCPATH"), locales);
    const QString program = c.qt == QtTranslations::System
        ? executable
        : programWithTranslations(home.path() + u"/program", c.qt);
    ASSERT_FALSE(program.isEmpty()) << "could not make the program's copy";

    const QDBusConnection a11y = desktop.startScreenReader();
    ASSERT_TRUE(a11y.isConnected()) << "no accessibility bus";
    RunningProgram running(program, environment);
    ASSERT_TRUE(running.process.waitForStarted());
    const Accessible window = waitForWindow(a11y, QStringLiteral("Qorvane"));
    ASSERT_FALSE(window.path.isEmpty()) << "the screen reader does not find the program's window";
    const QList<Accessible> documents = findShowing(a11y, window, QStringLiteral("push button"));
    ASSERT_FALSE(documents.isEmpty());
    const QDBusMessage pressed = call(a11y, documents.at(0),
        QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"),
        { actionIndex(a11y, documents.at(0), QStringLiteral("Press")) });
    ASSERT_EQ(pressed.type(), QDBusMessage::ReplyMessage) << pressed.errorMessage().toStdString();

    const QString target = targetPath(DocumentCatalogue.Row(1));
    const Accessible notice = waitForWindow(a11y, QFileInfo(target).fileName());
    ASSERT_FALSE(notice.path.isEmpty()) << "no notice";
    QStringList texts;
    QList<Accessible> labels;
    EXPECT_TRUE(waitFor(
        [&] { return !(labels = findShowing(a11y, notice, QStringLiteral("label"))).isEmpty(); },
        10000));
    for (const Accessible &label : labels) {
        const QString name = nameOf(a11y, label);
        if (!name.isEmpty())
            texts.append(name);
    }
    EXPECT_EQ(
        texts.join(u'|').toStdString(), QString(QString::fromUtf8(c.text) + target).toStdString());
    QStringList buttons;
    const QList<Accessible> found = findShowing(a11y, notice, QStringLiteral("push button"));
    for (const Accessible &button : found)
        buttons.append(nameOf(a11y, button));
    buttons.sort();
    QStringList expected = c.buttons;
    expected.sort();
    EXPECT_EQ(buttons.join(u'|').toStdString(), expected.join(u'|').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Locales, NoticeLanguage, testing::ValuesIn(noticeLanguageCases),
    [](const testing::TestParamInfo<NoticeLanguageCase> &c) { return std::string(c.param.name); });
