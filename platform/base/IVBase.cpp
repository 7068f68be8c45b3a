/*
 * Gives every object a fixed text form and, for debugging, one with its address.
 */
#include "IVBase.hpp"

#include <cstdio>

IVBase::~IVBase() = default;

IString IVBase::asString() const {
    return IString("IVBase object");
}

IString IVBase::asDebugInfo() const {
    char text[48];
    std::snprintf(text, sizeof text, "IVBase(%p)", static_cast<const void*>(this));
    return IString(text);
}
