#pragma once

// Closes the main window on command 200 (the close button, or Esc through the
// accelerator table); every other command goes on to the next handler.

#include "ICommandHandler.hpp"

class DiskUsageWindow;

class DiskUsageCommandHandler : public ICommandHandler {
public:
    explicit DiskUsageCommandHandler(DiskUsageWindow* window);
    virtual ~DiskUsageCommandHandler() override;

protected:
    virtual bool command(ICommandEvent& event) override;

private:
    DiskUsageWindow* window; // the window to close; not owned, never null
};
