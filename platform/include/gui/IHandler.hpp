#pragma once

// Behaviour added to windows. A handler attached to a window is consulted for
// each of its events, newest handler first, until one reports the event
// handled; then the window's default processing runs, if none did.
//
// Caveats:
// - GUI thread only: attach, detach and dispatch all happen there.
// - A handler destroyed while still attached detaches itself from every window
//   first; a window destroyed first forgets its handlers.

#include <vector>

class IEvent;
class IWindow;

class IHandler {
public:
    IHandler() = default;
    IHandler(const IHandler&) = delete;
    IHandler& operator=(const IHandler&) = delete;
    virtual ~IHandler();

    virtual IHandler& enable(bool enable = true);
    virtual IHandler& disable();
    bool isEnabled() const { return m_enabled; }

    // Attaches to the window at the head of its handler list (a handler already
    // in the list stays where it is). A null window raises IInvalidParameter.
    virtual IHandler& handleEventsFor(IWindow* window);
    // Detaches from the window; nothing happens if not attached. A null window
    // raises IInvalidParameter.
    virtual IHandler& stopHandlingEventsFor(IWindow* window);

    // Gives true when the handler has consumed the event.
    virtual bool dispatchHandlerEvent(IEvent& event) = 0;

private:
    friend class IWindow;
    void forgetWindow(IWindow* window);

    bool m_enabled = true;
    std::vector<IWindow*> m_windows;
};
