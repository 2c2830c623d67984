// SPDX-License-Identifier: MIT
#pragma once

#include "documents/DocumentCatalogue.h"
#include "testkit/Xvfb.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <fcntl.h>
#include <sys/types.h>

#include <string_view>

// Points HOME at a fresh folder for the lifetime of the object, so that the extraction folder
// of every test is its own.
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

// A file as another program finds it at one moment: how many descriptors of this process still
// refer to it and, unless a write lease keeps others out, its bytes.
struct FileSeen
{
    int openDescriptors = 0;
    bool readable = false;
    QByteArray bytes;
};
FileSeen seeFile(const QString &fileName);

// Receives what the program asks the desktop to open, in place of the desktop's opener, and
// looks at the file at that moment, as the opener would.
class OpenerCapture : public QObject
{
    Q_OBJECT
public:
    OpenerCapture();
    ~OpenerCapture() override;

    QList<QUrl> requests;
    // The file of each request, as it was when the request came.
    QList<FileSeen> filesSeen;

public Q_SLOTS:
    void open(const QUrl &url);
};

// Closes every message box that stays open longer than a test takes to answer the boxes it
// expects, and fails the running test: a box nobody answers would block it until its time-out.
class UnansweredBoxWatch : public QObject
{
    Q_OBJECT
public:
    explicit UnansweredBoxWatch(int graceMs);

private:
    void look();

    int m_graceMs;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

// Another program holding a file open, for reading unless told otherwise: a child process with
// the file as its stdin.
class HolderProcess
{
public:
    explicit HolderProcess(const QString &fileName, int openFlags = O_RDONLY);
    ~HolderProcess();

    bool running() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

// A headless Weston compositor of the test's own, without XWayland, its socket in a runtime
// folder of its own.
class Weston
{
public:
    explicit Weston(const QString &runtimeFolder);
    ~Weston();

    bool running() const { return m_process.state() == QProcess::Running && !m_socket.isEmpty(); }
    // What WAYLAND_DISPLAY names, with XDG_RUNTIME_DIR set to runtimeFolder().
    QString socket() const { return m_socket; }
    QString runtimeFolder() const { return m_runtimeFolder; }

private:
    QString m_runtimeFolder;
    QString m_socket;
    QProcess m_process;
};

// A headless sway compositor of the test's own, without XWayland, in a folder of its own that
// goes with it. Sway refuses to run as root: run by root, it runs as nobody. Its windows keep
// the focus where it is when they map, and take it when they ask with an activation token the
// compositor gave for a press.
class Sway
{
public:
    Sway();
    ~Sway();

    bool running() const { return m_process.state() == QProcess::Running && !m_socket.isEmpty(); }
    // What WAYLAND_DISPLAY names: an absolute path, which a program reaches whatever its
    // XDG_RUNTIME_DIR.
    QString socket() const { return m_socket; }
    // A command to the compositor (swaymsg), such as "[title=...] focus"; whether it succeeded.
    bool command(const QString &command) const;
    // The title of the window that has the focus; empty when none has.
    QString focusedTitle() const;
    // Whether a window with this title is mapped.
    bool shows(const QString &title) const;
    // Keys typed into the window that has the focus (wtype's -k names), as the seat's keyboard.
    bool typeKeys(const QStringList &keys) const;

private:
    QProcessEnvironment clientEnvironment() const;
    QByteArray message(const QString &type) const;

    QTemporaryDir m_dir;
    QString m_socket;
    QString m_ipcSocket;
    QProcess m_process;
    // A virtual keyboard that stays from the start, so that every client has its keyboard by
    // the time keys are typed: keys on a keyboard that comes and goes with them can arrive
    // before the client has bound it.
    QProcess m_keyboard;
};

// A session bus of the test's own (dbus-daemon --session). With a service folder, it starts the
// services described there (and no others), and waits for one to claim its name for
// activationTimeoutMs.
class SessionBus
{
public:
    SessionBus();
    SessionBus(const QString &serviceFolder, int activationTimeoutMs);
    ~SessionBus();

    bool running() const { return m_pid > 0; }
    QString address() const { return m_address; }

private:
    pid_t m_pid = -1;
    QString m_address;
};

// The desktop's file manager and portal on a test's session bus (qorvane_fake_desktop), as
// real D-Bus services that log each request they get.
class FakeDesktopServices
{
public:
    // services: "--file-manager", "--portal", "--press" CAPTION.
    FakeDesktopServices(const SessionBus &bus, const QString &log, const QStringList &services);
    ~FakeDesktopServices();

    bool running() const { return m_process.state() == QProcess::Running; }
    QByteArray requests() const;

private:
    QString m_log;
    QProcess m_process;
};

// A program of the build, started with its output on the test's (or as channels says, and what
// is not forwarded into errorFile when one is named), and killed at the end of the test should
// it still run.
class RunningProgram
{
public:
    RunningProgram(const QString &path, const QProcessEnvironment &environment,
        const QStringList &arguments = {},
        QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels,
        const QString &errorFile = {});
    ~RunningProgram();

    QProcess process;
};

// A handler of the test's own for Word documents (or another type), registered with the real
// desktop opener (GIO, and xdg-open alike) in the test's own data and config folders. It appends
// each path it is given to its log and keeps the environment it was started with; held, it then
// waits until released, as an office program stays open.
class TestOpener
{
public:
    TestOpener(const QString &root, bool held, const QByteArray &mimeType = "application/msword");
    ~TestOpener();

    // What a program with this home folder needs to reach this handler on the given X display.
    // An empty home keeps the test's own HOME, bytes and all. Without systemApplications, the
    // applications the machine has are out of sight (the MIME database stays), so that nothing
    // else handles any type.
    QProcessEnvironment environment(
        const QString &display, const QString &home, bool systemApplications = true) const;
    QString log() const { return m_root + u"/opened.log"; }
    QByteArray requests() const;
    // The environment of its last start, "NAME=value" entries.
    QByteArrayList startEnvironment() const;
    void release() const;

private:
    QString m_root;
};

// The visible top-level windows whose title is exactly this text, on that X display.
QList<quint64> findWindows(const QString &display, const QString &title);
bool closeWindow(const QString &display, quint64 window);

// The bytes of the document embedded under this name.
QByteArray embeddedDocument(std::u16string_view name);

// Text of the program, for comparing and printing with Qt.
inline QString qs(std::u16string_view text)
{
    return QStringView(text).toString();
}

// The program's folder and a row's file in it, as Qt names files.
QString extractionFolder();
QString targetPath(const TDocumentEntry &entry);

QByteArray readFile(const QString &fileName);
bool writeFile(const QString &fileName, const QByteArray &bytes);
bool fileExists(const QString &fileName);
// The file's permission bits (and set-id and sticky bits); 0 when it cannot be read.
mode_t fileMode(const QString &fileName);

// How many of this process's descriptors refer to the file.
int openDescriptorsOf(const QString &fileName);

// Write-like system calls this process has made so far (/proc/self/io).
qint64 writeCallsSoFar();

// The bytes of a text in Windows-1251, as a Russian Windows system names its files.
QByteArray toWindows1251(const QString &text);

// Waits up to timeoutMs for the predicate to hold, polling.
template<typename Predicate> bool waitFor(Predicate predicate, int timeoutMs);

// Runs a program of the build with the given environment; returns its exit code (-1 when it
// could not be run) and fills output with what it printed on stdout and stderr.
int runProgram(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment, QByteArray *output, int timeoutMs = 60000);

template<typename Predicate> bool waitFor(Predicate predicate, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!predicate()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}
