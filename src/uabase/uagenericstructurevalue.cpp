/*
 * Holds structures and unions whose layout is known only at run time from a UaStructureDefinition,
 * and converts them to and from binary bodies, variants, ExtensionObjects and text. Each field
 * sits in a UaStructureFieldData, a small tagged holder for a variant or a nested generic value.
 * Encoding walks the definition's fields and passes each holder to encodeFieldCode; decoding goes
 * the same way through decodeFieldCode, and nested values return to encode and decode through the
 * coder. Values share their data by shared_ptr: a structure detaches before a change, a union
 * replaces its data whole. Structures made for decoding keep their fields in the same allocation
 * as the data.
 */
#include <uabase/uagenericstructurevalue.h>

#include <uabase/uagenericoptionsetvalue.h>

#include <string>

#include <uabase/uaarrays.h>
#include <uabase/uabinarydecoder.h>
#include <uabase/uabinaryencoder.h>
#include <uabase/uabytebuffer.h>
#include <uabase/uadatavalue.h>
#include <uabase/uadatetime.h>
#include <uabase/uadiagnosticinfo.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uaguid.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uaoptionsetdefinition.h>
#include <uabase/uastatuscode.h>

#include "uadefinitions_p.h"

namespace {

const OpcUa_StatusCode kBadDecodingError = 0x80070000;
const OpcUa_StatusCode kBadEncodingLimitsExceeded = 0x80080000;
const OpcUa_StatusCode kBadTypeMismatch = 0x80740000;
const OpcUa_StatusCode kBadNotSupported = 0x803D0000;
const OpcUa_StatusCode kBadInvalidArgument = 0x80AB0000;
const OpcUa_StatusCode kBadNoData = 0x809B0000;
// The encoding mask is one UInt32 with a bit for each optional field, so a 33rd optional field has
// no bit to use.
const int kMaxMaskBits = 32;

bool isBad(OpcUa_StatusCode code) { return (code & 0x80000000u) != 0; }

// A read failure other than a limit is a broken body.
OpcUa_StatusCode readFailure(OpcUa_StatusCode code)
{
    return code == kBadEncodingLimitsExceeded ? code : kBadDecodingError;
}

// The codec reads field definitions in place: a handle copy per field and value costs
// atomic counts and a look for definition cycles at each release.
const UaStructureFieldPrivate& fieldOf(const UaStructureField& field) { return *UaDefinitionGraph::fieldData(field); }

// Structure (ns=0;i=22): any structure, carried as a whole ExtensionObject.
bool isAbstractStructure(const UaStructureFieldPrivate& f)
{
    return f.dataTypeId.namespaceIndex() == 0 && f.dataTypeId.identifierNumeric() == 22;
}

// Fields that travel inline as nested generic values.
bool isNestedField(const UaStructureFieldPrivate& f)
{
    // An abstract structure has the same value type but brings its own type id, so it stays an
    // ExtensionObject in a variant and must not be taken for a nested value.
    return f.valueType == OpcUa_Types_ExtensionObject && !isAbstractStructure(f);
}

bool isNestedField(const UaStructureField& field) { return isNestedField(fieldOf(field)); }

bool isAbstractStructure(const UaStructureField& field) { return isAbstractStructure(fieldOf(field)); }

// Most fields share the one empty option set: a pointer compare spares the look inside.
bool hasOptionSet(const UaStructureFieldPrivate& f)
{
    static const UaAbstractDefinitionPrivate* const none = UaDefinitionGraph::dataOf(UaOptionSetDefinition());
    // A set that is not the shared empty one can still be null, so a different pointer alone does
    // not settle the answer.
    return UaDefinitionGraph::dataOf(f.optionSetDefinition) != none && !f.optionSetDefinition.isNull();
}

// Rank 1 is the one rank treated as an array; a field of any other rank takes the scalar paths.
bool isArrayField(const UaStructureField& field) { return fieldOf(field).valueRank == 1; }

// Does a variant fit a field of a built-in type? A matrix never does.
bool variantFits(const UaStructureField& field, const UaVariant& value)
{
    int valueType = field.valueType();
    // A scalar Variant field takes any value, even an array, because the variant carries its own
    // type and rank. An array of Variant needs an array.
    if (valueType == OpcUa_Types_Variant)
        return !isArrayField(field) || value.isArray();
    // An empty variant is how decoding keeps an empty DiagnosticInfo, so it has to pass here or a
    // decoded value could not be encoded again.
    if (valueType == OpcUa_Types_DiagnosticInfo && value.isEmpty())
        return true;
    if (value.arrayType() != (isArrayField(field) ? OpcUa_VariantArrayType_Array : OpcUa_VariantArrayType_Scalar))
        return false;
    // No conversion between number types: an Int16 does not fit an Int32 field.
    return static_cast<int>(value.type()) == valueType;
}


} // namespace

// ---- structure data --------------------------------------------------------------------------

namespace {

// The fields of one value: a vector over storage handed in (the tail of the data's own
// allocation) that moves to storage of its own only when it has to grow.
class FieldList
{
public:
    typedef UaStructureFieldData Field;

    FieldList() = default;
    // The storage is raw memory: no field exists in it until emplace_back or resize builds one. It
    // is not owned and has to outlive the list.
    FieldList(Field* storage, size_t capacity) : m_data(storage), m_capacity(capacity) {}
    // A copy starts without storage and so gets a heap block of its own, even when the source lies
    // behind its data. Sharing the trailing room would tie two lists to one allocation.
    FieldList(const FieldList& other)
    {
        reserve(other.m_size);
        for (const Field& field : other)
            emplace_back(field);
    }
    FieldList& operator=(const FieldList&) = delete;
    // The fields are destroyed in both cases, but the memory is freed only if the list allocated
    // it. Trailing room goes away together with the block it is part of.
    ~FieldList()
    {
        clear();
        if (m_owned)
            ::operator delete(m_data);
    }

    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    Field& operator[](size_t index) { return m_data[index]; }
    const Field& operator[](size_t index) const { return m_data[index]; }
    Field* begin() { return m_data; }
    Field* end() { return m_data + m_size; }
    const Field* begin() const { return m_data; }
    const Field* end() const { return m_data + m_size; }
    // The list must not be empty: with a size of 0 the index would wrap around.
    Field& back() { return m_data[m_size - 1]; }

    // Front to back, the way the memory is loaded ahead.
    void clear()
    {
        // Capacity and storage stay, which lets a later decode fill the same memory again.
        for (size_t i = 0; i < m_size; ++i)
            m_data[i].~Field();
        m_size = 0;
    }
    // Grows to exactly the capacity asked for and does nothing if there is already enough. After a
    // growth, pointers and references to fields are no longer valid.
    void reserve(size_t capacity)
    {
        if (capacity <= m_capacity)
            return;
        Field* grown = static_cast<Field*>(::operator new(capacity * sizeof(Field)));
        // Each field is moved and its old shell destroyed at once, since the old memory is
        // released as raw bytes afterwards and runs no destructors.
        for (size_t i = 0; i < m_size; ++i) {
            new (grown + i) Field(std::move(m_data[i]));
            m_data[i].~Field();
        }
        // The first growth may leave handed-in storage. That memory belongs to the data's block
        // and must not be deleted here.
        if (m_owned)
            ::operator delete(m_data);
        m_data = grown;
        m_capacity = capacity;
        m_owned = true;
    }
    // Empty fields up to size, or the last ones dropped.
    void resize(size_t size)
    {
        // Room is made first, so neither loop has to reallocate. New fields are Empty, which is
        // also the state of an optional field that is not set.
        reserve(size);
        while (m_size < size)
            new (m_data + m_size++) Field();
        while (m_size > size)
            m_data[--m_size].~Field();
    }
    template <typename... Args> void emplace_back(Args&&... args)
    {
        // Doubling from a minimum of 4: capacities run 0, 4, 8, 16. When the list is full the
        // arguments must not refer to one of its own fields, because reserve moves those before
        // the arguments are read.
        if (m_size == m_capacity)
            reserve(m_capacity < 4 ? 4 : 2 * m_capacity);
        new (m_data + m_size) Field(std::forward<Args>(args)...);
        ++m_size;
    }
    void push_back(const Field& field) { emplace_back(field); }
    void push_back(Field&& field) { emplace_back(std::move(field)); }

    // Compares the fields in order; capacity and the kind of storage play no part.
    bool operator==(const FieldList& other) const
    {
        if (m_size != other.m_size)
            return false;
        for (size_t i = 0; i < m_size; ++i)
            if (m_data[i] != other.m_data[i])
                return false;
        return true;
    }

private:
    Field* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    // Tells whether m_data came from operator new in reserve. False as long as the list uses the
    // storage it was given.
    bool m_owned = false;
};

// Hands allocate_shared one block with room for the fields behind the data.
struct TrailingRoom
{
    // Set by the caller: the bytes wanted behind the object.
    size_t bytes;
    // Set by allocate and read by the constructor of the object, which runs later, inside the
    // block just allocated.
    void* start;
};

// allocate_shared makes one allocation for its control block and the object. This allocator
// enlarges it by the trailing bytes, so that data and fields need a single call and lie next to
// each other.
template <typename T>
struct TrailingAllocator
{
    typedef T value_type;
    explicit TrailingAllocator(TrailingRoom* room) : room(room) {}
    // allocate_shared converts the allocator to its own internal type. The room pointer is passed
    // along so that the converted copy reports to the same TrailingRoom.
    template <typename U> TrailingAllocator(const TrailingAllocator<U>& other) : room(other.room) {}
    T* allocate(size_t n)
    {
        // Rounded up to a multiple of 16, so the fields start on an aligned address: a head of 72
        // bytes takes 80.
        const size_t head = (n * sizeof(T) + 15) & ~size_t(15);
        char* block = static_cast<char*>(::operator new(head + room->bytes));
        room->start = block + head;
        return reinterpret_cast<T*>(block);
    }
    // Must not use room: the TrailingRoom was a local of the function that made the block and is
    // gone by the time the block is released.
    void deallocate(T* block, size_t) { ::operator delete(block); }
    template <typename U> bool operator==(const TrailingAllocator<U>& other) const { return room == other.room; }
    template <typename U> bool operator!=(const TrailingAllocator<U>& other) const { return room != other.room; }
    TrailingRoom* room;
};

} // namespace

// The shared content of a structure value. fields may be shorter than the definition: after a
// failed decode it is empty while the definition stays, so code that indexes it checks both sizes.
struct UaGenericStructureValue::Data
{
    Data() = default;
    explicit Data(const UaStructureDefinition& definition) : definition(definition) {}
    // room->start is already set here, because the allocation comes before the construction.
    Data(const UaStructureDefinition& definition, const TrailingRoom* room, size_t capacity)
        : definition(definition), fields(static_cast<UaStructureFieldData*>(room->start), capacity)
    {
    }
    // Takes over a reference its block added for it.
    Data(UaStructureDefinitionPrivate* adopted, UaStructureFieldData* storage, size_t capacity)
        : definition(UaDefinitionGraph::adoptReference(adopted)), fields(storage, capacity), fresh(true)
    {
    }
    // The copied list allocates its own storage, and fresh keeps its default of false: a copy is
    // not data that a decode may overwrite while it is shared.
    Data(const Data& other) : definition(other.definition), fields(other.fields) {}

    UaStructureDefinition definition;
    FieldList fields;
    // Made for a decode and not yet seen by anyone: filled in place although shared with
    // the other data of its block.
    bool fresh = false;
};

namespace {

// The data of the elements of one decoded array, each with room for its fields.
template <typename Data>
class DataBlock
{
public:
    // The elements' references to their definition are added, and at the end dropped, at
    // once.
    DataBlock(const UaStructureDefinition& definition, const TrailingRoom* room, size_t count, size_t fields)
        : m_base(static_cast<char*>(room->start)), m_stride(stride(fields)), m_count(0),
          m_definition(UaDefinitionGraph::structureData(definition))
    {
        // All references are added in one step; each Data built below then adopts one of them
        // instead of counting up for itself.
        UaDefinitionGraph::addReferences(m_definition, static_cast<int32_t>(count));
        for (; m_count < count; ++m_count) {
            // One element is its Data followed, head() bytes later, by raw room for its fields;
            // the next element starts m_stride bytes on.
            char* at = m_base + m_count * m_stride;
            new (at) Data(m_definition, reinterpret_cast<UaStructureFieldData*>(at + head()), fields);
        }
    }
    // The elements live at fixed places in this block's memory, and the destructor ends them, so a
    // copy would destroy them twice.
    DataBlock(const DataBlock&) = delete;
    DataBlock& operator=(const DataBlock&) = delete;
    ~DataBlock()
    {
        // Long arrays are released long after they were filled: asking for the whole block at
        // once overlaps its cache misses instead of taking them one after the other.
        const char* end = m_base + m_count * m_stride;
        // One prefetch for every 64 bytes, with the second argument announcing a write, since the
        // destructors below modify the memory.
        for (const char* line = m_base; line < end; line += 64)
            __builtin_prefetch(line, 1);
        // Counts the elements for which letGo answers true. Their references go back in the one
        // call at the end, so the definition's counter is touched once rather than for each
        // element.
        int32_t held = 0;
        for (size_t i = 0; i < m_count; ++i) {
            if (UaDefinitionGraph::letGo(data(i)->definition, m_definition))
                ++held;
            // Runs the destructor in place and so frees what the fields hold. The memory itself is
            // released with the whole block by the allocator.
            data(i)->~Data();
        }
        UaDefinitionGraph::releaseReferences(m_definition, held);
    }

    // The index is not checked; it has to be below the count given to the constructor.
    Data* data(size_t index) { return reinterpret_cast<Data*>(m_base + index * m_stride); }

    static size_t head() { return (sizeof(Data) + 15) & ~size_t(15); }
    // Both parts are rounded up to 16 bytes, for instance 56 to 64, so every Data and every first
    // field keeps the alignment of the block's start.
    static size_t stride(size_t fields) { return head() + ((fields * sizeof(UaStructureFieldData) + 15) & ~size_t(15)); }

private:
    char* m_base;
    size_t m_stride;
    size_t m_count;
    // A plain pointer, kept valid by the references the constructor added; they are given back as
    // the last step of the destructor.
    UaStructureDefinitionPrivate* m_definition;
};

} // namespace

// Makes data with raw room for capacity fields behind it. The list itself starts empty: capacity
// is space, not fields.
std::shared_ptr<UaGenericStructureValue::Data> UaGenericStructureValue::makeData(const UaStructureDefinition& definition,
                                                                               size_t capacity)
{
    // Nothing to reserve, so an ordinary shared object will do; if fields are added later, the
    // list gets storage of its own.
    if (capacity == 0)
        return std::make_shared<Data>(definition);
    // A local is enough, because the room is only read while allocate_shared runs.
    TrailingRoom room{capacity * sizeof(UaStructureFieldData), nullptr};
    return std::allocate_shared<Data>(TrailingAllocator<Data>(&room), definition, &room, capacity);
}

// Used for copy on write. Unlike Data's copy constructor it puts the copied fields in the same
// allocation as the data. Room is made for the fields present, not for those defined, so a value
// without fields gets a plain block.
std::shared_ptr<UaGenericStructureValue::Data> UaGenericStructureValue::copyData(const Data& other)
{
    std::shared_ptr<Data> copy = makeData(other.definition, other.fields.size());
    for (const UaStructureFieldData& field : other.fields)
        copy->fields.emplace_back(field);
    return copy;
}

namespace {

size_t fieldCount(const UaStructureDefinition& definition)
{
    return UaDefinitionGraph::structureData(definition)->fields.size();
}

} // namespace

// The value holds the definition but no fields yet. Its capacity is what lets decode fill it in
// place instead of making new data.
UaGenericStructureValue UaGenericStructureValue::forDecoding(const UaStructureDefinition& definition)
{
    return UaGenericStructureValue(makeData(definition, fieldCount(definition)));
}

// Appends up to four values and returns how many, so the caller repeats it with the remaining
// count: 10 elements take calls that add 4, 4 and 2.
size_t UaGenericStructureValue::addForDecoding(const UaStructureDefinition& definition, size_t count,
                                               std::vector<UaGenericStructureValue>& values)
{
    typedef DataBlock<Data> Block;
    const size_t fields = fieldCount(definition);
    // A few elements per block: one huge block would slow the allocator down and keep a
    // whole long array alive for one element. Callers make all blocks of an array before
    // they fill any: the elements then lie close together, apart from their fields' content.
    const size_t perBlock = 4;
    const size_t n = count < perBlock ? count : perBlock;
    TrailingRoom room{n * Block::stride(fields), nullptr};
    std::shared_ptr<Block> block =
        std::allocate_shared<Block>(TrailingAllocator<Block>(&room), definition, &room, n, fields);
    // Each shared_ptr owns the whole block but points to its own element. The block lives until
    // the last of these values is gone, and use_count counts the siblings too, which is why the
    // data also carries the fresh flag.
    for (size_t i = 0; i < n; ++i)
        values.emplace_back(std::shared_ptr<Data>(block, block->data(i)), Key());
    return n;
}

// ---- holder ----------------------------------------------------------------------------------

// Every kind with the class it holds.
#define QV_HELD_KINDS(X)                                                                                           \
    X(Variant, UaVariant)                                                                                          \
    X(GenericValue, UaGenericStructureValue)                                                                       \
    X(GenericValueArray, UaGenericStructureArray)                                                                  \
    X(GenericUnion, UaGenericUnionValue)                                                                           \
    X(GenericUnionArray, UaGenericUnionArray)                                                                      \
    X(GenericOptionSet, UaGenericOptionSetValue)                                                                   \
    X(GenericOptionSetArray, UaGenericOptionSetArray)

// The holder builds these classes with placement new inside m_storage. A class that outgrows it
// must stop the build rather than write over the neighbouring members.
#define QV_FITS(KIND, CLASS)                                                                                       \
    static_assert(sizeof(CLASS) <= 32 && alignof(CLASS) <= 8, #CLASS " must fit a field holder");
QV_HELD_KINDS(QV_FITS)
#undef QV_FITS

#define QV_HOLDER(KIND, CLASS)                                                                                     \
    UaStructureFieldData::UaStructureFieldData(const CLASS& value) : m_kind(UaStructureFieldDataKind::KIND)        \
    {                                                                                                              \
        new (m_storage) CLASS(value);                                                                              \
    }
QV_HELD_KINDS(QV_HOLDER)
#undef QV_HOLDER

UaStructureFieldData::~UaStructureFieldData() { destroy(); }

namespace {

// Scalars whose whole value lies in the variant: nothing to free.
bool holdsNoHeap(const OpcUa_Variant& value)
{
    // Arrays are left to the full clean-up, whatever their element type, because their elements
    // lie in a separate allocation.
    if (value.ArrayType != OpcUa_VariantArrayType_Scalar)
        return false;
    // A type not listed takes the ordinary destructor, so a forgotten one costs time but leaks
    // nothing. A type that owns memory must not be added.
    switch (value.Datatype) {
    case OpcUa_Types_Null:
    case OpcUa_Types_Boolean:
    case OpcUa_Types_SByte:
    case OpcUa_Types_Byte:
    case OpcUa_Types_Int16:
    case OpcUa_Types_UInt16:
    case OpcUa_Types_Int32:
    case OpcUa_Types_UInt32:
    case OpcUa_Types_Int64:
    case OpcUa_Types_UInt64:
    case OpcUa_Types_Float:
    case OpcUa_Types_Double:
    case OpcUa_Types_DateTime:
    case OpcUa_Types_StatusCode: return true;
    default: return false;
    }
}

} // namespace

// Ends whatever the holder contains and leaves it Empty, so the storage can be built on again and
// a second call does nothing.
void UaStructureFieldData::destroy()
{
    // Has to come first. A scalar read in place also reports the kind Variant, but m_storage then
    // holds the plain C structure and not a UaVariant whose destructor could run.
    if (m_inPlace != 0) {
        switch (m_inPlace) {
        case OpcUa_Types_NodeId: OpcUa_NodeId_Clear(reinterpret_cast<OpcUa_NodeId*>(m_storage)); break;
        case OpcUa_Types_QualifiedName:
            OpcUa_QualifiedName_Clear(reinterpret_cast<OpcUa_QualifiedName*>(m_storage));
            break;
        case OpcUa_Types_LocalizedText:
            OpcUa_LocalizedText_Clear(reinterpret_cast<OpcUa_LocalizedText*>(m_storage));
            break;
        default: break; // a Guid holds nothing else
        }
        m_inPlace = 0;
        m_kind = UaStructureFieldDataKind::Empty;
        return;
    }
    // Numbers are dropped without a call into the variant's clean-up.
    if (m_kind == UaStructureFieldDataKind::Variant &&
        holdsNoHeap(*reinterpret_cast<UaVariant*>(m_storage)->toOpcUaVariant())) {
        // The variant object is abandoned without its destructor, which would find nothing to free
        // for these types.
        m_kind = UaStructureFieldDataKind::Empty;
        return;
    }
    switch (m_kind) {
// One case per held kind, generated from the same list as the constructors, so a kind added to the
// list is destroyed, copied and compared as well.
#define QV_DESTROY(KIND, CLASS)                                                                                    \
    case UaStructureFieldDataKind::KIND: reinterpret_cast<CLASS*>(m_storage)->~CLASS(); break;
        QV_HELD_KINDS(QV_DESTROY)
#undef QV_DESTROY
    default: break;
    }
    m_kind = UaStructureFieldDataKind::Empty;
}

// Builds straight into m_storage without ending what is there, so the holder has to be new or
// freshly destroyed.
void UaStructureFieldData::copyFrom(const UaStructureFieldData& other)
{
    // An in-place scalar becomes a full variant in the copy. m_inPlace therefore stays 0 in the
    // target, and the in-place form does not leave the holder it was decoded into.
    if (other.m_inPlace != 0) {
        new (m_storage) UaVariant(other.rawVariant());
        m_kind = UaStructureFieldDataKind::Variant;
        return;
    }
    switch (other.m_kind) {
#define QV_COPY(KIND, CLASS)                                                                                       \
    case UaStructureFieldDataKind::KIND: new (m_storage) CLASS(*reinterpret_cast<const CLASS*>(other.m_storage)); break;
        QV_HELD_KINDS(QV_COPY)
#undef QV_COPY
    default: break;
    }
    // An Empty source matches no case above: just its kind is taken over.
    m_kind = other.m_kind;
}

// Leaves the source Empty on both paths. Like copyFrom it needs a target without live content.
void UaStructureFieldData::moveFrom(UaStructureFieldData& other)
{
    // A real variant changes hands by its raw content, so strings and arrays are not duplicated.
    // The source is detached right after, otherwise both variants would free the same memory.
    if (other.m_kind == UaStructureFieldDataKind::Variant && other.m_inPlace == 0) {
        UaVariant* source = reinterpret_cast<UaVariant*>(other.m_storage);
        UaVariant* target = new (m_storage) UaVariant;
        target->attach(source->toOpcUaVariant());
        source->detach();
        m_kind = other.m_kind;
    } else {
        // Other kinds are copied and the source is then destroyed. For an in-place scalar this is
        // also the step that turns it into a variant.
        copyFrom(other);
    }
    other.destroy();
}

UaStructureFieldData::UaStructureFieldData(const UaStructureFieldData& other) { copyFrom(other); }

static_assert(sizeof(OpcUa_Guid) <= 32 && sizeof(OpcUa_NodeId) <= 32 && sizeof(OpcUa_QualifiedName) <= 32 &&
                  sizeof(OpcUa_LocalizedText) <= 32,
              "in-place scalars must fit a field holder");

// Reads the scalar into the holder's own bytes, without a variant and an allocation around it. The
// old content is ended first, since the decoder writes over it, so after a failure the holder is
// Empty and the former value is gone.
OpcUa_StatusCode UaStructureFieldData::decodeInPlace(UaBinaryDecoder& decoder, OpcUa_Byte type)
{
    destroy();
    const OpcUa_StatusCode rc = decoder.decodeScalarInPlace(type, m_storage);
    if (!OpcUa_IsBad(rc)) {
        // The holder reports Variant to the outside while m_inPlace names the real content. Code
        // that casts m_storage to UaVariant has to look at m_inPlace first.
        m_kind = UaStructureFieldDataKind::Variant;
        m_inPlace = type;
    }
    return rc;
}

// Points raw at the holder's bytes. The result owns nothing, must not be cleared, and holds only
// as long as the holder is unchanged. Just the type, the array type and the value pointer are set.
inline void UaStructureFieldData::inPlaceView(OpcUa_Variant& raw) const
{
    raw.Datatype = m_inPlace;
    raw.ArrayType = OpcUa_VariantArrayType_Scalar;
    // The variant's pointers are not const although this view is meant for reading.
    void* value = const_cast<unsigned char*>(m_storage);
    switch (m_inPlace) {
    case OpcUa_Types_Guid: raw.Value.Guid = static_cast<OpcUa_Guid*>(value); break;
    case OpcUa_Types_NodeId: raw.Value.NodeId = static_cast<OpcUa_NodeId*>(value); break;
    case OpcUa_Types_QualifiedName: raw.Value.QualifiedName = static_cast<OpcUa_QualifiedName*>(value); break;
    // Of the four types decodeFieldCode reads in place, LocalizedText is the one left here.
    default: raw.Value.LocalizedText = static_cast<OpcUa_LocalizedText*>(value); break;
    }
}

// A flat copy that shares the holder's pointers; the holder remains the owner. An Empty holder or
// a nested value gives an initialized variant without a value.
OpcUa_Variant UaStructureFieldData::rawVariant() const
{
    OpcUa_Variant raw;
    OpcUa_Variant_Initialize(&raw);
    if (m_inPlace != 0) {
        inPlaceView(raw);
    } else if (m_kind == UaStructureFieldDataKind::Variant) {
        raw = *reinterpret_cast<const UaVariant*>(m_storage)->toOpcUaVariant();
    }
    return raw;
}

// A variant over the holder's value that owns nothing: it is let go, not cleared.
class UaStructureFieldData::VariantView
{
public:
    // attach takes the raw pointers without copying what they point to, so a view costs no
    // allocation even for a long array.
    explicit VariantView(const UaStructureFieldData& data)
    {
        const OpcUa_Variant raw = data.rawVariant();
        m_value.attach(&raw);
    }
    VariantView(const VariantView&) = delete;
    VariantView& operator=(const VariantView&) = delete;
    // Without this the member's destructor would free memory the holder still owns.
    ~VariantView() { m_value.detach(); }
    // The reference ends with the view: a caller that keeps the value copies it while the view
    // exists.
    const UaVariant& get() const { return m_value; }

private:
    UaVariant m_value;
};

// The memory behind raw passes to the holder, so the caller must not clear raw afterwards.
void UaStructureFieldData::takeVariant(OpcUa_Variant& raw)
{
    destroy();
    new (m_storage) UaVariant(raw, true);
    m_kind = UaStructureFieldDataKind::Variant;
}

UaStructureFieldData& UaStructureFieldData::operator=(const UaStructureFieldData& other)
{
    // Assigning a holder to itself must not get as far as destroy, which would wipe the source
    // before it is copied.
    if (this != &other) {
        destroy();
        copyFrom(other);
    }
    return *this;
}

UaStructureFieldData::UaStructureFieldData(UaStructureFieldData&& other) noexcept { moveFrom(other); }

UaStructureFieldData& UaStructureFieldData::operator=(UaStructureFieldData&& other) noexcept
{
    // The same guard as in the copy assignment: destroy would otherwise end the content that is
    // about to be moved.
    if (this != &other) {
        destroy();
        moveFrom(other);
    }
    return *this;
}

// With detach the content moves in and the caller's variant ends up empty; without it the caller
// keeps the original and the holder gets a copy.
UaStructureFieldData::UaStructureFieldData(UaVariant& value, bool detach) : m_kind(UaStructureFieldDataKind::Variant)
{
    UaVariant* held = new (m_storage) UaVariant;
    if (detach) {
        held->attach(value.toOpcUaVariant());
        value.detach();
    } else {
        *held = value;
    }
}

// Returns null when the kind differs and also for an in-place scalar, whose kind is Variant
// although no UaVariant exists. A null for the kind Variant thus tells the caller to use
// inPlaceView or a VariantView.
template <typename T>
const T* UaStructureFieldData::held(UaStructureFieldDataKind kind) const
{
    return m_kind == kind && m_inPlace == 0 ? reinterpret_cast<const T*>(m_storage) : nullptr;
}

// Returns a reference into the holder, or to a shared empty variant for other kinds. An in-place
// scalar reads as empty here as well; copying a holder or calling decodeField gives the full
// variant this method can return.
const UaVariant& UaStructureFieldData::variant() const
{
    static const UaVariant empty;
    const UaVariant* p = held<UaVariant>(UaStructureFieldDataKind::Variant);
    return p ? *p : empty;
}

// A holder of another kind gives a default-made value rather than an error, so callers that must
// know the difference ask for the kind first.
#define QV_GETTER(CLASS, NAME, KIND)                                                                               \
    CLASS UaStructureFieldData::NAME() const                                                                       \
    {                                                                                                              \
        const CLASS* p = held<CLASS>(UaStructureFieldDataKind::KIND);                                              \
        return p ? *p : CLASS();                                                                                   \
    }
QV_GETTER(UaGenericStructureValue, genericStructure, GenericValue)
QV_GETTER(UaGenericStructureArray, genericStructureArray, GenericValueArray)
QV_GETTER(UaGenericUnionValue, genericUnion, GenericUnion)
QV_GETTER(UaGenericUnionArray, genericUnionArray, GenericUnionArray)
QV_GETTER(UaGenericOptionSetValue, genericOptionSet, GenericOptionSet)
QV_GETTER(UaGenericOptionSetArray, genericOptionSetArray, GenericOptionSetArray)
#undef QV_GETTER

bool UaStructureFieldData::operator==(const UaStructureFieldData& other) const
{
    if (m_kind != other.m_kind)
        return false;
    // Both sides are seen as variants, so a scalar read in place equals the same scalar held in a
    // full variant. The held pointers used below would be null for the in-place side.
    if (m_inPlace != 0 || other.m_inPlace != 0)
        return VariantView(*this).get() == VariantView(other).get();
    switch (m_kind) {
// held cannot return null in these cases: the kinds are equal and neither side is in place.
#define QV_EQUAL(KIND, CLASS)                                                                                      \
    case UaStructureFieldDataKind::KIND:                                                                           \
        return *held<CLASS>(m_kind) == *other.held<CLASS>(m_kind);
        QV_HELD_KINDS(QV_EQUAL)
#undef QV_EQUAL
    default: return true;
    }
}


namespace {

// Every element must carry the array's definition, and that the field's: another
// type's elements would be read back as this one.
template <typename Array>
bool allOf(const Array& array, const UaStructureDefinition& definition)
{
    // The array's own definition is tested even when it has no elements, so an empty array of
    // another type is refused too.
    if (!(array.definition() == definition))
        return false;
    for (OpcUa_Int32 i = 0; i < array.length(); ++i)
        if (!(array[i].definition() == definition))
            return false;
    return true;
}

// The same test for option sets, whose elements name their definition through another method.
bool allOf(const UaGenericOptionSetArray& array, const UaOptionSetDefinition& definition)
{
    if (!(array.definition() == definition))
        return false;
    for (OpcUa_Int32 i = 0; i < array.length(); ++i)
        if (!(array[i].optionSetDefinition() == definition))
            return false;
    return true;
}

// Indexed by the option set's base type 0 to 3, from Byte to UInt64.
const int kIntegerType[] = {OpcUa_Types_Byte, OpcUa_Types_UInt16, OpcUa_Types_UInt32, OpcUa_Types_UInt64};

// The field's base type decides the form: an integer of that type, or the OptionSet
// structure inline (value type ExtensionObject).
bool optionSetFormFits(const UaStructureField& field)
{
    // Base type 1 goes with UInt16 fields alone and base type 4 with ExtensionObject fields alone;
    // any other pairing has no form to be written in.
    const OpcUa_Int32 base = field.optionSetDefinition().baseType();
    if (field.valueType() == OpcUa_Types_ExtensionObject)
        return base == 4;
    return base >= 0 && base <= 3 && field.valueType() == kIntegerType[base];
}

// Makes the form, kind and definition checks before the coder is called, so a holder that does not
// belong to the field writes nothing.
UaStatus encodeOptionSetField(UaAbstractEncoder* encoder, const UaStructureField& field,
                              const UaStructureFieldData& data)
{
    const UaString name = field.name();
    const UaOptionSetDefinition definition = field.optionSetDefinition();
    if (!optionSetFormFits(field))
        return kBadTypeMismatch;
    const bool structureForm = field.valueType() == OpcUa_Types_ExtensionObject;
    if (!isArrayField(field)) {
        if (data.kind() != UaStructureFieldDataKind::GenericOptionSet)
            return kBadTypeMismatch;
        UaGenericOptionSetValue optionSet = data.genericOptionSet();
        if (!(optionSet.optionSetDefinition() == definition))
            return kBadTypeMismatch;
        if (structureForm)
            return encoder->encodeGenericOptionSet(name, optionSet);
        // The integer form goes through a variant and is read back as 64 bits. toVariant has
        // already dropped bits beyond the base type, so the casts below lose nothing.
        UaVariant bits;
        UaStatus rc = optionSet.toVariant(bits);
        OpcUa_UInt64 v = 0;
        if (rc.isBad() || isBad(bits.toUInt64(v)))
            return rc.isBad() ? rc : UaStatus(kBadTypeMismatch);
        switch (definition.baseType()) {
        case 0: return encoder->encodeByte(name, static_cast<OpcUa_Byte>(v));
        case 1: return encoder->encodeUInt16(name, static_cast<OpcUa_UInt16>(v));
        case 2: return encoder->encodeUInt32(name, static_cast<OpcUa_UInt32>(v));
        default: return encoder->encodeUInt64(name, v);
        }
    }
    if (data.kind() != UaStructureFieldDataKind::GenericOptionSetArray)
        return kBadTypeMismatch;
    UaGenericOptionSetArray optionSets = data.genericOptionSetArray();
    if (!allOf(optionSets, definition))
        return kBadTypeMismatch;
    if (structureForm)
        return encoder->encodeGenericOptionSetArray(name, optionSets);
    // The array variant is unpacked again into the typed array that matches the base type, because
    // the coder has one call for each element type.
    UaVariant bits;
    UaStatus rc = optionSets.toVariant(bits);
    if (rc.isBad())
        return rc;
    switch (definition.baseType()) {
    case 0: { UaByteBuffer v; bits.toByteArray(v); return encoder->encodeByteArray(name, v); }
    case 1: { UaUInt16Array v; bits.toUInt16Array(v); return encoder->encodeUInt16Array(name, v); }
    case 2: { UaUInt32Array v; bits.toUInt32Array(v); return encoder->encodeUInt32Array(name, v); }
    default: { UaUInt64Array v; bits.toUInt64Array(v); return encoder->encodeUInt64Array(name, v); }
    }
}

} // namespace

// ---- field codec -----------------------------------------------------------------------------

#define QV_SCALAR_ENCODE(TYPEID, CTYPE, TOFN, ENCFN)                                                            \
    case TYPEID: {                                                                                                 \
        CTYPE v{};                                                                                                 \
        if (isBad(value.TOFN(v)))                                                                                  \
            return kBadTypeMismatch;                                                                               \
        return encoder->ENCFN(name, v);                                                                            \
    }
// As for scalars, the conversion comes before the coder call, so a variant that does not convert
// leaves the output as it was.
#define QV_ARRAY_ENCODE(TYPEID, ATYPE, TOFN, ENCFN)                                                             \
    case TYPEID: {                                                                                                 \
        ATYPE v;                                                                                                   \
        if (isBad(value.TOFN(v)))                                                                                  \
            return kBadTypeMismatch;                                                                               \
        return encoder->ENCFN(name, v);                                                                            \
    }

namespace {

// A field whose value is a variant of its own built-in type and rank: no option set,
// no structure, no Variant and no DiagnosticInfo, which the binary coder writes its own way.
bool isPlainBuiltIn(const UaStructureFieldPrivate& f)
{
    return f.valueType != OpcUa_Types_ExtensionObject && f.valueType != OpcUa_Types_Variant
           && f.valueType != OpcUa_Types_DiagnosticInfo && f.valueType > OpcUa_Types_Null
           && f.valueType <= OpcUa_Types_DiagnosticInfo && !hasOptionSet(f);
}

// Scalars held by pointer; the union's pointers share its first word.
const OpcUa_UInt32 kHeldByPointer = (1u << OpcUa_Types_Guid) | (1u << OpcUa_Types_NodeId)
                                    | (1u << OpcUa_Types_ExpandedNodeId) | (1u << OpcUa_Types_QualifiedName)
                                    | (1u << OpcUa_Types_LocalizedText) | (1u << OpcUa_Types_ExtensionObject)
                                    | (1u << OpcUa_Types_DataValue);

// Starts loading the allocation behind a variant's value, if any.
inline void prefetchHeld(const OpcUa_Variant& v)
{
    // Arrays are tested first, whatever their element type. The mask with 31 keeps the shift
    // within the 32-bit word. A null pointer does no harm here, since a prefetch does not fault.
    if (v.ArrayType == OpcUa_VariantArrayType_Array)
        __builtin_prefetch(v.Value.Array.Value.Array);
    else if ((kHeldByPointer >> (v.Datatype & 31)) & 1)
        __builtin_prefetch(v.Value.NodeId);
    else if (v.Datatype == OpcUa_Types_String)
        __builtin_prefetch(v.Value.String.strContent);
}

} // namespace

// data must have one holder for each field, which structures check before the call. mask has one
// bit for each optional field, in field order. The first failure ends the loop, and the fields
// written before it stay in the output.
OpcUa_StatusCode UaAbstractGenericValue::encodeFields(UaAbstractEncoder* encoder,
                                                      const std::vector<UaStructureField>& fields,
                                                      const UaStructureFieldData* data, OpcUa_UInt32 mask)
{
    // The binary coder takes a value of a built-in type straight from its variant; any
    // other field, coder or outcome goes the full way, which decides every failure.
    UaBinaryEncoder* binary = encoder->encoderType() == 0 ? static_cast<UaBinaryEncoder*>(encoder) : nullptr;
    // Node ids, texts, string contents and nested data each live in an allocation of their
    // own. Asked for together, their loads overlap; met one by one in the field loop, each
    // stalls the encode on its own.
    for (size_t i = 0; i < fields.size(); ++i) {
        // held gives null for in-place scalars, whose bytes are already in the holder, so these
        // need no prefetch of their own.
        const UaStructureFieldDataKind kind = data[i].kind();
        if (const UaVariant* held = data[i].held<UaVariant>(UaStructureFieldDataKind::Variant))
            prefetchHeld(*held->toOpcUaVariant());
        else if (kind == UaStructureFieldDataKind::GenericValueArray)
            __builtin_prefetch(data[i].held<UaGenericStructureArray>(kind)->d.get());
    }
    // The bit moves on for optional fields only, set or not. With fields A, B optional and C
    // optional, a mask of 2 writes A, skips B and writes C.
    OpcUa_UInt32 bit = 1;
    for (size_t i = 0; i < fields.size(); ++i) {
        const UaStructureFieldPrivate& f = fieldOf(fields[i]);
        if (f.isOptional) {
            const bool set = (mask & bit) != 0;
            bit <<= 1;
            if (!set)
                continue;
        }
        const UaStructureFieldData& field = data[i];
        // Starts as the status that means the direct way was not taken; the test after the block
        // then sends the field through encodeFieldCode.
        OpcUa_StatusCode rc = kBadNotSupported;
        if (binary && field.kind() == UaStructureFieldDataKind::Variant && isPlainBuiltIn(f)) {
            // A scalar read in place gets a variant over the holder's storage, made here
            // member by member: a copied one waits on the stores it was made with.
            const UaVariant* held = field.held<UaVariant>(UaStructureFieldDataKind::Variant);
            // Left uninitialized on purpose of speed only where it is not read: it is filled when
            // no full variant is held, and just then raw refers to it.
            OpcUa_Variant inPlace;
            if (!held)
                field.inPlaceView(inPlace);
            const OpcUa_Variant& raw = held ? *held->toOpcUaVariant() : inPlace;
            const OpcUa_Byte rank = f.valueRank == 1 ? OpcUa_VariantArrayType_Array : OpcUa_VariantArrayType_Scalar;
            // Type and rank are compared before any byte is written, as the reader relies on the
            // definition and finds no type tag in the body.
            if (raw.Datatype != f.valueType || raw.ArrayType != rank)
                return kBadTypeMismatch;
            rc = binary->encodeVariantValue(raw);
        }
        // encodeVariantValue may itself answer that it does not support the type, which leads to
        // the same fallback.
        if (rc == kBadNotSupported)
            rc = encodeFieldCode(encoder, fields[i], field);
        if (isBad(rc))
            return rc;
    }
    return OpcUa_Good;
}

// Meant for two rounds. Without fields it requests the data object; with fields it reads that
// object to find the list, so the first round should have gone ahead.
void UaAbstractGenericValue::prefetchForEncode(const UaGenericStructureValue& value, bool fields)
{
    if (!fields) {
        __builtin_prefetch(value.d.get());
        return;
    }
    const FieldList& list = value.d->fields;
    const char* first = reinterpret_cast<const char*>(list.begin());
    const char* last = reinterpret_cast<const char*>(list.end());
    // A step of 64 bytes touches each cache line of the holders about once.
    for (const char* line = first; line < last; line += 64)
        __builtin_prefetch(line);
}

UaStatus UaAbstractGenericValue::encodeField(UaAbstractEncoder* encoder, const UaStructureField& field,
                                             const UaStructureFieldData& data)
{
    return encodeFieldCode(encoder, field, data);
}

// Sorts the field into option set, nested value or built-in type, in that order, and writes it
// with the matching coder call. Used by structures and unions alike.
OpcUa_StatusCode UaAbstractGenericValue::encodeFieldCode(UaAbstractEncoder* encoder, const UaStructureField& field,
                                                         const UaStructureFieldData& data)
{
    const UaStructureFieldPrivate& f = fieldOf(field);
    const UaString& name = f.name;
    const bool array = f.valueRank == 1;
    // Tested before the nested case: an option set in structure form also has the value type
    // ExtensionObject and would otherwise be taken for a nested structure.
    if (hasOptionSet(f))
        return encodeOptionSetField(encoder, field, data).statusCode();
    if (isNestedField(f)) {
        const UaStructureDefinition& nested = f.structureDefinition;
        const UaStructureFieldDataKind kind = data.kind();
        // The field names a structure type, but its definition is not there, so the layout is
        // unknown.
        if (nested.isNull())
            return kBadNotSupported;
        if (!array && kind == UaStructureFieldDataKind::GenericValue && !nested.isUnion()) {
            const UaGenericStructureValue& value = *data.held<UaGenericStructureValue>(kind);
            // Nested values go inline without a type id. One built from another definition would
            // be written in a layout the reader does not expect.
            if (!(value.d->definition == nested))
                return kBadTypeMismatch;
            return encoder->encodeGenericStructure(name, value);
        }
        if (!array && kind == UaStructureFieldDataKind::GenericUnion && nested.isUnion()) {
            const UaGenericUnionValue& value = *data.held<UaGenericUnionValue>(kind);
            if (!(value.d->definition == nested))
                return kBadTypeMismatch;
            return encoder->encodeGenericUnion(name, value);
        }
        // Every element must carry the array's definition, and that the field's: another
        // type's elements would be read back as this one.
        if (array && kind == UaStructureFieldDataKind::GenericValueArray && !nested.isUnion()) {
            const UaGenericStructureArray& value = *data.held<UaGenericStructureArray>(kind);
            if (!(value.d->definition == nested))
                return kBadTypeMismatch;
            // The array's definition alone is not enough, since elements carry their own. All are
            // checked before the first is written.
            for (const UaGenericStructureValue& element : value.d->elements)
                if (!(element.d->definition == nested))
                    return kBadTypeMismatch;
            return encoder->encodeGenericStructureArray(name, value);
        }
        if (array && kind == UaStructureFieldDataKind::GenericUnionArray && nested.isUnion()) {
            const UaGenericUnionArray& value = *data.held<UaGenericUnionArray>(kind);
            if (!(value.d->definition == nested))
                return kBadTypeMismatch;
            for (const UaGenericUnionValue& element : value.d->elements)
                if (!(element.d->definition == nested))
                    return kBadTypeMismatch;
            return encoder->encodeGenericUnionArray(name, value);
        }
        // Reached when the holder's kind does not go with the field: an unset field, a scalar for
        // an array, or a structure where a union is defined.
        return kBadTypeMismatch;
    }
    // A value that does not fit writes nothing: a peer reading half a field loses step.
    if (data.kind() != UaStructureFieldDataKind::Variant)
        return kBadTypeMismatch;
    // Lends the held value as a variant for the rest of the method, in-place scalars included;
    // value must not be used after view has ended.
    const UaStructureFieldData::VariantView view(data);
    const UaVariant& value = view.get();
    if (!variantFits(field, value))
        return kBadTypeMismatch;
    // Written with its own type information, because the definition does not fix what is inside.
    if (f.valueType == OpcUa_Types_Variant && !array)
        return encoder->encodeVariant(name, value);
    // The binary coder writes the variant's value straight from its storage.
    if (encoder->encoderType() == 0 && f.valueType != OpcUa_Types_DiagnosticInfo) {
        // A result other than not supported is final, bad ones included; trying again below could
        // write the field twice.
        const OpcUa_StatusCode rc = static_cast<UaBinaryEncoder*>(encoder)->encodeVariantValue(*value.toOpcUaVariant());
        if (rc != kBadNotSupported)
            return rc;
    }
    if (!array) {
        // Other coders get the value through a typed call with the field's name. The type was
        // compared in variantFits, so the conversions start from a variant of that very type.
        switch (field.valueType()) {
            QV_SCALAR_ENCODE(OpcUa_Types_Boolean, OpcUa_Boolean, toBool, encodeBoolean)
            QV_SCALAR_ENCODE(OpcUa_Types_SByte, OpcUa_SByte, toSByte, encodeSByte)
            QV_SCALAR_ENCODE(OpcUa_Types_Byte, OpcUa_Byte, toByte, encodeByte)
            QV_SCALAR_ENCODE(OpcUa_Types_Int16, OpcUa_Int16, toInt16, encodeInt16)
            QV_SCALAR_ENCODE(OpcUa_Types_UInt16, OpcUa_UInt16, toUInt16, encodeUInt16)
            QV_SCALAR_ENCODE(OpcUa_Types_Int32, OpcUa_Int32, toInt32, encodeInt32)
            QV_SCALAR_ENCODE(OpcUa_Types_UInt32, OpcUa_UInt32, toUInt32, encodeUInt32)
            QV_SCALAR_ENCODE(OpcUa_Types_Int64, OpcUa_Int64, toInt64, encodeInt64)
            QV_SCALAR_ENCODE(OpcUa_Types_UInt64, OpcUa_UInt64, toUInt64, encodeUInt64)
            QV_SCALAR_ENCODE(OpcUa_Types_Float, OpcUa_Float, toFloat, encodeFloat)
            QV_SCALAR_ENCODE(OpcUa_Types_Double, OpcUa_Double, toDouble, encodeDouble)
            QV_SCALAR_ENCODE(OpcUa_Types_DateTime, UaDateTime, toDateTime, encodeDateTime)
            QV_SCALAR_ENCODE(OpcUa_Types_Guid, UaGuid, toGuid, encodeGuid)
            QV_SCALAR_ENCODE(OpcUa_Types_ByteString, UaByteString, toByteString, encodeByteString)
            QV_SCALAR_ENCODE(OpcUa_Types_NodeId, UaNodeId, toNodeId, encodeNodeId)
            QV_SCALAR_ENCODE(OpcUa_Types_ExpandedNodeId, UaExpandedNodeId, toExpandedNodeId, encodeExpandedNodeId)
            QV_SCALAR_ENCODE(OpcUa_Types_QualifiedName, UaQualifiedName, toQualifiedName, encodeQualifiedName)
            QV_SCALAR_ENCODE(OpcUa_Types_LocalizedText, UaLocalizedText, toLocalizedText, encodeLocalizedText)
            QV_SCALAR_ENCODE(OpcUa_Types_ExtensionObject, UaExtensionObject, toExtensionObject, encodeExtensionObject)
            QV_SCALAR_ENCODE(OpcUa_Types_DataValue, UaDataValue, toDataValue, encodeDataValue)
        case OpcUa_Types_String:
            return encoder->encodeString(name, value.toString());
        case OpcUa_Types_StatusCode: {
            OpcUa_StatusCode code = 0;
            if (isBad(value.toStatusCode(code)))
                return kBadTypeMismatch;
            return encoder->encodeStatusCode(name, UaStatusCode(code));
        }
        case OpcUa_Types_XmlElement:
            return encoder->encodeXmlElement(name, UaByteString(value.toOpcUaVariant()->Value.XmlElement));
        case OpcUa_Types_DiagnosticInfo: {
            const OpcUa_DiagnosticInfo* info = value.toOpcUaVariant()->Value.DiagnosticInfo;
            // An empty DiagnosticInfo is kept as an empty variant and travels as a single zero
            // byte.
            if (value.isEmpty() || !info)
                return encoder->encodeByte(name, 0);
            return encoder->encodeDiagnosticInfo(name, *info);
        }
        default:
            return kBadNotSupported;
        }
    }
    switch (field.valueType()) {
        QV_ARRAY_ENCODE(OpcUa_Types_Boolean, UaBooleanArray, toBoolArray, encodeBooleanArray)
        QV_ARRAY_ENCODE(OpcUa_Types_SByte, UaSByteArray, toSByteArray, encodeSByteArray)
        QV_ARRAY_ENCODE(OpcUa_Types_Byte, UaByteBuffer, toByteArray, encodeByteArray)
        QV_ARRAY_ENCODE(OpcUa_Types_Int16, UaInt16Array, toInt16Array, encodeInt16Array)
        QV_ARRAY_ENCODE(OpcUa_Types_UInt16, UaUInt16Array, toUInt16Array, encodeUInt16Array)
        QV_ARRAY_ENCODE(OpcUa_Types_Int32, UaInt32Array, toInt32Array, encodeInt32Array)
        QV_ARRAY_ENCODE(OpcUa_Types_UInt32, UaUInt32Array, toUInt32Array, encodeUInt32Array)
        QV_ARRAY_ENCODE(OpcUa_Types_Int64, UaInt64Array, toInt64Array, encodeInt64Array)
        QV_ARRAY_ENCODE(OpcUa_Types_UInt64, UaUInt64Array, toUInt64Array, encodeUInt64Array)
        QV_ARRAY_ENCODE(OpcUa_Types_Float, UaFloatArray, toFloatArray, encodeFloatArray)
        QV_ARRAY_ENCODE(OpcUa_Types_Double, UaDoubleArray, toDoubleArray, encodeDoubleArray)
        QV_ARRAY_ENCODE(OpcUa_Types_String, UaStringArray, toStringArray, encodeStringArray)
        QV_ARRAY_ENCODE(OpcUa_Types_DateTime, UaDateTimeArray, toDateTimeArray, encodeDateTimeArray)
        QV_ARRAY_ENCODE(OpcUa_Types_Guid, UaGuidArray, toGuidArray, encodeGuidArray)
        QV_ARRAY_ENCODE(OpcUa_Types_ByteString, UaByteStringArray, toByteStringArray, encodeByteStringArray)
        QV_ARRAY_ENCODE(OpcUa_Types_XmlElement, UaByteStringArray, toXmlElementArray, encodeXmlElementArray)
        QV_ARRAY_ENCODE(OpcUa_Types_NodeId, UaNodeIdArray, toNodeIdArray, encodeNodeIdArray)
        QV_ARRAY_ENCODE(OpcUa_Types_ExpandedNodeId, UaExpandedNodeIdArray, toExpandedNodeIdArray,
                        encodeExpandedNodeIdArray)
        QV_ARRAY_ENCODE(OpcUa_Types_StatusCode, UaStatusCodeArray, toStatusCodeArray, encodeStatusCodeArray)
        QV_ARRAY_ENCODE(OpcUa_Types_QualifiedName, UaQualifiedNameArray, toQualifiedNameArray,
                        encodeQualifiedNameArray)
        QV_ARRAY_ENCODE(OpcUa_Types_LocalizedText, UaLocalizedTextArray, toLocalizedTextArray,
                        encodeLocalizedTextArray)
        QV_ARRAY_ENCODE(OpcUa_Types_ExtensionObject, UaExtensionObjectArray, toExtensionObjectArray,
                        encodeExtensionObjectArray)
        QV_ARRAY_ENCODE(OpcUa_Types_DataValue, UaDataValues, toDataValueArray, encodeDataValueArray)
        QV_ARRAY_ENCODE(OpcUa_Types_Variant, UaVariantArray, toVariantArray, encodeVariantArray)
    case OpcUa_Types_DiagnosticInfo: {
        // The held records are lent for the write, not copied.
        UaDiagnosticInfos infos;
        const OpcUa_Variant* raw = value.toOpcUaVariant();
        // The records are attached only if there are any; otherwise infos stays empty and an array
        // of length 0 is written.
        if (!value.isEmpty() && raw->Value.Array.Length > 0)
            infos.attach(raw->Value.Array.Length, static_cast<OpcUa_DiagnosticInfo*>(raw->Value.Array.Value.Array));
        OpcUa_StatusCode rc = encoder->encodeDiagnosticInfoArray(name, infos);
        // Gives the borrowed records back. Otherwise infos would free them on leaving, while the
        // variant still points to them.
        infos.detach();
        return rc;
    }
    default:
        return kBadNotSupported;
    }
}

// Serves arrays as well, with an array class as CTYPE. The value is read into a local and goes
// into the variant only after a good read; on failure the function returns with the caller's
// holder unchanged.
#define QV_SCALAR_DECODE(TYPEID, CTYPE, DECFN, SETEXPR)                                                         \
    case TYPEID: {                                                                                                 \
        CTYPE v{};                                                                                                 \
        OpcUa_StatusCode rc = decoder->DECFN(name, v);                                                             \
        if (isBad(rc))                                                                                             \
            return readFailure(rc);                                                                                \
        SETEXPR;                                                                                                   \
        break;                                                                                                     \
    }

namespace {

// Failures of nested values come with their own status; a read that failed is a
// broken body unless a limit stopped it.
OpcUa_StatusCode nestedFailure(OpcUa_StatusCode code)
{
    // A nested structure can fail for reasons other than its bytes, such as a definition that
    // cannot be read. Those codes are passed on, so that the caller does not take them for a
    // damaged body.
    switch (code) {
    case kBadEncodingLimitsExceeded:
    case kBadTypeMismatch:
    case kBadNotSupported:
    case 0x80AF0000: // BadInvalidState
        return code;
    default:
        return kBadDecodingError;
    }
}

// value is this function's own object. The decode callback fills it, and data is replaced only
// after success, so a failed nested value leaves the holder as it was.
template <typename Value, typename Decode>
OpcUa_StatusCode decodeNested(UaStructureFieldData& data, Value value, Decode decode)
{
    const OpcUa_StatusCode rc = decode(value);
    if (isBad(rc))
        return nestedFailure(rc);
    data = UaStructureFieldData(value);
    return OpcUa_Good;
}

// Reads the option set in the form its field prescribes: the two byte strings, or an integer that
// is then split into bits by setFromVariant.
UaStatus decodeOptionSetField(UaAbstractDecoder* decoder, const UaStructureField& field, UaStructureFieldData& data)
{
    const UaString name = field.name();
    const UaOptionSetDefinition definition = field.optionSetDefinition();
    // An impossible pair of base type and value type is found before reading, as there is no
    // telling how many bytes it would take.
    if (!optionSetFormFits(field))
        return kBadNotSupported;
    if (field.valueType() == OpcUa_Types_ExtensionObject) {
        if (!isArrayField(field))
            return decodeNested(data, UaGenericOptionSetValue(definition), [&](UaGenericOptionSetValue& v) {
                return decoder->decodeGenericOptionSet(name, v);
            });
        return decodeNested(data, UaGenericOptionSetArray(definition), [&](UaGenericOptionSetArray& v) {
            return decoder->decodeGenericOptionSetArray(name, v);
        });
    }
    UaVariant bits;
    OpcUa_StatusCode rc = OpcUa_Good;
    if (!isArrayField(field)) {
        // The read status is looked at after the switch, so after a failure bits merely holds a
        // value that is dropped. The default case is UInt64, the last type optionSetFormFits lets
        // through.
        switch (field.valueType()) {
        case OpcUa_Types_Byte: { OpcUa_Byte v = 0; rc = decoder->decodeByte(name, v); bits.setByte(v); break; }
        case OpcUa_Types_UInt16: { OpcUa_UInt16 v = 0; rc = decoder->decodeUInt16(name, v); bits.setUInt16(v); break; }
        case OpcUa_Types_UInt32: { OpcUa_UInt32 v = 0; rc = decoder->decodeUInt32(name, v); bits.setUInt32(v); break; }
        default: { OpcUa_UInt64 v = 0; rc = decoder->decodeUInt64(name, v); bits.setUInt64(v); break; }
        }
        if (isBad(rc))
            return readFailure(rc);
        UaGenericOptionSetValue optionSet;
        UaStatus set = optionSet.setFromVariant(bits, definition);
        if (set.isBad())
            return set;
        data = UaStructureFieldData(optionSet);
        return OpcUa_Good;
    }
    // The arrays are handed over to the variant with detach, which avoids a second copy of all
    // integers.
    switch (field.valueType()) {
    case OpcUa_Types_Byte: { UaByteBuffer v; rc = decoder->decodeByteArray(name, v); bits.setByteArray(v, true); break; }
    case OpcUa_Types_UInt16: { UaUInt16Array v; rc = decoder->decodeUInt16Array(name, v); bits.setUInt16Array(v, true); break; }
    case OpcUa_Types_UInt32: { UaUInt32Array v; rc = decoder->decodeUInt32Array(name, v); bits.setUInt32Array(v, true); break; }
    default: { UaUInt64Array v; rc = decoder->decodeUInt64Array(name, v); bits.setUInt64Array(v, true); break; }
    }
    if (isBad(rc))
        return readFailure(rc);
    UaGenericOptionSetArray optionSets(definition);
    // If no array came out of the read, the result is an empty array that still knows its
    // definition and can be encoded again.
    if (bits.isArray()) {
        UaStatus set = optionSets.setFromVariant(bits);
        if (set.isBad())
            return set;
    }
    data = UaStructureFieldData(optionSets);
    return OpcUa_Good;
}

} // namespace

// The copy constructor turns an in-place scalar into a full variant, so that a holder given to
// outside code can be read through variant().
UaStatus UaAbstractGenericValue::decodeField(UaAbstractDecoder* decoder, const UaStructureField& field,
                                             UaStructureFieldData& data)
{
    const OpcUa_StatusCode rc = decodeFieldCode(decoder, field, data);
    // A holder of the caller's own: in place only inside a value.
    if (data.m_inPlace != 0)
        data = UaStructureFieldData(data);
    return rc;
}

// The counterpart of encodeFieldCode, with the same order of cases. The holder is assigned after a
// successful read; only an in-place scalar gives up its old content earlier.
OpcUa_StatusCode UaAbstractGenericValue::decodeFieldCode(UaAbstractDecoder* decoder, const UaStructureField& field,
                                                         UaStructureFieldData& data)
{
    const UaStructureFieldPrivate& f = fieldOf(field);
    const UaString& name = f.name;
    const bool array = f.valueRank == 1;
    // As when encoding, this must come before the nested test, which would claim option sets in
    // structure form.
    if (hasOptionSet(f))
        return decodeOptionSetField(decoder, field, data).statusCode();
    if (isNestedField(f)) {
        const UaStructureDefinition& nested = f.structureDefinition;
        if (nested.isNull())
            return kBadNotSupported;
        if (array && nested.isUnion())
            return decodeNested(data, UaGenericUnionArray(nested),
                                [&](UaGenericUnionArray& v) { return decoder->decodeGenericUnionArray(name, v); });
        if (array)
            return decodeNested(data, UaGenericStructureArray(nested), [&](UaGenericStructureArray& v) {
                return decoder->decodeGenericStructureArray(name, v);
            });
        if (nested.isUnion())
            return decodeNested(data, UaGenericUnionValue(nested),
                                [&](UaGenericUnionValue& v) { return decoder->decodeGenericUnion(name, v); });
        // The value gets room for all its fields up front, so its decode fills that one
        // allocation.
        return decodeNested(data, UaGenericStructureValue::forDecoding(nested),
                            [&](UaGenericStructureValue& v) { return decoder->decodeGenericStructure(name, v); });
    }
    // The binary coder reads fixed-size scalars straight into the holder, and other values
    // into the variant's storage.
    if (decoder->decoderType() == 0 && !array &&
        (f.valueType == OpcUa_Types_Guid || f.valueType == OpcUa_Types_NodeId ||
         f.valueType == OpcUa_Types_QualifiedName || f.valueType == OpcUa_Types_LocalizedText)) {
        // Array fields and other coders do not come this way; they end up with an ordinary
        // variant.
        const OpcUa_StatusCode rc =
            data.decodeInPlace(*static_cast<UaBinaryDecoder*>(decoder), static_cast<OpcUa_Byte>(f.valueType));
        return isBad(rc) ? readFailure(rc) : OpcUa_Good;
    }
    // The range runs from Boolean up to the type before DiagnosticInfo, which includes arrays of
    // Variant. A scalar Variant is left out because it brings its own type and is read by
    // decodeVariant below.
    if (decoder->decoderType() == 0 && f.valueType >= OpcUa_Types_Boolean && f.valueType < OpcUa_Types_DiagnosticInfo &&
        (array || f.valueType != OpcUa_Types_Variant)) {
        OpcUa_Variant raw;
        OpcUa_Variant_Initialize(&raw);
        const OpcUa_StatusCode rc = static_cast<UaBinaryDecoder*>(decoder)->decodeVariantValue(
            static_cast<OpcUa_Byte>(f.valueType), array, raw);
        if (isBad(rc))
            return readFailure(rc);
        // raw's memory now belongs to the holder, so raw is not cleared here.
        data.takeVariant(raw);
        return OpcUa_Good;
    }
    UaVariant value;
    if (!array) {
        switch (field.valueType()) {
            QV_SCALAR_DECODE(OpcUa_Types_Boolean, OpcUa_Boolean, decodeBoolean, value.setBool(v))
            QV_SCALAR_DECODE(OpcUa_Types_SByte, OpcUa_SByte, decodeSByte, value.setSByte(v))
            QV_SCALAR_DECODE(OpcUa_Types_Byte, OpcUa_Byte, decodeByte, value.setByte(v))
            QV_SCALAR_DECODE(OpcUa_Types_Int16, OpcUa_Int16, decodeInt16, value.setInt16(v))
            QV_SCALAR_DECODE(OpcUa_Types_UInt16, OpcUa_UInt16, decodeUInt16, value.setUInt16(v))
            QV_SCALAR_DECODE(OpcUa_Types_Int32, OpcUa_Int32, decodeInt32, value.setInt32(v))
            QV_SCALAR_DECODE(OpcUa_Types_UInt32, OpcUa_UInt32, decodeUInt32, value.setUInt32(v))
            QV_SCALAR_DECODE(OpcUa_Types_Int64, OpcUa_Int64, decodeInt64, value.setInt64(v))
            QV_SCALAR_DECODE(OpcUa_Types_UInt64, OpcUa_UInt64, decodeUInt64, value.setUInt64(v))
            QV_SCALAR_DECODE(OpcUa_Types_Float, OpcUa_Float, decodeFloat, value.setFloat(v))
            QV_SCALAR_DECODE(OpcUa_Types_Double, OpcUa_Double, decodeDouble, value.setDouble(v))
            QV_SCALAR_DECODE(OpcUa_Types_String, UaString, decodeString, value.setString(v))
            QV_SCALAR_DECODE(OpcUa_Types_DateTime, UaDateTime, decodeDateTime, value.setDateTime(v))
            QV_SCALAR_DECODE(OpcUa_Types_Guid, UaGuid, decodeGuid, value.setGuid(v))
            QV_SCALAR_DECODE(OpcUa_Types_ByteString, UaByteString, decodeByteString, value.setByteString(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_XmlElement, UaByteString, decodeXmlElement, value.setXmlElement(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_NodeId, UaNodeId, decodeNodeId, value.setNodeId(v))
            QV_SCALAR_DECODE(OpcUa_Types_ExpandedNodeId, UaExpandedNodeId, decodeExpandedNodeId,
                             value.setExpandedNodeId(v))
            QV_SCALAR_DECODE(OpcUa_Types_StatusCode, UaStatusCode, decodeStatusCode, value.setStatusCode(v.statusCode()))
            QV_SCALAR_DECODE(OpcUa_Types_QualifiedName, UaQualifiedName, decodeQualifiedName, value.setQualifiedName(v))
            QV_SCALAR_DECODE(OpcUa_Types_LocalizedText, UaLocalizedText, decodeLocalizedText,
                             value.setLocalizedText(v))
            QV_SCALAR_DECODE(OpcUa_Types_ExtensionObject, UaExtensionObject, decodeExtensionObject,
                             value.setExtensionObject(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_DataValue, UaDataValue, decodeDataValue, value.setDataValue(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_Variant, UaVariant, decodeVariant, value = v)
        case OpcUa_Types_DiagnosticInfo: {
            // Held as it travels; an empty one stays an empty variant.
            OpcUa_DiagnosticInfo info;
            OpcUa_DiagnosticInfo_Initialize(&info);
            OpcUa_StatusCode rc = decoder->decodeDiagnosticInfo(name, info);
            if (isBad(rc)) {
                OpcUa_DiagnosticInfo_Clear(&info);
                return readFailure(rc);
            }
            OpcUa_DiagnosticInfo empty;
            OpcUa_DiagnosticInfo_Initialize(&empty);
            // A result of 0 means equal to an initialized record. The variant then stays empty,
            // which variantFits accepts and encodeFieldCode writes as a zero byte.
            if (OpcUa_DiagnosticInfo_Compare(&info, &empty) == 0) {
                // An empty text still owns its buffer.
                OpcUa_DiagnosticInfo_Clear(&info);
                break;
            }
            OpcUa_Variant held;
            OpcUa_Variant_Initialize(&held);
            held.Datatype = OpcUa_Types_DiagnosticInfo;
            held.Value.DiagnosticInfo =
                static_cast<OpcUa_DiagnosticInfo*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DiagnosticInfo)));
            // info still owns its texts at this point and has to be cleared before the early
            // return.
            if (!held.Value.DiagnosticInfo) {
                OpcUa_DiagnosticInfo_Clear(&info);
                return 0x80030000; // BadOutOfMemory
            }
            *held.Value.DiagnosticInfo = info;
            // The record was copied flat into the new allocation, so its texts now belong to the
            // variant. Clearing info after this would free them twice.
            value.attach(&held);
            break;
        }
        default:
            return kBadNotSupported;
        }
    } else {
        switch (field.valueType()) {
            QV_SCALAR_DECODE(OpcUa_Types_Boolean, UaBooleanArray, decodeBooleanArray, value.setBoolArray(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_SByte, UaSByteArray, decodeSByteArray, value.setSByteArray(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_Byte, UaByteBuffer, decodeByteArray, value.setByteArray(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_Int16, UaInt16Array, decodeInt16Array, value.setInt16Array(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_UInt16, UaUInt16Array, decodeUInt16Array, value.setUInt16Array(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_Int32, UaInt32Array, decodeInt32Array, value.setInt32Array(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_UInt32, UaUInt32Array, decodeUInt32Array, value.setUInt32Array(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_Int64, UaInt64Array, decodeInt64Array, value.setInt64Array(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_UInt64, UaUInt64Array, decodeUInt64Array, value.setUInt64Array(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_Float, UaFloatArray, decodeFloatArray, value.setFloatArray(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_Double, UaDoubleArray, decodeDoubleArray, value.setDoubleArray(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_String, UaStringArray, decodeStringArray, value.setStringArray(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_DateTime, UaDateTimeArray, decodeDateTimeArray,
                             value.setDateTimeArray(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_Guid, UaGuidArray, decodeGuidArray, value.setGuidArray(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_ByteString, UaByteStringArray, decodeByteStringArray,
                             value.setByteStringArray(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_XmlElement, UaByteStringArray, decodeXmlElementArray,
                             value.setXmlElementArray(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_NodeId, UaNodeIdArray, decodeNodeIdArray, value.setNodeIdArray(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_ExpandedNodeId, UaExpandedNodeIdArray, decodeExpandedNodeIdArray,
                             value.setExpandedNodeIdArray(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_StatusCode, UaStatusCodeArray, decodeStatusCodeArray,
                             value.setStatusCodeArray(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_QualifiedName, UaQualifiedNameArray, decodeQualifiedNameArray,
                             value.setQualifiedNameArray(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_LocalizedText, UaLocalizedTextArray, decodeLocalizedTextArray,
                             value.setLocalizedTextArray(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_ExtensionObject, UaExtensionObjectArray, decodeExtensionObjectArray,
                             value.setExtensionObjectArray(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_DataValue, UaDataValues, decodeDataValueArray, value.setDataValueArray(v, true))
            QV_SCALAR_DECODE(OpcUa_Types_Variant, UaVariantArray, decodeVariantArray, value.setVariantArray(v, true))
        case OpcUa_Types_DiagnosticInfo: {
            // Held in full as an array variant that owns the records.
            UaDiagnosticInfos infos;
            OpcUa_StatusCode rc = decoder->decodeDiagnosticInfoArray(name, infos);
            if (isBad(rc))
                return readFailure(rc);
            OpcUa_Variant held;
            OpcUa_Variant_Initialize(&held);
            held.Datatype = OpcUa_Types_DiagnosticInfo;
            held.ArrayType = OpcUa_VariantArrayType_Array;
            // The length is taken before detach, which lets go of the records and hands over their
            // pointer.
            held.Value.Array.Length = static_cast<OpcUa_Int32>(infos.length());
            held.Value.Array.Value.Array = infos.detach();
            value.attach(&held);
            break;
        }
        default:
            return kBadNotSupported;
        }
    }
    // The holder takes the content out of the local variant, so long arrays are not copied.
    data = UaStructureFieldData(value, true);
    return OpcUa_Good;
}

// ---- common ----------------------------------------------------------------------------------

UaStatus UaAbstractGenericValue::toExtensionObject(UaExtensionObject& extensionObject) const
{
    // Encodes the value into a buffer and wraps the bytes as a binary ExtensionObject with the
    // value's encoding id. The target is assigned last, so after a failure it has its old content.
    UaBinaryEncoder encoder;
    UaStatus rc = encoder.open(0);
    if (rc.isBad())
        return rc;
    rc = encode(&encoder);
    if (rc.isBad())
        return rc;
    UaByteString body;
    rc = encoder.getBuffer(body);
    if (rc.isBad())
        return rc;
    UaExtensionObject result;
    OpcUa_ExtensionObject* raw = result.toOpcUaExtensionObject();
    encodingId().copyTo(&raw->TypeId.NodeId);
    raw->Encoding = OpcUa_ExtensionObjectEncoding_Binary;
    // The body of a binary ExtensionObject is described twice, by this size and by the length in
    // the byte string.
    raw->BodySize = body.length();
    *static_cast<OpcUa_ByteString*>(&raw->Body.Binary) = *body.toOpcUaByteString();
    // The byte string's pointer was copied into the object above. Letting go of it here leaves one
    // owner, otherwise the bytes would be freed twice.
    body.detach();
    extensionObject = result;
    return OpcUa_Good;
}

UaStatus UaAbstractGenericValue::toExtensionObject(UaExtensionObject& extensionObject,
                                                   OpcUa_ExtensionObjectEncoding encoding) const
{
    // Binary is the one encoding produced. The target is cleared for the others, so the caller
    // does not go on with an old body.
    if (encoding != OpcUa_ExtensionObjectEncoding_Binary) {
        extensionObject.clear();
        return kBadNotSupported;
    }
    return toExtensionObject(extensionObject);
}

// Form for the plain C structure. The target is cleared and replaced in every case: after a
// failure it holds the empty object, not its former value.
UaStatus UaAbstractGenericValue::toExtensionObject(OpcUa_ExtensionObject& extensionObject,
                                                   OpcUa_ExtensionObjectEncoding encoding) const
{
    UaExtensionObject result;
    UaStatus rc = toExtensionObject(result, encoding);
    OpcUa_ExtensionObject_Clear(&extensionObject);
    extensionObject = *result.toOpcUaExtensionObject();
    // The flat copy above handed the memory to the caller, so the wrapper must not free it on
    // return.
    result.detach();
    return rc;
}

UaStatus UaAbstractGenericValue::toVariant(UaVariant& variant, OpcUa_ExtensionObjectEncoding encoding) const
{
    variant.clear();
    UaExtensionObject extensionObject;
    UaStatus rc = toExtensionObject(extensionObject, encoding);
    // A value that does not encode gives nothing; another encoding an object without body.
    if (rc.isBad() && encoding == OpcUa_ExtensionObjectEncoding_Binary)
        return rc;
    variant.setExtensionObject(extensionObject, true);
    return rc;
}

UaStatus UaAbstractGenericValue::toVariant(OpcUa_Variant& variant, OpcUa_ExtensionObjectEncoding encoding) const
{
    UaVariant result;
    UaStatus rc = toVariant(result, encoding);
    // The old content has to be freed before the flat assignment, which would drop the pointers to
    // it.
    OpcUa_Variant_Clear(&variant);
    variant = *result.toOpcUaVariant();
    // Ownership has passed to the caller's variant, as in the ExtensionObject form.
    result.detach();
    return rc;
}

UaStatus UaAbstractGenericValue::toDataValue(UaDataValue& dataValue, bool updateTimeStamps,
                                             OpcUa_ExtensionObjectEncoding encoding) const
{
    UaVariant value;
    UaStatus rc = toVariant(value, encoding);
    // On failure neither the value nor the timestamps of the target change.
    if (rc.isGood())
        dataValue.setValue(value, true, updateTimeStamps);
    return rc;
}

// Writes only the value and, if asked, the two timestamps; the status in dataValue stays what it
// was.
UaStatus UaAbstractGenericValue::toDataValue(OpcUa_DataValue& dataValue, bool updateTimeStamps,
                                             OpcUa_ExtensionObjectEncoding encoding) const
{
    UaVariant value;
    UaStatus rc = toVariant(value, encoding);
    if (rc.isBad())
        return rc;
    OpcUa_Variant_Clear(&dataValue.Value);
    dataValue.Value = *value.toOpcUaVariant();
    // The memory now belongs to dataValue, so the local variant lets go of it.
    value.detach();
    if (updateTimeStamps) {
        dataValue.SourceTimestamp = OpcUa_DateTime_UtcNow();
        dataValue.ServerTimestamp = OpcUa_DateTime_UtcNow();
    }
    return OpcUa_Good;
}

// Decodes a complete body into this value. The caller sets the definition beforehand, because
// decode reads it from the value's own data.
UaStatus UaAbstractGenericValue::decodeBody(const OpcUa_ByteString& body)
{
    UaBinaryDecoder decoder;
    UaStatus rc = decoder.open(body);
    if (rc.isBad())
        return rc;
    rc = decode(&decoder);
    if (rc.isBad())
        return rc;
    // Every byte has to be used: a body of 10 bytes whose fields end after 8 is refused. By then
    // the value is already filled, so callers put the old or empty data back on a bad status. A
    // negative length counts as 0.
    OpcUa_UInt32 position = 0;
    if (isBad(decoder.getPosition(position)) || position != static_cast<OpcUa_UInt32>(body.Length < 0 ? 0 : body.Length))
        return kBadDecodingError;
    return OpcUa_Good;
}

// ---- structure -------------------------------------------------------------------------------

UaGenericStructureValue::UaGenericStructureValue() : d(std::make_shared<Data>()) {}

// A union definition is not taken over: the result is the same empty value as without arguments.
// Any other definition gives a value with default fields.
UaGenericStructureValue::UaGenericStructureValue(const UaStructureDefinition& definition)
    : d(std::make_shared<Data>())
{
    if (!definition.isUnion())
        setDefinition(definition, true);
}

void UaGenericStructureValue::clear() { d = std::make_shared<Data>(); }

UaStructureDefinition UaGenericStructureValue::definition() const { return d->definition; }

// Gives every field a starting value and calls itself for nested structures. path lists the
// definitions from the outermost structure down to this one and is what ends the recursion.
void UaGenericStructureValue::createFields(Data& data, std::vector<UaStructureDefinition>& path)
{
    path.push_back(data.definition);
    data.fields.clear();
    // Reserved in one go so that the list does not have to move its holders while it is filled.
    data.fields.reserve(data.definition.childrenCount());
    for (int i = 0; i < data.definition.childrenCount(); ++i) {
        UaStructureField field = data.definition.child(i);
        if (field.isOptional()) {
            // Left Empty, which means not set: such a field has its mask bit cleared and is not
            // written.
            data.fields.emplace_back();
            continue;
        }
        // Comes before the nested test for the same reason as in the codec: the structure form
        // shares its value type with nested structures.
        if (!field.optionSetDefinition().isNull()) {
            if (isArrayField(field))
                data.fields.emplace_back(UaGenericOptionSetArray(field.optionSetDefinition()));
            else
                data.fields.emplace_back(UaGenericOptionSetValue(field.optionSetDefinition()));
            continue;
        }
        if (!isNestedField(field)) {
            data.fields.emplace_back(defaultFieldValue(field));
            continue;
        }
        UaStructureDefinition nested = field.structureDefinition();
        if (isArrayField(field)) {
            // Without a definition there is nothing to build, and the Empty holder marks the field
            // as missing.
            if (nested.isNull())
                data.fields.emplace_back();
            else if (nested.isUnion())
                data.fields.emplace_back(UaGenericUnionArray(nested));
            else
                data.fields.emplace_back(UaGenericStructureArray(nested));
            continue;
        }
        // Starts as true for a missing definition, so that one test covers both reasons to leave
        // the field Empty.
        bool onPath = nested.isNull();
        // A type that contains itself would never end. If A holds B and B holds A, the A inside B
        // stays Empty.
        for (const UaStructureDefinition& seen : path)
            onPath = onPath || seen == nested;
        if (onPath) {
            data.fields.emplace_back();
        } else if (nested.isUnion()) {
            // A new union has no field selected, so there are no defaults to go down into.
            data.fields.emplace_back(UaGenericUnionValue(nested));
        } else {
            // The definition is set directly and not through the constructor, which would start a
            // new path and lose track of the types above. value.d is not shared yet, so no detach
            // is needed.
            UaGenericStructureValue value;
            value.d->definition = nested;
            createFields(*value.d, path);
            data.fields.emplace_back(value);
        }
    }
    // The type is on the path only while its own fields are built; two sibling fields of the same
    // type both get their defaults.
    path.pop_back();
}

// Without createFields_ the fields stay as they were, so their number may differ from the new
// definition's; encode compares the two.
void UaGenericStructureValue::setDefinition(const UaStructureDefinition& definition, bool createFields_)
{
    Data& data = detachPrivate();
    data.definition = definition;
    if (createFields_) {
        std::vector<UaStructureDefinition> path;
        createFields(data, path);
    }
}

// Copy on write. An element of a decoded block sees its siblings in use_count as well, so its
// first change usually moves it out of the block into data of its own.
UaGenericStructureValue::Data& UaGenericStructureValue::detachPrivate()
{
    if (d.use_count() > 1)
        d = copyData(*d);
    return *d;
}

// Searches as far as both the definition and the fields reach. A value left without fields by a
// failed decode therefore finds no name at all, and -1 is refused by the methods that take an
// index.
int UaGenericStructureValue::indexOf(const UaString& name) const
{
    for (int i = 0; i < d->definition.childrenCount() && i < static_cast<int>(d->fields.size()); ++i)
        if (d->definition.child(i).name() == name)
            return i;
    return -1;
}

bool UaGenericStructureValue::isIndex(int index) const
{
    // Both sizes are tested because they can differ, and callers use the index on both lists.
    return index >= 0 && index < static_cast<int>(d->fields.size()) && index < d->definition.childrenCount();
}

UaStatus UaGenericStructureValue::setField(const UaString& name, const UaVariant& value)
{
    return setField(indexOf(name), value);
}

UaStatus UaGenericStructureValue::setField(int index, const UaVariant& value)
{
    // The copy can be given away in the call below, so the caller's variant stays untouched.
    UaVariant copy(value);
    return setField(index, copy, true);
}

UaStatus UaGenericStructureValue::setField(const UaString& name, UaVariant& value, bool detach)
{
    return setField(indexOf(name), value, detach);
}

// Checks index and type, converts into a local holder and changes the value last. A refused call
// therefore leaves the structure as it was and causes no copy of shared data.
UaStatus UaGenericStructureValue::setField(int index, UaVariant& value, bool detach)
{
    if (!isIndex(index))
        return kBadInvalidArgument;
    const UaStructureField field = d->definition.child(index);
    if (!isValidFieldValue(field, value))
        return kBadTypeMismatch;
    // setFieldFromVariant may empty its argument, so without detach it works on a copy and the
    // caller keeps the original.
    UaVariant copy;
    if (!detach)
        copy = value;
    UaStructureFieldData holder;
    UaStatus rc = setFieldFromVariant(field, detach ? value : copy, holder);
    if (rc.isBad())
        return rc;
    // detachPrivate comes after the conversion, when nothing can refuse the value any more.
    detachPrivate().fields[index] = holder;
    return OpcUa_Good;
}

// Common end of the setters for nested values. array says whether the holder contains an array,
// and definition is the type of what it contains.
UaStatus UaGenericStructureValue::setHolder(int index, bool array, const UaStructureDefinition& definition,
                                            const UaStructureFieldData& holder)
{
    if (!isIndex(index))
        return kBadInvalidArgument;
    UaStructureField field = d->definition.child(index);
    // Equal definitions also settle whether it is a structure or a union, so that needs no test of
    // its own.
    if (!isNestedField(field) || isArrayField(field) != array || !(field.structureDefinition() == definition))
        return kBadTypeMismatch;
    detachPrivate().fields[index] = holder;
    return OpcUa_Good;
}

UaStatus UaGenericStructureValue::setField(int index, const UaGenericStructureValue& value)
{
    return setHolder(index, false, value.definition(), UaStructureFieldData(value));
}

UaStatus UaGenericStructureValue::setField(int index, const UaGenericUnionValue& value)
{
    return setHolder(index, false, value.definition(), UaStructureFieldData(value));
}

UaStatus UaGenericStructureValue::setField(int index, const UaGenericStructureArray& value)
{
    return setHolder(index, true, value.definition(), UaStructureFieldData(value));
}

UaStatus UaGenericStructureValue::setField(int index, const UaGenericUnionArray& value)
{
    return setHolder(index, true, value.definition(), UaStructureFieldData(value));
}

// Option sets have their own setter because their type is compared through the option-set
// definition, which setHolder does not look at.
UaStatus UaGenericStructureValue::setField(int index, const UaGenericOptionSetValue& value)
{
    if (!isIndex(index))
        return kBadInvalidArgument;
    UaStructureField field = d->definition.child(index);
    if (isArrayField(field) || !(field.optionSetDefinition() == value.optionSetDefinition()))
        return kBadTypeMismatch;
    detachPrivate().fields[index] = UaStructureFieldData(value);
    return OpcUa_Good;
}

UaStatus UaGenericStructureValue::setField(int index, const UaGenericOptionSetArray& value)
{
    if (!isIndex(index))
        return kBadInvalidArgument;
    // The array itself must carry the field's definition; its elements are compared later, when
    // the field is encoded.
    UaStructureField field = d->definition.child(index);
    if (!isArrayField(field) || !(field.optionSetDefinition() == value.definition()))
        return kBadTypeMismatch;
    detachPrivate().fields[index] = UaStructureFieldData(value);
    return OpcUa_Good;
}

// An unknown name becomes index -1, which the index form answers with an invalid argument.
#define QV_BY_NAME(CLASS)                                                                                          \
    UaStatus UaGenericStructureValue::setField(const UaString& name, const CLASS& value)                           \
    {                                                                                                              \
        return setField(indexOf(name), value);                                                                     \
    }
QV_BY_NAME(UaGenericStructureValue)
QV_BY_NAME(UaGenericUnionValue)
QV_BY_NAME(UaGenericStructureArray)
QV_BY_NAME(UaGenericUnionArray)
QV_BY_NAME(UaGenericOptionSetValue)
QV_BY_NAME(UaGenericOptionSetArray)
#undef QV_BY_NAME

const UaStructureFieldData* UaGenericStructureValue::holderOf(int index, UaStructureFieldDataKind kind,
                                                              UaStatus* status) const
{
    // Finds the holder if it has the wanted kind and tells three failures apart: no such field, an
    // optional field that is not set, and a field of another kind. An Empty mandatory field counts
    // as the last. The pointer is valid until the value changes.
    OpcUa_StatusCode rc = OpcUa_Good;
    const UaStructureFieldData* holder = nullptr;
    if (!isIndex(index))
        rc = kBadInvalidArgument;
    else if (d->fields[index].kind() == kind)
        holder = &d->fields[index];
    else if (d->fields[index].isEmpty() && d->definition.child(index).isOptional())
        rc = kBadNoData;
    else
        rc = kBadTypeMismatch;
    if (status)
        *status = rc;
    return holder;
}

// On failure the getters return a default-made value, so a caller that passes no status cannot
// tell it from a field that holds one.
#define QV_FIELD_GETTER(CLASS, NAME, KIND)                                                                         \
    CLASS UaGenericStructureValue::NAME(int index, UaStatus* status) const                                         \
    {                                                                                                              \
        const UaStructureFieldData* holder = holderOf(index, UaStructureFieldDataKind::KIND, status);              \
        return holder ? holder->NAME() : CLASS();                                                                  \
    }                                                                                                              \
    CLASS UaGenericStructureValue::NAME(const UaString& name, UaStatus* status) const                               \
    {                                                                                                              \
        return NAME(indexOf(name), status);                                                                        \
    }
QV_FIELD_GETTER(UaGenericStructureValue, genericStructure, GenericValue)
QV_FIELD_GETTER(UaGenericStructureArray, genericStructureArray, GenericValueArray)
QV_FIELD_GETTER(UaGenericUnionValue, genericUnion, GenericUnion)
QV_FIELD_GETTER(UaGenericUnionArray, genericUnionArray, GenericUnionArray)
QV_FIELD_GETTER(UaGenericOptionSetValue, genericOptionSet, GenericOptionSet)
QV_FIELD_GETTER(UaGenericOptionSetArray, genericOptionSetArray, GenericOptionSetArray)
#undef QV_FIELD_GETTER

UaStatus UaGenericStructureValue::clearField(const UaString& name) { return clearField(indexOf(name)); }

// Mandatory fields cannot be unset, as the encoding mask has no bit that would tell the reader of
// the gap.
UaStatus UaGenericStructureValue::clearField(int index)
{
    if (!isIndex(index) || !d->definition.child(index).isOptional())
        return kBadInvalidArgument;
    detachPrivate().fields[index] = UaStructureFieldData();
    return OpcUa_Good;
}

UaVariant UaGenericStructureValue::value(const UaString& name, UaStatus* status) const
{
    return value(indexOf(name), status);
}

// Gives a field of any kind as a variant. Nested values and structure-form option sets are encoded
// for it at each call, so reading them this way costs more than the typed getters.
UaVariant UaGenericStructureValue::value(int index, UaStatus* status) const
{
    UaVariant result;
    OpcUa_StatusCode rc = OpcUa_Good;
    if (index < 0 || index >= static_cast<int>(d->fields.size())) {
        rc = kBadInvalidArgument;
    } else {
        const UaStructureFieldData& data = d->fields[index];
        // An unset optional field is reported as no data; an Empty mandatory field gives an empty
        // variant with a good status.
        if (data.isEmpty() && d->definition.child(index).isOptional())
            rc = kBadNoData;
        else if (data.kind() == UaStructureFieldDataKind::Variant)
            result = UaStructureFieldData::VariantView(data).get();
        else if (data.kind() == UaStructureFieldDataKind::GenericValue)
            data.genericStructure().toVariant(result);
        else if (data.kind() == UaStructureFieldDataKind::GenericUnion)
            data.genericUnion().toVariant(result);
        else if (data.kind() == UaStructureFieldDataKind::GenericOptionSet)
            data.genericOptionSet().toVariant(result);
        else if (data.kind() == UaStructureFieldDataKind::GenericValueArray)
            data.genericStructureArray().toVariant(result);
        else if (data.kind() == UaStructureFieldDataKind::GenericUnionArray)
            data.genericUnionArray().toVariant(result);
        else if (data.kind() == UaStructureFieldDataKind::GenericOptionSetArray)
            data.genericOptionSetArray().toVariant(result);
    }
    if (status)
        *status = rc;
    return result;
}

bool UaGenericStructureValue::isFieldSet(const UaString& name) const { return isFieldSet(indexOf(name)); }

// For mandatory fields too this looks at the holder: one without content counts as not set.
bool UaGenericStructureValue::isFieldSet(int index) const { return isIndex(index) && !d->fields[index].isEmpty(); }

// A scalar read in place reports Variant like any other built-in value, so the difference stays
// inside the holder.
UaStructureFieldDataKind UaGenericStructureValue::fieldValueKind(int index, UaStatus* status) const
{
    if (status)
        *status = isIndex(index) ? OpcUa_Good : kBadInvalidArgument;
    return isIndex(index) ? d->fields[index].kind() : UaStructureFieldDataKind::Empty;
}

// Returns a copy, in which an in-place scalar has become a full variant. An index out of range
// gives an Empty holder.
UaStructureFieldData UaGenericStructureValue::field(int index) const
{
    if (index < 0 || index >= static_cast<int>(d->fields.size()))
        return UaStructureFieldData();
    return d->fields[index];
}

// One bit for each optional field, from the lowest up, set if its holder has content. For A
// mandatory, B optional and unset, C optional and set, the mask is 2.
OpcUa_UInt32 UaGenericStructureValue::encodingMask() const
{
    OpcUa_UInt32 mask = 0;
    int bit = 0;
    const std::vector<UaStructureField>& fields = UaDefinitionGraph::structureData(d->definition)->fields;
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        if (!fieldOf(fields[static_cast<size_t>(i)]).isOptional)
            continue;
        // The limit keeps the shift below 32. Fields beyond it are not shown in the mask; encode
        // refuses such definitions through tooManyOptional.
        if (bit < kMaxMaskBits && i < static_cast<int>(d->fields.size()) && !d->fields[i].isEmpty())
            mask |= 1u << bit;
        // Counted for unset fields as well, otherwise later fields would slip to the wrong bit.
        ++bit;
    }
    return mask;
}

namespace {

// Optional fields beyond the mask's 32 bits cannot travel.
bool tooManyOptional(const UaStructureDefinitionPrivate& definition)
{
    if (!definition.hasOptionalFields)
        return false;
    int count = 0;
    // count goes up for optional fields only, because the right side of the and is skipped for the
    // others. The 33rd optional field ends the search.
    for (const UaStructureField& field : definition.fields)
        if (fieldOf(field).isOptional && ++count > kMaxMaskBits)
            return true;
    return false;
}

} // namespace

// Writes the mask, if the definition has optional fields, and then the fields that are set.
// encodeFields must get the very mask that was written, since the reader follows it to find each
// field.
UaStatus UaGenericStructureValue::encode(UaAbstractEncoder* encoder) const
{
    const UaStructureDefinitionPrivate& definition = *UaDefinitionGraph::structureData(d->definition);
    const std::vector<UaStructureField>& fields = definition.fields;
    // Guards the parallel walk over definition and holders. A value whose decode failed has no
    // fields and is refused here unless the definition has none either.
    if (d->fields.size() != fields.size())
        return kBadTypeMismatch;
    encoder->pushNamespace(definition.namespaceUri);
    OpcUa_StatusCode rc = OpcUa_Good;
    const bool optional = definition.hasOptionalFields;
    OpcUa_UInt32 mask = 0;
    if (optional) {
        if (tooManyOptional(definition))
            rc = kBadNotSupported;
        mask = encodingMask();
        static const UaString kMaskName("EncodingMask");   // one string, not one per value
        if (!isBad(rc))
            rc = encoder->encodeUInt32(kMaskName, mask);
    }
    if (!isBad(rc))
        rc = encodeFields(encoder, fields, d->fields.begin(), mask);
    // Also reached after a failure, so pushes and pops stay paired for the structure around this
    // one.
    encoder->popNamespace();
    return rc;
}

// Fills the fields in the order of the definition, guided by the mask. The former content is gone
// in any case: after a failure the value keeps its definition but has no fields.
UaStatus UaGenericStructureValue::decode(UaAbstractDecoder* decoder)
{
    // The old data keeps the definition alive; no handle of it is made and dropped here.
    const std::shared_ptr<Data> old = d;
    const UaStructureDefinitionPrivate& definition = *UaDefinitionGraph::structureData(old->definition);
    // The references stay valid even if d is replaced below, because old holds the definition. old
    // is itself a second owner, so a use_count of 2 means that no other value shares the data.
    const std::vector<UaStructureField>& defined = definition.fields;
    // Data of its own, or made for this decode, with room for every field is filled in
    // place, else new data.
    if ((old.use_count() == 2 || old->fresh) && old->fields.capacity() >= defined.size())
        d->fields.clear();
    else
        d = makeData(old->definition, defined.size());
    // The permission to overwrite shared data ends here. Afterwards the value can be handed out,
    // and a second decode has to go by use_count again.
    d->fresh = false;
    FieldList& fields = d->fields;
    // All holders exist before the reading starts; those of optional fields that the mask leaves
    // out simply stay Empty.
    fields.resize(defined.size());
    decoder->pushNamespace(definition.namespaceUri);
    // A definition that dropped its fields would read an empty structure.
    OpcUa_StatusCode rc = definition.undecodedValueRank != -1 ? kBadNotSupported : OpcUa_Good;
    OpcUa_UInt32 mask = 0;
    if (!isBad(rc) && definition.hasOptionalFields) {
        if (tooManyOptional(definition))
            rc = kBadNotSupported;
        if (!isBad(rc)) {
            // Read only if the definition has optional fields, exactly as encode writes it;
            // otherwise these four bytes would be taken from the first field.
            OpcUa_StatusCode read = decoder->decodeUInt32("EncodingMask", mask);
            if (isBad(read))
                rc = readFailure(read);
        }
    }
    OpcUa_UInt32 bit = 1;
    // Stops at the first failure, since the position in the stream is then no longer at the start
    // of a field.
    for (size_t i = 0; i < defined.size() && !isBad(rc); ++i) {
        if (fieldOf(defined[i]).isOptional) {
            bool set = (mask & bit) != 0;
            bit <<= 1;
            if (!set)
                continue;
        }
        // In-place scalars may stay in these holders, as they are reached through the value's own
        // methods.
        rc = decodeFieldCode(decoder, defined[i], fields[i]);
    }
    decoder->popNamespace();
    // A failed value keeps no half-filled fields.
    if (isBad(rc))
        fields.clear();
    return rc;
}

// A union definition leaves the value empty. With another encoding than binary, or a body that
// does not decode, the value knows its definition but has no fields.
UaGenericStructureValue::UaGenericStructureValue(const UaByteString& body, OpcUa_ExtensionObjectEncoding encoding,
                                                 const UaStructureDefinition& definition, UaStatus* status)
    : d(std::make_shared<Data>())
{
    OpcUa_StatusCode rc = kBadInvalidArgument;
    if (!definition.isUnion()) {
        d->definition = definition;
        rc = encoding == OpcUa_ExtensionObjectEncoding_Binary
                 ? setFromBody(*body.toOpcUaByteString(), definition).statusCode()
                 : kBadNotSupported;
    }
    if (status)
        *status = rc;
}

UaStatus UaGenericStructureValue::setFromByteString(const UaByteString& body, const UaStructureDefinition& definition)
{
    return setFromBody(*body.toOpcUaByteString(), definition);
}

// Replaces the whole value. A union is refused before anything changes; a body that fails to
// decode leaves the definition without fields, and the former content is not restored.
UaStatus UaGenericStructureValue::setFromBody(const OpcUa_ByteString& body, const UaStructureDefinition& definition)
{
    if (definition.isUnion())
        return kBadInvalidArgument;
    // New data with full room and a single owner, so decode fills it in place and makes no second
    // allocation for the list.
    d = makeData(definition, fieldCount(definition));
    UaStatus rc = decodeBody(body);
    if (rc.isBad())
        d = makeData(definition, 0);
    return rc;
}

UaStatus UaGenericStructureValue::setFromExtensionObject(const UaExtensionObject& extensionObject,
                                                         const UaStructureDefinition& definition)
{
    // A wrong encoding or type id is found before the value is touched, so it then keeps its
    // content; a body that fails later does not leave it so.
    UaStatus rc = checkExtensionObject(extensionObject, definition);
    if (rc.isBad())
        return rc;
    return setFromBody(*extensionObject.binaryBody(), definition);
}

UaGenericStructureValue::UaGenericStructureValue(const UaExtensionObject& extensionObject,
                                                 const UaStructureDefinition& definition, UaStatus* status)
    : d(std::make_shared<Data>())
{
    UaStatus rc = setFromExtensionObject(extensionObject, definition);
    // Goes further than setFromBody: after a failure the definition is dropped too and the value
    // is the empty one.
    if (rc.isBad())
        clear();
    if (status)
        *status = rc;
}

UaStatus UaGenericStructureValue::setFromByteString(const UaByteString& body, OpcUa_ExtensionObjectEncoding encoding,
                                                    const UaStructureDefinition& definition)
{
    if (definition.isUnion())
        return kBadInvalidArgument;
    if (encoding == OpcUa_ExtensionObjectEncoding_Binary)
        return setFromBody(*body.toOpcUaByteString(), definition);
    // Nothing decoded: the definition without fields.
    d = std::make_shared<Data>();
    d->definition = definition;
    return kBadNotSupported;
}

// The order decides the status: union definition, then encoding, then type id. The id comparison
// keeps the body of another type from being read with this layout.
UaStatus UaGenericStructureValue::checkExtensionObject(const UaExtensionObject& extensionObject,
                                                       const UaStructureDefinition& definition)
{
    if (definition.isUnion())
        return kBadInvalidArgument;
    if (extensionObject.encoding() != OpcUa_ExtensionObjectEncoding_Binary)
        return kBadNotSupported;
    if (!(extensionObject.encodingTypeId() == definition.binaryEncodingId()))
        return kBadTypeMismatch;
    return OpcUa_Good;
}

// ---- fields from variants --------------------------------------------------------------------

UaVariant UaGenericStructureValue::defaultFieldValue(const UaStructureField& field)
{
    // The default in the form a variant holds it. A type without a case below, such as Variant or
    // DiagnosticInfo, gives an empty variant.
    UaVariant value;
    const int type = field.valueType();
    if (isArrayField(field)) {
        // An empty array of the type: it fits the field and travels as count 0.
        if (type >= OpcUa_Types_Boolean && type <= OpcUa_Types_Variant) {
            OpcUa_Variant empty;
            OpcUa_Variant_Initialize(&empty);
            empty.Datatype = static_cast<OpcUa_Byte>(type);
            empty.ArrayType = OpcUa_VariantArrayType_Array;
            // Type and array flag are enough: with length 0 there is no memory to hand over.
            value.attach(&empty);
        }
        return value;
    }
    switch (type) {
    case OpcUa_Types_Boolean: value.setBool(OpcUa_False); break;
    case OpcUa_Types_SByte: value.setSByte(0); break;
    case OpcUa_Types_Byte: value.setByte(0); break;
    case OpcUa_Types_Int16: value.setInt16(0); break;
    case OpcUa_Types_UInt16: value.setUInt16(0); break;
    case OpcUa_Types_Int32: {
        // Enumerants are ordered by value: the first is the lowest.
        const UaEnumDefinition enumeration = field.enumDefinition();
        // With the enumerants 1, 2 and 3 the default is 1, as 0 would not be one of them. Without
        // an enumeration it is 0.
        value.setInt32(!enumeration.isNull() && enumeration.childrenCount() > 0 ? enumeration.child(0).value() : 0);
        break;
    }
    case OpcUa_Types_UInt32: value.setUInt32(0); break;
    case OpcUa_Types_Int64: value.setInt64(0); break;
    case OpcUa_Types_UInt64: value.setUInt64(0); break;
    case OpcUa_Types_Float: value.setFloat(0); break;
    case OpcUa_Types_Double: value.setDouble(0); break;
    case OpcUa_Types_String: value.setString(UaString()); break;
    case OpcUa_Types_DateTime: value.setDateTime(UaDateTime()); break;
    case OpcUa_Types_Guid: value.setGuid(UaGuid()); break;
    // A named local is needed, because with detach the setter takes the content out of its
    // argument.
    case OpcUa_Types_ByteString: { UaByteString empty; value.setByteString(empty, true); break; }
    case OpcUa_Types_XmlElement: { UaByteString empty; value.setXmlElement(empty, true); break; }
    case OpcUa_Types_NodeId: value.setNodeId(UaNodeId()); break;
    case OpcUa_Types_ExpandedNodeId: value.setExpandedNodeId(UaExpandedNodeId()); break;
    case OpcUa_Types_StatusCode: value.setStatusCode(0); break;
    case OpcUa_Types_QualifiedName: value.setQualifiedName(UaQualifiedName()); break;
    case OpcUa_Types_LocalizedText: value.setLocalizedText(UaLocalizedText()); break;
    case OpcUa_Types_ExtensionObject: {
        UaExtensionObject object;
        const UaStructureDefinition nested = field.structureDefinition();
        const UaOptionSetDefinition optionSet = field.optionSetDefinition();
        // The nested defaults stop at a type already on their path, so this ends.
        if (!isAbstractStructure(field)) {
            // The nested default is encoded into the object. If that fails, object stays as it was
            // made, without a body.
            if (nested.isNull() && !optionSet.isNull())
                UaGenericOptionSetValue(optionSet).toExtensionObject(object);
            else if (nested.isUnion())
                UaGenericUnionValue(nested).toExtensionObject(object);
            else if (!nested.isNull())
                UaGenericStructureValue(nested).toExtensionObject(object);
        }
        // For an abstract structure no type is known, so the object is passed on empty.
        value.setExtensionObject(object, true);
        break;
    }
    case OpcUa_Types_DataValue: { UaDataValue empty; value.setDataValue(empty, true); break; }
    default: break;
    }
    return value;
}

// Tells whether a variant may be put into the field, without changing either. Setters call it
// before setFieldFromVariant.
bool UaGenericStructureValue::isValidFieldValue(const UaStructureField& field, const UaVariant& value)
{
    const UaOptionSetDefinition optionSet = field.optionSetDefinition();
    if (!optionSet.isNull()) {
        // Option sets are tried out: the conversion runs on a temporary and only its status is
        // used.
        UaStatus rc;
        if (isArrayField(field))
            UaGenericOptionSetArray(value, optionSet, &rc);
        else
            rc = UaGenericOptionSetValue().setFromVariant(value, optionSet);
        return rc.isGood();
    }
    if (field.valueType() != OpcUa_Types_ExtensionObject)
        return variantFits(field, value);
    if (value.type() != OpcUa_Types_ExtensionObject)
        return false;
    const bool array = isArrayField(field);
    // Any structure type is accepted here, so just the rank has to fit.
    if (isAbstractStructure(field))
        return array ? value.isArray() : value.arrayType() == OpcUa_VariantArrayType_Scalar;
    if (array) {
        if (!value.isArray())
            return false;
        // An empty array has no element whose type could be compared and fits every structure
        // field of rank 1.
        if (value.arraySize() <= 0)
            return true;
    } else if (value.arrayType() != OpcUa_VariantArrayType_Scalar) {
        return false;
    }
    // Compares type ids and does not open the body. Whether that can be read shows in
    // setFieldFromVariant.
    return value.encodingTypeId() == field.structureDefinition().binaryEncodingId();
}

// Converts the variant into the form the field is kept in. data is assigned on success only. The
// variant is used up by then, except for option sets, so callers that want to keep it pass a copy.
UaStatus UaGenericStructureValue::setFieldFromVariant(const UaStructureField& field, UaVariant& value,
                                                      UaStructureFieldData& data)
{
    const UaOptionSetDefinition optionSet = field.optionSetDefinition();
    UaStatus rc;
    if (!optionSet.isNull()) {
        // Read only: the bits are converted, the variant stays as it is.
        if (isArrayField(field)) {
            UaGenericOptionSetArray array(value, optionSet, &rc);
            if (rc.isGood())
                data = UaStructureFieldData(array);
        } else {
            UaGenericOptionSetValue bits;
            rc = bits.setFromVariant(value, optionSet);
            if (rc.isGood())
                data = UaStructureFieldData(bits);
        }
        return rc;
    }
    if (!isNestedField(field)) {
        // Built-in types and abstract structures stay variants; the content moves over and value
        // is left empty.
        data = UaStructureFieldData(value, true);
        return OpcUa_Good;
    }
    const UaStructureDefinition nested = field.structureDefinition();
    if (nested.isNull())
        return kBadNotSupported;
    // The result goes into a local first, because the constructors below report failure through rc
    // and return an object all the same.
    UaStructureFieldData holder;
    if (isArrayField(field)) {
        UaExtensionObjectArray objects;
        rc = value.toExtensionObjectArray(objects);
        if (rc.isGood() && nested.isUnion())
            holder = UaStructureFieldData(UaGenericUnionArray(objects, nested, &rc));
        else if (rc.isGood())
            holder = UaStructureFieldData(UaGenericStructureArray(objects, nested, &rc));
    } else {
        UaExtensionObject object;
        rc = value.toExtensionObject(object);
        if (rc.isGood() && nested.isUnion())
            holder = UaStructureFieldData(UaGenericUnionValue(object, nested, &rc));
        else if (rc.isGood())
            holder = UaStructureFieldData(UaGenericStructureValue(object, nested, &rc));
    }
    // An ExtensionObject that did not decode is refused rather than dropped.
    if (rc.isBad())
        return rc;
    data = holder;
    // The bodies were decoded into new values, so the variant is not needed any more. Clearing it
    // gives the caller the same outcome as the detaching path.
    value.clear();
    return OpcUa_Good;
}

// The definitions have to be equal too, since equal fields under different definitions are encoded
// under different type ids.
bool UaGenericStructureValue::operator==(const UaGenericStructureValue& other) const
{
    if (d == other.d)
        return true;
    return d->definition == other.d->definition && d->fields == other.d->fields;
}

// ---- union -----------------------------------------------------------------------------------

UaGenericUnionValue::UaGenericUnionValue() : d(std::make_shared<Data>()) {}

// A definition that is not a union is not taken over and leaves the value empty.
UaGenericUnionValue::UaGenericUnionValue(const UaStructureDefinition& definition) : d(std::make_shared<Data>())
{
    if (definition.isUnion())
        d->definition = definition;
}

void UaGenericUnionValue::clear() { d = std::make_shared<Data>(); }
UaStructureDefinition UaGenericUnionValue::definition() const { return d->definition; }
// 0 means that no field is selected; otherwise it is the selected field's position counted from 1,
// so the definition's child is found at one less.
int UaGenericUnionValue::switchValue() const { return d->switchValue; }

// The selected value as a variant, empty if nothing is selected. The view is a temporary, and the
// return value is copied from it before it ends. Other kinds are encoded for each call.
UaVariant UaGenericUnionValue::value() const
{
    if (d->field.kind() == UaStructureFieldDataKind::Variant)
        return UaStructureFieldData::VariantView(d->field).get();
    UaVariant result;
    switch (d->field.kind()) {
    case UaStructureFieldDataKind::GenericValue: d->field.genericStructure().toVariant(result); break;
    case UaStructureFieldDataKind::GenericValueArray: d->field.genericStructureArray().toVariant(result); break;
    case UaStructureFieldDataKind::GenericUnion: d->field.genericUnion().toVariant(result); break;
    case UaStructureFieldDataKind::GenericUnionArray: d->field.genericUnionArray().toVariant(result); break;
    case UaStructureFieldDataKind::GenericOptionSet: d->field.genericOptionSet().toVariant(result); break;
    case UaStructureFieldDataKind::GenericOptionSetArray: d->field.genericOptionSetArray().toVariant(result); break;
    default: break;
    }
    return result;
}

// Positions start at 1 here. 0 means not found but would also be the empty selection, so the
// setters by name must refuse it instead of passing it on.
int UaGenericUnionValue::positionOf(const UaString& name) const
{
    for (int i = 0; i < d->definition.childrenCount(); ++i)
        if (d->definition.child(i).name() == name)
            return i + 1;
    return 0;
}

// Selects a field and stores its value in one step. accept decides whether the field may take the
// holder. Position 0 deselects, and the holder is then ignored.
template <typename Accept>
UaStatus UaGenericUnionValue::select(int position, Accept accept, const UaStructureFieldData& holder)
{
    if (position < 0 || position > d->definition.childrenCount())
        return kBadInvalidArgument;
    if (position > 0 && !accept(d->definition.child(position - 1)))
        return kBadTypeMismatch;
    // Nothing but the definition survives a selection, so new data is built rather than a copy of
    // the old made. Other values that share the old data keep their selection.
    auto fresh = std::make_shared<Data>();
    fresh->definition = d->definition;
    fresh->switchValue = position;
    if (position > 0)
        fresh->field = holder;
    d = fresh;
    return OpcUa_Good;
}

// Position 0 deselects without looking at value, which then stays with the caller. For other
// positions the variant is checked and converted as for a structure field.
UaStatus UaGenericUnionValue::selectVariant(int position, UaVariant& value, bool detach)
{
    if (position < 0 || position > d->definition.childrenCount())
        return kBadInvalidArgument;
    UaStructureFieldData holder;
    if (position > 0) {
        const UaStructureField field = d->definition.child(position - 1);
        if (!UaGenericStructureValue::isValidFieldValue(field, value))
            return kBadTypeMismatch;
        UaVariant copy;
        if (!detach)
            copy = value;
        UaStatus rc = UaGenericStructureValue::setFieldFromVariant(field, detach ? value : copy, holder);
        if (rc.isBad())
            return rc;
    }
    // The field was tested above against the variant itself, so accept has nothing left to decide.
    return select(position, [](const UaStructureField&) { return true; }, holder);
}

UaStatus UaGenericUnionValue::setValue(int index, UaVariant& value, bool detach)
{
    return selectVariant(index, value, detach);
}

UaStatus UaGenericUnionValue::setValue(int index, const UaVariant& value)
{
    // The copy is used up in place of the caller's variant.
    UaVariant copy(value);
    return selectVariant(index, copy, true);
}

UaStatus UaGenericUnionValue::setValue(const UaString& name, UaVariant& value, bool detach)
{
    // Tested here because position 0 would clear the union for a misspelled name instead of
    // reporting it.
    const int position = positionOf(name);
    return position > 0 ? selectVariant(position, value, detach) : UaStatus(kBadInvalidArgument);
}

UaStatus UaGenericUnionValue::setValue(const UaString& name, const UaVariant& value)
{
    UaVariant copy(value);
    return setValue(name, copy, true);
}

namespace {

// A nested field of exactly that definition, scalar or array as asked.
auto nestedOf(const UaStructureDefinition& definition, bool array)
{
    return [definition, array](const UaStructureField& field) {
        return isNestedField(field) && isArrayField(field) == array && field.structureDefinition() == definition;
    };
}

// Option sets need the field's own option-set definition, whatever its form.
auto optionSetOf(const UaOptionSetDefinition& definition)
{
    return [definition](const UaStructureField& field) { return field.optionSetDefinition() == definition; };
}

} // namespace

UaStatus UaGenericUnionValue::setValue(int index, const UaGenericStructureValue& value)
{
    // The false asks for a scalar field. The definition must be the field's own, as encoding
    // compares them again.
    return select(index, nestedOf(value.definition(), false), UaStructureFieldData(value));
}

UaStatus UaGenericUnionValue::setValue(int index, const UaGenericStructureArray& value)
{
    return select(index, nestedOf(value.definition(), true), UaStructureFieldData(value));
}

UaStatus UaGenericUnionValue::setValue(int index, const UaGenericUnionValue& value)
{
    return select(index, nestedOf(value.definition(), false), UaStructureFieldData(value));
}

UaStatus UaGenericUnionValue::setValue(int index, const UaGenericUnionArray& value)
{
    return select(index, nestedOf(value.definition(), true), UaStructureFieldData(value));
}

UaStatus UaGenericUnionValue::setValue(int index, const UaGenericOptionSetValue& value)
{
    // Tested by the option-set definition: nestedOf would look at structure definitions, which do
    // not describe this value.
    return select(index, optionSetOf(value.optionSetDefinition()), UaStructureFieldData(value));
}

UaStatus UaGenericUnionValue::setValue(int index, const UaGenericOptionSetArray& value)
{
    return select(index, optionSetOf(value.definition()), UaStructureFieldData(value));
}

// The by-name setters refuse an unknown name themselves, for the same reason as the variant form.
#define QV_BY_NAME(CLASS)                                                                                          \
    UaStatus UaGenericUnionValue::setValue(const UaString& name, const CLASS& value)                               \
    {                                                                                                              \
        const int position = positionOf(name);                                                                     \
        return position > 0 ? setValue(position, value) : UaStatus(kBadInvalidArgument);                          \
    }
QV_BY_NAME(UaGenericStructureValue)
QV_BY_NAME(UaGenericStructureArray)
QV_BY_NAME(UaGenericUnionValue)
QV_BY_NAME(UaGenericUnionArray)
QV_BY_NAME(UaGenericOptionSetValue)
QV_BY_NAME(UaGenericOptionSetArray)
#undef QV_BY_NAME

UaStructureField UaGenericUnionValue::field() const
{
    // Gives an empty field description if nothing is selected, so callers need no test of
    // switchValue before the call.
    if (d->switchValue <= 0 || d->switchValue > d->definition.childrenCount())
        return UaStructureField();
    return d->definition.child(d->switchValue - 1);
}

// Nothing selected and a selected field of another kind both give a type mismatch; switchValue
// tells them apart.
#define QV_UNION_GETTER(CLASS, NAME, KIND)                                                                         \
    CLASS UaGenericUnionValue::NAME(UaStatus* status) const                                                        \
    {                                                                                                              \
        const bool held = d->field.kind() == UaStructureFieldDataKind::KIND;                                       \
        if (status)                                                                                                \
            *status = held ? OpcUa_Good : kBadTypeMismatch;                                                        \
        return held ? d->field.NAME() : CLASS();                                                                   \
    }
QV_UNION_GETTER(UaGenericStructureValue, genericStructure, GenericValue)
QV_UNION_GETTER(UaGenericStructureArray, genericStructureArray, GenericValueArray)
QV_UNION_GETTER(UaGenericUnionValue, genericUnion, GenericUnion)
QV_UNION_GETTER(UaGenericUnionArray, genericUnionArray, GenericUnionArray)
QV_UNION_GETTER(UaGenericOptionSetValue, genericOptionSet, GenericOptionSet)
QV_UNION_GETTER(UaGenericOptionSetArray, genericOptionSetArray, GenericOptionSetArray)
#undef QV_UNION_GETTER

UaStatus UaGenericUnionValue::encode(UaAbstractEncoder* encoder) const
{
    // Writes the position and then the selected field alone. Selecting the second field writes 2
    // and its value; with no selection the body is a single 0.
    const std::vector<UaStructureField>& fields = UaDefinitionGraph::structureData(d->definition)->fields;
    if (d->switchValue < 0 || d->switchValue > static_cast<int>(fields.size()))
        return kBadTypeMismatch;
    static const UaString kSwitchName("SwitchField");
    OpcUa_StatusCode rc = encoder->encodeUInt32(kSwitchName, static_cast<OpcUa_UInt32>(d->switchValue));
    // The selected field is read in place: a handle copy costs atomic counts and a look
    // for definition cycles.
    if (!isBad(rc) && d->switchValue > 0)
        rc = encodeFieldCode(encoder, fields[static_cast<size_t>(d->switchValue - 1)], d->field);
    return rc;
}

// Reads into new data and sets d at the end, so the definition is taken from the old data while
// the new data is being filled.
UaStatus UaGenericUnionValue::decode(UaAbstractDecoder* decoder)
{
    auto fresh = std::make_shared<Data>();
    fresh->definition = d->definition;
    OpcUa_UInt32 switchValue = 0;
    // The count is compared unsigned, so a huge number cannot turn negative and slip through. With
    // 3 fields, 4 is refused before any field is looked up.
    OpcUa_StatusCode rc = decoder->decodeUInt32("SwitchField", switchValue);
    if (isBad(rc))
        rc = readFailure(rc);
    else if (switchValue > static_cast<OpcUa_UInt32>(fresh->definition.childrenCount()))
        rc = kBadDecodingError;
    else if (switchValue > 0)
        rc = decodeField(decoder, fresh->definition.child(static_cast<int>(switchValue) - 1), fresh->field)
                 .statusCode();
    // After a failure the value keeps its definition with nothing selected; the former selection
    // is lost. Callers that need it back save d beforehand.
    if (isBad(rc)) {
        auto empty = std::make_shared<Data>();
        empty->definition = fresh->definition;
        d = empty;
        return rc;
    }
    // The position is stored only once its field has been read, so the two belong together
    // whenever d is replaced.
    fresh->switchValue = static_cast<int>(switchValue);
    d = fresh;
    return OpcUa_Good;
}

UaGenericUnionValue::UaGenericUnionValue(const UaExtensionObject& extensionObject,
                                         const UaStructureDefinition& definition, UaStatus* status)
    : d(std::make_shared<Data>())
{
    UaStatus rc = setFromExtensionObject(extensionObject, definition);
    // A failure also drops the definition, so the value is then the same as a default-made one.
    if (rc.isBad())
        clear();
    if (status)
        *status = rc;
}

UaGenericUnionValue::UaGenericUnionValue(const UaByteString& body, OpcUa_ExtensionObjectEncoding encoding,
                                         const UaStructureDefinition& definition, UaStatus* status)
    : d(std::make_shared<Data>())
{
    // Here a failed read keeps the definition, except for one that is not a union, which is
    // refused before it is stored.
    UaStatus rc = setFromByteString(body, encoding, definition);
    if (status)
        *status = rc;
}

// With another encoding nothing is decoded, yet the former selection is replaced by an empty value
// of the new definition.
UaStatus UaGenericUnionValue::setFromByteString(const UaByteString& body, OpcUa_ExtensionObjectEncoding encoding,
                                                const UaStructureDefinition& definition)
{
    if (!definition.isUnion())
        return kBadInvalidArgument;
    if (encoding == OpcUa_ExtensionObjectEncoding_Binary)
        return setFromByteString(body, definition);
    d = std::make_shared<Data>();
    d->definition = definition;
    return kBadNotSupported;
}

// The same tests in the same order as for structures, except that here the definition has to be a
// union.
UaStatus UaGenericUnionValue::checkExtensionObject(const UaExtensionObject& extensionObject,
                                                   const UaStructureDefinition& definition)
{
    if (!definition.isUnion())
        return kBadInvalidArgument;
    if (extensionObject.encoding() != OpcUa_ExtensionObjectEncoding_Binary)
        return kBadNotSupported;
    if (!(extensionObject.encodingTypeId() == definition.binaryEncodingId()))
        return kBadTypeMismatch;
    return OpcUa_Good;
}

UaStatus UaGenericUnionValue::decodeExtensionObject(const UaExtensionObject& extensionObject,
                                                    const UaStructureDefinition& definition)
{
    // decode takes the definition from d, so new data with it has to be in place before decodeBody
    // runs.
    d = std::make_shared<Data>();
    d->definition = definition;
    if (extensionObject.encoding() != OpcUa_ExtensionObjectEncoding_Binary || !extensionObject.binaryBody())
        return kBadNotSupported;
    UaStatus rc = decodeBody(*extensionObject.binaryBody());
    // decode may have succeeded and the body still be refused for bytes left over. The value read
    // is then thrown away here.
    if (rc.isBad()) {
        d = std::make_shared<Data>();
        d->definition = definition;
    }
    return rc;
}

// Once the definition is accepted, the old selection is gone, whether the body decodes or not.
UaStatus UaGenericUnionValue::setFromByteString(const UaByteString& body, const UaStructureDefinition& definition)
{
    if (!definition.isUnion())
        return kBadInvalidArgument;
    d = std::make_shared<Data>();
    d->definition = definition;
    UaStatus rc = decodeBody(*body.toOpcUaByteString());
    if (rc.isBad()) {
        d = std::make_shared<Data>();
        d->definition = definition;
    }
    return rc;
}

UaStatus UaGenericUnionValue::setFromExtensionObject(const UaExtensionObject& extensionObject,
                                                     const UaStructureDefinition& definition)
{
    UaStatus rc = checkExtensionObject(extensionObject, definition);
    if (rc.isBad())
        return rc;
    // Kept so that a body that does not decode leaves the value as it was, unlike the form that
    // takes a byte string.
    auto previous = d;
    rc = decodeExtensionObject(extensionObject, definition);
    if (rc.isBad())
        d = previous;
    return rc;
}

bool UaGenericUnionValue::operator==(const UaGenericUnionValue& other) const
{
    if (d == other.d)
        return true;
    // The position is compared as well, because two fields of one type can hold equal values and
    // still mean different selections.
    return d->definition == other.d->definition && d->switchValue == other.d->switchValue &&
           d->field == other.d->field;
}

// ---- ExtensionObject conversions -------------------------------------------------------------

UaGenericStructureValue UaExtensionObject::toGenericStructureValue(const UaStructureDefinition& definition,
                                                                   UaStatus* status) const
{
    UaGenericStructureValue value;
    OpcUa_StatusCode rc = kBadNotSupported;
    // The type id is not compared with the definition, so the caller has to choose the definition
    // that belongs to the body.
    if (encoding() == OpcUa_ExtensionObjectEncoding_Binary && binaryBody()) {
        rc = value.setFromBody(*binaryBody(), definition).statusCode();
        // The caller gets an empty value after a failure, without the definition that setFromBody
        // leaves in place.
        if (isBad(rc))
            value.clear();
    }
    if (status)
        *status = rc;
    return value;
}

UaStatus UaExtensionObject::setGenericValue(const UaAbstractGenericValue& value, OpcUa_ExtensionObjectEncoding encoding)
{
    return value.toExtensionObject(*this, encoding);
}

// ---- text forms ------------------------------------------------------------------------------

namespace {

std::string enumText(const UaEnumDefinition& definition, OpcUa_Int32 value)
{
    // An exact match wins, so a name given to a combination of bits is used before it is taken
    // apart.
    for (int i = 0; i < definition.childrenCount(); ++i)
        if (definition.child(i).value() == value)
            return definition.child(i).name().toUtf8();
    // Masks such as AccessLevelType have names for single bits only.
    std::string text;
    // Collects the bits that have found a name, to tell at the end whether any were left over.
    OpcUa_UInt32 covered = 0;
    for (int i = 0; i < definition.childrenCount(); ++i) {
        OpcUa_UInt32 bit = static_cast<OpcUa_UInt32>(definition.child(i).value());
        // bit & (bit - 1) is 0 for a single bit only. Enumerants of 0 or of several bits are
        // passed over, as are bits that value does not have.
        if (bit == 0 || (bit & (bit - 1)) != 0 || (static_cast<OpcUa_UInt32>(value) & bit) == 0)
            continue;
        if (!text.empty())
            text += "|";
        text += definition.child(i).name().toUtf8();
        covered |= bit;
    }
    // Names are used only if they account for all bits. With Read = 1 and Write = 2, 3 gives
    // Read|Write, but 5 gives the number 5, because its bit 4 has no name.
    if (value != 0 && covered == static_cast<OpcUa_UInt32>(value))
        return text;
    return std::to_string(value);
}

// "{" the elements' texts joined by "," "}".
template <typename Array>
std::string joined(const Array& array)
{
    std::string text = "{";
    for (OpcUa_Int32 i = 0; i < array.length(); ++i) {
        if (i > 0)
            text += ",";
        text += array[i].toString().toUtf8();
    }
    return text + "}";
}

} // namespace

UaString UaGenericStructureValue::fieldToString(const UaStructureField& field, const UaStructureFieldData& data)
{
    // Option sets are recognized by what the holder contains, before the definitions are looked
    // at, as they print their own bit names.
    if (data.kind() == UaStructureFieldDataKind::GenericOptionSet)
        return data.genericOptionSet().toString();
    if (data.kind() == UaStructureFieldDataKind::GenericOptionSetArray)
        return UaString(joined(data.genericOptionSetArray()).c_str());
    UaStructureDefinition nested = field.structureDefinition();
    UaEnumDefinition enumeration = field.enumDefinition();
    const UaStructureFieldData::VariantView view(data);
    // Enumerations are held as plain Int32 variants; only the field's definition tells them from
    // numbers.
    if (nested.isNull() && !enumeration.isNull()) {
        const UaVariant& value = view.get();
        if (!isArrayField(field)) {
            OpcUa_Int32 number = 0;
            // An unset or unreadable enumeration gives an empty text and not the name of value 0.
            if (data.kind() != UaStructureFieldDataKind::Variant || isBad(value.toInt32(number)))
                return UaString();
            return UaString(enumText(enumeration, number).c_str());
        }
        UaInt32Array numbers;
        value.toInt32Array(numbers);
        std::string text = "{";
        for (OpcUa_UInt32 i = 0; i < numbers.length(); ++i) {
            if (i > 0)
                text += ",";
            text += enumText(enumeration, numbers[i]);
        }
        return UaString((text + "}").c_str());
    }
    // Built-in types, abstract structures and anything without a nested definition print as the
    // variant does.
    if (nested.isNull())
        return view.get().toString();
    if (isArrayField(field) && nested.isUnion())
        return UaString(joined(data.genericUnionArray()).c_str());
    if (isArrayField(field))
        return UaString(joined(data.genericStructureArray()).c_str());
    if (nested.isUnion())
        return data.genericUnion().toString();
    // An unset nested field comes back as a default-made value: a structure prints as [] and a
    // union as NULL.
    return data.genericStructure().toString();
}

// Every field keeps its place between the commas, even if its text is empty: an unset enumeration
// between 1 and 2 gives [1,,2].
UaString UaGenericStructureValue::toString() const
{
    std::string text = "[";
    for (int i = 0; i < static_cast<int>(d->fields.size()) && i < d->definition.childrenCount(); ++i) {
        if (i > 0)
            text += ",";
        text += fieldToString(d->definition.child(i), d->fields[i]).toUtf8();
    }
    return UaString((text + "]").c_str());
}

// Prints the selected field as its name, a colon and its value, for example Level: 7, and NULL if
// nothing is selected.
UaString UaGenericUnionValue::toString() const
{
    if (d->switchValue <= 0 || d->switchValue > d->definition.childrenCount())
        return UaString("NULL");
    UaStructureField field = d->definition.child(d->switchValue - 1);
    std::string text = field.name().toUtf8();
    text += ": ";
    text += UaGenericStructureValue::fieldToString(field, d->field).toUtf8();
    return UaString(text.c_str());
}
