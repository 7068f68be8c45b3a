#pragma once

// A folder the read-ahead prepared whole, as the walk takes it: its listing,
// and its own subfolders to come.

#include "Listing.hpp"
#include "Upcoming.hpp"

#include <memory>

struct Prepared {
    std::shared_ptr<const Listing> listing;
    Upcoming subfolders;
    // False when the threads had no room to take them on: the walk names
    // them itself (ReadAhead::announce).
    bool subfoldersKnown = false;
};
