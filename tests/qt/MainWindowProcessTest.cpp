// SPDX-License-Identifier: MIT
// The real executable on a real X server: windows found and clicked from outside, as a user
// would, with the real desktop opener on the other side.

#include "TButton.h"
#include "TestSupport.h"
#include "documents/ExtractAndOpen.h"
#include "ui/Layout.h"
#include "ui/LayoutScale.h"
#include "ui/TForm1.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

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
    for (const char *tool : { "xdg-open", "Xvfb", "xdotool", "mimetype" })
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
        layout.show(); // the page control places its page once shown
        for (const TButton *button :
            { layout.Button1, layout.Button2, layout.Button3, layout.Button4 })
            buttonCentres.append(button->mapTo(&layout, button->rect().center()));
        const int t = QFontMetrics(layout.font()).boundingRect(QStringLiteral("0")).height();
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

TEST(MainWindowInAProcess, WithoutADisplayTheProgramSaysSoInOneLine)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(name));
    const TemporaryHome home;
    environment.insert(QStringLiteral("HOME"), home.path());
    QByteArray output;
    const int code = runProgram(executable, {}, environment, &output);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(output.count('\n'), 1) << output.toStdString();
    EXPECT_TRUE(output.startsWith("qorvane: ")) << output.toStdString();
}
