#pragma once

// The function object that an IThread runs once on its thread. It is
// reference-counted: the thread holds a reference of its own until it ends.

#include "IRefCounted.hpp"

class IThreadFn : public IRefCounted {
public:
    // The body of the thread, called once on it.
    virtual void run() = 0;

protected:
    IThreadFn() = default;
    virtual ~IThreadFn() override;
};
