/*
 * Adds only the choice of picture and a default style to a push button: the picture chosen by
 * pictureOf and the style word go to IPushButton's picture-taking constructor, which builds the
 * button, turns its clicks into WM_COMMAND events for the owner and installs it.
 */
#include "IGraphicPushButton.hpp"

#include "IResourceLibrary.hpp"
#include "WindowStyles.hpp"

namespace {

// The bitmap with the number if there is one, else the icon with it.
IBitmapHandle pictureOf(const IResourceId& bitmapId) {
    if (std::optional<IBitmapHandle> bitmap = bitmapId.resourceLibrary().findBitmap(bitmapId.id()))
        return *bitmap;
    return bitmapId.resourceLibrary().loadIcon(bitmapId);
}

} // namespace

IGraphicPushButton::Style IGraphicPushButton::defaultStyle() {
    return Style(WS_VISIBLE, 0);
}

IGraphicPushButton::IGraphicPushButton(unsigned long id, IWindow* parent, IWindow* owner,
                                       const IResourceId& bitmapId, const IRectangle& rect,
                                       const Style& style)
    : IPushButton(id, parent, owner, rect, style.asUnsignedLong(), pictureOf(bitmapId)) {}

IGraphicPushButton::~IGraphicPushButton() = default;
