#pragma once

// An object that lives as long as it is referred to. It starts with a use
// count of 1, the creation reference; the removeRef that brings the count to 0
// destroys the object and frees its storage, on whichever thread makes it.
//
// Caveats:
// - The count is atomic: any thread may add or remove a reference it holds.
//   Nothing else about the object is made safe by that.
// - Objects are made with new and ended only through removeRef, never by
//   delete or on the stack; the destructor is not public for that reason.
// - The object cannot be copied: a copy would share nothing of the count.

#include "IVBase.hpp"

#include <atomic>
#include <cstdint>

class IRefCounted : public IVBase {
public:
    IRefCounted(const IRefCounted&) = delete;
    IRefCounted& operator=(const IRefCounted&) = delete;

    virtual void addRef();
    virtual void removeRef();

    // The number of references held at the moment of the call.
    std::uint32_t useCount() const;

protected:
    IRefCounted() = default;
    virtual ~IRefCounted() override;

private:
    std::atomic<std::uint32_t> m_useCount{1};
};
