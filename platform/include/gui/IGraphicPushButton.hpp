#pragma once

// A push button that shows a picture, centred, instead of a text. The picture
// is the bitmap with the given number or, when there is none, the icon with
// that number; when neither exists, IAccessError is raised.

#include "IPushButton.hpp"

class IGraphicPushButton : public IPushButton {
public:
    using Style = IStyle<IGraphicPushButton>;
    static Style defaultStyle();

    IGraphicPushButton(unsigned long id, IWindow* parent, IWindow* owner,
                       const IResourceId& bitmapId, const IRectangle& rect,
                       const Style& style = defaultStyle());
    virtual ~IGraphicPushButton() override;
};
