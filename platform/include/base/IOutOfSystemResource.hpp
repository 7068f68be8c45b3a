#pragma once

// The system refused a resource: a thread, a handle.

#include "IResourceExhausted.hpp"

class IOutOfSystemResource : public IResourceExhausted {
public:
    using IResourceExhausted::IResourceExhausted;
};
