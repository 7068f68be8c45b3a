#pragma once

// The platform window of a bitmap control: the picture at its stored size, its
// lower-left corner at the control's lower-left corner, as the original draws
// a bitmap; what does not fit is cut at the top and the right.

#include <QImage>
#include <QWidget>

class BitmapWidget : public QWidget {
public:
    BitmapWidget(QWidget* parent, QImage picture);

    const QImage& picture() const { return m_picture; }

protected:
    virtual void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};
