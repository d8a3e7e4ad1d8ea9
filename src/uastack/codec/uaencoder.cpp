// The C records and functions around the binary writer and reader: encoder and
// decoder records, encodeable objects, type tables, string tables, message contexts.
#include <uastack/opcua_encoder.h>

#include "uabinary_p.h"
#include "uaencodeable_p.h"
#include "uastream_p.h"
#include "builtins_p.h"
#include "memory_p.h"

#include <uastack/opcua_memory.h>

#include <opcua_types.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

using uastack::BinaryReader;
using uastack::BinaryWriter;
using uastack::CodecContext;

namespace uastack {

// Namespace 0 has this one spelling, but isStandardUri also takes NULL and the empty string for
// it, so code that compares URIs goes through that function, not strcmp alone.
const char* const kStandardNamespaceUri = "http://opcfoundation.org/UA/";

OpcUa_StatusCode copyStructNew(const OpcUa_EncodeableType* type, const void* source, void** ppCopy)
{
    if (!type || !source || !ppCopy)
        return OpcUa_BadInvalidArgument;
    *ppCopy = nullptr;
    void* p = OpcUa_Memory_Alloc(type->AllocationSize);
    if (!p)
        return OpcUa_BadOutOfMemory;
    // When the copy fails, p is freed as a bare block with no clearStruct before it. This relies
    // on copyStruct leaving nothing in p that still owns memory.
    const OpcUa_StatusCode status = copyStruct(type, source, p);
    if (OpcUa_IsBad(status)) {
        OpcUa_Memory_Free(p);
        return status;
    }
    *ppCopy = p;
    return OpcUa_Good;
}

// True when the empty state of the type is not all-zero (a DiagnosticInfo held by value).
static bool needsInitialization(const OpcUa_EncodeableType* type)
{
    // Looks through structures held by value, however deep. The recursion ends because a structure
    // cannot contain itself by value.
    for (OpcUa_Int32 i = 0; i < type->NoOfFields; ++i) {
        const OpcUa_FieldDescriptor& f = type->Fields[i];
        // An empty array is a NULL pointer and a zero count whatever its element kind, so even an
        // array of DiagnosticInfo needs no more than zeroed memory.
        if (f.IsArray)
            continue;
        if (f.Kind == OpcUa_Types_DiagnosticInfo
            || (f.Kind == OpcUa_FieldKind_Structure && needsInitialization(f.StructType)))
            return true;
    }
    return false;
}

// Zeroes the whole block first and visits single elements only for the kinds that need it. An
// array of 1000 plain structures thus costs one memset, while structures with a DiagnosticInfo
// inside also get initializeStruct one by one.
void initializeElements(unsigned kind, const OpcUa_EncodeableType* type, void* first, std::size_t count)
{
    // For structures the step from one element to the next comes from the type, so the loop below
    // moves by bytes and not by a C++ type.
    const std::size_t size = elementSize(kind, type);
    std::memset(first, 0, size * count);
    // Every empty state is all-zero except DiagnosticInfo's absent indexes.
    if (kind == OpcUa_Types_DiagnosticInfo) {
        auto* p = static_cast<OpcUa_DiagnosticInfo*>(first);
        for (std::size_t i = 0; i < count; ++i)
            OpcUa_DiagnosticInfo_Initialize(&p[i]);
    } else if (kind == OpcUa_FieldKind_Structure && needsInitialization(type)) {
        for (std::size_t i = 0; i < count; ++i)
            initializeStruct(type, static_cast<char*>(first) + i * size);
    }
}

} // namespace uastack

namespace {

// Runs body and turns exceptions into status codes. The callers sit behind C function pointers and
// extern "C" functions, where an exception must not get out; with noexcept, one that did would end
// the process.
template <typename Body>
OpcUa_StatusCode apiGuard(Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return OpcUa_BadOutOfMemory;
    } catch (...) {
        return OpcUa_BadInternalError;
    }
}

// NULL, the empty string and the full URI all mean namespace 0. When this returns false, uri is
// neither NULL nor empty, and callers rely on that to pass it to strcmp or strlen.
bool isStandardUri(const char* uri)
{
    return !uri || !*uri || std::strcmp(uri, uastack::kStandardNamespaceUri) == 0;
}

// --- encoder -----------------------------------------------------------------------------------

struct EncoderContext
{
    CodecContext Codec;
    // Borrowed from the caller of Open. It has to outlive the handle, and closing the encoder does
    // not close it.
    OpcUa_Stream* Stream;
    uastack::MemoryStream* Memory;   // written in place; NULL for other streams
    // Bytes written through this handle over all calls. The message limit applies to this sum, not
    // to a single value.
    OpcUa_UInt64 Written;
    // Set by the first write that fails in the writer. Calls that only ask for a size leave it
    // alone.
    OpcUa_StatusCode Status;
};

// The common path of the write functions, in two modes. With pSize, fn runs on a writer without a
// stream, so the bytes are only counted and neither the stream, Written nor Status changes.
// Without pSize, fn writes to the stream and the context is brought up to date.
template <typename Fn>
OpcUa_StatusCode encodeCall(OpcUa_Handle h, OpcUa_Int32* pSize, Fn&& fn)
{
    auto* c = static_cast<EncoderContext*>(h);
    if (!c)
        return OpcUa_BadInvalidArgument;
    if (OpcUa_IsBad(c->Status))
        return c->Status;   // the first failure sticks
    return apiGuard([&] {
        if (pSize) {
            BinaryWriter w(c->Codec, nullptr);
            fn(w);
            OpcUa_StatusCode s = w.finish();
            *pSize = OpcUa_IsGood(s) ? OpcUa_Int32(w.written()) : 0;
            return s;
        }
        // Each call sets up its own writer, so the total so far is handed in; the message limit
        // can then be kept over many small calls.
        BinaryWriter w(c->Codec, c->Stream, c->Memory, c->Written);
        fn(w);
        OpcUa_StatusCode s = w.finish();
        // Added before the status is looked at, so the bytes of a failed write count as well.
        c->Written += w.written();
        if (OpcUa_IsBad(s))
            c->Status = s;
        return s;
    });
}

// One number into a memory stream that has room for it, within the message limit: a
// writer set up per number costs more than the number. False leaves everything as it
// was for the full path, which also decides every failure.
// The size is a constant, so the copy is a move of a register, not a call.
template <size_t n>
bool writeFixedInPlace(OpcUa_Handle h, const void* value)
{
    auto* c = static_cast<EncoderContext*>(h);
    if (!c || OpcUa_IsBad(c->Status))
        return false;
    uastack::MemoryStream* m = c->Memory;
    if (!m || m->Closed)
        return false;
    OpcUa_Buffer& b = m->Buffer;
    // The first test keeps the unsigned subtraction from wrapping: Position 10 with Size 8 would
    // otherwise look like a huge room. The last test keeps the limit: with MaxMessageLength 100
    // and Written 97, a 4-byte number gives 101 and goes to the full path.
    if (b.Size < b.Position || b.Size - b.Position < n || c->Written + n > c->Codec.MaxMessageLength)
        return false;
    // The bytes are copied as the host holds them. The binary encoding is little-endian, so this
    // holds only where the host is too.
    std::memcpy(b.Data + b.Position, value, n);
    b.Position += OpcUa_UInt32(n);
    // EndOfData only moves forward. Writing over earlier bytes after the position was set back
    // does not cut off what follows them.
    if (b.Position > b.EndOfData)
        b.EndOfData = b.Position;
    c->Written += n;
    return true;
}

// Numeric NodeIds, the common kind, take the same way.
bool writeNumericNodeIdInPlace(OpcUa_Handle h, const OpcUa_NodeId& id)
{
    if (id.IdentifierType != OpcUa_IdentifierType_Numeric)
        return false;
    unsigned char b[7];
    // The helper picks the shortest form and returns its length. By the OPC UA rules, id 85 in
    // namespace 0 takes 2 bytes, id 1000 in namespace 1 takes 4, and id 70000 needs the full 7.
    switch (uastack::numericNodeIdBytes(id.NamespaceIndex, id.Identifier.Numeric, b)) {
    case 2: return writeFixedInPlace<2>(h, b);
    case 4: return writeFixedInPlace<4>(h, b);
    default: return writeFixedInPlace<7>(h, b);
    }
}

// Picks the fast path by kind at compile time. False means that nothing was written, either
// because the kind has no fixed size or because the stream is not ready for it, and the caller
// then takes encodeCall.
template <OpcUa_Byte Kind, typename T>
bool writeValueInPlace(OpcUa_Handle h, const T* value)
{
    if constexpr (Kind == OpcUa_Types_NodeId) {
        return writeNumericNodeIdInPlace(h, *value);
    } else if constexpr (Kind == OpcUa_Types_ExpandedNodeId) {
        // Without a URI or server index it travels as the plain NodeId.
        const bool plain = !(value->NamespaceUri.strContent && value->NamespaceUri.uLength > 0) && !value->ServerIndex;
        return plain && writeNumericNodeIdInPlace(h, value->NodeId);
    } else if constexpr (uastack::fixedWireSize(Kind) == 0) {
        return false;
    } else if constexpr (Kind == OpcUa_Types_Boolean) {
        // Any nonzero value travels as 1, so a Boolean held as 5 in memory does not reach the wire
        // as 5.
        const OpcUa_Byte b = *value ? 1 : 0;
        return writeFixedInPlace<1>(h, &b);
    } else {
        // Copies the value's leading bytes directly, so for these kinds the layout in memory has
        // to be the layout on the wire.
        return writeFixedInPlace<uastack::fixedWireSize(Kind)>(h, value);
    }
}

// Out of line: the in-place path then needs no frame of its own.
template <OpcUa_Byte Kind, typename T>
__attribute__((noinline)) OpcUa_StatusCode writeValueCall(OpcUa_Handle h, const T* value, OpcUa_Int32* pSize)
{
    return encodeCall(h, pSize, [&](BinaryWriter& w) { w.writeValue(Kind, nullptr, value); });
}

// Defines the single-value and the array function for one built-in type. The unnamed parameter is
// the field name, which the binary encoding does not carry. The fast path is skipped when pSize is
// given, because it would really write where only a size is wanted.
#define QV_ENCODER_WRITE(T)                                                                                      \
    OpcUa_StatusCode write##T(OpcUa_Handle h, const OpcUa_CharA*, const OpcUa_##T* value, OpcUa_Int32* pSize)    \
    {                                                                                                            \
        if (!value)                                                                                              \
            return OpcUa_BadInvalidArgument;                                                                     \
        if (!pSize && writeValueInPlace<OpcUa_Types_##T>(h, value))                                              \
            return OpcUa_Good;                                                                                   \
        return writeValueCall<OpcUa_Types_##T>(h, value, pSize);                                                 \
    }                                                                                                            \
    OpcUa_StatusCode write##T##Array(OpcUa_Handle h, const OpcUa_CharA*, const OpcUa_##T* array, OpcUa_Int32 n, \
                                     OpcUa_Int32* pSize)                                                         \
    {                                                                                                            \
        return encodeCall(h, pSize, [&](BinaryWriter& w) { w.writeArray(OpcUa_Types_##T, nullptr, array, n); }); \
    }
OPCUA_BUILTIN_TYPES(QV_ENCODER_WRITE)

OpcUa_StatusCode writeEncodeable(OpcUa_Handle h, const OpcUa_CharA*, const OpcUa_Void* value,
                                 OpcUa_EncodeableType* type, OpcUa_Int32* pSize)
{
    if (!value || !type)
        return OpcUa_BadInvalidArgument;
    return encodeCall(h, pSize, [&](BinaryWriter& w) { w.writeStruct(type, value); });
}

OpcUa_StatusCode writeEncodeableArray(OpcUa_Handle h, const OpcUa_CharA*, const OpcUa_Void* array, OpcUa_Int32 n,
                                      OpcUa_EncodeableType* type, OpcUa_Int32* pSize)
{
    if (!type)
        return OpcUa_BadInvalidArgument;
    return encodeCall(h, pSize, [&](BinaryWriter& w) { w.writeArray(OpcUa_FieldKind_Structure, type, array, n); });
}

// An enumeration travels as an Int32. The value is not checked against the members of an
// enumeration, since no type is passed in.
OpcUa_StatusCode writeEnumerated(OpcUa_Handle h, const OpcUa_CharA*, const OpcUa_Int32* value, OpcUa_Int32* pSize)
{
    if (!value)
        return OpcUa_BadInvalidArgument;
    if (!pSize && writeValueInPlace<OpcUa_Types_Int32>(h, value))
        return OpcUa_Good;
    return encodeCall(h, pSize, [&](BinaryWriter& w) { w.writeScalar<OpcUa_Int32>(*value); });
}

// The encoding id of the type, then its body.
void writeTypedMessage(BinaryWriter& w, OpcUa_UInt16 ns, const OpcUa_EncodeableType* type, const void* message)
{
    w.writeNodeIdNumeric(ns, type->BinaryEncodingTypeId);
    w.writeStruct(type, message);
}

// Unlike the other write functions this one has no size mode. The message starts with a NodeId, so
// the type's namespace must be known to the context's table.
OpcUa_StatusCode writeMessage(OpcUa_Handle h, const OpcUa_Void* message, OpcUa_EncodeableType* type)
{
    if (!message || !type)
        return OpcUa_BadInvalidArgument;
    auto* c = static_cast<EncoderContext*>(h);
    if (!c)
        return OpcUa_BadInvalidArgument;
    // Looked up before anything is written. A namespace that is not in the table therefore leaves
    // the stream and the sticky status as they were, and the encoder can go on.
    const OpcUa_Int32 ns = uastack::namespaceIndexOf(c->Codec.NamespaceUris, type->NamespaceUri);
    // A negative index means not found, and the NodeId carries the index in 16 bits, so 65535 is
    // the highest that can be written.
    if (ns < 0 || ns > 0xFFFF)
        return OpcUa_BadEncodingError;
    return encodeCall(h, nullptr, [&](BinaryWriter& w) { writeTypedMessage(w, OpcUa_UInt16(ns), type, message); });
}

// Checks the stream and creates the context behind the handle. Nothing is written yet. The handle
// stays NULL on failure once the arguments are there.
OpcUa_StatusCode encoderOpen(OpcUa_Encoder* e, OpcUa_OutputStream* s, OpcUa_MessageContext* ctx, OpcUa_Handle* ph)
{
    if (!e || !s || !ph)
        return OpcUa_BadInvalidArgument;
    *ph = nullptr;
    if (s->Type != OpcUa_StreamType_Output || !s->Write)
        return OpcUa_BadInvalidArgument;
    auto* c = static_cast<EncoderContext*>(OpcUa_Memory_Alloc(sizeof(EncoderContext)));
    if (!c)
        return OpcUa_BadOutOfMemory;
    *c = EncoderContext{uastack::resolveContext(ctx), s, uastack::memoryStreamOf(s), 0, OpcUa_Good};
    *ph = c;
    return OpcUa_Good;
}

// --- decoder -----------------------------------------------------------------------------------

struct DecoderContext
{
    CodecContext Codec;
    OpcUa_Stream* Stream;
    uastack::MemoryStream* Memory;   // read in place
    unsigned char* Owned;            // any other stream: its bytes, read at Open
    OpcUa_UInt32 OwnedLength;
    // Plays the part that Buffer.Position plays for a memory stream: where the next read starts.
    OpcUa_UInt32 OwnedPosition;
    // What all reads of this handle together may still allocate. Each reader gets a pointer to it,
    // so the amount is not renewed from call to call.
    OpcUa_Int64 Budget;
    OpcUa_StatusCode Status;
};

// Fills a context that may lie on the heap or on the stack. On failure it may already hold a
// block, so callers run closeDecoder whatever the result.
OpcUa_StatusCode openDecoder(OpcUa_InputStream* s, const CodecContext& codec, DecoderContext* c)
{
    // Must come before the first return: closeDecoder frees Owned, which would otherwise be a
    // random pointer after an early failure. Zero is also the good status that decodeWith starts
    // from.
    std::memset(c, 0, sizeof(*c));
    c->Codec = codec;
    c->Stream = s;
    c->Memory = uastack::memoryStreamOf(s);
    OpcUa_UInt64 length = 0;
    if (c->Memory) {
        if (c->Memory->Closed)
            return OpcUa_BadInvalidState;
        // Counts from the current position, so a message that starts in the middle of a buffer is
        // measured without the bytes before it.
        length = c->Memory->Buffer.EndOfData - c->Memory->Buffer.Position;
    } else {
        // Streams without a buffer are read to their end once.
        const OpcUa_UInt32 chunk = 65536;
        for (;;) {
            // The chunk on both sides cancels out: the loop stops once more than MaxMessageLength
            // bytes are in. With a limit of 100000, two full chunks give 131072, the loop ends,
            // and the length test below reports the limit. An endless stream thus cannot fill the
            // memory.
            if (OpcUa_UInt64(c->OwnedLength) + chunk > OpcUa_UInt64(codec.MaxMessageLength) + chunk)
                break;
            // c->Owned is replaced only once the new block is there, so closeDecoder still has the
            // earlier one to free when this fails.
            void* p = OpcUa_Memory_ReAlloc(c->Owned, c->OwnedLength + chunk);
            if (!p)
                return OpcUa_BadOutOfMemory;
            c->Owned = static_cast<unsigned char*>(p);
            // Goes in as the room left in the chunk and comes back as the bytes delivered. Short
            // reads are fine: the next chunk starts right behind them.
            OpcUa_UInt32 count = chunk;
            OpcUa_StatusCode st = s->Read(s, c->Owned + c->OwnedLength, &count);
            // A stream may signal its end in two ways, by the status or by a good read of zero
            // bytes. Both are a normal end here.
            if (st == OpcUa_BadEndOfStream || (OpcUa_IsGood(st) && count == 0))
                break;
            if (OpcUa_IsBad(st))
                return st;
            c->OwnedLength += count;
        }
        length = c->OwnedLength;
    }
    if (length > codec.MaxMessageLength)
        return OpcUa_BadEncodingLimitsExceeded;
    // Based on the bytes really present, so a short message that claims huge arrays cannot make
    // the reader allocate without bound.
    c->Budget = uastack::allocationBudget(size_t(length));
    return OpcUa_Good;
}

// Frees the bytes but not c itself, because OpcUa_EncodeableObject_Decode keeps its context on the
// stack. Decoders opened on the heap free the record afterwards.
void closeDecoder(DecoderContext* c)
{
    OpcUa_Memory_Free(c->Owned);
    c->Owned = nullptr;
}

// The common path of the reads: set a reader on the unread bytes, run fn, and move the position on
// only if it succeeded. With Position 8 and EndOfData 20 the reader sees 12 bytes; after fn takes
// 4, Position is 12.
template <typename Fn>
OpcUa_StatusCode decodeWith(DecoderContext* c, Fn&& fn)
{
    if (!c)
        return OpcUa_BadInvalidArgument;
    // A failed read leaves no known place to go on from, so later calls on the handle repeat its
    // status.
    if (OpcUa_IsBad(c->Status))
        return c->Status;
    return apiGuard([&] {
        const unsigned char* data;
        size_t length;
        if (c->Memory) {
            // Tested at every call, since the stream belongs to the caller and can be closed
            // between two reads.
            if (c->Memory->Closed)
                return c->Status = OpcUa_BadInvalidState;
            const OpcUa_Buffer& b = c->Memory->Buffer;
            data = b.Data + b.Position;
            length = b.EndOfData - b.Position;
        } else {
            data = c->Owned + c->OwnedPosition;
            length = c->OwnedLength - c->OwnedPosition;
        }
        BinaryReader r(c->Codec, data, length, &c->Budget);
        fn(r);
        if (OpcUa_IsBad(r.status()))
            return c->Status = r.status();
        // Measured from where this call started and then added to the position, so both sources
        // are moved on in the same way.
        const OpcUa_UInt32 used = OpcUa_UInt32(r.position() - data);
        if (c->Memory)
            c->Memory->Buffer.Position += used;
        else
            c->OwnedPosition += used;
        // The cast gives all returns of the lambda the same type, which its deduced return type
        // needs.
        return OpcUa_StatusCode(OpcUa_Good);
    });
}

template <typename Fn>
OpcUa_StatusCode decodeCall(OpcUa_Handle h, Fn&& fn)
{
    return decodeWith(static_cast<DecoderContext*>(h), std::forward<Fn>(fn));
}

void resetValue(OpcUa_Byte kind, void* value)
{
    uastack::builtinOps(kind)->initialize(value);
}

void clearValue(OpcUa_Byte kind, void* value)
{
    uastack::builtinOps(kind)->clear(value);
}

// One number out of a memory stream that holds it, read in place like the writer's
// counterpart; false leaves the stream as it was for the full path.
bool readFixedInPlace(OpcUa_Handle h, void* value, size_t n)
{
    auto* c = static_cast<DecoderContext*>(h);
    if (!c || OpcUa_IsBad(c->Status) || !c->Memory || c->Memory->Closed)
        return false;
    OpcUa_Buffer& b = c->Memory->Buffer;
    // EndOfData is the bound here, not Size: bytes between the two were never written. The first
    // test guards the unsigned subtraction.
    if (b.EndOfData < b.Position || b.EndOfData - b.Position < n)
        return false;
    std::memcpy(value, b.Data + b.Position, n);
    b.Position += OpcUa_UInt32(n);
    return true;
}

// The decoder's choice of the fast path. It returns false without touching value for kinds of
// variable length or when the bytes are not there; the full path then reports the failure and
// makes it stick.
template <OpcUa_Byte Kind, typename T>
bool readNumberInPlace(OpcUa_Handle h, T* value)
{
    if constexpr (uastack::fixedWireSize(Kind) == 0) {
        return false;
    } else if constexpr (Kind == OpcUa_Types_Boolean) {
        // Read into a byte of its own so that any nonzero byte on the wire becomes exactly 1.
        OpcUa_Byte b = 0;
        if (!readFixedInPlace(h, &b, 1))
            return false;
        *value = b ? 1 : 0;
        return true;
    } else {
        // The copy fills sizeof(T) bytes from the stream. With a different size on the wire it
        // would take bytes of the next value or leave part of this one unset.
        static_assert(sizeof(T) == uastack::fixedWireSize(Kind), "a number is held as it travels");
        return readFixedInPlace(h, value, sizeof(T));
    }
}

// Defines the single and the array read for one built-in type. The value is reset before the full
// read, so that clearValue after a failure meets valid contents and not random pointers. The array
// function calls readArrayOf, so the macro can be expanded only after that one is defined.
#define QV_DECODER_READ(T)                                                                                      \
    OpcUa_StatusCode read##T(OpcUa_Handle h, const OpcUa_CharA*, OpcUa_##T* value)                              \
    {                                                                                                           \
        if (!value)                                                                                             \
            return OpcUa_BadInvalidArgument;                                                                    \
        if (readNumberInPlace<OpcUa_Types_##T>(h, value))                                                       \
            return OpcUa_Good;                                                                                  \
        resetValue(OpcUa_Types_##T, value);                                                                      \
        OpcUa_StatusCode s = decodeCall(h, [&](BinaryReader& r) { r.readValue(OpcUa_Types_##T, nullptr, value); }); \
        if (OpcUa_IsBad(s))                                                                                     \
            clearValue(OpcUa_Types_##T, value);                                                                     \
        return s;                                                                                               \
    }                                                                                                           \
    OpcUa_StatusCode read##T##Array(OpcUa_Handle h, const OpcUa_CharA*, OpcUa_##T** pArray, OpcUa_Int32* pCount) \
    {                                                                                                           \
        return readArrayOf(h, OpcUa_Types_##T, nullptr, reinterpret_cast<void**>(pArray), pCount);             \
    }

// The one array read behind the typed functions. On success the caller owns the array; on failure
// it gets NULL and 0.
OpcUa_StatusCode readArrayOf(OpcUa_Handle h, OpcUa_Byte kind, const OpcUa_EncodeableType* type, void** pArray,
                             OpcUa_Int32* pCount)
{
    if (!pArray || !pCount)
        return OpcUa_BadInvalidArgument;
    *pArray = nullptr;
    *pCount = 0;
    OpcUa_StatusCode s = decodeCall(h, [&](BinaryReader& r) { r.readArray(kind, type, pArray, pCount); });
    if (OpcUa_IsBad(s)) {
        // The reader may have filled some elements before it failed. Array and count are still as
        // it left them, so what it built is released here.
        uastack::clearArray(kind, type, *pArray, *pCount);
        *pArray = nullptr;
        *pCount = 0;
    }
    return s;
}

OPCUA_BUILTIN_TYPES(QV_DECODER_READ)

OpcUa_StatusCode readEncodeable(OpcUa_Handle h, const OpcUa_CharA*, OpcUa_EncodeableType* type, OpcUa_Void* value)
{
    if (!type || !value)
        return OpcUa_BadInvalidArgument;
    // The decoder may stop at any field. With all fields empty beforehand, clearStruct can release
    // a half-read structure.
    uastack::initializeStruct(type, value);
    OpcUa_StatusCode s = decodeCall(h, [&](BinaryReader& r) { r.readStruct(type, value); });
    if (OpcUa_IsBad(s))
        uastack::clearStruct(type, value);
    return s;
}

OpcUa_StatusCode readEncodeableArray(OpcUa_Handle h, const OpcUa_CharA*, OpcUa_EncodeableType* type,
                                     OpcUa_Void** pArray, OpcUa_Int32* pCount)
{
    if (!type)
        return OpcUa_BadInvalidArgument;
    return readArrayOf(h, OpcUa_FieldKind_Structure, type, pArray, pCount);
}

OpcUa_StatusCode readEnumerated(OpcUa_Handle h, const OpcUa_CharA*, OpcUa_Int32* value)
{
    if (!value)
        return OpcUa_BadInvalidArgument;
    if (readNumberInPlace<OpcUa_Types_Int32>(h, value))
        return OpcUa_Good;
    *value = 0;
    // Values a newer edition added pass through unchanged.
    return decodeCall(h, [&](BinaryReader& r) { *value = r.readScalar<OpcUa_Int32>(); });
}

// The encoding id, the type it names and the body; message is NULL until the
// body is being read, and left for the caller to free on failure.
void readTypedMessage(BinaryReader& r, const CodecContext& codec, OpcUa_EncodeableType*& type, void*& message,
                      const OpcUa_EncodeableType* expected = nullptr)
{
    OpcUa_NodeId id{};
    r.readNodeId(&id, false, nullptr);
    if (OpcUa_IsBad(r.status()))
        return;
    const char* uri = nullptr;
    // The namespace index comes from the message and is used as an array index below, so it is
    // checked first. Messages are named by numeric ids only; another kind may own memory, hence
    // the clear. Past this point the id owns nothing and the later returns can just leave.
    if (id.NamespaceIndex >= codec.NamespaceUris->Count || id.IdentifierType != 0) {
        OpcUa_NodeId_Clear(&id);
        r.fail(OpcUa_BadDecodingError);
        return;
    }
    // For namespace 0 the uri stays NULL, which the type lookup takes as the standard namespace.
    if (id.NamespaceIndex)
        uri = codec.NamespaceUris->Values[id.NamespaceIndex].strContent;
    // The awaited type is what the process table gives for its own id.
    if (expected && codec.KnownTypes == &OpcUa_ProxyStub_g_EncodeableTypes && id.NamespaceIndex == 0
        && isStandardUri(expected->NamespaceUri) && id.Identifier.Numeric == expected->BinaryEncodingTypeId) {
        type = const_cast<OpcUa_EncodeableType*>(expected);
    } else if (OpcUa_IsBad(OpcUa_EncodeableTypeTable_Find(codec.KnownTypes, id.Identifier.Numeric, uri, &type))
               || type->BinaryEncodingTypeId != id.Identifier.Numeric) {
        type = nullptr;
        r.fail(OpcUa_BadDecodingError);
        return;
    }
    // type is already set when message gets its block. freeFailedMessage needs that order, as it
    // clears the message by its type.
    message = OpcUa_Memory_Alloc(type->AllocationSize);
    if (!message) {
        r.fail(OpcUa_BadOutOfMemory);
        return;
    }
    uastack::initializeStruct(type, message);
    r.readStruct(type, message);
}

// A NULL message means that the failure came before the body, and there is nothing to free, even
// if type was already found.
void freeFailedMessage(OpcUa_EncodeableType* type, void* message)
{
    if (message) {
        uastack::clearStruct(type, message);
        OpcUa_Memory_Free(message);
    }
}

// Reads a message whose type is not known beforehand. On success the caller owns the message and
// needs the returned type to release it, for example with OpcUa_EncodeableObject_Delete.
OpcUa_StatusCode readMessage(OpcUa_Handle h, OpcUa_EncodeableType** ppType, OpcUa_Void** ppMessage)
{
    if (!ppType || !ppMessage)
        return OpcUa_BadInvalidArgument;
    *ppType = nullptr;
    *ppMessage = nullptr;
    auto* c = static_cast<DecoderContext*>(h);
    OpcUa_EncodeableType* type = nullptr;
    void* message = nullptr;
    // The lambda uses c without a test of its own: decodeWith returns for a NULL handle before
    // running it.
    OpcUa_StatusCode s =
        decodeWith(c, [&](BinaryReader& r) { readTypedMessage(r, c->Codec, type, message); });
    if (OpcUa_IsBad(s)) {
        freeFailedMessage(type, message);
        return s;
    }
    *ppType = type;
    *ppMessage = message;
    return OpcUa_Good;
}

// For a stream that is not a memory stream, opening already reads it to its end. Failures of that
// stream and an overlong message therefore show here and not at the first read.
OpcUa_StatusCode decoderOpen(OpcUa_Decoder* d, OpcUa_InputStream* s, OpcUa_MessageContext* ctx, OpcUa_Handle* ph)
{
    if (!d || !s || !ph)
        return OpcUa_BadInvalidArgument;
    *ph = nullptr;
    if (s->Type != OpcUa_StreamType_Input || !s->Read)
        return OpcUa_BadInvalidArgument;
    auto* c = static_cast<DecoderContext*>(OpcUa_Memory_Alloc(sizeof(DecoderContext)));
    if (!c)
        return OpcUa_BadOutOfMemory;
    OpcUa_StatusCode status = openDecoder(s, uastack::resolveContext(ctx), c);
    if (OpcUa_IsBad(status)) {
        // The bytes read before the failure hang on the context, so they go first and the record
        // after them.
        closeDecoder(c);
        OpcUa_Memory_Free(c);
        return status;
    }
    *ph = c;
    return OpcUa_Good;
}

// --- type tables -----------------------------------------------------------------------------

bool sameNamespace(const OpcUa_EncodeableType* type, const char* uri)
{
    // NULL and the full standard URI count as the same namespace. If neither side is standard,
    // both are real strings and can be compared.
    const bool a = isStandardUri(type->NamespaceUri), b = isStandardUri(uri);
    if (a || b)
        return a == b;
    return std::strcmp(type->NamespaceUri, uri) == 0;
}

} // namespace

namespace uastack {

// Writes one message without an encoder handle. It accepts memory streams only, because it starts
// the buffer over for each message.
OpcUa_StatusCode writeWholeMessage(const CodecContext& ctx, OpcUa_Stream* stream, const OpcUa_EncodeableType* type,
                                   const void* message)
{
    MemoryStream* memory = memoryStreamOf(stream);
    if (!memory || memory->Closed || !type || !message)
        return OpcUa_BadInvalidArgument;
    OpcUa_Buffer& b = memory->Buffer;
    // Whatever the buffer held is dropped, also when the namespace lookup below fails.
    b.Position = b.EndOfData = 0;
    const OpcUa_Int32 ns = namespaceIndexOf(ctx.NamespaceUris, type->NamespaceUri);
    if (ns < 0 || ns > 0xFFFF)
        return OpcUa_BadEncodingError;
    const OpcUa_StatusCode s = apiGuard([&] {
        BinaryWriter w(ctx, stream, memory, 0);
        writeTypedMessage(w, OpcUa_UInt16(ns), type, message);
        return w.finish();
    });
    if (OpcUa_IsBad(s))
        b.Position = b.EndOfData = 0;   // nothing of the failed message is left for the next
    return s;
}

// The counterpart for a complete block of bytes, which stays the caller's. The output pointers
// must not be NULL. On success the message belongs to the caller; on failure both outputs are
// NULL.
OpcUa_StatusCode readWholeMessage(const CodecContext& ctx, const unsigned char* data, size_t length,
                                  OpcUa_EncodeableType** ppType, void** ppMessage, const OpcUa_EncodeableType* expected)
{
    *ppType = nullptr;
    *ppMessage = nullptr;
    if (length > ctx.MaxMessageLength)
        return OpcUa_BadEncodingLimitsExceeded;
    OpcUa_EncodeableType* type = nullptr;
    void* message = nullptr;
    // Each message gets its own allowance, worked out from its length.
    OpcUa_Int64 budget = allocationBudget(length);
    const OpcUa_StatusCode s = apiGuard([&] {
        BinaryReader r(ctx, data, length, &budget);
        readTypedMessage(r, ctx, type, message, expected);
        return r.status();
    });
    if (OpcUa_IsBad(s)) {
        freeFailedMessage(type, message);
        return s;
    }
    *ppType = type;
    *ppMessage = message;
    return OpcUa_Good;
}

} // namespace uastack

extern "C" {

OpcUa_StatusCode OpcUa_BinaryEncoder_Create(OpcUa_Encoder** pp)
{
    if (!pp)
        return OpcUa_BadInvalidArgument;
    *pp = static_cast<OpcUa_Encoder*>(OpcUa_Memory_Alloc(sizeof(OpcUa_Encoder)));
    if (!*pp)
        return OpcUa_BadOutOfMemory;
    OpcUa_Encoder& e = **pp;
    // Any function pointer that is not set below stays NULL instead of pointing anywhere.
    std::memset(&e, 0, sizeof(e));
    e.EncoderType = OpcUa_EncoderType_Binary;
    e.Open = encoderOpen;
// Relies on the naming of the generated functions: for Int32 it sets WriteInt32 to writeInt32 and
// WriteInt32Array to writeInt32Array. A type added to the list gets its functions and its table
// entries together.
#define QV_SET_WRITE(T) e.Write##T = write##T; e.Write##T##Array = write##T##Array;
    OPCUA_BUILTIN_TYPES(QV_SET_WRITE)
#undef QV_SET_WRITE
    e.WriteEncodeable = writeEncodeable;
    e.WriteEncodeableArray = writeEncodeableArray;
    e.WriteEnumerated = writeEnumerated;
    e.WriteMessage = writeMessage;
    return OpcUa_Good;
}

// Frees the context only. It does not report an earlier write failure; the caller learns of that
// from the write calls.
OpcUa_Void OpcUa_Encoder_Close(OpcUa_Encoder*, OpcUa_Handle* phCtx)
{
    if (phCtx) {
        OpcUa_Memory_Free(*phCtx);
        *phCtx = nullptr;
    }
}

OpcUa_Void OpcUa_Encoder_Delete(OpcUa_Encoder** pp)
{
    if (pp) {
        OpcUa_Memory_Free(*pp);
        *pp = nullptr;
    }
}

OpcUa_StatusCode OpcUa_BinaryDecoder_Create(OpcUa_Decoder** pp)
{
    if (!pp)
        return OpcUa_BadInvalidArgument;
    *pp = static_cast<OpcUa_Decoder*>(OpcUa_Memory_Alloc(sizeof(OpcUa_Decoder)));
    if (!*pp)
        return OpcUa_BadOutOfMemory;
    OpcUa_Decoder& d = **pp;
    std::memset(&d, 0, sizeof(d));
    d.DecoderType = OpcUa_EncoderType_Binary;
    d.Open = decoderOpen;
// As on the encoder's side, one list drives both the definitions and the table, so the two cannot
// drift apart.
#define QV_SET_READ(T) d.Read##T = read##T; d.Read##T##Array = read##T##Array;
    OPCUA_BUILTIN_TYPES(QV_SET_READ)
#undef QV_SET_READ
    d.ReadEncodeable = readEncodeable;
    d.ReadEncodeableArray = readEncodeableArray;
    d.ReadEnumerated = readEnumerated;
    d.ReadMessage = readMessage;
    return OpcUa_Good;
}

OpcUa_Void OpcUa_Decoder_Close(OpcUa_Decoder*, OpcUa_Handle* phCtx)
{
    // closeDecoder looks into the context, so a handle that is NULL or already closed must stop
    // here. The tested order lets a caller close twice.
    if (phCtx && *phCtx) {
        closeDecoder(static_cast<DecoderContext*>(*phCtx));
        OpcUa_Memory_Free(*phCtx);
        *phCtx = nullptr;
    }
}

OpcUa_Void OpcUa_Decoder_Delete(OpcUa_Decoder** pp)
{
    if (pp) {
        OpcUa_Memory_Free(*pp);
        *pp = nullptr;
    }
}

// Sets the default limits by resolving no context at all, so they are kept in one place. Both
// tables start as NULL.
OpcUa_Void OpcUa_MessageContext_Initialize(OpcUa_MessageContext* c)
{
    if (!c)
        return;
    const CodecContext d = uastack::resolveContext(nullptr);
    c->NamespaceUris = nullptr;
    c->KnownTypes = nullptr;
    c->MaxArrayLength = d.MaxArrayLength;
    c->MaxStringLength = d.MaxStringLength;
    c->MaxByteStringLength = d.MaxByteStringLength;
    c->MaxMessageLength = d.MaxMessageLength;
    c->MaxAlloc = d.MaxAlloc;
    c->MaxRecursionDepth = d.MaxRecursionDepth;
}

// The tables in a context are borrowed, so clearing only drops the pointers. Whoever made the
// tables clears them.
OpcUa_Void OpcUa_MessageContext_Clear(OpcUa_MessageContext* c)
{
    OpcUa_MessageContext_Initialize(c);
}

// Forgets the contents without freeing them, so it is meant for a table that holds nothing yet. A
// table in use goes through OpcUa_StringTable_Clear.
OpcUa_Void OpcUa_StringTable_Initialize(OpcUa_StringTable* t)
{
    if (t && t != &OpcUa_ProxyStub_g_NamespaceUris)
        std::memset(t, 0, sizeof(*t));
}

OpcUa_Void OpcUa_StringTable_Clear(OpcUa_StringTable* t)
{
    if (!t || t == &OpcUa_ProxyStub_g_NamespaceUris)
        return;   // the process table is constant
    for (OpcUa_UInt32 i = 0; i < t->Count; ++i)
        OpcUa_String_Clear(&t->Values[i]);
    OpcUa_Memory_Free(t->Values);
    std::memset(t, 0, sizeof(*t));
}

// Appends copies in the given order, without looking for duplicates: a string's place in a
// namespace table is its index, so each one given gets its own. Either all are added or the count
// stays as it was.
OpcUa_StatusCode OpcUa_StringTable_AddStrings(OpcUa_StringTable* t, const OpcUa_String* strings, OpcUa_UInt32 count)
{
    if (!t || (!strings && count) || t == &OpcUa_ProxyStub_g_NamespaceUris)
        return OpcUa_BadInvalidArgument;
    if (count == 0)
        return OpcUa_Good;
    // Added in 64 bits so that the sum cannot wrap. The bound of 16777215 entries also keeps the
    // doubled capacity below in the range of 32 bits.
    if (OpcUa_UInt64(t->Count) + count > 0xFFFFFFu)
        return OpcUa_BadOutOfMemory;
    if (t->Count + count > t->Capacity) {
        // At least doubles, so adding one by one does not reallocate each time. With Count 3,
        // Capacity 4 and 2 new strings, 5 are needed and max(5, 8) gives 8.
        const OpcUa_UInt32 capacity = std::max(t->Count + count, t->Capacity * 2);
        void* p = OpcUa_Memory_ReAlloc(t->Values, OpcUa_UInt32(capacity * sizeof(OpcUa_String)));
        if (!p)
            return OpcUa_BadOutOfMemory;
        // The array may have moved; pointers to entries taken before this call are no longer
        // valid.
        t->Values = static_cast<OpcUa_String*>(p);
        t->Capacity = capacity;
    }
    for (OpcUa_UInt32 i = 0; i < count; ++i) {
        OpcUa_String_Initialize(&t->Values[t->Count + i]);
        OpcUa_StatusCode s = OpcUa_String_CopyTo(&strings[i], &t->Values[t->Count + i]);
        if (OpcUa_IsBad(s)) {
            // Takes back the copies made before the failing one. Count has not been raised yet, so
            // the table reads as before, though its capacity may have grown.
            for (OpcUa_UInt32 k = 0; k < i; ++k)
                OpcUa_String_Clear(&t->Values[t->Count + k]);
            return s;
        }
    }
    t->Count += count;
    return OpcUa_Good;
}

OpcUa_Void OpcUa_EncodeableTypeTable_Initialize(OpcUa_EncodeableTypeTable* t)
{
    if (t && t != &OpcUa_ProxyStub_g_EncodeableTypes)
        std::memset(t, 0, sizeof(*t));
}

OpcUa_Void OpcUa_EncodeableTypeTable_Clear(OpcUa_EncodeableTypeTable* t)
{
    if (!t || t == &OpcUa_ProxyStub_g_EncodeableTypes)
        return;
    const auto* index = static_cast<const uastack::TypeIndex*>(t->Index);
    // Only AddTypes makes owned indexes, and it also allocated Types. In other tables both belong
    // to someone else. The type descriptions themselves are never freed, and the entries go with
    // the index because they share its block.
    if (index && index->Owned) {
        OpcUa_Memory_Free(t->Types);
        OpcUa_Memory_Free(const_cast<uastack::TypeIndex*>(index));
    }
    std::memset(t, 0, sizeof(*t));
}

// Builds a new list and a new index beside the old ones and swaps them in at the end, so running
// out of memory leaves the table as it was. The given list ends with a NULL pointer, and the types
// in it must outlive the table.
OpcUa_StatusCode OpcUa_EncodeableTypeTable_AddTypes(OpcUa_EncodeableTypeTable* t, OpcUa_EncodeableType** types)
{
    if (!t || !types || t == &OpcUa_ProxyStub_g_EncodeableTypes)
        return OpcUa_BadInvalidArgument;
    return apiGuard([&]() -> OpcUa_StatusCode {
        OpcUa_Int32 added = 0;
        while (types[added])
            ++added;
        const OpcUa_Int32 capacity = t->Count + added;
        auto** list = static_cast<OpcUa_EncodeableType**>(
            OpcUa_Memory_Alloc(OpcUa_UInt32((capacity + 1) * sizeof(OpcUa_EncodeableType*))));
        if (!list)
            return OpcUa_BadOutOfMemory;
        OpcUa_Int32 n = 0;
        for (OpcUa_Int32 i = 0; i < t->Count; ++i)
            list[n++] = t->Types[i];
        // Compares by pointer against all that is in the list so far, including types just added.
        // A table with A that gets A, B, B ends up with n = 2, even though room was made for 4.
        for (OpcUa_Int32 i = 0; i < added; ++i)
            if (std::find(list, list + n, types[i]) == list + n)
                list[n++] = types[i];
        list[n] = nullptr;
        // One block: the index record followed by its entries.
        const size_t entries = size_t(n) * 3;
        auto* index = static_cast<uastack::TypeIndex*>(
            OpcUa_Memory_Alloc(OpcUa_UInt32(sizeof(uastack::TypeIndex) + entries * sizeof(uastack::TypeIndexEntry))));
        if (!index) {
            OpcUa_Memory_Free(list);
            return OpcUa_BadOutOfMemory;
        }
        // The rows start right behind the record in the same block, so one free releases both.
        auto* rows = reinterpret_cast<uastack::TypeIndexEntry*>(index + 1);
        OpcUa_Int32 rowCount = 0;
        for (OpcUa_Int32 i = 0; i < n; ++i)
            for (OpcUa_UInt32 id : {list[i]->TypeId, list[i]->BinaryEncodingTypeId, list[i]->XmlEncodingTypeId})
                if (id)
                    rows[rowCount++] = uastack::TypeIndexEntry{id, list[i]};
        // Find needs the rows sorted for its binary search. Being stable, the sort keeps types
        // that share an id in the order of the list, so the first one added is found first.
        std::stable_sort(rows, rows + rowCount, [](const auto& a, const auto& b) { return a.Id < b.Id; });
        index->Count = rowCount;
        index->Entries = rows;
        index->Owned = true;
        // Comes only now, when the old types have been copied and nothing can fail any more. It
        // also frees the former list and index if AddTypes had made them.
        OpcUa_EncodeableTypeTable_Clear(t);
        t->Count = n;
        t->Types = list;
        t->Index = index;
        return OpcUa_Good;
    });
}

// Finds a type by any of its three ids within a namespace. The result still belongs to whoever
// supplied it and must not be freed.
OpcUa_StatusCode OpcUa_EncodeableTypeTable_Find(OpcUa_EncodeableTypeTable* t, OpcUa_UInt32 id,
                                                const OpcUa_CharA* namespaceUri, OpcUa_EncodeableType** ppType)
{
    if (!t || !ppType)
        return OpcUa_BadInvalidArgument;
    *ppType = nullptr;
    const auto* index = static_cast<const uastack::TypeIndex*>(t->Index);
    if (index) {
        const uastack::TypeIndexEntry* end = index->Entries + index->Count;
        const uastack::TypeIndexEntry* it = std::lower_bound(
            index->Entries, end, id, [](const uastack::TypeIndexEntry& e, OpcUa_UInt32 v) { return e.Id < v; });
        // Ids are unique only within a namespace. lower_bound gives the first row with the id, and
        // the walk goes on over equal ids until the namespace fits as well.
        for (; it != end && it->Id == id; ++it) {
            if (sameNamespace(it->Type, namespaceUri)) {
                *ppType = it->Type;
                return OpcUa_Good;
            }
        }
        return OpcUa_BadNotFound;
    }
    // A table filled in by hand may have no index; it is then searched from front to back with the
    // same matching rules.
    for (OpcUa_Int32 i = 0; i < t->Count && t->Types; ++i) {
        OpcUa_EncodeableType* type = t->Types[i];
        if (type && (type->TypeId == id || type->BinaryEncodingTypeId == id || type->XmlEncodingTypeId == id)
            && sameNamespace(type, namespaceUri)) {
            *ppType = type;
            return OpcUa_Good;
        }
    }
    return OpcUa_BadNotFound;
}

OpcUa_StatusCode OpcUa_EncodeableObject_Create(OpcUa_EncodeableType* type, OpcUa_Void** ppObject)
{
    if (!type || !ppObject)
        return OpcUa_BadInvalidArgument;
    *ppObject = OpcUa_Memory_Alloc(type->AllocationSize);
    if (!*ppObject)
        return OpcUa_BadOutOfMemory;
    uastack::initializeStruct(type, *ppObject);
    return OpcUa_Good;
}

OpcUa_Void OpcUa_EncodeableObject_Delete(OpcUa_EncodeableType* type, OpcUa_Void** ppObject)
{
    if (!type || !ppObject || !*ppObject)
        return;
    // Freed next: what the object owns goes, its fields are not emptied first.
    uastack::releaseElement(OpcUa_FieldKind_Structure, type, *ppObject);
    OpcUa_Memory_Free(*ppObject);
    *ppObject = nullptr;
}

// Creates an object inside an extension object. The extension object owns it, and *ppObject is a
// second pointer for filling it in, so it must not be deleted separately.
OpcUa_StatusCode OpcUa_EncodeableObject_CreateExtension(OpcUa_EncodeableType* type, OpcUa_ExtensionObject* ext,
                                                        OpcUa_Void** ppObject)
{
    if (!type || !ext || !ppObject)
        return OpcUa_BadInvalidArgument;
    *ppObject = nullptr;
    // Releases the former body and id first. If creating the object fails, the extension object is
    // left empty.
    OpcUa_ExtensionObject_Clear(ext);
    void* object = nullptr;
    OpcUa_StatusCode s = OpcUa_EncodeableObject_Create(type, &object);
    if (OpcUa_IsBad(s))
        return s;
    if (!isStandardUri(type->NamespaceUri)) {
        // A view on the type's own string, made only to be copied. It owns nothing and must not be
        // cleared.
        OpcUa_String uri{};
        uri.uLength = OpcUa_UInt32(std::strlen(type->NamespaceUri));
        uri.strContent = const_cast<OpcUa_CharA*>(type->NamespaceUri);
        s = OpcUa_String_CopyTo(&uri, &ext->TypeId.NamespaceUri);
        if (OpcUa_IsBad(s)) {
            // The object is not yet tied to the extension object at this point, so it has to be
            // deleted here.
            OpcUa_EncodeableObject_Delete(type, &object);
            return s;
        }
        // The index is only a help from the process table. If the namespace is not in it, the
        // index is 0 and the URI copied above tells the namespace.
        const OpcUa_Int32 ns = uastack::namespaceIndexOf(&OpcUa_ProxyStub_g_NamespaceUris, type->NamespaceUri);
        ext->TypeId.NodeId.NamespaceIndex = OpcUa_UInt16(ns > 0 ? ns : 0);
    }
    ext->TypeId.NodeId.IdentifierType = 0;
    ext->TypeId.NodeId.Identifier.Numeric = type->BinaryEncodingTypeId;
    ext->Encoding = OpcUa_ExtensionObjectEncoding_EncodeableObject;
    ext->Body.EncodeableObject.Object = object;
    ext->Body.EncodeableObject.Type = type;
    *ppObject = object;
    return OpcUa_Good;
}

// Writes the bare body without a type id in front, so the reader has to know the type already, as
// OpcUa_EncodeableObject_Decode does through its argument.
OpcUa_StatusCode OpcUa_EncodeableObject_Encode(OpcUa_EncodeableType* type, const OpcUa_Void* obj,
                                               OpcUa_MessageContext* ctx, OpcUa_OutputStream* s)
{
    if (!type || !obj || !s || s->Type != OpcUa_StreamType_Output)
        return OpcUa_BadInvalidArgument;
    return apiGuard([&] {
        const CodecContext codec = uastack::resolveContext(ctx);
        BinaryWriter w(codec, s);
        w.writeStruct(type, obj);
        return w.finish();
    });
}

// Reads a bare body into an object the caller supplies. Unlike readEncodeable it does not
// initialize the object, so the caller must have done so; on failure the fields are cleared but
// the object's own memory stays with the caller.
OpcUa_StatusCode OpcUa_EncodeableObject_Decode(OpcUa_EncodeableType* type, OpcUa_InputStream* s,
                                               OpcUa_StringTable* namespaceUris, OpcUa_Void* obj)
{
    if (!type || !obj || !s || s->Type != OpcUa_StreamType_Input)
        return OpcUa_BadInvalidArgument;
    return apiGuard([&] {
        OpcUa_MessageContext ctx;
        OpcUa_MessageContext_Initialize(&ctx);
        // Only the namespace table comes from the caller; the limits are the defaults.
        ctx.NamespaceUris = namespaceUris;
        DecoderContext c;
        OpcUa_StatusCode status = openDecoder(s, uastack::resolveContext(&ctx), &c);
        if (OpcUa_IsGood(status))
            status = decodeWith(&c, [&](BinaryReader& r) { r.readStruct(type, obj); });
        // Runs after a failed open as well, since some bytes may have been read by then.
        closeDecoder(&c);
        if (OpcUa_IsBad(status))
            uastack::clearStruct(type, obj);
        return status;
    });
}

} // extern "C"
