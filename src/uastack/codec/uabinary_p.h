// OPC UA Binary: a writer and a reader that walk built-in values and descriptor
// field tables directly over contiguous bytes; the encoder and decoder records,
// EncodeableObject_Encode/Decode and the channels all go through these two.
#pragma once

#include "uastream_p.h"

#include <uastack/opcua_encodeable.h>
#include <uastack/opcua_memory.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace uastack {

// Effective limits of one encoding or decoding: a context's zero values replaced
// by the defaults, tables resolved to the process tables.
struct CodecContext
{
    const OpcUa_StringTable* NamespaceUris;
    OpcUa_EncodeableTypeTable* KnownTypes;
    OpcUa_UInt32 MaxArrayLength;
    OpcUa_UInt32 MaxStringLength;
    OpcUa_UInt32 MaxByteStringLength;
    OpcUa_UInt32 MaxMessageLength;
    OpcUa_UInt32 MaxAlloc;
    OpcUa_UInt32 MaxRecursionDepth;
};

CodecContext resolveContext(const OpcUa_MessageContext* ctx);

// Index of uri in the table; NULL, "" and the standard URI are namespace 0. -1 when absent.
OpcUa_Int32 namespaceIndexOf(const OpcUa_StringTable* table, const char* uri);

// Bytes of a number on the wire; 0 for the kinds of varying length.
constexpr size_t fixedWireSize(OpcUa_Byte kind)
{
    switch (kind) {
    case OpcUa_Types_Boolean:
    case OpcUa_Types_SByte:
    case OpcUa_Types_Byte: return 1;
    case OpcUa_Types_Int16:
    case OpcUa_Types_UInt16: return 2;
    case OpcUa_Types_Int32:
    case OpcUa_Types_UInt32:
    case OpcUa_Types_Float:
    case OpcUa_Types_StatusCode: return 4;
    case OpcUa_Types_Int64:
    case OpcUa_Types_UInt64:
    case OpcUa_Types_Double:
    case OpcUa_Types_DateTime: return 8;
    default: return 0;
    }
}

// Bytes of a DataValue's fields after its Variant: status, timestamps, picoseconds.
constexpr size_t dataValueTailSize(OpcUa_Byte mask)
{
    return ((mask & 0x02) ? 4 : 0) + ((mask & 0x04) ? 8 : 0) + ((mask & 0x10) ? 2 : 0) + ((mask & 0x08) ? 8 : 0)
         + ((mask & 0x20) ? 2 : 0);
}

// The shortest form of a numeric NodeId into out (7 bytes at most); its length.
inline size_t numericNodeIdBytes(OpcUa_UInt16 ns, OpcUa_UInt32 id, unsigned char* out)
{
    if (ns == 0 && id <= 0xFF) {
        out[0] = 0x00;
        out[1] = static_cast<unsigned char>(id);
        return 2;
    }
    if (ns <= 0xFF && id <= 0xFFFF) {
        out[0] = 0x01;
        out[1] = static_cast<unsigned char>(ns);
        out[2] = static_cast<unsigned char>(id);
        out[3] = static_cast<unsigned char>(id >> 8);
        return 4;
    }
    out[0] = 0x02;
    out[1] = static_cast<unsigned char>(ns);
    out[2] = static_cast<unsigned char>(ns >> 8);
    for (int i = 0; i < 4; ++i)
        out[3 + i] = static_cast<unsigned char>(id >> (8 * i));
    return 7;
}

class BinaryWriter
{
public:
    // stream NULL: only counts bytes. alreadyWritten (earlier parts of the message)
    // counts against MaxMessageLength.
    BinaryWriter(const CodecContext& ctx, OpcUa_Stream* stream, OpcUa_UInt64 alreadyWritten = 0);
    // memory is the memory stream behind stream, already looked up by the caller. A
    // writer per value is common: over memory it costs a few loads and stores.
    BinaryWriter(const CodecContext& ctx, OpcUa_Stream* stream, MemoryStream* memory, OpcUa_UInt64 alreadyWritten)
        : m_ctx(ctx), m_mode(Mode::Count), m_stream(stream), m_memory(memory), m_earlier(alreadyWritten)
    {
        if (m_memory)
            openMemory();
        else
            openStaging();
    }
    ~BinaryWriter()
    {
        if (m_own)
            OpcUa_Memory_Free(m_own);
    }
    BinaryWriter(const BinaryWriter&) = delete;
    BinaryWriter& operator=(const BinaryWriter&) = delete;

    // Hands the bytes to the stream; the first failure of the writer, else Good.
    OpcUa_StatusCode finish()
    {
        if (m_mode == Mode::Memory && OpcUa_IsGood(m_status)) {
            OpcUa_Buffer& b = m_memory->Buffer;
            b.Position = OpcUa_UInt32(m_cur - m_base);
            if (b.Position > b.EndOfData)
                b.EndOfData = b.Position;
        } else {
            finishStream();
        }
        return m_status;
    }
    OpcUa_StatusCode status() const { return m_status; }
    OpcUa_UInt64 written() const { return m_flushed + OpcUa_UInt64(m_cur - m_base) - m_start; }
    void fail(OpcUa_StatusCode status);

    // A value of the kind as a structure holds it (Guid by value); kind 26 uses type.
    // Inline for the numbers, strings and numeric NodeIds that most fields are: a
    // call per field cost more than writing its bytes.
    void writeValue(OpcUa_Byte kind, const OpcUa_EncodeableType* type, const void* value)
    {
        switch (kind) {
        case OpcUa_Types_SByte:
        case OpcUa_Types_Byte: writeBytes(value, 1); break;
        case OpcUa_Types_Int16:
        case OpcUa_Types_UInt16: writeBytes(value, 2); break;
        case OpcUa_Types_Int32:
        case OpcUa_Types_UInt32:
        case OpcUa_Types_Float:
        case OpcUa_Types_StatusCode: writeBytes(value, 4); break;
        case OpcUa_Types_Int64:
        case OpcUa_Types_UInt64:
        case OpcUa_Types_Double:
        case OpcUa_Types_DateTime: writeBytes(value, 8); break;   // DateTime: low word first, as on the wire
        case OpcUa_Types_String: writeString(static_cast<const OpcUa_String*>(value)); break;
        case OpcUa_Types_NodeId: {
            const auto* id = static_cast<const OpcUa_NodeId*>(value);
            if (id && id->IdentifierType == 0)
                writeNodeIdNumeric(id->NamespaceIndex, id->Identifier.Numeric);
            else
                writeNodeId(id, 0);
            break;
        }
        case OpcUa_Types_QualifiedName: {
            const auto* q = static_cast<const OpcUa_QualifiedName*>(value);
            writeScalar<OpcUa_UInt16>(q->NamespaceIndex);
            writeString(&q->Name);
            break;
        }
        case OpcUa_FieldKind_Structure: writeStruct(type, value); break;
        default: writeOtherValue(kind, value); break;
        }
    }
    void writeArray(OpcUa_Byte kind, const OpcUa_EncodeableType* type, const void* array, OpcUa_Int32 count);
    void writeStruct(const OpcUa_EncodeableType* type, const void* object);
    // The shortest form of a numeric NodeId.
    void writeNodeIdNumeric(OpcUa_UInt16 ns, OpcUa_UInt32 id)
    {
        if (ns == 0 && id <= 0xFF) {
            writeScalar<OpcUa_UInt16>(OpcUa_UInt16(id << 8));   // encoding byte 0x00, then the id
        } else if (ns <= 0xFF && id <= 0xFFFF) {
            writeScalar<OpcUa_UInt32>(0x01u | OpcUa_UInt32(ns) << 8 | id << 16);
        } else {
            unsigned char b[7];
            numericNodeIdBytes(ns, id, b);
            writeBytes(b, 7);
        }
    }
    void writeVariantScalarPointer(OpcUa_Byte kind, const void* pointer);

    void writeBytes(const void* data, size_t n)
    {
        if (size_t(m_end - m_cur) < n && !grow(n))
            return;
        if (n)
            std::memcpy(m_cur, data, n);
        m_cur += n;
    }
    template <typename T>
    void writeScalar(T v)
    {
        if (size_t(m_end - m_cur) < sizeof(T) && !grow(sizeof(T)))
            return;
        std::memcpy(m_cur, &v, sizeof(T));
        m_cur += sizeof(T);
    }

private:
    bool grow(size_t need);
    void setEnd(unsigned char* bufferEnd)
    {
        // The fast path stops at the message limit as well: grow() decides beyond it.
        const OpcUa_UInt64 limit = m_ctx.MaxMessageLength > m_earlier ? m_ctx.MaxMessageLength - m_earlier : 0;
        const OpcUa_UInt64 used = m_flushed + OpcUa_UInt64(m_cur - m_base) - m_start;
        const OpcUa_UInt64 left = limit > used ? limit - used : 0;
        m_end = OpcUa_UInt64(bufferEnd - m_cur) > left ? m_cur + left : bufferEnd;
    }
    void openMemory()
    {
        if (m_memory->Closed || m_stream->Type != OpcUa_StreamType_Output) {
            fail(OpcUa_BadInvalidState);
            return;
        }
        m_mode = Mode::Memory;
        OpcUa_Buffer& b = m_memory->Buffer;
        m_base = b.Data;
        m_cur = b.Data + b.Position;
        m_start = b.Position;
        setEnd(b.Data + b.Size);
    }
    void openStaging();
    void finishStream();
    OpcUa_UInt64 mark();
    void patchInt32(OpcUa_UInt64 at, OpcUa_Int32 value);
    // One level deeper unless at the limit; inline, as every nested value passes here.
    bool enter()
    {
        return m_depth < m_ctx.MaxRecursionDepth ? (++m_depth, true) : (fail(OpcUa_BadEncodingLimitsExceeded), false);
    }
    void writeString(const OpcUa_String* s)
    {
        if (!s || !s->strContent) {
            writeScalar<OpcUa_Int32>(-1);
            return;
        }
        if (s->uLength > m_ctx.MaxStringLength) {
            fail(OpcUa_BadEncodingLimitsExceeded);
            return;
        }
        writeScalar<OpcUa_Int32>(OpcUa_Int32(s->uLength));
        writeBytes(s->strContent, s->uLength);
    }
    // The kinds the inline writeValue leaves out.
    void writeOtherValue(OpcUa_Byte kind, const void* value);
    void writeByteString(const OpcUa_ByteString* b, OpcUa_UInt32 limit);
    void writeNodeId(const OpcUa_NodeId* id, OpcUa_Byte extraFlags);
    void writeExpandedNodeId(const OpcUa_ExpandedNodeId* id);
    void writeExtensionObject(const OpcUa_ExtensionObject* e);
    void writeDataValue(const OpcUa_DataValue* dv);
    void writeVariant(const OpcUa_Variant* v);
    void writeDiagnosticInfo(const OpcUa_DiagnosticInfo* d);
    void writeLocalizedText(const OpcUa_LocalizedText* t);

    enum class Mode { Memory, Stream, Count };
    const CodecContext& m_ctx;
    Mode m_mode;
    OpcUa_Stream* m_stream;
    MemoryStream* m_memory = nullptr;
    unsigned char* m_base = nullptr;
    unsigned char* m_cur = nullptr;
    unsigned char* m_end = nullptr;
    unsigned char* m_own = nullptr;  // staging or counting buffer
    size_t m_ownSize = 0;
    OpcUa_UInt64 m_flushed = 0;      // bytes before m_base
    OpcUa_UInt64 m_start = 0;        // position where this writer began
    OpcUa_UInt64 m_earlier = 0;      // bytes of the message written before this writer
    OpcUa_UInt32 m_pendingPatches = 0;
    OpcUa_UInt32 m_depth = 0;
    OpcUa_StatusCode m_status = OpcUa_Good;
};

class BinaryReader
{
public:
    // budget: bytes the decoding may still allocate (shared by nested readers).
    BinaryReader(const CodecContext& ctx, const unsigned char* data, size_t length, OpcUa_Int64* budget);
    // Traces the values it read as BadEncodingLimitsExceeded, if any.
    ~BinaryReader();
    BinaryReader(const BinaryReader&) = delete;
    BinaryReader& operator=(const BinaryReader&) = delete;

    OpcUa_StatusCode status() const { return m_status; }
    const unsigned char* position() const { return m_cur; }
    size_t remaining() const { return size_t(m_end - m_cur); }
    void fail(OpcUa_StatusCode status);

    // target is initialised; on failure it stays clearable (and is not cleared here).
    // Inline for the numbers and the values that carry them, as writeValue.
    void readValue(OpcUa_Byte kind, const OpcUa_EncodeableType* type, void* target)
    {
        readValueInline(kind, type, target);
    }
    // The same, always inline: where a Variant reads its scalar the compiler left
    // readValue out of line in the unity unit, a call per value.
    __attribute__((always_inline)) void readValueInline(OpcUa_Byte kind, const OpcUa_EncodeableType* type, void* target)
    {
        switch (kind) {
        case OpcUa_Types_SByte:
        case OpcUa_Types_Byte: readBytes(target, 1); break;
        case OpcUa_Types_Int16:
        case OpcUa_Types_UInt16: readBytes(target, 2); break;
        case OpcUa_Types_Int32:
        case OpcUa_Types_UInt32:
        case OpcUa_Types_Float:
        case OpcUa_Types_StatusCode: readBytes(target, 4); break;
        case OpcUa_Types_Int64:
        case OpcUa_Types_UInt64:
        case OpcUa_Types_Double:
        case OpcUa_Types_DateTime: readBytes(target, 8); break;
        case OpcUa_Types_String: readString(static_cast<OpcUa_String*>(target)); break;
        case OpcUa_Types_NodeId: readNodeId(static_cast<OpcUa_NodeId*>(target), false, nullptr); break;
        case OpcUa_Types_DataValue: readDataValue(static_cast<OpcUa_DataValue*>(target)); break;
        case OpcUa_FieldKind_Structure: readStruct(type, target); break;
        default: readOtherValue(kind, target); break;
        }
    }
    // *pArray/*pCount are set as soon as the block exists, so a failure leaves them clearable.
    void readArray(OpcUa_Byte kind, const OpcUa_EncodeableType* type, void** pArray, OpcUa_Int32* pCount);
    void readStruct(const OpcUa_EncodeableType* type, void* object);
    void readNodeId(OpcUa_NodeId* id, bool expanded, OpcUa_Byte* flags);

    bool readBytes(void* out, size_t n)
    {
        if (size_t(m_end - m_cur) < n) {
            fail(OpcUa_BadDecodingError);
            return false;
        }
        if (n)
            std::memcpy(out, m_cur, n);
        m_cur += n;
        return true;
    }
    template <typename T>
    T readScalar()
    {
        T v{};
        readBytes(&v, sizeof(T));
        return v;
    }

private:
    // The fields of a structure, its level already entered.
    void readFields(const OpcUa_EncodeableType* type, void* object);
    void* allocate(size_t bytes);
    // One level deeper unless at the limit; inline, as every nested value passes here.
    bool enter()
    {
        return m_depth < m_ctx.MaxRecursionDepth ? (++m_depth, true) : (failLimit(Limit::Depth, m_depth), false);
    }
    // The limits a value can exceed; the setting behind each names it in the trace.
    enum class Limit { ArrayLength, StringLength, ByteStringLength, Alloc, MessageBudget, Depth };
    // BadEncodingLimitsExceeded, remembering which limit the input asked beyond.
    void failLimit(Limit limit, OpcUa_UInt64 asked);
    void readString(OpcUa_String* s);
    // The kinds the inline readValue leaves out.
    void readOtherValue(OpcUa_Byte kind, void* target);
    // xml: an XmlElement or XML body, bounded by the string length limit.
    void readByteString(OpcUa_ByteString* b, bool xml);
    void readExpandedNodeId(OpcUa_ExpandedNodeId* id);
    void readExtensionObject(OpcUa_ExtensionObject* e);
    void readDataValue(OpcUa_DataValue* dv);
    // A Variant's encoding mask, checked, with the depth entered; 0 when there is
    // nothing more to read (an empty Variant, or a failure). Inline, as enter().
    OpcUa_Byte enterVariant()
    {
        const OpcUa_Byte mask = readScalar<OpcUa_Byte>();
        if (OpcUa_IsBad(m_status) || mask == 0)
            return 0;
        const OpcUa_Byte kind = mask & 0x3F;
        if (kind == 0 || kind > OpcUa_Types_DiagnosticInfo || (mask & 0xC0) == 0x40) {
            fail(OpcUa_BadDecodingError);
            return 0;
        }
        return enter() ? mask : 0;
    }
    void readVariant(OpcUa_Variant* v);
    void readDiagnosticInfo(OpcUa_DiagnosticInfo* d);
    void readLocalizedText(OpcUa_LocalizedText* t);
    bool checkCount(OpcUa_Int32 count, size_t minElementSize);
    // A DataValue's Variant that failed over a limit other than the depth, read
    // again from `at` only to step over it: it costs its own DataValue (empty,
    // BadEncodingLimitsExceeded), not the message. False when its bytes do not
    // even make a Variant; the limit's failure stands then.
    bool stepOverValue(const unsigned char* at, OpcUa_Int64 budget, OpcUa_Variant* v);
    // The wire forms walked without allocating: bounds, counts against the bytes
    // left and the depth are checked as when reading; the size limits are not.
    void skipBytes(size_t n);
    void skipLength();   // String, ByteString, XmlElement
    void skipNodeId(bool expanded);
    void skipValue(OpcUa_Byte kind);
    void skipVariant();
    void skipDataValue();
    void skipDiagnosticInfo();

    const CodecContext& m_ctx;
    const unsigned char* m_cur;
    const unsigned char* m_end;
    OpcUa_Int64* m_budget;
    OpcUa_UInt32 m_depth = 0;
    OpcUa_StatusCode m_status = OpcUa_Good;
    // A limit, its value and what the input asked for: the latest exceeded, and
    // the first of the values stepped over, for the trace.
    struct Exceeded
    {
        Limit limit;
        OpcUa_UInt64 max;
        OpcUa_UInt64 asked;
    };
    Exceeded m_exceeded{Limit::Depth, 0, 0};
    Exceeded m_first{Limit::Depth, 0, 0};
    OpcUa_UInt32 m_steppedOver = 0;
};

// A whole message, its encoding id then its body, written over the memory
// stream's earlier bytes: the buffer keeps its storage from one message to the
// next. On failure the stream is empty again and still usable.
OpcUa_StatusCode writeWholeMessage(const CodecContext& ctx, OpcUa_Stream* stream, const OpcUa_EncodeableType* type,
                                   const void* message);
// A whole message read in place: an owned object and its type on Good, else nothing owned.
// expected: the type the caller awaits (in the process table), found without a lookup.
OpcUa_StatusCode readWholeMessage(const CodecContext& ctx, const unsigned char* data, size_t length,
                                  OpcUa_EncodeableType** ppType, void** ppMessage,
                                  const OpcUa_EncodeableType* expected = nullptr);

// The allocation budget of decoding a message of this length.
inline OpcUa_Int64 allocationBudget(size_t length)
{
    return OpcUa_Int64(length) * 64 + (OpcUa_Int64(1) << 20);
}

} // namespace uastack
