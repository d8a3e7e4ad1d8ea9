/*
 * Fills a Nodeset from a server by way of the browseNodes and readNodes calls. The importNodeset
 * overloads end in browseAndReadNodes, which walks the address space breadth first from the root
 * folder, removes nodes of namespaces not selected, and then reads the attributes of the rest in
 * chunks. readLayout fixes which attributes belong to a node and in which order, and setAttributes
 * relies on that order to match a flat list of values to nodes. When a read fails because
 * something did not decode, readChunk narrows it down to the node and gives up just that node's
 * Value, noting it in m_valuesLeftOut.
 */
#include <nodeset/uanodesetimport.h>

#include <nodeset/uanodeclasses.h>

#include <uabase/uastatuscode.h>
#include <uabase/uatrace.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace UaBase {

namespace {

const OpcUa_UInt32 kRootFolder = 84;

// Tests the two severity bits, so an uncertain status (0x40000000) is refused just like a bad one.
bool isGood(OpcUa_StatusCode status)
{
    return (status & 0xC0000000u) == 0;
}

// The read layout: the five common attributes, then the class's own.
const OpcUa_UInt32 kCommon[] = {3, 4, 5, 6, 7};
// In these lists the position counts as much as the number: the values of a read come back in this
// order with no attribute id beside them.
const OpcUa_UInt32 kObject[] = {3, 4, 5, 6, 7, 12};
// Attribute 13 is the Value, which applyAttribute handles apart from the others. A change to this
// list or to the one for variable types must be repeated in the lists without Value in the
// readLayout overload for nodes. ValueRank (15) must stay ahead of ArrayDimensions (16), because
// the check of the second looks at the rank already set.
const OpcUa_UInt32 kVariable[] = {3, 4, 5, 6, 7, 13, 14, 15, 16, 17, 18, 19, 20};
const OpcUa_UInt32 kMethod[] = {3, 4, 5, 6, 7, 21, 22};
const OpcUa_UInt32 kObjectType[] = {3, 4, 5, 6, 7, 8};
const OpcUa_UInt32 kVariableType[] = {3, 4, 5, 6, 7, 13, 14, 15, 16, 8};
const OpcUa_UInt32 kReferenceType[] = {3, 4, 5, 6, 7, 8, 9, 10};
const OpcUa_UInt32 kDataType[] = {3, 4, 5, 6, 7, 8};
// EventNotifier before ContainsNoLoops, as servers have come to expect.
const OpcUa_UInt32 kView[] = {3, 4, 5, 6, 7, 12, 11};

template <size_t N>
OpcUa_UInt32 layout(const OpcUa_UInt32 (&ids)[N], const OpcUa_UInt32** attributeIds)
{
    *attributeIds = ids;
    // The length comes from the array type, so it can't drift from the list. The pointer handed
    // out stays valid because the lists have static storage.
    return static_cast<OpcUa_UInt32>(N);
}

// Used for log messages; an unknown class gets a neutral word.
const char* classWord(OpcUa_NodeClass nodeClass)
{
    switch (nodeClass) {
    case OpcUa_NodeClass_Object: return "Object";
    case OpcUa_NodeClass_Variable: return "Variable";
    case OpcUa_NodeClass_Method: return "Method";
    case OpcUa_NodeClass_ObjectType: return "ObjectType";
    case OpcUa_NodeClass_VariableType: return "VariableType";
    case OpcUa_NodeClass_ReferenceType: return "ReferenceType";
    case OpcUa_NodeClass_DataType: return "DataType";
    case OpcUa_NodeClass_View: return "View";
    default: return "Node";
    }
}

// How one attribute value is judged and applied.
struct Rule
{
    const char* word;           // attribute word of the messages
    const char* owner;          // class word of the messages
    OpcUa_Byte type;            // expected built-in type
    OpcUa_Byte arrayType;       // expected array type
    bool silentWhenInvalid;     // BadAttributeIdInvalid logs nothing
};

// Gives the expected type and the message words of an attribute. The silent ones are optional
// attributes, which a server may lack without that being an error. An array type of 0 stands for a
// scalar and 1 for a one-dimensional array. The Value has no rule here, since it may be of any
// type and is dealt with before this is called.
Rule ruleFor(OpcUa_NodeClass nodeClass, OpcUa_UInt32 attributeId)
{
    const char* owner = classWord(nodeClass);
    switch (attributeId) {
    case 3: return {"BrowseName", "Node", OpcUa_Types_QualifiedName, 0, false};
    case 4: return {"DisplayName", "Node", OpcUa_Types_LocalizedText, 0, false};
    case 5: return {"Description", "Node", OpcUa_Types_LocalizedText, 0, true};
    case 6: return {"WriteMask", "Node", OpcUa_Types_UInt32, 0, true};
    case 7: return {"UserWriteMask", "Node", OpcUa_Types_UInt32, 0, true};
    case 8: return {"IsAbstract", owner, OpcUa_Types_Boolean, 0, false};
    case 9: return {"Symmetric", owner, OpcUa_Types_Boolean, 0, false};
    case 10: return {"InverseName", owner, OpcUa_Types_LocalizedText, 0, true};
    case 11: return {"ContainsNoLoops", owner, OpcUa_Types_Boolean, 0, false};
    case 12: return {"EventNotifier", owner, OpcUa_Types_Byte, 0, false};
    case 14:
        // The wording differs by class: a Variable reports DataTypeId, a VariableType DataType.
        return {nodeClass == OpcUa_NodeClass_Variable ? "DataTypeId" : "DataType", owner, OpcUa_Types_NodeId, 0,
                false};
    case 15: return {"ValueRank", owner, OpcUa_Types_Int32, 0, false};
    case 16: return {"ArrayDimensions", owner, OpcUa_Types_UInt32, 1, true};
    case 17: return {"AccessLevel", owner, OpcUa_Types_Byte, 0, false};
    case 18: return {"UserAccessLevel", owner, OpcUa_Types_Byte, 0, false};
    case 19: return {"MinimumSamplingInterval", owner, OpcUa_Types_Double, 0, true};
    case 20: return {"Historizing", owner, OpcUa_Types_Boolean, 0, false};
    case 21: return {"Executable", owner, OpcUa_Types_Boolean, 0, false};
    case 22: return {"UserExecutable", owner, OpcUa_Types_Boolean, 0, false};
    default: return {"Unknown", owner, 0, 0, false};
    }
}

UaUInt32Array uint32Array(const OpcUa_Variant& value)
{
    UaUInt32Array array;
    // A null array arrives with length -1 and, like an empty one, gives an empty result.
    if (value.Value.Array.Length > 0)
        array.assign(value.Value.Array.Length, value.Value.Array.Value.UInt32Array);
    return array;
}

// Calls the node's setter for a value of the expected type.
void applyValue(BaseNode* node, OpcUa_UInt32 attributeId, const OpcUa_Variant& v)
{
    // The union may be read here because applyAttribute has already compared the data type and
    // array type with the rule; without that check a wrong member would be taken.
    const OpcUa_VariantUnion& u = v.Value;
    // Meaningful for Boolean attributes alone; the other branches ignore it.
    const bool flag = u.Boolean != OpcUa_False;
    switch (attributeId) {
    case 3: node->setBrowseName(UaQualifiedName(*u.QualifiedName)); return;
    case 4: node->setDisplayName(UaLocalizedText(*u.LocalizedText)); return;
    case 5: node->setDescription(UaLocalizedText(*u.LocalizedText)); return;
    case 6: node->setWriteMask(u.UInt32); return;
    case 7: node->setUserWriteMask(u.UInt32); return;
    default: break;
    }
    // The attribute ids come from the layout of the same class, so a plain else stands for the one
    // id left: 22 for a Method, 11 for a View, 10 for a ReferenceType. An attribute added to one
    // of those layouts needs its own branch here.
    switch (node->nodeClass()) {
    case OpcUa_NodeClass_Object:
        static_cast<Object*>(node)->setEventNotifier(u.Byte);
        return;
    case OpcUa_NodeClass_Variable: {
        auto* variable = static_cast<Variable*>(node);
        switch (attributeId) {
        case 14: variable->setDataType(UaNodeId(*u.NodeId)); return;
        case 15: variable->setValueRank(u.Int32); return;
        case 16: variable->setArrayDimensions(uint32Array(v)); return;
        case 17: variable->setAccessLevel(u.Byte); return;
        case 18: variable->setUserAccessLevel(u.Byte); return;
        case 19: variable->setMinimumSamplingInterval(u.Double); return;
        case 20: variable->setHistorizing(flag); return;
        default: return;
        }
    }
    case OpcUa_NodeClass_Method:
        if (attributeId == 21)
            static_cast<Method*>(node)->setExecutable(flag);
        else
            static_cast<Method*>(node)->setUserExecutable(flag);
        return;
    case OpcUa_NodeClass_View:
        if (attributeId == 12)
            static_cast<View*>(node)->setEventNotifier(u.Byte);
        else
            static_cast<View*>(node)->setContainsNoLoops(flag);
        return;
    default:
        break;
    }
    // Only type nodes get this far. ObjectType and DataType have IsAbstract as their single
    // attribute beyond the common ones.
    auto* type = static_cast<TypeNode*>(node);
    if (attributeId == 8) {
        type->setIsAbstract(flag);
        return;
    }
    if (node->nodeClass() == OpcUa_NodeClass_ReferenceType) {
        if (attributeId == 9)
            static_cast<ReferenceType*>(node)->setSymmetric(flag);
        else
            static_cast<ReferenceType*>(node)->setInverseName(UaLocalizedText(*u.LocalizedText));
        return;
    }
    if (node->nodeClass() == OpcUa_NodeClass_VariableType) {
        auto* variableType = static_cast<VariableType*>(node);
        switch (attributeId) {
        case 14: variableType->setDataType(UaNodeId(*u.NodeId)); return;
        case 15: variableType->setValueRank(u.Int32); return;
        case 16: variableType->setArrayDimensions(uint32Array(v)); return;
        default: return;
        }
    }
}

// Classes without a rank answer -1, the value for a scalar.
OpcUa_Int32 valueRankOf(BaseNode* node)
{
    if (node->nodeClass() == OpcUa_NodeClass_Variable)
        return static_cast<Variable*>(node)->valueRank();
    if (node->nodeClass() == OpcUa_NodeClass_VariableType)
        return static_cast<VariableType*>(node)->valueRank();
    return -1;
}

// A Value that came but could not be decoded, as against one the server refused.
bool undecoded(OpcUa_StatusCode status)
{
    return status == OpcUa_BadDecodingError || status == OpcUa_BadEncodingLimitsExceeded ||
           status == OpcUa_BadDataEncodingInvalid || status == OpcUa_BadDataEncodingUnsupported;
}

// A body of a standard structure still in bytes is one the stack could not decode
// (too short, bytes behind it, a length over a limit): not a value to write out.
bool undecodedBody(const OpcUa_ExtensionObject& e)
{
    // Bodies of other namespaces are let through: the stack may not know their type, and their
    // bytes are then a legitimate value. The same goes for a type id that names a server or a
    // namespace URI.
    if (e.Encoding != OpcUa_ExtensionObjectEncoding_Binary || e.TypeId.NodeId.NamespaceIndex != 0 ||
        e.TypeId.NodeId.IdentifierType != OpcUa_IdentifierType_Numeric || e.TypeId.ServerIndex != 0 ||
        (e.TypeId.NamespaceUri.strContent != nullptr && e.TypeId.NamespaceUri.uLength != 0))
        return false;
    // A type found in the stack's own table is one it could have decoded, so a body of that type
    // still in binary form shows that decoding failed.
    OpcUa_EncodeableType* type = nullptr;
    return OpcUa_IsGood(OpcUa_EncodeableTypeTable_Find(&OpcUa_ProxyStub_g_EncodeableTypes,
                                                       e.TypeId.NodeId.Identifier.Numeric, nullptr, &type)) &&
           type != nullptr;
}

// Looks at a scalar, an array or a matrix of extension objects; one undecoded body is enough to
// reject the whole value.
bool holdsUndecodedBody(const OpcUa_Variant& v)
{
    if (v.Datatype != OpcUa_Types_ExtensionObject)
        return false;
    if (v.ArrayType == OpcUa_VariantArrayType_Scalar)
        return v.Value.ExtensionObject != nullptr && undecodedBody(*v.Value.ExtensionObject);
    const OpcUa_ExtensionObject* items = v.ArrayType == OpcUa_VariantArrayType_Array
                                             ? v.Value.Array.Value.ExtensionObjectArray
                                             : v.Value.Matrix.Value.ExtensionObjectArray;
    OpcUa_Int32 count = v.ArrayType == OpcUa_VariantArrayType_Array ? v.Value.Array.Length : 0;
    if (v.ArrayType == OpcUa_VariantArrayType_Matrix) {
        count = v.Value.Matrix.NoOfDimensions > 0 ? 1 : 0;
        // A matrix keeps its elements in one flat array whose length is the product of the
        // dimensions, so 2 by 3 gives 6. Without dimensions the count is 0.
        for (OpcUa_Int32 d = 0; d < v.Value.Matrix.NoOfDimensions; ++d)
            count *= v.Value.Matrix.Dimensions[d];
    }
    for (OpcUa_Int32 i = 0; items != nullptr && i < count; ++i)
        if (undecodedBody(items[i]))
            return true;
    return false;
}

// False when a Value that did not decode was left out.
bool applyAttribute(BaseNode* node, OpcUa_UInt32 attributeId, const OpcUa_DataValue& dataValue)
{
    const OpcUa_NodeClass nodeClass = node->nodeClass();
    // The Value comes first because it has no fixed type to check against a rule.
    if (attributeId == OpcUa_Attributes_Value) {
        if (!isGood(dataValue.StatusCode)) {
            UaTrace::traceError("AbstractNodesetBrowseImport::setAttributes: Value of %s '%s' has bad status '%s'",
                                classWord(nodeClass), node->nodeId().toString().toUtf8(),
                                UaStatusCode::toString(dataValue.StatusCode).toUtf8());
            // A refusal by the server, such as missing access rights, is logged and counts as
            // handled. Only a value that was there but could not be decoded returns false, so that
            // setAttributes records it.
            return !undecoded(dataValue.StatusCode);
        }
        if (holdsUndecodedBody(dataValue.Value)) {
            UaTrace::traceError("AbstractNodesetBrowseImport::setAttributes: Value of %s '%s' does not decode",
                                classWord(nodeClass), node->nodeId().toString().toUtf8());
            return false;
        }
        const UaVariant value(dataValue.Value);
        if (nodeClass == OpcUa_NodeClass_Variable)
            static_cast<Variable*>(node)->setValue(value);
        else if (nodeClass == OpcUa_NodeClass_VariableType)
            static_cast<VariableType*>(node)->setValue(value);
        return true;
    }
    const Rule rule = ruleFor(nodeClass, attributeId);
    // Must stand before the general status check, which would log an optional attribute that is
    // merely absent.
    if (rule.silentWhenInvalid && dataValue.StatusCode == OpcUa_BadAttributeIdInvalid)
        return true;
    if (!isGood(dataValue.StatusCode)) {
        UaTrace::traceError("AbstractNodesetBrowseImport::setAttributes: attribute %s of %s '%s' has bad status '%s'",
                            rule.word, rule.owner, node->nodeId().toString().toUtf8(),
                            UaStatusCode::toString(dataValue.StatusCode).toUtf8());
        // For attributes other than the Value a failure is logged and the node keeps what it had.
        // The return is still true, as false is reserved for values left out.
        return true;
    }
    const OpcUa_Variant& value = dataValue.Value;
    if (value.Datatype == rule.type) {
        if (value.ArrayType == rule.arrayType)
            applyValue(node, attributeId, value);
        else
            UaTrace::traceError(
                "AbstractNodesetBrowseImport::setAttributes: attribute %s of %s '%s' has unexpected array type %hu",
                rule.word, rule.owner, node->nodeId().toString().toUtf8(),
                static_cast<unsigned short>(value.ArrayType));
        return true;
    }
    // A scalar has no dimensions, so a null answer is normal for a rank below 1, for instance -1.
    // With rank 1 or more the same null falls through to the error message.
    if (attributeId == OpcUa_Attributes_ArrayDimensions && valueRankOf(node) < 1 &&
        value.Datatype == OpcUa_Types_Null)
        return true;
    UaTrace::traceError(
        "AbstractNodesetBrowseImport::setAttributes: attribute %s of %s '%s' has unexpected data type %hu", rule.word,
        rule.owner, node->nodeId().toString().toUtf8(), static_cast<unsigned short>(value.Datatype));
    return true;
}

// Nodes that survive even if their namespace isn't selected. If only namespace 2 is selected, a
// DataType of namespace 3 stays, and so does its EnumStrings variable.
bool isAlwaysKept(const BaseNode* node)
{
    if (node->nodeId().namespaceIndex() == 0 || node->nodeClass() == OpcUa_NodeClass_DataType)
        return true;
    if (node->nodeClass() != OpcUa_NodeClass_Variable)
        return false;
    // This runs before the attribute read, so the name is the one the browse delivered. The
    // comparison includes the namespace of the name: EnumStrings qualified with index 2 is not
    // kept.
    const UaQualifiedName name = node->browseName();
    return name == UaQualifiedName(UaString("EnumStrings"), 0) || name == UaQualifiedName(UaString("EnumValues"), 0) ||
           name == UaQualifiedName(UaString("OptionSetValues"), 0);
}

} // namespace

// A browse limit of 0 means no limit, while a read limit of 0 is treated as one node per read.
AbstractNodesetBrowseImport::AbstractNodesetBrowseImport() : m_maxNodesPerBrowse(1000), m_maxNodesPerRead(1000) {}

OpcUa_UInt32 AbstractNodesetBrowseImport::readLayout(OpcUa_NodeClass nodeClass, const OpcUa_UInt32** attributeIds)
{
    switch (nodeClass) {
    case OpcUa_NodeClass_Object: return layout(kObject, attributeIds);
    case OpcUa_NodeClass_Variable: return layout(kVariable, attributeIds);
    case OpcUa_NodeClass_Method: return layout(kMethod, attributeIds);
    case OpcUa_NodeClass_ObjectType: return layout(kObjectType, attributeIds);
    case OpcUa_NodeClass_VariableType: return layout(kVariableType, attributeIds);
    case OpcUa_NodeClass_ReferenceType: return layout(kReferenceType, attributeIds);
    case OpcUa_NodeClass_DataType: return layout(kDataType, attributeIds);
    case OpcUa_NodeClass_View: return layout(kView, attributeIds);
    // An unknown class still gets the five common attributes.
    default: return layout(kCommon, attributeIds);
    }
}

// Selects every namespace of the server, so the removal step has nothing to do.
UaStatus AbstractNodesetBrowseImport::importNodeset(Nodeset& nodeset)
{
    const UaStringArray table = getNamespaceTable();
    nodeset.setNamespaceTable(table);
    m_selectedNamespaces.create(table.length());
    UaUInt16Array indexes;
    // Namespace indexes have 16 bits, so at most 65536 of them can be listed.
    const OpcUa_UInt32 count = table.length() > 0x10000 ? 0x10000 : table.length();
    indexes.create(count);
    for (OpcUa_UInt32 i = 0; i < count; ++i)
        indexes[i] = static_cast<OpcUa_UInt16>(i);
    return importNodeset(nodeset, indexes);
}

UaStatus AbstractNodesetBrowseImport::importNodeset(Nodeset& nodeset, OpcUa_UInt16 namespaceIndex)
{
    UaUInt16Array indexes;
    indexes.create(1);
    indexes[0] = namespaceIndex;
    return importNodeset(nodeset, indexes);
}

// The overload that the others lead to. Flags add up over calls on a filled container: after a
// call for index 1, a call for index 2 leaves both selected, and the nodes of 1 are not removed.
UaStatus AbstractNodesetBrowseImport::importNodeset(Nodeset& nodeset, const UaUInt16Array& namespaceIndexes)
{
    if (nodeset.namespaceCount() == 0) {
        nodeset.setNamespaceTable(getNamespaceTable());
        m_selectedNamespaces.create(nodeset.namespaceCount());
    } else if (m_selectedNamespaces.length() < nodeset.namespaceCount()) {
        // A container filled before this importer met it: room for a flag per
        // namespace, earlier flags kept.
        m_selectedNamespaces.resize(nodeset.namespaceCount());
    }
    for (OpcUa_UInt32 i = 0; i < namespaceIndexes.length(); ++i) {
        // An index beyond the namespace table ends the call before anything is browsed.
        if (namespaceIndexes[i] >= m_selectedNamespaces.length())
            return UaStatus(OpcUa_BadOutOfRange);
        m_selectedNamespaces[namespaceIndexes[i]] = OpcUa_True;
    }
    bool removeUnselected = false;
    for (OpcUa_UInt32 i = 0; i < m_selectedNamespaces.length(); ++i) {
        // One unselected namespace is enough to make the removal pass necessary.
        if (m_selectedNamespaces[i] == OpcUa_False)
            removeUnselected = true;
    }
    return browseAndReadNodes(nodeset, removeUnselected);
}

UaStatus AbstractNodesetBrowseImport::importNodeset(Nodeset& nodeset, const UaString& namespaceUri)
{
    UaStringArray uris;
    uris.create(1);
    namespaceUri.copyTo(&uris[0]);
    return importNodeset(nodeset, uris);
}

UaStatus AbstractNodesetBrowseImport::importNodeset(Nodeset& nodeset, const UaStringArray& namespaceUris)
{
    // Unlike the overloads for indexes, this one fetches the table anew and starts the selection
    // over. The table has to be set before findNamespaceIndexes, which searches it.
    nodeset.setNamespaceTable(getNamespaceTable());
    m_selectedNamespaces.create(nodeset.namespaceCount());
    return importNodeset(nodeset, nodeset.findNamespaceIndexes(namespaceUris));
}

UaStatus AbstractNodesetBrowseImport::browseAndReadNodes(Nodeset& nodeset, bool removeUnselected)
{
    const UaNodeId root(kRootFolder, 0);
    std::deque<UaNodeId> work;
    work.push_back(root);
    // The root is named by no earlier browse result, so it has to be created by hand; the loop
    // below skips ids that aren't in the container.
    nodeset.newNode(root, OpcUa_NodeClass_Object);

    while (!work.empty()) {
        // Takes as many waiting nodes as one browse may hold. With a limit of 1000 and 2300
        // waiting, this round takes 1000 and the rest waits behind it.
        size_t n = work.size();
        if (m_maxNodesPerBrowse != 0 && n > m_maxNodesPerBrowse)
            n = m_maxNodesPerBrowse;
        UaNodeIdArray ids;
        ids.create(static_cast<OpcUa_UInt32>(n));
        for (size_t i = 0; i < n; ++i) {
            work.front().copyTo(&ids[static_cast<OpcUa_UInt32>(i)]);
            work.pop_front();
        }
        UaBrowseResults results;
        if (!browseNodes(ids, results))
            return UaStatus(OpcUa_Bad);
        // The callback can cancel the import by returning false. The second number, the nodes read
        // so far, stays 0 during the browse.
        if (m_progress && !m_progress(nodeset.nodes().size(), 0))
            return UaStatus(OpcUa_BadRequestCancelledByClient);
        for (OpcUa_UInt32 i = 0; i < ids.length(); ++i) {
            auto found = nodeset.nodes().find(UaNodeId(ids[i]));
            if (found == nodeset.nodes().end())
                continue;
            BaseNode* node = found->second;
            // Set before the result is looked at, so a node whose browse failed counts as browsed
            // too.
            node->setBrowsed(true);
            if (i >= results.length()) {
                UaTrace::traceError("AbstractNodesetBrowseImport::browseAndReadNodes: no browse result for '%s'",
                                    node->nodeId().toString().toUtf8());
                continue;
            }
            const OpcUa_BrowseResult& result = results[i];
            if (!isGood(result.StatusCode))
                continue;
            for (OpcUa_Int32 r = 0; r < result.NoOfReferences; ++r) {
                const OpcUa_ReferenceDescription& d = result.References[r];
                const UaNodeId target(d.NodeId.NodeId);
                // A node of another server is no node of this container: the
                // reference stays, the target is neither made nor browsed.
                const bool remote = d.NodeId.ServerIndex != 0;
                // A target is created and queued when it is first seen and not again, which is
                // what ends the walk in an address space full of cycles.
                if (!remote && nodeset.nodes().find(target) == nodeset.nodes().end()) {
                    // Tested before the node is created, so the walk does not push the container
                    // past the limit. A limit of 0 switches the test off.
                    if (m_maxNodes != 0 && nodeset.nodes().size() >= m_maxNodes) {
                        UaTrace::traceError("AbstractNodesetBrowseImport::browseAndReadNodes: the address space holds "
                                            "more than %zu nodes; the import stops",
                                            m_maxNodes);
                        return UaStatus(OpcUa_BadTooManyMatches);
                    }
                    BaseNode* created = nodeset.newNode(target, d.NodeClass);
                    // newNode refuses an unknown node class; the reference is then left out as
                    // well, as its target would not exist.
                    if (!created)
                        continue;
                    created->setBrowseName(UaQualifiedName(d.BrowseName));
                    work.push_back(target);
                }
                // Reached for known targets too, so every usable reference of the result is
                // recorded, not just the one that led to a new node.
                node->addReference(Reference(UaNodeId(d.ReferenceTypeId), d.IsForward != OpcUa_False, target));
            }
        }
    }

    // Nodes are removed after the walk because a selected node may be reachable only through
    // unselected ones, and before the read so that no request is spent on them.
    if (removeUnselected) {
        std::vector<UaNodeId> unselected;
        for (const auto& entry : nodeset.nodes()) {
            const BaseNode* node = entry.second;
            if (!node || isAlwaysKept(node))
                continue;
            const OpcUa_UInt16 ns = node->nodeId().namespaceIndex();
            if (ns < m_selectedNamespaces.length() && m_selectedNamespaces[ns] != OpcUa_False)
                continue;
            unselected.push_back(entry.first);
        }
        // Done in a second loop because removeNode erases from the map that the first one iterates
        // over.
        for (const UaNodeId& id : unselected)
            nodeset.removeNode(id);
    }

    // The buffer keeps this size throughout. A shorter chunk is marked by null entries behind its
    // last node, and setAttributes stops at the first of them.
    std::vector<BaseNode*> buffer(m_maxNodesPerRead == 0 ? 1 : m_maxNodesPerRead);
    size_t read = 0;
    auto it = nodeset.nodes().begin();
    while (it != nodeset.nodes().end()) {
        // Without this the last chunk would still hold nodes of the one before it.
        std::fill(buffer.begin(), buffer.end(), nullptr);
        for (size_t k = 0; k < buffer.size() && it != nodeset.nodes().end(); ++it) {
            if (it->second)
                buffer[k++] = it->second;
        }
        if (!readChunk(buffer.data(), buffer.size()))
            return UaStatus(OpcUa_Bad);
        read += buffer.size();
        // The counter grows by whole buffers and is therefore capped: 2500 nodes with a limit of
        // 1000 are reported as 1000, 2000 and 2500.
        if (m_progress && !m_progress(nodeset.nodes().size(), std::min(read, nodeset.nodes().size())))
            return UaStatus(OpcUa_BadRequestCancelledByClient);
    }
    return UaStatus(OpcUa_Good);
}

// One value that does not decode fails the read of every node beside it: such a
// chunk is read again in halves down to the node, and that node once more without
// its Value, so that only that value is missing. count: the buffer's size.
bool AbstractNodesetBrowseImport::readChunk(BaseNode** nodes, size_t count)
{
    UaDataValues values;
    // Reset so that the status of an earlier failure can't decide how this one is treated. After a
    // failed read, m_readStatus has to hold the reason, or the chunk is not split.
    m_readStatus = UaStatus(OpcUa_Good);
    if (readNodes(nodes, values))
        return setAttributes(nodes, values);
    size_t used = 0;
    while (used < count && nodes[used] != nullptr)
        ++used;
    if (used > 1) {
        // Splitting helps only against a decoding failure. For other reasons, such as a lost
        // connection, it would just repeat the error many times.
        if (!undecoded(m_readStatus.statusCode()))
            return false;
        // Full size again with null padding, because setAttributes looks at up to the whole read
        // limit of entries.
        std::vector<BaseNode*> half(count, nullptr);
        // Five nodes are split into 2 and 3. With at least two nodes the middle is never 0, so the
        // test for 0 tells the halves apart. For 8 nodes with one bad value, the reads of 8, 4, 2
        // and 1 fail, the other halves of 4, 2 and 1 succeed, and one more read fetches the node
        // without its Value: 8 reads in total.
        for (const size_t from : {size_t(0), used / 2}) {
            const size_t to = from == 0 ? used / 2 : used;
            std::fill(half.begin(), half.end(), nullptr);
            std::copy(nodes + from, nodes + to, half.begin());
            if (!readChunk(half.data(), count))
                return false;
        }
        return true;
    }
    BaseNode* node = nodes[0];
    const OpcUa_NodeClass nodeClass = node->nodeClass();
    // A read that fails for want of a connection fails the import as before.
    const UaStatus failure = m_readStatus;
    // Only these two classes have a Value to give up. A node already in the set has failed without
    // it, so a further attempt is pointless.
    if ((nodeClass != OpcUa_NodeClass_Variable && nodeClass != OpcUa_NodeClass_VariableType) ||
        !undecoded(failure.statusCode()) || m_withoutValue.count(node->nodeId()) != 0)
        return false;
    // Has to come before the second read, since membership in this set is what makes readLayout
    // leave out attribute 13.
    m_withoutValue.insert(node->nodeId());
    UaTrace::traceError("AbstractNodesetBrowseImport::browseAndReadNodes: the read of %s '%s' failed with '%s'; "
                        "it is read again without its Value",
                        classWord(nodeClass), node->nodeId().toString().toUtf8(),
                        UaStatusCode::toString(failure.statusCode()).toUtf8());
    m_valuesLeftOut.push_back({node->nodeId(), failure});
    // A second failure can't be due to the Value and ends the import.
    if (!readNodes(nodes, values))
        return false;
    return setAttributes(nodes, values);
}

// Layout for one particular node, which differs from that of its class once its Value has been
// given up. The request and setAttributes must both use this overload: without the Value,
// attribute 14 moves from position 6 to 5, and values would otherwise land in the wrong
// attributes.
OpcUa_UInt32 AbstractNodesetBrowseImport::readLayout(const BaseNode* node, const OpcUa_UInt32** attributeIds) const
{
    static const OpcUa_UInt32 kVariableWithoutValue[] = {3, 4, 5, 6, 7, 14, 15, 16, 17, 18, 19, 20};
    static const OpcUa_UInt32 kVariableTypeWithoutValue[] = {3, 4, 5, 6, 7, 14, 15, 16, 8};
    if (m_withoutValue.empty() || m_withoutValue.count(node->nodeId()) == 0)
        return readLayout(node->nodeClass(), attributeIds);
    if (node->nodeClass() == OpcUa_NodeClass_Variable)
        return layout(kVariableWithoutValue, attributeIds);
    // readChunk enters just Variables and VariableTypes into the set, so this can only be a
    // VariableType.
    return layout(kVariableTypeWithoutValue, attributeIds);
}

bool AbstractNodesetBrowseImport::setAttributes(BaseNode** nodes, const UaDataValues& values)
{
    // Same rule as for the buffer size in browseAndReadNodes; the two must agree, or this loop
    // would run past the buffer.
    const OpcUa_UInt32 chunk = m_maxNodesPerRead == 0 ? 1 : m_maxNodesPerRead;
    // Start of the current node's values in the flat list. An Object (6 values) followed by a
    // Method (7) occupies 0 to 5 and 6 to 12, and the next node starts at 13.
    OpcUa_UInt32 position = 0;
    for (OpcUa_UInt32 k = 0; k < chunk && nodes[k] != nullptr; ++k) {
        BaseNode* node = nodes[k];
        const OpcUa_UInt32* ids = nullptr;
        const OpcUa_UInt32 count = readLayout(node, &ids);
        // Fewer values than the layout asks for would be read past their end.
        if (position + count > values.length()) {
            UaTrace::traceError("AbstractNodesetBrowseImport::setAttributes: %u values are too few for the nodes read",
                                values.length());
            return false;
        }
        for (OpcUa_UInt32 a = 0; a < count; ++a) {
            if (!applyAttribute(node, ids[a], values[position + a])) {
                const OpcUa_StatusCode status = values[position + a].StatusCode;
                // A value may arrive with a good status and still contain an undecoded body; it is
                // then recorded as a decoding error, while a bad status is passed on as it came.
                m_valuesLeftOut.push_back({node->nodeId(), UaStatus(isGood(status) ? OpcUa_BadDecodingError : status)});
            }
        }
        // Advances by the full layout even if single attributes failed, which keeps the following
        // nodes aligned.
        position += count;
    }
    return true;
}

} // namespace UaBase
