#pragma once

#include <uastack/opcua_platformdefs.h>

namespace UaClientSdk {

// An owning array of records, allocated as one block of constructed objects.
template <typename T>
class UaObjectArray
{
public:
    UaObjectArray() : m_length(0), m_data(nullptr) {}
    virtual ~UaObjectArray() { clear(); }

    OpcUa_UInt32 length() const { return m_length; }
    // No bounds check.
    T& operator[](OpcUa_UInt32 index) { return m_data[index]; }
    const T& operator[](OpcUa_UInt32 index) const { return m_data[index]; }

    // Destroys the current elements, then makes length fresh ones; an allocation
    // failure propagates and leaves the array empty.
    void create(OpcUa_UInt32 length)
    {
        clear();
        if (length == 0)
            return;
        m_data = new T[length];
        m_length = length;
    }

    void clear()
    {
        delete[] m_data;
        m_data = nullptr;
        m_length = 0;
    }

private:
    UaObjectArray(const UaObjectArray&) = delete;
    UaObjectArray& operator=(const UaObjectArray&) = delete;

    OpcUa_UInt32 m_length;
    T* m_data;
};

} // namespace UaClientSdk
