#pragma once

// What the folders of one walk share: the folders it is inside, and its
// read-ahead, if it has one. A walk starts where a search is opened on a
// folder that no search of the thread has just delivered, and lasts while
// any of its folders does.
//
// Threading: it belongs to the walk's thread.

#include "EnteredFolders.hpp"
#include "ReadAhead.hpp"

#include <memory>

struct Walk {
    EnteredFolders entered;
    std::unique_ptr<ReadAhead> readAhead;
};
