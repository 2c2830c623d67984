// SPDX-License-Identifier: MIT
#include "app/TApplication.h"
#include "platform/Exception.h"
#include "ui/TForm1.h"

#include <QGuiApplication>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <utility>

TForm1 *Form1 = nullptr;

namespace {

QList<std::pair<QtMsgType, QString>> heldMessages;

// Qt aborts when no platform plugin starts (none for this display is installed, say); the
// program never starts, so it says so in one line and exits 1 instead. Other messages wait
// until the platform has started.
void platformStartMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtFatalMsg) {
        heldMessages.append({ type, message });
        return;
    }
    std::fprintf(stderr, "qorvane: cannot show the window: %s\n",
        message.section(u'.', 0, 0).toLocal8Bit().constData());
    std::_Exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    // Without a display Qt would abort; the program never starts, so this exit alone is not 0.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("qorvane: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are "
                   "unset)\n",
            stderr);
        return 1;
    }
    // Only Wayland is there: Qt would otherwise try X11 alone. The documents' applications get
    // the environment as it was.
    const bool waylandOnly
        = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (waylandOnly)
        qputenv("QT_QPA_PLATFORM", "wayland");
    // The Wayland app id and the X11 application id: what matches the window to the menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(QORVANE_APP_ID));

    // While the platform starts, its messages stay out of the way of the one line.
    const QtMessageHandler previous = qInstallMessageHandler(platformStartMessage);
    TApplication application(argc, argv);
    qInstallMessageHandler(previous);
    for (const auto &[type, message] : std::as_const(heldMessages))
        previous(type, QMessageLogContext(), message);
    heldMessages.clear();
    if (waylandOnly)
        qunsetenv("QT_QPA_PLATFORM");
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const Exception &e) {
        Application->ShowException(e);
    } catch (...) {
        Application->ShowException(Exception(QString()));
    }
    return 0;
}
