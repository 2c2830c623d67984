// SPDX-License-Identifier: MIT
#include "TestSupport.h"

#include "documents/ExtractAndOpen.h"
#include "platform/ShellExecuteHandler.h"
#include "platform/TResourceStream.h"
#include "testkit/ChildProcess.h"
#include "testkit/XDisplay.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QVariant>

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

// Provides the surroundings the Qt tests run in: a private home folder, a recording opener, a
// watch on message boxes, child processes such as a compositor, a session bus and fake services,
// and small file helpers. The classes tie each change or process to an object's lifetime, so
// objects that depend on one another must be nested, for instance services inside the bus they
// use. A server that fails to start is not reported here; it shows as an empty socket name or a
// process that is not running. Child processes need the global environ or an environment built
// here.
extern char **environ;

// The old value is read before HOME is replaced. The change holds for the whole process, and
// programs started with the system environment inherit it.
TemporaryHome::TemporaryHome()
    : m_previous(qgetenv("HOME"))
{
    qputenv("HOME", QFile::encodeName(m_dir.path()));
}

TemporaryHome::~TemporaryHome()
{
    qputenv("HOME", m_previous);
}

OpenerCapture::OpenerCapture()
{
    // The handler captures this object, so the object has to stay where it is until the destructor
    // takes the handler out.
    SetShellExecuteHandler([this](TWindowHandle, std::u16string_view fileName) {
        open(QUrl::fromLocalFile(qs(fileName)));
    });
}

OpenerCapture::~OpenerCapture()
{
    SetShellExecuteHandler({});
}

void OpenerCapture::open(const QUrl &url)
{
    requests.append(url);
    // The file is examined during the call, since its state may change soon after. Entries with
    // the same index in both lists belong to the same request.
    filesSeen.append(seeFile(url.toLocalFile()));
}

FileSeen seeFile(const QString &fileName)
{
    FileSeen seen;
    // Counted before the file is opened below, so that this function's own descriptor is not
    // included.
    seen.openDescriptors = openDescriptorsOf(fileName);
    // Without O_NONBLOCK, opening a file under this process's own write lease would wait for
    // the lease to be broken, which takes the kernel 45 seconds.
    const int fd
        = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A file that is missing, or whose lease is still being broken, leaves readable and bytes at
    // their initial values.
    if (fd < 0)
        return seen;
    QFile file;
    // On success the QFile owns the descriptor and closes it. If this open fails, ownership stays
    // here and the descriptor is closed by hand below.
    seen.readable = file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    if (seen.readable)
        seen.bytes = file.readAll();
    else
        ::close(fd);
    return seen;
}

UnansweredBoxWatch::UnansweredBoxWatch(int graceMs)
    : m_graceMs(graceMs)
{
    m_clock.start();
    // Timers fire inside a box's own event loop too, which is where a blocked test waits.
    connect(&m_timer, &QTimer::timeout, this, &UnansweredBoxWatch::look);
    // Boxes are looked at every 100 ms, so one may stay up slightly longer than the grace period.
    m_timer.start(100);
}

void UnansweredBoxWatch::look()
{
    // The time of first sight is stored on the box itself and vanishes with it, so no list of
    // boxes has to be kept.
    const char *seenAt = "qorvaneTestFirstSeen";
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (!box || !box->isVisible())
            continue;
        const QVariant first = box->property(seenAt);
        if (!first.isValid()) {
            box->setProperty(seenAt, m_clock.elapsed());
        } else if (m_clock.elapsed() - first.toLongLong() > m_graceMs) {
            // With a grace of 5000 ms, a box first seen at 1200 fails the test once the clock
            // passes 6200.
            ADD_FAILURE() << "a box nobody answered, closed after " << m_graceMs / 1000 << " s: \""
                          << box->windowTitle().toStdString() << "\": \""
                          << box->text().toStdString() << "\"";
            // Closing the box ends its event loop, so the blocked test carries on, already marked
            // as failed.
            box->reject();
        }
    }
}

// Keeps a file open in another process by making it the standard input of a sleep command. The
// sleep ends by itself after 600 seconds if nothing stops it earlier.
HolderProcess::HolderProcess(const QString &fileName, int openFlags)
{
    const QByteArray path = QFile::encodeName(fileName);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The final 0 is the creation mode, which matters only if openFlags contain O_CREAT.
    posix_spawn_file_actions_addopen(&actions, 0, path.constData(), openFlags, 0);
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
    StopChild(m_pid);
}

Weston::Weston(const QString &runtimeFolder)
    : m_runtimeFolder(runtimeFolder)
{
    QDir().mkpath(runtimeFolder);
    // The runtime folder is for its owner alone, as the XDG rules for XDG_RUNTIME_DIR demand.
    QFile::setPermissions(runtimeFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString name = QStringLiteral("qorvane-test-wayland");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    // Without these two variables the compositor has no way to the display of the machine running
    // the tests.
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
                // An early exit ends the wait as well, instead of using up the 30 seconds. The
                // state is then checked again, so m_socket stays empty unless the compositor is
                // running.
                return QFileInfo::exists(runtimeFolder + u'/' + name)
                    || m_process.state() != QProcess::Running;
            },
            30000)
        && m_process.state() == QProcess::Running)
        m_socket = name;
}

Weston::~Weston()
{
    if (m_process.state() != QProcess::NotRunning) {
        // The compositor gets five seconds to shut down by itself before it is killed; the last
        // wait reaps it.
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
}

namespace {

// The windows of sway's tree, and the one with the focus, depth first.
void findViews(const QJsonObject &node, QStringList *titles, QString *focused)
{
    if (node.contains(u"pid")) {
        titles->append(node.value(u"name").toString());
        if (node.value(u"focused").toBool())
            *focused = node.value(u"name").toString();
    }
    for (const char *below : { "nodes", "floating_nodes" }) {
        const QJsonArray children = node.value(QLatin1String(below)).toArray();
        for (const QJsonValue &child : children)
            findViews(child.toObject(), titles, focused);
    }
}

} // namespace

Sway::Sway()
{
    const QString runtime = m_dir.path() + u"/runtime";
    const QString home = m_dir.path() + u"/home";
    const QString configuration = m_dir.path() + u"/config";
    QDir().mkpath(runtime);
    QDir().mkpath(home);
    // No window takes the focus by mapping; activation with a valid token gives it.
    writeFile(configuration,
        "xwayland disable\nno_focus [title=\".*\"]\nfocus_on_window_activation focus\n");
    QStringList program { QStringLiteral("sway"), QStringLiteral("-c"), configuration };
    if (::geteuid() == 0) {
        const passwd *nobody = ::getpwnam("nobody");
        const group *nogroup = ::getgrnam("nogroup");
        if (!nobody || !nogroup)
            return;
        // It reaches its folder, and owns its runtime folder and home.
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0711);
        ::chmod(QFile::encodeName(configuration).constData(), 0644);
        for (const QString &folder : { runtime, home }) {
            if (::chown(QFile::encodeName(folder).constData(), nobody->pw_uid, nogroup->gr_gid)
                != 0)
                return;
        }
        program = QStringList { QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
            QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups") }
            + program;
    }
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    m_process.setProcessEnvironment(environment);
    m_process.setStandardOutputFile(m_dir.path() + u"/sway.log");
    m_process.setStandardErrorFile(m_dir.path() + u"/sway.log");
    m_process.start(program.takeFirst(), program);
    // It takes connections and commands once both its sockets are there.
    if (!m_process.waitForStarted())
        return;
    QString socket;
    QString ipc;
    waitFor(
        [&] {
            const QStringList names = QDir(runtime).entryList(QDir::System);
            for (const QString &name : names) {
                if (name.startsWith(u"wayland-") && !name.endsWith(u".lock"))
                    socket = runtime + u'/' + name;
                if (name.startsWith(u"sway-ipc."))
                    ipc = runtime + u'/' + name;
            }
            return (!socket.isEmpty() && !ipc.isEmpty()) || m_process.state() != QProcess::Running;
        },
        30000);
    if (m_process.state() != QProcess::Running || ipc.isEmpty())
        return;
    m_socket = socket;
    m_ipcSocket = ipc;
    m_keyboard.setProcessEnvironment(clientEnvironment());
    m_keyboard.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_keyboard.start(QStringLiteral("wtype"), { QStringLiteral("-s"), QStringLiteral("3600000") });
    if (!m_keyboard.waitForStarted()
        || !waitFor(
            [&] { return message(QStringLiteral("get_seats")).contains("\"keyboard\""); }, 30000))
        m_socket.clear();
}

Sway::~Sway()
{
    if (m_keyboard.state() != QProcess::NotRunning) {
        m_keyboard.kill();
        m_keyboard.waitForFinished();
    }
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
}

QProcessEnvironment Sway::clientEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
    environment.insert(QStringLiteral("SWAYSOCK"), m_ipcSocket);
    environment.remove(QStringLiteral("DISPLAY"));
    return environment;
}

bool Sway::command(const QString &command) const
{
    QByteArray output;
    return runProgram(QStringLiteral("swaymsg"), { command }, clientEnvironment(), &output, 30000)
        == 0;
}

QByteArray Sway::message(const QString &type) const
{
    QByteArray output;
    runProgram(QStringLiteral("swaymsg"), { QStringLiteral("-r"), QStringLiteral("-t"), type },
        clientEnvironment(), &output, 30000);
    return output;
}

QString Sway::focusedTitle() const
{
    QStringList titles;
    QString focused;
    findViews(
        QJsonDocument::fromJson(message(QStringLiteral("get_tree"))).object(), &titles, &focused);
    return focused;
}

bool Sway::shows(const QString &title) const
{
    QStringList titles;
    QString focused;
    findViews(
        QJsonDocument::fromJson(message(QStringLiteral("get_tree"))).object(), &titles, &focused);
    return titles.contains(title);
}

bool Sway::typeKeys(const QStringList &keys) const
{
    QStringList arguments;
    for (const QString &key : keys)
        arguments << QStringLiteral("-k") << key;
    QByteArray output;
    return runProgram(QStringLiteral("wtype"), arguments, clientEnvironment(), &output, 30000) == 0;
}

SessionBus::SessionBus()
{
    // The daemon writes its address to descriptor 3. With --nofork it stays the process that was
    // started, so m_pid is the one to stop.
    m_address = QString::fromStdString(SpawnReporting(
        { "dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address=3" }, &m_pid));
}

SessionBus::SessionBus(const QString &serviceFolder, int activationTimeoutMs)
{
    const QString config = serviceFolder + u"/bus.conf";
    // The configuration must be on disk before the daemon starts. It takes service files from the
    // same folder, lets every client own names and listen in, and limits the start of a service to
    // activationTimeoutMs, so 2000 means two seconds.
    writeFile(config,
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
        "<auth>EXTERNAL</auth><servicedir>"
            + QFile::encodeName(serviceFolder)
            + "</servicedir><policy context=\"default\"><allow send_destination=\"*\" "
              "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
              "<allow own=\"*\"/></policy><limit name=\"service_start_timeout\">"
            + QByteArray::number(activationTimeoutMs) + "</limit></busconfig>\n");
    m_address = QString::fromStdString(
        SpawnReporting({ "dbus-daemon", "--config-file=" + config.toStdString(), "--nofork",
                           "--nosyslog", "--print-address=3" },
            &m_pid));
}

SessionBus::~SessionBus()
{
    StopChild(m_pid, SIGTERM);
}

FakeDesktopServices::FakeDesktopServices(
    const SessionBus &bus, const QString &log, const QStringList &services)
    : m_log(log)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    m_process.setProcessEnvironment(environment);
    // Error output goes straight to the test log, which leaves standard output free for the ready
    // line.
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
    // The log is read anew at each call, so the result grows as requests arrive.
    return readFile(m_log);
}

RunningProgram::RunningProgram(const QString &path, const QProcessEnvironment &environment,
    const QStringList &arguments, QProcess::ProcessChannelMode channels, const QString &errorFile)
{
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(channels);
    if (!errorFile.isEmpty())
        process.setStandardErrorFile(errorFile);
    process.start(path, arguments);
}

RunningProgram::~RunningProgram()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
}

// Sets up a private set of XDG folders in which a shell script is the default application for
// mimeType. The script leaves its environment and the file names it was given under root, where
// startEnvironment and requests read them.
TestOpener::TestOpener(const QString &root, bool held, const QByteArray &mimeType)
    : m_root(root)
{
    const QByteArray handler = QFile::encodeName(root + u"/handler.sh");
    const QByteArray release = QFile::encodeName(root + u"/release");
    QDir().mkpath(root + u"/data/applications");
    QDir().mkpath(root + u"/config");
    // The environment file is overwritten at each start, while every start adds its first argument
    // as a line to the log.
    QByteArray script = "#!/bin/sh\ncat /proc/$$/environ > '"
        + QFile::encodeName(root + u"/environ") + "'\nprintf '%s\\n' \"$1\" >> '"
        + QFile::encodeName(log()) + "'\n";
    // A held handler stays alive until the release file appears, for 600 rounds of 0.1 s at most,
    // about a minute.
    if (held)
        script += "for i in $(seq 600); do [ -e '" + release + "' ] && exit 0; sleep 0.1; done\n";
    writeFile(QString::fromUtf8(handler), script);
    // The desktop entry runs the script directly, so it needs the execute bit.
    QFile::setPermissions(
        QString::fromUtf8(handler), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(root + u"/data/applications/qorvane-test-opener.desktop",
        "[Desktop Entry]\nType=Application\nName=Test opener\nExec=" + handler
            + " %f\nMimeType=" + mimeType + ";\nNoDisplay=true\nStartupNotify=true\n");
    writeFile(root + u"/config/mimeapps.list",
        "[Default Applications]\n" + mimeType + "=qorvane-test-opener.desktop\n");
}

TestOpener::~TestOpener()
{
    // Lets a handler that is still waiting end soon instead of running out its minute.
    release();
}

QProcessEnvironment TestOpener::environment(
    const QString &display, const QString &home, bool systemApplications) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An empty home keeps the HOME of the test process.
    if (!home.isEmpty())
        environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_root + u"/data");
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root + u"/config");
    // xdg-open needs a UTF-8 locale for Cyrillic names, and the generic desktop's path.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // No session bus unless a test brings its own: an address nobody listens on keeps the
    // programs off the machine's own bus and keeps libdbus from forking to start one (under the
    // sanitizers such a fork of a threaded process can hang in the allocator).
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
        QStringLiteral("unix:path=") + m_root + u"/no-session-bus");
    // The system folders are replaced by ones that hold only a link to the shared MIME database.
    // File types are still recognised, but none of the applications installed there can be chosen.
    if (!systemApplications) {
        QDir().mkpath(m_root + u"/share");
        QDir().mkpath(m_root + u"/config-dirs");
        // On a second call the link is already there; creating it fails and the first one stays.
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

QByteArrayList TestOpener::startEnvironment() const
{
    QByteArrayList entries = readFile(m_root + u"/environ").split('\0');
    // Every entry in the kernel's list ends with a zero byte, so the split leaves an empty piece
    // at the end: "A=1", "B=2" and "".
    entries.removeAll(QByteArray());
    return entries;
}

void TestOpener::release() const
{
    // The waiting script tests only that the file exists, so it can be empty.
    writeFile(m_root + u"/release", {});
}

bool closeWindow(const QString &display, quint64 window)
{
    // The connection to the X server is opened for this one call and ends with it.
    return XDisplay(display.toStdString()).closeWindow(window);
}

QList<quint64> findWindows(const QString &display, const QString &title)
{
    QList<quint64> found;
    for (const std::uint64_t window :
        XDisplay(display.toStdString()).findWindows(title.toStdString()))
        found.append(window);
    return found;
}

QString extractionFolder()
{
    return qs(ExtractionFolder());
}

QString targetPath(const TDocumentEntry &entry)
{
    return qs(TargetPath(entry));
}

QByteArray embeddedDocument(std::u16string_view name)
{
    const TResourceStream stream(name, u"FILE");
    // The bytes are copied, so the result outlives the stream.
    return QByteArray(stream.Memory(), stream.Size());
}

// A file that cannot be opened and an empty one both give an empty array; callers that must tell
// them apart check fileExists.
QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Replaces any earlier content, and counts a partial write as a failure.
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

mode_t fileMode(const QString &fileName)
{
    struct stat status
    {
    };
    // The mask drops the file type and keeps the permission and special bits: 0100644 becomes
    // 0644. Zero also stands for a file that could not be examined.
    return ::stat(QFile::encodeName(fileName).constData(), &status) == 0 ? status.st_mode & 07777
                                                                         : 0;
}

int openDescriptorsOf(const QString &fileName)
{
    // Links under /proc/self/fd hold resolved paths, so the name is resolved the same way. A file
    // that does not exist resolves to nothing and counts as 0.
    const QString wanted = QFileInfo(fileName).canonicalFilePath();
    if (wanted.isEmpty())
        return 0;
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // QDir::System is needed because links to pipes and sockets look broken and would otherwise be
    // left out.
    const QStringList entries
        = fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
    for (const QString &entry : entries) {
        if (QFileInfo(fds.filePath(entry)).symLinkTarget() == wanted)
            ++count;
    }
    return count;
}

// The kernel counts write calls for the whole process, so callers compare two readings, and writes
// of other threads are included. The result is -1 if the counter cannot be read.
qint64 writeCallsSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = io.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // The label is six characters long: "syscw: 42" gives 42.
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
    // The target needs one byte per character, so this is ample. Six Cyrillic letters are 12 bytes
    // of UTF-8 and get a buffer of 28; 22 bytes stay unused, and the truncation below leaves 6.
    QByteArray out(utf8.size() * 2 + 4, '\0');
    // iconv takes a non-const pointer but does not change the input.
    char *in = const_cast<char *>(utf8.constData());
    size_t inLeft = static_cast<size_t>(utf8.size());
    char *outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    const size_t converted = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    // A character that Windows-1251 lacks makes the whole conversion fail; the result is then
    // empty, not a partial text.
    if (converted == static_cast<size_t>(-1))
        return {};
    out.truncate(out.size() - static_cast<qsizetype>(outLeft));
    return out;
}

int runProgram(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment, QByteArray *output, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // This is also false when the program could not be started, so a missing program and a timeout
    // both give -1, and output keeps its earlier content.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (output)
        *output = process.readAll();
    // A program ended by a signal has no meaningful exit code and gives -1 as well.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
