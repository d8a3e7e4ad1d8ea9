#pragma once

#include <uastack/opcua.h>

class UaNodeId;
class UaStatus;
class UaStringArray;
class UaStructureDefinition;
class UaGenericStructureValue;
class UaAbstractGenericValue;

// ExtensionObject laid out exactly as OpcUa_ExtensionObject: encoded bytes or a
// decoded structure of a known type. Copies are deep.
class UaExtensionObject
{
public:
    UaExtensionObject();
    UaExtensionObject(const OpcUa_ExtensionObject& other);
    UaExtensionObject(const UaExtensionObject& other);
    ~UaExtensionObject();

    UaExtensionObject& operator=(const UaExtensionObject& other);
    UaExtensionObject& operator=(const OpcUa_ExtensionObject& other);
    void clear();
    // Takes the structure over by plain memory copy; null leaves this cleared.
    void attach(const OpcUa_ExtensionObject* other);
    // Forgets the content without freeing it (another owner took it).
    void detach();

    const OpcUa_ExtensionObject* toOpcUaExtensionObject() const { return &m_impl; }
    OpcUa_ExtensionObject* toOpcUaExtensionObject() { return &m_impl; }
    void copyTo(OpcUa_ExtensionObject* destination) const;
    static void copyOpcUaExtensionObject(const OpcUa_ExtensionObject& source, OpcUa_ExtensionObject& destination);
    OpcUa_ExtensionObject* clone() const;

    OpcUa_ExtensionObjectEncoding encoding() const
    {
        return static_cast<OpcUa_ExtensionObjectEncoding>(m_impl.Encoding);
    }
    const OpcUa_ByteString* binaryBody() const;
    const OpcUa_XmlElement* xmlBody() const;
    OpcUa_Void* object() const;
    OpcUa_EncodeableType* objectType() const;
    UaNodeId encodingTypeId() const;
    UaNodeId dataTypeId() const;
    UaNodeId dataTypeId(const UaStringArray& namespaceTable) const;

    // Binary <-> decoded through the stack's type table; unchanged unless Good.
    UaStatus changeEncoding(OpcUa_ExtensionObjectEncoding target);

    // The binary body decoded by definition, read in place; an empty value and the first
    // Bad status when the body is not binary or does not decode.
    UaGenericStructureValue toGenericStructureValue(const UaStructureDefinition& definition,
                                                    UaStatus* status = nullptr) const;
    // Filled by value.toExtensionObject; its status.
    UaStatus setGenericValue(const UaAbstractGenericValue& value, OpcUa_ExtensionObjectEncoding encoding);

private:
    OpcUa_ExtensionObject m_impl;
};
