#pragma once

// An operation that is not valid for the object as it is.

#include "IException.hpp"

class IInvalidRequest : public IException {
public:
    using IException::IException;
};
