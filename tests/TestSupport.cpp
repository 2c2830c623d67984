// SPDX-License-Identifier: MIT
#include "TestSupport.h"

#include "platform/ShellExecute.h"
#include "resources/TResourceStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

// Handed to the children started with posix_spawnp, which thus see the environment as it is at
// that moment, including a HOME changed by TemporaryHome.
extern char **environ;

// The old HOME is read before the body replaces it. The variable belongs to the whole process, so
// everything that reads it meanwhile sees the temporary folder.
TemporaryHome::TemporaryHome()
    : m_previous(qgetenv("HOME"))
{
    qputenv("HOME", QFile::encodeName(m_dir.path()));
}

TemporaryHome::~TemporaryHome()
{
    qputenv("HOME", m_previous);
}

// The handler keeps a pointer to this object, which therefore has to stay where it is for as long
// as the handler is installed.
OpenerCapture::OpenerCapture()
{
    SetShellExecuteHandler(
        [this](WId, const QString &fileName) { open(QUrl::fromLocalFile(fileName)); });
}

OpenerCapture::~OpenerCapture()
{
    // Takes the handler out before the object it points to is gone. It installs an empty one, not
    // an earlier one, so captures cannot be nested.
    SetShellExecuteHandler({});
}

void OpenerCapture::open(const QUrl &url)
{
    requests.append(url);
}

// Ends a child and reaps it, so that no zombie is left. A pid of 0 or below means there is no
// child, and must not reach kill, which would take 0 as the caller's process group and -1 as every
// process it may signal.
static void stopChild(pid_t pid, int signal = SIGKILL)
{
    if (pid <= 0)
        return;
    ::kill(pid, signal);
    // Xvfb removes its lock file and socket on SIGTERM; a killed one leaves them behind for the
    // next server to race over. It gets a few seconds before it is forced.
    int status = 0;
    // 250 rounds of 20 ms, about 5 seconds.
    for (int i = 0; i < 250; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return;
        ::usleep(20000);
    }
    ::kill(pid, SIGKILL);
    // After SIGKILL the end is certain, so this wait may block; it is repeated only when a signal
    // interrupts it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
}

// Has another process keep the file open: the child gets it as its standard input, opened in the
// child, so the test process itself never holds a descriptor of it.
HolderProcess::HolderProcess(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, path.constData(), O_RDONLY, 0);
    // Writable arrays, because argv takes pointers to non-const char. The 600 seconds limit how
    // long a child survives if the destructor never runs.
    char sleepName[] = "sleep";
    char duration[] = "600";
    char *argv[] = { sleepName, duration, nullptr };
    // glibc's posix_spawn returns once the child has exec'd, so the file is open by then.
    if (posix_spawnp(&m_pid, "sleep", &actions, nullptr, argv, environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

HolderProcess::~HolderProcess()
{
    // SIGKILL by default, as sleep has nothing to tidy up.
    stopChild(m_pid);
}

// Starts a program that writes a line to its descriptor 3 once it is ready; returns that line,
// empty when the program could not be started or said nothing.
static QByteArray spawnReporting(std::vector<std::string> arguments, pid_t *pid)
{
    *pid = -1;
    int fds[2];
    // Close-on-exec on both ends keeps them out of the started program, which is to have
    // descriptor 3 and nothing else of the pipe.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    // Above 3, so that handing it to the child as descriptor 3 cannot clash with either end.
    const int writeEnd = ::fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
    ::close(fds[1]);
    fds[1] = writeEnd;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 does not inherit close-on-exec, so descriptor 3 stays open in the
    // program.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    std::vector<char *> argv;
    // The pointers lead into the strings of arguments, a copy owned by this function, which must
    // stay unchanged until the program is started.
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // This process's own write end is closed by now. Left open, it would keep the pipe from ever
    // reaching its end, and the loop below would hang if the program exited without a word.
    if (spawned != 0) {
        *pid = -1;
        ::close(fds[0]);
        return {};
    }
    QByteArray line;
    char c = 0;
    // Byte by byte, so that it stops at the line's end without waiting for the program, which
    // keeps running, to close the pipe.
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        line.append(c);
    ::close(fds[0]);
    // A program that gave no line is of no use to the caller: it is stopped, and pid is set to -1
    // so that the destructors' stopChild does nothing.
    if (line.isEmpty()) {
        stopChild(*pid, SIGTERM);
        *pid = -1;
    }
    return line;
}

Xvfb::Xvfb()
{
    // Without -noreset the server resets whenever its last client leaves, and drops a client
    // that connects meanwhile: the tests' own short connections would make the program's first
    // connection fail now and then. Xvfb writes its display number once it accepts connections.
    const QByteArray number = spawnReporting({ "Xvfb", "-displayfd", "3", "-screen", "0",
                                                 "1280x1024x24", "-nolisten", "tcp", "-noreset" },
        &m_pid);
    // The server picks a free display itself and reports its number: "99" becomes ":99". If it did
    // not start, the display stays empty.
    if (!number.isEmpty())
        m_display = u':' + QString::fromLatin1(number);
}

Xvfb::~Xvfb()
{
    stopChild(m_pid, SIGTERM);
}

Weston::Weston(const QString &runtimeFolder)
    : m_runtimeFolder(runtimeFolder)
{
    QDir().mkpath(runtimeFolder);
    // The runtime folder has to be accessible to its owner alone, as the XDG rules for
    // XDG_RUNTIME_DIR demand.
    QFile::setPermissions(runtimeFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString name = QStringLiteral("qorvane-test-wayland");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    // With both variables gone the compositor cannot find the display of the session the tests run
    // in.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("DISPLAY"));
    m_process.setProcessEnvironment(environment);
    m_process.setStandardOutputFile(runtimeFolder + u"/weston.log");
    m_process.setStandardErrorFile(runtimeFolder + u"/weston.log");
    m_process.start(QStringLiteral("weston"),
        { QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=") + name,
            QStringLiteral("--idle-time=0"), QStringLiteral("--no-config") });
    // It takes connections once its socket is there.
    if (m_process.waitForStarted()
        && waitFor(
            [&] {
                // Also ends the wait when the process is gone, so a failed start does not cost the
                // full 30 seconds. That is why the state is checked once more before m_socket is
                // set; it stays empty on failure.
                return QFileInfo::exists(runtimeFolder + u'/' + name)
                    || m_process.state() != QProcess::Running;
            },
            30000)
        && m_process.state() == QProcess::Running)
        m_socket = name;
}

Weston::~Weston()
{
    // Asks first and forces after 5 seconds. It waits in either case, so the process has ended
    // before its QProcess is destroyed.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
}

StopOnExit::~StopOnExit()
{
    // Runs whenever the scope is left, also when a failed assertion returns from the test early.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

SessionBus::SessionBus()
{
    // --nofork keeps the daemon in the process that was started, so m_pid is the one to stop. The
    // address comes back as the line on descriptor 3 and is empty if the daemon did not start.
    m_address = QString::fromUtf8(spawnReporting(
        { "dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address=3" }, &m_pid));
}

SessionBus::~SessionBus()
{
    stopChild(m_pid, SIGTERM);
}

FakeDesktopServices::FakeDesktopServices(
    const SessionBus &bus, const QString &log, const QStringList &services)
    : m_log(log)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the child alone; the test's own process keeps its bus address.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    m_process.setProcessEnvironment(environment);
    // Error messages go straight to the test's output, while standard output is left for the
    // "ready" line. Any other first line, or none within 30 seconds, gets the process killed.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(QORVANE_FAKE_DESKTOP), QStringList { log } + services);
    // Ready once it owns its names.
    if (!m_process.waitForReadyRead(30000) || m_process.readLine() != "ready\n")
        m_process.kill();
}

FakeDesktopServices::~FakeDesktopServices()
{
    m_process.kill();
    m_process.waitForFinished();
}

QByteArray FakeDesktopServices::requests() const
{
    // Empty until the first request, since the log file is not created before then.
    return readFile(m_log);
}

// Builds a small desktop configuration under root: a script that logs its argument, a desktop
// entry that runs it, and a list making that entry the default for mimeType. It takes effect only
// in processes started with environment().
TestOpener::TestOpener(const QString &root, bool held, const QByteArray &mimeType)
    : m_root(root)
{
    const QByteArray handler = QFile::encodeName(root + u"/handler.sh");
    const QByteArray release = QFile::encodeName(root + u"/release");
    QDir().mkpath(root + u"/data/applications");
    QDir().mkpath(root + u"/config");
    // The script appends its first argument as one line. The log's path stands in single quotes,
    // so root may contain spaces but no single quote.
    QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(log()) + "'\n";
    // A held handler looks for the release file every 0.1 seconds, up to 600 times, so it ends
    // after about a minute even if nobody releases it.
    if (held)
        script += "for i in $(seq 600); do [ -e '" + release + "' ] && exit 0; sleep 0.1; done\n";
    writeFile(QString::fromUtf8(handler), script);
    // A newly written file is not executable, and the desktop entry runs the script directly.
    QFile::setPermissions(
        QString::fromUtf8(handler), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // %f hands over one local path, not a URL, so that is the form in which requests are logged.
    writeFile(root + u"/data/applications/qorvane-test-opener.desktop",
        "[Desktop Entry]\nType=Application\nName=Test opener\nExec=" + handler
            + " %f\nMimeType=" + mimeType + ";\nNoDisplay=true\n");
    writeFile(root + u"/config/mimeapps.list",
        "[Default Applications]\n" + mimeType + "=qorvane-test-opener.desktop\n");
}

TestOpener::~TestOpener()
{
    // Lets a handler that is still held end at its next look instead of outliving the test.
    release();
}

QProcessEnvironment TestOpener::environment(
    const QString &display, const QString &home, bool systemApplications) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_root + u"/data");
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root + u"/config");
    // xdg-open needs a UTF-8 locale for Cyrillic names, and the generic desktop's path.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Keeps programs away from the real session's desktop services. A test that wants a bus adds
    // its own address to the result.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // Replaces the system-wide folders with nearly empty ones, so installed applications are not
    // found there and the test's handler has no rivals. The MIME database is linked in, because
    // file types must still be recognised. On a second call the link already exists and creating
    // it again merely fails.
    if (!systemApplications) {
        QDir().mkpath(m_root + u"/share");
        QDir().mkpath(m_root + u"/config-dirs");
        QFile::link(QStringLiteral("/usr/share/mime"), m_root + u"/share/mime");
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), m_root + u"/share");
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_root + u"/config-dirs");
    }
    return environment;
}

QByteArray TestOpener::requests() const
{
    return readFile(log());
}

void TestOpener::release() const
{
    // The file's existence is the signal; its content stays empty.
    writeFile(m_root + u"/release", {});
}

// Sends what a window manager sends when the user clicks the close button, so the program can run
// its own closing code. True means the event was sent, not that the window has closed.
bool closeWindow(const QString &display, quint64 window)
{
    Display *x = XOpenDisplay(display.toLatin1().constData());
    if (!x)
        return false;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    // Format 32 makes the server read the data as the long values set below, whatever the size of
    // long.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window.
    const bool sent = XSendEvent(x, static_cast<Window>(window), False, NoEventMask, &event) != 0;
    XFlush(x);
    XCloseDisplay(x);
    return sent;
}

QList<quint64> findWindows(const QString &display, const QString &title)
{
    QList<quint64> found;
    Display *x = XOpenDisplay(display.toLatin1().constData());
    if (!x)
        return found;
    const Atom netName = XInternAtom(x, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    // Lists the root's direct children only. A window that a window manager has put inside a frame
    // of its own would not be among them.
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes {};
            // Passes over windows that are not on screen, and those whose attributes cannot be
            // read.
            if (!XGetWindowAttributes(x, children[i], &attributes)
                || attributes.map_state != IsViewable)
                continue;
            Atom type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char *name = nullptr;
            // The length counts units of 4 bytes, so up to 4096 bytes of the title are read.
            // Without such a property name stays null and the window is skipped.
            if (XGetWindowProperty(x, children[i], netName, 0, 1024, False, utf8, &type, &format,
                    &items, &after, &name)
                    == Success
                && name) {
                // The property consists of single bytes, so items is the title's length in bytes,
                // not in characters.
                if (QString::fromUtf8(
                        reinterpret_cast<const char *>(name), static_cast<qsizetype>(items))
                    == title)
                    found.append(children[i]);
                XFree(name);
            }
        }
        XFree(children);
    }
    XCloseDisplay(x);
    return found;
}

QByteArray embeddedDocument(QLatin1StringView name)
{
    const TResourceStream stream(name, QStringLiteral("FILE"));
    // Copies the bytes, because the stream they belong to is destroyed on return.
    return QByteArray(stream.Memory(), stream.Size());
}

// Gives the same empty result for an empty file and for one that cannot be opened; fileExists
// tells a missing file apart.
QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Replaces what the file held. It does not create folders, so callers make them first.
bool writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

bool fileExists(const QString &fileName)
{
    return QFileInfo::exists(fileName);
}

int openDescriptorsOf(const QString &fileName)
{
    // The links in /proc hold paths with all symbolic links resolved, so the name has to be
    // brought to that form before comparing. A file that does not exist has no such form and
    // counts as 0.
    const QString wanted = QFileInfo(fileName).canonicalFilePath();
    if (wanted.isEmpty())
        return 0;
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    const QStringList entries
        = fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
    for (const QString &entry : entries) {
        if (QFileInfo(fds.filePath(entry)).symLinkTarget() == wanted)
            ++count;
    }
    return count;
}

// The kernel's count of write calls made by this whole process since it started, so only the
// difference between two readings is of use. Gives -1 when the count cannot be read.
qint64 writeCallsSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = io.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // "syscw: 42" without its first 6 characters is " 42", which gives 42.
        if (line.startsWith("syscw:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

QByteArray toWindows1251(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    iconv_t converter = iconv_open("CP1251", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return {};
    // More than enough, as CP1251 needs one byte where UTF-8 needs one or more. "№ 79" is 6 bytes
    // in UTF-8, so the buffer has 16; 4 are used, 12 are left over, and the truncation below cuts
    // it to 4.
    QByteArray out(utf8.size() * 2 + 4, '\0');
    char *in = const_cast<char *>(utf8.constData());
    size_t inLeft = static_cast<size_t>(utf8.size());
    char *outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    const size_t converted = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    // All or nothing: a character that CP1251 lacks makes the result empty, never shortened. The
    // converter is closed before this check, so both ways out release it.
    if (converted == static_cast<size_t>(-1))
        return {};
    out.truncate(out.size() - static_cast<qsizetype>(outLeft));
    return out;
}

// Gives the exit code, or -1 when the program could not be started, crashed or ran out of time. In
// the last case it is killed and output is left as it was.
int runProgram(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment, QByteArray *output, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Standard output and standard error arrive together in output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (output)
        *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
