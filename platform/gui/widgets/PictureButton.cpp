/*
 * Draws a push button itself: an optional style bevel, then the picture or text centred, shifted
 * while pressed.
 */
#include "PictureButton.hpp"

#include <QPainter>
#include <QStyleOptionButton>

PictureButton::PictureButton(QWidget* parent, QImage picture)
    : QAbstractButton(parent), m_picture(std::move(picture)) {
    // Lets the button take keyboard focus by tab and by click.
    setFocusPolicy(Qt::StrongFocus);
}

void PictureButton::setBorder(bool border) {
    m_border = border;
    update();
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_border) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    }
    QRect area = rect();
    if (isDown())
        area.translate(1, 1);
    if (!m_picture.isNull()) {
        // An area of 30 by 20 with a 16 by 16 picture draws it at (7, 2), or at (8, 3) while
        // pressed.
        painter.drawImage(area.x() + (area.width() - m_picture.width()) / 2,
                          area.y() + (area.height() - m_picture.height()) / 2, m_picture);
    } else {
        // A null picture falls back to the button's text.
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
}
