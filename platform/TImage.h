// SPDX-License-Identifier: MIT
#pragma once

#include "TJPEGImage.h"

#include <QRect>
#include <QWidget>

// Where a picture of the given size is drawn in a box of the given size when it is shown in
// proportion: its own size when it fits, else scaled down to the box keeping its aspect,
// anchored at the box's top-left corner.
QRect ProportionalRect(QSize picture, QSize box);

// A box that shows a picture, never enlarged, drawn without smoothing; the rest of the box
// shows its parent's background.
class TImage : public QWidget
{
    Q_OBJECT
public:
    explicit TImage(QWidget *parent = nullptr);

    TJPEGImage &Picture() { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TJPEGImage m_picture;
};
