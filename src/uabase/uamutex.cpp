/*
 * Owns a heap-held stack mutex, and implements two reference counts whose objects delete
 * themselves when the last count goes, so a holder must not touch the object after release().
 */
#include <uabase/uamutex.h>

#include <uabase/referencecounter.h>

UaMutex::UaMutex() : m_handle(new OpcUa_Mutex(nullptr))
{
    OpcUa_Mutex_Create(m_handle);
}

UaMutex::~UaMutex()
{
    OpcUa_Mutex_Delete(m_handle);
    delete m_handle;
}

void UaMutex::lock()
{
    OpcUa_Mutex_Lock(*m_handle);
}

void UaMutex::unlock()
{
    OpcUa_Mutex_Unlock(*m_handle);
}

int UaMutexRefCounted::addRef()
{
    return m_refs.fetch_add(1, std::memory_order_relaxed) + 1;
}

int UaMutexRefCounted::release()
{
    // Acquire-release ordering makes other holders' writes visible before the delete; addRef()
    // needs no such ordering.
    const int refs = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (refs == 0)
        delete this;
    return refs;
}

int ReferenceCounter::addRef()
{
    return m_refs.fetch_add(1, std::memory_order_relaxed) + 1;
}

int ReferenceCounter::release()
{
    const int refs = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (refs == 0)
        delete this;
    return refs;
}
