#pragma once

// The title bar that a frame draws itself: a band across the top with the
// frame's title centred in it and no buttons. Pressing it and dragging moves
// the frame. Its text is the frame's window title.

#include <QPoint>
#include <QWidget>

class TitleBar : public QWidget {
public:
    explicit TitleBar(QWidget* frame);

protected:
    virtual void paintEvent(QPaintEvent* event) override;
    virtual void mousePressEvent(QMouseEvent* event) override;
    virtual void mouseMoveEvent(QMouseEvent* event) override;
    virtual void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Set while the frame is moved by hand, where the window system cannot.
    bool m_dragging = false;
    QPoint m_grabOffset;
};
