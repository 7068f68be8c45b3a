/*
 * Turns a frame's title bar into a text control: the ITitle points at the FrameWidget's TitleBar
 * without owning it, and text set through ITextControl becomes the frame's window title. A title
 * is built from the object text, then " - " and the view text, then ":" and the view number, each
 * part only when present.
 */
#include "ITitle.hpp"

#include "FrameWidget.hpp"
#include "IFrameWindow.hpp"
#include "IInvalidParameter.hpp"
#include "IInvalidRequest.hpp"
#include "IResourceLibrary.hpp"
#include "TitleBar.hpp"
#include "WindowPlatform.hpp"

namespace {

TitleBar* titleBarOf(IFrameWindow* frame) {
    if (!frame)
        throw IInvalidParameter("A title needs a frame");
    auto* widget = dynamic_cast<FrameWidget*>(frame->platform().widget.data());
    if (!widget || !widget->titleBar())
        throw IInvalidRequest("The frame has no title bar");
    return widget->titleBar();
}

// An id of 0 stands for no text and is never looked up.
IString loadUnlessZero(const IResourceId& textId) {
    return textId.id() == 0 ? IString() : textId.resourceLibrary().loadText(textId);
}

} // namespace

ITitle::ITitle(IFrameWindow* frame) : ITextControl(0) {
    platform().widget = titleBarOf(frame);
    // The title bar is the frame's; it goes with the frame.
    platform().ownsWidget = false;
}

ITitle::ITitle(IFrameWindow* frame, const IResourceId& objectText, const IResourceId& viewText,
               unsigned long viewNumber)
    : ITitle(frame) {
    setTitleText(objectText, viewText, viewNumber);
}

ITitle::~ITitle() = default;

ITitle& ITitle::setTitleText(const IString& objectText, const IString& viewText,
                             unsigned long viewNumber) {
    // Example: "Editor", "Files" and 2 give "Editor - Files:2"; an empty view text and 0 give just
    // "Editor".
    IString title = objectText;
    if (!viewText.empty())
        title += IString(" - ") + viewText;
    if (viewNumber != 0)
        title += IString(":") + IString(viewNumber);
    setText(title);
    return *this;
}

ITitle& ITitle::setTitleText(const IResourceId& objectText, const IResourceId& viewText,
                             unsigned long viewNumber) {
    return setTitleText(loadUnlessZero(objectText), loadUnlessZero(viewText), viewNumber);
}
