#pragma once

// A frame's own handling, attached when the frame is made and so consulted
// after every handler attached later: a command is passed to the frame's client
// area (a frame of this layer has none) and counts as handled; a close request,
// or a system close command, destroys the platform frame and its controls.

#include "IHandler.hpp"

class IFrameWindow;

class IFrameHandler : public IHandler {
public:
    IFrameHandler() = default;
    virtual ~IFrameHandler() override = default;

    virtual bool dispatchHandlerEvent(IEvent& event) override;

protected:
    virtual bool closed(IFrameWindow& frame);
};
