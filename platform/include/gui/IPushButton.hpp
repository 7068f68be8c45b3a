#pragma once

// A push button. Pressing it gives its owner a command event whose id is the
// button's id.

#include "IBitmapHandle.hpp"
#include "IStyle.hpp"
#include "ITextControl.hpp"

#include <cstdint>

class IPushButton : public ITextControl {
public:
    using Style = IStyle<IPushButton>;
    static Style defaultStyle();

    IPushButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                const Style& style = defaultStyle());
    virtual ~IPushButton() override;

    // No button border: only the content is drawn.
    IPushButton& disableBorder();
    bool hasBorder() const;

protected:
    // A button that shows the picture instead of a text.
    IPushButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                std::uint32_t styleWord, const IBitmapHandle& picture);
};
