#pragma once

// The platform window of a push button: its picture (or its text) centred, and
// a button border unless the border has been taken away. Pressed, the content
// moves one pixel down and to the right.

#include <QAbstractButton>
#include <QImage>

class PictureButton : public QAbstractButton {
public:
    PictureButton(QWidget* parent, QImage picture);

    void setBorder(bool border);
    bool hasBorder() const { return m_border; }
    const QImage& picture() const { return m_picture; }

protected:
    virtual void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    bool m_border = true;
};
