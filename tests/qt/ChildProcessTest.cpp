// SPDX-License-Identifier: MIT
// The tests' own hold on the processes they start, which the opener tests rely on to end a
// handler that the desktop's opener started detached.

#include "testkit/ChildProcess.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The parent of a process, from /proc; 0 when the process is gone.
pid_t parentOf(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 && fields.at(0) != "Z" ? static_cast<pid_t>(fields.at(1).toInt()) : 0;
}

} // namespace

// A shell that starts a program in the background and exits at once, as xdg-open is started.
TEST(ChildProcesses, DetachedGrandchildIsAdoptedAndEndedWithTheTest)
{
    QProcess shell;
    shell.start(
        QStringLiteral("sh"), { QStringLiteral("-c"), QStringLiteral("sleep 600 & echo $!") });
    ASSERT_TRUE(shell.waitForFinished(10000));
    const pid_t orphan = static_cast<pid_t>(shell.readAllStandardOutput().trimmed().toInt());
    ASSERT_GT(orphan, 0);

    EXPECT_EQ(parentOf(orphan), ::getpid()) << "the orphan went to another reaper";
    EndDescendants();
    EXPECT_EQ(parentOf(orphan), 0) << "the orphan is still running";
}
