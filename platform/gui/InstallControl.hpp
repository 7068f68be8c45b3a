#pragma once

// Making a control: the widget it is made on, and what every new control needs
// set up around its widget.

#include "IRectangle.hpp"
#include "IWindow.hpp"

#include <QWidget>

#include <cstdint>

namespace windowplatform {

// The widget that a new control is made on; raises IInvalidParameter for a null
// parent and IInvalidRequest for a parent whose platform window is gone.
QWidget* parentWidget(IWindow* parent);

// Sets up a new control: placed at its rectangle, stacked behind the controls
// made before it, shown if its style asks for it.
void installControl(IWindow& control, QWidget* widget, IWindow* owner, const IRectangle& rect,
                    std::uint32_t styleWord);

} // namespace windowplatform
