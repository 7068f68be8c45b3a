#pragma once

// A handler for commands: WM_COMMAND goes to command() and WM_SYSCOMMAND to
// systemCommand(); every other event is left alone. Both give false (not
// handled) unless overridden.

#include "ICommandEvent.hpp"
#include "IHandler.hpp"

class ICommandHandler : public IHandler {
public:
    ICommandHandler() = default;
    virtual ~ICommandHandler() override = default;

    virtual bool dispatchHandlerEvent(IEvent& event) override;

protected:
    virtual bool command(ICommandEvent& event);
    virtual bool systemCommand(ICommandEvent& event);
};
