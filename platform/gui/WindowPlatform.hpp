#pragma once

// What lies behind an IWindow inside the layer: its Qt widget and the state the
// class library keeps for it, and the helpers that make a control of it (where
// it sits is ChildPlacement.hpp's business).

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

// Sets up a new control: placed at its rectangle, stacked behind the controls
// made before it, shown if its style asks for it.
void installControl(IWindow& control, QWidget* widget, IWindow* owner, const IRectangle& rect,
                    std::uint32_t styleWord);

} // namespace windowplatform
