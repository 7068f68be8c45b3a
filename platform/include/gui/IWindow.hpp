#pragma once

// A window of the class library: the frame, each control, or the desktop.
// Coordinates are pixels from the lower-left corner of the parent (the desktop,
// for a frame), x to the right and y upwards; a child keeps its distance from
// its parent's bottom edge when the parent's height changes.
//
// Caveats:
// - Windows are made, configured and destroyed on the GUI thread (thread 1).
// - The calls that another thread may make are named as such in their classes
//   (text changes, the title, message boxes, close). They are carried to the
//   GUI thread in order and awaited there; a call that reaches a window whose
//   destruction has begun is dropped, and a caller waiting for a call that is
//   never served is released. The GUI thread never waits for another thread.
// - Those calls use the object's address only until the window is known to be
//   alive, so a worker may still hold the pointer of a window that is gone.
// - Once the platform window is gone (after a close), the object stays usable:
//   changes have no effect and queries give empty values.

#include "IPoint.hpp"
#include "IRectangle.hpp"
#include "ISize.hpp"

#include <memory>
#include <vector>

class IColor;
class IEvent;
class IFont;
class IHandler;

class IWindow {
public:
    // The layer's view of the platform window behind this object.
    struct Platform;

    IWindow(const IWindow&) = delete;
    IWindow& operator=(const IWindow&) = delete;
    virtual ~IWindow();

    // The desktop, parent of every frame; it is never destroyed.
    static IWindow* desktopWindow();

    unsigned long id() const;
    // True while the platform window exists.
    bool isValid() const;

    IWindow& show(bool visible = true);
    bool isVisible() const;

    // Asks for the input focus; a hidden window gets it when it is shown.
    IWindow& setFocus();
    bool hasFocus() const;

    IWindow& setFont(const IFont& font);
    IWindow& setBackgroundColor(const IColor& color);

    // The lower-left corner, in the parent's coordinates; the size is kept.
    IWindow& moveTo(const IPoint& position);
    // The outer size; the lower-left corner is kept.
    IWindow& sizeTo(const ISize& size);
    IPoint position() const;
    ISize size() const;
    IRectangle rect() const;

    // The handler list, newest first (see IHandler).
    IWindow& addHandler(IHandler* handler);
    IWindow& removeHandler(IHandler* handler);
    // Gives the event to the enabled handlers, newest first, until one handles
    // it, and otherwise to the window's default processing. True when handled.
    bool dispatch(IEvent& event);

    Platform& platform() const { return *m_platform; }

protected:
    explicit IWindow(unsigned long id);
    // The default processing of events that no handler took: nothing.
    virtual bool defaultProcessing(IEvent& event);

private:
    friend class IHandler;

    std::unique_ptr<Platform> m_platform;
    std::vector<IHandler*> m_handlers;
};
