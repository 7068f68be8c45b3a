#pragma once

// One walk's share of the read-ahead (see ReadAheadPool.hpp): its folders are
// dropped once it ends.

#include <atomic>

struct ReadAheadWalk {
    std::atomic<bool> ended{false};
};
