#pragma once

// Root of the class library's classes: a virtual destructor and two texts that
// describe an object, one short and one for diagnostics.

#include "IString.hpp"

class IVBase {
public:
    virtual ~IVBase();

    // A short description of the object: "IVBase object" unless a class says more.
    virtual IString asString() const;
    // A text for diagnostics that carries the object's address.
    virtual IString asDebugInfo() const;

protected:
    IVBase() = default;
    IVBase(const IVBase&) = default;
    IVBase& operator=(const IVBase&) = default;
};
