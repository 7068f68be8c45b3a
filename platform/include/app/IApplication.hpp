#pragma once

// Access to the one application object of the process.

#include "ICurrentApplication.hpp"

class IApplication {
public:
    static ICurrentApplication& current();
};
