/*
 * Wraps the stack's extension object and owns its contents, with deep copies on construction and
 * assignment and with attach() and detach() to move ownership without copying. The accessors
 * return a body only when the current encoding matches. changeEncoding() converts between a
 * decoded object and its binary body: it builds the result in a local structure and swaps it in
 * only after success, so a failed conversion leaves the object as it was.
 */
#include <uabase/uaextensionobject.h>

#include <uabase/uaarrays.h>
#include <uabase/uanodeid.h>
#include <uabase/uastatus.h>

#include <cstring>
#include <string>
#include <type_traits>

static_assert(sizeof(UaExtensionObject) == sizeof(OpcUa_ExtensionObject), "UaExtensionObject has the stack layout");
// A virtual method would break this condition, and a further data member would normally break the
// size check, so either stops the build.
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
    // Without this check, clear() would free the very contents that are about to be copied.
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
    // Takes over the pointers bit by bit. From here on this object frees the body, so the caller
    // must not clear its own structure as well.
    if (other)
        std::memcpy(static_cast<void*>(&m_impl), other, sizeof(m_impl));
}

void UaExtensionObject::detach()
{
    // Forgets the contents without freeing them. It is meant for the moment after another
    // structure has taken over the same pointers; otherwise the body would leak.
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
    // The destination is treated as raw memory: whatever it held is overwritten, not freed, so
    // callers clear it first.
    OpcUa_ExtensionObject_Initialize(&destination);
    OpcUa_ExtensionObject_CopyTo(&source, &destination);
}

OpcUa_ExtensionObject* UaExtensionObject::clone() const
{
    // The structure comes from the stack's allocator and belongs to the caller, who has to clear
    // it and then free it. The result is null when the allocation fails.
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
    // A type without a namespace URI belongs to namespace 0, so its number is enough.
    if (!type->NamespaceUri || !type->NamespaceUri[0])
        return UaNodeId(type->TypeId, 0);
    // The type itself knows only a URI, so the namespace index is borrowed from the encoding id.
    // With a null id there is no index to borrow.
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
    // With an empty table a type of the standard namespace can still be named, since that
    // namespace has the fixed index 0. Other types give a null id.
    if (namespaceTable.length() == 0 && !(type->NamespaceUri && type->NamespaceUri[0]))
        return UaNodeId(type->TypeId, 0);
    const size_t length = std::strlen(uri);
    for (OpcUa_UInt32 i = 0; i < namespaceTable.length(); ++i) {
        const OpcUa_String& entry = namespaceTable[i];
        // Lengths are compared first, so an entry that merely starts with the URI does not match.
        // The position in the table becomes the namespace index: a match at entry 2 gives index 2.
        if (entry.strContent && entry.uLength == length && std::memcmp(entry.strContent, uri, length) == 0)
            return UaNodeId(type->TypeId, static_cast<OpcUa_UInt16>(i));
    }
    return UaNodeId();
}

namespace {

// Body bytes of a decoded object; the stream's status on failure.
OpcUa_StatusCode encodeBody(OpcUa_EncodeableType* type, const OpcUa_Void* object, OpcUa_ByteString& body)
{
    OpcUa_OutputStream* stream = nullptr;
    OpcUa_StatusCode status = OpcUa_MemoryStream_CreateWriteable(0, 0, &stream);
    if (OpcUa_IsBad(status))
        return status;
    status = OpcUa_EncodeableObject_Encode(type, object, nullptr, stream);
    // Stricter than the check above: an uncertain status is refused too, and the stream is
    // released on this path as well.
    if (!OpcUa_IsGood(status)) {
        OpcUa_Stream_Close(stream);
        OpcUa_Stream_Delete(&stream);
        return status;
    }
    OpcUa_Stream_Close(stream);
    OpcUa_Byte* data = nullptr;
    OpcUa_UInt32 length = 0;
    // The buffer leaves the stream here, so deleting the stream afterwards does not free it and
    // body becomes its owner.
    status = OpcUa_MemoryStream_DetachBuffer(stream, &data, &length);
    OpcUa_Stream_Delete(&stream);
    if (OpcUa_IsBad(status))
        return status;
    // A ByteString length is a signed 32-bit number. A larger buffer has no owner yet and is freed
    // here.
    if (length > 0x7FFFFFFFu) {
        OpcUa_Memory_Free(data);
        return OpcUa_BadEncodingLimitsExceeded;
    }
    body.Data = data;
    body.Length = static_cast<OpcUa_Int32>(length);
    return OpcUa_Good;
}

} // namespace

UaStatus UaExtensionObject::changeEncoding(OpcUa_ExtensionObjectEncoding target)
{
    const OpcUa_Int32 current = m_impl.Encoding;
    // Only these two targets count as already reached. A request for any other encoding, XML
    // included, ends in BadNotSupported, even if the object has it now.
    if ((target == OpcUa_ExtensionObjectEncoding_Binary || target == OpcUa_ExtensionObjectEncoding_EncodeableObject) &&
        target == current)
        return OpcUa_Good;

    if (target == OpcUa_ExtensionObjectEncoding_Binary) {
        if (current != OpcUa_ExtensionObjectEncoding_EncodeableObject || !m_impl.Body.EncodeableObject.Type ||
            !m_impl.Body.EncodeableObject.Object)
            return OpcUa_BadNotSupported;
        OpcUa_EncodeableType* type = m_impl.Body.EncodeableObject.Type;
        OpcUa_ByteString body;
        OpcUa_ByteString_Initialize(&body);
        const OpcUa_StatusCode status = encodeBody(type, m_impl.Body.EncodeableObject.Object, body);
        if (!OpcUa_IsGood(status))
            return status;
        OpcUa_ExtensionObject fresh;
        OpcUa_ExtensionObject_Initialize(&fresh);
        OpcUa_ExpandedNodeId_CopyTo(&m_impl.TypeId, &fresh.TypeId);
        fresh.Encoding = OpcUa_ExtensionObjectEncoding_Binary;
        // Passes the encoded buffer to fresh, so body must not be cleared afterwards.
        fresh.Body.Binary = body;
        // The id of a binary body names the type's binary encoding, not the data type.
        fresh.TypeId.NodeId.Identifier.Numeric = type->BinaryEncodingTypeId;
        if (type->NamespaceUri && type->NamespaceUri[0]) {
            OpcUa_String_Clear(&fresh.TypeId.NamespaceUri);
            OpcUa_String_AttachCopy(&fresh.TypeId.NamespaceUri, type->NamespaceUri);
        }
        // The old object is freed only now, because encoding and the type id copy both read from
        // it. After the memcpy, m_impl owns everything in fresh, which is therefore not cleared.
        clear();
        std::memcpy(static_cast<void*>(&m_impl), &fresh, sizeof(m_impl));
        return OpcUa_Good;
    }

    if (target == OpcUa_ExtensionObjectEncoding_EncodeableObject && current == OpcUa_ExtensionObjectEncoding_Binary) {
        const OpcUa_String& uri = m_impl.TypeId.NamespaceUri;
        // Makes a terminated copy for the table lookup. A missing or empty URI is passed on as
        // null.
        std::string uriText(uri.strContent ? uri.strContent : "", uri.strContent ? uri.uLength : 0);
        OpcUa_EncodeableType* type = nullptr;
        if (OpcUa_IsBad(OpcUa_EncodeableTypeTable_Find(&OpcUa_ProxyStub_g_EncodeableTypes,
                                                       m_impl.TypeId.NodeId.Identifier.Numeric,
                                                       uriText.empty() ? nullptr : uriText.c_str(), &type)) ||
            !type || m_impl.TypeId.NodeId.IdentifierType != OpcUa_IdentifierType_Numeric)
            return OpcUa_BadNotFound;
        OpcUa_InputStream* stream = nullptr;
        // A null ByteString has the length -1, which is read as an empty body.
        const OpcUa_Int32 length = m_impl.Body.Binary.Length > 0 ? m_impl.Body.Binary.Length : 0;
        OpcUa_StatusCode status =
            OpcUa_MemoryStream_CreateReadable(m_impl.Body.Binary.Data, static_cast<OpcUa_UInt32>(length), OpcUa_False,
                                              &stream);
        if (OpcUa_IsBad(status))
            return status;
        OpcUa_ExtensionObject fresh;
        OpcUa_ExtensionObject_Initialize(&fresh);
        OpcUa_Void* object = nullptr;
        status = OpcUa_EncodeableObject_CreateExtension(type, &fresh, &object);
        if (OpcUa_IsGood(status))
            status = OpcUa_EncodeableObject_Decode(type, stream, &OpcUa_ProxyStub_g_NamespaceUris, object);
        if (OpcUa_IsGood(status)) {
            fresh.Encoding = OpcUa_ExtensionObjectEncoding_EncodeableObject;
            fresh.Body.EncodeableObject.Object = object;
            fresh.Body.EncodeableObject.Type = type;
            clear();
            std::memcpy(static_cast<void*>(&m_impl), &fresh, sizeof(m_impl));
            // On success m_impl owns the object now. Emptying fresh keeps the shared cleanup below
            // from freeing it, while on failure that cleanup releases what was created.
            OpcUa_ExtensionObject_Initialize(&fresh);
        }
        OpcUa_ExtensionObject_Clear(&fresh);
        OpcUa_Stream_Close(stream);
        OpcUa_Stream_Delete(&stream);
        return OpcUa_IsGood(status) ? UaStatus(OpcUa_Good) : UaStatus(status);
    }
    return OpcUa_BadNotSupported;
}
