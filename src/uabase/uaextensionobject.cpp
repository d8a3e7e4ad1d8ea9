#include <uabase/uaextensionobject.h>

#include <uabase/uaarrays.h>
#include <uabase/uanodeid.h>
#include <uabase/uastatus.h>

#include <cstring>
#include <type_traits>

static_assert(sizeof(UaExtensionObject) == sizeof(OpcUa_ExtensionObject), "UaExtensionObject has the stack layout");
static_assert(std::is_standard_layout<UaExtensionObject>::value, "UaExtensionObject has the stack layout");

UaExtensionObject::UaExtensionObject()
{
    OpcUa_ExtensionObject_Initialize(&m_impl);
}

UaExtensionObject::UaExtensionObject(const OpcUa_ExtensionObject& other)
{
    copyOpcUaExtensionObject(other, m_impl);
}

UaExtensionObject::UaExtensionObject(const UaExtensionObject& other)
{
    copyOpcUaExtensionObject(other.m_impl, m_impl);
}

UaExtensionObject::~UaExtensionObject()
{
    OpcUa_ExtensionObject_Clear(&m_impl);
}

UaExtensionObject& UaExtensionObject::operator=(const UaExtensionObject& other)
{
    if (this != &other) {
        clear();
        copyOpcUaExtensionObject(other.m_impl, m_impl);
    }
    return *this;
}

UaExtensionObject& UaExtensionObject::operator=(const OpcUa_ExtensionObject& other)
{
    if (&other != &m_impl) {
        clear();
        copyOpcUaExtensionObject(other, m_impl);
    }
    return *this;
}

void UaExtensionObject::clear()
{
    OpcUa_ExtensionObject_Clear(&m_impl);
}

void UaExtensionObject::attach(const OpcUa_ExtensionObject* other)
{
    clear();
    if (other)
        std::memcpy(static_cast<void*>(&m_impl), other, sizeof(m_impl));
}

void UaExtensionObject::detach()
{
    OpcUa_ExtensionObject_Initialize(&m_impl);
}

void UaExtensionObject::copyTo(OpcUa_ExtensionObject* destination) const
{
    if (destination)
        copyOpcUaExtensionObject(m_impl, *destination);
}

void UaExtensionObject::copyOpcUaExtensionObject(const OpcUa_ExtensionObject& source,
                                                 OpcUa_ExtensionObject& destination)
{
    OpcUa_ExtensionObject_Initialize(&destination);
    OpcUa_ExtensionObject_CopyTo(&source, &destination);
}

OpcUa_ExtensionObject* UaExtensionObject::clone() const
{
    OpcUa_ExtensionObject* copy = static_cast<OpcUa_ExtensionObject*>(OpcUa_Memory_Alloc(sizeof(OpcUa_ExtensionObject)));
    if (copy)
        copyOpcUaExtensionObject(m_impl, *copy);
    return copy;
}

const OpcUa_ByteString* UaExtensionObject::binaryBody() const
{
    return m_impl.Encoding == OpcUa_ExtensionObjectEncoding_Binary ? &m_impl.Body.Binary : nullptr;
}

const OpcUa_XmlElement* UaExtensionObject::xmlBody() const
{
    return m_impl.Encoding == OpcUa_ExtensionObjectEncoding_Xml ? &m_impl.Body.Xml : nullptr;
}

OpcUa_Void* UaExtensionObject::object() const
{
    return m_impl.Encoding == OpcUa_ExtensionObjectEncoding_EncodeableObject ? m_impl.Body.EncodeableObject.Object
                                                                              : nullptr;
}

OpcUa_EncodeableType* UaExtensionObject::objectType() const
{
    return m_impl.Encoding == OpcUa_ExtensionObjectEncoding_EncodeableObject ? m_impl.Body.EncodeableObject.Type
                                                                              : nullptr;
}

UaNodeId UaExtensionObject::encodingTypeId() const
{
    return UaNodeId(m_impl.TypeId.NodeId);
}

UaNodeId UaExtensionObject::dataTypeId() const
{
    const OpcUa_EncodeableType* type = objectType();
    if (!type)
        return UaNodeId();
    if (!type->NamespaceUri || !type->NamespaceUri[0])
        return UaNodeId(type->TypeId, 0);
    if (OpcUa_ExpandedNodeId_IsNull(&m_impl.TypeId))
        return UaNodeId();
    return UaNodeId(type->TypeId, m_impl.TypeId.NodeId.NamespaceIndex);
}

UaNodeId UaExtensionObject::dataTypeId(const UaStringArray& namespaceTable) const
{
    const OpcUa_EncodeableType* type = objectType();
    if (!type)
        return UaNodeId();
    const char* uri = type->NamespaceUri && type->NamespaceUri[0] ? type->NamespaceUri : "http://opcfoundation.org/UA/";
    if (namespaceTable.length() == 0 && !(type->NamespaceUri && type->NamespaceUri[0]))
        return UaNodeId(type->TypeId, 0);
    const size_t length = std::strlen(uri);
    for (OpcUa_UInt32 i = 0; i < namespaceTable.length(); ++i) {
        const OpcUa_String& entry = namespaceTable[i];
        if (entry.strContent && entry.uLength == length && std::memcmp(entry.strContent, uri, length) == 0)
            return UaNodeId(type->TypeId, static_cast<OpcUa_UInt16>(i));
    }
    return UaNodeId();
}
