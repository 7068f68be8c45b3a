#pragma once

// Memory has run out.

#include "IResourceExhausted.hpp"

class IOutOfMemory : public IResourceExhausted {
public:
    using IResourceExhausted::IResourceExhausted;
};
