#pragma once

#include <uastack/opcua.h>

class UaDataValue;
class UaVariant;

class UaString;

// QualifiedName value laid out exactly as OpcUa_QualifiedName. Copies are deep.
class UaQualifiedName
{
public:
    UaQualifiedName();
    UaQualifiedName(const OpcUa_QualifiedName& other);
    UaQualifiedName(const UaQualifiedName& other);
    UaQualifiedName(const UaString& name, OpcUa_UInt16 namespaceIndex);
    ~UaQualifiedName();

    UaQualifiedName& operator=(const UaQualifiedName& other);
    UaQualifiedName& operator=(const OpcUa_QualifiedName& other);

    void clear();
    void attach(const OpcUa_QualifiedName* other);
    void detach();
    const OpcUa_QualifiedName* toOpcUaQualifiedName() const { return &m_impl; }
    OpcUa_QualifiedName* toOpcUaQualifiedName() { return &m_impl; }
    void copyTo(OpcUa_QualifiedName* destination) const;
    static void copyOpcUaQualifiedName(const OpcUa_QualifiedName& source, OpcUa_QualifiedName& destination);
    OpcUa_QualifiedName* clone() const;
    static OpcUa_QualifiedName* cloneOpcUaQualifiedName(const OpcUa_QualifiedName* source);

    void setQualifiedName(const UaString& name, OpcUa_UInt16 namespaceIndex);
    void setNamespaceIndex(OpcUa_UInt16 namespaceIndex);
    OpcUa_UInt16 namespaceIndex() const { return m_impl.NamespaceIndex; }
    UaString name() const;
    bool isNull() const;
    // "name" in namespace 0, else "index:name"
    UaString toString() const;
    // "ns=index|name"
    UaString toFullString() const;

    bool operator==(const UaQualifiedName& other) const;
    bool operator!=(const UaQualifiedName& other) const { return !(*this == other); }
    // Namespace index, then shorter name, then bytes: the order of maps keyed by name.
    bool operator<(const UaQualifiedName& other) const;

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
    OpcUa_QualifiedName m_impl;
};
