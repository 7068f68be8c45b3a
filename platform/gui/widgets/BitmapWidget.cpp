/*
 * Paints the stored picture unscaled, its bottom edge on the widget's bottom and its left edge on
 * the left.
 */
#include "BitmapWidget.hpp"

#include <QPainter>

BitmapWidget::BitmapWidget(QWidget* parent, QImage picture)
    : QWidget(parent), m_picture(std::move(picture)) {}

void BitmapWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, height() - m_picture.height(), m_picture);
}
