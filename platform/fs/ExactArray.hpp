#pragma once

// A growing array of plain values whose capacity is exactly the room it was
// given: a vector promises only at least the room reserved, and the
// read-ahead counts a listing's memory from its room before it is allocated.
//
// Grown by appending, it doubles as a vector would; reserve() gives it just
// the room asked for. Only for values that are copied as bytes and need no
// destruction.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>

template <typename T> class ExactArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    ExactArray() = default;
    ~ExactArray() { release(); }
    ExactArray(ExactArray&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)) {}
    ExactArray& operator=(ExactArray&& other) noexcept {
        if (this != &other) {
            release();
            m_data = std::exchange(other.m_data, nullptr);
            m_size = std::exchange(other.m_size, 0);
            m_capacity = std::exchange(other.m_capacity, 0);
        }
        return *this;
    }
    ExactArray(const ExactArray&) = delete;
    ExactArray& operator=(const ExactArray&) = delete;

    std::span<const T> values() const { return {m_data, m_size}; }
    const T* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }

    // Room for `room` values in all, exactly, if it has less.
    void reserve(std::size_t room) {
        if (room > m_capacity)
            moveTo(room);
    }

    void append(const T* values, std::size_t count) {
        if (count > m_capacity - m_size)
            moveTo(std::max(m_size + count, 2 * m_capacity));
        std::uninitialized_copy_n(values, count, m_data + m_size);
        m_size += count;
    }
    void push_back(const T& value) { append(&value, 1); }

    // Empties it, keeping its memory.
    void clear() { m_size = 0; }
    // Empties it and lets go of its memory.
    void release() {
        if (m_data)
            std::allocator<T>().deallocate(m_data, m_capacity);
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
    }

private:
    void moveTo(std::size_t capacity) {
        T* data = std::allocator<T>().allocate(capacity);
        if (m_size > 0)
            std::uninitialized_copy_n(m_data, m_size, data);
        if (m_data)
            std::allocator<T>().deallocate(m_data, m_capacity);
        m_data = data;
        m_capacity = capacity;
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};
