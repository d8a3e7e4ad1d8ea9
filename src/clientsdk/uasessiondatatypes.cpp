// The session as a data type dictionary: namespace-0 definitions from the built-in
// table, the server's dictionaries read as a whole, and single DataTypeDefinition
// attributes read when a lookup misses.

#include <clientsdk/libt.h>
#include <clientsdk/uadictionaryreader.h>
#include <clientsdk/uasession.h>

#include "uasession_p.h"

#include <builtintypes/uabuiltintypes.h>
#include <opcua_types.h>

namespace UaClientSdk {

namespace {

const OpcUa_UInt32 kDisplayNameAttribute = 4;
const OpcUa_UInt32 kDataTypeDefinitionAttribute = 23;
// With subtypes included, one browse on this reference type can match both HasEncoding and
// HasSubtype, which readDataTypeDefinition relies on to tell an encoding id from a data type id.
const OpcUa_UInt32 kReferences = 31;
const OpcUa_UInt32 kHasEncoding = 38;
const OpcUa_UInt32 kHasSubtype = 45;
const OpcUa_UInt32 kBrowseNameMask = 8;
const OpcUa_UInt32 kNodeClassDataType = 64;
// This id and the next are compared with the TypeId of a decoded definition body, so they select
// the cast applied to the object pointer.
const OpcUa_UInt32 kStructureDefinitionType = 99;
const OpcUa_UInt32 kEnumDefinitionType = 100;
const OpcUa_UInt32 kEnumerationType = 29;
const OpcUa_UInt32 kOptionSetType = 12755;
const OpcUa_UInt32 kStructureType = 22;
const OpcUa_UInt32 kBaseDataType = 24;
// Each step up the type hierarchy costs a browse call, so this also limits the round trips of one
// findBaseDataType call.
const int kMaxSupertypeSteps = 20;
const OpcUa_UInt32 kDictionaryChunkSize = 16646145;

// Scoped lock that can be released and taken again in mid-scope. The lookups need this because
// they must give up the mutex around server calls and around functions that lock it themselves.
class Locker
{
public:
    explicit Locker(UaMutex& mutex) : m_mutex(mutex) { m_mutex.lock(); }
    ~Locker() { unlock(); }
    // A repeated call does nothing, so the mutex is not locked twice through one Locker.
    void lock()
    {
        if (!m_locked)
            m_mutex.lock();
        m_locked = true;
    }
    void unlock()
    {
        if (m_locked)
            m_mutex.unlock();
        m_locked = false;
    }

private:
    UaMutex& m_mutex;
    // Starts as true because the constructor has already locked the mutex; the destructor then
    // unlocks only if the lock is still held at the end of the scope.
    bool m_locked = true;
};

// One inverse browse with at most one reference; the continuation point is released.
UaStatus browseOneInverse(UaSession& session, const UaNodeId& node, OpcUa_UInt32 referenceType, bool subtypes,
                          OpcUa_UInt32 resultMask, UaReferenceDescriptions& references)
{
    ServiceSettings settings;
    BrowseRequestSettings browseContext;
    browseContext.browseDirection = OpcUa_BrowseDirection_Inverse;
    browseContext.referenceTypeId = UaNodeId(referenceType, 0);
    browseContext.includeSubtype = subtypes ? OpcUa_True : OpcUa_False;
    browseContext.nodeClassMask = kNodeClassDataType;
    browseContext.resultMask = resultMask;
    browseContext.maxReferencesToReturn = 1;
    UaByteString continuationPoint;
    const UaStatus status = session.browse(settings, node, browseContext, continuationPoint, references);
    // With a limit of one reference the server may hold back more and keep a continuation point
    // for them. The True argument below asks it to release that point instead of returning the
    // rest.
    if (status.isGood() && continuationPoint.length() > 0) {
        UaReferenceDescriptions ignored;
        session.browseNext(settings, OpcUa_True, continuationPoint, ignored);
    }
    return status;
}

// The "Default Binary" encoding node of a data type; null when it has none.
UaNodeId defaultBinaryEncoding(UaSession& session, const UaNodeId& dataTypeId)
{
    ServiceSettings settings;
    BrowseRequestSettings browseContext;
    browseContext.browseDirection = OpcUa_BrowseDirection_Forward;
    browseContext.referenceTypeId = UaNodeId(kHasEncoding, 0);
    browseContext.includeSubtype = OpcUa_False;
    browseContext.resultMask = kBrowseNameMask;
    // Zero means no limit from the client, since a type may have several encodings and the wanted
    // one can be at any position.
    browseContext.maxReferencesToReturn = 0;
    UaByteString continuationPoint;
    UaReferenceDescriptions references;
    if (!session.browse(settings, dataTypeId, browseContext, continuationPoint, references).isGood())
        return UaNodeId();
    if (continuationPoint.length() > 0) {
        UaReferenceDescriptions ignored;
        session.browseNext(settings, OpcUa_True, continuationPoint, ignored);
    }
    for (OpcUa_UInt32 i = 0; i < references.length(); ++i) {
        const OpcUa_QualifiedName& name = references[i].BrowseName;
        // Both parts of the browse name must match: an encoding with the same text in another
        // namespace is passed over.
        if (name.NamespaceIndex == 0 && UaString(&name.Name) == UaString("Default Binary"))
            return UaNodeId(references[i].NodeId.NodeId);
    }
    return UaNodeId();
}

// Numeric ids repeat across namespaces, so 29 means Enumeration only in namespace 0. Callers must
// check this before comparing identifierNumeric with the constants above.
bool isNamespaceZeroNumeric(const UaNodeId& id)
{
    return id.namespaceIndex() == 0 && id.identifierType() == OpcUa_IdentifierType_Numeric;
}

} // namespace

// ---- the maps

void SessionDataTypes::ensureNamespaceZeroTypes()
{
    if (structureDefinitions.empty() && enumDefinitions.empty())
        fillNamespaceZeroDefinitions(structureDefinitions, enumDefinitions);
}

// Drops what came from the server and keeps the namespace-0 entries, which do not depend on the
// connected server. The caller must hold the session's mutex.
void SessionDataTypes::clearServerTypes()
{
    // erase returns the iterator after the removed entry, so the loop header has no increment;
    // advancing an erased iterator would be undefined.
    for (auto it = structureDefinitions.begin(); it != structureDefinitions.end();)
        it = it->first.namespaceIndex() != 0 ? structureDefinitions.erase(it) : std::next(it);
    for (auto it = enumDefinitions.begin(); it != enumDefinitions.end();)
        it = it->first.namespaceIndex() != 0 ? enumDefinitions.erase(it) : std::next(it);
    for (auto it = optionSetDefinitions.begin(); it != optionSetDefinitions.end();)
        it = it->first.namespaceIndex() != 0 ? optionSetDefinitions.erase(it) : std::next(it);
    // Lets the next failed lookup in FirstUse mode read the dictionaries again.
    dictionariesLoaded = false;
}

void UaSessionPrivate::clearServerTypes()
{
    Locker lock(m_mutex);
    m_types.clearServerTypes();
}

// Reads into local maps without holding the mutex and swaps them in at the end, so other threads
// can go on using the old maps during the long server read.
void UaSessionPrivate::loadDataTypeDictionaries()
{
    LibT::traceProgramFlow("--> UaSessionPrivate::loadDataTypeDictionaries [Session=%u]", m_status.sessionNumber);
    {
        Locker lock(m_mutex);
        if (!m_status.connected) {
            LibT::traceProgramFlow("<-- UaSessionPrivate::loadDataTypeDictionaries - Server not connected");
            return;
        }
    }
    UaSession session(this);
    if (!session.isConnected()) {
        LibT::traceProgramFlow("<-- UaSessionPrivate::loadDataTypeDictionaries");
        return;
    }
    UaDictionaryReader reader(&session, kDictionaryChunkSize);
    OpcUa_UInt32 timeout = 0;
    {
        // The setting is copied under the lock because the reader works after the lock has been
        // released.
        Locker lock(m_mutex);
        timeout = m_settings.internalServiceCallTimeout;
    }
    reader.setCallTimeout(timeout);
    UaStructureDefinitionMap structures;
    UaEnumDefinitionMap enumerations;
    UaOptionSetDefinitionMap optionSets;
    // The local maps replace the session's maps as a whole, so they must contain the built-in
    // definitions before the swap or namespace 0 would be lost.
    fillNamespaceZeroDefinitions(structures, enumerations);
    const UaStringArray namespaces = session.getNamespaceTable();
    const UaStatus status = reader.readDictionaries(namespaces, structures, enumerations, optionSets, false);
    {
        Locker lock(m_mutex);
        if (status.isGood())
            m_types.dictionariesLoaded = true;
        // A failed read must not overwrite existing definitions, so its partial result is taken
        // only when all three maps are empty. dictionariesLoaded then stays false, and a later
        // miss can try again.
        if (status.isGood() || (m_types.structureDefinitions.empty() && m_types.enumDefinitions.empty() &&
                                m_types.optionSetDefinitions.empty())) {
            m_types.structureDefinitions.swap(structures);
            m_types.enumDefinitions.swap(enumerations);
            m_types.optionSetDefinitions.swap(optionSets);
        }
    }
    LibT::traceProgramFlow("<-- UaSessionPrivate::loadDataTypeDictionaries");
}

// Climbs the supertypes until it meets a namespace-0 type that decides how an enum definition is
// to be understood, and returns that type's numeric id, or 0 if none is found or a browse fails.
// For example, a type whose startId is UInt16 in namespace 0 returns 5 without any browse.
OpcUa_UInt32 UaSessionPrivate::findBaseDataType(UaSession& session, const UaNodeId& dataTypeId,
                                                const UaNodeId& startId)
{
    // A caller that already knows the supertype passes it as startId and saves the first browse.
    UaNodeId current = startId.isNull() ? dataTypeId : startId;
    // Bounded: a server whose supertypes lead round in a circle ends here too.
    for (int step = 0; step < kMaxSupertypeSteps; ++step) {
        if (isNamespaceZeroNumeric(current)) {
            const OpcUa_UInt32 id = current.identifierNumeric();
            // OptionSet is itself a subtype of Structure, but the climb meets it first and ends
            // here, before the Structure test below could turn it into 0.
            if (id == OpcUaId_Byte || id == OpcUaId_UInt16 || id == OpcUaId_UInt32 || id == OpcUaId_UInt64 ||
                id == kEnumerationType || id == kOptionSetType)
                return id;
            if (id == kStructureType || id == kBaseDataType)
                return 0;
        }
        UaReferenceDescriptions references;
        if (!browseOneInverse(session, current, kHasSubtype, false, 0, references).isGood())
            return 0;
        // No supertype means the top was reached without a match.
        if (references.length() != 1)
            return 0;
        current = UaNodeId(references[0].NodeId.NodeId);
    }
    return 0;
}

// Accepts a data type id or the id of one of its encoding nodes, reads the definition from the
// server and stores it in the matching map. Returns 1 for a structure, 2 for an enumeration, 3 for
// an option set and 0 if nothing was stored; knownKind uses the same codes. The mutex must not be
// held by the caller, as the function calls the server and locks for the store itself.
int UaSessionPrivate::readDataTypeDefinition(const UaNodeId& id)
{
    UaSession session(this);
    if (!session.isConnected())
        return 0;
    UaReferenceDescriptions references;
    // The result mask 1 requests the reference type, which the branches below need. The browse is
    // limited to data type nodes, so the target is either the type that owns this encoding or the
    // supertype.
    if (!browseOneInverse(session, id, kReferences, true, 1, references).isGood() || references.length() != 1)
        return 0;
    const UaNodeId referenceType(references[0].ReferenceTypeId);
    const UaNodeId target(references[0].NodeId.NodeId);
    UaNodeId dataTypeId;
    UaNodeId supertype;
    bool isEncoding = false;
    if (referenceType == UaNodeId(kHasEncoding, 0)) {
        // From an encoding node the inverse HasEncoding reference leads to the data type, and the
        // attributes must be read there, not on id.
        dataTypeId = target;
        isEncoding = true;
    } else if (referenceType == UaNodeId(kHasSubtype, 0)) {
        dataTypeId = id;
        // Kept as the starting point for findBaseDataType, so this step is not browsed twice.
        supertype = target;
    } else {
        return 0;
    }

    UaReadValueIds ids;
    // Both attributes go into one read call; the results come back in the order of the requests,
    // so index 0 is the definition and index 1 the name.
    ids.create(2);
    dataTypeId.copyTo(&ids[0].NodeId);
    ids[0].AttributeId = kDataTypeDefinitionAttribute;
    dataTypeId.copyTo(&ids[1].NodeId);
    ids[1].AttributeId = kDisplayNameAttribute;
    ServiceSettings settings;
    UaDataValues values;
    UaDiagnosticInfos diagnosticInfos;
    if (!session.read(settings, 0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnosticInfos).isGood() ||
        values.length() != 2 || !UaStatusCode(values[0].StatusCode).isGood() ||
        !UaStatusCode(values[1].StatusCode).isGood())
        return 0;
    const OpcUa_Variant& definition = values[0].Value;
    const OpcUa_Variant& displayName = values[1].Value;
    // The order of these tests matters: the type tags are checked before the union members they
    // select, and the pointers before they are followed. An extension object whose body was not
    // decoded into an object also ends with 0.
    if (definition.Datatype != OpcUa_Types_ExtensionObject || definition.ArrayType != OpcUa_VariantArrayType_Scalar ||
        definition.Value.ExtensionObject == nullptr ||
        definition.Value.ExtensionObject->Encoding != OpcUa_ExtensionObjectEncoding_EncodeableObject ||
        definition.Value.ExtensionObject->Body.EncodeableObject.Type == nullptr ||
        definition.Value.ExtensionObject->Body.EncodeableObject.Object == nullptr ||
        displayName.Datatype != OpcUa_Types_LocalizedText || displayName.ArrayType != OpcUa_VariantArrayType_Scalar ||
        displayName.Value.LocalizedText == nullptr)
        return 0;
    const UaString name(&displayName.Value.LocalizedText->Text);
    const OpcUa_UInt32 typeId = definition.Value.ExtensionObject->Body.EncodeableObject.Type->TypeId;
    const void* object = definition.Value.ExtensionObject->Body.EncodeableObject.Object;

    if (typeId == kStructureDefinitionType) {
        // raw refers to memory owned by values, so values must outlive every use of it.
        const auto& raw = *static_cast<const OpcUa_StructureDefinition*>(object);
        UaStructureDefinition structure(raw, dataTypeId);
        structure.setName(name);
        {
            Locker lock(m_mutex);
            // Stored under two keys because values carry the encoding id while attributes name the
            // data type id; either one then finds the definition.
            m_types.structureDefinitions[UaNodeId(raw.DefaultEncodingId)] = structure;
            m_types.structureDefinitions[dataTypeId] = structure;
        }
        // Runs after the lock is released because it receives the session, whose lookups take the
        // same mutex. The definition is already in the map by then.
        structure.resolveChildTypes(&session);
        return 1;
    }
    if (typeId != kEnumDefinitionType)
        return 0;
    const auto& raw = *static_cast<const OpcUa_EnumDefinition*>(object);
    // An enum definition reached through an encoding node belongs to an option set in structure
    // form, since plain integers and enumerations have no encoding nodes. No climb is needed in
    // that case.
    const OpcUa_UInt32 base = isEncoding ? kOptionSetType : findBaseDataType(session, dataTypeId, supertype);
    if (base == kEnumerationType) {
        UaEnumDefinition enumeration(raw, dataTypeId);
        enumeration.setName(name);
        Locker lock(m_mutex);
        m_types.enumDefinitions[dataTypeId] = enumeration;
        return 2;
    }
    OpcUa_Int32 baseType = -1;
    // Maps the base type to the code setBaseType expects: a type derived from UInt32 gets 2, and
    // one derived from OptionSet gets 4. A base of 0 falls to the default and nothing is stored.
    switch (base) {
    case OpcUaId_Byte: baseType = 0; break;
    case OpcUaId_UInt16: baseType = 1; break;
    case OpcUaId_UInt32: baseType = 2; break;
    case OpcUaId_UInt64: baseType = 3; break;
    case kOptionSetType: baseType = 4; break;
    default: return 0;
    }
    UaOptionSetDefinition optionSet(raw, dataTypeId);
    optionSet.setName(name);
    // An encoding id passed in as id is used directly; otherwise defaultBinaryEncoding browses for
    // it, which is why the lock is taken only after this step.
    optionSet.setBaseType(baseType);
    // The structure form travels under its encoding id: without it no value reads or writes.
    if (baseType == 4)
        optionSet.setBinaryEncodingId(isEncoding ? id : defaultBinaryEncoding(session, dataTypeId));
    Locker lock(m_mutex);
    // Integer-based option sets have no encoding id set here, and the test keeps a null id from
    // becoming a key.
    if (!optionSet.binaryEncodingId().isNull())
        m_types.optionSetDefinitions[optionSet.binaryEncodingId()] = optionSet;
    m_types.optionSetDefinitions[dataTypeId] = optionSet;
    return 3;
}

// ---- the lookups of the session

void UaSession::loadDataTypeDictionaries()
{
    d->loadDataTypeDictionaries();
}

namespace {
// The caller holds the session's mutex.
int knownKind(UaSessionPrivate* d, const UaNodeId& dataTypeId)
{
    if (d->types().optionSetDefinitions.count(dataTypeId))
        return 3;
    if (d->types().structureDefinitions.count(dataTypeId))
        return 1;
    if (d->types().enumDefinitions.count(dataTypeId))
        return 2;
    return 0;
}
} // namespace

// Answers from the maps alone and never calls the server, so 0 means not known yet rather than not
// existing.
int UaSession::knownDefinitionType(const UaNodeId& dataTypeId)
{
    Locker lock(d->mutex());
    d->types().ensureNamespaceZeroTypes();
    return knownKind(d, dataTypeId);
}

// Tries the cheapest source first: the maps, then a read of the single definition, then all
// dictionaries if the mode allows it.
int UaSession::definitionType(const UaNodeId& dataTypeId)
{
    Locker lock(d->mutex());
    d->types().ensureNamespaceZeroTypes();
    auto kind = [&]() -> int { return knownKind(d, dataTypeId); };
    int found = kind();
    // Namespace 0 is answered from the maps alone, so a miss there is final.
    if (found != 0 || dataTypeId.namespaceIndex() == 0)
        return found;
    // readDataTypeDefinition locks the mutex itself and waits for the server, so it must be called
    // unlocked.
    lock.unlock();
    found = d->readDataTypeDefinition(dataTypeId);
    lock.lock();
    if (found != 0)
        return found;
    // Once a dictionary read has succeeded, further misses do not repeat it; after a failed one
    // the flag is still false and the next miss tries again.
    if (d->types().typeDictionaryMode == FirstUse &&
        (d->types().allTypeMapsEmpty() || !d->types().dictionariesLoaded)) {
        lock.unlock();
        loadDataTypeDictionaries();
        lock.lock();
    }
    // The maps may have changed while the mutex was free, so they are searched again.
    return kind();
}

// Shared lookup behind the three typed functions. own is the map to search, ownKind the code
// readDataTypeDefinition returns for that map, and inOtherMaps tells that the id is already known
// as a different kind. The result is a copy made under the lock; a default-constructed Definition
// means not found.
template <typename Map, typename Definition>
static Definition lookupDefinition(UaSession& session, UaSessionPrivate* d, const UaNodeId& id, Map& own,
                                   int ownKind, bool inOtherMaps)
{
    Locker lock(d->mutex());
    d->types().ensureNamespaceZeroTypes();
    auto it = own.find(id);
    if (it != own.end())
        return it->second;
    // An id already known as another kind cannot be found by asking the server, so the calls are
    // saved.
    if (id.namespaceIndex() == 0 || inOtherMaps)
        return Definition();
    lock.unlock();
    const int found = d->readDataTypeDefinition(id);
    lock.lock();
    // A definition of another kind counts as a miss here just like 0, and the dictionaries are
    // tried next.
    if (found != ownKind) {
        if (d->types().typeDictionaryMode == FirstUse &&
            (d->types().allTypeMapsEmpty() || !d->types().dictionariesLoaded)) {
            lock.unlock();
            session.loadDataTypeDictionaries();
            lock.lock();
        }
    }
    // The earlier iterator cannot be reused: the maps may have been changed or swapped while the
    // mutex was free.
    it = own.find(id);
    return it != own.end() ? it->second : Definition();
}

UaEnumDefinition UaSession::enumDefinition(const UaNodeId& dataTypeId)
{
    bool other = false;
    {
        Locker lock(d->mutex());
        // Namespace 0 needs no check, since lookupDefinition stops there after searching its own
        // map.
        other = dataTypeId.namespaceIndex() != 0 && (d->types().optionSetDefinitions.count(dataTypeId) ||
                                                     d->types().structureDefinitions.count(dataTypeId));
    }
    // The map is only bound to a reference here, without the lock; lookupDefinition reads it after
    // locking. The 2 must agree with the code for enumerations.
    return lookupDefinition<UaEnumDefinitionMap, UaEnumDefinition>(*this, d, dataTypeId, d->types().enumDefinitions, 2,
                                                                   other);
}

UaOptionSetDefinition UaSession::optionSetDefinition(const UaNodeId& dataTypeId)
{
    bool other = false;
    {
        Locker lock(d->mutex());
        other = dataTypeId.namespaceIndex() != 0 &&
                (d->types().structureDefinitions.count(dataTypeId) || d->types().enumDefinitions.count(dataTypeId));
    }
    // The check above has released its lock by now, and lookupDefinition takes its own. An
    // encoding id works here as well as a data type id, because option sets in structure form are
    // stored under both.
    return lookupDefinition<UaOptionSetDefinitionMap, UaOptionSetDefinition>(*this, d, dataTypeId,
                                                                             d->types().optionSetDefinitions, 3, other);
}

UaStructureDefinition UaSession::structureDefinition(const UaNodeId& dataTypeId)
{
    bool other = false;
    {
        Locker lock(d->mutex());
        other = dataTypeId.namespaceIndex() != 0 &&
                (d->types().optionSetDefinitions.count(dataTypeId) || d->types().enumDefinitions.count(dataTypeId));
    }
    // An encoding id is a valid argument here too: on a miss, readDataTypeDefinition follows it to
    // its data type.
    return lookupDefinition<UaStructureDefinitionMap, UaStructureDefinition>(*this, d, dataTypeId,
                                                                             d->types().structureDefinitions, 1, other);
}

} // namespace UaClientSdk
