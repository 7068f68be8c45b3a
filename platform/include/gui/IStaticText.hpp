#pragma once

// A one-line text on the window's background. Created with no text, drawn at
// the top-left of its rectangle, the rectangle filled before the text is drawn.

#include "IStyle.hpp"
#include "ITextControl.hpp"

class IStaticText : public ITextControl {
public:
    using Style = IStyle<IStaticText>;
    static Style defaultStyle();

    // Where the text stands in the rectangle; topLeftWrapped alone wraps.
    enum Alignment {
        topLeft,
        topLeftWrapped,
        topCenter,
        topRight,
        centerLeft,
        centerCenter,
        centerRight,
        bottomLeft,
        bottomCenter,
        bottomRight
    };

    IStaticText(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                const Style& style = defaultStyle());
    virtual ~IStaticText() override;

    // An alignment above bottomRight raises IInvalidParameter.
    IStaticText& setAlignment(Alignment alignment);
    Alignment alignment() const;

    // Hide the base's, to return the static text itself.
    IStaticText& setText(const IString& text) {
        ITextControl::setText(text);
        return *this;
    }
    IStaticText& setText(const IResourceId& textId) {
        ITextControl::setText(textId);
        return *this;
    }

private:
    Alignment m_alignment = topLeft;
};
