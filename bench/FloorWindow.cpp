// SPDX-License-Identifier: MIT
// The toolkit's floor for the startup benchmark: the program's window as plain Qt Widgets, with
// the same caption, page and buttons and an empty box where the picture goes, and nothing
// behind it: no resources, no picture, no folder.

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);

    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPixelSize(11);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Qorvane"));
    window.setFixedSize(477, 289);
    window.setFont(windowFont);

    auto *pages = new QTabWidget(&window);
    pages->setGeometry(8, 8, 457, 273);
    QFont bold = windowFont;
    bold.setBold(true);
    pages->setFont(bold);

    auto *page = new QWidget;
    pages->addTab(page, QStringLiteral("- 1 -"));

    // Set explicitly, or the buttons would take the page's bold.
    QFont buttonFont = windowFont;
    buttonFont.setBold(false);
    const QString captions[] = {
        QStringLiteral("Постановление правления НБ РК № 79"),
        QStringLiteral("Постановление правления НБ РК № 251"),
        QStringLiteral("Постановление правления НБ РК № 152"),
        QStringLiteral("Приказ министра финансов РК № 281"),
    };
    const int tops[] = { 16, 64, 104, 152 };
    for (int i = 0; i < 4; ++i) {
        auto *button = new QPushButton(captions[i], page);
        button->setFont(buttonFont);
        button->setGeometry(8, tops[i], 257, 25);
    }

    auto *pictureBox = new QFrame(page);
    pictureBox->setGeometry(288, 16, 153, 217);

    window.show();
    return application.exec();
}
