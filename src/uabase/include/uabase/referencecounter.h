#pragma once

#include <uastack/opcua.h>

#include <atomic>

// Intrusive, thread-safe reference count. The object starts with one reference;
// the release that drops the last one deletes it on the releasing thread.
class ReferenceCounter
{
public:
    ReferenceCounter() : m_refs(1) {}
    virtual ~ReferenceCounter() {}

    int addRef();
    // Returns the new count; at 0 the object is gone and must not be touched.
    int release();
    // A plain read: tells whether the caller holds the only reference.
    int referenceCount() const { return m_refs.load(std::memory_order_relaxed); }

private:
    ReferenceCounter(const ReferenceCounter&) = delete;
    ReferenceCounter& operator=(const ReferenceCounter&) = delete;
    std::atomic<OpcUa_Int32> m_refs;
};
