#pragma once

// The window system refused a resource: a window, a message queue.

#include "IResourceExhausted.hpp"

class IOutOfWindowResource : public IResourceExhausted {
public:
    using IResourceExhausted::IResourceExhausted;
};
