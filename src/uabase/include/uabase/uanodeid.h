#pragma once

#include <uastack/opcua.h>

class UaDataValue;
class UaVariant;

class UaByteString;
class UaGuid;
class UaString;
struct UaNodeIdPrivate;

// Node identifier: namespace index plus a numeric, string, GUID or opaque identifier.
// Copies share one reference-counted private; every change builds a new one.
class UaNodeId
{
public:
    UaNodeId();
    UaNodeId(OpcUa_UInt32 id, OpcUa_UInt16 namespaceIndex);
    UaNodeId(const UaString& id, OpcUa_UInt16 namespaceIndex);
    UaNodeId(const UaGuid& id, OpcUa_UInt16 namespaceIndex);
    UaNodeId(const UaByteString& id, OpcUa_UInt16 namespaceIndex);
    UaNodeId(const OpcUa_NodeId& other);
    UaNodeId(const UaNodeId& other);
    ~UaNodeId();

    UaNodeId& operator=(const UaNodeId& other);
    void clear();

    void setNodeId(OpcUa_UInt32 id, OpcUa_UInt16 namespaceIndex);
    void setNodeId(const UaString& id, OpcUa_UInt16 namespaceIndex);
    void setNodeId(const UaGuid& id, OpcUa_UInt16 namespaceIndex);
    void setNodeId(const UaByteString& id, OpcUa_UInt16 namespaceIndex);
    void setNamespaceIndex(OpcUa_UInt16 namespaceIndex);
    // Takes the structure over without copying its content.
    void attach(const OpcUa_NodeId* other);
    // Moves the identifier out when this object is its only holder; null when shared.
    OpcUa_NodeId* detach(OpcUa_NodeId* destination);

    OpcUa_UInt16 identifierType() const;
    OpcUa_UInt16 namespaceIndex() const;
    OpcUa_UInt32 identifierNumeric() const;
    const OpcUa_String* identifierString() const;
    const OpcUa_NodeId* toOpcUaNodeId() const;

    void copyTo(OpcUa_NodeId* destination) const;
    static void copyOpcUaNodeId(const OpcUa_NodeId& source, OpcUa_NodeId& destination);
    OpcUa_NodeId* clone() const;

    bool isNull() const;
    bool operator==(const UaNodeId& other) const;
    bool operator==(const OpcUa_NodeId& other) const;
    bool operator!=(const UaNodeId& other) const { return !(*this == other); }
    bool operator!=(const OpcUa_NodeId& other) const { return !(*this == other); }
    // Identifier type, namespace, then identifier: the order of maps keyed by node id.
    bool operator<(const UaNodeId& other) const;

    // "ns=2;s=Pump", "i=85", "ns=1;g=…", "ns=0;b=…"
    UaString toString() const;
    // "NS2|String|Pump"
    UaString toFullString() const;
    UaString identifierToString() const;
    // The null node id for every text that does not fit the standard form.
    static UaNodeId fromXmlString(const UaString& text);

    static bool compareOpcUaNodeIds(const OpcUa_NodeId& a, const OpcUa_NodeId& b);

    // Into variants and data values: a scalar of the class's type. Data values keep
    // their status and picoseconds; the UaDataValue forms set Good and one timestamp.
    void toVariant(OpcUa_Variant& variant) const;
    void toVariant(UaVariant& variant) const;
    void toDataValue(OpcUa_DataValue& dataValue, bool updateTimeStamps) const;
    void toDataValue(UaDataValue& dataValue, bool updateTimeStamps) const;
    // detach moves the content in and leaves this object empty.
    void toVariant(OpcUa_Variant& variant, bool detach);
    void toVariant(UaVariant& variant, bool detach);
    void toDataValue(OpcUa_DataValue& dataValue, bool detach, bool updateTimeStamps);
    void toDataValue(UaDataValue& dataValue, bool detach, bool updateTimeStamps);

private:
    void release();
    UaNodeIdPrivate* d;
};

// Expanded node identifier laid out exactly as OpcUa_ExpandedNodeId. Copies are deep.
class UaExpandedNodeId
{
public:
    UaExpandedNodeId();
    UaExpandedNodeId(const UaNodeId& nodeId, const UaString& namespaceUri, OpcUa_UInt32 serverIndex);
    UaExpandedNodeId(const OpcUa_ExpandedNodeId& other);
    UaExpandedNodeId(const UaExpandedNodeId& other);
    ~UaExpandedNodeId();

    UaExpandedNodeId& operator=(const UaExpandedNodeId& other);
    void setExpandedNodeId(const UaNodeId& nodeId, const UaString& namespaceUri, OpcUa_UInt32 serverIndex);
    void clear();
    void attach(const OpcUa_ExpandedNodeId* other);
    void detach();

    UaNodeId nodeId() const;
    UaString namespaceUri() const;
    OpcUa_UInt32 serverIndex() const { return m_impl.ServerIndex; }
    const OpcUa_ExpandedNodeId* toOpcUaExpandedNodeId() const { return &m_impl; }
    OpcUa_ExpandedNodeId* toOpcUaExpandedNodeId() { return &m_impl; }
    void copyTo(OpcUa_ExpandedNodeId* destination) const;
    static void copyOpcUaExpandedNodeId(const OpcUa_ExpandedNodeId& source, OpcUa_ExpandedNodeId& destination);
    OpcUa_ExpandedNodeId* clone() const;

    bool operator==(const UaExpandedNodeId& other) const;
    bool operator!=(const UaExpandedNodeId& other) const { return !(*this == other); }

    // The node identifier's texts; URI and server index do not appear.
    UaString toString() const;
    UaString toFullString() const;
    UaString identifierToString() const;

    // Into variants and data values: a scalar of the class's type. Data values keep
    // their status and picoseconds; the UaDataValue forms set Good and one timestamp.
    void toVariant(OpcUa_Variant& variant) const;
    void toVariant(UaVariant& variant) const;
    void toDataValue(OpcUa_DataValue& dataValue, bool updateTimeStamps) const;
    void toDataValue(UaDataValue& dataValue, bool updateTimeStamps) const;
    // detach moves the content in and leaves this object empty.
    void toVariant(OpcUa_Variant& variant, bool detach);
    void toVariant(UaVariant& variant, bool detach);
    void toDataValue(OpcUa_DataValue& dataValue, bool detach, bool updateTimeStamps);
    void toDataValue(UaDataValue& dataValue, bool detach, bool updateTimeStamps);

private:
    OpcUa_ExpandedNodeId m_impl;
};
