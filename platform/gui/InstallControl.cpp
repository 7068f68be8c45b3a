/*
 * Helpers shared by the control constructors: parentWidget turns the parent window into the widget
 * to build on, and installControl records the widget, owner and style word on the control's
 * platform record before placing the widget.
 */
#include "InstallControl.hpp"

#include "ChildPlacement.hpp"
#include "IInvalidParameter.hpp"
#include "IInvalidRequest.hpp"
#include "WindowPlatform.hpp"
#include "WindowStyles.hpp"

namespace windowplatform {

QWidget* parentWidget(IWindow* parent) {
    if (!parent)
        throw IInvalidParameter("A control needs a parent window");
    // A desktop parent gives a null widget, so the control becomes a top-level widget.
    if (parent->platform().isDesktop)
        return nullptr;
    QWidget* widget = parent->platform().widget;
    if (!widget)
        throw IInvalidRequest("The parent window no longer exists");
    return widget;
}

void installControl(IWindow& control, QWidget* widget, IWindow* owner, const IRectangle& rect,
                    std::uint32_t styleWord) {
    IWindow::Platform& platform = control.platform();
    platform.widget = widget;
    platform.owner = owner;
    platform.styleWord = styleWord;
    placeChild(widget, rect);
    widget->lower();
    if (styleWord & WS_VISIBLE)
        widget->show();
}

} // namespace windowplatform
