// SPDX-License-Identifier: MIT
// Presses that need a process of their own or a real program on the other side.

#include "TestSupport.h"
#include "core/Exception.h"
#include "documents/ExtractAndOpen.h"
#include "testkit/XDisplay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace {

const QString pressHelper = QStringLiteral(QORVANE_PRESS_HELPER);

QProcessEnvironment environmentWithHome(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    return environment;
}

bool chownPath(const QString &path, uid_t uid, gid_t gid)
{
    return ::chown(QFile::encodeName(path).constData(), uid, gid) == 0;
}

// Presses of an ordinary user: the press helper drops to the unprivileged account "nobody" and
// presses with the given arguments. Only root can do that; elsewhere the tests are skipped.
class AsAnOrdinaryUser : public testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can press as another user (CI runs the tests as root)";
        const passwd *account = ::getpwnam("nobody");
        if (account == nullptr || account->pw_uid == 0)
            GTEST_SKIP() << "there is no unprivileged account \"nobody\"";
        uid = account->pw_uid;
        gid = account->pw_gid;
        accountHome = account->pw_dir;
    }

    int press(const QStringList &arguments, const QProcessEnvironment &environment,
        QByteArray *output) const
    {
        return runProgram(pressHelper,
            QStringList { QStringLiteral("--user"), QStringLiteral("nobody") } + arguments,
            environment, output);
    }

    uid_t uid = 0;
    gid_t gid = 0;
    QByteArray accountHome;
};

// The bytes of a file named with bytes that need not be UTF-8.
QByteArray readFileBytes(const QByteArray &path)
{
    QFile file;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return {};
    return file.readAll();
}

// Whether any process on the machine has the file open.
bool openAnywhere(const QString &fileName)
{
    const QString wanted = QFileInfo(fileName).canonicalFilePath();
    const QStringList processes
        = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : processes) {
        const QDir fds(QStringLiteral("/proc/") + pid + u"/fd");
        const QStringList entries
            = fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &fd : entries) {
            if (QFileInfo(fds.filePath(fd)).symLinkTarget() == wanted)
                return true;
        }
    }
    return false;
}

// A press helper that goes on running after its press, on the tests' X server, with what it
// prints collected, on stdout and on stderr apart.
class RunningPress
{
public:
    RunningPress(const QProcessEnvironment &environment, const QStringList &arguments)
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(pressHelper, QStringList { QStringLiteral("--keep-running") } + arguments);
        m_process.waitForStarted();
    }

    ~RunningPress()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    bool running() const { return m_process.state() == QProcess::Running; }

    // Waits until what it printed holds this line (or its start, with prefix).
    bool printed(const QByteArray &line, bool prefix = false)
    {
        return waitFor(
            [&] {
                m_process.waitForReadyRead(20);
                m_output += m_process.readAll();
                const QList<QByteArray> lines = m_output.split('\n');
                for (const QByteArray &printedLine : lines) {
                    if (prefix ? printedLine.startsWith(line) : printedLine == line)
                        return true;
                }
                return false;
            },
            30000);
    }

    QByteArray output() const { return m_output; }

    // What it printed on stderr so far, but the line that names its target.
    QByteArray errors()
    {
        m_errors += m_process.readAllStandardError();
        QByteArrayList lines = m_errors.split('\n');
        lines.removeIf([](const QByteArray &line) { return line.startsWith("target: "); });
        return lines.join('\n').trimmed();
    }

private:
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
};

} // namespace

// A disk that fills up during the write: here a file size limit on the pressing process, which
// the program itself must turn into a short write. At a limit of 0 not one byte fits.
TEST(ExtractAndOpenInAProcess, ShortWriteFailsAndLeavesTheTruncatedFile)
{
    for (const qint64 limit : { 4096, 0 }) {
        SCOPED_TRACE(limit);
        const TemporaryHome home;
        const TDocumentEntry &entry = DocumentCatalogue.Row(2);
        ASSERT_TRUE(QDir().mkpath(extractionFolder()));
        ASSERT_TRUE(writeFile(targetPath(entry), QByteArray(200000, 'o')));

        QByteArray output;
        const int exitCode = runProgram(pressHelper,
            { QStringLiteral("--capture-opener"), QStringLiteral("--file-size-limit"),
                QString::number(limit), QStringLiteral("--row"), QStringLiteral("2") },
            environmentWithHome(home.path()), &output);

        EXPECT_EQ(exitCode, 1) << output.toStdString();
        EXPECT_TRUE(output.contains("error: Stream write error\n")) << output.toStdString();
        EXPECT_TRUE(output.contains("open descriptors: 0\n")) << output.toStdString();
        EXPECT_FALSE(output.contains("opener asked")) << "a failed write asked the opener\n"
                                                      << output.toStdString();
        // The file stays, truncated, holding the bytes that were written.
        EXPECT_EQ(readFile(targetPath(entry)), embeddedDocument(entry.ResourceName).left(limit));
    }
}

TEST(ExtractAndOpenInAProcess, FileSizeLimitOfZeroStillWritesAnEmptyDocument)
{
    const TemporaryHome home;
    QByteArray output;
    const int exitCode = runProgram(pressHelper,
        { QStringLiteral("--capture-opener"), QStringLiteral("--file-size-limit"),
            QStringLiteral("0"), QStringLiteral("EMPTY"), QStringLiteral("Empty.doc") },
        environmentWithHome(home.path()), &output);
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    EXPECT_EQ(QFileInfo(extractionFolder() + u"/Empty.doc").size(), 0);
    EXPECT_TRUE(output.contains("opener asked: 0 bytes, readable, 0 open descriptors\n"))
        << output.toStdString();
}

// The application a previous press started: the office program keeps the document open for
// the whole session without a lock the kernel enforces.
TEST(ExtractAndOpenInAProcess, DocumentOpenInTheOfficeProgramIsLeftAlone)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    ASSERT_FALSE(office.isEmpty()) << "soffice is not installed (scripts/test installs it)";

    const TemporaryHome home;
    OpenerCapture opener;
    const TDocumentEntry &entry = DocumentCatalogue.Row(1);
    ASSERT_TRUE(QDir().mkpath(extractionFolder()));
    // Another document under this row's name, so that a rewrite would show.
    const QByteArray shown = embeddedDocument(u"DOC2");
    ASSERT_TRUE(writeFile(targetPath(entry), shown));

    QProcess process;
    process.setProcessEnvironment(environmentWithHome(home.path()));
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(office,
        { QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
            QStringLiteral("-env:UserInstallation=file://") + home.path() + u"/office-profile",
            targetPath(entry) });
    ASSERT_TRUE(process.waitForStarted());
    const qint64 group = process.processId();
    struct Stop
    {
        qint64 group;
        ~Stop() { ::kill(-static_cast<pid_t>(group), SIGKILL); }
    } stop { group };

    ASSERT_TRUE(waitFor([&] { return openAnywhere(targetPath(entry)); }, 120000))
        << "the office program did not open the document";

    try {
        ExtractAndOpen(entry, 0);
        ADD_FAILURE() << "the press rewrote a document open in the office program";
    } catch (const EFCreateError &error) {
        EXPECT_EQ(qs(error.Message()), QStringLiteral("Cannot create file ") + targetPath(entry));
    }
    EXPECT_EQ(readFile(targetPath(entry)), shown);
    EXPECT_TRUE(opener.requests.isEmpty());
}

// A desktop of the test's own for a press in a process of its own: an X server, a home folder,
// the test's handler registered with the real opener for Word documents (or for another type
// only, so that nothing handles Word documents), the environment that reaches it, and a session
// bus when the test needs one.
class OnATestDesktop : public testing::Test
{
protected:
    struct Desktop
    {
        bool held = false;
        QByteArray handledType = "application/msword";
        bool systemApplications = true;
        bool bus = false;
    };

    void start(const Desktop &desktop)
    {
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            << "Xvfb is not installed (scripts/test installs it)";
        // A test may start afresh: the handler goes before its home, the home before its server.
        bus.reset();
        opener.reset();
        home.reset();
        server.reset();
        server.emplace();
        ASSERT_TRUE(server->running()) << "Xvfb did not start";
        home.emplace();
        opener.emplace(home->path() + u"/opener", desktop.held, desktop.handledType);
        environment = opener->environment(
            QString::fromStdString(server->display()), home->path(), desktop.systemApplications);
        if (desktop.bus) {
            ASSERT_NO_FATAL_FAILURE(useBus(std::make_unique<SessionBus>()));
        }
    }

    void useBus(std::unique_ptr<SessionBus> sessionBus)
    {
        bus = std::move(sessionBus);
        ASSERT_TRUE(bus->running()) << "dbus-daemon did not start";
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
    }

    // Makes this desktop entry the default application for Word documents.
    void setUpApplication(const QByteArray &id, const QByteArray &entry) const
    {
        ASSERT_TRUE(writeFile(openerFolder() + u"/data/applications/" + QString::fromLatin1(id),
            "[Desktop Entry]\nType=Application\nName=Test application\nMimeType=application/"
            "msword;\nNoDisplay=true\n"
                + entry));
        ASSERT_TRUE(writeFile(openerFolder() + u"/config/mimeapps.list",
            "[Default Applications]\napplication/msword=" + id + '\n'));
    }

    QString openerFolder() const { return home->path() + u"/opener"; }

    std::optional<Xvfb> server;
    std::optional<TemporaryHome> home;
    std::optional<TestOpener> opener;
    std::unique_ptr<SessionBus> bus;
    QProcessEnvironment environment;
};

// The real opener of a plain X11 session, with a handler of the test's own registered for
// Word documents, under a UTF-8 locale and under one that is not. The handler holds on until
// the test lets it go, so the press returning first shows that the program does not wait for
// it.
class ExtractAndOpenUnderLocale : public OnATestDesktop,
                                  public testing::WithParamInterface<const char *>
{
protected:
    void start(const Desktop &desktop)
    {
        ASSERT_NO_FATAL_FAILURE(OnATestDesktop::start(desktop));
        environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(GetParam()));
    }
};

TEST_P(ExtractAndOpenUnderLocale, RealDesktopOpenerReceivesTheExactPath)
{
    ASSERT_NO_FATAL_FAILURE(start({ .held = true }));
    RunningProgram running(pressHelper, environment,
        { QStringLiteral("--keep-running"), QStringLiteral("--row"), QStringLiteral("3") },
        QProcess::SeparateChannels);
    QProcess &helper = running.process;
    ASSERT_TRUE(helper.waitForStarted());

    ASSERT_TRUE(waitFor(
        [&] {
            helper.waitForReadyRead(20);
            return helper.peek(64).contains('\n') || helper.state() == QProcess::NotRunning;
        },
        30000));
    ASSERT_EQ(helper.readAll(), "ok\n") << helper.readAllStandardError().toStdString();

    const QString target = targetPath(DocumentCatalogue.Row(3));
    EXPECT_EQ(readFile(target), embeddedDocument(u"DOC3"));
    EXPECT_TRUE(waitFor([&] { return !opener->requests().isEmpty(); }, 30000))
        << "the handler was never started";
    EXPECT_EQ(opener->requests(), QFile::encodeName(target) + '\n');
    EXPECT_EQ(helper.state(), QProcess::Running) << "the pressing process ended";
}

// No application for Word documents: the press ends normally, and a notice over the pressing
// window, which does not block it, names the saved document with its full path and the
// document's type, which the MIME database names, and without one the file name.
TEST_P(ExtractAndOpenUnderLocale, WithoutAnApplicationANoticeNamesTheSavedDocument)
{
    for (const bool mimeDatabase : { true, false }) {
        SCOPED_TRACE(mimeDatabase ? "with a MIME database" : "without a MIME database");
        ASSERT_NO_FATAL_FAILURE(
            start({ .handledType = "inode/directory", .systemApplications = false }));
        if (!mimeDatabase) {
            ASSERT_TRUE(QFile::remove(openerFolder() + u"/share/mime"));
        }

        RunningPress press(environment,
            { QStringLiteral("--owner-window"), QStringLiteral("--print-notices"),
                QStringLiteral("--row"), QStringLiteral("3") });
        const QString target = targetPath(DocumentCatalogue.Row(3));
        ASSERT_TRUE(press.printed("text The document was saved as " + target.toUtf8()))
            << press.output().toStdString();
        EXPECT_TRUE(press.output().startsWith("ok\nnotice "))
            << "the press did not end before the notice: " << press.output().toStdString();
        const QByteArray notice
            = "notice owned=1 modal=0 title=" + QFileInfo(target).fileName().toUtf8() + '\n';
        EXPECT_TRUE(press.output().contains(notice)) << press.output().toStdString();
        EXPECT_TRUE(press.printed(mimeDatabase
                ? "text No application is set up to open Microsoft Word Document files."
                : "text No application is set up to open Word document files."))
            << press.output().toStdString();
        EXPECT_EQ(readFile(target), embeddedDocument(u"DOC3"));
        EXPECT_TRUE(opener->requests().isEmpty());
    }
}

// The application set up for Word documents cannot be started: it is started through D-Bus
// (DBusActivatable), and no service of its name is there to start. The notice says so in words
// a user reads, without the bus's error or the service's name.
TEST_P(ExtractAndOpenUnderLocale, AnApplicationThatCannotStartGivesANoticeWithTheReason)
{
    ASSERT_NO_FATAL_FAILURE(
        start({ .handledType = "inode/directory", .systemApplications = false, .bus = true }));
    ASSERT_NO_FATAL_FAILURE(setUpApplication(
        "org.example.QorvaneMissing.desktop", "Exec=true %f\nDBusActivatable=true\n"));

    RunningPress press(environment,
        { QStringLiteral("--owner-window"), QStringLiteral("--print-notices"),
            QStringLiteral("--row"), QStringLiteral("4") });
    const QString target = targetPath(DocumentCatalogue.Row(4));
    ASSERT_TRUE(press.printed("text The document was saved as " + target.toUtf8()))
        << press.output().toStdString();
    EXPECT_TRUE(press.output().contains("text Test application, the application set up to open "
                                        "Microsoft Word Document files, could not be started: the "
                                        "desktop does not know how to start it.\n"))
        << press.output().toStdString();
    EXPECT_FALSE(press.output().contains("org.")) << press.output().toStdString();
    EXPECT_FALSE(press.output().contains("DBus")) << press.output().toStdString();
    EXPECT_EQ(readFile(target), embeddedDocument(u"DOC4"));
}

INSTANTIATE_TEST_SUITE_P(Locales, ExtractAndOpenUnderLocale, testing::Values("C.UTF-8", "C"),
    [](const testing::TestParamInfo<const char *> &locale) {
        return locale.param == std::string_view("C") ? std::string("C") : std::string("CUtf8");
    });

// The application set up for Word documents cannot be started, and the notice names it and says
// what was missing: its program (which GIO leaves out, so that no application would seem to be
// set up), the interpreter of its script, the folder it starts in, a terminal to run it in. One
// that starts and then fails at once has started, and gets none. A startup that was announced
// is ended. In the rows, FOLDER is the test's folder and HANDLER its script there.
struct UnstartableCase
{
    const char *name;
    QByteArray script;
    // The desktop entry's lines that start it.
    QByteArray entry;
    // What the notice gives as the reason; empty when there must be no notice.
    QByteArray reason;
    // The PATH the application gets, when not the test's own.
    const char *path = nullptr;
};

class UnstartableHandler : public OnATestDesktop,
                           public testing::WithParamInterface<UnstartableCase>
{
};

TEST_P(UnstartableHandler, GetsTheNoticeThatSaysWhatWasMissingOnlyWhenItCannotStart)
{
    const UnstartableCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(
        start({ .handledType = "inode/directory", .systemApplications = false }));
    const QByteArray folder = QFile::encodeName(openerFolder());
    const auto filledIn = [&](QByteArray text) {
        return text.replace("HANDLER", QByteArray(folder + "/unstartable.sh"))
            .replace("FOLDER", folder);
    };
    const QString started = openerFolder() + u"/started";
    ASSERT_TRUE(writeFile(openerFolder() + u"/not-a-program", "plain text\n"));
    ASSERT_TRUE(writeFile(openerFolder() + u"/unstartable.sh", filledIn(c.script)));
    ASSERT_TRUE(QFile::setPermissions(
        openerFolder() + u"/unstartable.sh", QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_NO_FATAL_FAILURE(setUpApplication(
        "qorvane-test-unstartable.desktop", filledIn(c.entry) + "StartupNotify=true\n"));
    if (c.path)
        environment.insert(QStringLiteral("PATH"), QString::fromUtf8(filledIn(c.path)));
    XDisplay x11(server->display());
    x11.followStartupNotification();

    RunningPress press(environment,
        { QStringLiteral("--owner-window"), QStringLiteral("--print-notices"),
            QStringLiteral("--row"), QStringLiteral("2") });
    ASSERT_TRUE(press.printed("looked")) << press.output().toStdString();
    const QString target = targetPath(DocumentCatalogue.Row(2));
    EXPECT_EQ(readFile(target), embeddedDocument(u"DOC2"));
    if (c.reason.isEmpty()) {
        EXPECT_TRUE(waitFor([&] { return fileExists(started); }, 30000))
            << "the handler did not start";
        EXPECT_EQ(press.output(), "ok\nlooked\n");
        return;
    }
    const QByteArray reason = "text Test application, the application set up to open Microsoft "
                              "Word Document files, could not be started: "
        + filledIn(c.reason) + '\n';
    ASSERT_TRUE(press.printed("text The document was saved as " + target.toUtf8()))
        << press.output().toStdString();
    EXPECT_TRUE(press.output().contains(reason)) << press.output().toStdString();
    EXPECT_FALSE(fileExists(started));
    // Each announced startup is ended.
    const std::vector<std::string> messages = x11.startupMessages();
    for (const std::string &message : messages) {
        if (!message.starts_with("new: ID="))
            continue;
        const std::string id = message.substr(8, message.find(' ', 8) - 8);
        EXPECT_TRUE(std::count(messages.begin(), messages.end(), "remove: ID=" + id) == 1)
            << "no end of " << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Handlers, UnstartableHandler,
    testing::Values(
        UnstartableCase { "InterpreterMissing", "#!/nonexistent/interpreter\n", "Exec=HANDLER %f\n",
            "its program HANDLER is a script for /nonexistent/interpreter, which could not be "
            "found." },
        UnstartableCase { "InterpreterNotAProgram", "#!FOLDER/not-a-program\n", "Exec=HANDLER %f\n",
            "its program HANDLER is a script for FOLDER/not-a-program, which could not be run "
            "(Permission denied)." },
        UnstartableCase { "StartFolderMissing", "#!/bin/sh\n: > FOLDER/started\n",
            "Exec=HANDLER %f\nPath=FOLDER/no-such-folder\n",
            "the folder FOLDER/no-such-folder that it starts in does not exist." },
        UnstartableCase { "ProgramMissing", "#!/bin/sh\n: > FOLDER/started\n",
            "Exec=FOLDER/no-such-program %f\n",
            "its program FOLDER/no-such-program could not be found." },
        UnstartableCase { "ProgramNotOnThePath", "#!/bin/sh\n: > FOLDER/started\n",
            "Exec=qorvane-no-such-program %f\n",
            "its program qorvane-no-such-program could not be found." },
        UnstartableCase { "ProgramNotExecutable", "#!/bin/sh\n: > FOLDER/started\n",
            "Exec=FOLDER/not-a-program %f\n",
            "its program FOLDER/not-a-program could not be run (Permission denied)." },
        UnstartableCase { "ExecLineThatCannotBeSplit", "#!/bin/sh\n: > FOLDER/started\n",
            "Exec=\"HANDLER %f\n", "its desktop entry has no command line that can be run." },
        UnstartableCase { "TryExecMissing", "#!/bin/sh\n: > FOLDER/started\n",
            "TryExec=FOLDER/no-such-program\nExec=HANDLER %f\n",
            "its program FOLDER/no-such-program could not be found." },
        UnstartableCase { "NoTerminal", "#!/bin/sh\n: > FOLDER/started\n",
            "Exec=HANDLER %f\nTerminal=true\n",
            "it runs in a terminal, and no terminal could be found.", "FOLDER" },
        UnstartableCase { "StartsAndFailsAtOnce", "#!/bin/sh\n: > FOLDER/started\nexit 1\n",
            "Exec=HANDLER %f\n", {} }),
    [](const testing::TestParamInfo<UnstartableCase> &c) { return std::string(c.param.name); });

// An application the session bus starts and then gives up on (after its service_start_timeout,
// 120 s on a session bus; 2 s here) is answered as any other failure: a notice, and the end of
// its announced startup.
TEST_F(OnATestDesktop, AnApplicationTheBusGivesUpOnGetsANotice)
{
    ASSERT_NO_FATAL_FAILURE(
        start({ .handledType = "inode/directory", .systemApplications = false }));
    const QString services = home->path() + u"/services";
    ASSERT_TRUE(QDir().mkpath(services));
    const QByteArray name = "org.example.QorvaneNeverUp";
    ASSERT_TRUE(writeFile(services + u"/" + QString::fromLatin1(name) + u".service",
        "[D-BUS Service]\nName=" + name + "\nExec=" QORVANE_FAKE_DESKTOP " "
            + QFile::encodeName(home->path()) + "/application.log --application " + name
            + " --delay-ms 30000\n"));
    ASSERT_NO_FATAL_FAILURE(useBus(std::make_unique<SessionBus>(services, 2000)));
    ASSERT_NO_FATAL_FAILURE(setUpApplication(
        name + ".desktop", "Exec=true %f\nDBusActivatable=true\nStartupNotify=true\n"));
    XDisplay x11(server->display());
    x11.followStartupNotification();

    RunningPress press(environment,
        { QStringLiteral("--owner-window"), QStringLiteral("--print-notices"),
            QStringLiteral("--row"), QStringLiteral("1") });
    const QString target = targetPath(DocumentCatalogue.Row(1));
    ASSERT_TRUE(press.printed("text The document was saved as " + target.toUtf8()))
        << press.output().toStdString();
    EXPECT_TRUE(press.output().contains(
        "text Test application, the application set up to open Microsoft Word Document files, "
        "could not be started: it did not come up within the time the desktop allows.\n"))
        << press.output().toStdString();
    std::vector<std::string> messages;
    std::string id;
    EXPECT_TRUE(waitFor(
        [&] {
            messages = x11.startupMessages();
            for (const std::string &message : messages) {
                if (message.starts_with("new: ID="))
                    id = message.substr(8, message.find(' ', 8) - 8);
            }
            return !id.empty()
                && std::count(messages.begin(), messages.end(), "remove: ID=" + id) == 1;
        },
        30000))
        << "the announced startup " << id << " was not ended; messages: " << messages.size();
}

// An application the session bus starts (DBusActivatable) gets the document at the object path
// its name gives, with no notice: one whose name holds a hyphen, which an object path cannot
// hold, and one that takes longer to claim its name than a D-Bus call waits by default (25 s),
// though within what the session bus allows a start (120 s), which is no failure.
struct BusStartedCase
{
    const char *name;
    const char *application;
    int takesMs;
};

void PrintTo(const BusStartedCase &c, std::ostream *out)
{
    *out << c.name;
}

class BusStartedApplication : public OnATestDesktop,
                              public testing::WithParamInterface<BusStartedCase>
{
};

TEST_P(BusStartedApplication, GetsTheDocumentOnceItIsUpAndNoNotice)
{
    const BusStartedCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(
        start({ .handledType = "inode/directory", .systemApplications = false }));
    const QString services = home->path() + u"/services";
    ASSERT_TRUE(QDir().mkpath(services));
    const QByteArray name = c.application;
    const QString log = home->path() + u"/application.log";
    ASSERT_TRUE(writeFile(services + u"/" + QString::fromLatin1(name) + u".service",
        "[D-BUS Service]\nName=" + name + "\nExec=" QORVANE_FAKE_DESKTOP " "
            + QFile::encodeName(log) + " --application " + name + " --delay-ms "
            + QByteArray::number(c.takesMs) + '\n'));
    ASSERT_NO_FATAL_FAILURE(useBus(std::make_unique<SessionBus>(services, 120000)));
    ASSERT_NO_FATAL_FAILURE(
        setUpApplication(name + ".desktop", "Exec=true %f\nDBusActivatable=true\n"));

    RunningPress press(environment,
        { QStringLiteral("--owner-window"), QStringLiteral("--print-notices"),
            QStringLiteral("--row"), QStringLiteral("1") });
    ASSERT_TRUE(press.printed("looked")) << press.output().toStdString();
    const QByteArray expected
        = "Open " + QUrl::fromLocalFile(targetPath(DocumentCatalogue.Row(1))).toEncoded() + '\n';
    EXPECT_TRUE(waitFor([&] { return readFile(log) == expected; }, c.takesMs + 30000))
        << "the application was asked: " << readFile(log).toStdString();
    EXPECT_EQ(press.output(), "ok\nlooked\n") << "a notice came up";
}

INSTANTIATE_TEST_SUITE_P(Applications, BusStartedApplication,
    testing::Values(BusStartedCase { "SlowerThanADBusCallWaits", "org.example.QorvaneSlow", 30000 },
        BusStartedCase { "WithAHyphenInItsName", "org.example.Qorvane-Viewer", 0 }),
    [](const testing::TestParamInfo<BusStartedCase> &c) { return std::string(c.param.name); });

// The application is chosen from the type of the document's name: the press opens the document
// once, to write it, and nothing reads it back.
TEST_F(OnATestDesktop, ThePressOpensTheDocumentOnceToWriteIt)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    ASSERT_FALSE(strace.isEmpty()) << "strace is not installed (scripts/test installs it)";
    ASSERT_NO_FATAL_FAILURE(start({}));
    const QString trace = home->path() + u"/trace";
    // The leak check at the end of a sanitized build traces the process itself, which strace
    // already does.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    QByteArray output;
    ASSERT_EQ(runProgram(strace,
                  { QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), trace,
                      QStringLiteral("-e"), QStringLiteral("trace=open,openat,openat2"),
                      pressHelper, QStringLiteral("DOC1"), QStringLiteral("Plain.doc") },
                  environment, &output),
        0)
        << output.toStdString();
    EXPECT_TRUE(waitFor([&] { return !opener->requests().isEmpty(); }, 30000))
        << "the handler was never started";
    const QByteArray document = '"' + QFile::encodeName(extractionFolder()) + "/Plain.doc\"";
    QByteArrayList opens;
    for (const QByteArray &line : readFile(trace).split('\n')) {
        if (line.contains(document))
            opens.append(line);
    }
    ASSERT_EQ(opens.size(), 1) << opens.join('\n').toStdString();
    EXPECT_TRUE(opens.at(0).contains("O_RDWR|O_CREAT")) << opens.at(0).toStdString();
}

// Without GLib's event loop (QT_NO_GLIB) nothing would drive GIO's asynchronous steps: the
// handler still gets the exact path.
TEST_F(OnATestDesktop, WithoutGLibsEventLoopTheHandlerStillGetsTheExactPath)
{
    ASSERT_NO_FATAL_FAILURE(start({}));
    environment.insert(QStringLiteral("QT_NO_GLIB"), QStringLiteral("1"));

    RunningPress press(environment, { QStringLiteral("--row"), QStringLiteral("2") });
    ASSERT_TRUE(press.printed("ok")) << press.output().toStdString();
    EXPECT_TRUE(waitFor([&] { return !opener->requests().isEmpty(); }, 30000))
        << "the handler was never started";
    EXPECT_EQ(opener->requests(), QFile::encodeName(targetPath(DocumentCatalogue.Row(2))) + '\n');
}

// The Exec line's field codes, expanded for a press as GIO expands them for the same desktop
// entry (GIO asked by `gio open`), but for the deprecated codes, which the program removes where
// GIO gives the document's folder or name in their place (and then not the document itself).
// In the rows each argument the application gets is in brackets: DOC is the document's path,
// DIR its folder, URI its URI and ENTRY the desktop entry's file.
struct FieldCodeCase
{
    const char *exec;
    const char *arguments;
    // What GIO gives, where it differs.
    const char *gio = nullptr;
    const char *entry = "";
};

TEST_F(OnATestDesktop, FieldCodesExpandAsGioExpandsThemButTheDeprecatedOnesGo)
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    ASSERT_FALSE(gio.isEmpty()) << "gio is not installed (scripts/test installs libglib2.0-bin)";
    const FieldCodeCase cases[] = {
        { "%f", "[DOC]" },
        { "%F", "[DOC]" },
        { "%u", "[DOC]" },
        { "%U", "[DOC]" },
        { "%u", "[URI]", nullptr, "X-GIO-NoFuse=true\n" },
        { "\"%f\"", "['DOC']" },
        { "'%f'", "[DIR/a][b.doc]" },
        { "--file=%f", "[--file=DOC]" },
        { "%f %f", "[DOC]" },
        { "%f%u", "[DOC]" },
        { "%F %U", "[DOC]" },
        { "-x", "[-x][DOC]" },
        { "%d %f", "[DOC]", "[DIR]" },
        { "%D", "[DOC]", "[DIR]" },
        { "%n %f", "[DOC]", "[a b.doc]" },
        { "%N", "[DOC]", "[a b.doc]" },
        { "--name=%n", "[--name=][DOC]", "[--name=a b.doc]" },
        { "%v %m %f", "[DOC]" },
        { "\"%v\" %f", "[][DOC]" },
        { "x%my %f", "[xy][DOC]" },
        { "%c %k %i %f", "[Test application][ENTRY][--icon][test-icon][DOC]", nullptr,
            "Icon=test-icon\n" },
        { "%i %f", "[DOC]" },
        { "\"%c\" %f", "['Test application'][DOC]" },
        { "%% %%f %f", "[%][%f][DOC]" },
        { "100% %f", "[100DOC]" },
        { "%x %f", "[DOC]" },
        { "%f %", "[DOC][%]" },
    };
    ASSERT_NO_FATAL_FAILURE(
        start({ .handledType = "inode/directory", .systemApplications = false }));
    const QString log = openerFolder() + u"/arguments.log";
    const QString handler = openerFolder() + u"/arguments.sh";
    ASSERT_TRUE(writeFile(handler,
        "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done >> '" + QFile::encodeName(log)
            + "'\necho >> '" + QFile::encodeName(log) + "'\n"));
    ASSERT_TRUE(QFile::setPermissions(handler, QFile::ReadOwner | QFile::ExeOwner));
    const QString document = extractionFolder() + u"/a b.doc";
    const QString entryFile = openerFolder() + u"/data/applications/qorvane-test-fields.desktop";
    const auto filledIn = [&](QByteArray text) {
        return text.replace("DOC", QFile::encodeName(document))
            .replace("DIR", QFile::encodeName(extractionFolder()))
            .replace("URI", QUrl::fromLocalFile(document).toEncoded())
            .replace("ENTRY", QFile::encodeName(entryFile));
    };
    // Each run appends one line.
    const auto nextLine = [&](qsizetype lines) {
        QByteArrayList got;
        waitFor(
            [&] {
                got = readFile(log).split('\n');
                return got.size() > lines + 1;
            },
            30000);
        return got.value(lines);
    };

    qsizetype lines = 0;
    for (const FieldCodeCase &c : cases) {
        SCOPED_TRACE(c.exec);
        ASSERT_NO_FATAL_FAILURE(setUpApplication("qorvane-test-fields.desktop",
            "Exec=" + QFile::encodeName(handler) + ' ' + c.exec + '\n' + c.entry));

        QByteArray output;
        ASSERT_EQ(runProgram(pressHelper, { QStringLiteral("DOC1"), QStringLiteral("a b.doc") },
                      environment, &output),
            0)
            << output.toStdString();
        EXPECT_EQ(nextLine(lines++), filledIn(c.arguments));

        ASSERT_EQ(runProgram(gio, { QStringLiteral("open"), document }, environment, &output), 0)
            << output.toStdString();
        EXPECT_EQ(nextLine(lines++), filledIn(c.gio ? c.gio : c.arguments)) << "from GIO";
    }
}

// Only the standard streams reach the application: a descriptor the program holds without
// close-on-exec does not, also where the kernel has no close_range (before 5.9), which the press
// helper makes so with a seccomp filter.
TEST_F(OnATestDesktop, TheProgramsOwnDescriptorsDoNotReachTheApplication)
{
    for (const bool closeRange : { true, false }) {
        SCOPED_TRACE(closeRange ? "with close_range" : "without close_range");
        ASSERT_NO_FATAL_FAILURE(
            start({ .handledType = "inode/directory", .systemApplications = false }));
        const QString held = openerFolder() + u"/held-by-the-program";
        const QString seen = openerFolder() + u"/descriptors";
        const QString handler = openerFolder() + u"/descriptors.sh";
        ASSERT_TRUE(writeFile(held, "the program's own\n"));
        ASSERT_TRUE(writeFile(handler,
            "#!/bin/sh\nfor fd in /proc/$$/fd/*; do readlink \"$fd\"; done > '"
                + QFile::encodeName(seen) + ".part'\nmv '" + QFile::encodeName(seen) + ".part' '"
                + QFile::encodeName(seen) + "'\n"));
        ASSERT_TRUE(QFile::setPermissions(handler, QFile::ReadOwner | QFile::ExeOwner));
        ASSERT_NO_FATAL_FAILURE(setUpApplication(
            "qorvane-test-descriptors.desktop", "Exec=" + QFile::encodeName(handler) + " %f\n"));

        QStringList arguments { QStringLiteral("--open-descriptor"), held };
        if (!closeRange)
            arguments.append(QStringLiteral("--without-close-range"));
        QByteArray output;
        ASSERT_EQ(runProgram(pressHelper,
                      arguments + QStringList { QStringLiteral("--row"), QStringLiteral("1") },
                      environment, &output),
            0)
            << output.toStdString();
        EXPECT_EQ(output.contains("close_range refused\n"), !closeRange) << output.toStdString();
        ASSERT_TRUE(waitFor([&] { return fileExists(seen); }, 30000))
            << "the handler did not start";
        EXPECT_FALSE(readFile(seen).contains(QFile::encodeName(held)))
            << readFile(seen).toStdString();
    }
}

// The program watches each application it started, to collect its exit: when one ends, nothing
// is printed about the descriptor it watched with.
TEST_F(OnATestDesktop, AnApplicationsEndPrintsNothing)
{
    ASSERT_NO_FATAL_FAILURE(start({}));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home->path());
    RunningPress press(environment, { QStringLiteral("--row"), QStringLiteral("3") });
    ASSERT_TRUE(press.printed("ok")) << press.output().toStdString();
    ASSERT_TRUE(waitFor([&] { return !opener->requests().isEmpty(); }, 30000))
        << "the handler was never started";
    QByteArray pid;
    for (const QByteArray &variable : opener->startEnvironment()) {
        if (variable.startsWith("GIO_LAUNCHED_DESKTOP_FILE_PID="))
            pid = variable.mid(30);
    }
    ASSERT_FALSE(pid.isEmpty());
    // Gone once it is reaped.
    EXPECT_TRUE(waitFor(
        [&] { return !QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)); },
        30000))
        << "the handler was not reaped";
    QThread::msleep(200);
    EXPECT_EQ(press.errors().toStdString(), "");
    EXPECT_TRUE(press.running());
}

// "Show in Folder" asks the file manager on the session bus to show the document; without a file
// manager, or without a session bus, the folder is opened the way documents are.
struct ShowInFolderCase
{
    const char *name;
    bool bus;
    bool fileManager;
};

class ShowInFolder : public OnATestDesktop, public testing::WithParamInterface<ShowInFolderCase>
{
};

TEST_P(ShowInFolder, AsksTheFileManagerOrOpensTheFolder)
{
    const ShowInFolderCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(
        start({ .handledType = "inode/directory", .systemApplications = false, .bus = c.bus }));
    std::unique_ptr<FakeDesktopServices> desktop;
    if (c.bus) {
        desktop = std::make_unique<FakeDesktopServices>(*bus, home->path() + u"/desktop.log",
            c.fileManager ? QStringList { QStringLiteral("--file-manager") } : QStringList());
        ASSERT_TRUE(desktop->running()) << "the desktop's services did not start";
    }

    RunningPress press(environment,
        { QStringLiteral("--owner-window"), QStringLiteral("--show-in-folder"),
            QStringLiteral("--row"), QStringLiteral("2") });
    ASSERT_TRUE(press.printed("ok")) << press.output().toStdString();
    const QString target = targetPath(DocumentCatalogue.Row(2));
    if (c.fileManager) {
        const QByteArray expected = "ShowItems " + QUrl::fromLocalFile(target).toEncoded() + '\n';
        EXPECT_TRUE(waitFor([&] { return desktop->requests() == expected; }, 30000))
            << "the file manager was asked: " << desktop->requests().toStdString();
        EXPECT_TRUE(opener->requests().isEmpty()) << "the folder was opened as well";
    } else {
        EXPECT_TRUE(waitFor([&] { return !opener->requests().isEmpty(); }, 30000))
            << "the folder was not opened";
        EXPECT_EQ(opener->requests(), QFile::encodeName(extractionFolder()) + '\n');
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, ShowInFolder,
    testing::Values(ShowInFolderCase { "FileManager", true, true },
        ShowInFolderCase { "BusWithoutFileManager", true, false },
        ShowInFolderCase { "NoBus", false, false }),
    [](const testing::TestParamInfo<ShowInFolderCase> &c) { return std::string(c.param.name); });

// Inside a sandbox the request goes to the desktop portal, with the file itself and the pressing
// window as the parent of whatever the portal shows. A sandbox has applications of its own
// (none for Word documents here) and they come first, as everywhere. GIO takes the portal when
// GTK_USE_PORTAL is set, as inside Flatpak; a Snap sandbox shows only by SNAP. Without the
// portal, or without a session bus to ask it on (none at all, or an address nobody listens on),
// the notice says that in words a user reads, and nothing is printed.
struct SandboxCase
{
    const char *name;
    const char *variable;
    const char *value;
    enum class Bus { WithPortal, WithoutPortal, None, Dead } bus;
};

class Sandboxed : public OnATestDesktop, public testing::WithParamInterface<SandboxCase>
{
};

TEST_P(Sandboxed, PressGoesThroughTheDesktopPortal)
{
    using Bus = SandboxCase::Bus;
    const SandboxCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start({ .handledType = "inode/directory",
        .systemApplications = false,
        .bus = c.bus == Bus::WithPortal || c.bus == Bus::WithoutPortal }));
    environment.insert(QString::fromLatin1(c.variable), QString::fromLatin1(c.value));
    // The session's runtime folder, where a bus could otherwise be found, is an empty one.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home->path());
    if (c.bus == Bus::None)
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    std::optional<FakeDesktopServices> portal;
    if (c.bus == Bus::WithPortal) {
        portal.emplace(
            *bus, home->path() + u"/portal.log", QStringList { QStringLiteral("--portal") });
        ASSERT_TRUE(portal->running()) << "the portal did not start";
    }

    RunningPress press(environment,
        { QStringLiteral("--owner-window"), QStringLiteral("--print-notices"),
            QStringLiteral("--row"), QStringLiteral("1") });
    ASSERT_TRUE(press.printed("ok")) << press.output().toStdString();
    const QByteArray target = QFile::encodeName(targetPath(DocumentCatalogue.Row(1)));
    if (c.bus != Bus::WithPortal) {
        ASSERT_TRUE(press.printed("text The document was saved as " + target))
            << press.output().toStdString();
        EXPECT_TRUE(press.output().contains(c.bus == Bus::WithoutPortal
                ? "text The desktop could not be asked to open Microsoft Word Document files: "
                  "its portal, which opens documents for programs in a sandbox, is not there.\n"
                : "text The desktop could not be asked to open Microsoft Word Document files: "
                  "the session bus, through which programs in a sandbox ask its portal, is not "
                  "there.\n"))
            << press.output().toStdString();
        for (const char *word : { "GDBus", "org.", "Error", "portal is not available" })
            EXPECT_FALSE(press.output().contains(word)) << press.output().toStdString();
        EXPECT_EQ(press.errors().toStdString(), "");
        return;
    }
    ASSERT_TRUE(waitFor([&] { return !portal->requests().isEmpty(); }, 30000))
        << "the portal was not asked; the press printed: " << press.output().toStdString();
    const QByteArray request = portal->requests();
    EXPECT_TRUE(request.startsWith("OpenFile parent=x11:")) << request.toStdString();
    EXPECT_TRUE(request.endsWith(QByteArray(' ' + target + '\n'))) << request.toStdString();
    EXPECT_FALSE(press.output().contains("notice")) << press.output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sandboxes, Sandboxed,
    testing::Values(
        SandboxCase { "FlatpakLike", "GTK_USE_PORTAL", "1", SandboxCase::Bus::WithPortal },
        SandboxCase { "Snap", "SNAP", "/snap/qorvane/1", SandboxCase::Bus::WithPortal },
        SandboxCase {
            "FlatpakLikeWithoutPortal", "GTK_USE_PORTAL", "1", SandboxCase::Bus::WithoutPortal },
        SandboxCase {
            "SnapWithoutPortal", "SNAP", "/snap/qorvane/1", SandboxCase::Bus::WithoutPortal },
        SandboxCase { "FlatpakLikeWithoutBus", "GTK_USE_PORTAL", "1", SandboxCase::Bus::None },
        SandboxCase { "SnapWithoutBus", "SNAP", "/snap/qorvane/1", SandboxCase::Bus::None },
        SandboxCase { "FlatpakLikeWithDeadBus", "GTK_USE_PORTAL", "1", SandboxCase::Bus::Dead },
        SandboxCase { "SnapWithDeadBus", "SNAP", "/snap/qorvane/1", SandboxCase::Bus::Dead }),
    [](const testing::TestParamInfo<SandboxCase> &c) { return std::string(c.param.name); });

// An ordinary user's press of a file that another program holds open, or that belongs to
// another owner: the kernel grants the write lease only to the file's owner, so a file of
// another owner is never known to be free and is left alone, held or not.
TEST_F(AsAnOrdinaryUser, NoFileOpenElsewhereIsOverwritten)
{
    const struct
    {
        const char *what;
        bool usersOwn;
        bool held;
        bool written;
    } cases[] = {
        { "another owner's file the user may write, held open", false, true, false },
        { "another owner's file the user may write, not held", false, false, false },
        { "the user's own file, held open", true, true, false },
        { "the user's own file, not held", true, false, true },
    };
    const TDocumentEntry &entry = DocumentCatalogue.Row(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TemporaryHome home;
        ASSERT_TRUE(QDir().mkpath(extractionFolder()));
        ASSERT_TRUE(chownPath(home.path(), uid, gid));
        ASSERT_TRUE(chownPath(extractionFolder(), uid, gid));
        const QByteArray before = "the copy already there";
        ASSERT_TRUE(writeFile(targetPath(entry), before));
        // Group-writable for the user either way.
        ASSERT_TRUE(chownPath(targetPath(entry), c.usersOwn ? uid : 0, gid));
        ASSERT_EQ(::chmod(QFile::encodeName(targetPath(entry)).constData(), 0664), 0);

        std::optional<HolderProcess> holder;
        if (c.held) {
            holder.emplace(targetPath(entry), O_RDWR);
            ASSERT_TRUE(holder->running());
        }
        QByteArray output;
        const int exitCode = press({ QStringLiteral("--row"), QStringLiteral("1") },
            environmentWithHome(home.path()), &output);

        if (c.written) {
            EXPECT_EQ(exitCode, 0) << output.toStdString();
            EXPECT_EQ(readFile(targetPath(entry)), embeddedDocument(entry.ResourceName));
        } else {
            EXPECT_EQ(exitCode, 1) << output.toStdString();
            EXPECT_TRUE(output.contains(QByteArray(
                "error: Cannot create file " + QFile::encodeName(targetPath(entry)) + '\n')))
                << output.toStdString();
            EXPECT_TRUE(output.contains("open descriptors: 0\n")) << output.toStdString();
            EXPECT_EQ(readFile(targetPath(entry)), before);
        }
    }
}

// An ordinary user whose umask takes the owner's write bit: the folder and the file the press
// makes are the program's own and get written; the next press finds a read-only file.
TEST_F(AsAnOrdinaryUser, UmaskWithoutWriteBitsStillWritesTheNewFile)
{
    const TemporaryHome home;
    ASSERT_TRUE(chownPath(home.path(), uid, gid));
    const TDocumentEntry &entry = DocumentCatalogue.Row(3);
    const QStringList arguments { QStringLiteral("--umask"), QStringLiteral("0222"),
        QStringLiteral("--row"), QStringLiteral("3") };

    QByteArray output;
    EXPECT_EQ(press(arguments, environmentWithHome(home.path()), &output), 0)
        << output.toStdString();
    EXPECT_EQ(readFile(targetPath(entry)), embeddedDocument(entry.ResourceName));
    EXPECT_EQ(fileMode(targetPath(entry)), 0444u);

    EXPECT_EQ(press(arguments, environmentWithHome(home.path()), &output), 1)
        << output.toStdString();
    EXPECT_TRUE(output.contains(
        QByteArray("error: Cannot create file " + QFile::encodeName(targetPath(entry)) + '\n')))
        << output.toStdString();
    EXPECT_EQ(readFile(targetPath(entry)), embeddedDocument(entry.ResourceName));
}

// An ordinary user with HOME unset or empty: the home folder is the one of the user's account.
TEST_F(AsAnOrdinaryUser, WithoutHomeTheAccountsHomeFolderIsUsed)
{
    const QByteArray expected = "target: " + accountHome + "/Qorvane/"
        + QFile::encodeName(qs(DocumentCatalogue.Row(4).FileName)) + '\n';
    for (const std::optional<QString> &home :
        { std::optional<QString>(), std::optional(QString()) }) {
        SCOPED_TRACE(home ? "HOME empty" : "HOME unset");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (home)
            environment.insert(QStringLiteral("HOME"), *home);
        else
            environment.remove(QStringLiteral("HOME"));
        QByteArray output;
        press({ QStringLiteral("--row"), QStringLiteral("4") }, environment, &output);
        EXPECT_TRUE(output.contains(expected)) << output.toStdString();
    }
}

// A home folder whose name is not UTF-8: the document is written under those very bytes and the
// real opener receives them. The session is a GNOME one, where xdg-open hands the file to gio:
// with no desktop named, xdg-open types the file with perl's mimetype, which gives up on a name
// that is not text in the locale's encoding.
TEST(ExtractAndOpenInAProcess, HomeFolderThatIsNotUtf8IsWrittenAndOpened)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        << "Xvfb is not installed (scripts/test installs it)";
    const Xvfb server;
    ASSERT_TRUE(server.running()) << "Xvfb did not start";

    const TemporaryHome parent;
    const QByteArray home = QFile::encodeName(parent.path()) + "/h\377bad";
    ASSERT_EQ(::mkdir(home.constData(), 0700), 0);
    // Qt names files with text, so it cannot remove this folder with the rest.
    struct Remove
    {
        std::string path;
        ~Remove() { std::filesystem::remove_all(path); }
    } remove { home.toStdString() };
    const TestOpener opener(parent.path() + u"/opener", false);
    // QProcessEnvironment keeps the bytes of what it takes from the process's own environment.
    qputenv("HOME", home);
    const QProcessEnvironment environment
        = opener.environment(QString::fromStdString(server.display()), QString());
    qputenv("HOME", QFile::encodeName(parent.path()));

    // The opener finishes its work in the event loop, which the helper goes on running.
    RunningPress press(environment, { QStringLiteral("--row"), QStringLiteral("3") });
    ASSERT_TRUE(press.printed("ok")) << press.output().toStdString();

    const QByteArray target
        = home + "/Qorvane/" + QFile::encodeName(qs(DocumentCatalogue.Row(3).FileName));
    EXPECT_EQ(readFileBytes(target), embeddedDocument(u"DOC3"));
    EXPECT_TRUE(waitFor([&] { return !opener.requests().isEmpty(); }, 30000))
        << "the handler was never started";
    EXPECT_EQ(opener.requests(), target + '\n');
}
