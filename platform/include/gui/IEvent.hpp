#pragma once

// An event for a window: its id, two parameters and a result that a handler may
// set. Events are dispatched on the GUI thread only.

#include "IEventParameter.hpp"

#include <cstdint>

class IWindow;

class IEvent {
public:
    IEvent(IWindow* window, std::uint32_t eventId, IEventParameter1 parameter1 = 0,
           IEventParameter2 parameter2 = 0)
        : m_window(window), m_eventId(eventId), m_parameter1(parameter1), m_parameter2(parameter2) {
    }
    virtual ~IEvent() = default;

    IWindow* window() const { return m_window; }
    std::uint32_t eventId() const { return m_eventId; }
    IEventParameter1 parameter1() const { return m_parameter1; }
    IEventParameter2 parameter2() const { return m_parameter2; }

    std::uint32_t result() const { return m_result; }
    IEvent& setResult(std::uint32_t result) {
        m_result = result;
        return *this;
    }

private:
    IWindow* m_window;
    std::uint32_t m_eventId;
    IEventParameter1 m_parameter1;
    IEventParameter2 m_parameter2;
    std::uint32_t m_result = 0;
};
