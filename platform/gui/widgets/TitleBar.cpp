/*
 * Paints the frame's title and moves the frame on a left-button drag. The window system's own move
 * is tried first; a manual drag follows the mouse only when that is refused.
 */
#include "TitleBar.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {

// The active title bar of the original's default scheme: white text on dark blue.
const QColor titleBackground(0, 0, 128);
const QColor titleText(255, 255, 255);

} // namespace

TitleBar::TitleBar(QWidget* frame) : QWidget(frame) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), titleBackground);
    painter.setPen(titleText);
    // width() - 4 leaves room of about two pixels at each side before the title is elided.
    QString title = fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, width() - 4);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, title);
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    QWindow* handle = window()->windowHandle();
    // When the window system takes over the move, no manual drag starts.
    if (handle && handle->startSystemMove())
        return;
    m_dragging = true;
    // Stores the cursor's offset from the frame's top-left corner, so the grabbed point stays
    // under the cursor while it moves.
    m_grabOffset = event->globalPosition().toPoint() - window()->pos();
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging)
        window()->move(event->globalPosition().toPoint() - m_grabOffset);
}

void TitleBar::mouseReleaseEvent(QMouseEvent*) {
    // Any button release ends a manual drag.
    m_dragging = false;
}
