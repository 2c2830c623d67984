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

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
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
            { QStringLiteral("--file-size-limit"), QString::number(limit), QStringLiteral("--row"),
                QStringLiteral("2") },
            environmentWithHome(home.path()), &output);

        EXPECT_EQ(exitCode, 1) << output.toStdString();
        EXPECT_TRUE(output.contains("error: Stream write error\n")) << output.toStdString();
        EXPECT_TRUE(output.contains("open descriptors: 0\n")) << output.toStdString();
        // The file stays, truncated, holding the bytes that were written.
        EXPECT_EQ(readFile(targetPath(entry)), embeddedDocument(entry.ResourceName).left(limit));
    }
}

TEST(ExtractAndOpenInAProcess, FileSizeLimitOfZeroStillWritesAnEmptyDocument)
{
    const TemporaryHome home;
    QByteArray output;
    const int exitCode = runProgram(pressHelper,
        { QStringLiteral("--file-size-limit"), QStringLiteral("0"), QStringLiteral("EMPTY"),
            QStringLiteral("Empty.doc") },
        environmentWithHome(home.path()), &output);
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    EXPECT_EQ(QFileInfo(extractionFolder() + u"/Empty.doc").size(), 0);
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

// The real opener of a plain X11 session, with a handler of the test's own registered for
// Word documents. The handler holds on until the test lets it go, so the press returning
// first shows that the program does not wait for it.
TEST(ExtractAndOpenInAProcess, RealDesktopOpenerReceivesTheExactPath)
{
    for (const char *tool : { "xdg-open", "Xvfb", "mimetype" })
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " is not installed (scripts/test installs it)";
    const Xvfb server;
    ASSERT_TRUE(server.running()) << "Xvfb did not start";

    const TemporaryHome home;
    const TestOpener opener(home.path() + u"/opener", true);
    const QProcessEnvironment environment
        = opener.environment(QString::fromStdString(server.display()), home.path());

    QByteArray output;
    const int exitCode = runProgram(
        pressHelper, { QStringLiteral("--row"), QStringLiteral("3") }, environment, &output);
    ASSERT_EQ(exitCode, 0) << output.toStdString();

    const QString target = targetPath(DocumentCatalogue.Row(3));
    EXPECT_EQ(readFile(target), embeddedDocument(u"DOC3"));
    EXPECT_TRUE(waitFor([&] { return !opener.requests().isEmpty(); }, 30000))
        << "the handler was never started";
    EXPECT_EQ(opener.requests(), QFile::encodeName(target) + '\n');
}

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
    for (const char *tool : { "xdg-open", "Xvfb", "gio" })
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " is not installed (scripts/test installs it)";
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
    QProcessEnvironment environment
        = opener.environment(QString::fromStdString(server.display()), QString());
    qputenv("HOME", QFile::encodeName(parent.path()));
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));

    QByteArray output;
    const int exitCode = runProgram(
        pressHelper, { QStringLiteral("--row"), QStringLiteral("3") }, environment, &output);
    ASSERT_EQ(exitCode, 0) << output.toStdString();

    const QByteArray target
        = home + "/Qorvane/" + QFile::encodeName(qs(DocumentCatalogue.Row(3).FileName));
    EXPECT_EQ(readFileBytes(target), embeddedDocument(u"DOC3"));
    EXPECT_TRUE(waitFor([&] { return !opener.requests().isEmpty(); }, 30000))
        << "the handler was never started";
    EXPECT_EQ(opener.requests(), target + '\n');
}
