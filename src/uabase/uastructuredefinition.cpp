#include <uabase/uastructuredefinition.h>

#include <uabase/referencecounter.h>
#include <uabase/uadatatypedictionary.h>

#include "uadefinitions_p.h"

#include <cstring>
#include <unordered_map>

// ---- data

UaStructureDefinitionPrivate::UaStructureDefinitionPrivate(const UaStructureDefinitionPrivate& other)
    : UaAbstractDefinitionPrivate(other), fields(other.fields), baseTypeId(other.baseTypeId),
      binaryEncodingId(other.binaryEncodingId), xmlEncodingId(other.xmlEncodingId), isUnion(other.isUnion),
      hasOptionalFields(other.hasOptionalFields), attachment(other.attachment),
      selfReferenceCount(other.selfReferenceCount), undecodedFieldName(other.undecodedFieldName),
      undecodedValueRank(other.undecodedValueRank)
{
    if (attachment)
        attachment->addRef();
}

UaStructureDefinitionPrivate::~UaStructureDefinitionPrivate()
{
    fields.clear();
    if (attachment)
        attachment->release();
}

// ---- cycles

namespace {

// Cleared while a cycle found unreachable is taken apart: the releases that follow
// need no further search. Initialised true so that it lives in the initialised TLS
// data: the linker here misplaces the read-only-after-relocation segment of a binary
// whose only TLS is a zeroed byte, and such a binary does not load.
thread_local bool t_searching = true;

struct GraphNode
{
    bool isField = false;
    int internalRefs = 0;
    bool live = false;
    std::vector<const void*> targets;
};

} // namespace

UaStructureDefinitionPrivate* UaDefinitionGraph::emptyStructure()
{
    // Created once, held by the process for its whole life.
    static UaStructureDefinitionPrivate* empty = [] {
        UaStructureDefinitionPrivate* p = new UaStructureDefinitionPrivate;
        p->refs.store(1, std::memory_order_relaxed);
        return p;
    }();
    return empty;
}

static bool hasNestedStructure(const UaStructureFieldPrivate* f, const UaStructureDefinitionPrivate* empty)
{
    return UaDefinitionGraph::structureData(f->structureDefinition) != empty ||
           UaDefinitionGraph::structureData(f->inheritedFrom) != empty;
}

namespace {

// Raised whenever a link is added; marks of an older epoch are stale. Starts above
// zero so that a fresh mark (0) is never current.
std::atomic<uint64_t> g_linkEpoch{1};

void nextTargets(const void* node, bool isField, const UaStructureDefinitionPrivate* empty,
                 std::vector<const void*>& out)
{
    out.clear();
    if (isField) {
        const UaStructureFieldPrivate* f = static_cast<const UaStructureFieldPrivate*>(node);
        const UaStructureDefinitionPrivate* s = UaDefinitionGraph::structureData(f->structureDefinition);
        const UaStructureDefinitionPrivate* i = UaDefinitionGraph::structureData(f->inheritedFrom);
        if (s != empty)
            out.push_back(s);
        if (i != empty)
            out.push_back(i);
    } else {
        const UaStructureDefinitionPrivate* s = static_cast<const UaStructureDefinitionPrivate*>(node);
        for (const UaStructureField& field : s->fields)
            out.push_back(UaDefinitionGraph::fieldData(field));
    }
}

} // namespace

void UaDefinitionGraph::linksChanged()
{
    g_linkEpoch.fetch_add(1, std::memory_order_acq_rel);
}

bool UaDefinitionGraph::onCycle(const void* start, bool startIsField)
{
    std::atomic<uint64_t>& mark =
        startIsField ? const_cast<UaStructureFieldPrivate*>(static_cast<const UaStructureFieldPrivate*>(start))->cycleMark
                     : const_cast<UaStructureDefinitionPrivate*>(
                           static_cast<const UaStructureDefinitionPrivate*>(start))->cycleMark;
    // The epoch is read before the walk: a link added during it raises the epoch and
    // makes this answer stale.
    const uint64_t epoch = g_linkEpoch.load(std::memory_order_acquire);
    const uint64_t known = mark.load(std::memory_order_acquire);
    if ((known >> 1) == epoch)
        return (known & 1) != 0;

    // Links alternate between fields and structures, so a node's kind follows from
    // its depth's parity.
    const UaStructureDefinitionPrivate* empty = emptyStructure();
    std::vector<std::pair<const void*, bool>> work{{start, startIsField}};
    std::vector<const void*> seen{start};
    std::vector<const void*> targets;
    bool found = false;
    while (!work.empty() && !found) {
        const std::pair<const void*, bool> node = work.back();
        work.pop_back();
        nextTargets(node.first, node.second, empty, targets);
        for (const void* target : targets) {
            if (target == start) {
                found = true;
                break;
            }
            bool visited = false;
            for (const void* s : seen)
                if (s == target) {
                    visited = true;
                    break;
                }
            if (!visited) {
                seen.push_back(target);
                work.emplace_back(target, !node.second);
            }
        }
    }
    mark.store((epoch << 1) | (found ? 1 : 0), std::memory_order_release);
    return found;
}

void UaDefinitionGraph::releaseDefinition(UaAbstractDefinitionPrivate* p)
{
    if (t_searching && p->isStructure() && p->refs.load(std::memory_order_acquire) > 1 && onCycle(p, false))
        collect(p, false);
    if (p->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete p;
}

void UaDefinitionGraph::releaseReferences(UaAbstractDefinitionPrivate* p, int32_t n)
{
    if (n <= 0)
        return;
    // Data on a cycle may become garbage with any one of them: one at a time.
    if (t_searching && p->isStructure() && onCycle(p, false)) {
        for (int32_t i = 0; i < n; ++i)
            releaseDefinition(p);
        return;
    }
    if (p->refs.fetch_sub(n, std::memory_order_acq_rel) == n)
        delete p;
}

void UaDefinitionGraph::releaseField(UaStructureFieldPrivate* p)
{
    if (t_searching && p->refs.load(std::memory_order_acquire) > 1 && hasNestedStructure(p, emptyStructure()) &&
        onCycle(p, true))
        collect(p, true);
    if (p->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete p;
}

// A handle to start is about to drop its reference. The structures and fields
// reachable from start are counted: a node whose count exceeds the references
// coming from inside that set is held from outside, and so is everything it
// reaches. When start is not held that way, neither is anything reachable only
// through it: those nodes form cycles of garbage. Their field-to-structure links
// are cut, and the releases that follow free them all. Structures held from
// outside (a map, another handle) never lose a field.
void UaDefinitionGraph::collect(const void* start, bool startIsField)
{
    UaStructureDefinitionPrivate* empty = emptyStructure();
    std::unordered_map<const void*, GraphNode> nodes;
    std::vector<const void*> work;
    nodes[start].isField = startIsField;
    work.push_back(start);
    while (!work.empty()) {
        const void* key = work.back();
        work.pop_back();
        GraphNode& node = nodes[key];
        std::vector<const void*> targets;
        bool targetsAreFields = false;
        if (node.isField) {
            const UaStructureFieldPrivate* f = static_cast<const UaStructureFieldPrivate*>(key);
            const UaStructureDefinitionPrivate* s = structureData(f->structureDefinition);
            const UaStructureDefinitionPrivate* i = structureData(f->inheritedFrom);
            if (s != empty)
                targets.push_back(s);
            if (i != empty)
                targets.push_back(i);
        } else {
            const UaStructureDefinitionPrivate* s = static_cast<const UaStructureDefinitionPrivate*>(key);
            for (const UaStructureField& field : s->fields)
                targets.push_back(fieldData(field));
            targetsAreFields = true;
        }
        for (const void* target : targets) {
            auto found = nodes.find(target);
            if (found == nodes.end()) {
                GraphNode& added = nodes[target];
                added.isField = targetsAreFields;
                work.push_back(target);
            }
        }
        nodes[key].targets = std::move(targets);
    }
    // A structure without any nested structure reaches nothing: nothing to do.
    if (nodes.size() == 1)
        return;
    for (auto& entry : nodes) {
        for (const void* target : entry.second.targets)
            ++nodes[target].internalRefs;
    }
    for (auto& entry : nodes) {
        const void* key = entry.first;
        GraphNode& node = entry.second;
        int refs = node.isField ? static_cast<const UaStructureFieldPrivate*>(key)->refs.load()
                                : static_cast<const UaStructureDefinitionPrivate*>(key)->refs.load();
        if (key == start)
            --refs;  // the reference being dropped
        if (refs > node.internalRefs && !node.live) {
            node.live = true;
            work.push_back(key);
        }
    }
    while (!work.empty()) {
        const void* key = work.back();
        work.pop_back();
        for (const void* target : nodes[key].targets) {
            GraphNode& t = nodes[target];
            if (!t.live) {
                t.live = true;
                work.push_back(target);
            }
        }
    }
    if (nodes[start].live)
        return;

    // Cut every link from a garbage field to a structure; the structures are
    // released once the whole set is cut, so nothing is freed while it is walked.
    std::vector<UaAbstractDefinitionPrivate*> cut;
    for (auto& entry : nodes) {
        if (entry.second.live || !entry.second.isField)
            continue;
        UaStructureFieldPrivate* f = const_cast<UaStructureFieldPrivate*>(
            static_cast<const UaStructureFieldPrivate*>(entry.first));
        UaStructureDefinition* links[] = {&f->structureDefinition, &f->inheritedFrom};
        for (UaStructureDefinition* link : links) {
            if (link->d == empty)
                continue;
            cut.push_back(link->d);
            empty->refs.fetch_add(1, std::memory_order_relaxed);
            link->d = empty;
        }
    }
    const bool wasSearching = t_searching;
    t_searching = false;
    for (UaAbstractDefinitionPrivate* p : cut) {
        if (p->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete p;
    }
    t_searching = wasSearching;
}

// ---- handle

#define STRUCT_D static_cast<UaStructureDefinitionPrivate*>(d)

UaStructureDefinition::UaStructureDefinition() : UaAbstractDefinition(UaDefinitionGraph::emptyStructure()) {}

UaStructureDefinition::UaStructureDefinition(const OpcUa_StructureDefinition& definition,
                                             const UaNodeId& dataTypeId)
    : UaAbstractDefinition(UaDefinitionGraph::emptyStructure())
{
    // Structures with subtyped values (3 and 4) and multi-dimensional or open value
    // ranks have no representation here; a wrong definition would misdecode values.
    // Read as the wire's Int32: a server may send any number here.
    OpcUa_Int32 structureType = 0;
    std::memcpy(&structureType, &definition.StructureType, sizeof(structureType));
    if (structureType < 0 || structureType > 2)
        return;
    for (OpcUa_Int32 i = 0; i < definition.NoOfFields && definition.Fields; ++i) {
        const OpcUa_Int32 rank = definition.Fields[i].ValueRank;
        if (rank != -1 && rank != 1) {
            // Kept so that a value of the type can say why it shows as bytes.
            detach();
            STRUCT_D->undecodedFieldName = UaString(&definition.Fields[i].Name);
            STRUCT_D->undecodedValueRank = rank;
            return;
        }
    }
    setDataTypeId(dataTypeId);
    setBinaryEncodingId(UaNodeId(definition.DefaultEncodingId));
    setBaseTypeId(UaNodeId(definition.BaseDataType));
    setName("DataTypeDefinition");
    setUnion(structureType == 2);
    for (OpcUa_Int32 i = 0; i < definition.NoOfFields && definition.Fields; ++i) {
        const OpcUa_StructureField& record = definition.Fields[i];
        UaStructureField field;
        field.setName(UaString(&record.Name));
        field.setDocumentation(UaLocalizedText(record.Description));
        field.setDataTypeId(UaNodeId(record.DataType));
        field.setArrayType(record.ValueRank != -1 ? UaStructureField::ArrayType_Array
                                                  : UaStructureField::ArrayType_Scalar);
        field.setOptional(record.IsOptional != 0);
        addChild(field);
    }
}

UaStructureDefinition::UaStructureDefinition(const UaStructureDefinition& other) : UaAbstractDefinition(other) {}

UaStructureDefinition::~UaStructureDefinition() {}

UaStructureDefinition& UaStructureDefinition::operator=(const UaStructureDefinition& other)
{
    UaAbstractDefinition::operator=(other);
    return *this;
}

UaAbstractDefinitionPrivate* UaStructureDefinition::copyPrivate() const
{
    return new UaStructureDefinitionPrivate(*STRUCT_D);
}

UaNodeId UaStructureDefinition::baseTypeId() const
{
    return STRUCT_D->baseTypeId;
}

void UaStructureDefinition::setBaseTypeId(const UaNodeId& id)
{
    detach();
    STRUCT_D->baseTypeId = id;
}

void UaStructureDefinition::setBaseTypeIdInPlace(const UaNodeId& id)
{
    STRUCT_D->baseTypeId = id;
}

void UaStructureDefinition::setBaseType(const UaStructureDefinition& baseType)
{
    const UaNodeId id = baseType.dataTypeId();
    detach();
    STRUCT_D->baseTypeId = id;
}

UaNodeId UaStructureDefinition::binaryEncodingId() const
{
    return STRUCT_D->binaryEncodingId;
}

void UaStructureDefinition::setBinaryEncodingId(const UaNodeId& id)
{
    detach();
    STRUCT_D->binaryEncodingId = id;
}

UaNodeId UaStructureDefinition::xmlEncodingId() const
{
    return STRUCT_D->xmlEncodingId;
}

void UaStructureDefinition::setXmlEncodingId(const UaNodeId& id)
{
    detach();
    STRUCT_D->xmlEncodingId = id;
}

bool UaStructureDefinition::isUnion() const
{
    return STRUCT_D->isUnion;
}

void UaStructureDefinition::setUnion(bool isUnion)
{
    detach();
    STRUCT_D->isUnion = isUnion;
    if (STRUCT_D->baseTypeId.isNull())
        STRUCT_D->baseTypeId = UaNodeId(OpcUaId_Union, 0);
}

void UaStructureDefinition::setUnionInPlace(bool isUnion)
{
    STRUCT_D->isUnion = isUnion;
}

bool UaStructureDefinition::hasOptionalFields() const
{
    return STRUCT_D->hasOptionalFields;
}

UaString UaStructureDefinition::undecodedFieldName() const
{
    return STRUCT_D->undecodedFieldName;
}

OpcUa_Int32 UaStructureDefinition::undecodedValueRank() const
{
    return STRUCT_D->undecodedValueRank;
}

int UaStructureDefinition::childrenCount() const
{
    return static_cast<int>(STRUCT_D->fields.size());
}

UaStructureField UaStructureDefinition::child(int index) const
{
    if (index < 0 || index >= childrenCount())
        return UaStructureField();
    return STRUCT_D->fields[static_cast<size_t>(index)];
}

void UaStructureDefinition::addChild(const UaStructureField& field)
{
    detach();
    addChildInPlace(field);
}

void UaStructureDefinition::addChildInPlace(const UaStructureField& field)
{
    // A new sequence is built and swapped in: the releases of a reallocation would
    // otherwise look at a sequence in the middle of being moved.
    std::vector<UaStructureField>& fields = STRUCT_D->fields;
    std::vector<UaStructureField> grown;
    grown.reserve(fields.size() + 1);
    grown = fields;
    grown.push_back(field);
    fields.swap(grown);
    if (field.isOptional())
        STRUCT_D->hasOptionalFields = true;
    UaDefinitionGraph::linksChanged();
    STRUCT_D->selfReferenceCount = countSelfReferences(false);
}

void UaStructureDefinition::removeChild(const UaString& name)
{
    detach();
    removeChildInPlace(name);
}

void UaStructureDefinition::removeChildInPlace(const UaString& name)
{
    std::vector<UaStructureField> kept;
    std::vector<UaStructureField>& fields = STRUCT_D->fields;
    kept.reserve(fields.size());
    for (const UaStructureField& field : fields) {
        if (field.name() != name)
            kept.push_back(field);
    }
    // The removed handles are released after the sequence is consistent again.
    fields.swap(kept);
    if (STRUCT_D->hasOptionalFields) {
        STRUCT_D->hasOptionalFields = false;
        for (const UaStructureField& field : fields) {
            if (field.isOptional())
                STRUCT_D->hasOptionalFields = true;
        }
    }
    STRUCT_D->selfReferenceCount = countSelfReferences(false);
}

int UaStructureDefinition::resolveChildTypes(UaDataTypeDictionary* dictionary)
{
    for (int i = 0; dictionary && i < childrenCount(); ++i) {
        UaStructureField field = child(i);
        if (field.valueType() != 0)
            continue;
        const UaNodeId typeId = field.dataTypeId();
        switch (dictionary->definitionType(typeId)) {
        case UaDataTypeDictionary::DefinitionType_Structure:
            field.setStructureDefinition(dictionary->structureDefinition(typeId));
            break;
        case UaDataTypeDictionary::DefinitionType_Enum: field.setEnumDefinition(dictionary->enumDefinition(typeId)); break;
        case UaDataTypeDictionary::DefinitionType_OptionSet:
            field.setOptionSetDefinition(dictionary->optionSetDefinition(typeId));
            break;
        default: continue;
        }
        STRUCT_D->fields[static_cast<size_t>(i)] = field;
    }
    STRUCT_D->selfReferenceCount = countSelfReferences(false);
    return STRUCT_D->selfReferenceCount;
}

namespace {
typedef std::unordered_map<const void*, UaStructureDefinition> MappedDefinitions;
}

UaStructureDefinition UaStructureDefinition::mapNamespaces(UaNamespaceIndexMapper* mapper) const
{
    if (!mapper)
        return *this;
    MappedDefinitions visited;
    return mapNamespacesRec(mapper, &visited);
}

UaStructureDefinition UaStructureDefinition::mapNamespacesRec(UaNamespaceIndexMapper* mapper, void* state) const
{
    MappedDefinitions& visited = *static_cast<MappedDefinitions*>(state);
    auto seen = visited.find(d);
    if (seen != visited.end())
        return seen->second;  // reached again through a cycle: the mapping in progress

    UaStructureDefinition result(*this);
    UaNodeId id = dataTypeId();
    id.setNamespaceIndex(mapper->mapNamespaceIndex(id.namespaceIndex()));
    result.setDataTypeId(id);  // detaches the result from this definition
    id = binaryEncodingId();
    id.setNamespaceIndex(mapper->mapNamespaceIndex(id.namespaceIndex()));
    result.setBinaryEncodingId(id);
    id = xmlEncodingId();
    id.setNamespaceIndex(mapper->mapNamespaceIndex(id.namespaceIndex()));
    result.setXmlEncodingId(id);
    visited.emplace(d, result);

    // From here on the result's data is its own and is completed in place, so the
    // fields that already refer to it see the same data.
    UaStructureDefinitionPrivate* r = static_cast<UaStructureDefinitionPrivate*>(result.d);
    for (int i = 0; i < childrenCount() && i < static_cast<int>(r->fields.size()); ++i) {
        UaStructureField field = r->fields[static_cast<size_t>(i)];
        if (field.valueType() == OpcUa_Types_ExtensionObject && !field.structureDefinition().isNull()) {
            field.setStructureDefinition(field.structureDefinition().mapNamespacesRec(mapper, state));
        } else {
            UaNodeId typeId = field.dataTypeId();
            typeId.setNamespaceIndex(mapper->mapNamespaceIndex(typeId.namespaceIndex()));
            field.setDataTypeId(typeId);
        }
        r->fields[static_cast<size_t>(i)] = field;
    }
    r->selfReferenceCount = result.countSelfReferences(false);
    return result;
}

UaStructureDefinition UaStructureDefinition::createSubtype() const
{
    UaStructureDefinition result;
    for (int i = 0; i < childrenCount(); ++i) {
        UaStructureField field = child(i);
        field.setInheritedFrom(*this);
        result.addChild(field);
    }
    result.setBaseType(*this);
    return result;
}

void UaStructureDefinition::setAttachment(ReferenceCounter* attachment)
{
    detach();
    ReferenceCounter* old = STRUCT_D->attachment;
    STRUCT_D->attachment = attachment;
    if (old)
        old->release();
}

ReferenceCounter* UaStructureDefinition::attachment() const
{
    return STRUCT_D->attachment;
}

int UaStructureDefinition::countSelfReferences(bool breakCycles)
{
    int count = 0;
    std::vector<UaStructureField> current;
    for (const UaStructureField& field : STRUCT_D->fields) {
        if (!field.structureDefinition().isNull())
            current.push_back(field);
    }
    std::vector<UaStructureDefinition> visited;
    while (!current.empty()) {
        std::vector<UaStructureField> next;
        for (UaStructureField& field : current) {
            const UaStructureDefinition nested = field.structureDefinition();
            if (nested == *this) {
                ++count;
                if (breakCycles)
                    field.setStructureDefinitionInPlace(UaStructureDefinition());
                continue;
            }
            bool seen = false;
            for (const UaStructureDefinition& v : visited) {
                if (v == nested) {
                    seen = true;
                    break;
                }
            }
            if (seen)
                continue;
            for (int i = 0; i < nested.childrenCount(); ++i) {
                UaStructureField inner = nested.child(i);
                if (!inner.structureDefinition().isNull())
                    next.push_back(inner);
            }
            visited.push_back(nested);
        }
        current.swap(next);
    }
    return count;
}

bool UaStructureDefinition::isNull() const
{
    return d->name.isEmpty();
}

void UaStructureDefinition::clear()
{
    setPrivate(UaDefinitionGraph::emptyStructure());
}
