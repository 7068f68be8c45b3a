#pragma once

// The text of a frame's title bar: an object text, optionally followed by
// " - " and a view text, and by ":" and a view number when that is not 0.
//
// Caveats:
// - text() and setTitleText() may be called from any thread (see
//   ITextControl): from another thread they are carried to the GUI thread and
//   awaited.
// - The frame must have a title bar, or IInvalidRequest is raised.

#include "IResourceId.hpp"
#include "IString.hpp"
#include "ITextControl.hpp"

class IFrameWindow;

class ITitle : public ITextControl {
public:
    // View text id 0 loads nothing: no view text.
    ITitle(IFrameWindow* frame, const IResourceId& objectText, const IResourceId& viewText,
           unsigned long viewNumber = 0);
    explicit ITitle(IFrameWindow* frame);
    virtual ~ITitle() override;

    ITitle& setTitleText(const IString& objectText, const IString& viewText = IString(),
                         unsigned long viewNumber = 0);
    ITitle& setTitleText(const IResourceId& objectText, const IResourceId& viewText,
                         unsigned long viewNumber = 0);
};
