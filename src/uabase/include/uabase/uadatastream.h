#pragma once

#include <uastack/opcua.h>

class UaIODevice;
class UaString;
class UaByteString;
class UaLocalizedText;
class UaQualifiedName;
class UaGuid;
class UaDateTime;
class UaNodeId;
class UaExpandedNodeId;
class UaExtensionObject;
class UaVariant;
class UaDataValue;

// Writes the built-in types in their stack form onto a UaIODevice and reads them
// back: the SDK's own compact storage format (32-bit sizes, a two-byte variant
// header, composite types field by field; only an ExtensionObject is stored in the
// OPC UA binary encoding). Integers follow the byte order (0 least significant
// byte first, else most significant first); Float and Double are always stored
// least significant byte first.
//
// Every device result is checked. The first failure (short read or write, a
// count beyond the bytes left or beyond the limits, nesting deeper than 100)
// puts the stream in a failed state: later operations do nothing, and the item
// being read is left cleared rather than half filled. Readers throw
// std::bad_alloc when memory runs out (the item is cleared first).
class UaDataStream
{
public:
    UaDataStream();
    explicit UaDataStream(UaIODevice* device);
    virtual ~UaDataStream();

    int byteOrder() const { return m_byteOrder; }
    void setByteOrder(int byteOrder) { m_byteOrder = byteOrder; }
    UaIODevice* device() const { return m_device; }
    // Also clears a failed state.
    void setDevice(UaIODevice* device);

    // Good, or the reason of the first failure: BadEndOfStream (the device gave
    // fewer bytes than asked, or took fewer), BadDecodingError (a value that
    // cannot be), BadEncodingLimitsExceeded (a count beyond the bytes left or the
    // limits, nesting too deep), BadInvalidArgument (a value that cannot be written).
    OpcUa_StatusCode status() const { return m_status; }
    bool hasFailed() const { return m_status != OpcUa_Good; }
    void resetStatus() { m_status = OpcUa_Good; }

    // Byte also carries Boolean; UInt32 also StatusCode; ByteString also XmlElement.
    UaDataStream& operator<<(OpcUa_SByte value);
    UaDataStream& operator<<(OpcUa_Byte value);
    UaDataStream& operator<<(OpcUa_Int16 value);
    UaDataStream& operator<<(OpcUa_UInt16 value);
    UaDataStream& operator<<(OpcUa_Int32 value);
    UaDataStream& operator<<(OpcUa_UInt32 value);
    UaDataStream& operator<<(OpcUa_Int64 value);
    UaDataStream& operator<<(OpcUa_UInt64 value);
    UaDataStream& operator<<(OpcUa_Float value);
    UaDataStream& operator<<(OpcUa_Double value);
    UaDataStream& operator<<(const OpcUa_String& value);
    UaDataStream& operator<<(const OpcUa_DateTime& value);
    UaDataStream& operator<<(const OpcUa_Guid& value);
    UaDataStream& operator<<(const OpcUa_ByteString& value);
    UaDataStream& operator<<(const OpcUa_NodeId& value);
    UaDataStream& operator<<(const OpcUa_ExpandedNodeId& value);
    UaDataStream& operator<<(const OpcUa_QualifiedName& value);
    UaDataStream& operator<<(const OpcUa_LocalizedText& value);
    UaDataStream& operator<<(const OpcUa_ExtensionObject& value);
    UaDataStream& operator<<(const OpcUa_DataValue& value);
    UaDataStream& operator<<(const OpcUa_Variant& value);
    UaDataStream& operator<<(const OpcUa_DiagnosticInfo& value);

    // Targets that own memory are cleared first (they must be initialised).
    UaDataStream& operator>>(OpcUa_SByte& value);
    UaDataStream& operator>>(OpcUa_Byte& value);
    UaDataStream& operator>>(OpcUa_Int16& value);
    UaDataStream& operator>>(OpcUa_UInt16& value);
    UaDataStream& operator>>(OpcUa_Int32& value);
    UaDataStream& operator>>(OpcUa_UInt32& value);
    UaDataStream& operator>>(OpcUa_Int64& value);
    UaDataStream& operator>>(OpcUa_UInt64& value);
    UaDataStream& operator>>(OpcUa_Float& value);
    UaDataStream& operator>>(OpcUa_Double& value);
    UaDataStream& operator>>(OpcUa_String& value);
    UaDataStream& operator>>(OpcUa_DateTime& value);
    UaDataStream& operator>>(OpcUa_Guid& value);
    UaDataStream& operator>>(OpcUa_ByteString& value);
    UaDataStream& operator>>(OpcUa_NodeId& value);
    UaDataStream& operator>>(OpcUa_ExpandedNodeId& value);
    UaDataStream& operator>>(OpcUa_QualifiedName& value);
    UaDataStream& operator>>(OpcUa_LocalizedText& value);
    UaDataStream& operator>>(OpcUa_ExtensionObject& value);
    UaDataStream& operator>>(OpcUa_DataValue& value);
    UaDataStream& operator>>(OpcUa_Variant& value);
    UaDataStream& operator>>(OpcUa_DiagnosticInfo& value);

private:
    friend class UaDataStreamCodec;
    UaDataStream(const UaDataStream&) = delete;
    UaDataStream& operator=(const UaDataStream&) = delete;

    int m_byteOrder;
    UaIODevice* m_device;
    OpcUa_StatusCode m_status;
};

UaDataStream& operator<<(UaDataStream& stream, const UaString& value);
UaDataStream& operator>>(UaDataStream& stream, UaString& value);
UaDataStream& operator<<(UaDataStream& stream, const UaByteString& value);
UaDataStream& operator>>(UaDataStream& stream, UaByteString& value);
UaDataStream& operator<<(UaDataStream& stream, const UaLocalizedText& value);
UaDataStream& operator>>(UaDataStream& stream, UaLocalizedText& value);
UaDataStream& operator<<(UaDataStream& stream, const UaQualifiedName& value);
UaDataStream& operator>>(UaDataStream& stream, UaQualifiedName& value);
UaDataStream& operator<<(UaDataStream& stream, const UaGuid& value);
UaDataStream& operator>>(UaDataStream& stream, UaGuid& value);
UaDataStream& operator<<(UaDataStream& stream, const UaDateTime& value);
UaDataStream& operator>>(UaDataStream& stream, UaDateTime& value);
UaDataStream& operator<<(UaDataStream& stream, const UaNodeId& value);
UaDataStream& operator>>(UaDataStream& stream, UaNodeId& value);
UaDataStream& operator<<(UaDataStream& stream, const UaExpandedNodeId& value);
UaDataStream& operator>>(UaDataStream& stream, UaExpandedNodeId& value);
UaDataStream& operator<<(UaDataStream& stream, const UaExtensionObject& value);
UaDataStream& operator>>(UaDataStream& stream, UaExtensionObject& value);
UaDataStream& operator<<(UaDataStream& stream, const UaVariant& value);
UaDataStream& operator>>(UaDataStream& stream, UaVariant& value);
UaDataStream& operator<<(UaDataStream& stream, const UaDataValue& value);
UaDataStream& operator>>(UaDataStream& stream, UaDataValue& value);
