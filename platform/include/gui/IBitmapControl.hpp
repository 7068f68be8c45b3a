#pragma once

// A picture loaded from the resources, drawn at its stored size with its
// lower-left corner at the control's lower-left corner; a picture larger than
// the control loses its top rows and right columns.

#include "IResourceId.hpp"
#include "IStyle.hpp"
#include "IWindow.hpp"

class IBitmapControl : public IWindow {
public:
    using Style = IStyle<IBitmapControl>;
    static Style defaultStyle();

    // A bitmap missing from the resources raises IAccessError.
    IBitmapControl(unsigned long id, IWindow* parent, IWindow* owner, const IResourceId& bitmapId,
                   const IRectangle& rect, const Style& style = defaultStyle());
    virtual ~IBitmapControl() override;
};
