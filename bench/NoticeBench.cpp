// SPDX-License-Identifier: MIT
// Memory kept by the notice that nothing opens a document: many presses of the program on a
// desktop with no application for Word documents, each notice answered with Close, against the
// toolkit's floor, a plain Qt program showing the same kind of box as many times. Each runs in
// a process of its own on an X server of the bench's own; what it holds after the first fifty
// notices and after the last is compared.
//
//   qorvane_bench_notice --boxes=1000 --benchmark_repetitions=3

#include "BoxBench.h"
#include "platform/TApplication.h"
#include "platform/TButton.h"
#include "platform/qt/NativeAccess.h"
#include "ui/TForm1.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

TForm1 *Form1 = nullptr;

namespace {

// A desktop that knows the type of a .doc file and has no application for it, and no session
// bus: the press writes the document and the notice says that nothing opens it.
void setUpDesktopWithoutApplications()
{
    const QString root = QDir::homePath() + u"/desktop";
    QDir().mkpath(root + u"/share");
    QDir().mkpath(root + u"/config-dirs");
    QFile::link(QStringLiteral("/usr/share/mime"), root + u"/share/mime");
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root + u"/share"));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root + u"/config-dirs"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + u"/data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + u"/config"));
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(root) + "/no-bus");
    qunsetenv("XDG_CURRENT_DESKTOP");
}

// Notes that a message box was shown: it may be answered and hidden before the next poll.
class ShowSeen : public QObject
{
public:
    ShowSeen() { QCoreApplication::instance()->installEventFilter(this); }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        seen = seen || (event->type() == QEvent::Show && qobject_cast<QMessageBox *>(object));
        return false;
    }

    bool seen = false;
};

// Runs show, then the events until a message box owned by owner has come up and every one of
// them is gone again: deleted, or hidden if it is kept for the next one.
void showAndWaitUntilGone(QWidget *owner, const std::function<void()> &show)
{
    QEventLoop loop;
    QTimer poll;
    ShowSeen shown;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QList<QMessageBox *> boxes
            = owner->findChildren<QMessageBox *>(Qt::FindDirectChildrenOnly);
        const bool up = std::any_of(boxes.begin(), boxes.end(), [](const QMessageBox *box) {
            return !box->isHidden() || box->testAttribute(Qt::WA_DeleteOnClose);
        });
        if (shown.seen && !up)
            loop.quit();
    });
    QTimer timeout;
    QObject::connect(&timeout, &QTimer::timeout, [] {
        std::fprintf(stderr, "no box came up and went within 30 s\n");
        std::_Exit(1);
    });
    show();
    poll.start(1);
    timeout.start(30000);
    loop.exec();
}

// The program itself: its application object and main window, and a press of the first button
// that writes the document and shows the program's notice.
int runProgram(int argc, char *argv[], const std::function<int(const BoxBench::ShowOne &)> &show)
{
    setUpDesktopWithoutApplications();
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    int status = 1;
    QTimer::singleShot(0, [&] {
        status = show([] {
            showAndWaitUntilGone(WidgetOf(Form1), [] { WidgetOf(Form1->Buttons[0])->click(); });
        });
        Application->Terminate();
    });
    Application->Run();
    return status;
}

// The floor: a plain Qt window and the same kind of box, made and shown as Qt's documentation
// shows a box that does not block: information icon, plain text, an action button and Close,
// deleted once closed.
int runFloor(int argc, char *argv[], const std::function<int(const BoxBench::ShowOne &)> &show)
{
    setUpDesktopWithoutApplications();
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Qorvane"));
    window.resize(477, 289);
    window.show();
    const QString name = QStringLiteral("Постановление правления НБ РК ОТ 22_09_2008 № 79.doc");
    const QString text = QStringLiteral("No application is set up to open Word document files."
                                        "\n\nThe document was saved as ")
        + QDir::homePath() + u"/Qorvane/" + name;
    int status = 1;
    QTimer::singleShot(0, [&] {
        status = show([&] {
            showAndWaitUntilGone(&window, [&] {
                auto *box = new QMessageBox(
                    QMessageBox::Information, name, text, QMessageBox::NoButton, &window);
                box->setTextFormat(Qt::PlainText);
                box->setWindowModality(Qt::NonModal);
                box->setAttribute(Qt::WA_DeleteOnClose);
                box->addButton(QStringLiteral("&Show in Folder"), QMessageBox::ActionRole);
                box->setDefaultButton(box->addButton(QMessageBox::Close));
                box->show();
            });
        });
        application.quit();
    });
    application.exec();
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    // Notices shown before the first reading: the first ones load GIO and fill caches that stay.
    BoxBench bench("BM_Notices", "notices", 50, 1000, 128);
    return bench.Main(argc, argv, runProgram, runFloor);
}
