#pragma once

// Descriptors counted against the read-ahead pool's allowance (see
// ReadAheadPool.hpp), and the one of them that is open, if any: closed and
// given back when it goes.

#include "Fd.hpp"

#include <cstddef>

class ReadAheadPool;

class HeldDescriptors {
public:
    HeldDescriptors(ReadAheadPool& pool, std::size_t count) : m_pool(pool), m_count(count) {}
    HeldDescriptors(HeldDescriptors&& other) noexcept;
    HeldDescriptors& operator=(HeldDescriptors&&) = delete;
    ~HeldDescriptors();

    // Takes or gives back descriptors until it holds `count`; false if there
    // is no room for them.
    bool keep(std::size_t count);

    Fd fd;

private:
    friend class ReadAheadPool;

    ReadAheadPool& m_pool;
    std::size_t m_count;
    bool m_shared = false;
};
