#pragma once

// What lies behind an IWindow inside the layer: its Qt widget and the state the
// class library keeps for it. Also the mapping between the program's
// coordinates (lower-left origin, y upwards) and Qt's (top-left, y downwards).

#include "IHandler.hpp"
#include "IRectangle.hpp"
#include "IString.hpp"
#include "IWindow.hpp"

#include <QPointer>
#include <QString>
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

namespace windowplatform {

QString toQString(const IString& text);
IString fromQString(const QString& text);

// The widget that a new control is made on; raises IInvalidParameter for a null
// parent and IInvalidRequest for a parent whose platform window is gone.
QWidget* parentWidget(IWindow* parent);

// Places a child in its parent's coordinates. The distance from the parent's
// bottom edge is kept with the child, so that a change of the parent's height
// moves the child with the bottom edge.
void placeChild(QWidget* child, const IRectangle& rect);
void keepChildrenAtBottom(QWidget* parent);

// Sets up a new control: placed at its rectangle, stacked behind the controls
// made before it, shown if its style asks for it.
void installControl(IWindow& control, QWidget* widget, IWindow* owner, const IRectangle& rect,
                    std::uint32_t styleWord);

int desktopHeight();

} // namespace windowplatform
