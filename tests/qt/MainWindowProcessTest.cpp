// SPDX-License-Identifier: MIT
// The real executable on a real X server: windows found and clicked from outside, as a user
// would, with the real desktop opener on the other side.

#include "TestSupport.h"
#include "documents/DocumentCatalogue.h"
#include "documents/ExtractAndOpen.h"
#include "platform/TButton.h"
#include "platform/qt/NativeAccess.h"
#include "testkit/XDisplay.h"
#include "ui/Layout.h"
#include "ui/LayoutScale.h"
#include "ui/TForm1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLibraryInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

const QString executable = QStringLiteral(QORVANE_EXECUTABLE);
const QString coverlessExecutable = QStringLiteral(QORVANE_COVERLESS_EXECUTABLE);

class Desktop
{
public:
    Desktop(const QString &display, const QProcessEnvironment &environment)
        : m_display(display)
        , m_environment(environment)
    { }

    // The visible window with exactly this title, waiting for it to appear; 0 if none.
    quint64 waitForWindow(const QString &title) const
    {
        QList<quint64> windows;
        waitFor([&] { return !(windows = findWindows(m_display, title)).isEmpty(); }, 30000);
        return windows.value(0);
    }

    bool windowGone(const QString &title) const { return findWindows(m_display, title).isEmpty(); }

    bool click(quint64 window, QPoint at) const
    {
        return xdotool({ QStringLiteral("mousemove"), QStringLiteral("--window"),
                   QString::number(window), QString::number(at.x()), QString::number(at.y()),
                   QStringLiteral("click"), QStringLiteral("1") })
            == 0;
    }

    bool pressKey(quint64 window, const QString &key) const
    {
        return xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                   QString::number(window), QStringLiteral("key"), key })
            == 0;
    }

    // The window's place on the screen, in the X server's pixels.
    QRect windowGeometry(quint64 window) const
    {
        QByteArray output;
        xdotool({ QStringLiteral("getwindowgeometry"), QString::number(window) }, &output);
        const qsizetype at = output.indexOf("Position:");
        const QList<QByteArray> place = output.mid(at + 9).trimmed().split(' ').value(0).split(',');
        if (at < 0 || place.size() != 2)
            return {};
        return { QPoint(place.at(0).toInt(), place.at(1).toInt()), windowSize(window) };
    }

    QSize windowSize(quint64 window) const
    {
        QByteArray output;
        xdotool({ QStringLiteral("getwindowgeometry"), QString::number(window) }, &output);
        const qsizetype at = output.indexOf("Geometry:");
        const QList<QByteArray> size = output.mid(at + 9).trimmed().split('\n').value(0).split('x');
        return size.size() == 2 ? QSize(size.at(0).toInt(), size.at(1).toInt()) : QSize();
    }

private:
    int xdotool(
        const QStringList &arguments, QByteArray *output = nullptr, int timeoutMs = 30000) const
    {
        QByteArray ignored;
        return runProgram(QStringLiteral("xdotool"), arguments, m_environment,
            output ? output : &ignored, timeoutMs);
    }

    QString m_display;
    QProcessEnvironment m_environment;
};

} // namespace

TEST(MainWindowInAProcess, ButtonsOpenTheirDocumentsAndErrorsShowInABox)
{
    for (const char *tool : { "Xvfb", "xdotool" })
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " is not installed (scripts/test installs it)";
    const Xvfb server;
    ASSERT_TRUE(server.running()) << "Xvfb did not start";

    const TemporaryHome home;
    const TestOpener opener(home.path() + u"/opener", false);
    const QProcessEnvironment environment
        = opener.environment(QString::fromStdString(server.display()), home.path());
    const Desktop desktop(QString::fromStdString(server.display()), environment);

    // Where the buttons stand in the window, from the same window built here, and the size the
    // layout takes at the text height measured here, with the fonts the program gets too.
    QList<QPoint> buttonCentres;
    QSize clientSize;
    {
        TForm1 layout;
        WidgetOf(&layout)->show(); // the page control places its page once shown
        for (const TButton *button :
            { layout.Buttons[0], layout.Buttons[1], layout.Buttons[2], layout.Buttons[3] })
            buttonCentres.append(
                WidgetOf(button)->mapTo(WidgetOf(&layout), WidgetOf(button)->rect().center()));
        const int t
            = QFontMetrics(WidgetOf(&layout)->font()).boundingRect(QStringLiteral("0")).height();
        const TSize size = TLayoutScale(t)(Layout::ClientSize);
        clientSize = QSize(size.Width, size.Height);
    }

    RunningProgram running(executable, environment);
    QProcess &program = running.process;
    ASSERT_TRUE(program.waitForStarted());

    const quint64 window = desktop.waitForWindow(QStringLiteral("Qorvane"));
    ASSERT_NE(window, 0u) << "the main window did not appear";
    EXPECT_EQ(desktop.windowSize(window), clientSize);
    EXPECT_TRUE(QFileInfo(extractionFolder()).isDir()) << "the folder is made at start";

    QByteArray expectedRequests;
    for (int row = 1; row <= 4; ++row) {
        SCOPED_TRACE(row);
        const TDocumentEntry &entry = DocumentCatalogue.Row(row);
        ASSERT_TRUE(desktop.click(window, buttonCentres.at(row - 1)));
        expectedRequests += QFile::encodeName(targetPath(entry)) + '\n';
        EXPECT_TRUE(waitFor([&] { return opener.requests() == expectedRequests; }, 30000))
            << "opener requests: " << opener.requests().toStdString();
        EXPECT_EQ(readFile(targetPath(entry)), embeddedDocument(entry.ResourceName));
    }

    // A folder where row 1's file belongs: the press fails and says so in a box titled with the
    // application's title; after OK the window works again.
    const QString blocked = targetPath(DocumentCatalogue.Row(1));
    ASSERT_TRUE(QFile::remove(blocked));
    ASSERT_TRUE(QDir().mkpath(blocked));
    ASSERT_TRUE(desktop.click(window, buttonCentres.at(0)));
    const quint64 box = desktop.waitForWindow(QStringLiteral("qorvane"));
    ASSERT_NE(box, 0u) << "no error box";
    ASSERT_TRUE(desktop.pressKey(box, QStringLiteral("Return")));
    EXPECT_TRUE(waitFor([&] { return desktop.windowGone(QStringLiteral("qorvane")); }, 30000))
        << "the error box stayed";
    EXPECT_EQ(opener.requests(), expectedRequests) << "the opener was asked after a failure";

    ASSERT_TRUE(QDir(blocked).removeRecursively());
    ASSERT_TRUE(desktop.click(window, buttonCentres.at(0)));
    expectedRequests += QFile::encodeName(blocked) + '\n';
    EXPECT_TRUE(waitFor([&] { return opener.requests() == expectedRequests; }, 30000))
        << "the window did not take the press after the error";

    // Closing the window ends the program, with exit code 0.
    ASSERT_TRUE(closeWindow(QString::fromStdString(server.display()), window));
    ASSERT_TRUE(program.waitForFinished(30000)) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    // Nothing is deleted at exit.
    for (const TDocumentEntry &entry : DocumentCatalogue)
        EXPECT_TRUE(QFileInfo(targetPath(entry)).isFile());
}

// The start path of the program built against a collection without the cover: building the main
// window fails, the error shows in a box titled by the rule from the executable's name
// (NoCover.Qorvane), and after OK the program ends with exit code 0, its loop never run.
TEST(MainWindowInAProcess, FailedStartShowsTheBoxAndExitsWithZero)
{
    for (const char *tool : { "Xvfb", "xdotool" })
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " is not installed (scripts/test installs it)";
    const Xvfb server;
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    const QString display = QString::fromStdString(server.display());

    const TemporaryHome home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // No session bus, and none started for it under the test's X server.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
        QStringLiteral("unix:path=") + home.path() + u"/no-session-bus");
    const Desktop desktop(display, environment);

    RunningProgram running(coverlessExecutable, environment);
    QProcess &program = running.process;
    ASSERT_TRUE(program.waitForStarted());

    const quint64 box = desktop.waitForWindow(QStringLiteral("Nocover"));
    ASSERT_NE(box, 0u) << "no error box titled \"Nocover\"";
    EXPECT_TRUE(desktop.windowGone(QStringLiteral("Qorvane"))) << "the main window showed";
    EXPECT_EQ(program.state(), QProcess::Running) << "the program did not wait for OK";

    ASSERT_TRUE(desktop.pressKey(box, QStringLiteral("Return")));
    ASSERT_TRUE(program.waitForFinished(30000)) << "the program did not end after OK";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

// A desktop with no application for Word documents: the press writes the document and shows
// no error box; the desktop's notice comes up, titled with the document's name, and its
// "Show in Folder" (Alt+S) asks the file manager on the session bus to show the document.
TEST(MainWindowInAProcess, WithoutAnApplicationTheNoticeShowsTheDocumentInItsFolder)
{
    for (const char *tool : { "Xvfb", "xdotool", "dbus-daemon" })
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " is not installed (scripts/test installs it)";
    const Xvfb server;
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    const SessionBus bus;
    ASSERT_TRUE(bus.running()) << "dbus-daemon did not start";
    const TemporaryHome home;
    const FakeDesktopServices fileManager(
        bus, home.path() + u"/file-manager.log", { QStringLiteral("--file-manager") });
    ASSERT_TRUE(fileManager.running()) << "the file manager did not start";
    const TestOpener folders(home.path() + u"/opener", false, "inode/directory");
    QProcessEnvironment environment
        = folders.environment(QString::fromStdString(server.display()), home.path(), false);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    const Desktop desktop(QString::fromStdString(server.display()), environment);

    RunningProgram running(executable, environment);
    QProcess &program = running.process;
    ASSERT_TRUE(program.waitForStarted());

    const quint64 window = desktop.waitForWindow(QStringLiteral("Qorvane"));
    ASSERT_NE(window, 0u) << "the main window did not appear";
    // Tab to the first button, Return presses it.
    ASSERT_TRUE(desktop.pressKey(window, QStringLiteral("Tab")));
    ASSERT_TRUE(desktop.pressKey(window, QStringLiteral("Return")));

    const TDocumentEntry &entry = DocumentCatalogue.Row(1);
    const quint64 notice = desktop.waitForWindow(QFileInfo(targetPath(entry)).fileName());
    ASSERT_NE(notice, 0u) << "no notice that nothing opens the document";
    EXPECT_EQ(readFile(targetPath(entry)), embeddedDocument(entry.ResourceName));
    EXPECT_TRUE(desktop.windowGone(QStringLiteral("qorvane"))) << "the press showed the error box";

    ASSERT_TRUE(desktop.pressKey(notice, QStringLiteral("alt+s")));
    const QByteArray expected
        = "ShowItems " + QUrl::fromLocalFile(targetPath(entry)).toEncoded() + '\n';
    EXPECT_TRUE(waitFor([&] { return fileManager.requests() == expected; }, 30000))
        << "the file manager was asked: " << fileManager.requests().toStdString();
    EXPECT_TRUE(
        waitFor([&] { return desktop.windowGone(QFileInfo(targetPath(entry)).fileName()); }, 30000))
        << "the notice stayed";
    EXPECT_TRUE(folders.requests().isEmpty()) << "the folder was opened as well";
    EXPECT_EQ(program.state(), QProcess::Running);

    // The next document's notice, shown in the window the first one had, names that document
    // and shows it.
    const TDocumentEntry &next = DocumentCatalogue.Row(2);
    ASSERT_TRUE(desktop.pressKey(window, QStringLiteral("Tab")));
    ASSERT_TRUE(desktop.pressKey(window, QStringLiteral("Return")));
    const quint64 nextNotice = desktop.waitForWindow(QFileInfo(targetPath(next)).fileName());
    ASSERT_NE(nextNotice, 0u) << "no notice for the second document";
    EXPECT_EQ(nextNotice, notice) << "a new window for the second notice";
    ASSERT_TRUE(desktop.pressKey(nextNotice, QStringLiteral("alt+s")));
    const QByteArray both
        = expected + "ShowItems " + QUrl::fromLocalFile(targetPath(next)).toEncoded() + '\n';
    EXPECT_TRUE(waitFor([&] { return fileManager.requests() == both; }, 30000))
        << "the file manager was asked: " << fileManager.requests().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
}

// A Wayland session without X: the program runs on Qt's Wayland plugin, its window maps with its
// title, app id and fixed size, and a press (through the accessibility bus, since the headless
// compositor has no input) writes the document and has it opened. The compositor's side of the
// conversation is read from the client's protocol log (WAYLAND_DEBUG).
TEST(MainWindowOnWayland, WindowMapsFixedWithItsTitleAndAPressWritesTheDocument)
{
    for (const char *tool : { "weston", "dbus-daemon" })
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " is not installed (scripts/test installs it)";
    const TemporaryHome home;
    const Weston compositor(home.path() + u"/runtime");
    ASSERT_TRUE(compositor.running()) << "weston did not start";
    const SessionBus bus;
    ASSERT_TRUE(bus.running()) << "dbus-daemon did not start";
    const TDocumentEntry &entry = DocumentCatalogue.Row(1);
    const FakeDesktopServices screenReader(bus, home.path() + u"/accessibility.log",
        { QStringLiteral("--press"), qs(entry.ButtonCaption) });
    ASSERT_TRUE(screenReader.running()) << "the accessibility registry did not start";
    const TestOpener opener(home.path() + u"/opener", false);
    QProcessEnvironment environment = opener.environment(QString(), home.path());
    for (const char *name : { "DISPLAY", "QT_QPA_PLATFORM", "QT_PLUGIN_PATH" })
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), compositor.socket());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), compositor.runtimeFolder());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));

    RunningProgram running(executable, environment, {}, QProcess::MergedChannels);
    QProcess &program = running.process;
    ASSERT_TRUE(program.waitForStarted());
    QByteArray protocol;
    const auto said = [&](const QByteArray &request) {
        return waitFor(
            [&] {
                program.waitForReadyRead(20);
                protocol += program.readAll();
                return protocol.contains(request);
            },
            30000);
    };

    EXPECT_TRUE(said("xdg_toplevel@"))
        << "no toplevel window: " << protocol.left(4000).toStdString();
    EXPECT_TRUE(said(".set_title(\"Qorvane\")"));
    EXPECT_TRUE(said(".set_app_id(\"" QORVANE_APP_ID "\")"));
    EXPECT_TRUE(said(".set_min_size(477, 289)"));
    EXPECT_TRUE(said(".set_max_size(477, 289)"));
    // Mapped: a buffer attached and committed once the compositor's configure is acknowledged.
    EXPECT_TRUE(said(".ack_configure("));
    const qsizetype acknowledged = protocol.indexOf(".ack_configure(");
    EXPECT_TRUE(said(".attach(wl_buffer@"));
    EXPECT_GT(protocol.indexOf(".attach(wl_buffer@", acknowledged), acknowledged);

    const QByteArray pressed = "pressed " + qs(entry.ButtonCaption).toUtf8() + '\n';
    EXPECT_TRUE(waitFor([&] { return screenReader.requests().endsWith(pressed); }, 30000))
        << "the accessibility registry says: " << screenReader.requests().toStdString();
    EXPECT_TRUE(waitFor([&] { return !opener.requests().isEmpty(); }, 30000))
        << "the document's handler was not started";
    EXPECT_EQ(opener.requests(), QFile::encodeName(targetPath(entry)) + '\n');
    EXPECT_EQ(readFile(targetPath(entry)), embeddedDocument(entry.ResourceName));
    EXPECT_EQ(program.state(), QProcess::Running);
}

// Wayland only, and Qt's Wayland plugin is not installed: one line and exit 1, as with no display
// at all, not Qt's abort. A copy of the program whose qt.conf names a plugin folder without the
// Wayland plugin stands for a machine without qt6-wayland.
TEST(MainWindowOnWayland, WithoutItsPluginTheProgramSaysSoInOneLine)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty())
        << "weston is not installed (scripts/test installs it)";
    const TemporaryHome home;
    const Weston compositor(home.path() + u"/runtime");
    ASSERT_TRUE(compositor.running()) << "weston did not start";

    const QString folder = home.path() + u"/program";
    const QString systemPlatforms = QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platforms";
    ASSERT_TRUE(QDir().mkpath(folder + u"/plugins/platforms"));
    for (const char *plugin : { "libqxcb.so", "libqoffscreen.so" })
        QFile::link(systemPlatforms + u'/' + QString::fromLatin1(plugin),
            folder + u"/plugins/platforms/" + QString::fromLatin1(plugin));
    ASSERT_TRUE(QFile::copy(executable, folder + u"/qorvane"));
    QFile::setPermissions(folder + u"/qorvane", QFile::ReadOwner | QFile::ExeOwner);
    ASSERT_TRUE(writeFile(
        folder + u"/qt.conf", "[Paths]\nPlugins = " + QFile::encodeName(folder) + "/plugins\n"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name :
        { "DISPLAY", "QT_QPA_PLATFORM", "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH" })
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), compositor.socket());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), compositor.runtimeFolder());
    QByteArray output;
    const int code = runProgram(folder + u"/qorvane", {}, environment, &output);
    EXPECT_EQ(code, 1) << output.toStdString();
    EXPECT_EQ(output.count('\n'), 1) << output.toStdString();
    EXPECT_TRUE(output.startsWith("qorvane: ")) << output.toStdString();
}

// Whenever Qt cannot start its platform plugin the program says so in one line and exits with
// 1, instead of the abort (and core file) Qt would end it with.
TEST(MainWindowInAProcess, WithoutADisplayItCanReachTheProgramSaysSoInOneLine)
{
    const struct
    {
        const char *what;
        std::vector<std::pair<const char *, const char *>> settings;
    } cases[] = {
        { "no display at all", {} },
        { "an X display nobody answers on", { { "DISPLAY", ":999" } } },
        { "a display name that names no display", { { "DISPLAY", "foo:bar" } } },
        { "a Wayland display nobody answers on",
            { { "QT_QPA_PLATFORM", "wayland" }, { "WAYLAND_DISPLAY", "qorvane-test-nowhere" } } },
        { "a platform plugin that is not installed",
            { { "QT_QPA_PLATFORM", "qorvane-test-none" } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TemporaryHome home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        for (const auto &[name, value] : c.settings)
            environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));

        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setWorkingDirectory(home.path());
        // Were it to abort, it would leave a core file in its working folder.
        program.setChildProcessModifier([] {
            rlimit limit {};
            ::getrlimit(RLIMIT_CORE, &limit);
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_CORE, &limit);
        });
        program.start(executable, {});
        ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";
        const QByteArray output = program.readAll();

        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(program.exitCode(), 1) << output.toStdString();
        EXPECT_EQ(output.count('\n'), 1) << output.toStdString();
        EXPECT_TRUE(output.startsWith("qorvane: ")) << output.toStdString();
        EXPECT_EQ(
            QDir(home.path()).entryList({ QStringLiteral("core*") }, QDir::Files), QStringList());
    }
}

namespace {

struct ScreenCase
{
    const char *name;
    const char *screen;
    QSize size;
    const char *scaleFactor; // QT_SCALE_FACTOR, or nothing
    int xftDpi; // the X resources' Xft.dpi, or 0 for none
    double factor; // how much Qt scales the window by
    // In the X server's pixels; none where the window, larger than the screen at its scale, is
    // laid out smaller to fit.
    std::optional<QPoint> expected;
};

// Qt scales the window and its place by the screen's factor: (227, 285) is (341, 428) at 1.5.
// Where Qt's rounding reaches no logical place at the last device pixel that keeps the window
// whole, it goes one further in: 165 at 1.5 on a screen 600 high, where 166 cannot be had.
const ScreenCase screenCases[] = {
    { "FitsAndStaysAt227x285", "1280x1024x24", { 1280, 1024 }, nullptr, 0, 1, QPoint(227, 285) },
    { "Small640x480ScreenMovesLeftAndUp", "640x480x24", { 640, 480 }, nullptr, 0, 1,
        QPoint(163, 191) },
    { "ScaledBy1AndAHalfFitsAndStays", "1280x1024x24", { 1280, 1024 }, "1.5", 0, 1.5,
        QPoint(341, 428) },
    { "Laptop1366x768ScaledBy2MovesLeftAndUp", "1366x768x24", { 1366, 768 }, "2", 0, 2,
        QPoint(412, 190) },
    { "XftDpi144FitsAndStays", "1280x1024x24", { 1280, 1024 }, nullptr, 144, 1.5,
        QPoint(341, 428) },
    { "Laptop1366x768AtXftDpi192MovesLeftAndUp", "1366x768x24", { 1366, 768 }, nullptr, 192, 2,
        QPoint(412, 190) },
    { "Screen800x600ScaledBy1AndAHalfEndsAtItsBottom", "800x600x24", { 800, 600 }, "1.5", 0, 1.5,
        QPoint(84, 165) },
    { "Screen1024x768AtXftDpi144EndsAtItsBottom", "1024x768x24", { 1024, 768 }, nullptr, 144, 1.5,
        QPoint(308, 333) },
    { "Screen640x480ScaledBy1AndAHalfShrinksToFit", "640x480x24", { 640, 480 }, "1.5", 0, 1.5,
        std::nullopt },
    { "Screen640x480AtXftDpi144ShrinksToFit", "640x480x24", { 640, 480 }, nullptr, 144, 1.5,
        std::nullopt },
    { "Screen800x600ScaledBy2ShrinksToFit", "800x600x24", { 800, 600 }, "2", 0, 2, std::nullopt },
};

class OnTheScreen : public testing::TestWithParam<ScreenCase>
{
};

} // namespace

// The real program on screens of several sizes and scales: the window keeps its layout and
// (227, 285) where it fits whole there, is moved only as far as keeps it whole on the screen where
// it fits elsewhere, and is laid out smaller, fonts included, where it does not fit at all.
TEST_P(OnTheScreen, TheWholeWindowIsOnTheScreen)
{
    const ScreenCase &c = GetParam();
    for (const char *tool : { "Xvfb", "xdotool" })
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " is not installed (scripts/test installs it)";
    const Xvfb server(c.screen);
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    const TemporaryHome home;
    const TestOpener opener(home.path() + u"/opener", false);
    QProcessEnvironment environment
        = opener.environment(QString::fromStdString(server.display()), home.path());
    if (c.scaleFactor)
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(c.scaleFactor));
    // A screen reader's registry, which asks the program where its window, its last button and
    // its picture are.
    const SessionBus bus;
    ASSERT_TRUE(bus.running()) << "dbus-daemon did not start";
    const QString window = QStringLiteral("Qorvane");
    const QString lastButton = qs(DocumentCatalogue.Row(DocumentCatalogue.Count).ButtonCaption);
    const QString picture = qs(Layout::ImageName);
    const FakeDesktopServices screenReader(bus, home.path() + u"/accessibility.log",
        { QStringLiteral("--extents"), QStringList { window, lastButton, picture }.join(u'|') });
    ASSERT_TRUE(screenReader.running()) << "the accessibility registry did not start";
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    const Desktop desktop(QString::fromStdString(server.display()), environment);
    if (c.xftDpi) {
        // As a desktop's settings do (xrdb): the X resources on the root window.
        QByteArray ignored;
        ASSERT_EQ(runProgram(QStringLiteral("xprop"),
                      { QStringLiteral("-root"), QStringLiteral("-f"),
                          QStringLiteral("RESOURCE_MANAGER"), QStringLiteral("8s"),
                          QStringLiteral("-set"), QStringLiteral("RESOURCE_MANAGER"),
                          QStringLiteral("Xft.dpi:\t%1\n").arg(c.xftDpi) },
                      environment, &ignored, 30000),
            0);
    }

    // The layout at the text height measured here, in logical pixels.
    TSize clientSize;
    {
        TForm1 layout;
        const int t
            = QFontMetrics(WidgetOf(&layout)->font()).boundingRect(QStringLiteral("0")).height();
        clientSize = TLayoutScale(t)(Layout::ClientSize);
    }
    const double factor = c.factor;

    RunningProgram running(executable, environment);
    ASSERT_TRUE(running.process.waitForStarted());
    const quint64 shown = desktop.waitForWindow(QStringLiteral("Qorvane"));
    ASSERT_NE(shown, 0u) << "the main window did not appear";
    const QRect placed = desktop.windowGeometry(shown);
    RecordProperty("Placed",
        QStringLiteral("%1,%2 %3x%4")
            .arg(placed.x())
            .arg(placed.y())
            .arg(placed.width())
            .arg(placed.height())
            .toStdString());
    // The whole window on the screen, to the last device pixel.
    EXPECT_TRUE(QRect(QPoint(0, 0), c.size).contains(placed))
        << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
    if (c.expected) {
        // Scaled as Qt scales it, each side rounded.
        EXPECT_EQ(placed.width(), qRound(clientSize.Width * factor));
        EXPECT_EQ(placed.height(), qRound(clientSize.Height * factor));
        EXPECT_EQ(placed.topLeft(), *c.expected);
    } else {
        // Smaller than at the screen's scale, and no smaller than the window at 96 pixels per
        // inch in the screen's own pixels.
        EXPECT_LT(placed.width(), qRound(clientSize.Width * factor));
        EXPECT_GE(placed.width(), Layout::ClientSize.Width);
        EXPECT_GE(placed.height(), Layout::ClientSize.Height);
    }

    // The last button and the picture whole in the window's client area, as the program itself
    // tells a screen reader.
    QMap<QString, QRect> extents;
    EXPECT_TRUE(waitFor(
        [&] {
            for (const QByteArray &line : screenReader.requests().split('\n')) {
                const QList<QByteArray> fields = line.split(' ');
                if (fields.value(0) != "extents" || fields.size() < 6)
                    continue;
                const QString name = QString::fromUtf8(fields.mid(1, fields.size() - 5).join(' '));
                const auto number
                    = [&](qsizetype i) { return fields.at(fields.size() - 4 + i).toInt(); };
                extents.insert(name, QRect(number(0), number(1), number(2), number(3)));
            }
            return extents.size() == 3;
        },
        30000))
        << "the accessibility registry says: " << screenReader.requests().toStdString();
    const QRect client = extents.value(window);
    EXPECT_FALSE(client.isEmpty());
    RecordProperty("Extents", screenReader.requests().replace('\n', "; ").toStdString());
    for (const QString &name : { lastButton, picture }) {
        SCOPED_TRACE(name.toStdString());
        const QRect control = extents.value(name);
        EXPECT_FALSE(control.isEmpty());
        EXPECT_TRUE(client.contains(control))
            << control.x() << "," << control.y() << " " << control.width() << "x"
            << control.height() << " in " << client.x() << "," << client.y() << " "
            << client.width() << "x" << client.height();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, OnTheScreen, testing::ValuesIn(screenCases),
    [](const testing::TestParamInfo<ScreenCase> &c) { return std::string(c.param.name); });

// The end of the session (logout, a terminal's Ctrl+C or hang-up) while the window, the error
// box or the notice is open, or after a notice was closed: the program ends as the close button
// ends it, its windows closed, with exit code 0, not killed by the signal.
TEST(MainWindowInAProcess, TheSessionsEndClosesTheWindowsAndExitsWithZero)
{
    for (const char *tool : { "Xvfb", "xdotool" })
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " is not installed (scripts/test installs it)";
    // A session starts its programs with the signals' default actions; one ignored here would
    // stay ignored in the program (as nohup asks).
    for (const int signal : { SIGTERM, SIGHUP, SIGINT })
        std::signal(signal, SIG_DFL);
    enum class Open { Window, ErrorBox, Notice, ClosedNotice };
    const struct
    {
        Open open;
        const char *what;
    } states[] = {
        { Open::Window, "the window alone" },
        { Open::ErrorBox, "the error box" },
        { Open::Notice, "the notice" },
        { Open::ClosedNotice, "a notice closed" },
    };
    const TDocumentEntry &entry = DocumentCatalogue.Row(1);
    for (const auto &state : states) {
        for (const int signal : { SIGTERM, SIGHUP, SIGINT }) {
            SCOPED_TRACE(std::string(state.what) + ", signal " + std::to_string(signal));
            const Xvfb server;
            ASSERT_TRUE(server.running()) << "Xvfb did not start";
            const QString display = QString::fromStdString(server.display());
            const TemporaryHome home;
            // No application for Word documents: a press that writes shows the notice.
            const TestOpener folders(home.path() + u"/opener", false, "inode/directory");
            const QProcessEnvironment environment
                = folders.environment(display, home.path(), false);
            const Desktop desktop(display, environment);
            if (state.open == Open::ErrorBox) {
                ASSERT_TRUE(QDir().mkpath(targetPath(entry)));
            }

            RunningProgram running(executable, environment);
            QProcess &program = running.process;
            ASSERT_TRUE(program.waitForStarted());
            const quint64 window = desktop.waitForWindow(QStringLiteral("Qorvane"));
            ASSERT_NE(window, 0u) << "the main window did not appear";
            QString box;
            if (state.open != Open::Window) {
                box = state.open == Open::ErrorBox ? QStringLiteral("qorvane")
                                                   : QFileInfo(targetPath(entry)).fileName();
                ASSERT_TRUE(desktop.pressKey(window, QStringLiteral("Tab")));
                ASSERT_TRUE(desktop.pressKey(window, QStringLiteral("Return")));
                const quint64 shown = desktop.waitForWindow(box);
                ASSERT_NE(shown, 0u) << "the box did not come up";
                if (state.open == Open::ClosedNotice) {
                    ASSERT_TRUE(desktop.pressKey(shown, QStringLiteral("Escape")));
                    ASSERT_TRUE(waitFor([&] { return desktop.windowGone(box); }, 30000));
                }
            }

            ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signal), 0);
            ASSERT_TRUE(program.waitForFinished(30000)) << "the program did not end";
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by the signal";
            EXPECT_EQ(program.exitCode(), 0);
            EXPECT_TRUE(desktop.windowGone(QStringLiteral("Qorvane")));
            if (!box.isEmpty()) {
                EXPECT_TRUE(desktop.windowGone(box));
            }
        }
    }
}

// A signal the program was started with ignored stays ignored, as whoever started it asked:
// nohup's hang-up, or a signal `env --ignore-signal` leaves out, does not close the window; the
// session's end by another signal still does, with exit code 0.
TEST(MainWindowInAProcess, ASignalIgnoredAtStartLeavesTheWindowOpen)
{
    for (const char *tool : { "Xvfb", "xdotool", "nohup", "env" })
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " is not installed (scripts/test installs it)";
    for (const int signal : { SIGTERM, SIGHUP, SIGINT })
        std::signal(signal, SIG_DFL);
    const struct
    {
        const char *how;
        QStringList starter;
        int ignored;
        int ending;
    } cases[] = {
        { "nohup", { QStringLiteral("nohup") }, SIGHUP, SIGTERM },
        { "an interrupt left out", { QStringLiteral("env"), QStringLiteral("--ignore-signal=INT") },
            SIGINT, SIGTERM },
        { "a termination left out",
            { QStringLiteral("env"), QStringLiteral("--ignore-signal=TERM") }, SIGTERM, SIGHUP },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        const Xvfb server;
        ASSERT_TRUE(server.running()) << "Xvfb did not start";
        const QString display = QString::fromStdString(server.display());
        const TemporaryHome home;
        const TestOpener opener(home.path() + u"/opener", false);
        const QProcessEnvironment environment = opener.environment(display, home.path());
        const Desktop desktop(display, environment);

        RunningProgram running(QStandardPaths::findExecutable(c.starter.front()), environment,
            c.starter.mid(1) + QStringList { executable });
        QProcess &program = running.process;
        ASSERT_TRUE(program.waitForStarted());
        ASSERT_NE(desktop.waitForWindow(QStringLiteral("Qorvane")), 0u)
            << "the main window did not appear";

        // The starter runs the program in its own place: the pid is the program's.
        const auto pid = static_cast<pid_t>(program.processId());
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, c.ignored), 0);
        ASSERT_FALSE(program.waitForFinished(1500)) << "the ignored signal ended the program";
        EXPECT_FALSE(desktop.windowGone(QStringLiteral("Qorvane")));

        ASSERT_EQ(::kill(pid, c.ending), 0);
        ASSERT_TRUE(program.waitForFinished(30000)) << "the program did not end";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by the signal";
        EXPECT_EQ(program.exitCode(), 0);
    }
}

// The application that opens a pressed document gets the environment the user started the
// program with, plus only the launch's own variables: none that the program or Qt set for
// themselves (the accessibility setting; GTK_USE_PORTAL in a Snap), while one the user set
// stays, and never the startup id the program itself was started with. On X11 it gets a startup
// id with the X server time of the press, announced to the window manager, so that its window
// may come to the front; the time is read where the toolkit keeps it, on the window's user-time
// window when the window manager supports one. On Wayland the press comes through the
// accessibility bus, since the headless compositor has no input. A terminal application
// gets all that too, in the terminal GIO would run it in (here the first GIO looks for, one of
// the test's own that records its arguments).
struct LaunchCase
{
    const char *name;
    bool wayland;
    const char *variable;
    const char *value;
    bool terminal = false;
    // The window manager says it supports _NET_WM_USER_TIME_WINDOW, as most do.
    bool userTimeWindow = false;
};

class LaunchedApplication : public testing::TestWithParam<LaunchCase>
{
};

TEST_P(LaunchedApplication, GetsTheUsersEnvironmentAndOnlyTheLaunchsOwnVariables)
{
    const LaunchCase &c = GetParam();
    for (const char *tool : { c.wayland ? "weston" : "Xvfb", "xdotool", "dbus-daemon" })
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " is not installed (scripts/test installs it)";
    const TemporaryHome home;
    const TestOpener opener(home.path() + u"/opener", false);
    const TDocumentEntry &entry = DocumentCatalogue.Row(1);
    std::optional<Xvfb> server;
    std::optional<Weston> compositor;
    std::optional<SessionBus> bus;
    std::optional<FakeDesktopServices> screenReader;
    QProcessEnvironment environment;
    if (c.wayland) {
        compositor.emplace(home.path() + u"/runtime");
        ASSERT_TRUE(compositor->running()) << "weston did not start";
        bus.emplace();
        ASSERT_TRUE(bus->running()) << "dbus-daemon did not start";
        screenReader.emplace(*bus, home.path() + u"/accessibility.log",
            QStringList { QStringLiteral("--press"), qs(entry.ButtonCaption) });
        ASSERT_TRUE(screenReader->running()) << "the accessibility registry did not start";
        environment = opener.environment(QString(), home.path());
        for (const char *name : { "DISPLAY", "QT_QPA_PLATFORM", "QT_PLUGIN_PATH" })
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), compositor->socket());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), compositor->runtimeFolder());
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
    } else {
        server.emplace();
        ASSERT_TRUE(server->running()) << "Xvfb did not start";
        environment = opener.environment(QString::fromStdString(server->display()), home.path());
    }
    if (c.variable)
        environment.insert(QString::fromLatin1(c.variable), QString::fromLatin1(c.value));
    if (c.userTimeWindow) {
        const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
        ASSERT_FALSE(xprop.isEmpty()) << "xprop is not installed (scripts/test installs it)";
        QByteArray output;
        ASSERT_EQ(
            runProgram(xprop,
                { QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("_NET_SUPPORTED"),
                    QStringLiteral("32a"), QStringLiteral("-set"), QStringLiteral("_NET_SUPPORTED"),
                    QStringLiteral("_NET_WM_USER_TIME_WINDOW") },
                environment, &output),
            0)
            << output.toStdString();
    }
    const QString terminalArguments = home.path() + u"/terminal-arguments";
    const QString terminalEnvironment = home.path() + u"/terminal-environment";
    if (c.terminal) {
        const QString bin = home.path() + u"/bin";
        ASSERT_TRUE(QDir().mkpath(bin));
        ASSERT_TRUE(writeFile(bin + u"/gnome-terminal",
            "#!/bin/sh\ncat /proc/$$/environ > '" + QFile::encodeName(terminalEnvironment)
                + "'\nprintf '[%s]' \"$@\" > '" + QFile::encodeName(terminalArguments)
                + "'\n[ \"$1\" = -- ] && shift\nexec \"$@\"\n"));
        ASSERT_TRUE(QFile::setPermissions(
            bin + u"/gnome-terminal", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QFile desktopEntry(home.path() + u"/opener/data/applications/qorvane-test-opener.desktop");
        ASSERT_TRUE(desktopEntry.open(QIODevice::Append));
        desktopEntry.write("Terminal=true\n");
        desktopEntry.close();
        environment.insert(
            QStringLiteral("PATH"), bin + u':' + environment.value(QStringLiteral("PATH")));
    }
    XDisplay x11(server ? server->display() : std::string());
    x11.followStartupNotification();

    RunningProgram running(executable, environment);
    ASSERT_TRUE(running.process.waitForStarted());
    quint64 window = 0;
    if (server) {
        const Desktop desktop(QString::fromStdString(server->display()), environment);
        window = desktop.waitForWindow(QStringLiteral("Qorvane"));
        ASSERT_NE(window, 0u) << "the main window did not appear";
        ASSERT_TRUE(desktop.pressKey(window, QStringLiteral("Tab")));
        ASSERT_TRUE(desktop.pressKey(window, QStringLiteral("Return")));
    }
    ASSERT_TRUE(waitFor([&] { return !opener.requests().isEmpty(); }, 30000))
        << "the document's handler was not started";
    EXPECT_EQ(opener.requests(), QFile::encodeName(targetPath(entry)) + '\n');
    // At the press the toolkit gave the window a user-time window of its own.
    if (c.userTimeWindow) {
        QByteArray output;
        runProgram(QStandardPaths::findExecutable(QStringLiteral("xprop")),
            { QStringLiteral("-id"), QString::number(window),
                QStringLiteral("_NET_WM_USER_TIME_WINDOW") },
            environment, &output);
        EXPECT_TRUE(output.contains("window id #"))
            << "the toolkit keeps the time on the window itself: " << output.toStdString();
    }
    if (c.terminal) {
        EXPECT_EQ(readFile(terminalArguments),
            "[--][" + QFile::encodeName(home.path()) + "/opener/handler.sh]["
                + QFile::encodeName(targetPath(entry)) + ']');
    }

    // What the launch gave: the terminal's, where there is one, which its shell then changes.
    QByteArrayList given = opener.startEnvironment();
    if (c.terminal) {
        given = readFile(terminalEnvironment).split('\0');
        given.removeAll(QByteArray());
    }
    QMap<QByteArray, QByteArray> got;
    for (const QByteArray &variable : std::as_const(given)) {
        const qsizetype equals = variable.indexOf('=');
        got.insert(variable.left(equals), variable.mid(equals + 1));
    }
    const QByteArrayList launchsOwn { "GIO_LAUNCHED_DESKTOP_FILE", "GIO_LAUNCHED_DESKTOP_FILE_PID",
        "DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN", "PARENT_WINDOW_ID" };
    for (auto variable = got.cbegin(); variable != got.cend(); ++variable) {
        const QString name = QString::fromUtf8(variable.key());
        if (launchsOwn.contains(variable.key()))
            continue;
        EXPECT_TRUE(environment.contains(name))
            << "the program's own " << variable.key().toStdString() << "="
            << variable.value().toStdString();
        EXPECT_EQ(environment.value(name).toUtf8(), variable.value()) << name.toStdString();
    }
    const QStringList names = environment.keys();
    for (const QString &name : names) {
        if (launchsOwn.contains(name.toUtf8()))
            continue;
        EXPECT_TRUE(got.contains(name.toUtf8()))
            << "the user's " << name.toStdString() << " is lost";
    }
    if (c.variable && launchsOwn.contains(c.variable)) {
        EXPECT_NE(got.value(c.variable), QByteArray(c.value))
            << "the program's own start's " << c.variable << " was passed on";
    }
    EXPECT_EQ(got.value("GIO_LAUNCHED_DESKTOP_FILE"),
        QFile::encodeName(home.path() + u"/opener/data/applications/qorvane-test-opener.desktop"));
    bool number = false;
    EXPECT_GT(got.value("GIO_LAUNCHED_DESKTOP_FILE_PID").toLongLong(&number), 0);
    EXPECT_TRUE(number) << got.value("GIO_LAUNCHED_DESKTOP_FILE_PID").toStdString();

    // Weston has no activation protocol: no token, and on X11 the startup id is all there is.
    EXPECT_FALSE(got.contains("XDG_ACTIVATION_TOKEN")) << got.value("XDG_ACTIVATION_TOKEN").data();
    if (compositor) {
        EXPECT_FALSE(got.contains("DESKTOP_STARTUP_ID")) << got.value("DESKTOP_STARTUP_ID").data();
    }
    if (server) {
        EXPECT_TRUE(got.value("PARENT_WINDOW_ID").startsWith("x11:"))
            << got.value("PARENT_WINDOW_ID").toStdString();
        const QByteArray id = got.value("DESKTOP_STARTUP_ID");
        const qsizetype at = id.lastIndexOf("_TIME");
        ASSERT_GT(at, 0) << "no X server time in the startup id " << id.toStdString();
        const QByteArray time = id.mid(at + 5);
        EXPECT_GT(time.toLongLong(), 0) << id.toStdString();
        const QByteArray announced = "new: ID=" + id + ' ';
        std::vector<std::string> messages;
        EXPECT_TRUE(waitFor(
            [&] {
                messages = x11.startupMessages();
                return std::any_of(messages.begin(), messages.end(), [&](const std::string &m) {
                    return QByteArray::fromStdString(m).startsWith(announced);
                });
            },
            30000))
            << "the startup was not announced; messages: " << messages.size();
        for (const std::string &message : messages) {
            if (QByteArray::fromStdString(message).startsWith(announced)) {
                EXPECT_TRUE(
                    QByteArray::fromStdString(message).contains(QByteArray(" TIMESTAMP=" + time)))
                    << message;
            }
        }
    }
    EXPECT_EQ(running.process.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(Sessions, LaunchedApplication,
    testing::Values(LaunchCase { "X11", false, nullptr, nullptr },
        LaunchCase { "WaylandOnly", true, nullptr, nullptr },
        LaunchCase { "Snap", false, "SNAP", "/snap/qorvane/1" },
        LaunchCase {
            "UsersOwnAccessibilitySetting", false, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1" },
        LaunchCase { "X11StartedWithAStartupId", false, "DESKTOP_STARTUP_ID",
            "launcher-1234-host-qorvane-1" },
        LaunchCase { "WaylandStartedWithAStartupId", true, "DESKTOP_STARTUP_ID",
            "launcher-1234-host-qorvane-1" },
        LaunchCase { "WaylandStartedWithAnActivationToken", true, "XDG_ACTIVATION_TOKEN",
            "compositor-token-for-qorvane" },
        LaunchCase {
            "X11WithTheWindowManagersUserTimeWindow", false, nullptr, nullptr, false, true },
        LaunchCase { "TerminalApplication", false, nullptr, nullptr, true },
        LaunchCase { "TerminalApplicationOnWayland", true, nullptr, nullptr, true }),
    [](const testing::TestParamInfo<LaunchCase> &c) { return std::string(c.param.name); });
