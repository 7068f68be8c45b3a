#pragma once

// A window that shows a text.
//
// Caveats:
// - setText and text may be called from any thread: from another thread the
//   call is carried to the GUI thread and awaited there (see IWindow). Texts by
//   resource id are loaded on the GUI thread too. A call on a window that is
//   gone does nothing; text() then gives an empty text.

#include "IResourceId.hpp"
#include "IString.hpp"
#include "IWindow.hpp"

class ITextControl : public IWindow {
public:
    virtual ~ITextControl() override;

    ITextControl& setText(const IString& text);
    // A text missing from the resources raises IAccessError.
    ITextControl& setText(const IResourceId& textId);
    IString text() const;

protected:
    explicit ITextControl(unsigned long id);
};
