#pragma once

// A handle to a reference-counted object: it holds one reference and drops it
// when it is destroyed or given another object.
//
// Caveats:
// - Made from a pointer, the handle takes over the reference that the caller
//   holds (normally the creation reference): the count is not raised. Copies
//   raise it; moves leave it.
// - One handle is for one thread at a time; separate handles to one object may
//   be used by separate threads.

#include <utility>

template <class T> class IReference {
public:
    IReference() = default;
    explicit IReference(T* object) : m_object(object) {}

    IReference(const IReference& other) : m_object(other.m_object) { hold(); }
    IReference(IReference&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}

    // A handle to a derived class converts to a handle to its base.
    template <class U> IReference(const IReference<U>& other) : m_object(other.get()) { hold(); }

    ~IReference() { drop(); }

    IReference& operator=(IReference other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    bool valid() const { return m_object != nullptr; }
    explicit operator bool() const { return valid(); }

private:
    void hold() {
        if (m_object) {
            m_object->addRef();
        }
    }
    void drop() {
        if (m_object) {
            std::exchange(m_object, nullptr)->removeRef();
        }
    }

    T* m_object = nullptr;
};
