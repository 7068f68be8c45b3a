/*
 * Closes the window on CMD_CLOSE and reports the event handled; returning false for any other id
 * lets the next handler see it.
 */
#include "DiskUsageCommandHandler.hpp"

#include "DiskUsageWindow.hpp"
#include "ResourceIds.hpp"

DiskUsageCommandHandler::DiskUsageCommandHandler(DiskUsageWindow* window) : window(window) {}

DiskUsageCommandHandler::~DiskUsageCommandHandler() = default;

bool DiskUsageCommandHandler::command(ICommandEvent& event) {
    if (event.commandId() != CMD_CLOSE)
        return false;
    // Posted: nothing is closed while this handler runs.
    window->close();
    return true;
}
