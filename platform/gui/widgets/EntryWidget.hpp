#pragma once

// The platform window of an entry field. Without its margin, the field is only
// as high as the original's font, whose lines were tighter than those of
// today's fonts: the line is then moved so that the drawn part of the text
// (from the top of the tallest letters to the bottom of the descenders) is
// centred in the field, and nothing of it is cut where it fits.

#include <QLineEdit>

class EntryWidget : public QLineEdit {
public:
    explicit EntryWidget(QWidget* parent);

    void setMargin(bool margin);

protected:
    virtual void changeEvent(QEvent* event) override;
    virtual void resizeEvent(QResizeEvent* event) override;

private:
    void placeText();

    bool m_margin = true;
};
