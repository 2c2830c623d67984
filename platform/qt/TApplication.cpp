// SPDX-License-Identifier: MIT
#include "platform/TApplication.h"

#include "EventErrors.h"
#include "FileSystem.h"
#include "LowerCase.h"
#include "NativeAccess.h"
#include "NativeText.h"
#include "ResourceIcon.h"
#include "SessionEndSignals.h"
#include "SharedButtonIcons.h"
#include "core/ErrorBoxText.h"
#include "core/Exception.h"
#include "core/ResourceName.h"
#include "core/Title.h"
#include "core/Utf.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <vector>

TApplication *Application = nullptr;

namespace {

void handleEventError(std::exception_ptr error)
{
    if (Application)
        Application->HandleException(error);
}

// What Qt says while it starts its platform plugin is held back. Should the start fail, Qt would
// abort, leaving a core file and several lines that advise reinstalling; the program says in one
// line which display it could not reach and ends instead. Once Qt runs, the held messages go on.
struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> heldMessages;
QtMessageHandler passMessagesOn = nullptr;

void holdStartMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        heldMessages.push_back({ type, QByteArray(context.category), text });
        return;
    }
    // The plugin's own words say best what failed ("could not connect to display :999").
    QString reason = text;
    for (const HeldMessage &held : heldMessages) {
        if (held.category.startsWith("qt.qpa.")) {
            reason = held.text;
            break;
        }
    }
    QStringList settings;
    for (const char *name : { "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY" }) {
        if (!qEnvironmentVariableIsEmpty(name))
            settings.append(QString::fromLatin1(name) + u'=' + qEnvironmentVariable(name));
    }
    std::fprintf(stderr, "qorvane: cannot reach the display (%s): %s\n",
        qPrintable(settings.join(u", ")), qPrintable(reason.section(u'\n', 0, 0)));
    std::_Exit(1);
}

// The process's Qt application, on the display the session has. A program that cannot reach
// one never starts: it says so in one line and exits 1, the only exit that is not 0.
std::unique_ptr<QApplication> startQt(int &argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("qorvane: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are "
                   "unset)\n",
            stderr);
        std::exit(1);
    }
    // Only Wayland is there: Qt would otherwise try X11 alone. The documents' applications get
    // the environment as it was.
    const bool waylandOnly
        = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (waylandOnly)
        qputenv("QT_QPA_PLATFORM", "wayland");
    // The Wayland app id: what matches the window to the menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(QORVANE_APP_ID));
    // Qt 6.4 asks whether a screen reader is on only when it finds the accessibility bus, and
    // never again, so a screen reader started later would not find the program. Always on, it
    // registers with the accessibility bus whenever there is one, and only then.
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    // A button repaints itself before it reports its click; through shared memory Qt first waits
    // for the X server to have read the last paint, a round trip in front of every press. The
    // window is small enough to go through the connection itself.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");

    passMessagesOn = qInstallMessageHandler(holdStartMessage);
    auto qt = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(passMessagesOn);
    for (const HeldMessage &held : heldMessages) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
        passMessagesOn(held.type, context, held.text);
    }
    heldMessages.clear();
    if (waylandOnly)
        qunsetenv("QT_QPA_PLATFORM");
    return qt;
}

} // namespace

// The QApplication is declared first, so that it is destroyed after everything of Qt's here.
struct TApplication::Native
{
    std::unique_ptr<QApplication> ownQt;
    // Only the program's own Qt: a test's process keeps its signals.
    std::unique_ptr<SessionEndSignals> sessionEnd;
    QString previousName;
    QIcon previousIcon;
    QIcon icon;
    std::vector<std::unique_ptr<TForm>> forms;
    TForm *mainForm = nullptr;
    // Where the last error box gave the activation and the focus back to.
    QPointer<QWidget> returnWindow;
    QPointer<QWidget> returnFocus;
};

TApplication::TApplication(int &argc, char **argv)
    : m_native(std::make_unique<Native>())
{
    Native &native = *m_native;
    if (QCoreApplication::instance() == nullptr) {
        native.ownQt = startQt(argc, argv);
        native.sessionEnd = std::make_unique<SessionEndSignals>();
    }
    native.previousName = QCoreApplication::applicationName();
    native.previousIcon = QApplication::windowIcon();

    m_title = TitleFromExecutablePath(
        QCoreApplication::applicationFilePath().toStdU16String(), PathDelimiter, LowerCase);
    native.icon = IconFromResource(Resources::MainIcon, Resources::GroupIconType);
    QApplication::setWindowIcon(native.icon);
    // Only the name: a display name would be appended to every window caption by some
    // window systems.
    QCoreApplication::setApplicationName(QtString(m_title));

    Application = this;
    SetEventErrorSink(handleEventError);
}

TApplication::~TApplication()
{
    // The forms go first, newest first, while the QApplication they need still exists. A form
    // whose widget Qt deleted elsewhere has only itself left to delete.
    Native &native = *m_native;
    while (!native.forms.empty())
        native.forms.pop_back();

    if (!native.ownQt) {
        QApplication::setWindowIcon(native.previousIcon);
        QCoreApplication::setApplicationName(native.previousName);
    }
    if (Application == this) {
        Application = nullptr;
        SetEventErrorSink(nullptr);
    }
}

TForm *TApplication::MainForm() const
{
    return m_native->mainForm;
}

const QIcon &IconOf(const TApplication &application)
{
    return application.NativePart().icon;
}

void TApplication::adopt(TForm *form)
{
    // Its window made now, the form is fitted again to each screen it goes to.
    form->MakeWindow();
    m_native->forms.emplace_back(form);
    if (!m_native->mainForm)
        m_native->mainForm = form;
}

void TApplication::Run()
{
    if (!m_native->mainForm || m_terminated)
        return;
    QWidget *main = WidgetOf(m_native->mainForm);
    if (!main)
        return;
    main->showNormal();
    // Closing the main form, the only window, ends the loop.
    QApplication::setQuitOnLastWindowClosed(true);
    m_running = true;
    QApplication::exec();
    m_running = false;
}

void TApplication::Terminate()
{
    m_terminated = true;
    // Outside the loop, exit() would make every later local loop, an error box's included,
    // return at once.
    if (m_running)
        QCoreApplication::exit(0);
}

void TApplication::HandleException(std::exception_ptr error)
{
    if (error)
        ShowException(ExceptionToShow(error));
}

void TApplication::ShowException(const Exception &error)
{
    QPointer<QWidget> active = QApplication::activeWindow();
    QPointer<QWidget> focus = QApplication::focusWidget();
    // Right after an earlier box the window system may not have made the window it handed back
    // to active again; that window is still the one to come back to.
    Native &native = *m_native;
    if (!active && native.returnWindow && native.returnWindow->isVisible()) {
        active = native.returnWindow;
        focus = native.returnFocus;
    }

    // Owned by the active window so that it stays above it; guarded, because that window may
    // be deleted, and the box with it, while the box is open.
    const QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Critical, QtString(m_title),
        QtString(ForDisplay(ErrorBoxText(error.Message()))), QMessageBox::Ok, active);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    SharedButtonIcons::Apply(*box);
    box->exec();
    delete box.data();

    native.returnWindow = active;
    native.returnFocus = focus;
    if (active)
        active->activateWindow();
    if (focus)
        focus->setFocus(Qt::ActiveWindowFocusReason);
}
