#pragma once

// Data objects behind the definition handles.

#include <uabase/uaenumdefinition.h>
#include <uabase/uaoptionsetdefinition.h>
#include <uabase/uastructuredefinition.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

class UaAbstractDefinitionPrivate
{
public:
    UaAbstractDefinitionPrivate() : refs(0) {}
    UaAbstractDefinitionPrivate(const UaAbstractDefinitionPrivate& other)
        : refs(0), dataTypeId(other.dataTypeId), name(other.name), namespaceUri(other.namespaceUri),
          documentation(other.documentation)
    {
    }
    virtual ~UaAbstractDefinitionPrivate() {}
    // Structures can reach themselves through their fields; releases of their data
    // look for unreachable cycles.
    virtual bool isStructure() const { return false; }

    std::atomic<int32_t> refs;
    UaNodeId dataTypeId;
    UaString name;
    UaString namespaceUri;
    UaLocalizedText documentation;

private:
    UaAbstractDefinitionPrivate& operator=(const UaAbstractDefinitionPrivate&) = delete;
};

class UaStructureDefinitionPrivate : public UaAbstractDefinitionPrivate
{
public:
    UaStructureDefinitionPrivate()
        : isUnion(false), hasOptionalFields(false), attachment(nullptr), selfReferenceCount(0),
          undecodedValueRank(-1)
    {
    }
    UaStructureDefinitionPrivate(const UaStructureDefinitionPrivate& other);
    ~UaStructureDefinitionPrivate() override;
    bool isStructure() const override { return true; }

    std::vector<UaStructureField> fields;
    UaNodeId baseTypeId;
    UaNodeId binaryEncodingId;
    UaNodeId xmlEncodingId;
    bool isUnion;
    bool hasOptionalFields;
    ReferenceCounter* attachment;
    OpcUa_Int32 selfReferenceCount;
    // The first field of a server's definition whose value rank has no representation,
    // and that rank; -1 when there was none. Such a definition keeps no field.
    UaString undecodedFieldName;
    OpcUa_Int32 undecodedValueRank;
    // Whether this data lies on a cycle, as found at a link epoch (see UaDefinitionGraph).
    std::atomic<uint64_t> cycleMark{0};
};

class UaEnumDefinitionPrivate : public UaAbstractDefinitionPrivate
{
public:
    std::map<OpcUa_Int32, UaEnumValue> values;
};

class UaOptionSetDefinitionPrivate : public UaAbstractDefinitionPrivate
{
public:
    UaOptionSetDefinitionPrivate() : baseType(UaOptionSetDefinition::BaseType_OptionSet) {}

    OpcUa_Int32 baseType;
    UaLocalizedTextArray names;
    UaNodeId binaryEncodingId;
    UaNodeId xmlEncodingId;
};

struct UaStructureFieldPrivate
{
    UaStructureFieldPrivate() : refs(0), valueType(0), isOptional(false), valueRank(-1), maxStringLength(0) {}
    UaStructureFieldPrivate(const UaStructureFieldPrivate& other);

    std::atomic<int32_t> refs;
    UaString name;
    UaLocalizedText documentation;
    OpcUa_Int32 valueType;
    UaNodeId dataTypeId;
    UaEnumDefinition enumDefinition;
    UaStructureDefinition structureDefinition;
    UaOptionSetDefinition optionSetDefinition;
    bool isOptional;
    OpcUa_Int32 valueRank;
    UaUInt32Array arrayDimensions;
    OpcUa_UInt32 maxStringLength;
    UaStructureDefinition inheritedFrom;
    std::atomic<uint64_t> cycleMark{0};
};

struct UaEnumValuePrivate
{
    UaEnumValuePrivate() : refs(0), value(0) {}
    std::atomic<int32_t> refs;
    UaString name;
    UaLocalizedText documentation;
    OpcUa_Int32 value;
};

// Finds and frees structure cycles that no handle outside them reaches any more.
class UaDefinitionGraph
{
public:
    // Drops one handle's reference to definition data (freed at 0).
    static void releaseDefinition(UaAbstractDefinitionPrivate* p);
    // Drops one handle's reference to field data (freed at 0).
    static void releaseField(UaStructureFieldPrivate* p);
    static UaStructureDefinitionPrivate* emptyStructure();
    // Handles made and dropped together (the elements of one decoded block) add and drop
    // their references n at a time: one atomic operation instead of n.
    static void addReferences(UaAbstractDefinitionPrivate* p, int32_t n)
    {
        p->refs.fetch_add(n, std::memory_order_relaxed);
    }
    // A handle onto p taking over one reference added by addReferences.
    static UaStructureDefinition adoptReference(UaStructureDefinitionPrivate* p)
    {
        return UaStructureDefinition(p, UaAbstractDefinition::AdoptReference());
    }
    // When handle is onto p, empties it without dropping its reference, for a later
    // releaseReferences; a handle that was given other data is left alone.
    static bool letGo(UaAbstractDefinition& handle, const UaAbstractDefinitionPrivate* p)
    {
        if (handle.d != p)
            return false;
        handle.d = nullptr;
        return true;
    }
    static void releaseReferences(UaAbstractDefinitionPrivate* p, int32_t n);
    static UaStructureDefinitionPrivate* structureData(const UaStructureDefinition& definition)
    {
        return static_cast<UaStructureDefinitionPrivate*>(definition.d);
    }
    static UaStructureFieldPrivate* fieldData(const UaStructureField& field) { return field.d; }
    static const UaAbstractDefinitionPrivate* dataOf(const UaAbstractDefinition& definition) { return definition.d; }
    // Called after a link from a field to a structure, or from a structure to a field,
    // was added: cycles found earlier are looked for again.
    static void linksChanged();

private:
    // Only a node on a cycle can leave a cycle without outside references when one of
    // its references goes; the answer is kept until the links change.
    static bool onCycle(const void* start, bool startIsField);
    static void collect(const void* start, bool startIsField);
};
