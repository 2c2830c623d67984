// SPDX-License-Identifier: MIT
#pragma once

#include "TControl.h"
#include "TJPEGImage.h"

#include <QWidget>

// A box that shows a picture, never enlarged, drawn without smoothing; the rest of the box
// shows its parent's background.
class TImage : public TControl<QWidget>
{
    Q_OBJECT
public:
    explicit TImage(QWidget *parent);

    TJPEGImage &Picture() { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TJPEGImage m_picture;
};
