#pragma once

// A request the object cannot serve in its present state, or a resource that cannot be had.

#include "IException.hpp"

class IAccessError : public IException {
public:
    using IException::IException;
};
