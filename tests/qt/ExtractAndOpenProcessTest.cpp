// SPDX-License-Identifier: MIT
// Presses that need a process of their own or a real program on the other side.

#include "TestSupport.h"
#include "core/Exception.h"
#include "documents/ExtractAndOpen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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
// prints collected.
class RunningPress
{
public:
    RunningPress(const QProcessEnvironment &environment, const QStringList &arguments)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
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

private:
    QProcess m_process;
    QByteArray m_output;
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
    EXPECT_TRUE(press.output().contains(" Word Document files could not be started: the desktop "
                                        "does not know how to start it.\n"))
        << press.output().toStdString();
    EXPECT_FALSE(press.output().contains("org.")) << press.output().toStdString();
    EXPECT_FALSE(press.output().contains("DBus")) << press.output().toStdString();
    EXPECT_EQ(readFile(target), embeddedDocument(u"DOC4"));
}

INSTANTIATE_TEST_SUITE_P(Locales, ExtractAndOpenUnderLocale, testing::Values("C.UTF-8", "C"),
    [](const testing::TestParamInfo<const char *> &locale) {
        return locale.param == std::string_view("C") ? std::string("C") : std::string("CUtf8");
    });

// A handler that cannot be executed gets the notice with the reason the system gave: its
// script's interpreter is missing, or is not a program. One that starts and then fails at once
// has started, and gets none.
struct UnstartableCase
{
    const char *name;
    QByteArray script;
    // What the notice gives as the reason; empty when there must be no notice.
    QByteArray reason;
};

class UnstartableHandler : public OnATestDesktop,
                           public testing::WithParamInterface<UnstartableCase>
{
};

TEST_P(UnstartableHandler, GetsTheNoticeWithTheReasonOnlyWhenItsExecFails)
{
    const UnstartableCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(
        start({ .handledType = "inode/directory", .systemApplications = false }));
    const QString handler = openerFolder() + u"/unstartable.sh";
    const QString started = openerFolder() + u"/started";
    ASSERT_TRUE(writeFile(openerFolder() + u"/not-a-program", "plain text\n"));
    QByteArray script = c.script;
    script.replace("FOLDER", QFile::encodeName(openerFolder()));
    ASSERT_TRUE(writeFile(handler, script));
    ASSERT_TRUE(QFile::setPermissions(handler, QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_NO_FATAL_FAILURE(setUpApplication(
        "qorvane-test-unstartable.desktop", "Exec=" + QFile::encodeName(handler) + " %f\n"));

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
    const QByteArray reason = "text The application set up to open Microsoft Word Document files "
                              "could not be started: its program "
        + QFile::encodeName(handler) + " could not be run " + c.reason + ".\n";
    EXPECT_TRUE(press.output().contains(reason)) << press.output().toStdString();
    EXPECT_TRUE(
        press.output().contains(QByteArray("text The document was saved as " + target.toUtf8())))
        << press.output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Handlers, UnstartableHandler,
    testing::Values(UnstartableCase { "InterpreterMissing", "#!/nonexistent/interpreter\n",
                        "(No such file or directory)" },
        UnstartableCase {
            "InterpreterNotAProgram", "#!FOLDER/not-a-program\n", "(Permission denied)" },
        UnstartableCase { "StartsAndFailsAtOnce", "#!/bin/sh\n: > FOLDER/started\nexit 1\n", {} }),
    [](const testing::TestParamInfo<UnstartableCase> &c) { return std::string(c.param.name); });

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
// portal the notice says that, in words a user reads.
struct SandboxCase
{
    const char *name;
    const char *variable;
    const char *value;
    bool portal;
};

class Sandboxed : public OnATestDesktop, public testing::WithParamInterface<SandboxCase>
{
};

TEST_P(Sandboxed, PressGoesThroughTheDesktopPortal)
{
    const SandboxCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(
        start({ .handledType = "inode/directory", .systemApplications = false, .bus = true }));
    environment.insert(QString::fromLatin1(c.variable), QString::fromLatin1(c.value));
    std::optional<FakeDesktopServices> portal;
    if (c.portal) {
        portal.emplace(
            *bus, home->path() + u"/portal.log", QStringList { QStringLiteral("--portal") });
        ASSERT_TRUE(portal->running()) << "the portal did not start";
    }

    RunningPress press(environment,
        { QStringLiteral("--owner-window"), QStringLiteral("--print-notices"),
            QStringLiteral("--row"), QStringLiteral("1") });
    ASSERT_TRUE(press.printed("ok")) << press.output().toStdString();
    const QByteArray target = QFile::encodeName(targetPath(DocumentCatalogue.Row(1)));
    if (!c.portal) {
        ASSERT_TRUE(press.printed("text The document was saved as " + target))
            << press.output().toStdString();
        EXPECT_TRUE(press.output().contains(
            "text The desktop could not be asked to open Microsoft Word Document files: its "
            "portal, which opens documents for programs in a sandbox, is not there.\n"))
            << press.output().toStdString();
        for (const char *word : { "GDBus", "org.", "Error" })
            EXPECT_FALSE(press.output().contains(word)) << press.output().toStdString();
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
    testing::Values(SandboxCase { "FlatpakLike", "GTK_USE_PORTAL", "1", true },
        SandboxCase { "Snap", "SNAP", "/snap/qorvane/1", true },
        SandboxCase { "FlatpakLikeWithoutPortal", "GTK_USE_PORTAL", "1", false },
        SandboxCase { "SnapWithoutPortal", "SNAP", "/snap/qorvane/1", false }),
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
