#pragma once

// What an opening gives: the descriptor, or the errno of the failure.

#include "Fd.hpp"

struct Opened {
    Fd fd;
    int error = 0;
};
