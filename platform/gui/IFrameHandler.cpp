/*
 * Closes frames on their own close requests: WM_CLOSE, or a WM_SYSCOMMAND whose command is
 * SC_CLOSE, deletes the frame's platform window, and WM_COMMAND is reported handled with no
 * action. Events of windows that are not frames go unhandled.
 */
#include "IFrameHandler.hpp"

#include "ICommandEvent.hpp"
#include "IFrameWindow.hpp"
#include "WindowMessages.hpp"

bool IFrameHandler::dispatchHandlerEvent(IEvent& event) {
    auto* frame = dynamic_cast<IFrameWindow*>(event.window());
    if (!frame)
        return false;
    switch (event.eventId()) {
    case WM_COMMAND:
        return true;
    case WM_SYSCOMMAND:
        return ICommandEvent(event).commandId() == SC_CLOSE && closed(*frame);
    case WM_CLOSE:
        return closed(*frame);
    default:
        return false;
    }
}

bool IFrameHandler::closed(IFrameWindow& frame) {
    frame.destroyPlatformWindow();
    return true;
}
