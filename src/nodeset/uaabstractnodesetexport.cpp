#include <nodeset/uaabstractnodesetexport.h>

#include <nodeset/uanodeclasses.h>

#include <builtintypes/uabuiltintypes.h>

#include <uabase/uadiagnosticinfo.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uagenericstructurevalue.h>

#include <vector>

namespace UaBase {

namespace {

bool isGood(OpcUa_StatusCode status)
{
    return (status & 0xC0000000u) == 0;
}

// The namespace indexes inside a value: node ids, expanded node ids, qualified
// names and extension object types, in element order; the fields of a decoded
// structure too, as the writer spells them out.
void valueNamespaces(const OpcUa_Variant& value, const AbstractNodesetExport& definitions,
                     std::vector<OpcUa_UInt16>& out, int depth = 0)
{
    if (depth > 8)
        return;
    const bool scalar = value.ArrayType == OpcUa_VariantArrayType_Scalar;
    const bool matrix = value.ArrayType == OpcUa_VariantArrayType_Matrix;
    // A matrix holds its elements as an array does, with the product of its dimensions.
    const OpcUa_VariantArrayUnion& items = matrix ? value.Value.Matrix.Value : value.Value.Array.Value;
    OpcUa_Int32 count = scalar ? 1 : value.ArrayType == OpcUa_VariantArrayType_Array ? value.Value.Array.Length : 0;
    if (matrix) {
        long long product = value.Value.Matrix.NoOfDimensions > 0 && value.Value.Matrix.Dimensions ? 1 : 0;
        for (OpcUa_Int32 d = 0; d < value.Value.Matrix.NoOfDimensions && product > 0; ++d) {
            const OpcUa_Int32 length = value.Value.Matrix.Dimensions[d];
            product = length > 0 && product * length <= 0x7FFFFFFF ? product * length : 0;
        }
        count = static_cast<OpcUa_Int32>(product);
    }
    if (!scalar && !items.NodeIdArray)
        return;
    for (OpcUa_Int32 i = 0; i < count; ++i) {
        switch (value.Datatype) {
        case OpcUa_Types_NodeId: {
            const OpcUa_NodeId* id = scalar ? value.Value.NodeId : &items.NodeIdArray[i];
            if (id)
                out.push_back(id->NamespaceIndex);
            break;
        }
        case OpcUa_Types_ExpandedNodeId: {
            const OpcUa_ExpandedNodeId* id = scalar ? value.Value.ExpandedNodeId : &items.ExpandedNodeIdArray[i];
            if (id)
                out.push_back(id->NodeId.NamespaceIndex);
            break;
        }
        case OpcUa_Types_QualifiedName: {
            const OpcUa_QualifiedName* name = scalar ? value.Value.QualifiedName : &items.QualifiedNameArray[i];
            if (name)
                out.push_back(name->NamespaceIndex);
            break;
        }
        case OpcUa_Types_DataValue: {
            const OpcUa_DataValue* dataValue = scalar ? value.Value.DataValue : &items.DataValueArray[i];
            if (dataValue)
                valueNamespaces(dataValue->Value, definitions, out, depth + 1);
            break;
        }
        case OpcUa_Types_ExtensionObject: {
            const OpcUa_ExtensionObject* object = scalar ? value.Value.ExtensionObject : &items.ExtensionObjectArray[i];
            if (!object)
                break;
            out.push_back(object->TypeId.NodeId.NamespaceIndex);
            if (object->Encoding != OpcUa_ExtensionObjectEncoding_EncodeableObject)
                break;
            UaExtensionObject copy(*object);
            const OpcUa_EncodeableType* type = copy.objectType();
            if (!type || type->NamespaceUri != nullptr || !copy.changeEncoding(OpcUa_ExtensionObjectEncoding_Binary).isGood())
                break;
            const UaStructureDefinition definition = definitions.structureDefinition(copy.encodingTypeId());
            if (definition.isNull())
                break;
            const UaGenericStructureValue fields(copy, definition);
            for (int f = 0; f < definition.childrenCount(); ++f)
                valueNamespaces(*fields.value(f).toOpcUaVariant(), definitions, out, depth + 1);
            break;
        }
        case OpcUa_Types_Variant:
            if (!scalar)
                valueNamespaces(items.VariantArray[i], definitions, out, depth + 1);
            break;
        default:
            return;
        }
    }
}

} // namespace

AbstractNodesetExport::AbstractNodesetExport() : m_nodesetServices(nullptr) {}

AbstractNodesetExport::~AbstractNodesetExport() {}

bool AbstractNodesetExport::loadDefinitions(Nodeset& nodeset)
{
    UaStructureDefinitionMap structures;
    UaEnumDefinitionMap enumerations;
    UaOptionSetDefinitionMap optionSets;
    fillNamespaceZeroDefinitions(structures, enumerations);
    m_nodesetServices = &nodeset;
    const UaStatus status =
        readDictionaries(nodeset.namespaceTable(), structures, enumerations, optionSets, false);
    m_nodesetServices = nullptr;
    if (!isGood(status.statusCode()))
        return false;
    m_structureDefinitions.swap(structures);
    m_enumDefinitions.swap(enumerations);
    m_optionSetDefinitions.swap(optionSets);
    return true;
}

UaStatus AbstractNodesetExport::browseDirection(const UaNodeId& startingNode, const UaNodeId& referenceTypeId,
                                                OpcUa_BrowseDirection direction,
                                                UaReferenceDescriptions& references)
{
    references.clear();
    if (!m_nodesetServices)
        return UaStatus(OpcUa_BadInvalidState);
    UaByteString point;
    UaStatus status = m_nodesetServices->browse(startingNode, direction, referenceTypeId, true, 0, 63, 0, point,
                                                references);
    while (isGood(status.statusCode()) && point.length() > 0) {
        UaReferenceDescriptions more;
        status = m_nodesetServices->browseNext(false, point, more);
        if (!isGood(status.statusCode()))
            break;
        const OpcUa_UInt32 start = references.length();
        references.resize(start + more.length());
        for (OpcUa_UInt32 i = 0; i < more.length(); ++i)
            OpcUa_ReferenceDescription_CopyTo(&more[i], &references[start + i]);
    }
    return status;
}

UaStatus AbstractNodesetExport::browse(const UaNodeId& startingNode, const UaNodeId& referenceTypeId,
                                       UaReferenceDescriptions& references)
{
    return browseDirection(startingNode, referenceTypeId, OpcUa_BrowseDirection_Forward, references);
}

UaStatus AbstractNodesetExport::browseInverse(const UaNodeId& startingNode, const UaNodeId& referenceTypeId,
                                              UaReferenceDescriptions& references)
{
    return browseDirection(startingNode, referenceTypeId, OpcUa_BrowseDirection_Inverse, references);
}

UaStatus AbstractNodesetExport::readValue(const UaNodeId& nodeId, UaVariant& value)
{
    if (!m_nodesetServices)
        return UaStatus(OpcUa_BadInvalidState);
    UaReadValueIds ids;
    ids.create(1);
    nodeId.copyTo(&ids[0].NodeId);
    ids[0].AttributeId = OpcUa_Attributes_Value;
    UaDataValues values;
    UaDiagnosticInfos diagnostics;
    const UaStatus status = m_nodesetServices->read(0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnostics);
    if ((status.statusCode() & 0x80000000u) != 0)
        return status;
    if (values.length() != 1)
        return UaStatus(OpcUa_BadUnknownResponse);
    if (isGood(values[0].StatusCode))
        value = values[0].Value;
    return UaStatus(values[0].StatusCode);
}

UaStatus AbstractNodesetExport::readValues(const UaNodeIdArray& nodeIds, UaDataValues& values)
{
    values.create(nodeIds.length());
    UaStatus result(OpcUa_Good);
    for (OpcUa_UInt32 i = 0; i < nodeIds.length(); ++i) {
        UaVariant value;
        const UaStatus status = readValue(UaNodeId(nodeIds[i]), value);
        values[i].StatusCode = status.statusCode();
        if (isGood(status.statusCode()))
            value.copyTo(&values[i].Value);
        else
            result = status;
    }
    return result;
}

UaStatus AbstractNodesetExport::readNodeDescriptions(const UaNodeIdArray& nodeIds, UaLocalizedTextArray& descriptions)
{
    if (!m_nodesetServices)
        return UaStatus(OpcUa_BadInvalidState);
    UaReadValueIds ids;
    ids.create(nodeIds.length());
    for (OpcUa_UInt32 i = 0; i < nodeIds.length(); ++i) {
        UaNodeId::copyOpcUaNodeId(nodeIds[i], ids[i].NodeId);
        ids[i].AttributeId = OpcUa_Attributes_Description;
    }
    UaDataValues values;
    UaDiagnosticInfos diagnostics;
    const UaStatus status = m_nodesetServices->read(0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnostics);
    if (!isGood(status.statusCode()))
        return status;
    descriptions.create(values.length());
    for (OpcUa_UInt32 i = 0; i < values.length(); ++i) {
        if (!isGood(values[i].StatusCode))
            continue;
        UaLocalizedText text;
        if (!isGood(UaVariant(values[i].Value).toLocalizedText(text)) || text.isNull())
            continue;
        text.copyTo(&descriptions[i]);
    }
    return status;
}

bool AbstractNodesetExport::createNamespaceMapping(Nodeset& nodeset, OpcUa_UInt16 namespaceIndex)
{
    std::vector<OpcUa_UInt16> mapping{0};
    if (namespaceIndex != 0)
        mapping.push_back(namespaceIndex);
    const OpcUa_UInt32 count = nodeset.namespaceCount();
    auto add = [&mapping, count](OpcUa_UInt16 index) {
        // Every non-zero index the file uses gets a Uri; one outside the table has none.
        if (index == 0 || index >= count)
            return;
        for (OpcUa_UInt16 held : mapping) {
            if (held == index)
                return;
        }
        mapping.push_back(index);
    };
    std::vector<OpcUa_UInt16> used;
    for (const auto& entry : nodeset.nodes()) {
        BaseNode* node = entry.second;
        if (node->nodeId().namespaceIndex() != namespaceIndex)
            continue;
        add(node->browseName().namespaceIndex());
        for (const Reference& reference : node->references()) {
            add(reference.referenceTypeId().namespaceIndex());
            add(reference.targetNodeId().namespaceIndex());
        }
        used.clear();
        if (node->nodeClass() == OpcUa_NodeClass_Variable) {
            auto* variable = static_cast<Variable*>(node);
            add(variable->dataType().namespaceIndex());
            valueNamespaces(*variable->value().toOpcUaVariant(), *this, used);
        } else if (node->nodeClass() == OpcUa_NodeClass_VariableType) {
            auto* variableType = static_cast<VariableType*>(node);
            add(variableType->dataType().namespaceIndex());
            valueNamespaces(*variableType->value().toOpcUaVariant(), *this, used);
        }
        for (OpcUa_UInt16 index : used)
            add(index);
        // A data type's definition names the types of its fields.
        if (node->nodeClass() == OpcUa_NodeClass_DataType) {
            const UaStructureDefinition definition = structureDefinition(node->nodeId());
            for (int f = 0; !definition.isNull() && f < definition.childrenCount(); ++f) {
                const UaStructureField field = definition.child(f);
                add(field.dataTypeId().namespaceIndex());
                add(field.structureDefinition().dataTypeId().namespaceIndex());
                add(field.enumDefinition().dataTypeId().namespaceIndex());
                add(field.optionSetDefinition().dataTypeId().namespaceIndex());
            }
        }
    }
    m_namespaceMapping.create(static_cast<OpcUa_UInt32>(mapping.size()));
    for (size_t i = 0; i < mapping.size(); ++i)
        m_namespaceMapping[static_cast<OpcUa_UInt32>(i)] = mapping[i];
    return true;
}

void AbstractNodesetExport::exportNamespaceTable(Nodeset& nodeset, UaStringArray& namespaceUris)
{
    namespaceUris.create(m_namespaceMapping.length());
    for (OpcUa_UInt32 i = 0; i < m_namespaceMapping.length(); ++i) {
        const OpcUa_UInt16 index = m_namespaceMapping[i];
        if ((i == 0 || index != 0) && index < nodeset.namespaceCount())
            UaString(&nodeset.namespaceTable()[index]).copyTo(&namespaceUris[i]);
    }
}

OpcUa_UInt16 AbstractNodesetExport::mapNamespaceIndex(OpcUa_UInt16 containerIndex) const
{
    for (OpcUa_UInt32 i = 0; i < m_namespaceMapping.length(); ++i) {
        if (m_namespaceMapping[i] == containerIndex)
            return static_cast<OpcUa_UInt16>(i);
    }
    return containerIndex;
}

UaStructureDefinition AbstractNodesetExport::structureDefinition(const UaNodeId& id) const
{
    auto it = m_structureDefinitions.find(id);
    return it == m_structureDefinitions.end() ? UaStructureDefinition() : it->second;
}

UaEnumDefinition AbstractNodesetExport::enumDefinition(const UaNodeId& id) const
{
    auto it = m_enumDefinitions.find(id);
    return it == m_enumDefinitions.end() ? UaEnumDefinition() : it->second;
}

UaOptionSetDefinition AbstractNodesetExport::optionSetDefinition(const UaNodeId& id) const
{
    auto it = m_optionSetDefinitions.find(id);
    return it == m_optionSetDefinitions.end() ? UaOptionSetDefinition() : it->second;
}

} // namespace UaBase
