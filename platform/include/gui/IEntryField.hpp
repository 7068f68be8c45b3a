#pragma once

// A one-line entry field. Its text scrolls sideways as needed. A text set
// later that is longer than the field's limit is cut at the limit.

#include "IStyle.hpp"
#include "ITextControl.hpp"

class IEntryField : public ITextControl {
public:
    using Style = IStyle<IEntryField>;
    // Visible, with a margin around the text, scrolling sideways.
    static Style defaultStyle();

    IEntryField(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                const Style& style = defaultStyle());
    virtual ~IEntryField() override;

    // Read-only: the user cannot type into it.
    IEntryField& disableDataUpdate();
    bool isWriteable() const;
    // No margin and no border around the text.
    IEntryField& disableMargin();
    bool hasMargin() const;
    // At most this many characters; a limit below the length of the current
    // text raises IInvalidParameter.
    IEntryField& setLimit(unsigned long limit);
    unsigned long limit() const;

    // Hides the base's, to return the field itself.
    IEntryField& setText(const IString& text) {
        ITextControl::setText(text);
        return *this;
    }
    IEntryField& setText(const IResourceId& textId) {
        ITextControl::setText(textId);
        return *this;
    }
};
