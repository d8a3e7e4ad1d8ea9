#include <uabase/uaabstractdictionaryreader.h>

#include <uabase/uabsdreader.h>
#include <uabase/uabytestring.h>
#include <uabase/uastructurewrappers.h>
#include <uabase/uatrace.h>
#include <uabase/uaxmldocument.h>

#include <memory>
#include <set>
#include <vector>

namespace {

// "-->" on entry and "<--" on every return.
class FlowTrace
{
public:
    explicit FlowTrace(const char* name) : m_name(name)
    {
        UaTrace::traceProgramFlow("--> UaAbstractDictionaryReader::%s", m_name);
    }
    ~FlowTrace() { UaTrace::traceProgramFlow("<-- UaAbstractDictionaryReader::%s", m_name); }

private:
    const char* m_name;
};

// A reader that answers fewer (or more) items than it was asked for fails the step:
// positions would no longer pair.
const OpcUa_StatusCode kCountMismatch = OpcUa_BadUnexpectedError;

UaNodeId targetOf(const OpcUa_ReferenceDescription& reference)
{
    return UaNodeId(reference.NodeId.NodeId);
}

UaNodeId nodeAt(const UaNodeIdArray& nodes, OpcUa_UInt32 i)
{
    return UaNodeId(nodes[i]);
}

void append(UaNodeIdArray& nodes, const UaNodeId& node)
{
    const OpcUa_UInt32 n = nodes.length();
    nodes.resize(n + 1);
    if (nodes.length() == n + 1)
        node.copyTo(&nodes[n]);
}

void append(UaStringArray& strings, const UaString& text)
{
    const OpcUa_UInt32 n = strings.length();
    strings.resize(n + 1);
    if (strings.length() == n + 1)
        text.copyTo(&strings[n]);
}

void appendCopies(UaReferenceDescriptions& out, const UaReferenceDescriptions& in)
{
    const OpcUa_UInt32 n = out.length();
    out.resize(n + in.length());
    if (out.length() != n + in.length())
        return;
    for (OpcUa_UInt32 i = 0; i < in.length(); ++i)
        OpcUa_ReferenceDescription_CopyTo(&in[i], &out[n + i]);
}

// One result per node, in order, filled by browse(node, references); a node whose
// browse fails keeps an empty result, as a node without references does.
template <typename Browse>
UaStatus browseEach(const UaNodeIdArray& nodes, UaBrowseResults& results, Browse browse)
{
    results.clear();
    results.resize(nodes.length());
    if (results.length() != nodes.length())
        return OpcUa_BadOutOfMemory;
    for (OpcUa_UInt32 i = 0; i < nodes.length(); ++i) {
        UaReferenceDescriptions references;
        const UaStatus status = browse(nodeAt(nodes, i), references);
        if (!status.isGood())
            continue;
        results[i].StatusCode = status.statusCode();
        results[i].NoOfReferences = static_cast<OpcUa_Int32>(references.length());
        results[i].References = references.detach();
    }
    return OpcUa_Good;
}

const UaNodeId kHasComponent(OpcUaId_HasComponent, 0);
const UaNodeId kHasSubtype(OpcUaId_HasSubtype, 0);
const UaNodeId kHasProperty(OpcUaId_HasProperty, 0);
const UaNodeId kHasEncoding(OpcUaId_HasEncoding, 0);
const UaNodeId kHasDescription(OpcUaId_HasDescription, 0);

} // namespace

UaAbstractDictionaryReader::UaAbstractDictionaryReader()
{
    UaXmlDocument::initParser();
}

UaAbstractDictionaryReader::~UaAbstractDictionaryReader()
{
    UaXmlDocument::cleanupParser();
}

// ---- browse lists

UaStatus UaAbstractDictionaryReader::browseList(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                                                UaBrowseResults& results)
{
    FlowTrace flow("browseList");
    return browseEach(nodes, results, [&](const UaNodeId& node, UaReferenceDescriptions& references) {
        return browse(node, referenceType, references);
    });
}

UaStatus UaAbstractDictionaryReader::browseList(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                                                UaReferenceDescriptions& references)
{
    FlowTrace flow("browseList");
    UaStatus status;
    for (OpcUa_UInt32 i = 0; i < nodes.length(); ++i) {
        UaReferenceDescriptions level;
        status = browse(nodeAt(nodes, i), referenceType, level);
        if (!status.isGood()) {
            references.clear();
            return status;
        }
        appendCopies(references, level);
    }
    return status;
}

UaStatus UaAbstractDictionaryReader::browseList(const UaBrowseDescriptions& descriptions, UaBrowseResults& results)
{
    FlowTrace flow("browseList");
    results.clear();
    results.resize(descriptions.length());
    if (results.length() != descriptions.length())
        return OpcUa_BadOutOfMemory;
    UaStatus status;
    for (OpcUa_UInt32 i = 0; i < descriptions.length(); ++i) {
        UaReferenceDescriptions references;
        status = browse(UaNodeId(descriptions[i].NodeId), UaNodeId(descriptions[i].ReferenceTypeId), references);
        if (status.isBad())
            return status;
        OpcUa_BrowseResult_Clear(&results[i]);
        if (references.length() > 0) {
            results[i].NoOfReferences = static_cast<OpcUa_Int32>(references.length());
            results[i].References = references.detach();
        }
    }
    return status;
}

UaStatus UaAbstractDictionaryReader::browseListInverse(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                                                       UaBrowseResults& results)
{
    FlowTrace flow("browseListInverse");
    return browseEach(nodes, results, [&](const UaNodeId& node, UaReferenceDescriptions& references) {
        return browseInverse(node, referenceType, references);
    });
}

UaStatus UaAbstractDictionaryReader::browseListInverse(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                                                       UaReferenceDescriptions& references)
{
    FlowTrace flow("browseListInverse");
    UaStatus status;
    for (OpcUa_UInt32 i = 0; i < nodes.length(); ++i) {
        UaReferenceDescriptions inverse;
        status = browseInverse(nodeAt(nodes, i), referenceType, inverse);
        if (!status.isGood()) {
            references.clear();
            return status;
        }
        // One element per node keeps the positions aligned with the input.
        const OpcUa_UInt32 n = references.length();
        references.resize(n + 1);
        if (references.length() != n + 1)
            return OpcUa_BadOutOfMemory;
        if (inverse.length() > 0)
            OpcUa_ReferenceDescription_CopyTo(&inverse[0], &references[n]);
    }
    return status;
}

void UaAbstractDictionaryReader::browseListRec(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                                               UaReferenceDescriptions& references)
{
    FlowTrace flow("browseListRec");
    std::set<UaNodeId> visited;
    UaNodeIdArray current;
    for (OpcUa_UInt32 i = 0; i < nodes.length(); ++i) {
        if (visited.insert(nodeAt(nodes, i)).second)
            append(current, nodeAt(nodes, i));
    }
    while (current.length() > 0) {
        UaReferenceDescriptions level;
        browseList(current, referenceType, level);
        UaNodeIdArray next;
        UaReferenceDescriptions fresh;
        for (OpcUa_UInt32 i = 0; i < level.length(); ++i) {
            const UaNodeId target = targetOf(level[i]);
            if (!visited.insert(target).second)
                continue;  // reached before: the graph leads back
            append(next, target);
            const OpcUa_UInt32 n = fresh.length();
            fresh.resize(n + 1);
            if (fresh.length() == n + 1)
                OpcUa_ReferenceDescription_CopyTo(&level[i], &fresh[n]);
        }
        appendCopies(references, fresh);
        current = next;
    }
}

// ---- translation

UaStatus UaAbstractDictionaryReader::translate(const UaNodeId& startNode, const UaQualifiedName& browseName,
                                               const UaNodeId& referenceType, UaNodeId& target)
{
    FlowTrace flow("translate");
    UaReferenceDescriptions references;
    const UaStatus status = browse(startNode, referenceType, references);
    if (status.isBad())
        return status;
    for (OpcUa_UInt32 i = 0; i < references.length(); ++i) {
        if (UaQualifiedName(references[i].BrowseName) == browseName) {
            target = targetOf(references[i]);
            return OpcUa_Good;
        }
    }
    return OpcUa_BadNotFound;
}

UaStatus UaAbstractDictionaryReader::translateInverse(const UaNodeId& startNode, const UaQualifiedName& browseName,
                                                      const UaNodeId& referenceType, UaNodeId& target)
{
    FlowTrace flow("translateInverse");
    UaReferenceDescriptions references;
    const UaStatus status = browseInverse(startNode, referenceType, references);
    if (status.isBad())
        return status;
    for (OpcUa_UInt32 i = 0; i < references.length(); ++i) {
        if (UaQualifiedName(references[i].BrowseName) == browseName) {
            target = targetOf(references[i]);
            return OpcUa_Good;
        }
    }
    return OpcUa_BadNotFound;
}

static void setSingleTarget(OpcUa_BrowsePathResult& result, const UaNodeId& target)
{
    result.Targets = static_cast<OpcUa_BrowsePathTarget*>(OpcUa_Memory_Alloc(sizeof(OpcUa_BrowsePathTarget)));
    if (!result.Targets)
        return;
    OpcUa_BrowsePathTarget_Initialize(result.Targets);
    target.copyTo(&result.Targets->TargetId.NodeId);
    result.NoOfTargets = 1;
}

UaStatus UaAbstractDictionaryReader::translateBrowsePaths(const UaReferenceDescriptions& nodes,
                                                          const UaNodeId& referenceType,
                                                          const UaQualifiedName& browseName,
                                                          UaBrowsePathResults& results)
{
    FlowTrace flow("translateBrowsePaths");
    results.clear();
    results.resize(nodes.length());
    if (results.length() != nodes.length())
        return OpcUa_BadOutOfMemory;
    for (OpcUa_UInt32 i = 0; i < nodes.length(); ++i) {
        UaNodeId target;
        translate(targetOf(nodes[i]), browseName, referenceType, target);
        setSingleTarget(results[i], target);
    }
    return OpcUa_Good;
}

UaStatus UaAbstractDictionaryReader::translateBrowsePaths(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                                                          const UaQualifiedName& browseName,
                                                          UaBrowsePathResults& results)
{
    FlowTrace flow("translateBrowsePaths");
    results.clear();
    results.resize(nodes.length());
    if (results.length() != nodes.length())
        return OpcUa_BadOutOfMemory;
    for (OpcUa_UInt32 i = 0; i < nodes.length(); ++i) {
        UaNodeId target;
        if (translate(nodeAt(nodes, i), browseName, referenceType, target).isBad())
            results[i].NoOfTargets = -1;
        else
            setSingleTarget(results[i], target);
    }
    return OpcUa_Good;
}

UaStatus UaAbstractDictionaryReader::translateBrowsePathsInverse(const UaNodeIdArray& nodes,
                                                                 const UaNodeId& referenceType,
                                                                 const UaQualifiedName& browseName,
                                                                 UaNodeIdArray& targets)
{
    FlowTrace flow("translateBrowsePathsInverse");
    targets.clear();
    targets.resize(nodes.length());
    if (targets.length() != nodes.length())
        return OpcUa_BadOutOfMemory;
    for (OpcUa_UInt32 i = 0; i < nodes.length(); ++i) {
        UaNodeId target;
        if (translateInverse(nodeAt(nodes, i), browseName, referenceType, target).isBad())
            target = UaNodeId();
        OpcUa_NodeId_Clear(&targets[i]);
        target.copyTo(&targets[i]);
    }
    return OpcUa_Good;
}

// ---- encodings and descriptions

UaStatus UaAbstractDictionaryReader::getEncoding(const UaReferenceDescriptions& dataTypes,
                                                 const UaQualifiedName& encodingName, UaBrowsePathResults& encodings)
{
    FlowTrace flow("getEncoding");
    const UaStatus status = translateBrowsePaths(dataTypes, kHasEncoding, encodingName, encodings);
    if (status.isGood()) {
        for (OpcUa_UInt32 i = 0; i < encodings.length() && i < dataTypes.length(); ++i) {
            if (UaStatus(encodings[i].StatusCode).isBad())
                UaTrace::traceInfo("Could not find %s encoding for %s", encodingName.name().toUtf8(),
                                   targetOf(dataTypes[i]).toString().toUtf8());
        }
    }
    return status;
}

UaStatus UaAbstractDictionaryReader::getBinaryEncodings(const UaReferenceDescriptions& dataTypes,
                                                        UaBrowsePathResults& encodings)
{
    return getEncoding(dataTypes, UaQualifiedName("Default Binary", 0), encodings);
}

UaStatus UaAbstractDictionaryReader::getDescriptions(const UaBrowsePathResults& encodings,
                                                     UaBrowseResults& descriptions)
{
    FlowTrace flow("getDescriptions");
    UaBrowseDescriptions toBrowse;
    toBrowse.resize(encodings.length());
    if (toBrowse.length() != encodings.length())
        return OpcUa_BadOutOfMemory;
    for (OpcUa_UInt32 i = 0; i < encodings.length(); ++i) {
        if (UaStatus(encodings[i].StatusCode).isBad() || encodings[i].NoOfTargets < 1 || !encodings[i].Targets)
            continue;
        OpcUa_BrowseDescription& d = toBrowse[i];
        OpcUa_NodeId_CopyTo(&encodings[i].Targets[0].TargetId.NodeId, &d.NodeId);
        d.BrowseDirection = OpcUa_BrowseDirection_Forward;
        kHasDescription.copyTo(&d.ReferenceTypeId);
        d.IncludeSubtypes = OpcUa_False;
        d.NodeClassMask = 3;
    }
    const UaStatus status = browseList(toBrowse, descriptions);
    if (status.isGood()) {
        for (OpcUa_UInt32 i = 0; i < descriptions.length() && i < toBrowse.length(); ++i) {
            if (UaStatus(descriptions[i].StatusCode).isBad())
                UaTrace::traceInfo("Could not find DataTypeDescription for %s",
                                   UaNodeId(toBrowse[i].NodeId).toString().toUtf8());
        }
    }
    return status;
}

UaStatus UaAbstractDictionaryReader::readDescriptionValues(const UaNodeIdArray& descriptionNodes, UaDataValues& values)
{
    FlowTrace flow("readDescriptionValues");
    return readValues(descriptionNodes, values);
}

UaStatus UaAbstractDictionaryReader::translateBinaryEncodings(const UaNodeIdArray& descriptionNodes,
                                                              UaNodeIdArray& encodingNodes)
{
    return translateBrowsePathsInverse(descriptionNodes, kHasDescription, UaQualifiedName("Default Binary", 0),
                                       encodingNodes);
}

UaStatus UaAbstractDictionaryReader::translateXmlEncodings(const UaNodeIdArray& dataTypes,
                                                           UaBrowsePathResults& encodings)
{
    return translateBrowsePaths(dataTypes, kHasEncoding, UaQualifiedName("Default XML", 0), encodings);
}

UaStatus UaAbstractDictionaryReader::browseEncodingDataTypes(UaNodeIdArray encodingNodes, UaBrowseResults& dataTypes)
{
    return browseListInverse(encodingNodes, kHasEncoding, dataTypes);
}

UaStatus UaAbstractDictionaryReader::readDictionaryValues(const UaNodeIdArray& nodes, UaByteStringArray& values)
{
    FlowTrace flow("readDictionaryValues");
    values.clear();
    UaDataValues read;
    const UaStatus status = readValues(nodes, read);
    if (!status.isGood())
        return status;
    if (read.length() != nodes.length())
        return kCountMismatch;
    values.create(read.length());
    for (OpcUa_UInt32 i = 0; i < read.length(); ++i) {
        OpcUa_Variant& value = read[i].Value;
        const UaString node = nodeAt(nodes, i).toString();
        if (!UaStatus(read[i].StatusCode).isGood()) {
            UaTrace::traceInfo("Could not read value for dictionary variable %s. Dictionary skipped.", node.toUtf8());
        } else if (value.Datatype == OpcUa_Types_ByteString && value.ArrayType == 0) {
            // The bytes change owner; no copy is made.
            OpcUa_ByteString_Clear(&values[i]);
            values[i] = value.Value.ByteString;
            value.Value.ByteString.Length = -1;
            value.Value.ByteString.Data = nullptr;
        } else if (value.Datatype == OpcUa_Types_ByteString) {
            UaTrace::traceInfo("Invalid Array of dictionary variable %s. Dictionary skipped.", node.toUtf8());
        } else {
            UaTrace::traceInfo("Invalid ValueType of dictionary variable %s. Dictionary skipped.", node.toUtf8());
        }
    }
    return status;
}

// ---- reading the type system

UaStatus UaAbstractDictionaryReader::readDictionaries(const UaStringArray& namespaceTable,
                                                      UaStructureDefinitionMap& structures,
                                                      UaEnumDefinitionMap& enumerations,
                                                      UaOptionSetDefinitionMap& optionSets, bool includeNamespaceZero)
{
    FlowTrace flow("readDictionaries");
    UaStatus status;
    UaDictionaryDataMap dictionaries;

    if (!includeNamespaceZero && !structures.empty()) {
        UaDictionaryData* zero = new UaDictionaryData("http://opcfoundation.org/UA/");
        for (const auto& entry : structures)
            zero->addStructure(entry.second);
        for (const auto& entry : enumerations)
            zero->addEnumeration(entry.second);
        dictionaries.add(UaNodeId(OpcUaId_OpcUa_BinarySchema, 0), zero);
    }

    UaStatus step = addEnumDefinitions(enumerations, includeNamespaceZero);
    if (step.isBad()) {
        UaTrace::traceError("Adding enum definitions failed.");
        return step;
    }
    step = addOptionSets(optionSets);
    if (step.isBad()) {
        UaTrace::traceError("Adding OptionSet DataTypes failed.");
        return step;
    }
    UaReferenceDescriptions found;
    status = browse(UaNodeId(OpcUaId_OPCBinarySchema_TypeSystem, 0), kHasComponent, found);
    if (status.isBad()) {
        UaTrace::traceError("Browsing binary DataTypeSystem failed.");
        return status;
    }
    if (UaTrace::getTraceLevel() >= UaTrace::Data) {
        UaTrace::traceData("%u DataTypeDictionaries found", found.length());
        for (OpcUa_UInt32 i = 0; i < found.length(); ++i)
            UaTrace::traceData("    %s [NodeId = %s]", UaQualifiedName(found[i].BrowseName).toString().toUtf8(),
                               targetOf(found[i]).toString().toUtf8());
    }
    UaNodeIdArray selected;
    const UaNodeId dictionaryType(OpcUaId_DataTypeDictionaryType, 0);
    for (OpcUa_UInt32 i = 0; i < found.length(); ++i) {
        const UaNodeId node = targetOf(found[i]);
        if (UaNodeId(found[i].TypeDefinition.NodeId) == dictionaryType &&
            (includeNamespaceZero || node.namespaceIndex() != 0))
            append(selected, node);
    }
    if (selected.length() == 0) {
        UaTrace::traceData("No dictionaries found.");
        return status;
    }
    UaByteStringArray values;
    step = readDictionaryValues(selected, values);
    if (step.isBad()) {
        UaTrace::traceError("Reading dictionary values failed.");
        return step;
    }
    if (values.length() != selected.length()) {
        UaTrace::traceError("Reading dictionary values failed.");
        return kCountMismatch;
    }

    std::vector<std::unique_ptr<UaXmlDocument>> documents;
    for (OpcUa_UInt32 k = 0; k < selected.length(); ++k) {
        if (values[k].Length <= 0 || !values[k].Data)
            continue;
        const UaNodeId dictionaryId = nodeAt(selected, k);
        std::unique_ptr<UaXmlDocument> document(new UaXmlDocument);
        if (document->loadXmlFromMemory(reinterpret_cast<const char*>(values[k].Data), values[k].Length, nullptr) != 0) {
            // Nothing of an unreadable dictionary is used; its descriptions are passed over.
            const char* message = UaXmlDocument::getLastErrorMessage();
            UaTrace::traceWarning("Dictionary %s cannot be parsed and is skipped: %s", dictionaryId.toString().toUtf8(),
                                  message ? message : "no document element");
            continue;
        }
        UaTrace::traceInterfaceCall("CALL UaBsdReader::readTypes");
        UaDictionaryData* data = nullptr;
        UaBsdReader().readTypes(*document, data);
        UaTrace::traceInterfaceCall("DONE UaBsdReader::readTypes");
        dictionaries.add(dictionaryId, data);
        documents.push_back(std::move(document));

        OpcUa_UInt32 n = 0;
        while (n < namespaceTable.length() && UaString(&namespaceTable[n]) != data->namespaceUri())
            ++n;
        if (n == namespaceTable.length())
            continue;
        for (const auto& entry : enumerations) {
            if (entry.first.namespaceIndex() != n)
                continue;
            const UaEnumDefinition& known = entry.second;
            const UaEnumDefinition own = data->enumeration(known.name());
            if (own.name().isEmpty() || own.childrenCount() != known.childrenCount())
                continue;
            bool same = true;
            for (int v = 0; v < own.childrenCount() && same; ++v) {
                const UaEnumValue a = own.child(v);
                const UaEnumValue b = known.child(v);
                same = a.name() == b.name() && a.value() == b.value();
            }
            if (same)
                data->addEnumeration(known);
        }
    }

    status = addStructureNodeIds(dictionaries, selected);
    if (status.isBad()) {
        UaTrace::traceError("Getting DataType nodes failed.");
    } else {
        for (auto& document : documents) {
            UaTrace::traceInterfaceCall("CALL UaBsdReader::readDictionary");
            UaBsdReader().readDictionary(*document, dictionaries);
            UaTrace::traceInterfaceCall("DONE UaBsdReader::readDictionary");
        }
    }
    documents.clear();
    if (status.isBad())
        return status;

    dictionaries.addStructuresToMap(structures);

    std::vector<UaOptionSetDefinition> pending;
    for (auto& entry : optionSets) {
        auto structure = structures.find(entry.first);
        if (structure == structures.end())
            continue;
        UaOptionSetDefinition& set = entry.second;
        set.setDataTypeId(structure->second.dataTypeId());
        set.setBinaryEncodingId(structure->second.binaryEncodingId());
        set.setXmlEncodingId(structure->second.xmlEncodingId());
        set.setNamespace(structure->second.namespaceUri());
        if (!structure->second.binaryEncodingId().isNull() || !structure->second.xmlEncodingId().isNull())
            pending.push_back(set);
    }
    for (const UaOptionSetDefinition& set : pending) {
        if (!set.binaryEncodingId().isNull())
            optionSets[set.binaryEncodingId()] = set;
        if (!set.xmlEncodingId().isNull())
            optionSets[set.xmlEncodingId()] = set;
    }
    if (!optionSets.empty()) {
        for (auto& entry : structures) {
            for (int i = 0; i < entry.second.childrenCount(); ++i) {
                UaStructureField field = entry.second.child(i);
                if (field.structureDefinition().isNull())
                    continue;
                auto set = optionSets.find(field.dataTypeId());
                if (set != optionSets.end())
                    field.setOptionSetDefinitionInPlace(set->second);
            }
        }
    }
    return status;
}

UaStatus UaAbstractDictionaryReader::addEnumDefinitions(UaEnumDefinitionMap& enumerations, bool includeNamespaceZero)
{
    FlowTrace flow("addEnumDefinitions");
    UaNodeIdArray start;
    append(start, UaNodeId(OpcUaId_Enumeration, 0));
    UaReferenceDescriptions types;
    browseListRec(start, kHasSubtype, types);
    UaTrace::traceInfo("%u Enumerations found in address space", types.length());
    if (UaTrace::getTraceLevel() >= UaTrace::Data) {
        for (OpcUa_UInt32 i = 0; i < types.length(); ++i)
            UaTrace::traceData("    %s [DataTypeId: %s]", UaQualifiedName(types[i].BrowseName).toString().toUtf8(),
                               targetOf(types[i]).toString().toUtf8());
    }
    UaNodeIdArray candidates;
    UaStringArray names;
    for (OpcUa_UInt32 i = 0; i < types.length(); ++i) {
        const UaNodeId node = targetOf(types[i]);
        if (!includeNamespaceZero && node.namespaceIndex() == 0)
            continue;
        append(candidates, node);
        append(names, UaString(&types[i].BrowseName.Name));
    }
    if (candidates.length() == 0) {
        UaTrace::traceData("All EnumDefinitions are already known.");
        return OpcUa_Good;
    }
    UaBrowseResults properties;
    UaStatus status = browseList(candidates, kHasProperty, properties);
    if (status.isBad())
        return status;
    if (properties.length() != candidates.length())
        return kCountMismatch;

    UaNodeIdArray typeIds, propertyIds;
    UaStringArray typeNames;
    const UaQualifiedName enumStrings("EnumStrings", 0);
    const UaQualifiedName enumValues("EnumValues", 0);
    for (OpcUa_UInt32 i = 0; i < properties.length(); ++i) {
        const OpcUa_BrowseResult& result = properties[i];
        if (!UaStatus(result.StatusCode).isGood() || result.NoOfReferences <= 0 || !result.References)
            continue;
        for (OpcUa_Int32 r = 0; r < result.NoOfReferences; ++r) {
            const UaQualifiedName name(result.References[r].BrowseName);
            if (name == enumStrings || name == enumValues) {
                append(typeIds, nodeAt(candidates, i));
                append(typeNames, UaString(&names[i]));
                append(propertyIds, targetOf(result.References[r]));
                break;
            }
        }
    }
    if (propertyIds.length() > 0) {
        UaDataValues values;
        status = readValues(propertyIds, values);
        if (status.isGood() && values.length() != propertyIds.length())
            status = kCountMismatch;
        if (!status.isGood()) {
            UaTrace::traceError("Reading values of Enum PropertyIds failed with error 0x%08X.", status.statusCode());
        } else {
            for (OpcUa_UInt32 i = 0; i < values.length(); ++i) {
                if (UaStatus(values[i].StatusCode).isBad() || values[i].Value.ArrayType != 1)
                    continue;
                UaEnumDefinition definition;
                definition.setName(UaString(&typeNames[i]));
                definition.setDataTypeId(nodeAt(typeIds, i));
                const OpcUa_Variant& v = values[i].Value;
                const OpcUa_Int32 count = v.Value.Array.Length > 0 && v.Value.Array.Value.Array ? v.Value.Array.Length : 0;
                if (v.Datatype == OpcUa_Types_LocalizedText) {
                    for (OpcUa_Int32 j = 0; j < count; ++j) {
                        UaEnumValue value;
                        value.setName(UaLocalizedText(v.Value.Array.Value.LocalizedTextArray[j]).text());
                        value.setValue(j);
                        definition.addChild(value);
                    }
                } else if (v.Datatype == OpcUa_Types_ExtensionObject) {
                    UaEnumValueTypes records;
                    if (!OpcUa_IsGood(records.setFromVariant(v)))
                        continue;
                    for (OpcUa_UInt32 j = 0; j < records.length(); ++j) {
                        UaEnumValue value;
                        value.setName(UaLocalizedText(records[j].DisplayName).text());
                        value.setDocumentation(UaLocalizedText(records[j].Description));
                        value.setValue(static_cast<OpcUa_Int32>(static_cast<OpcUa_UInt32>(
                            static_cast<OpcUa_UInt64>(records[j].Value))));
                        definition.addChild(value);
                    }
                } else {
                    continue;
                }
                enumerations[nodeAt(typeIds, i)] = definition;
            }
        }
    }
    if (UaTrace::getTraceLevel() >= UaTrace::Data) {
        for (const auto& entry : enumerations) {
            UaTrace::traceData("Enum %s [DataTypeId: %s]", entry.second.name().toUtf8(),
                               entry.first.toString().toUtf8());
            for (int v = 0; v < entry.second.childrenCount(); ++v) {
                const UaEnumValue value = entry.second.child(v);
                UaTrace::traceData("    %s: Value %i", value.name().toUtf8(), value.value());
            }
        }
    }
    return status;
}

UaStatus UaAbstractDictionaryReader::addOptionSets(UaOptionSetDefinitionMap& optionSets)
{
    FlowTrace flow("addOptionSets");
    const OpcUa_UInt32 bases[] = {OpcUaId_Byte, OpcUaId_UInt16, OpcUaId_UInt32, OpcUaId_UInt64, OpcUaId_OptionSet};
    UaNodeIdArray baseList;
    for (OpcUa_UInt32 base : bases)
        append(baseList, UaNodeId(base, 0));
    UaBrowseResults subtypes;
    UaStatus status = browseList(baseList, kHasSubtype, subtypes);
    if (status.isBad())
        return status;
    if (subtypes.length() != baseList.length())
        return kCountMismatch;

    UaNodeIdArray flat;
    UaStringArray flatNames;
    std::vector<OpcUa_Int32> flatBase;
    for (OpcUa_UInt32 b = 0; b < subtypes.length(); ++b) {
        if (subtypes[b].NoOfReferences <= 0 || !subtypes[b].References)
            continue;
        for (OpcUa_Int32 r = 0; r < subtypes[b].NoOfReferences; ++r) {
            append(flat, targetOf(subtypes[b].References[r]));
            append(flatNames, UaString(&subtypes[b].References[r].BrowseName.Name));
            flatBase.push_back(static_cast<OpcUa_Int32>(b));
        }
    }
    if (flat.length() == 0) {
        UaTrace::traceData("0 OptionSet DataTypes found in address space.");
        return status;
    }
    UaBrowsePathResults paths;
    status = translateBrowsePaths(flat, kHasProperty, UaQualifiedName("OptionSetValues", 0), paths);
    if (status.isBad())
        return status;
    if (paths.length() != flat.length())
        return kCountMismatch;

    UaNodeIdArray typeIds, propertyIds;
    for (OpcUa_UInt32 l = 0; l < paths.length(); ++l) {
        if (!UaStatus(paths[l].StatusCode).isGood() || paths[l].NoOfTargets < 1 || !paths[l].Targets)
            continue;
        UaOptionSetDefinition definition;
        definition.setDataTypeId(nodeAt(flat, l));
        definition.setName(UaString(&flatNames[l]));
        definition.setBaseType(flatBase[l]);
        optionSets[nodeAt(flat, l)] = definition;
        append(typeIds, nodeAt(flat, l));
        append(propertyIds, UaNodeId(paths[l].Targets[0].TargetId.NodeId));
    }
    if (propertyIds.length() > 0) {
        UaDataValues values;
        UaStatus read = readValues(propertyIds, values);
        if (read.isGood() && values.length() != propertyIds.length())
            read = kCountMismatch;
        if (read.isGood()) {
            UaLocalizedTextArray descriptions;
            UaStatus described = readNodeDescriptions(typeIds, descriptions);
            if (described.isGood() && descriptions.length() != typeIds.length())
                described = kCountMismatch;
            if (described.isBad()) {
                UaTrace::traceError("Reading descriptions of OptionSets failed with error 0x%08X. Ignoring descriptions",
                                    described.statusCode());
                descriptions.create(typeIds.length());
                status = described;
            }
            for (OpcUa_UInt32 m = 0; m < values.length(); ++m) {
                const UaNodeId type = nodeAt(typeIds, m);
                const OpcUa_Variant& v = values[m].Value;
                if (UaStatus(values[m].StatusCode).isGood() && v.Datatype == OpcUa_Types_LocalizedText &&
                    v.ArrayType == 1) {
                    UaLocalizedTextArray names;
                    if (v.Value.Array.Length > 0 && v.Value.Array.Value.Array)
                        names.assign(v.Value.Array.Length, v.Value.Array.Value.LocalizedTextArray);
                    UaOptionSetDefinition definition = optionSets[type];
                    definition.setChildren(names);
                    if (m < descriptions.length())
                        definition.setDocumentation(UaLocalizedText(descriptions[m]));
                    optionSets[type] = definition;
                } else {
                    optionSets.erase(type);
                }
            }
        } else {
            UaTrace::traceError("Reading values of OptionSetProperties failed with error 0x%08X.", read.statusCode());
        }
    }
    // The structure form travels under its "Default Binary" encoding: without that id its
    // values neither read nor write. A dictionary that describes the type gives the same id
    // later; one that does not (the definition is in the type's attribute only) gives none.
    UaNodeIdArray structureForms;
    for (const auto& entry : optionSets) {
        if (entry.second.hasValidBits())
            append(structureForms, entry.first);
    }
    UaBrowsePathResults encodings;
    if (structureForms.length() > 0 &&
        translateBrowsePaths(structureForms, kHasEncoding, UaQualifiedName("Default Binary", 0), encodings).isGood() &&
        encodings.length() == structureForms.length()) {
        for (OpcUa_UInt32 i = 0; i < encodings.length(); ++i) {
            if (!UaStatus(encodings[i].StatusCode).isGood() || encodings[i].NoOfTargets < 1 || !encodings[i].Targets)
                continue;
            UaOptionSetDefinition& set = optionSets[nodeAt(structureForms, i)];
            set.setBinaryEncodingId(UaNodeId(encodings[i].Targets[0].TargetId.NodeId));
            optionSets[set.binaryEncodingId()] = set;
        }
    }
    if (UaTrace::getTraceLevel() >= UaTrace::Data) {
        UaTrace::traceData("%i OptionSet DataTypes found in address space.", static_cast<int>(optionSets.size()));
        for (const auto& entry : optionSets) {
            UaTrace::traceData("    %s [DataTypeId: %s]", entry.second.name().toUtf8(),
                               entry.second.dataTypeId().toString().toUtf8());
            for (int b = 0; b < entry.second.childrenCount(); ++b)
                UaTrace::traceData("        Bit %i: %s", b, entry.second.child(b).text().toUtf8());
        }
    }
    return status;
}

UaStatus UaAbstractDictionaryReader::addStructureNodeIds(UaDictionaryDataMap& dictionaries,
                                                         const UaNodeIdArray& dictionaryNodeIds)
{
    FlowTrace flow("addStructureNodeIds");
    UaBrowseResults components;
    UaStatus status = browseList(dictionaryNodeIds, kHasComponent, components);
    if (status.isGood() && components.length() != dictionaryNodeIds.length())
        status = kCountMismatch;
    if (status.isBad()) {
        UaTrace::traceError("Browsing for DataTypeDescriptions failed.");
        return status;
    }
    std::vector<OpcUa_UInt32> counts;
    UaNodeIdArray descriptions;
    for (OpcUa_UInt32 k = 0; k < components.length(); ++k) {
        const OpcUa_BrowseResult& result = components[k];
        OpcUa_UInt32 count = 0;
        if (!UaStatus(result.StatusCode).isBad() && result.NoOfReferences > 0 && result.References) {
            count = static_cast<OpcUa_UInt32>(result.NoOfReferences);
            for (OpcUa_UInt32 r = 0; r < count; ++r)
                append(descriptions, targetOf(result.References[r]));
        }
        counts.push_back(count);
    }
    UaDataValues values;
    status = readDescriptionValues(descriptions, values);
    if (status.isGood() && values.length() != descriptions.length())
        status = kCountMismatch;
    if (status.isBad()) {
        UaTrace::traceError("Reading DataTypeDescriptions failed.");
        return status;
    }
    UaNodeIdArray encodings;
    status = translateBinaryEncodings(descriptions, encodings);
    if (status.isGood() && encodings.length() != descriptions.length())
        status = kCountMismatch;
    if (status.isBad()) {
        UaTrace::traceError("Translate for binary encoding nodes failed.");
        return status;
    }
    UaBrowseResults dataTypes;
    status = browseEncodingDataTypes(encodings, dataTypes);
    if (status.isGood() && dataTypes.length() != encodings.length())
        status = kCountMismatch;
    if (status.isBad()) {
        UaTrace::traceError("Browsing for structures failed.");
        return status;
    }

    OpcUa_UInt32 t = 0;
    for (OpcUa_UInt32 k = 0; k < counts.size(); ++k) {
        UaDictionaryData* data = dictionaries.find(nodeAt(dictionaryNodeIds, k));
        if (!data) {
            t += counts[k];
            continue;
        }
        for (OpcUa_UInt32 c = 0; c < counts[k]; ++c, ++t) {
            const OpcUa_Variant& v = values[t].Value;
            if (v.Datatype != OpcUa_Types_String || v.ArrayType != 0) {
                UaTrace::traceWarning("Value of DataTypeDescription %s is not a String. DataType ignored.",
                                      nodeAt(descriptions, t).toString().toUtf8());
                continue;
            }
            const UaString typeName(&v.Value.String);
            const UaNodeId encodingId = nodeAt(encodings, t);
            UaNodeId dataTypeId;
            if (dataTypes[t].NoOfReferences > 0 && dataTypes[t].References)
                dataTypeId = targetOf(dataTypes[t].References[0]);
            UaStructureDefinition structure = data->structure(typeName);
            if (structure.name().isEmpty()) {
                UaTrace::traceWarning("DataType %s not found in dictionary with NamespaceUri %s. Ignoring DataType.",
                                      typeName.toUtf8(), data->namespaceUri().toUtf8());
                continue;
            }
            structure.setDataTypeId(dataTypeId);
            structure.setBinaryEncodingId(encodingId);
            data->addStructure(structure);
        }
    }
    return status;
}
