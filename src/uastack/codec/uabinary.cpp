/*
 * Turns OPC UA values into the binary wire form and back, driven by built-in kinds and by field
 * descriptors for structures. BinaryWriter appends at m_cur and drops into grow() when its window
 * runs out; grow() then extends a memory stream, flushes a staging buffer or just counts.
 * BinaryReader walks a byte range, takes memory for decoded content through allocate() and links
 * it into objects the caller has initialised. Both sides keep the first bad status and close their
 * window on failure, so code may go on calling without testing each step. A successful enter()
 * raises m_depth and the same method lowers it again. After the last write to a plain stream,
 * finishStream() has to push out what is still staged.
 */
#include "uabinary_p.h"

#include "builtins_p.h"
#include "uaencodeable_p.h"
#include "uastream_p.h"
#include "proxystub_p.h"

#include <uastack/opcua_memory.h>
#include <uastack/opcua_trace.h>

#include <opcua_types.h>

#include <array>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the wire is little-endian and copied as it stands");

namespace uastack {

namespace {

// Applies when the message context is missing or leaves its own depth at zero.
const OpcUa_UInt32 kDefaultMaxRecursionDepth = 100;
// Starting size in bytes; grow() doubles it when a single write does not fit or when bytes must be
// held for a pending length.
const size_t kStagingSize = 8192;

// Kinds whose in-memory array is the wire array byte for byte (a Boolean's byte may
// hold any non-zero value).
bool isBlittable(OpcUa_Byte kind)
{
    // Boolean has a fixed size on the wire but is left out because a stored 2 has to go out as 1,
    // which a plain copy would not do.
    return kind != OpcUa_Types_Boolean && fixedWireSize(kind) != 0;
}

// Elements of a matrix: every dimension in [0, max], the product in 64 bits and
// at most max. Encoder and decoder share the rule so that what decodes encodes.
bool matrixElements(const OpcUa_Int32* dims, OpcUa_Int32 n, OpcUa_UInt32 max, OpcUa_UInt64* out)
{
    if (n <= 0 || !dims)
        return false;
    // Two passes, so that a zero anywhere makes the product 0 before anything is multiplied. With
    // max 100000, {70000, 70000, 0} is accepted as 0 elements; a single running product would
    // reject it at the second dimension.
    OpcUa_UInt64 product = 1;
    for (OpcUa_Int32 i = 0; i < n; ++i) {
        if (dims[i] < 0 || OpcUa_UInt32(dims[i]) > max)
            return false;
        if (dims[i] == 0)
            product = 0;
    }
    for (OpcUa_Int32 i = 0; i < n && product != 0; ++i) {
        // Cannot wrap: the product so far and the next dimension are both at most max, a 32-bit
        // number, so the result fits in 64 bits before it is compared.
        product *= OpcUa_UInt64(dims[i]);
        if (product > max)
            return false;
    }
    *out = product;
    return true;
}

inline const char* text(const OpcUa_String& s)
{
    return s.strContent;
}

} // namespace

CodecContext resolveContext(const OpcUa_MessageContext* c)
{
    // A null context, or a member left null or zero, falls back to the process-wide value. Zero
    // therefore means "use the default" and cannot express "no limit" or "nothing allowed". The
    // two tables are borrowed by pointer, so they must outlive the returned context.
    CodecContext r{};
    const CodecLimits limits = codecLimits();
    r.NamespaceUris = c && c->NamespaceUris ? c->NamespaceUris : &OpcUa_ProxyStub_g_NamespaceUris;
    r.KnownTypes = c && c->KnownTypes ? c->KnownTypes : &OpcUa_ProxyStub_g_EncodeableTypes;
    r.MaxArrayLength = c && c->MaxArrayLength ? c->MaxArrayLength : limits.maxArrayLength;
    r.MaxStringLength = c && c->MaxStringLength ? c->MaxStringLength : limits.maxStringLength;
    r.MaxByteStringLength = c && c->MaxByteStringLength ? c->MaxByteStringLength : limits.maxByteStringLength;
    r.MaxMessageLength = c && c->MaxMessageLength ? c->MaxMessageLength : limits.maxMessageSize;
    r.MaxAlloc = c && c->MaxAlloc ? c->MaxAlloc : limits.maxAlloc;
    r.MaxRecursionDepth = c && c->MaxRecursionDepth ? c->MaxRecursionDepth : kDefaultMaxRecursionDepth;
    return r;
}

OpcUa_Int32 namespaceIndexOf(const OpcUa_StringTable* table, const char* uri)
{
    // A missing URI counts as the standard namespace, and index 0 is returned without looking at
    // the table, so this works even with a null table.
    if (!uri || !*uri || std::strcmp(uri, kStandardNamespaceUri) == 0)
        return 0;
    const size_t n = std::strlen(uri);
    // Lengths are compared before bytes, so a URI that is merely a prefix of an entry does not
    // match. When an entry occurs twice the lower index wins.
    for (OpcUa_UInt32 i = 0; table && i < table->Count; ++i) {
        const OpcUa_String& s = table->Values[i];
        if (s.strContent && s.uLength == n && std::memcmp(s.strContent, uri, n) == 0)
            return OpcUa_Int32(i);
    }
    // Callers have to test for this before narrowing to 16 bits, where -1 would become 65535.
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Writer

BinaryWriter::BinaryWriter(const CodecContext& ctx, OpcUa_Stream* stream, OpcUa_UInt64 alreadyWritten)
    : BinaryWriter(ctx, stream, memoryStreamOf(stream), alreadyWritten)
{
}

void BinaryWriter::openStaging()
{
    // Without a stream nothing is delivered: the same buffer is filled and dropped again, and the
    // running offsets give the size.
    m_mode = m_stream ? Mode::Stream : Mode::Count;
    m_own = static_cast<unsigned char*>(OpcUa_Memory_Alloc(kStagingSize));
    if (!m_own) {
        fail(OpcUa_BadOutOfMemory);
        return;
    }
    m_ownSize = kStagingSize;
    m_base = m_cur = m_own;
    setEnd(m_own + m_ownSize);
}

void BinaryWriter::fail(OpcUa_StatusCode status)
{
    // Later failures are usually consequences of the first, so the first status is the one kept.
    if (OpcUa_IsGood(m_status))
        m_status = status;
    m_end = m_cur;   // every later write takes the slow path and stops there
}

// Slow path of a write that needs `need` more bytes at m_cur. On true the window has room for
// them; on false the status is already bad. m_base and m_cur may both change, so no pointer into
// the buffer may be held across a write.
bool BinaryWriter::grow(size_t need)
{
    if (OpcUa_IsBad(m_status))
        return false;
    const OpcUa_UInt64 used = m_flushed + OpcUa_UInt64(m_cur - m_base);
    // The limit covers the whole message and not just this writer's share. With m_earlier 100,
    // used 50, m_start 10 and need 20, the sum tested is 100 + 40 + 20 = 160.
    if (m_earlier + (used - m_start) + need > m_ctx.MaxMessageLength) {
        fail(OpcUa_BadEncodingLimitsExceeded);
        return false;
    }
    if (m_mode == Mode::Memory) {
        OpcUa_Buffer& b = m_memory->Buffer;
        // The position is saved as an offset because reserving may move the block; m_base and
        // m_cur are rebuilt from the buffer afterwards.
        const size_t pos = size_t(m_cur - m_base);
        OpcUa_StatusCode s = reserveBuffer(b, pos + need);
        if (OpcUa_IsBad(s)) {
            fail(s);
            return false;
        }
        m_base = b.Data;
        m_cur = b.Data + pos;
        setEnd(b.Data + b.Size);
        return true;
    }
    const size_t held = size_t(m_cur - m_base);
    // A stream may be flushed only while no length is waiting to be patched, since bytes handed to
    // it cannot be changed any more. Counting sends nothing out, so it empties the buffer
    // regardless.
    if (m_mode == Mode::Count || m_pendingPatches == 0) {
        if (m_mode == Mode::Stream && held) {
            OpcUa_StatusCode s = m_stream->Write(m_stream, m_base, OpcUa_UInt32(held));
            if (OpcUa_IsBad(s)) {
                fail(s);
                return false;
            }
        }
        // Advancing m_flushed by what leaves the buffer keeps m_flushed + (m_cur - m_base) an
        // absolute offset, which mark() and the length calculations depend on.
        m_flushed += held;
        m_cur = m_base;
        // A request larger than the whole buffer falls through to the enlargement below, with
        // nothing left to keep.
        if (need <= m_ownSize) {
            setEnd(m_base + m_ownSize);
            return true;
        }
    }
    // Keep the bytes a length still has to be patched into.
    size_t size = m_ownSize * 2;
    // Zero after a flush, otherwise everything held back for a patch.
    const size_t kept = size_t(m_cur - m_base);
    // Doubling until both parts fit: with a buffer of 8192, 8000 bytes kept and 20000 needed, the
    // size goes from 16384 to 32768.
    while (size < kept + need)
        size *= 2;
    // The allocator takes a 32-bit size, so a larger value would be cut down by the cast below and
    // the window would claim more than was allocated.
    if (size > 0xFFFFFFFFu) {
        fail(OpcUa_BadEncodingLimitsExceeded);
        return false;
    }
    // The result goes into a local first, so that on failure m_own still refers to the block it
    // had.
    void* p = OpcUa_Memory_ReAlloc(m_own, OpcUa_UInt32(size));
    if (!p) {
        fail(OpcUa_BadOutOfMemory);
        return false;
    }
    m_own = m_base = static_cast<unsigned char*>(p);
    m_cur = m_base + kept;
    m_ownSize = size;
    setEnd(m_base + size);
    return true;
}

void BinaryWriter::finishStream()
{
    // Does nothing for a memory stream, when counting or after a failure. It flushes without
    // looking at m_pendingPatches, so every mark() must have been patched by now. A message that
    // failed late may already have sent its earlier blocks.
    if (m_mode == Mode::Stream && OpcUa_IsGood(m_status) && m_cur != m_base) {
        OpcUa_StatusCode s = m_stream->Write(m_stream, m_base, OpcUa_UInt32(m_cur - m_base));
        if (OpcUa_IsBad(s))
            fail(s);
        m_flushed += OpcUa_UInt64(m_cur - m_base);
        m_cur = m_base;
    }
}

// Reserves four bytes for a length that is known only later and returns their absolute offset,
// which stays valid when the buffer moves or grows. Each call needs one matching patchInt32();
// until then a stream's staging buffer grows instead of flushing. A counter is used because
// structures with marks of their own can nest.
OpcUa_UInt64 BinaryWriter::mark()
{
    ++m_pendingPatches;
    const OpcUa_UInt64 at = m_flushed + OpcUa_UInt64(m_cur - m_base);
    writeScalar<OpcUa_Int32>(0);
    return at;
}

void BinaryWriter::patchInt32(OpcUa_UInt64 at, OpcUa_Int32 value)
{
    // Lowered even after a failure, so the counter stays paired with mark().
    --m_pendingPatches;
    // In stream mode the placeholder is still held, because nothing is flushed while a patch is
    // pending. When counting it may be gone: with m_flushed at 8192, a mark at 8000 is skipped, as
    // its value would not affect the size.
    if (OpcUa_IsGood(m_status) && at >= m_flushed)   // counting drops what it has seen
        std::memcpy(m_base + (at - m_flushed), &value, sizeof(value));
}

void BinaryWriter::writeByteString(const OpcUa_ByteString* b, OpcUa_UInt32 limit)
{
    // Null and empty stay distinct on the wire: a null pointer or negative length gives -1, a
    // length of 0 gives 0 even when Data is null.
    if (!b || b->Length < 0) {
        writeScalar<OpcUa_Int32>(-1);
        return;
    }
    // The limit is passed in because XML bodies share this layout but are held to MaxStringLength.
    if (OpcUa_UInt32(b->Length) > limit) {
        fail(OpcUa_BadEncodingLimitsExceeded);
        return;
    }
    if (b->Length > 0 && !b->Data) {
        fail(OpcUa_BadInvalidArgument);
        return;
    }
    writeScalar<OpcUa_Int32>(b->Length);
    writeBytes(b->Data, size_t(b->Length));
}

// extraFlags occupies the two top bits of the encoding byte, which an expanded node id uses to
// announce a URI (0x80) and a server index (0x40). A plain node id must pass 0, because the reader
// rejects those bits there.
void BinaryWriter::writeNodeId(const OpcUa_NodeId* id, OpcUa_Byte extraFlags)
{
    static const OpcUa_NodeId kNull{};
    if (!id)
        id = &kNull;
    switch (id->IdentifierType) {
    case 0:
        // The shortest form; an expanded id with a URI or server index keeps the full
        // numeric form, which is what peers write there (any form decodes).
        if (extraFlags == 0) {
            writeNodeIdNumeric(id->NamespaceIndex, id->Identifier.Numeric);
        } else {
            // With a URI present the byte becomes 0x82, followed by a 16-bit namespace and a
            // 32-bit identifier.
            writeScalar<OpcUa_Byte>(OpcUa_Byte(0x02 | extraFlags));
            writeScalar<OpcUa_UInt16>(id->NamespaceIndex);
            writeScalar<OpcUa_UInt32>(id->Identifier.Numeric);
        }
        break;
    case 1:
        writeScalar<OpcUa_Byte>(OpcUa_Byte(0x03 | extraFlags));
        writeScalar<OpcUa_UInt16>(id->NamespaceIndex);
        writeString(&id->Identifier.String);
        break;
    case 2: {
        writeScalar<OpcUa_Byte>(OpcUa_Byte(0x04 | extraFlags));
        writeScalar<OpcUa_UInt16>(id->NamespaceIndex);
        static const OpcUa_Guid kNullGuid{};
        // The identifier holds its Guid by pointer; a null pointer goes out as the all-zero Guid,
        // since writeValue() is given the Guid itself.
        writeValue(OpcUa_Types_Guid, nullptr, id->Identifier.Guid ? id->Identifier.Guid : &kNullGuid);
        break;
    }
    case 3:
        writeScalar<OpcUa_Byte>(OpcUa_Byte(0x05 | extraFlags));
        writeScalar<OpcUa_UInt16>(id->NamespaceIndex);
        writeByteString(&id->Identifier.ByteString, m_ctx.MaxByteStringLength);
        break;
    default: fail(OpcUa_BadEncodingError); break;
    }
}

void BinaryWriter::writeExpandedNodeId(const OpcUa_ExpandedNodeId* id)
{
    static const OpcUa_ExpandedNodeId kNull{};
    if (!id)
        id = &kNull;
    // The flags have to be known before the node id is written, as they travel in its first byte,
    // while the URI and server index follow after it in this order. An empty URI and server index
    // 0 are simply left out.
    const bool hasUri = id->NamespaceUri.strContent && id->NamespaceUri.uLength > 0;
    const OpcUa_Byte flags = OpcUa_Byte((hasUri ? 0x80 : 0) | (id->ServerIndex ? 0x40 : 0));
    writeNodeId(&id->NodeId, flags);
    if (hasUri)
        writeString(&id->NamespaceUri);
    if (id->ServerIndex)
        writeScalar<OpcUa_UInt32>(id->ServerIndex);
}

void BinaryWriter::writeLocalizedText(const OpcUa_LocalizedText* t)
{
    static const OpcUa_LocalizedText kNull{};
    if (!t)
        t = &kNull;
    // An empty string is treated like a null one and omitted, so the difference between the two is
    // lost on a round trip.
    const bool locale = t->Locale.strContent && t->Locale.uLength > 0;
    const bool txt = t->Text.strContent && t->Text.uLength > 0;
    writeScalar<OpcUa_Byte>(OpcUa_Byte((locale ? 1 : 0) | (txt ? 2 : 0)));
    if (locale)
        writeString(&t->Locale);
    if (txt)
        writeString(&t->Text);
}

void BinaryWriter::writeExtensionObject(const OpcUa_ExtensionObject* e)
{
    static const OpcUa_ExtensionObject kNull{};
    if (!e)
        e = &kNull;
    switch (e->Encoding) {
    case OpcUa_ExtensionObjectEncoding_EncodeableObject: {
        // For a decoded object the id on the wire comes from its type descriptor, and e->TypeId is
        // not consulted.
        const OpcUa_EncodeableType* type = e->Body.EncodeableObject.Type;
        if (!type || !e->Body.EncodeableObject.Object) {
            fail(OpcUa_BadEncodingError);
            return;
        }
        const OpcUa_Int32 ns = namespaceIndexOf(m_ctx.NamespaceUris, type->NamespaceUri);
        // The index travels in 16 bits. A URI missing from the table fails here, since the peer
        // could not resolve the type.
        if (ns < 0 || ns > 0xFFFF) {
            fail(OpcUa_BadEncodingError);
            return;
        }
        writeNodeIdNumeric(OpcUa_UInt16(ns), type->BinaryEncodingTypeId);
        writeScalar<OpcUa_Byte>(1);
        const OpcUa_UInt64 at = mark();
        // Taken after the placeholder so that the length leaves out its own four bytes. With the
        // mark at 100, `before` is 104; a body ending at 124 gives 20, stored at offset 100.
        const OpcUa_UInt64 before = m_flushed + OpcUa_UInt64(m_cur - m_base);
        writeStruct(type, e->Body.EncodeableObject.Object);
        // Both ends are absolute offsets, so the difference holds even if grow() moved or enlarged
        // the buffer while the body was written.
        const OpcUa_UInt64 length = m_flushed + OpcUa_UInt64(m_cur - m_base) - before;
        patchInt32(at, OpcUa_Int32(length));
        return;
    }
    case OpcUa_ExtensionObjectEncoding_None:
    case OpcUa_ExtensionObjectEncoding_Binary:
    case OpcUa_ExtensionObjectEncoding_Xml: {
        // A shallow copy that borrows the identifier's content; only its namespace index may be
        // changed, and it must not be cleared.
        OpcUa_NodeId typeId = e->TypeId.NodeId;
        // The type id of an extension object is a plain node id with no room for a URI, so a URI
        // is translated to its table index and takes precedence over the index stored in the id.
        if (e->TypeId.NamespaceUri.strContent && e->TypeId.NamespaceUri.uLength > 0) {
            const OpcUa_Int32 ns = namespaceIndexOf(m_ctx.NamespaceUris, text(e->TypeId.NamespaceUri));
            if (ns < 0 || ns > 0xFFFF) {
                fail(OpcUa_BadEncodingError);
                return;
            }
            typeId.NamespaceIndex = OpcUa_UInt16(ns);
        }
        writeNodeId(&typeId, 0);
        // The enumerator is written as it stands, so None, Binary and Xml must keep the wire's
        // numbers; the reader takes 1 as binary and 2 as XML.
        writeScalar<OpcUa_Byte>(OpcUa_Byte(e->Encoding));
        if (e->Encoding == OpcUa_ExtensionObjectEncoding_Binary)
            writeByteString(&e->Body.Binary, m_ctx.MaxByteStringLength);
        else if (e->Encoding == OpcUa_ExtensionObjectEncoding_Xml)
            writeByteString(&e->Body.Xml, m_ctx.MaxStringLength);
        return;
    }
    default: fail(OpcUa_BadEncodingError); return;
    }
}

void BinaryWriter::writeDataValue(const OpcUa_DataValue* dv)
{
    if (!dv) {
        writeScalar<OpcUa_Byte>(0);
        return;
    }
    if (!enter())
        return;
    // Joins the two halves into one 64-bit number; a timestamp of zero counts as not set and is
    // omitted.
    const auto ticks = [](const OpcUa_DateTime& d) { return (OpcUa_UInt64(d.dwHighDateTime) << 32) | d.dwLowDateTime; };
    const OpcUa_UInt64 source = ticks(dv->SourceTimestamp), server = ticks(dv->ServerTimestamp);
    // Only members that differ from their defaults are sent, each announced by a bit. A value with
    // a good status and just a source timestamp gives 0x05. The reader leaves unannounced members
    // at their initial state.
    OpcUa_Byte mask = 0;
    if (dv->Value.Datatype != 0)
        mask |= 0x01;
    if (dv->StatusCode != 0)
        mask |= 0x02;
    if (source)
        mask |= 0x04;
    if (server)
        mask |= 0x08;
    if (dv->SourcePicoseconds)
        mask |= 0x10;
    if (dv->ServerPicoseconds)
        mask |= 0x20;
    writeScalar<OpcUa_Byte>(mask);
    if (mask & 0x01)
        writeVariant(&dv->Value);
    if (mask & 0x02)
        writeScalar<OpcUa_UInt32>(dv->StatusCode);
    if (mask & 0x04)
        writeScalar<OpcUa_UInt64>(source);
    // The order on the wire is not the order of the bits: the source picoseconds (0x10) sit
    // directly behind the source timestamp and ahead of the server timestamp (0x08).
    if (mask & 0x10)
        writeScalar<OpcUa_UInt16>(dv->SourcePicoseconds);
    if (mask & 0x08)
        writeScalar<OpcUa_UInt64>(server);
    if (mask & 0x20)
        writeScalar<OpcUa_UInt16>(dv->ServerPicoseconds);
    // Gives back the level taken by enter(); the returns above it happen before a level was taken.
    --m_depth;
}

void BinaryWriter::writeDiagnosticInfo(const OpcUa_DiagnosticInfo* d)
{
    if (!d) {
        writeScalar<OpcUa_Byte>(0);
        return;
    }
    if (!enter())
        return;
    OpcUa_Byte mask = 0;
    // These four are indices, so 0 is a real entry and -1 stands for "absent".
    if (d->SymbolicId != -1)
        mask |= 0x01;
    if (d->NamespaceUri != -1)
        mask |= 0x02;
    if (d->LocalizedText != -1)
        mask |= 0x04;
    if (d->Locale != -1)
        mask |= 0x08;
    // Any non-null content counts, so an empty string is sent here, whereas writeLocalizedText()
    // drops it.
    if (d->AdditionalInfo.strContent)
        mask |= 0x10;
    if (d->InnerStatusCode != 0)
        mask |= 0x20;
    if (d->InnerDiagnosticInfo)
        mask |= 0x40;
    writeScalar<OpcUa_Byte>(mask);
    if (mask & 0x01)
        writeScalar<OpcUa_Int32>(d->SymbolicId);
    if (mask & 0x02)
        writeScalar<OpcUa_Int32>(d->NamespaceUri);
    // Locale goes before LocalizedText although its bit is the higher one. Swapping the two would
    // exchange them silently, because both are plain Int32.
    if (mask & 0x08)
        writeScalar<OpcUa_Int32>(d->Locale);
    if (mask & 0x04)
        writeScalar<OpcUa_Int32>(d->LocalizedText);
    if (mask & 0x10)
        writeString(&d->AdditionalInfo);
    if (mask & 0x20)
        writeScalar<OpcUa_UInt32>(d->InnerStatusCode);
    // The chain of inner infos is followed by recursion, and the enter() in each level is what
    // bounds it.
    if (mask & 0x40)
        writeDiagnosticInfo(d->InnerDiagnosticInfo);
    --m_depth;
}

void BinaryWriter::writeVariantScalarPointer(OpcUa_Byte kind, const void* p)
{
    // A NULL pointer reads as the type's null value.
    switch (kind) {
    case OpcUa_Types_Guid: {
        static const OpcUa_Guid kNull{};
        writeValue(kind, nullptr, p ? p : &kNull);
        break;
    }
    case OpcUa_Types_NodeId: writeNodeId(static_cast<const OpcUa_NodeId*>(p), 0); break;
    case OpcUa_Types_ExpandedNodeId: writeExpandedNodeId(static_cast<const OpcUa_ExpandedNodeId*>(p)); break;
    case OpcUa_Types_QualifiedName: {
        static const OpcUa_QualifiedName kNull{};
        writeValue(kind, nullptr, p ? p : &kNull);
        break;
    }
    case OpcUa_Types_LocalizedText: writeLocalizedText(static_cast<const OpcUa_LocalizedText*>(p)); break;
    case OpcUa_Types_ExtensionObject: writeExtensionObject(static_cast<const OpcUa_ExtensionObject*>(p)); break;
    case OpcUa_Types_DataValue: writeDataValue(static_cast<const OpcUa_DataValue*>(p)); break;
    case OpcUa_Types_DiagnosticInfo: writeDiagnosticInfo(static_cast<const OpcUa_DiagnosticInfo*>(p)); break;
    default: fail(OpcUa_BadEncodingError); break;
    }
}

void BinaryWriter::writeVariant(const OpcUa_Variant* v)
{
    // A null variant is a single zero byte and takes no nesting level.
    if (!v || v->Datatype == 0) {
        writeScalar<OpcUa_Byte>(0);
        return;
    }
    // The range test comes first, so an unknown type returns without having raised the depth. If
    // enter() has already set a status, fail() leaves that one in place.
    if (v->Datatype > OpcUa_Types_DiagnosticInfo || !enter()) {
        fail(OpcUa_BadEncodingError);
        return;
    }
    const OpcUa_Byte kind = v->Datatype;
    if (v->ArrayType == OpcUa_VariantArrayType_Scalar) {
        // A variant may hold an array of variants but not a single variant directly; readVariant()
        // refuses the same case.
        if (kind == OpcUa_Types_Variant) {
            fail(OpcUa_BadEncodingError);
        } else {
            writeScalar<OpcUa_Byte>(kind);
            // Larger kinds keep a pointer in Value while small ones are stored in it directly.
            // Both sides have to ask heldByPointer(), or an address would be written out as data.
            if (uastack::heldByPointer(kind))
                writeVariantScalarPointer(kind, *reinterpret_cast<void* const*>(&v->Value));
            else
                writeValue(kind, nullptr, &v->Value);
        }
    } else if (v->ArrayType == OpcUa_VariantArrayType_Array) {
        // The low six bits carry the kind and 0x80 marks an array: Int32, which is kind 6, becomes
        // 0x86, and 0xC6 when dimensions follow.
        writeScalar<OpcUa_Byte>(OpcUa_Byte(kind | 0x80));
        writeArray(kind, nullptr, v->Value.Array.Value.Array, v->Value.Array.Length);
    } else if (v->ArrayType == OpcUa_VariantArrayType_Matrix) {
        const OpcUa_VariantMatrixValue& m = v->Value.Matrix;
        OpcUa_UInt64 product = 0;
        const bool valid = matrixElements(m.Dimensions, m.NoOfDimensions, m_ctx.MaxArrayLength, &product);
        if (!valid) {
            fail(OpcUa_BadEncodingError);
        } else {
            writeScalar<OpcUa_Byte>(OpcUa_Byte(kind | 0xC0));
            // The elements go first as one flat array, then the dimensions as an Int32 array. A 2
            // by 3 matrix is a count of 6, six elements, a count of 2, then 2 and 3.
            writeArray(kind, nullptr, m.Value.Array, OpcUa_Int32(product));
            writeArray(OpcUa_Types_Int32, nullptr, m.Dimensions, m.NoOfDimensions);
        }
    } else {
        fail(OpcUa_BadEncodingError);
    }
    --m_depth;
}

void BinaryWriter::writeOtherValue(OpcUa_Byte kind, const void* v)
{
    switch (kind) {
    // Any non-zero byte in memory is sent as 1.
    case OpcUa_Types_Boolean: writeScalar<OpcUa_Byte>(*static_cast<const OpcUa_Boolean*>(v) ? 1 : 0); break;
    case OpcUa_Types_Guid: {
        const auto* g = static_cast<const OpcUa_Guid*>(v);
        // Written member by member, 4 + 2 + 2 + 8 = 16 bytes; Data4 is a byte sequence and has no
        // byte order.
        writeScalar<OpcUa_UInt32>(g->Data1);
        writeScalar<OpcUa_UInt16>(g->Data2);
        writeScalar<OpcUa_UInt16>(g->Data3);
        writeBytes(g->Data4, 8);
        break;
    }
    case OpcUa_Types_ByteString:
        writeByteString(static_cast<const OpcUa_ByteString*>(v), m_ctx.MaxByteStringLength);
        break;
    case OpcUa_Types_XmlElement:
        // An XML element has the layout of a byte string in memory but is measured against the
        // string limit.
        writeByteString(static_cast<const OpcUa_ByteString*>(v), m_ctx.MaxStringLength);
        break;
    case OpcUa_Types_ExpandedNodeId: writeExpandedNodeId(static_cast<const OpcUa_ExpandedNodeId*>(v)); break;
    case OpcUa_Types_LocalizedText: writeLocalizedText(static_cast<const OpcUa_LocalizedText*>(v)); break;
    case OpcUa_Types_ExtensionObject: writeExtensionObject(static_cast<const OpcUa_ExtensionObject*>(v)); break;
    case OpcUa_Types_DataValue: writeDataValue(static_cast<const OpcUa_DataValue*>(v)); break;
    case OpcUa_Types_Variant: writeVariant(static_cast<const OpcUa_Variant*>(v)); break;
    case OpcUa_Types_DiagnosticInfo: writeDiagnosticInfo(static_cast<const OpcUa_DiagnosticInfo*>(v)); break;
    default: fail(OpcUa_BadEncodingError); break;
    }
}

void BinaryWriter::writeArray(OpcUa_Byte kind, const OpcUa_EncodeableType* type, const void* array,
                              OpcUa_Int32 count)
{
    // A negative count is a null array, sent as -1. A count of 0 is an empty array and needs no
    // pointer.
    if (count < 0) {
        writeScalar<OpcUa_Int32>(-1);
        return;
    }
    if (count > 0 && !array) {
        fail(OpcUa_BadInvalidArgument);
        return;
    }
    if (OpcUa_UInt32(count) > m_ctx.MaxArrayLength) {
        fail(OpcUa_BadEncodingLimitsExceeded);
        return;
    }
    // Written after the checks, so a refused array leaves no count behind.
    writeScalar<OpcUa_Int32>(count);
    const size_t size = uastack::elementSize(kind, type);
    if (isBlittable(kind)) {
        // One copy covers the whole array, because element size in memory and size on the wire are
        // equal for these kinds.
        writeBytes(array, size * size_t(count));
        return;
    }
    const auto* p = static_cast<const unsigned char*>(array);
    // The status is tested on each round so that a failure does not drag through the rest of a
    // long array.
    for (OpcUa_Int32 i = 0; i < count && OpcUa_IsGood(m_status); ++i)
        writeValue(kind, type, p + size_t(i) * size);
}

void BinaryWriter::writeStruct(const OpcUa_EncodeableType* type, const void* object)
{
    if (!type || !object) {
        fail(OpcUa_BadInvalidArgument);
        return;
    }
    if (!enter())
        return;
    const auto* base = static_cast<const unsigned char*>(object);
    // The fields follow one another with no names, tags or count, so the order of the descriptor
    // is the wire format, and both peers need the same one.
    for (OpcUa_Int32 i = 0; i < type->NoOfFields && OpcUa_IsGood(m_status); ++i) {
        const OpcUa_FieldDescriptor& f = type->Fields[i];
        // An array field is two members of the object: the pointer at Offset and its Int32 count
        // at CountOffset.
        if (f.IsArray)
            writeArray(f.Kind, f.StructType, *reinterpret_cast<void* const*>(base + f.Offset),
                       *reinterpret_cast<const OpcUa_Int32*>(base + f.CountOffset));
        else
            writeValue(f.Kind, f.StructType, base + f.Offset);
    }
    --m_depth;
}

// ---------------------------------------------------------------------------------------------
// Reader

BinaryReader::BinaryReader(const CodecContext& ctx, const unsigned char* data, size_t length, OpcUa_Int64* budget)
    : m_ctx(ctx), m_cur(data), m_end(data + length), m_budget(budget)
{
}

namespace {

// The setting of the configuration each limit comes from, as the trace names it.
const char* limitSetting(int limit)
{
    // Indexed by the numeric value of Limit, so the order here has to follow the order of that
    // enumeration.
    static const char* const kNames[] = {
        "Stack.Serializer_MaxArrayLength", "Stack.Serializer_MaxStringLength",
        "Stack.Serializer_MaxByteStringLength", "Stack.Serializer_MaxAlloc",
        "the allocation budget of the message", "the nesting depth"};
    return kNames[limit];
}

} // namespace

BinaryReader::~BinaryReader()
{
    // Reports once for the whole message, with the total and the details of the first value, so a
    // message full of oversized values does not flood the trace.
    if (m_steppedOver > 0)
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_WARNING,
                        "%u value(s) read as BadEncodingLimitsExceeded, the rest of the message decoded: the first "
                        "exceeds %s (%llu) with %llu\n",
                        m_steppedOver, limitSetting(int(m_first.limit)), static_cast<unsigned long long>(m_first.max),
                        static_cast<unsigned long long>(m_first.asked));
}

void BinaryReader::fail(OpcUa_StatusCode status)
{
    if (OpcUa_IsGood(m_status))
        m_status = status;
    // While the body of an extension object is read, m_end is the end of that body, so this stops
    // at the body and not at the message.
    m_cur = m_end;   // nothing more is read from a desynchronised stream
}

void BinaryReader::failLimit(Limit limit, OpcUa_UInt64 asked)
{
    // The details are recorded for the first failure only, matching the status that fail() keeps;
    // stepOverValue() later reports from them.
    if (OpcUa_IsGood(m_status)) {
        OpcUa_UInt64 max = 0;
        switch (limit) {
        case Limit::ArrayLength: max = m_ctx.MaxArrayLength; break;
        case Limit::StringLength: max = m_ctx.MaxStringLength; break;
        case Limit::ByteStringLength: max = m_ctx.MaxByteStringLength; break;
        case Limit::Alloc: max = m_ctx.MaxAlloc; break;
        // This is what remained of the budget at that moment, not what the message started with.
        case Limit::MessageBudget: max = OpcUa_UInt64(*m_budget); break;
        case Limit::Depth: max = m_ctx.MaxRecursionDepth; break;
        }
        m_exceeded = {limit, max, asked};
    }
    fail(OpcUa_BadEncodingLimitsExceeded);
}

// Returns uninitialised memory, or null with the status already set. The budget is shared through
// a pointer by everything that decodes the same message, so many small allocations are bounded as
// well as one large one.
void* BinaryReader::allocate(size_t bytes)
{
    if (OpcUa_IsBad(m_status))
        return nullptr;
    // MaxAlloc is a 32-bit number, so a size that passes also fits the cast given to the
    // allocator. With MaxAlloc 4096 and 1000 left in the budget, a request for 1500 is reported
    // against the budget.
    if (bytes > m_ctx.MaxAlloc || OpcUa_Int64(bytes) > *m_budget) {
        failLimit(bytes > m_ctx.MaxAlloc ? Limit::Alloc : Limit::MessageBudget, bytes);
        return nullptr;
    }
    *m_budget -= OpcUa_Int64(bytes);
    void* p = OpcUa_Memory_Alloc(OpcUa_UInt32(bytes));
    if (!p)
        fail(OpcUa_BadOutOfMemory);
    return p;
}

bool BinaryReader::checkCount(OpcUa_Int32 count, size_t minElementSize)
{
    // -1 is a null array and 0 an empty one; both pass and the caller handles them.
    if (count < -1) {
        fail(OpcUa_BadDecodingError);
        return false;
    }
    if (count > 0 && OpcUa_UInt32(count) > m_ctx.MaxArrayLength) {
        failLimit(Limit::ArrayLength, OpcUa_UInt64(count));
        return false;
    }
    // Checks a claimed count against the bytes really present before memory is taken for it.
    // Dividing avoids an overflow of count times size: 10 elements of at least 4 bytes with 36
    // left fail, because 36 / 4 is 9. minElementSize must not be zero.
    if (count > 0 && size_t(count) > remaining() / minElementSize) {
        fail(OpcUa_BadDecodingError);
        return false;
    }
    // The count may come from a read that failed, so the status has the last word.
    return OpcUa_IsGood(m_status);
}

void BinaryReader::readString(OpcUa_String* s)
{
    const OpcUa_Int32 length = readScalar<OpcUa_Int32>();
    // A null string leaves the target untouched, so the caller must have initialised it.
    if (OpcUa_IsBad(m_status) || length == -1)
        return;
    if (length < -1) {
        fail(OpcUa_BadDecodingError);
        return;
    }
    if (OpcUa_UInt32(length) > m_ctx.MaxStringLength) {
        failLimit(Limit::StringLength, OpcUa_UInt64(length));
        return;
    }
    // Tested before allocating, so a length without content behind it costs no memory.
    if (size_t(length) > remaining()) {
        fail(OpcUa_BadDecodingError);
        return;
    }
    // Empty strings get their own "" like any other content, so every decoded string is owned.
    auto* p = static_cast<char*>(allocate(size_t(length) + 1));
    if (!p)
        return;
    if (length)
        std::memcpy(p, m_cur, size_t(length));
    // The terminator is not on the wire: a length of 5 allocates 6 bytes and moves the cursor by
    // 5.
    p[length] = 0;
    m_cur += length;
    s->strContent = p;
    s->uLength = OpcUa_UInt32(length);
    s->flags = OPCUA_STRING_FLAG_OWNED;
}

void BinaryReader::readByteString(OpcUa_ByteString* b, bool xml)
{
    const OpcUa_Int32 length = readScalar<OpcUa_Int32>();
    if (OpcUa_IsBad(m_status))
        return;
    if (length < -1) {
        fail(OpcUa_BadDecodingError);
        return;
    }
    // Both variants share one layout on the wire and differ in which limit applies and gets
    // reported.
    if (length > 0 && OpcUa_UInt32(length) > (xml ? m_ctx.MaxStringLength : m_ctx.MaxByteStringLength)) {
        failLimit(xml ? Limit::StringLength : Limit::ByteStringLength, OpcUa_UInt64(length));
        return;
    }
    if (length > 0 && size_t(length) > remaining()) {
        fail(OpcUa_BadDecodingError);
        return;
    }
    // Assigned only after the checks, so a rejected length is not left in the target. An empty
    // string keeps Length 0 with Data null, and -1 is stored as null.
    b->Length = length;
    b->Data = nullptr;
    if (length <= 0)
        return;
    b->Data = static_cast<OpcUa_Byte*>(allocate(size_t(length)));
    if (!b->Data) {
        // Keeps length and pointer consistent, so nobody later reads a length with no data behind
        // it.
        b->Length = -1;
        return;
    }
    std::memcpy(b->Data, m_cur, size_t(length));
    m_cur += length;
}

void BinaryReader::readNodeId(OpcUa_NodeId* id, bool expanded, OpcUa_Byte* flags)
{
    const OpcUa_Byte encoding = readScalar<OpcUa_Byte>();
    if (OpcUa_IsBad(m_status))
        return;
    // The two top bits have a meaning only in an expanded id, where they are handed back through
    // flags. In 0x82 the flags are 0x80 and the form is 0x02.
    if (!expanded && (encoding & 0xC0)) {
        fail(OpcUa_BadDecodingError);
        return;
    }
    if (flags)
        *flags = OpcUa_Byte(encoding & 0xC0);
    switch (encoding & 0x3F) {
    case 0x00:
        // The one-byte form implies namespace 0. Neither this case nor the other numeric ones set
        // IdentifierType, so they count on an initialised id of type 0.
        id->Identifier.Numeric = readScalar<OpcUa_Byte>();
        break;
    case 0x01:
        id->NamespaceIndex = readScalar<OpcUa_Byte>();
        id->Identifier.Numeric = readScalar<OpcUa_UInt16>();
        break;
    case 0x02:
        id->NamespaceIndex = readScalar<OpcUa_UInt16>();
        id->Identifier.Numeric = readScalar<OpcUa_UInt32>();
        break;
    case 0x03:
        id->NamespaceIndex = readScalar<OpcUa_UInt16>();
        id->IdentifierType = 1;
        readString(&id->Identifier.String);
        break;
    case 0x04: {
        id->NamespaceIndex = readScalar<OpcUa_UInt16>();
        // With all 16 bytes known to be there, reading the Guid below cannot run short once it has
        // been allocated.
        if (remaining() < 16) {
            fail(OpcUa_BadDecodingError);
            return;
        }
        auto* g = static_cast<OpcUa_Guid*>(allocate(sizeof(OpcUa_Guid)));
        if (!g)
            return;
        std::memset(g, 0, sizeof(*g));
        readValue(OpcUa_Types_Guid, nullptr, g);
        // Set together with the pointer, so the id does not claim to hold a Guid before it owns
        // one.
        id->IdentifierType = 2;
        id->Identifier.Guid = g;
        break;
    }
    case 0x05:
        id->NamespaceIndex = readScalar<OpcUa_UInt16>();
        id->IdentifierType = 3;
        readByteString(&id->Identifier.ByteString, false);
        break;
    default: fail(OpcUa_BadDecodingError); break;
    }
}

void BinaryReader::readExpandedNodeId(OpcUa_ExpandedNodeId* id)
{
    // Stays 0 when the node id fails before its flags are known, so neither optional part is
    // attempted.
    OpcUa_Byte flags = 0;
    readNodeId(&id->NodeId, true, &flags);
    if (flags & 0x80)
        readString(&id->NamespaceUri);
    if (flags & 0x40)
        id->ServerIndex = readScalar<OpcUa_UInt32>();
}

void BinaryReader::readLocalizedText(OpcUa_LocalizedText* t)
{
    const OpcUa_Byte mask = readScalar<OpcUa_Byte>();
    if (mask & 0x01)
        readString(&t->Locale);
    if (mask & 0x02)
        readString(&t->Text);
}

void BinaryReader::readExtensionObject(OpcUa_ExtensionObject* e)
{
    readNodeId(&e->TypeId.NodeId, false, nullptr);
    const OpcUa_Byte encoding = readScalar<OpcUa_Byte>();
    if (OpcUa_IsBad(m_status))
        return;
    // No body: the type id alone is kept and the object remains in its initial state.
    if (encoding == 0)
        return;
    if (encoding != 1 && encoding != 2) {
        fail(OpcUa_BadDecodingError);
        return;
    }
    if (encoding == 2) {
        e->Encoding = OpcUa_ExtensionObjectEncoding_Xml;
        readByteString(&e->Body.Xml, true);
        e->BodySize = e->Body.Xml.Length > 0 ? e->Body.Xml.Length : 0;
        return;
    }
    // A known type is decoded in place, bounded by the length field.
    OpcUa_EncodeableType* type = nullptr;
    // A lookup needs a numeric id and a namespace index that lies inside the table. Namespace 0 is
    // looked up with a null URI. If nothing is found, type stays null and the body is kept as
    // bytes.
    if (e->TypeId.NodeId.IdentifierType == 0 && e->TypeId.NodeId.NamespaceIndex < m_ctx.NamespaceUris->Count) {
        const OpcUa_String& uri = m_ctx.NamespaceUris->Values[e->TypeId.NodeId.NamespaceIndex];
        OpcUa_EncodeableTypeTable_Find(m_ctx.KnownTypes, e->TypeId.NodeId.Identifier.Numeric,
                                       e->TypeId.NodeId.NamespaceIndex == 0 ? nullptr : uri.strContent, &type);
    }
    // Points at the length field and not at the body, because the fallback below lets
    // readByteString() read the length again.
    const unsigned char* lengthAt = m_cur;
    const OpcUa_Int32 length = readScalar<OpcUa_Int32>();
    if (OpcUa_IsBad(m_status))
        return;
    if (length < -1 || (length > 0 && size_t(length) > remaining())) {
        fail(OpcUa_BadDecodingError);
        return;
    }
    if (length > 0 && OpcUa_UInt32(length) > m_ctx.MaxByteStringLength) {
        failLimit(Limit::ByteStringLength, OpcUa_UInt64(length));
        return;
    }
    // A length of -1 gives no bound for decoding in place, so it takes the byte string path even
    // for a known type.
    if (type && length >= 0) {
        void* object = allocate(type->AllocationSize);
        if (!object)
            return;
        // Must happen before reading: fields that are absent or null are left untouched, and
        // clearStruct() may run on a half-filled object.
        uastack::initializeStruct(type, object);
        const unsigned char* end = m_end;
        const unsigned char* bodyEnd = m_cur + length;
        // Narrowing the window keeps a faulty body from consuming the values behind it. It is
        // restored before the status is looked at, so both outcomes continue with the outer end,
        // which may itself be the end of an enclosing body.
        m_end = bodyEnd;
        readStruct(type, object);
        m_end = end;
        if (OpcUa_IsGood(m_status)) {
            e->Encoding = OpcUa_ExtensionObjectEncoding_EncodeableObject;
            e->Body.EncodeableObject.Object = object;
            e->Body.EncodeableObject.Type = type;
            e->BodySize = length;
            m_cur = bodyEnd;   // fields a newer edition appended are skipped
            return;
        }
        uastack::clearStruct(type, object);
        OpcUa_Memory_Free(object);
        // Out of memory ends the message. A length or nesting over a limit inside the body
        // is bounded by the body's own length: like any other failure it stays bytes (which
        // the message's allocation budget still covers) and the rest of the message decodes.
        if (m_status == OpcUa_BadOutOfMemory)
            return;
        // Any other failure keeps the body as bytes for the caller to inspect.
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_WARNING, "Body of %s (binary id %u) does not decode (0x%08X); kept as bytes\n", type->TypeName,
                        type->BinaryEncodingTypeId, m_status);
        // The failure is withdrawn and the cursor set back, which makes the length and the body
        // readable a second time as raw bytes.
        m_status = OpcUa_Good;
        m_cur = lengthAt;
    } else {
        m_cur = lengthAt;
    }
    e->Encoding = OpcUa_ExtensionObjectEncoding_Binary;
    readByteString(&e->Body.Binary, false);
    e->BodySize = length > 0 ? length : 0;
}

namespace {

// dataValueTailSize of each mask (its two high bits carry no field): one load in
// place of the sum, on a path that costs some 25 cycles a DataValue.
constexpr std::array<OpcUa_Byte, 64> kDataValueTail = [] {
    // Evaluated at compile time. The sizes must equal what readDataValue() copies: 4 for the
    // status, 8 for each timestamp and 2 for each picoseconds field, so mask 0x06 gives 12.
    std::array<OpcUa_Byte, 64> t{};
    for (size_t m = 0; m < t.size(); ++m)
        t[m] = OpcUa_Byte(dataValueTailSize(OpcUa_Byte(m)));
    return t;
}();

} // namespace

void BinaryReader::readDataValue(OpcUa_DataValue* dv)
{
    if (!enter())
        return;
    const OpcUa_Byte mask = readScalar<OpcUa_Byte>();
    bool steppedOver = false;
    if (mask & 0x01) {
        // Where the value starts, and the budget there, for a value over a limit to
        // be stepped over: two registers and a compare, no call of its own.
        const unsigned char* at = m_cur;
        const OpcUa_Int64 budget = *m_budget;
        readVariant(&dv->Value);
        // Only an exceeded limit can be stepped over; malformed data and lack of memory still end
        // the message.
        if (__builtin_expect(m_status == OpcUa_BadEncodingLimitsExceeded, 0))
            steppedOver = stepOverValue(at, budget, &dv->Value);
    }
    // The numbers after the value, under one bounds check: a short tail fails the
    // message (as a field read short did), and every caller clears the value then.
    const size_t tail = kDataValueTail[mask & 0x3F];
    if (remaining() < tail) {
        fail(OpcUa_BadDecodingError);
        // The level is given back on failure too, because decoding can resume after one, in
        // readExtensionObject() or stepOverValue(), and has to find the depth it started with.
        --m_depth;
        return;
    }
    const unsigned char* p = m_cur;
    const auto take = [&p](void* field, size_t n) {
        std::memcpy(field, p, n);
        p += n;
    };
    if (mask & 0x02)
        take(&dv->StatusCode, 4);
    // Placed after the copy of the status, so it replaces whatever status was sent with the value.
    if (steppedOver)
        dv->StatusCode = OpcUa_BadEncodingLimitsExceeded;   // the value is not what the server sent
    if (mask & 0x04)
        take(&dv->SourceTimestamp, 8);   // low word first, as on the wire
    // Same order as in writeDataValue(): the picoseconds follow their own timestamp.
    if (mask & 0x10)
        take(&dv->SourcePicoseconds, 2);
    if (mask & 0x08)
        take(&dv->ServerTimestamp, 8);
    if (mask & 0x20)
        take(&dv->ServerPicoseconds, 2);
    // The cursor moves once, after all copies; p has advanced by exactly the tail size checked
    // above.
    m_cur = p;
    --m_depth;
}

void BinaryReader::readDiagnosticInfo(OpcUa_DiagnosticInfo* d)
{
    if (!enter())
        return;
    const OpcUa_Byte mask = readScalar<OpcUa_Byte>();
    if (mask & 0x01)
        d->SymbolicId = readScalar<OpcUa_Int32>();
    if (mask & 0x02)
        d->NamespaceUri = readScalar<OpcUa_Int32>();
    if (mask & 0x08)
        d->Locale = readScalar<OpcUa_Int32>();
    if (mask & 0x04)
        d->LocalizedText = readScalar<OpcUa_Int32>();
    if (mask & 0x10)
        readString(&d->AdditionalInfo);
    if (mask & 0x20)
        d->InnerStatusCode = readScalar<OpcUa_UInt32>();
    if ((mask & 0x40) && OpcUa_IsGood(m_status)) {
        auto* inner = static_cast<OpcUa_DiagnosticInfo*>(allocate(sizeof(OpcUa_DiagnosticInfo)));
        if (inner) {
            OpcUa_DiagnosticInfo_Initialize(inner);
            // Linked into its parent before it is read, so that clearing the parent also frees an
            // inner info whose decoding fails halfway.
            d->InnerDiagnosticInfo = inner;
            readDiagnosticInfo(inner);
        }
    }
    --m_depth;
}

void BinaryReader::readVariant(OpcUa_Variant* v)
{
    const OpcUa_Byte mask = enterVariant();
    // Zero means a null variant or a failure. Neither has a level to give back.
    if (!mask)
        return;
    const OpcUa_Byte kind = mask & 0x3F;
    if (!(mask & 0x80)) {
        if (kind == OpcUa_Types_Variant) {
            fail(OpcUa_BadDecodingError);
        } else if (uastack::heldByPointer(kind)) {
            const size_t size = uastack::elementSize(kind, nullptr);
            void* p = allocate(size);
            if (p) {
                // Initialised, then typed and linked, and only then read: whatever fails in the
                // read, clearing the variant finds a valid object to free.
                uastack::initializeElements(kind, nullptr, p, 1);
                v->Datatype = kind;
                *reinterpret_cast<void**>(&v->Value) = p;
                readValue(kind, nullptr, p);
            }
        } else {
            v->Datatype = kind;
            readValueInline(kind, nullptr, &v->Value);
        }
        --m_depth;
        return;
    }
    // Kind and array type are set first, so a partly decoded array is released as what it is.
    v->Datatype = kind;
    v->ArrayType = OpcUa_VariantArrayType_Array;
    readArray(kind, nullptr, &v->Value.Array.Value.Array, &v->Value.Array.Length);
    if ((mask & 0x40) && OpcUa_IsGood(m_status)) {
        OpcUa_Int32* dims = nullptr;
        OpcUa_Int32 noOfDims = 0;
        readArray(OpcUa_Types_Int32, nullptr, reinterpret_cast<void**>(&dims), &noOfDims);
        if (OpcUa_IsGood(m_status) && noOfDims > 0) {
            // The flat block must hold exactly the product of the dimensions.
            OpcUa_UInt64 product = 0;
            const bool valid = matrixElements(dims, noOfDims, m_ctx.MaxArrayLength, &product);
            // A null array counts as 0 elements, which agrees with dimensions that contain a zero.
            const OpcUa_UInt64 count = v->Value.Array.Length > 0 ? OpcUa_UInt64(v->Value.Array.Length) : 0;
            if (!valid || product != count) {
                // The dimensions do not belong to the variant yet, so they are freed here; the
                // element block does, and goes with the variant.
                OpcUa_Memory_Free(dims);
                fail(OpcUa_BadDecodingError);
            } else {
                // Read out before the Matrix members are written, as the two views of Value may
                // share storage.
                void* block = v->Value.Array.Value.Array;
                v->ArrayType = OpcUa_VariantArrayType_Matrix;
                v->Value.Matrix.NoOfDimensions = noOfDims;
                v->Value.Matrix.Dimensions = dims;
                v->Value.Matrix.Value.Array = block;
            }
        } else {
            // Also reached when reading the dimensions failed; dims is null if none were
            // allocated.
            OpcUa_Memory_Free(dims);   // no dimensions: a plain array
        }
    }
    --m_depth;
}

void BinaryReader::readOtherValue(OpcUa_Byte kind, void* v)
{
    switch (kind) {
    // Any non-zero byte is stored as 1.
    case OpcUa_Types_Boolean: *static_cast<OpcUa_Boolean*>(v) = readScalar<OpcUa_Byte>() ? 1 : 0; break;
    case OpcUa_Types_Guid: {
        if (remaining() < 16) {
            fail(OpcUa_BadDecodingError);
            break;
        }
        auto* g = static_cast<OpcUa_Guid*>(v);
        g->Data1 = readScalar<OpcUa_UInt32>();
        g->Data2 = readScalar<OpcUa_UInt16>();
        g->Data3 = readScalar<OpcUa_UInt16>();
        readBytes(g->Data4, 8);
        break;
    }
    case OpcUa_Types_ByteString:
        readByteString(static_cast<OpcUa_ByteString*>(v), false);
        break;
    case OpcUa_Types_XmlElement: readByteString(static_cast<OpcUa_ByteString*>(v), true); break;
    case OpcUa_Types_ExpandedNodeId: readExpandedNodeId(static_cast<OpcUa_ExpandedNodeId*>(v)); break;
    case OpcUa_Types_QualifiedName: {
        auto* q = static_cast<OpcUa_QualifiedName*>(v);
        q->NamespaceIndex = readScalar<OpcUa_UInt16>();
        readString(&q->Name);
        break;
    }
    case OpcUa_Types_LocalizedText: readLocalizedText(static_cast<OpcUa_LocalizedText*>(v)); break;
    case OpcUa_Types_ExtensionObject: {
        // readExtensionObject() does not count itself, so its level is taken and returned here. A
        // decoded body takes another one in readStruct().
        if (enter()) {
            readExtensionObject(static_cast<OpcUa_ExtensionObject*>(v));
            --m_depth;
        }
        break;
    }
    case OpcUa_Types_Variant: readVariant(static_cast<OpcUa_Variant*>(v)); break;
    case OpcUa_Types_DiagnosticInfo: readDiagnosticInfo(static_cast<OpcUa_DiagnosticInfo*>(v)); break;
    default: fail(OpcUa_BadDecodingError); break;
    }
}

void BinaryReader::readArray(OpcUa_Byte kind, const OpcUa_EncodeableType* type, void** pArray, OpcUa_Int32* pCount)
{
    const OpcUa_Int32 count = readScalar<OpcUa_Int32>();
    // The smallest possible element size is used, so elements of varying length may still run
    // short later and fail in their own reads.
    if (!checkCount(count, uastack::minWireSize(kind)))
        return;
    *pCount = count;
    if (count <= 0)
        return;
    const size_t size = uastack::elementSize(kind, type);
    void* block = allocate(size * size_t(count));
    // The count was already stored and has to be taken back, or it would describe elements that do
    // not exist.
    if (!block) {
        *pCount = 0;
        return;
    }
    auto* p = static_cast<unsigned char*>(block);
    if (isBlittable(kind)) {
        std::memcpy(p, m_cur, size * size_t(count));   // checkCount proved the bytes are there
        m_cur += size * size_t(count);
        *pArray = block;
        return;
    }
    // Every element is made valid before the block is published, since a failure in the middle
    // leaves the later ones unread but still to be cleared by the owner.
    uastack::initializeElements(kind, type, p, size_t(count));
    *pArray = block;
    if (kind == OpcUa_FieldKind_Structure) {
        // The elements are one level deeper, entered once for all.
        if (!type) {
            fail(OpcUa_BadInvalidArgument);
            return;
        }
        if (!enter())
            return;
        for (OpcUa_Int32 i = 0; i < count && OpcUa_IsGood(m_status); ++i)
            readFields(type, p + size_t(i) * size);
        --m_depth;
        return;
    }
    for (OpcUa_Int32 i = 0; i < count && OpcUa_IsGood(m_status); ++i)
        readValue(kind, type, p + size_t(i) * size);
}

// Takes no nesting level itself: readStruct() and readArray() must have entered one before
// calling.
void BinaryReader::readFields(const OpcUa_EncodeableType* type, void* object)
{
    auto* base = static_cast<unsigned char*>(object);
    for (OpcUa_Int32 i = 0; i < type->NoOfFields && OpcUa_IsGood(m_status); ++i) {
        const OpcUa_FieldDescriptor& f = type->Fields[i];
        if (f.IsArray)
            readArray(f.Kind, f.StructType, reinterpret_cast<void**>(base + f.Offset),
                      reinterpret_cast<OpcUa_Int32*>(base + f.CountOffset));
        else
            readValue(f.Kind, f.StructType, base + f.Offset);
    }
}

void BinaryReader::readStruct(const OpcUa_EncodeableType* type, void* object)
{
    if (!type || !object) {
        fail(OpcUa_BadInvalidArgument);
        return;
    }
    if (!enter())
        return;
    readFields(type, object);
    --m_depth;
}

// ---------------------------------------------------------------------------------------------
// Stepping over a value

bool BinaryReader::stepOverValue(const unsigned char* at, OpcUa_Int64 budget, OpcUa_Variant* v)
{
    // The nesting depth bounds the stack: a value too deep is not walked again.
    if (m_exceeded.limit == Limit::Depth)
        return false;
    // Copied because skipping may run into a limit of its own and overwrite m_exceeded.
    const Exceeded exceeded = m_exceeded;
    // Frees what was decoded so far, which is why the saved budget can be put back below.
    OpcUa_Variant_Clear(v);
    *m_budget = budget;   // what it allocated is freed again
    // Status and cursor are both restored before skipping, because the failure closed the window
    // and any read would fail at once.
    m_status = OpcUa_Good;
    m_cur = at;
    skipVariant();
    if (OpcUa_IsBad(m_status)) {
        // If the value cannot be skipped either, the message fails with the limit that was hit
        // first and not with the error of the skip.
        m_status = OpcUa_BadEncodingLimitsExceeded;
        m_exceeded = exceeded;
        m_cur = m_end;
        return false;
    }
    // The count before the increment tells whether this is the first, the one the destructor
    // describes.
    if (m_steppedOver++ == 0)
        m_first = exceeded;
    return true;
}

void BinaryReader::skipBytes(size_t n)
{
    if (remaining() < n)
        fail(OpcUa_BadDecodingError);
    else
        m_cur += n;
}

void BinaryReader::skipLength()
{
    // The string limits are not applied here: nothing is allocated, and an oversized length is
    // often the very reason for skipping. The bytes must still be present.
    const OpcUa_Int32 length = readScalar<OpcUa_Int32>();
    if (OpcUa_IsBad(m_status))
        return;
    if (length < -1)
        fail(OpcUa_BadDecodingError);
    else if (length > 0)
        skipBytes(size_t(length));
}

void BinaryReader::skipNodeId(bool expanded)
{
    const OpcUa_Byte flags = readScalar<OpcUa_Byte>();
    if (OpcUa_IsBad(m_status))
        return;
    if (!expanded && (flags & 0xC0)) {
        fail(OpcUa_BadDecodingError);
        return;
    }
    switch (flags & 0x3F) {
    // Sizes behind the encoding byte: 1; 1 + 2 = 3; 2 + 4 = 6; and 2 + 16 = 18 for a Guid. They
    // have to stay in step with readNodeId().
    case 0x00: skipBytes(1); break;
    case 0x01: skipBytes(3); break;
    case 0x02: skipBytes(6); break;
    case 0x03:
    case 0x05:
        skipBytes(2);
        skipLength();
        break;
    case 0x04: skipBytes(18); break;
    default: fail(OpcUa_BadDecodingError); return;
    }
    // First the URI, then the server index, as writeExpandedNodeId() puts them.
    if (flags & 0x80)
        skipLength();
    if (flags & 0x40)
        skipBytes(4);
}

void BinaryReader::skipValue(OpcUa_Byte kind)
{
    const size_t fixed = fixedWireSize(kind);
    // Zero stands for a kind of varying length, which is walked below.
    if (fixed) {
        skipBytes(fixed);
        return;
    }
    switch (kind) {
    case OpcUa_Types_Guid: skipBytes(16); break;
    case OpcUa_Types_String:
    case OpcUa_Types_ByteString:
    case OpcUa_Types_XmlElement: skipLength(); break;
    case OpcUa_Types_NodeId: skipNodeId(false); break;
    case OpcUa_Types_ExpandedNodeId: skipNodeId(true); break;
    case OpcUa_Types_QualifiedName:
        skipBytes(2);
        skipLength();
        break;
    case OpcUa_Types_LocalizedText: {
        const OpcUa_Byte mask = readScalar<OpcUa_Byte>();
        if (mask & 0x01)
            skipLength();
        if (mask & 0x02)
            skipLength();
        break;
    }
    case OpcUa_Types_ExtensionObject: {
        skipNodeId(false);
        const OpcUa_Byte encoding = readScalar<OpcUa_Byte>();
        if (OpcUa_IsBad(m_status) || encoding == 0)
            break;
        if (encoding > 2)
            fail(OpcUa_BadDecodingError);
        else
            skipLength();   // the body is bytes to a reader that steps over it
        break;
    }
    case OpcUa_Types_DataValue: skipDataValue(); break;
    case OpcUa_Types_Variant: skipVariant(); break;
    case OpcUa_Types_DiagnosticInfo: skipDiagnosticInfo(); break;
    default: fail(OpcUa_BadDecodingError); break;
    }
}

void BinaryReader::skipVariant()
{
    const OpcUa_Byte mask = enterVariant();
    if (!mask)
        return;
    const OpcUa_Byte kind = mask & 0x3F;
    if (!(mask & 0x80)) {
        if (kind == OpcUa_Types_Variant)
            fail(OpcUa_BadDecodingError);
        else
            skipValue(kind);
        --m_depth;
        return;
    }
    const OpcUa_Int32 count = readScalar<OpcUa_Int32>();
    // Ties the loop below to the bytes at hand; MaxArrayLength is left out, as an array beyond it
    // is exactly what may have to be skipped.
    if (OpcUa_IsGood(m_status) && (count < -1 || (count > 0 && size_t(count) > remaining() / minWireSize(kind))))
        fail(OpcUa_BadDecodingError);
    // Boolean joins the blittable kinds here because its value does not matter when skipping. A
    // thousand Doubles are one step of 8000 bytes.
    const size_t fixed = isBlittable(kind) || kind == OpcUa_Types_Boolean ? fixedWireSize(kind) : 0;
    if (fixed)
        skipBytes(count > 0 ? fixed * size_t(count) : 0);
    for (OpcUa_Int32 i = 0; !fixed && i < count && OpcUa_IsGood(m_status); ++i)
        skipValue(kind);
    if ((mask & 0x40) && OpcUa_IsGood(m_status)) {
        // The dimensions must make the element count, as when reading.
        const OpcUa_Int32 n = readScalar<OpcUa_Int32>();
        // Each dimension takes four bytes, so a count that cannot fit is refused before the loop.
        if (OpcUa_IsGood(m_status) && (n < -1 || (n > 0 && size_t(n) > remaining() / 4)))
            fail(OpcUa_BadDecodingError);
        const OpcUa_UInt64 elements = count > 0 ? OpcUa_UInt64(count) : 0;
        OpcUa_UInt64 product = 1;   // stops growing past elements: at most 2^62
        bool zero = false;
        for (OpcUa_Int32 i = 0; i < n && OpcUa_IsGood(m_status); ++i) {
            const OpcUa_Int32 d = readScalar<OpcUa_Int32>();
            if (d < 0)
                fail(OpcUa_BadDecodingError);
            else if (d == 0)
                zero = true;
            else if (product <= elements)
                product *= OpcUa_UInt64(d);
        }
        // A zero overrides the product. For {3, 0, 5} and no elements the product stops at 3, but
        // the comparison is 0 with 0 and passes.
        if (OpcUa_IsGood(m_status) && n > 0 && (zero ? 0 : product) != elements)
            fail(OpcUa_BadDecodingError);
    }
    --m_depth;
}

void BinaryReader::skipDataValue()
{
    if (!enter())
        return;
    const OpcUa_Byte mask = readScalar<OpcUa_Byte>();
    if (mask & 0x01)
        skipVariant();
    // The numbers after the value have fixed sizes, so their sum is skipped in one step.
    skipBytes(dataValueTailSize(mask));
    --m_depth;
}

void BinaryReader::skipDiagnosticInfo()
{
    if (!enter())
        return;
    const OpcUa_Byte mask = readScalar<OpcUa_Byte>();
    // The four indices are adjacent and equally wide, so their order is irrelevant here: mask 0x05
    // skips 8 bytes.
    skipBytes(((mask & 0x01) ? 4 : 0) + ((mask & 0x02) ? 4 : 0) + ((mask & 0x08) ? 4 : 0) + ((mask & 0x04) ? 4 : 0));
    if (mask & 0x10)
        skipLength();
    if (mask & 0x20)
        skipBytes(4);
    // The status test stops the recursion as soon as the data has run out.
    if ((mask & 0x40) && OpcUa_IsGood(m_status))
        skipDiagnosticInfo();
    --m_depth;
}

} // namespace uastack
