#pragma once

// The platform window of a frame: a frameless, fixed-size top-level window that
// draws its own thin border and holds its title bar, so that its outer size is
// exactly what the program asks, whatever the window manager does. A frame has
// no entry in the desktop's window lists.

#include <QWidget>

#include <functional>

class TitleBar;

class FrameWidget : public QWidget {
public:
    // Height of the band at the top that holds the border and the title bar.
    static constexpr int titleBand = 25;

    // requestClose serves a close from outside (the window manager, say).
    FrameWidget(std::function<void()> requestClose, bool withBorder, bool withTitleBar);

    TitleBar* titleBar() const { return m_titleBar; }
    // Lays the title bar across the top and keeps the controls at their
    // distance from the bottom edge.
    void arrange();

protected:
    virtual bool event(QEvent* event) override;
    virtual void paintEvent(QPaintEvent* event) override;
    virtual void resizeEvent(QResizeEvent* event) override;
    virtual void changeEvent(QEvent* event) override;
    virtual void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> m_requestClose;
    bool m_withBorder;
    TitleBar* m_titleBar = nullptr;
};
