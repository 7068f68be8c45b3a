#pragma once

// An argument outside what the operation accepts.

#include "IException.hpp"

class IInvalidParameter : public IException {
public:
    using IException::IException;
};
