/*
 * Keeps an OPC UA address space in memory as a map from node id to node object, and answers
 * browse, browseNext and read out of that map. newNode fills the map through a factory, and the
 * Nodeset owns the nodes until removeNode, releaseNodes or the destructor deletes them. browse
 * filters the references of one node; where the caller's limit is too small for the result, it
 * parks the whole result in a BrowseContinuation that browseNext pages through and then deletes.
 * remapNamespaceIndexes builds a second Nodeset under new indexes and swaps its nodes in once the
 * whole rebuild has worked. Reference type filters climb types of other namespaces through the map
 * and those of namespace 0 through a fixed table.
 */
#include <nodeset/uanodeset.h>

#include <nodeset/uanodeclasses.h>

#include <uabase/uadatatypedictionary.h>
#include <uabase/uatrace.h>

#include <cstring>
#include <set>

namespace UaBase {

namespace {

// Top of the fixed hierarchy: it has no row of its own in the table below, and as a browse filter
// it lets every reference type through.
const OpcUa_UInt32 kReferences = 31;
// A continuation point is one 32-bit record id written out as bytes; browseNext checks this length
// before it touches them.
const OpcUa_UInt32 kContinuationPointLength = 4;

// Direct super type of each reference type of the fixed standard hierarchy.
struct StandardParent
{
    OpcUa_UInt32 type;
    OpcUa_UInt32 parent;
};

// The rows must stay free of cycles, since isStandardSubtypeOf climbs them with no other stop than
// a missing row. Every chain here ends at 31, for example 49, 47, 44, 34, 33, 31.
const StandardParent kStandardParents[] = {
    {32, 31},   {33, 31},   {34, 33},   {35, 33},   {36, 33},   {37, 32},   {38, 32},   {39, 32},
    {40, 32},   {41, 32},   {51, 32},   {52, 32},   {53, 32},   {54, 32},   {117, 32},  {9004, 32},
    {9005, 32}, {9006, 32}, {44, 34},   {45, 34},   {46, 44},   {47, 44},   {56, 44},   {48, 36},
    {49, 47},   {3065, 41},
};

OpcUa_UInt32 standardParent(OpcUa_UInt32 type)
{
    for (const StandardParent& row : kStandardParents) {
        if (row.type == type)
            return row.parent;
    }
    // Zero means no parent is known. That holds for 31 itself and for a number without a row, and
    // it ends the climb of the caller.
    return 0;
}

// The count must cover initialised entries and no more, because Clear releases the strings and ids
// that an entry points to. The block itself is freed last; a null array is accepted.
void freeDescriptions(OpcUa_ReferenceDescription* descriptions, OpcUa_Int32 count)
{
    if (!descriptions)
        return;
    for (OpcUa_Int32 i = 0; i < count; ++i)
        OpcUa_ReferenceDescription_Clear(&descriptions[i]);
    OpcUa_Memory_Free(descriptions);
}

// The type definition of an Object or Variable target as a Variable finds it,
// with the same error trace when there is none.
UaNodeId typeDefinitionOf(BaseNode* node)
{
    // The caller must pass an Object or a Variable: whatever is not a Variable is cast to Object.
    // browse tests the class first for this reason.
    if (node->nodeClass() == OpcUa_NodeClass_Variable)
        return static_cast<Variable*>(node)->typeDefinitionId();
    const UaNodeId type = static_cast<Object*>(node)->typeDefinitionId();
    if (type.isNull())
        UaTrace::traceError("Variable::typeDefinitionId: Could not find TypeDefinitionId for node '%s'",
                            node->nodeId().toString().toUtf8());
    return type;
}

// Adapter that lets a structure definition translate its own namespace indexes. Unlike mapNodeId
// it passes an unknown index through unchanged instead of failing.
class MapMapper : public UaNamespaceIndexMapper
{
public:
    explicit MapMapper(const NamespaceIndexMap& map) : m_map(map) {}
    OpcUa_UInt16 mapNamespaceIndex(OpcUa_UInt16 namespaceIndex) const override
    {
        auto it = m_map.find(namespaceIndex);
        return it == m_map.end() ? namespaceIndex : it->second;
    }

private:
    // Held by reference, so the map must outlive the mapper. The one use, in copyClassAttributes,
    // keeps the mapper on the stack for a single call.
    const NamespaceIndexMap& m_map;
};

// A null id stays null; an index the map lacks fails.
bool mapNodeId(const NamespaceIndexMap& map, const UaNodeId& id, UaNodeId& out)
{
    // Null ids are let through first because many nodes have no parent or super type, and such a
    // gap must not fail a whole remap.
    if (id.isNull()) {
        out = id;
        return true;
    }
    auto it = map.find(id.namespaceIndex());
    if (it == map.end())
        return false;
    // Only the namespace index changes; the identifier is kept. With a map of 2 to 5, numeric id
    // 100 of namespace 2 becomes id 100 of namespace 5. On failure out is left untouched.
    out = id;
    out.setNamespaceIndex(it->second);
    return true;
}

// The class attributes that a rebuilt node takes over from the old one.
bool copyClassAttributes(const NamespaceIndexMap& map, BaseNode* from, BaseNode* to)
{
    UaNodeId mapped;
    // The casts rely on both nodes having the same class, which holds because the caller creates
    // the new node with the class of the old one. A false return can leave the new node half
    // filled, so the caller has to discard it.
    switch (from->nodeClass()) {
    case OpcUa_NodeClass_Object: {
        auto* f = static_cast<Object*>(from);
        static_cast<Object*>(to)->setEventNotifier(f->eventNotifier());
        return true;
    }
    case OpcUa_NodeClass_Variable: {
        auto* f = static_cast<Variable*>(from);
        auto* t = static_cast<Variable*>(to);
        if (!mapNodeId(map, f->dataType(), mapped))
            return false;
        t->setDataType(mapped);
        t->setAccessLevel(f->accessLevel());
        t->setUserAccessLevel(f->userAccessLevel());
        t->setValueRank(f->valueRank());
        t->setArrayDimensions(f->arrayDimensions());
        t->setValue(f->value());
        t->setMinimumSamplingInterval(f->minimumSamplingInterval());
        t->setHistorizing(f->historizing());
        return true;
    }
    case OpcUa_NodeClass_Method: {
        auto* f = static_cast<Method*>(from);
        static_cast<Method*>(to)->setExecutable(f->executable());
        static_cast<Method*>(to)->setUserExecutable(f->userExecutable());
        return true;
    }
    case OpcUa_NodeClass_View: {
        auto* f = static_cast<View*>(from);
        static_cast<View*>(to)->setContainsNoLoops(f->containsNoLoops());
        static_cast<View*>(to)->setEventNotifier(f->eventNotifier());
        return true;
    }
    default:
        break;
    }
    // The four classes handled above have returned, so what is left is a type node. IsAbstract and
    // the super type are shared by all of these; the second switch adds what is special to a
    // class.
    auto* fType = static_cast<TypeNode*>(from);
    auto* tType = static_cast<TypeNode*>(to);
    tType->setIsAbstract(fType->isAbstract());
    if (!mapNodeId(map, fType->superTypeId(), mapped))
        return false;
    tType->setSuperTypeId(mapped);
    switch (from->nodeClass()) {
    case OpcUa_NodeClass_DataType: {
        auto* f = static_cast<DataType*>(from);
        auto* t = static_cast<DataType*>(to);
        // A null structure definition is handed over as it is, and only a real one goes through
        // the mapper.
        MapMapper mapper(map);
        if (!f->structureDefinition().isNull())
            t->setStructureDefinition(f->structureDefinition().mapNamespaces(&mapper));
        else
            t->setStructureDefinition(f->structureDefinition());
        // An enum definition carries the id of its data type, which has to move to the new index
        // as well. Without such an id there is nothing to translate and the definition is taken
        // over unchanged.
        UaEnumDefinition enumDefinition = f->enumDefinition();
        if (!enumDefinition.dataTypeId().isNull()) {
            if (!mapNodeId(map, enumDefinition.dataTypeId(), mapped))
                return false;
            enumDefinition.setDataTypeId(mapped);
        }
        t->setEnumDefinition(enumDefinition);
        return true;
    }
    case OpcUa_NodeClass_ReferenceType: {
        auto* f = static_cast<ReferenceType*>(from);
        static_cast<ReferenceType*>(to)->setSymmetric(f->symmetric());
        static_cast<ReferenceType*>(to)->setInverseName(f->inverseName());
        return true;
    }
    case OpcUa_NodeClass_VariableType: {
        auto* f = static_cast<VariableType*>(from);
        auto* t = static_cast<VariableType*>(to);
        if (!mapNodeId(map, f->dataType(), mapped))
            return false;
        t->setDataType(mapped);
        t->setValueRank(f->valueRank());
        t->setArrayDimensions(f->arrayDimensions());
        t->setValue(f->value());
        return true;
    }
    // An ObjectType ends here: it has nothing beyond the attributes shared by the type nodes.
    default:
        return true;
    }
}

} // namespace

UaStatus AbstractNodesetServices::reservedService(OpcUa_UInt32, const void*, void*)
{
    return UaStatus(OpcUa_Good);
}

BrowseContinuation::~BrowseContinuation()
{
    // The total counts the entries already handed out too, since the record keeps the complete
    // array until the last page or a release.
    freeDescriptions(descriptions, total);
}

Nodeset::Nodeset() : m_factory(new BaseNodeFactory), m_lastContinuationId(0) {}

Nodeset::~Nodeset()
{
    // The nodes go before the factory that created them.
    clear();
    delete m_factory;
}

// Creates a node of the given class and enters it under its id. The result is null for an unknown
// class or when the factory gives none, and in both cases the map is unchanged. The returned
// pointer stays owned by the Nodeset.
BaseNode* Nodeset::newNode(UaNodeId nodeId, OpcUa_NodeClass nodeClass)
{
    BaseNode* node = nullptr;
    switch (nodeClass) {
    case OpcUa_NodeClass_Object: node = m_factory->createObject(nodeId); break;
    case OpcUa_NodeClass_Variable: node = m_factory->createVariable(nodeId); break;
    case OpcUa_NodeClass_Method: node = m_factory->createMethod(nodeId); break;
    case OpcUa_NodeClass_ObjectType: node = m_factory->createObjectType(nodeId); break;
    case OpcUa_NodeClass_VariableType: node = m_factory->createVariableType(nodeId); break;
    case OpcUa_NodeClass_ReferenceType: node = m_factory->createReferenceType(nodeId); break;
    case OpcUa_NodeClass_DataType: node = m_factory->createDataType(nodeId); break;
    case OpcUa_NodeClass_View: node = m_factory->createView(nodeId); break;
    default:
        UaTrace::traceError("Nodeset::newNode: invalid NodeClass %i passed for NodeId '%s'",
                            static_cast<int>(nodeClass), nodeId.toString().toUtf8());
        return nullptr;
    }
    if (!node)
        return nullptr;
    auto it = m_nodes.find(nodeId);
    if (it != m_nodes.end()) {
        // A node with the same id is set aside instead of deleted, because pointers to it may
        // still be held, for instance by resolved references. It lives until releaseNodes.
        m_replacedNodes.push_back(it->second);
        it->second = node;
    } else {
        m_nodes.emplace(nodeId, node);
    }
    return node;
}

// Deletes the node at once, so pointers to it become invalid, unlike with a node replaced through
// newNode. References of other nodes that name this id remain; browse skips them because their
// target is no longer found.
bool Nodeset::removeNode(UaNodeId nodeId)
{
    auto it = m_nodes.find(nodeId);
    if (it == m_nodes.end())
        return false;
    delete it->second;
    m_nodes.erase(it);
    return true;
}

void Nodeset::releaseNodes()
{
    for (auto& entry : m_nodes)
        delete entry.second;
    m_nodes.clear();
    for (BaseNode* node : m_replacedNodes)
        delete node;
    m_replacedNodes.clear();
}

void Nodeset::freeContinuations()
{
    for (auto& entry : m_continuations)
        delete entry.second;
    m_continuations.clear();
}

void Nodeset::clear()
{
    freeContinuations();
    releaseNodes();
}

UaUInt16Array Nodeset::findNamespaceIndexes(const UaStringArray& namespaceUris) const
{
    UaUInt16Array indexes;
    indexes.create(namespaceUris.length());
    for (OpcUa_UInt32 i = 0; i < namespaceUris.length(); ++i) {
        const UaString uri(&namespaceUris[i]);
        // The second bound keeps the index within 16 bits, as the cast below would otherwise wrap.
        // The first matching table entry wins.
        for (OpcUa_UInt32 j = 0; j < m_namespaceTable.length() && j <= 0xFFFF; ++j) {
            if (UaString(&m_namespaceTable[j]) == uri) {
                indexes[i] = static_cast<OpcUa_UInt16>(j);
                break;
            }
        }
    }
    return indexes;
}

bool Nodeset::setNamespaceIndexMap(const NamespaceIndexMap& map)
{
    if (map.size() != namespaceCount())
        return false;
    m_namespaceIndexMap = map;
    return true;
}

// Moves the whole container to new namespace indexes. The work is done on a separate Nodeset, so a
// false return leaves this one as it was and the destructor of the other frees what had been
// built.
bool Nodeset::remapNamespaceIndexes(const NamespaceIndexMap& map)
{
    const OpcUa_UInt32 count = namespaceCount();
    // Together with the lookup of every old index below, equal sizes mean that the keys are
    // exactly 0 to count - 1.
    if (map.size() != count)
        return false;
    OpcUa_UInt32 largest = 0;
    for (const auto& entry : map)
        largest = std::max<OpcUa_UInt32>(largest, entry.second);
    UaStringArray table;
    // The new indexes may leave gaps, so the table is sized by the largest one. With 0 to 0 and 1
    // to 3 it gets four entries, and entries 1 and 2 receive no URI.
    const OpcUa_UInt32 size = map.empty() ? 0 : largest + 1;
    std::vector<bool> taken(size, false);
    table.create(size);
    for (OpcUa_UInt32 old = 0; old < count; ++old) {
        auto it = map.find(static_cast<OpcUa_UInt16>(old));
        // The range test comes before the use of the iterator because the cast wraps: 65536 would
        // find the entry of index 0. The taken flag rejects two old indexes that share a new one,
        // which would merge two namespaces and let node ids collide.
        if (old > 0xFFFF || it == map.end() || taken[it->second])
            return false;
        taken[it->second] = true;
        UaString(&m_namespaceTable[old]).copyTo(&table[it->second]);
    }

    Nodeset rebuilt;
    rebuilt.setNamespaceTable(table);
    // Old node to new node, needed to translate the pointers inside resolved references.
    std::map<const BaseNode*, BaseNode*> moved;
    for (const auto& entry : m_nodes) {
        BaseNode* from = entry.second;
        UaNodeId id;
        UaNodeId parent;
        if (!mapNodeId(map, from->nodeId(), id) || !mapNodeId(map, from->parentNodeId(), parent))
            return false;
        BaseNode* to = rebuilt.newNode(id, from->nodeClass());
        if (!to)
            return false;
        moved[from] = to;
        UaQualifiedName browseName = from->browseName();
        browseName.setNamespaceIndex(id.namespaceIndex());
        to->setBrowseName(browseName);
        to->setDisplayName(from->displayName());
        to->setDescription(from->description());
        to->setWriteMask(from->writeMask());
        to->setUserWriteMask(from->userWriteMask());
        to->setParentNodeId(parent);
        to->setBrowsed(from->isBrowsed());
        for (const NodeExtension& extension : from->extensions())
            to->addExtension(extension);
        for (const Reference& reference : from->references()) {
            UaNodeId target;
            UaNodeId type;
            if (!mapNodeId(map, reference.targetNodeId(), target) ||
                !mapNodeId(map, reference.referenceTypeId(), type))
                return false;
            to->addReference(Reference(type, reference.isForward(), target));
        }
        if (!copyClassAttributes(map, from, to))
            return false;
    }
    // Resolved references move along where both their nodes were rebuilt.
    for (const auto& entry : m_nodes) {
        BaseNode* to = moved[entry.second];
        for (const ResolvedReference& resolved : entry.second->resolvedReferences()) {
            auto target = moved.find(resolved.targetNode());
            auto source = moved.find(resolved.sourceNode());
            UaNodeId type;
            // A resolved reference to a node outside the map, such as one that newNode replaced,
            // is dropped without failing the remap.
            if (target == moved.end() || source == moved.end() ||
                !mapNodeId(map, resolved.referenceTypeId(), type))
                continue;
            to->addResolvedReference(ResolvedReference(type, target->second, source->second));
        }
    }

    // From here on the change can't be undone, and node pointers obtained earlier are invalid. The
    // swap leaves the temporary container with an empty map, so its destructor doesn't delete the
    // nodes just taken over.
    releaseNodes();
    m_nodes.swap(rebuilt.m_nodes);
    m_namespaceTable = table;
    return true;
}

// ---- services -------------------------------------------------------------------

UaStatus Nodeset::browse(const UaNodeId& startNodeId, OpcUa_BrowseDirection browseDirection,
                         const UaNodeId& referenceTypeId, bool includeSubtypes, OpcUa_UInt32 nodeClassMask,
                         OpcUa_UInt32 resultMask, OpcUa_UInt32 maxReferencesToReturn,
                         UaByteString& continuationPoint, UaReferenceDescriptions& references)
{
    auto start = m_nodes.find(startNodeId);
    if (start == m_nodes.end())
        return UaStatus(OpcUa_BadNodeIdUnknown);
    const ReferenceList& list = start->second->references();
    // Returning here also avoids an allocation of zero bytes, whose null result would look like a
    // lack of memory.
    if (list.empty()) {
        references.clear();
        return UaStatus(OpcUa_Good);
    }
    // Room for the worst case, in which no reference is filtered out. The entries are raw memory
    // until each is initialised below.
    auto* descriptions = static_cast<OpcUa_ReferenceDescription*>(
        OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(sizeof(OpcUa_ReferenceDescription) * list.size())));
    if (!descriptions)
        return UaStatus(OpcUa_BadOutOfMemory);
    OpcUa_Int32 count = 0;
    for (const Reference& reference : list) {
        // These two tests drop the opposite direction; with a direction of both, neither applies.
        if (browseDirection == OpcUa_BrowseDirection_Forward && !reference.isForward())
            continue;
        if (browseDirection == OpcUa_BrowseDirection_Inverse && reference.isForward())
            continue;
        // The description is filled from the target node, so a reference whose target isn't in the
        // container can't be reported.
        auto target = m_nodes.find(reference.targetNodeId());
        if (target == m_nodes.end())
            continue;
        BaseNode* node = target->second;
        // Node classes are single bits. A mask of 3 admits Object (1) and Variable (2) and drops
        // Method (4); a mask of 0 admits every class.
        if (nodeClassMask != 0 && (static_cast<OpcUa_UInt32>(node->nodeClass()) & nodeClassMask) == 0)
            continue;
        if (!referenceTypeMatches(reference.referenceTypeId(), referenceTypeId, includeSubtypes))
            continue;
        // The counter moves only after the filters have passed, so the first count entries are
        // exactly the initialised ones. Fields that the result mask leaves out keep their initial
        // values; the target id is set regardless of the mask.
        OpcUa_ReferenceDescription& d = descriptions[count++];
        OpcUa_ReferenceDescription_Initialize(&d);
        reference.targetNodeId().copyTo(&d.NodeId.NodeId);
        if (resultMask & OpcUa_BrowseResultMask_ReferenceTypeId)
            reference.referenceTypeId().copyTo(&d.ReferenceTypeId);
        if (resultMask & OpcUa_BrowseResultMask_IsForward)
            d.IsForward = reference.isForward() ? OpcUa_True : OpcUa_False;
        if (resultMask & OpcUa_BrowseResultMask_NodeClass)
            d.NodeClass = node->nodeClass();
        if (resultMask & OpcUa_BrowseResultMask_BrowseName)
            node->browseName().copyTo(&d.BrowseName);
        if (resultMask & OpcUa_BrowseResultMask_DisplayName)
            node->displayName().copyTo(&d.DisplayName);
        if ((resultMask & OpcUa_BrowseResultMask_TypeDefinition) &&
            (node->nodeClass() == OpcUa_NodeClass_Object || node->nodeClass() == OpcUa_NodeClass_Variable))
            typeDefinitionOf(node).copyTo(&d.TypeDefinition.NodeId);
    }
    if (count == 0) {
        OpcUa_Memory_Free(descriptions);
        descriptions = nullptr;
    } else if (static_cast<size_t>(count) < list.size()) {
        // Gives back the unused tail. If the reallocation fails, the old block is still valid and
        // is simply kept at its larger size.
        void* shrunk =
            OpcUa_Memory_ReAlloc(descriptions, static_cast<OpcUa_UInt32>(sizeof(OpcUa_ReferenceDescription) * count));
        if (shrunk)
            descriptions = static_cast<OpcUa_ReferenceDescription*>(shrunk);
    }

    // With 10 matches and a limit of 4, this call returns 4 and the record starts at position 4;
    // browseNext then returns 4 and finally 2. A limit of 0 means no limit. The casts can't
    // overflow, as the limit is below a count that is itself an Int32.
    if (maxReferencesToReturn != 0 && maxReferencesToReturn < static_cast<OpcUa_UInt32>(count)) {
        references.assign(static_cast<OpcUa_Int32>(maxReferencesToReturn), descriptions);
        auto* record = new BrowseContinuation;
        record->total = count;
        record->position = static_cast<OpcUa_Int32>(maxReferencesToReturn);
        record->maxPerCall = static_cast<OpcUa_Int32>(maxReferencesToReturn);
        record->descriptions = descriptions;
        OpcUa_UInt32 id = m_lastContinuationId;
        // After a wrap the counter may meet 0 or the id of a record still open; both are skipped,
        // so an open continuation is not overwritten.
        do {
            ++id;
        } while (id == 0 || m_continuations.count(id) != 0);
        m_lastContinuationId = id;
        m_continuations[id] = record;
        // Lowest byte first, whatever the byte order of the machine: id 258 becomes 2, 1, 0, 0.
        // browseNext must put it together in the same order.
        const OpcUa_Byte bytes[kContinuationPointLength] = {
            static_cast<OpcUa_Byte>(id), static_cast<OpcUa_Byte>(id >> 8), static_cast<OpcUa_Byte>(id >> 16),
            static_cast<OpcUa_Byte>(id >> 24)};
        continuationPoint.setByteString(kContinuationPointLength, bytes);
        return UaStatus(OpcUa_Good);
    }
    continuationPoint.clear();
    // Everything fits, so the array itself is passed on and no record is made. With no match this
    // attaches a null array of length 0.
    references.attach(count, descriptions);
    return UaStatus(OpcUa_Good);
}

UaStatus Nodeset::browseNext(bool releaseContinuationPoint, UaByteString& continuationPoint,
                             UaReferenceDescriptions& references)
{
    auto record = m_continuations.end();
    if (continuationPoint.length() == static_cast<OpcUa_Int32>(kContinuationPointLength)) {
        const OpcUa_Byte* b = continuationPoint.data();
        const OpcUa_UInt32 id = static_cast<OpcUa_UInt32>(b[0]) | (static_cast<OpcUa_UInt32>(b[1]) << 8) |
                                (static_cast<OpcUa_UInt32>(b[2]) << 16) | (static_cast<OpcUa_UInt32>(b[3]) << 24);
        record = m_continuations.find(id);
    }
    // Covers a point of the wrong length as well as an id that is unknown, released or already
    // read to its end.
    if (record == m_continuations.end()) {
        references.clear();
        continuationPoint.clear();
        return UaStatus(OpcUa_BadContinuationPointInvalid);
    }
    BrowseContinuation* c = record->second;
    if (releaseContinuationPoint) {
        references.clear();
        continuationPoint.clear();
        delete c;
        m_continuations.erase(record);
        return UaStatus(OpcUa_Good);
    }
    const OpcUa_Int32 remaining = c->total - c->position;
    // More is left than fits in one page: the continuation point is not changed and stays valid
    // for the next call.
    if (remaining > c->maxPerCall) {
        references.assign(c->maxPerCall, c->descriptions + c->position);
        c->position += c->maxPerCall;
        return UaStatus(OpcUa_Good);
    }
    // The last page, which may be a full one. The record is deleted right away, so the client gets
    // an empty point and has nothing to release.
    references.assign(remaining, c->descriptions + c->position);
    continuationPoint.clear();
    delete c;
    m_continuations.erase(record);
    return UaStatus(OpcUa_Good);
}

// Results stand in the order of the request, one for each entry. An unknown node shows up in the
// status of its own entry, and the call as a whole still succeeds.
UaStatus Nodeset::read(OpcUa_Double, OpcUa_TimestampsToReturn, const UaReadValueIds& nodesToRead,
                       UaDataValues& results, UaDiagnosticInfos& diagnosticInfos)
{
    results.create(nodesToRead.length());
    diagnosticInfos.clear();
    for (OpcUa_UInt32 i = 0; i < nodesToRead.length(); ++i) {
        auto it = m_nodes.find(UaNodeId(nodesToRead[i].NodeId));
        if (it == m_nodes.end()) {
            results[i].StatusCode = OpcUa_BadNodeIdUnknown;
            continue;
        }
        // The node's own answer, without the timestamp it sets.
        UaDataValue answer;
        it->second->getAttributeValue(nodesToRead[i].AttributeId, answer);
        UaVariant::copyVariant(answer.value(), &results[i].Value);
        results[i].StatusCode = answer.statusCode();
    }
    return UaStatus(OpcUa_Good);
}

bool Nodeset::referenceTypeMatches(UaNodeId referenceTypeId, const UaNodeId& requestedTypeId,
                                   bool includeSubtypes) const
{
    if (requestedTypeId.isNull() || isStandardId(requestedTypeId, kReferences))
        return true;
    if (includeSubtypes)
        return isSubtypeOf(referenceTypeId, requestedTypeId);
    return referenceTypeId == requestedTypeId;
}

// Climbs from the given type to its super types until the base is met. A type counts as a subtype
// of itself. For example, a type of namespace 2 whose super type is 47 matches base 33: the map
// yields 47, and the table leads on over 44 and 34 to 33.
bool Nodeset::isSubtypeOf(UaNodeId referenceTypeId, const UaNodeId& baseTypeId) const
{
    std::set<UaNodeId> visited;
    for (;;) {
        if (referenceTypeId.isNull())
            return false;
        if (referenceTypeId == baseTypeId)
            return true;
        if (referenceTypeId.namespaceIndex() != 0) {
            // Server data may hold a HasSubtype cycle: a type met twice ends the walk.
            if (!visited.insert(referenceTypeId).second)
                return false;
            auto it = m_nodes.find(referenceTypeId);
            if (it == m_nodes.end() || it->second->nodeClass() != OpcUa_NodeClass_ReferenceType)
                return false;
            referenceTypeId = it->second->findSuperTypeId();
            continue;
        }
        // Once the climb has reached namespace 0 it stays there, so a base from another namespace
        // can't be met any more. The table knows numeric ids alone.
        if (baseTypeId.namespaceIndex() != 0 || referenceTypeId.identifierType() != OpcUa_IdentifierType_Numeric ||
            baseTypeId.identifierType() != OpcUa_IdentifierType_Numeric)
            return false;
        return isStandardSubtypeOf(referenceTypeId.identifierNumeric(), baseTypeId.identifierNumeric());
    }
}

bool Nodeset::isStandardSubtypeOf(OpcUa_UInt32 referenceTypeId, OpcUa_UInt32 baseTypeId)
{
    // Starts at the parent, so equal ids give false here; isSubtypeOf has compared them before the
    // call.
    for (OpcUa_UInt32 type = standardParent(referenceTypeId); type != 0; type = standardParent(type)) {
        if (type == baseTypeId)
            return true;
    }
    return false;
}

} // namespace UaBase
