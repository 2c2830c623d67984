// SPDX-License-Identifier: MIT
// Memory kept by error boxes: many failing presses of the program, each answered with OK, against
// the toolkit's floor, a plain Qt program showing the same kind of box as many times. Each runs
// in a process of its own on an X server of the bench's own; what it holds after the first ten
// boxes and after the last is compared.
//
//   qorvane_bench_errorbox --boxes=10000 --benchmark_repetitions=3

#include "BoxBench.h"
#include "documents/ExtractAndOpen.h"
#include "platform/TApplication.h"
#include "platform/TButton.h"
#include "platform/qt/NativeAccess.h"
#include "ui/TForm1.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

TForm1 *Form1 = nullptr;

namespace {

// The program itself: its application object and main window, a press of the first button
// that fails (a folder stands where its file belongs), and the program's own error box.
int runProgram(int argc, char *argv[], const std::function<int(const BoxBench::ShowOne &)> &show)
{
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    const TDocumentEntry &entry = DocumentCatalogue.Row(1);
    const QString blocked = QStringView(TargetPath(entry)).toString();
    if (!QDir().mkpath(blocked))
        return 1;
    int status = 1;
    QTimer::singleShot(0, [&] {
        status = show([] { WidgetOf(Form1->Buttons[0])->click(); });
        Application->Terminate();
    });
    Application->Run();
    return status;
}

// The floor: a plain Qt window and the same kind of box, made and shown as Qt's documentation
// shows it.
int runFloor(int argc, char *argv[], const std::function<int(const BoxBench::ShowOne &)> &show)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Qorvane"));
    window.resize(477, 289);
    window.show();
    const QString text = QStringLiteral("Cannot create file ") + QDir::homePath()
        + u"/Qorvane/Постановление правления НБ РК ОТ 22_09_2008 № 79.doc.";
    int status = 1;
    QTimer::singleShot(0, [&] {
        status = show([&] {
            QMessageBox box(
                QMessageBox::Critical, QStringLiteral("qorvane"), text, QMessageBox::Ok, &window);
            box.setTextFormat(Qt::PlainText);
            box.setWindowModality(Qt::ApplicationModal);
            box.exec();
        });
        application.quit();
    });
    application.exec();
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    // Boxes shown before the first reading: the first ones fill caches that stay.
    BoxBench bench("BM_ErrorBoxes", "boxes", 10, 10000, 1024);
    return bench.Main(argc, argv, runProgram, runFloor);
}
