// SPDX-License-Identifier: MIT
#pragma once

#include "TControl.h"
#include "TJPEGImage.h"

#include <QWidget>

// A box that shows a picture, never enlarged, drawn without smoothing; the rest of the box
// shows its parent's background. The picture is decoded at the first paint, stretched once to
// the size it is shown at, and only that is kept.
class TImage : public TControl<QWidget>
{
    Q_OBJECT
public:
    explicit TImage(QWidget *parent);

    // Handing the picture out for a change drops what was made of it for the screen.
    TJPEGImage &Picture()
    {
        m_shown = QImage();
        return m_picture;
    }
    const TJPEGImage &Picture() const { return m_picture; }
    // The picture as the box shows it: stretched to its place in device pixels, or null before
    // the first paint.
    const QImage &Shown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void makeShown();

    TJPEGImage m_picture;
    QImage m_shown;
};
