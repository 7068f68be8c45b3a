#pragma once

// A resource of the system or the process has run out.

#include "IException.hpp"

class IResourceExhausted : public IException {
public:
    using IException::IException;
};
