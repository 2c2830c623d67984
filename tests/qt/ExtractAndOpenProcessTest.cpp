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
#include <unistd.h>

#include <csignal>

namespace {

const QString pressHelper = QStringLiteral(QORVANE_PRESS_HELPER);

QProcessEnvironment environmentWithHome(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    return environment;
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

// A disk that fills up during the write: here a file size limit on the pressing process.
TEST(ExtractAndOpenInAProcess, ShortWriteFailsAndLeavesTheTruncatedFile)
{
    const TemporaryHome home;
    const TDocumentEntry &entry = DocumentCatalogue.Row(2);
    ASSERT_TRUE(QDir().mkpath(extractionFolder()));
    ASSERT_TRUE(writeFile(targetPath(entry), QByteArray(200000, 'o')));
    const qint64 limit = 4096;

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
