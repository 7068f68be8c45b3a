/*
 * Sends WM_COMMAND to command and WM_SYSCOMMAND to systemCommand, two hooks that leave events
 * unhandled here; a hook's result reaches the event only when the hook reports the event handled.
 */
#include "ICommandHandler.hpp"

#include "WindowMessages.hpp"

bool ICommandHandler::dispatchHandlerEvent(IEvent& event) {
    if (event.eventId() != WM_COMMAND && event.eventId() != WM_SYSCOMMAND)
        return false;
    ICommandEvent commandEvent(event);
    bool handled =
        event.eventId() == WM_COMMAND ? command(commandEvent) : systemCommand(commandEvent);
    if (handled)
        event.setResult(commandEvent.result());
    return handled;
}

bool ICommandHandler::command(ICommandEvent&) {
    return false;
}

bool ICommandHandler::systemCommand(ICommandEvent&) {
    return false;
}
