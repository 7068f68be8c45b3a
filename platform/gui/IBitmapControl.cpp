/*
 * Shows a bitmap resource as a child control: the parent's widget is resolved first, so a null or
 * vanished parent fails before any loading, then the bitmap is loaded through the id's library,
 * drawn by a new BitmapWidget and handed to installControl.
 */
#include "IBitmapControl.hpp"

#include "BitmapImage.hpp"
#include "BitmapWidget.hpp"
#include "IResourceLibrary.hpp"
#include "InstallControl.hpp"
#include "WindowStyles.hpp"

IBitmapControl::Style IBitmapControl::defaultStyle() {
    return Style(WS_VISIBLE, 0);
}

IBitmapControl::IBitmapControl(unsigned long id, IWindow* parent, IWindow* owner,
                               const IResourceId& bitmapId, const IRectangle& rect,
                               const Style& style)
    : IWindow(id) {
    QWidget* parentWidget = windowplatform::parentWidget(parent);
    IBitmapHandle bitmap = bitmapId.resourceLibrary().loadBitmap(bitmapId);
    auto* widget = new BitmapWidget(parentWidget, bitmap.image()->image);
    windowplatform::installControl(*this, widget, owner, rect, style.asUnsignedLong());
}

IBitmapControl::~IBitmapControl() = default;
