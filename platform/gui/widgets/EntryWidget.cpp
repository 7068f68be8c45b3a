#include "EntryWidget.hpp"

#include <QEvent>
#include <QFontMetrics>

namespace {

// Letters that reach the top and the bottom of the font's drawing.
const QString tallestAndDeepest = QStringLiteral("Xgjpqy|/");

} // namespace

EntryWidget::EntryWidget(QWidget* parent) : QLineEdit(parent) {}

void EntryWidget::setMargin(bool margin) {
    m_margin = margin;
    setFrame(margin);
    placeText();
}

void EntryWidget::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        placeText();
}

void EntryWidget::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    placeText();
}

void EntryWidget::placeText() {
    if (m_margin) {
        setTextMargins(0, 0, 0, 0);
        return;
    }
    // Qt centres the font's whole line, leading included, at
    // top + (height - top - bottom - lineHeight + 1) / 2, and draws nothing
    // outside its margins. A top margin, negative where the line must go up,
    // puts the baseline where the ink comes out centred.
    QFontMetrics metrics(font());
    QRect ink = metrics.tightBoundingRect(tallestAndDeepest);
    int baseline = (height() - ink.top() - ink.bottom()) / 2;
    int lineTop = baseline - metrics.ascent();
    setTextMargins(0, 2 * lineTop - height() + metrics.height() - 1, 0, 0);
}
