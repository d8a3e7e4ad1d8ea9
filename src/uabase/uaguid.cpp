#include <uabase/uaguid.h>

#include <uabase/uastring.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

static_assert(sizeof(UaGuid) == sizeof(OpcUa_Guid) && sizeof(OpcUa_Guid) == 16, "UaGuid has the stack layout");
static_assert(std::is_standard_layout<UaGuid>::value, "UaGuid has the stack layout");
static_assert(offsetof(OpcUa_Guid, Data1) == 0 && offsetof(OpcUa_Guid, Data2) == 4 &&
                  offsetof(OpcUa_Guid, Data3) == 6 && offsetof(OpcUa_Guid, Data4) == 8,
              "OpcUa_Guid layout");

UaGuid::UaGuid() : m_impl(OpcUa_Guid_Null) {}
UaGuid::UaGuid(const OpcUa_Guid& other) : m_impl(other) {}
UaGuid::UaGuid(const UaGuid& other) : m_impl(other.m_impl) {}

UaGuid::~UaGuid()
{
    m_impl = OpcUa_Guid_Null;
}

UaGuid& UaGuid::operator=(const UaGuid& other)
{
    m_impl = other.m_impl;
    return *this;
}

UaGuid& UaGuid::operator=(const OpcUa_Guid& other)
{
    m_impl = other;
    return *this;
}

void UaGuid::clear()
{
    m_impl = OpcUa_Guid_Null;
}

bool UaGuid::isNull() const
{
    return OpcUa_Guid_IsNull(&m_impl) != OpcUa_False;
}

void UaGuid::copyTo(OpcUa_Guid* destination) const
{
    if (destination)
        *destination = m_impl;
}

void UaGuid::copyOpcUaGuid(const OpcUa_Guid& source, OpcUa_Guid& destination)
{
    destination = source;
}

OpcUa_Guid* UaGuid::clone() const
{
    return cloneOpcUaGuid(&m_impl);
}

OpcUa_Guid* UaGuid::cloneOpcUaGuid(const OpcUa_Guid* source)
{
    OpcUa_Guid* copy = static_cast<OpcUa_Guid*>(OpcUa_Memory_Alloc(sizeof(OpcUa_Guid)));
    if (copy)
        *copy = source ? *source : OpcUa_Guid_Null;
    return copy;
}

UaGuid UaGuid::create()
{
    OpcUa_Guid g;
    OpcUa_Guid_Create(&g);
    return UaGuid(g);
}

UaString UaGuid::toString() const
{
    OpcUa_String* text = nullptr;
    if (OpcUa_IsBad(OpcUa_Guid_ToString(&m_impl, &text)) || !text)
        return UaString();
    UaString result(text);
    OpcUa_String_Delete(&text);
    return result;
}

OpcUa_StatusCode UaGuid::fromString(const UaString& text)
{
    m_impl = OpcUa_Guid_Null;
    return OpcUa_Guid_FromString(text.toUtf8(), &m_impl);
}

bool UaGuid::operator==(const UaGuid& other) const
{
    return OpcUa_Guid_IsEqual(&m_impl, &other.m_impl) != OpcUa_False;
}

bool UaGuid::operator<=(const UaGuid& other) const
{
    return std::memcmp(&m_impl, &other.m_impl, sizeof(OpcUa_Guid)) <= 0;
}

bool UaGuid::operator>=(const UaGuid& other) const
{
    return std::memcmp(&m_impl, &other.m_impl, sizeof(OpcUa_Guid)) >= 0;
}
