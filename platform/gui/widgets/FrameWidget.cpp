#include "FrameWidget.hpp"

#include "ChildPlacement.hpp"
#include "KeepOutOfWindowList.hpp"
#include "TitleBar.hpp"

#include <QCloseEvent>
#include <QPainter>

#include <utility>

namespace {

const QColor borderColor(0, 0, 0);

} // namespace

FrameWidget::FrameWidget(std::function<void()> requestClose, bool withBorder, bool withTitleBar)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      m_requestClose(std::move(requestClose)), m_withBorder(withBorder) {
    if (withTitleBar)
        m_titleBar = new TitleBar(this);
}

bool FrameWidget::event(QEvent* event) {
    // The native window comes into being just before it is first shown: the
    // window manager reads the hint when it first sees the window.
    if (event->type() == QEvent::WinIdChange)
        keepOutOfWindowList(internalWinId());
    return QWidget::event(event);
}

void FrameWidget::paintEvent(QPaintEvent*) {
    if (!m_withBorder)
        return;
    QPainter painter(this);
    painter.setPen(borderColor);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void FrameWidget::resizeEvent(QResizeEvent*) {
    arrange();
}

void FrameWidget::arrange() {
    if (m_titleBar) {
        int inset = m_withBorder ? 1 : 0;
        m_titleBar->setGeometry(inset, inset, width() - 2 * inset, titleBand - inset);
        m_titleBar->raise();
    }
    windowplatform::keepChildrenAtBottom(this);
}

void FrameWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowTitleChange && m_titleBar)
        m_titleBar->update();
    QWidget::changeEvent(event);
}

void FrameWidget::closeEvent(QCloseEvent* event) {
    // A close from outside (the window manager) takes the road of every close
    // request: posted, and served by the frame's own handling.
    event->ignore();
    m_requestClose();
}
