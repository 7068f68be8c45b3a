#pragma once

// A command event seen as a command: the id in the low 16 bits of parameter 1
// (the high 16 bits play no part) and its source in the low 16 bits of
// parameter 2. Made for one call, from the event being dispatched.

#include "IEvent.hpp"

class ICommandEvent : public IEvent {
public:
    explicit ICommandEvent(const IEvent& event) : IEvent(event) {}

    std::uint16_t commandId() const { return parameter1().number1(); }
    std::uint16_t source() const { return parameter2().number1(); }
};
