#pragma once

// The memory one thread's searches may spend on records of folders' folders,
// which spare a folder pass the reading of its folder again. A search that
// finds no room reads the folder again instead.

#include <cstddef>

class RecordBudget {
public:
    static constexpr std::size_t kBytes = 8 * 1024 * 1024;

    bool reserve(std::size_t bytes) {
        if (m_used + bytes > kBytes)
            return false;
        m_used += bytes;
        return true;
    }
    void release(std::size_t bytes) { m_used -= bytes; }

private:
    std::size_t m_used = 0;
};
