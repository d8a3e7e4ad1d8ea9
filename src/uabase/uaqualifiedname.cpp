#include <uabase/uaqualifiedname.h>

#include <uabase/uastring.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

static_assert(sizeof(UaQualifiedName) == sizeof(OpcUa_QualifiedName), "UaQualifiedName has the stack layout");
static_assert(std::is_standard_layout<UaQualifiedName>::value, "UaQualifiedName has the stack layout");
static_assert(offsetof(OpcUa_QualifiedName, NamespaceIndex) == 0 && offsetof(OpcUa_QualifiedName, Name) == 8,
              "OpcUa_QualifiedName layout");

UaQualifiedName::UaQualifiedName()
{
    OpcUa_QualifiedName_Initialize(&m_impl);
}

UaQualifiedName::UaQualifiedName(const OpcUa_QualifiedName& other)
{
    copyOpcUaQualifiedName(other, m_impl);
}

UaQualifiedName::UaQualifiedName(const UaQualifiedName& other)
{
    copyOpcUaQualifiedName(other.m_impl, m_impl);
}

UaQualifiedName::UaQualifiedName(const UaString& name, OpcUa_UInt16 namespaceIndex)
{
    OpcUa_QualifiedName_Initialize(&m_impl);
    m_impl.NamespaceIndex = namespaceIndex;
    name.copyTo(&m_impl.Name);
}

UaQualifiedName::~UaQualifiedName()
{
    OpcUa_QualifiedName_Clear(&m_impl);
}

UaQualifiedName& UaQualifiedName::operator=(const UaQualifiedName& other)
{
    return *this = other.m_impl;
}

UaQualifiedName& UaQualifiedName::operator=(const OpcUa_QualifiedName& other)
{
    if (&other != &m_impl) {
        clear();
        copyOpcUaQualifiedName(other, m_impl);
    }
    return *this;
}

void UaQualifiedName::clear()
{
    OpcUa_QualifiedName_Clear(&m_impl);
}

void UaQualifiedName::attach(const OpcUa_QualifiedName* other)
{
    clear();
    if (other)
        std::memcpy(&m_impl, other, sizeof(OpcUa_QualifiedName));
}

void UaQualifiedName::detach()
{
    OpcUa_QualifiedName_Initialize(&m_impl);
}

void UaQualifiedName::copyTo(OpcUa_QualifiedName* destination) const
{
    if (destination)
        copyOpcUaQualifiedName(m_impl, *destination);
}

void UaQualifiedName::copyOpcUaQualifiedName(const OpcUa_QualifiedName& source, OpcUa_QualifiedName& destination)
{
    OpcUa_QualifiedName_Initialize(&destination);
    destination.NamespaceIndex = source.NamespaceIndex;
    OpcUa_String_StrnCpy(&destination.Name, &source.Name, 0xFFFFFFFFu);
}

OpcUa_QualifiedName* UaQualifiedName::clone() const
{
    return cloneOpcUaQualifiedName(&m_impl);
}

OpcUa_QualifiedName* UaQualifiedName::cloneOpcUaQualifiedName(const OpcUa_QualifiedName* source)
{
    OpcUa_QualifiedName* copy = static_cast<OpcUa_QualifiedName*>(OpcUa_Memory_Alloc(sizeof(OpcUa_QualifiedName)));
    if (copy) {
        if (source)
            copyOpcUaQualifiedName(*source, *copy);
        else
            OpcUa_QualifiedName_Initialize(copy);
    }
    return copy;
}

void UaQualifiedName::setQualifiedName(const UaString& name, OpcUa_UInt16 namespaceIndex)
{
    clear();
    m_impl.NamespaceIndex = namespaceIndex;
    name.copyTo(&m_impl.Name);
}

void UaQualifiedName::setNamespaceIndex(OpcUa_UInt16 namespaceIndex)
{
    m_impl.NamespaceIndex = namespaceIndex;
}

UaString UaQualifiedName::name() const
{
    return UaString(&m_impl.Name);
}

bool UaQualifiedName::isNull() const
{
    return m_impl.NamespaceIndex == 0 && OpcUa_String_StrSize(&m_impl.Name) == 0;
}

UaString UaQualifiedName::toString() const
{
    if (m_impl.NamespaceIndex == 0)
        return name();
    return UaString("%1:%2").arg(static_cast<OpcUa_UInt32>(m_impl.NamespaceIndex)).arg(name());
}

UaString UaQualifiedName::toFullString() const
{
    return UaString("ns=%1|%2").arg(static_cast<OpcUa_UInt32>(m_impl.NamespaceIndex)).arg(name());
}

bool UaQualifiedName::operator==(const UaQualifiedName& other) const
{
    return m_impl.NamespaceIndex == other.m_impl.NamespaceIndex &&
           OpcUa_String_StrSize(&m_impl.Name) == OpcUa_String_StrSize(&other.m_impl.Name) &&
           OpcUa_String_StrnCmp(&m_impl.Name, &other.m_impl.Name, 0xFFFFFFFFu, OpcUa_False) == 0;
}

bool UaQualifiedName::operator<(const UaQualifiedName& other) const
{
    if (m_impl.NamespaceIndex != other.m_impl.NamespaceIndex)
        return m_impl.NamespaceIndex < other.m_impl.NamespaceIndex;
    const OpcUa_UInt32 a = OpcUa_String_StrSize(&m_impl.Name);
    const OpcUa_UInt32 b = OpcUa_String_StrSize(&other.m_impl.Name);
    if (a != b)
        return a < b;
    return OpcUa_String_StrnCmp(&m_impl.Name, &other.m_impl.Name, 0xFFFFFFFFu, OpcUa_False) < 0;
}
