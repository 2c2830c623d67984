// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QWidget>

class QTabWidget;
class TButton;
class TImage;

// The program's one window: the cover picture and a button per document of the catalogue.
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    // The same window laid out for another window font, as on a machine where "MS Sans Serif"
    // resolves to a face of another text height.
    TForm1(const QFont &windowFont, QWidget *parent);

    // The text height the layout was made at; any other scales the layout.
    static constexpr int DesignTextHeight = 13;

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    TButton *Button1 = nullptr;
    TButton *Button2 = nullptr;
    TButton *Button3 = nullptr;
    TButton *Button4 = nullptr;
    TImage *Image1 = nullptr;

public Q_SLOTS:
    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void Button3Click(QObject *Sender);
    void Button4Click(QObject *Sender);
};

// The window font as designed: "MS Sans Serif", 11 pixels at 96 pixels per inch.
QFont DesignWindowFont();
