#pragma once

// What lies behind an IWindow inside the layer: its Qt widget and the state the
// class library keeps for it.

#include "IHandler.hpp"
#include "IWindow.hpp"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>

struct IWindow::Platform {
    unsigned long id = 0;
    // Null once the platform window is gone, or for the desktop.
    QPointer<QWidget> widget;
    // False for a widget that belongs to another window (a frame's title bar).
    bool ownsWidget = true;
    bool isDesktop = false;
    IWindow* owner = nullptr;
    std::uint32_t styleWord = 0;
    // A frame's own handling of commands and close requests.
    std::unique_ptr<IHandler> frameHandler;
};
