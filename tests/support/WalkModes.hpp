#pragma once

// A walk suite runs every case twice: with the search's read-ahead and without
// it, and must find the same figures both ways. Derive the suite's fixture
// from WalkModes, write its cases with TEST_P, and instantiate it with
// INSTANTIATE_WALK_MODES(Suite).

#include "SearchReadAhead.hpp"

#include <gtest/gtest.h>

#include <sched.h>

// Whether the read-ahead has threads here: only where the process may run on
// more than one CPU.
inline bool readAheadHasThreads() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    return sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) > 1;
}

class WalkModes : public ::testing::TestWithParam<bool> {
protected:
    virtual void SetUp() override { setSearchReadAhead(GetParam()); }
    virtual void TearDown() override { setSearchReadAhead(true); }
};

#define INSTANTIATE_WALK_MODES(Suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(Modes, Suite, ::testing::Values(false, true),                         \
                             [](const ::testing::TestParamInfo<bool>& info) {                      \
                                 return info.param ? "ReadAhead" : "Plain";                        \
                             })
