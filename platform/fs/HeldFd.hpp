#pragma once

// A descriptor of the read-ahead's, counted in its budget of descriptors
// before it is opened and given back once it is closed; one that the pool's
// threads share to open subfolders relative to also holds one of the places
// for shared descriptors.

#include "BudgetHold.hpp"
#include "Fd.hpp"

struct HeldFd {
    // Declared before the descriptor, so that it is closed before its count
    // is given back.
    BudgetHold counted;
    BudgetHold sharing;
    Fd fd;
};
