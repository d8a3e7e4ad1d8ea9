/*
 * Answers the editors' questions about data types from memory, so they can be tested without a
 * server. The constructor fills one enumeration and two maps keyed by node id, and the overrides
 * look their answers up there. An unknown id gives a default definition or 0. The members are
 * public, so a test can add to them after construction.
 */
#pragma once

#include <map>
#include <quenvale/qveltypecacheinterface.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uaoptionsetdefinition.h>
#include <uabase/uastructuredefinition.h>

namespace qvtest {

// A server's definitions as the value editors ask for them: an enumeration
// (ns=1;i=3000), option sets of a UInt32 base (3100) and of the structure base
// (3110), a structure Point of two Doubles (3200, encoding 3201) and a union of
// them (3300, encoding 3301).
struct EditorTypes : QvelTypeCacheInterface
{
    // Namespace 1 keeps these ids apart from the built-in types, which builtInType recognises by
    // namespace 0.
    static UaNodeId id(int number) { return UaNodeId(OpcUa_UInt32(number), 1); }

    UaEnumDefinition states;
    std::map<UaNodeId, UaOptionSetDefinition> optionSets;
    std::map<UaNodeId, UaStructureDefinition> structures;

    EditorTypes()
    {
        states.setDataTypeId(id(3000));
        // The values leave gaps, so position and value differ: "Running" is at index 1 but has the
        // value 2.
        const std::pair<int, const char*> entries[] = {{0, "Stopped"}, {2, "Running"}, {5, "Fault"}};
        for (const auto& entry : entries) {
            UaEnumValue value;
            value.setValue(entry.first);
            value.setName(UaString(entry.second));
            states.addChild(value);
        }
        // Both sets have the same name and bits. Only the base type differs, and it makes
        // builtInType answer UInt32 for 3100 and ExtensionObject for 3110.
        for (const auto& set : {std::make_pair(3100, UaOptionSetDefinition::BaseType_UInt32),
                                std::make_pair(3110, UaOptionSetDefinition::BaseType_OptionSet)}) {
            UaOptionSetDefinition definition;
            definition.setName("Access");
            definition.setDataTypeId(id(set.first));
            definition.setBaseType(set.second);
            for (const char* bit : {"Read", "Write"})
                definition.addChild(UaLocalizedText("", bit));
            optionSets[definition.dataTypeId()] = definition;
        }
        addStructure("Point", 3200, false);
        addStructure("Shape", 3300, true);
    }
    // The number after the given one becomes the encoding id, so it must be free: 3200 also takes
    // 3201.
    void addStructure(const char* name, int number, bool isUnion)
    {
        UaStructureDefinition definition;
        definition.setName(name);
        definition.setDataTypeId(id(number));
        definition.setBinaryEncodingId(id(number + 1));
        if (isUnion)
            definition.setUnion(true);
        for (const char* fieldName : {"X", "Y"}) {
            UaStructureField field;
            field.setName(fieldName);
            field.setDataTypeId(UaNodeId(OpcUa_UInt32(OpcUa_Types_Double), 0));
            field.setArrayType(UaStructureField::ArrayType_Scalar);
            definition.addChild(field);
        }
        // Stored under both ids, so a structure is found by its data type as well as by its binary
        // encoding.
        structures[definition.dataTypeId()] = definition;
        structures[definition.binaryEncodingId()] = definition;
    }

    // Gives 2 for the enumeration, 1 for a structure or union, 3 for an option set and 0 for
    // anything else. An encoding id such as 3201 also gives 1, because it is a key of the
    // structures map.
    int definitionType(const UaNodeId& dataType) override
    {
        if (dataType == states.dataTypeId())
            return 2;
        return structures.count(dataType) ? 1 : optionSets.count(dataType) ? 3 : 0;
    }
    UaEnumDefinition enumDefinition(const UaNodeId& dataType) override
    {
        return dataType == states.dataTypeId() ? states : UaEnumDefinition();
    }
    UaOptionSetDefinition optionSetDefinition(const UaNodeId& dataType) override
    {
        // The count comes first because operator[] would insert an empty definition for an unknown
        // id, and definitionType would then report that id as known.
        return optionSets.count(dataType) ? optionSets[dataType] : UaOptionSetDefinition();
    }
    UaStructureDefinition structureDefinition(const UaNodeId& dataType) override
    {
        return structures.count(dataType) ? structures[dataType] : UaStructureDefinition();
    }
    // The definition passed in is not used; the answer rests on the id alone.
    int builtInType(const UaNodeId& dataType, const UaAbstractDefinition&) override
    {
        if (dataType == states.dataTypeId())
            return OpcUa_Types_Int32;
        if (structures.count(dataType))
            return OpcUa_Types_ExtensionObject;
        if (optionSets.count(dataType))
            return optionSets[dataType].baseType() == UaOptionSetDefinition::BaseType_UInt32 ? OpcUa_Types_UInt32
                                                                                            : OpcUa_Types_ExtensionObject;
        // A built-in type is its own number, so Double, i=11 in namespace 0, gives 11. The
        // identifier is a union, so its type is checked before the number is read. String ids,
        // other namespaces and numbers above DiagnosticInfo give 0.
        const OpcUa_NodeId* raw = dataType.toOpcUaNodeId();
        return raw->NamespaceIndex == 0 && raw->IdentifierType == OpcUa_IdentifierType_Numeric &&
                       raw->Identifier.Numeric <= OpcUa_Types_DiagnosticInfo
                   ? int(raw->Identifier.Numeric)
                   : 0;
    }
};

} // namespace qvtest
