/*
 * Keeps a two-way link between a handler and the windows it serves: handleEventsFor adds the
 * handler to the window's list and the window to the handler's, and stopHandlingEventsFor undoes
 * both. Whichever side is destroyed first clears the other's entry.
 */
#include "IHandler.hpp"

#include "IInvalidParameter.hpp"
#include "IWindow.hpp"

#include <algorithm>

IHandler::~IHandler() {
    for (IWindow* window : m_windows)
        window->removeHandler(this);
}

IHandler& IHandler::enable(bool enable) {
    m_enabled = enable;
    return *this;
}

IHandler& IHandler::disable() {
    return enable(false);
}

IHandler& IHandler::handleEventsFor(IWindow* window) {
    if (!window)
        throw IInvalidParameter("A handler needs a window to handle events for");
    window->addHandler(this);
    if (std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end())
        m_windows.push_back(window);
    return *this;
}

IHandler& IHandler::stopHandlingEventsFor(IWindow* window) {
    if (!window)
        throw IInvalidParameter("A handler needs a window to stop handling events for");
    window->removeHandler(this);
    forgetWindow(window);
    return *this;
}

void IHandler::forgetWindow(IWindow* window) {
    // Drops the window on this side only; IWindow's destructor calls it so that the handler does
    // not call back into a window being destroyed.
    std::erase(m_windows, window);
}
