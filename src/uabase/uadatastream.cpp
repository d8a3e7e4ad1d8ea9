/*
 * Serialises OPC UA built-in values to and from a UaIODevice. Each stack-type operator builds a
 * short-lived codec, which breaks a value down into integers, reals and raw bytes and moves them
 * through one pair of functions, put and get. The first failure stays in the stream's status, and
 * further operators then do nothing; setDevice clears it. Items that can own memory are read into
 * a fresh structure and reach the target only when complete, while a failed allocation is both
 * recorded and thrown. The value class operators at the end build on those for the stack
 * structures.
 */
#include <uabase/uadatastream.h>

#include <uabase/uabinarydecoder.h>
#include <uabase/uabinaryencoder.h>
#include <uabase/uabytestring.h>
#include <uabase/uadatavalue.h>
#include <uabase/uadatetime.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uaguid.h>
#include <uabase/uaiodevice.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uanodeid.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastring.h>
#include <uabase/uavariant.h>

#include "uavariant_p.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Nesting of variants (in variant arrays and data values) and diagnostic infos.
const int kMaxDepth = 100;
// Bytes per chunk when fixed-size elements are turned around for the byte order.
const size_t kChunk = 65536;

// GCC and Clang predefine these macros. They stand in an expression and not in an #if, so a
// compiler without them reports an error instead of silently picking an order.
constexpr bool kHostBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

// Smallest number of stream bytes one element of a built-in type takes.
OpcUa_UInt64 minWireSize(OpcUa_Byte type)
{
    // checkCount multiplies this size by an announced count. A figure that is too small only
    // weakens the check, but one that is too large would refuse valid streams, so keep these in
    // step with the write functions.
    switch (type) {
    case OpcUa_Types_Boolean:
    case OpcUa_Types_SByte:
    case OpcUa_Types_Byte: return 1;
    case OpcUa_Types_Int16:
    case OpcUa_Types_UInt16:
    // An empty variant is just its type byte and its array type byte.
    case OpcUa_Types_Variant: return 2;
    case OpcUa_Types_Int64:
    case OpcUa_Types_UInt64:
    case OpcUa_Types_Double:
    case OpcUa_Types_DateTime:
    case OpcUa_Types_LocalizedText: return 8;
    case OpcUa_Types_Guid: return 16;
    // Empty namespace URI (4), server index (4), then namespace index and identifier type of the
    // node id (2 + 2). The identifier itself is left out, which keeps this a lower bound.
    case OpcUa_Types_ExpandedNodeId: return 12;
    case OpcUa_Types_QualifiedName: return 6;
    // An empty variant (2), the status (4), two timestamps (8 + 8) and two picosecond fields (2 +
    // 2) make 26.
    case OpcUa_Types_DataValue: return 26;
    // Four 4-byte integers, an empty string (4), the inner status (4) and the flag byte make 25.
    case OpcUa_Types_DiagnosticInfo: return 25;
    // Covers the 4-byte numbers, the types that start with a 4-byte length, and node ids, counted
    // by their namespace index and identifier type alone.
    default: return 4;
    }
}

// Fixed-size types whose stream form is their memory form, element by element,
// up to the byte order of the integers inside.
bool isBlockType(OpcUa_Byte type)
{
    // The range relies on the type ids running without a gap from Boolean to Double. Guid has a
    // fixed size too but is left out, because its integers differ in width and its last 8 bytes
    // are never turned.
    return (type >= OpcUa_Types_Boolean && type <= OpcUa_Types_Double) || type == OpcUa_Types_DateTime ||
           type == OpcUa_Types_StatusCode;
}

// The width of the integers an element of a block type is made of; Float and
// Double are never turned.
size_t swapWidth(OpcUa_Byte type)
{
    // A DateTime takes 8 bytes but consists of two 32-bit halves, so its width is 4. Turning it as
    // one 64-bit unit would also exchange the halves and disagree with writeDateTime.
    switch (type) {
    case OpcUa_Types_Int16:
    case OpcUa_Types_UInt16: return 2;
    case OpcUa_Types_Int32:
    case OpcUa_Types_UInt32:
    case OpcUa_Types_StatusCode:
    case OpcUa_Types_DateTime: return 4;
    case OpcUa_Types_Int64:
    case OpcUa_Types_UInt64: return 8;
    default: return 1;
    }
}

// Copies bytes from source to destination (which may be the same), turning
// each unit around on the way.
template <typename T, T (*swap)(T)>
void swapAll(char* destination, const char* source, size_t bytes)
{
    // Bytes after the last whole unit would be neither turned nor copied, so callers must pass a
    // multiple of sizeof(T).
    const size_t n = bytes / sizeof(T);
    for (size_t i = 0; i < n; ++i) {
        T v;
        // Going through memcpy puts no alignment demand on either pointer. The unit is complete in
        // v before anything is stored, which is what lets destination equal source.
        std::memcpy(&v, source + i * sizeof(T), sizeof(T));
        v = swap(v);
        std::memcpy(destination + i * sizeof(T), &v, sizeof(T));
    }
}

// Thin wrappers, since a compiler builtin cannot itself be passed as the function argument of the
// swapAll template.
uint16_t swap16(uint16_t v) { return __builtin_bswap16(v); }
uint32_t swap32(uint32_t v) { return __builtin_bswap32(v); }
uint64_t swap64(uint64_t v) { return __builtin_bswap64(v); }

// Turns around each width-byte unit while copying (destination may be source).
void reverseCopy(char* destination, const char* source, size_t bytes, size_t width)
{
    // For the bytes 01 02 03 04, width 2 gives 02 01 04 03 and width 4 gives 04 03 02 01. Any
    // width other than 2, 4 or 8 is a plain copy.
    switch (width) {
    case 2: swapAll<uint16_t, swap16>(destination, source, bytes); break;
    case 4: swapAll<uint32_t, swap32>(destination, source, bytes); break;
    case 8: swapAll<uint64_t, swap64>(destination, source, bytes); break;
    default:
        if (destination != source)
            std::memmove(destination, source, bytes);
        break;
    }
}

// In-place form, used on the small buffers of single numbers and on whole arrays after a bulk
// read.
void reverseEach(char* data, size_t bytes, size_t width)
{
    reverseCopy(data, data, bytes, width);
}

} // namespace

// Does the reading and writing for one operator call. The functions return false on failure and
// are chained with &&, so a structure stops at its first bad field. The status lives in the stream
// and outlasts the codec, whereas the nesting depth starts at 0 with each new codec.
class UaDataStreamCodec
{
public:
    explicit UaDataStreamCodec(UaDataStream& stream) : s(stream) {}

    // False without a device or after an earlier failure. put and get test it as well, so nothing
    // reaches the device once a status is set.
    bool usable() const { return s.m_device != nullptr && s.m_status == OpcUa_Good; }

    bool fail(OpcUa_StatusCode status)
    {
        // Only the first failure is recorded; a later one caused by it cannot hide the reason. The
        // constant false result lets callers write "return fail(...)".
        if (s.m_status == OpcUa_Good)
            s.m_status = status;
        return false;
    }

    // Integers are turned around when the stream's order differs from the host's.
    bool swapIntegers() const { return (s.m_byteOrder != 0) != kHostBigEndian; }

    bool put(const void* data, size_t bytes)
    {
        if (!usable())
            return false;
        // An empty item succeeds without touching the device, so data may be null when bytes is 0,
        // as with an empty string.
        if (bytes == 0)
            return true;
        // A short write counts as a failure and is not resumed. Bytes already accepted by the
        // device stay there, so a failed stream can end in the middle of a value.
        if (s.m_device->write(static_cast<const char*>(data), static_cast<OpcUa_Int64>(bytes)) !=
            static_cast<OpcUa_Int64>(bytes))
            return fail(OpcUa_BadEndOfStream);
        return true;
    }

    bool get(void* data, size_t bytes)
    {
        if (!usable())
            return false;
        // Keeps zero-length reads away from the device; they succeed even at the end of the
        // stream.
        if (bytes == 0)
            return true;
        // Fewer bytes than asked for is an error. The buffer may then be partly filled, which is
        // why getInt and getReal do not use it after a failure.
        if (s.m_device->read(static_cast<char*>(data), static_cast<OpcUa_Int64>(bytes)) !=
            static_cast<OpcUa_Int64>(bytes))
            return fail(OpcUa_BadEndOfStream);
        return true;
    }

    // The width on the wire is the width of T, so the argument's exact type matters: an
    // OpcUa_UInt16 takes 2 bytes and an OpcUa_Int32 takes 4. Callers name T where it must not
    // depend on the expression.
    template <typename T>
    bool putInt(T value)
    {
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        // The 32-bit value 1 goes out as 01 00 00 00 when m_byteOrder is 0 and as 00 00 00 01
        // otherwise, on either kind of host.
        if (swapIntegers())
            reverseEach(bytes, sizeof(T), sizeof(T));
        return put(bytes, sizeof(T));
    }

    template <typename T>
    bool getInt(T& value)
    {
        char bytes[sizeof(T)];
        if (!get(bytes, sizeof(T))) {
            // A failed read yields 0 and not the caller's old number, so no stale value is
            // mistaken for data.
            value = 0;
            return false;
        }
        if (swapIntegers())
            reverseEach(bytes, sizeof(T), sizeof(T));
        std::memcpy(&value, bytes, sizeof(T));
        return true;
    }

    // IEEE 754 bytes, least significant first whatever the byte order.
    template <typename T>
    bool putReal(T value)
    {
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        // Depends on the host alone and ignores m_byteOrder, unlike putInt.
        if (kHostBigEndian)
            reverseEach(bytes, sizeof(T), sizeof(T));
        return put(bytes, sizeof(T));
    }

    template <typename T>
    bool getReal(T& value)
    {
        char bytes[sizeof(T)];
        if (!get(bytes, sizeof(T))) {
            // Same rule as in getInt: the value is 0 after a failure.
            value = 0;
            return false;
        }
        if (kHostBigEndian)
            reverseEach(bytes, sizeof(T), sizeof(T));
        std::memcpy(&value, bytes, sizeof(T));
        return true;
    }

    // A count read from the stream may announce no more than the bytes left can
    // hold; when the device cannot tell, the memory it asks for stays within the
    // effective maximum allocation.
    bool checkCount(OpcUa_UInt64 count, OpcUa_UInt64 minBytes, OpcUa_UInt64 allocBytes)
    {
        // Nothing to hold, so the device is not even asked for its size.
        if (count == 0)
            return true;
        // Lengths in the stack structures are signed 32-bit numbers, so a larger count could not
        // be stored. The limit also keeps the product with the minimum wire size below well within
        // 64 bits.
        if (count > 0x7FFFFFFFULL)
            return fail(OpcUa_BadEncodingLimitsExceeded);
        const OpcUa_Int64 size = s.m_device->size();
        const OpcUa_Int64 pos = s.m_device->pos();
        if (size >= 0 && pos >= 0) {
            // A position beyond the end counts as nothing left; the plain subtraction would turn
            // into a huge unsigned number.
            const OpcUa_UInt64 left = size > pos ? static_cast<OpcUa_UInt64>(size - pos) : 0;
            // Ten strings need at least 10 * 4 = 40 bytes, so with 30 bytes left the count is
            // refused before any memory is requested.
            if (count * minBytes > left)
                return fail(OpcUa_BadEncodingLimitsExceeded);
            return true;
        }
        // Reached when the device reports a negative size or position. The limit applies to this
        // single request, not to the sum over nested values.
        const OpcUa_UInt64 maxAlloc =
            static_cast<OpcUa_UInt64>(UaPlatformSetup::effectiveSettings().serializerMaxAlloc);
        if (count * allocBytes > maxAlloc)
            return fail(OpcUa_BadEncodingLimitsExceeded);
        return true;
    }

    // Never returns null. Besides setting the status it throws, so callers need no check, but
    // anything they hold outside the target must already be released or owned by a destructor.
    // readItem catches the exception, clears and passes it on.
    void* allocate(OpcUa_UInt64 bytes)
    {
        // OpcUa_Memory_Alloc takes a 32-bit size. A larger request is treated as out of memory,
        // because the cast would cut it down to a block that is too small.
        void* p = bytes <= 0xFFFFFFFFULL ? OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(bytes)) : nullptr;
        if (p == nullptr) {
            fail(OpcUa_BadOutOfMemory);
            throw std::bad_alloc();
        }
        return p;
    }

    // ------------------------------------------------------------ writing

    bool writeString(const OpcUa_String& value)
    {
        // The stream carries a size in bytes and then the characters without a terminator; "abc"
        // takes 4 + 3 = 7 bytes.
        const OpcUa_UInt32 size = OpcUa_String_StrSize(&value);
        return putInt<OpcUa_UInt32>(size) && put(OpcUa_String_GetRawString(&value), size);
    }

    bool writeDateTime(const OpcUa_DateTime& value)
    {
        // The low half goes first in either byte order. Only the bytes inside each half are
        // turned, which matches the width of 4 that swapWidth gives for arrays.
        return putInt(value.dwLowDateTime) && putInt(value.dwHighDateTime);
    }

    bool writeGuid(const OpcUa_Guid& value)
    {
        // The three integers follow the stream's byte order, while the 8 bytes of Data4 are copied
        // as they are.
        return putInt(value.Data1) && putInt(value.Data2) && putInt(value.Data3) && put(value.Data4, 8);
    }

    bool writeByteString(const OpcUa_ByteString& value)
    {
        // Checked before the length goes out, so an inconsistent value leaves no bytes in the
        // stream.
        if (value.Length > 0 && value.Data == nullptr)
            return fail(OpcUa_BadInvalidArgument);
        // A length of 0 or -1 is written with no data after it, which keeps an empty byte string
        // and a null one apart.
        return putInt(value.Length) && (value.Length <= 0 || put(value.Data, static_cast<size_t>(value.Length)));
    }

    bool writeNodeId(const OpcUa_NodeId& value)
    {
        if (!putInt(value.NamespaceIndex) || !putInt(value.IdentifierType))
            return false;
        // The identifier type written above tells the reader which form follows, so these cases
        // must match those in readNodeId.
        switch (value.IdentifierType) {
        case OpcUa_IdentifierType_Numeric: return putInt(value.Identifier.Numeric);
        case OpcUa_IdentifierType_String: return writeString(value.Identifier.String);
        // The union holds a pointer to the guid. A null pointer is written as the null guid,
        // keeping the 16 bytes the reader expects.
        case OpcUa_IdentifierType_Guid: return writeGuid(value.Identifier.Guid ? *value.Identifier.Guid : OpcUa_Guid_Null);
        case OpcUa_IdentifierType_Opaque: return writeByteString(value.Identifier.ByteString);
        default: return true;
        }
    }

    bool writeExpandedNodeId(const OpcUa_ExpandedNodeId& value)
    {
        return writeString(value.NamespaceUri) && putInt(value.ServerIndex) && writeNodeId(value.NodeId);
    }

    bool writeQualifiedName(const OpcUa_QualifiedName& value)
    {
        return putInt(value.NamespaceIndex) && writeString(value.Name);
    }

    bool writeLocalizedText(const OpcUa_LocalizedText& value)
    {
        return writeString(value.Locale) && writeString(value.Text);
    }

    bool writeExtensionObject(const OpcUa_ExtensionObject& value)
    {
        // The object is encoded in full by a UaBinaryEncoder first and then stored as a byte
        // string. The length in front lets a reader step over the body without understanding it.
        OpcUa_ByteString body;
        OpcUa_ByteString_Initialize(&body);
        UaByteString bytes;
        UaBinaryEncoder encoder;
        if (encoder.open(0).isGood() &&
            OpcUa_IsGood(encoder.encodeExtensionObject(UaString(), UaExtensionObject(value))) &&
            encoder.getBuffer(bytes).isGood())
            body = *bytes.toOpcUaByteString();
        else
            body.Length = -1;
        return writeByteString(body);
    }

    bool writeDataValue(const OpcUa_DataValue& value)
    {
        // All six fields are written even when they hold defaults; there is no mask byte as in the
        // OPC UA binary encoding. readDataValue depends on exactly this order.
        return writeVariant(value.Value) && putInt(value.StatusCode) && writeDateTime(value.SourceTimestamp) &&
               writeDateTime(value.ServerTimestamp) && putInt(value.SourcePicoseconds) &&
               putInt(value.ServerPicoseconds);
    }

    bool writeDiagnosticInfo(const OpcUa_DiagnosticInfo& value)
    {
        // Guards the recursion against exhausting the call stack: a chain of 100 nested infos
        // passes and the 101st fails.
        if (++m_depth > kMaxDepth)
            return fail(OpcUa_BadEncodingLimitsExceeded);
        bool ok = putInt(value.SymbolicId) && putInt(value.NamespaceUri) && putInt(value.Locale) &&
                  putInt(value.LocalizedText) && writeString(value.AdditionalInfo) && putInt(value.InnerStatusCode);
        if (ok) {
            // One byte says whether an inner info follows. A chain of three infos therefore
            // carries the flags 1, 1, 0.
            const OpcUa_Byte flag = value.InnerDiagnosticInfo ? 1 : 0;
            ok = putInt(flag) && (!flag || writeDiagnosticInfo(*value.InnerDiagnosticInfo));
        }
        --m_depth;
        return ok;
    }

    // One element of an array or matrix of a type from 1 to 24.
    bool writeElement(OpcUa_Byte type, const void* p)
    {
        // The void pointer must address a structure that matches type; nothing here can verify
        // that. String, ByteString and the like are taken as structures lying in the array, not as
        // pointers to them.
        switch (type) {
        case OpcUa_Types_Boolean:
        case OpcUa_Types_Byte: return putInt(*static_cast<const OpcUa_Byte*>(p));
        case OpcUa_Types_SByte: return putInt(*static_cast<const OpcUa_SByte*>(p));
        case OpcUa_Types_Int16: return putInt(*static_cast<const OpcUa_Int16*>(p));
        case OpcUa_Types_UInt16: return putInt(*static_cast<const OpcUa_UInt16*>(p));
        case OpcUa_Types_Int32: return putInt(*static_cast<const OpcUa_Int32*>(p));
        case OpcUa_Types_UInt32:
        case OpcUa_Types_StatusCode: return putInt(*static_cast<const OpcUa_UInt32*>(p));
        case OpcUa_Types_Int64: return putInt(*static_cast<const OpcUa_Int64*>(p));
        case OpcUa_Types_UInt64: return putInt(*static_cast<const OpcUa_UInt64*>(p));
        case OpcUa_Types_Float: return putReal(*static_cast<const OpcUa_Float*>(p));
        case OpcUa_Types_Double: return putReal(*static_cast<const OpcUa_Double*>(p));
        case OpcUa_Types_String: return writeString(*static_cast<const OpcUa_String*>(p));
        case OpcUa_Types_DateTime: return writeDateTime(*static_cast<const OpcUa_DateTime*>(p));
        case OpcUa_Types_Guid: return writeGuid(*static_cast<const OpcUa_Guid*>(p));
        case OpcUa_Types_ByteString:
        case OpcUa_Types_XmlElement: return writeByteString(*static_cast<const OpcUa_ByteString*>(p));
        case OpcUa_Types_NodeId: return writeNodeId(*static_cast<const OpcUa_NodeId*>(p));
        case OpcUa_Types_ExpandedNodeId: return writeExpandedNodeId(*static_cast<const OpcUa_ExpandedNodeId*>(p));
        case OpcUa_Types_QualifiedName: return writeQualifiedName(*static_cast<const OpcUa_QualifiedName*>(p));
        case OpcUa_Types_LocalizedText: return writeLocalizedText(*static_cast<const OpcUa_LocalizedText*>(p));
        case OpcUa_Types_ExtensionObject: return writeExtensionObject(*static_cast<const OpcUa_ExtensionObject*>(p));
        case OpcUa_Types_DataValue: return writeDataValue(*static_cast<const OpcUa_DataValue*>(p));
        case OpcUa_Types_Variant: return writeVariant(*static_cast<const OpcUa_Variant*>(p));
        default: return true;
        }
    }

    bool writeElements(OpcUa_Byte type, const void* elements, OpcUa_Int32 count)
    {
        // Nothing to write for empty and null arrays. A type id outside 1 to 24 also writes no
        // elements, and readVariantBody reads none for such an id.
        if (count <= 0 || type < OpcUa_Types_Boolean || type > OpcUa_Types_Variant)
            return true;
        // Only an error here, with a positive count; an empty array may well have a null pointer.
        if (elements == nullptr)
            return fail(OpcUa_BadInvalidArgument);
        const size_t size = UaVariant::elementSize(type);
        const char* p = static_cast<const char*>(elements);
        if (isBlockType(type)) {
            const size_t width = swapWidth(type);
            const size_t total = size * static_cast<size_t>(count);
            if (width < 2 || !swapIntegers())
                return put(p, total);
            // The source is const and belongs to the caller, so it is turned in a scratch buffer.
            // Its size is capped to avoid a second full copy of a large array.
            std::vector<char> chunk(total < kChunk ? total : kChunk);
            // kChunk is a multiple of 2, 4 and 8, so no integer is split between two chunks. 20000
            // Int32 values are 80000 bytes and go out as 65536 and then 14464.
            for (size_t at = 0; at < total; at += kChunk) {
                const size_t n = total - at < kChunk ? total - at : kChunk;
                reverseCopy(chunk.data(), p + at, n, width);
                if (!put(chunk.data(), n))
                    return false;
            }
            return true;
        }
        // Types that vary in length, and Guid, are written one at a time, with p advancing by the
        // size of the structure in memory.
        for (OpcUa_Int32 i = 0; i < count; ++i, p += size) {
            if (!writeElement(type, p))
                return false;
        }
        return true;
    }

    bool writeVariant(const OpcUa_Variant& value)
    {
        // A variant directly inside a variant is not representable as a scalar, nor is a
        // diagnostic info in any form. Both become the two zero bytes of an empty variant, so the
        // reader stays in step.
        if ((value.Datatype == OpcUa_Types_Variant && value.ArrayType == OpcUa_VariantArrayType_Scalar) ||
            value.Datatype == OpcUa_Types_DiagnosticInfo) {
            const OpcUa_Byte none[2] = {0, 0};
            return put(none, 2);
        }
        // Counted here because variant arrays and data values both come back through this
        // function.
        if (++m_depth > kMaxDepth)
            return fail(OpcUa_BadEncodingLimitsExceeded);
        // These two bytes decide how readVariantBody takes all that follows, so they always come
        // first.
        bool ok = putInt(value.Datatype) && putInt(value.ArrayType);
        const OpcUa_Byte type = value.Datatype;
        if (ok && value.ArrayType == OpcUa_VariantArrayType_Scalar) {
            const OpcUa_VariantUnion& v = value.Value;
            // The cases listed here hold a pointer in the union. Each falls back to a null value,
            // since the reader expects the complete field sequence once the type byte has been
            // written.
            switch (type) {
            case OpcUa_Types_Guid: ok = writeGuid(v.Guid ? *v.Guid : OpcUa_Guid_Null); break;
            case OpcUa_Types_NodeId: {
                OpcUa_NodeId null;
                OpcUa_NodeId_Initialize(&null);
                ok = writeNodeId(v.NodeId ? *v.NodeId : null);
                break;
            }
            case OpcUa_Types_ExpandedNodeId: {
                OpcUa_ExpandedNodeId null;
                OpcUa_ExpandedNodeId_Initialize(&null);
                ok = writeExpandedNodeId(v.ExpandedNodeId ? *v.ExpandedNodeId : null);
                break;
            }
            case OpcUa_Types_QualifiedName: {
                OpcUa_QualifiedName null;
                OpcUa_QualifiedName_Initialize(&null);
                ok = writeQualifiedName(v.QualifiedName ? *v.QualifiedName : null);
                break;
            }
            case OpcUa_Types_LocalizedText: {
                OpcUa_LocalizedText null;
                OpcUa_LocalizedText_Initialize(&null);
                ok = writeLocalizedText(v.LocalizedText ? *v.LocalizedText : null);
                break;
            }
            case OpcUa_Types_ExtensionObject: {
                OpcUa_ExtensionObject null;
                OpcUa_ExtensionObject_Initialize(&null);
                ok = writeExtensionObject(v.ExtensionObject ? *v.ExtensionObject : null);
                break;
            }
            case OpcUa_Types_DataValue: {
                OpcUa_DataValue null;
                OpcUa_DataValue_Initialize(&null);
                ok = writeDataValue(v.DataValue ? *v.DataValue : null);
                break;
            }
            default:
                // The remaining types lie in the union itself, so its address is also the address
                // of the value. Type 0 is outside the range and adds nothing to the two bytes
                // already written.
                if (type >= OpcUa_Types_Boolean && type <= OpcUa_Types_StatusCode)
                    ok = writeElement(type, &v);
                break;
            }
        } else if (ok && value.ArrayType == OpcUa_VariantArrayType_Array) {
            // The length goes out unchanged, including 0 and -1, and writeElements adds nothing
            // for those.
            ok = putInt(value.Value.Array.Length) &&
                 writeElements(type, value.Value.Array.Value.Array, value.Value.Array.Length);
        } else if (ok) {
            const OpcUa_VariantMatrixValue& m = value.Value.Matrix;
            OpcUa_Int32 count = 0;
            // The element count is worked out from the dimensions before any of them is written;
            // dimensions it does not accept fail the stream.
            if (!uabase::matrixCount(m, count)) {
                ok = fail(OpcUa_BadInvalidArgument);
            } else {
                // Layout is the number of dimensions, each length, then all elements in one run. A
                // 2 by 3 matrix of Int32 takes 2 + 4 + 8 + 24 = 38 bytes.
                ok = putInt(m.NoOfDimensions);
                for (OpcUa_Int32 i = 0; ok && i < m.NoOfDimensions; ++i)
                    ok = putInt(m.Dimensions[i]);
                ok = ok && writeElements(type, m.Value.Array, count);
            }
        }
        --m_depth;
        return ok;
    }

    // ------------------------------------------------------------ reading
    // Each reader fills an initialised target; on failure the target may hold
    // what was read so far and the caller clears it.

    bool readString(OpcUa_String& value)
    {
        OpcUa_UInt32 size = 0;
        if (!getInt(size))
            return false;
        // The target stays as its initialiser left it, with no buffer allocated.
        if (size == 0)
            return true;
        // fail keeps an earlier status, so calling it again after checkCount has failed changes
        // nothing. The largest size to get past here is 0x7FFFFFFF, which leaves room for the
        // terminator without overflow.
        if (size == 0xFFFFFFFFU || !checkCount(size, 1, 1))
            return fail(OpcUa_BadEncodingLimitsExceeded);
        char* buffer = static_cast<char*>(allocate(static_cast<OpcUa_UInt64>(size) + 1));
        // The string does not own the buffer yet, so it has to be freed here; clearing the target
        // would not reach it.
        if (!get(buffer, size)) {
            OpcUa_Memory_Free(buffer);
            return false;
        }
        buffer[size] = '\0';
        // The buffer is attached without a copy and is released when the string is cleared. The
        // length is size, while the buffer is one byte longer for the terminator added above.
        OpcUa_String_AttachToString(buffer, size, size + 1, OpcUa_False, OpcUa_True, &value);
        return true;
    }

    bool readDateTime(OpcUa_DateTime& value)
    {
        return getInt(value.dwLowDateTime) && getInt(value.dwHighDateTime);
    }

    bool readGuid(OpcUa_Guid& value)
    {
        // Mirrors writeGuid; the last 8 bytes are read raw, whatever the byte order.
        return getInt(value.Data1) && getInt(value.Data2) && getInt(value.Data3) && get(value.Data4, 8);
    }

    bool readByteString(OpcUa_ByteString& value)
    {
        OpcUa_Int32 length = 0;
        if (!getInt(length))
            return false;
        // -1 is the null byte string. Any other negative length is a decoding error and must be
        // refused before the casts to unsigned below.
        if (length < -1)
            return fail(OpcUa_BadDecodingError);
        if (length <= 0) {
            value.Length = length;
            return true;
        }
        if (!checkCount(static_cast<OpcUa_UInt64>(length), 1, 1))
            return false;
        // Data and Length are set before the bytes are read, so the target owns the block and the
        // caller's clear frees it if the read fails.
        value.Data = static_cast<OpcUa_Byte*>(allocate(static_cast<OpcUa_UInt64>(length)));
        value.Length = length;
        return get(value.Data, static_cast<size_t>(length));
    }

    bool readNodeId(OpcUa_NodeId& value)
    {
        // Read into locals first: the type is stored only once it is known to be one of the four
        // valid kinds, so clearing never acts on a union member that was not set up.
        OpcUa_UInt16 ns = 0;
        OpcUa_UInt16 type = 0;
        if (!getInt(ns) || !getInt(type))
            return false;
        value.NamespaceIndex = ns;
        switch (type) {
        case OpcUa_IdentifierType_Numeric:
            // In each case the type is set before the identifier is read, so that a clear after a
            // failure picks the right union member.
            value.IdentifierType = type;
            return getInt(value.Identifier.Numeric);
        case OpcUa_IdentifierType_String:
            value.IdentifierType = type;
            OpcUa_String_Initialize(&value.Identifier.String);
            return readString(value.Identifier.String);
        case OpcUa_IdentifierType_Guid:
            value.IdentifierType = type;
            // The node id owns this block at once. It is given the null guid first, so a partial
            // read does not leave undefined bytes behind.
            value.Identifier.Guid = static_cast<OpcUa_Guid*>(allocate(sizeof(OpcUa_Guid)));
            *value.Identifier.Guid = OpcUa_Guid_Null;
            return readGuid(*value.Identifier.Guid);
        case OpcUa_IdentifierType_Opaque:
            value.IdentifierType = type;
            OpcUa_ByteString_Initialize(&value.Identifier.ByteString);
            return readByteString(value.Identifier.ByteString);
        default:
            // No node id has such an identifier: the stream is out of step.
            return fail(OpcUa_BadDecodingError);
        }
    }

    bool readExpandedNodeId(OpcUa_ExpandedNodeId& value)
    {
        return readString(value.NamespaceUri) && getInt(value.ServerIndex) && readNodeId(value.NodeId);
    }

    bool readQualifiedName(OpcUa_QualifiedName& value)
    {
        return getInt(value.NamespaceIndex) && readString(value.Name);
    }

    bool readLocalizedText(OpcUa_LocalizedText& value)
    {
        return readString(value.Locale) && readString(value.Text);
    }

    bool readExtensionObject(OpcUa_ExtensionObject& value)
    {
        OpcUa_ByteString body;
        OpcUa_ByteString_Initialize(&body);
        // The result covers the byte string alone. Its length has already moved the stream past
        // the body, so a body that will not decode does not disturb the items after it.
        const bool ok = readByteString(body);
        // An empty or null body leaves the target initialised.
        if (ok && body.Length > 0) {
            UaBinaryDecoder decoder;
            UaExtensionObject decoded;
            if (decoder.open(body).isGood()) {
                decoder.decodeExtensionObject(UaString(), decoded);
                decoder.close();
                decoded.copyTo(&value);
            }
        }
        // The body is a temporary of this function and is released on the failure path too, where
        // it may already hold a block.
        OpcUa_ByteString_Clear(&body);
        return ok;
    }

    bool readDataValue(OpcUa_DataValue& value)
    {
        // Same order as writeDataValue. The depth is counted in readVariant, so a chain of
        // variants and data values cannot recurse without limit.
        return readVariant(value.Value) && getInt(value.StatusCode) && readDateTime(value.SourceTimestamp) &&
               readDateTime(value.ServerTimestamp) && getInt(value.SourcePicoseconds) &&
               getInt(value.ServerPicoseconds);
    }

    bool readDiagnosticInfo(OpcUa_DiagnosticInfo& value)
    {
        // Without this limit a stream could drive the recursion as deep as it has bytes for.
        if (++m_depth > kMaxDepth)
            return fail(OpcUa_BadEncodingLimitsExceeded);
        OpcUa_Byte flag = 0;
        bool ok = getInt(value.SymbolicId) && getInt(value.NamespaceUri) && getInt(value.Locale) &&
                  getInt(value.LocalizedText) && readString(value.AdditionalInfo) &&
                  getInt(value.InnerStatusCode) && getInt(flag);
        // Only the value 1 announces an inner info; any other flag ends the chain.
        if (ok && flag == 1) {
            // Linked into the parent and initialised before the recursion, so clearing the
            // outermost info reaches each level that was read.
            value.InnerDiagnosticInfo = static_cast<OpcUa_DiagnosticInfo*>(allocate(sizeof(OpcUa_DiagnosticInfo)));
            OpcUa_DiagnosticInfo_Initialize(value.InnerDiagnosticInfo);
            ok = readDiagnosticInfo(*value.InnerDiagnosticInfo);
        }
        --m_depth;
        return ok;
    }

    bool readElement(OpcUa_Byte type, void* p)
    {
        // The counterpart of writeElement, with the same pairing of type and structure. The item
        // behind p must be initialised already, since the readers may leave fields untouched.
        switch (type) {
        case OpcUa_Types_Boolean:
        case OpcUa_Types_Byte: return getInt(*static_cast<OpcUa_Byte*>(p));
        case OpcUa_Types_SByte: return getInt(*static_cast<OpcUa_SByte*>(p));
        case OpcUa_Types_Int16: return getInt(*static_cast<OpcUa_Int16*>(p));
        case OpcUa_Types_UInt16: return getInt(*static_cast<OpcUa_UInt16*>(p));
        case OpcUa_Types_Int32: return getInt(*static_cast<OpcUa_Int32*>(p));
        case OpcUa_Types_UInt32:
        case OpcUa_Types_StatusCode: return getInt(*static_cast<OpcUa_UInt32*>(p));
        case OpcUa_Types_Int64: return getInt(*static_cast<OpcUa_Int64*>(p));
        case OpcUa_Types_UInt64: return getInt(*static_cast<OpcUa_UInt64*>(p));
        case OpcUa_Types_Float: return getReal(*static_cast<OpcUa_Float*>(p));
        case OpcUa_Types_Double: return getReal(*static_cast<OpcUa_Double*>(p));
        case OpcUa_Types_String: return readString(*static_cast<OpcUa_String*>(p));
        case OpcUa_Types_DateTime: return readDateTime(*static_cast<OpcUa_DateTime*>(p));
        case OpcUa_Types_Guid: return readGuid(*static_cast<OpcUa_Guid*>(p));
        case OpcUa_Types_ByteString:
        case OpcUa_Types_XmlElement: return readByteString(*static_cast<OpcUa_ByteString*>(p));
        case OpcUa_Types_NodeId: return readNodeId(*static_cast<OpcUa_NodeId*>(p));
        case OpcUa_Types_ExpandedNodeId: return readExpandedNodeId(*static_cast<OpcUa_ExpandedNodeId*>(p));
        case OpcUa_Types_QualifiedName: return readQualifiedName(*static_cast<OpcUa_QualifiedName*>(p));
        case OpcUa_Types_LocalizedText: return readLocalizedText(*static_cast<OpcUa_LocalizedText*>(p));
        case OpcUa_Types_ExtensionObject: return readExtensionObject(*static_cast<OpcUa_ExtensionObject*>(p));
        case OpcUa_Types_DataValue: return readDataValue(*static_cast<OpcUa_DataValue*>(p));
        case OpcUa_Types_Variant: return readVariant(*static_cast<OpcUa_Variant*>(p));
        default: return true;
        }
    }

    // Elements go into a zeroed block that the variant already owns, so clearing
    // the variant after a failure frees whatever was read.
    bool readElements(OpcUa_Byte type, void* elements, OpcUa_Int32 count)
    {
        const size_t size = UaVariant::elementSize(type);
        char* p = static_cast<char*>(elements);
        if (isBlockType(type)) {
            const size_t total = size * static_cast<size_t>(count);
            // The whole block is filled by one read and then turned in place; unlike the write
            // side it needs no scratch buffer, because the memory belongs to the new value.
            if (!get(p, total))
                return false;
            const size_t width = swapWidth(type);
            if (width >= 2 && swapIntegers())
                reverseEach(p, total, width);
            if (kHostBigEndian && (type == OpcUa_Types_Float || type == OpcUa_Types_Double))
                reverseEach(p, total, size);
            return true;
        }
        for (OpcUa_Int32 i = 0; i < count; ++i, p += size) {
            // The null guid is set explicitly, so no assumption is made that it equals the zeroed
            // memory.
            if (type == OpcUa_Types_Guid)
                *reinterpret_cast<OpcUa_Guid*>(p) = OpcUa_Guid_Null;
            if (!readElement(type, p))
                return false;
        }
        return true;
    }

    // Allocates and initialises a structure that a variant holds by pointer. The result goes
    // straight into the union, so the variant is its owner before any field is read.
    template <typename T>
    T* newScalar(void (*initialize)(T*))
    {
        T* p = static_cast<T*>(allocate(sizeof(T)));
        initialize(p);
        return p;
    }

    // Keeps the depth count in one place, so that readVariantBody may return from many points
    // without having to undo it. Depth 100 is still read; 101 fails.
    bool readVariant(OpcUa_Variant& value)
    {
        if (++m_depth > kMaxDepth)
            return fail(OpcUa_BadEncodingLimitsExceeded);
        const bool ok = readVariantBody(value);
        --m_depth;
        return ok;
    }

    bool readVariantBody(OpcUa_Variant& value)
    {
        OpcUa_Byte type = 0;
        OpcUa_Byte arrayType = 0;
        // No field of the target has been touched yet, so a failure here leaves an empty variant.
        if (!getInt(type) || !getInt(arrayType))
            return false;
        OpcUa_VariantUnion& v = value.Value;
        if (arrayType == OpcUa_VariantArrayType_Scalar) {
            // Ids outside Boolean to DataValue carry no scalar body. The variant stays empty and
            // the read counts as a success, which is how the two zero bytes from writeVariant come
            // back.
            if (type < OpcUa_Types_Boolean || type > OpcUa_Types_DataValue)
                return true;
            // Set before the value is read, so a clear after a failure knows which union member to
            // release.
            value.Datatype = type;
            switch (type) {
            // Strings and byte strings lie in the union itself and are initialised in place; the
            // cases that assign a pointer need a block of their own.
            case OpcUa_Types_String: OpcUa_String_Initialize(&v.String); return readString(v.String);
            case OpcUa_Types_Guid:
                v.Guid = static_cast<OpcUa_Guid*>(allocate(sizeof(OpcUa_Guid)));
                *v.Guid = OpcUa_Guid_Null;
                return readGuid(*v.Guid);
            case OpcUa_Types_ByteString:
            case OpcUa_Types_XmlElement: OpcUa_ByteString_Initialize(&v.ByteString); return readByteString(v.ByteString);
            case OpcUa_Types_NodeId: v.NodeId = newScalar(&OpcUa_NodeId_Initialize); return readNodeId(*v.NodeId);
            case OpcUa_Types_ExpandedNodeId:
                v.ExpandedNodeId = newScalar(&OpcUa_ExpandedNodeId_Initialize);
                return readExpandedNodeId(*v.ExpandedNodeId);
            case OpcUa_Types_QualifiedName:
                v.QualifiedName = newScalar(&OpcUa_QualifiedName_Initialize);
                return readQualifiedName(*v.QualifiedName);
            case OpcUa_Types_LocalizedText:
                v.LocalizedText = newScalar(&OpcUa_LocalizedText_Initialize);
                return readLocalizedText(*v.LocalizedText);
            case OpcUa_Types_ExtensionObject:
                v.ExtensionObject = newScalar(&OpcUa_ExtensionObject_Initialize);
                return readExtensionObject(*v.ExtensionObject);
            case OpcUa_Types_DataValue:
                v.DataValue = newScalar(&OpcUa_DataValue_Initialize);
                return readDataValue(*v.DataValue);
            // Numbers, Boolean, DateTime and StatusCode, read straight into the union and owning
            // no memory.
            default: return readElement(type, &v);
            }
        }
        // Arrays may hold variants, so the range goes one id further than for scalars. An unknown
        // id gets size 0 and is never allocated.
        const bool known = type >= OpcUa_Types_Boolean && type <= OpcUa_Types_Variant;
        const OpcUa_UInt64 size = known ? UaVariant::elementSize(type) : 0;
        if (arrayType == OpcUa_VariantArrayType_Array) {
            OpcUa_Int32 length = 0;
            if (!getInt(length))
                return false;
            if (length < -1)
                return fail(OpcUa_BadDecodingError);
            // The length has been consumed, and writeElements puts no elements for such an id, so
            // the stream is at the next item. The variant stays empty.
            if (!known)
                return true;
            value.Datatype = type;
            value.ArrayType = OpcUa_VariantArrayType_Array;
            // Kept for 0 and -1 as well: the variant remembers its element type, and an empty
            // array stays distinct from a null one.
            value.Value.Array.Length = length;
            if (length <= 0)
                return true;
            // Must come before the allocation; otherwise a few bytes of input could request
            // gigabytes.
            if (!checkCount(static_cast<OpcUa_UInt64>(length), minWireSize(type), size))
                return false;
            void* block = allocate(size * static_cast<OpcUa_UInt64>(length));
            // Fixed-size elements are overwritten whole; the others must start initialised.
            if (!isBlockType(type))
                std::memset(block, 0, static_cast<size_t>(size * static_cast<OpcUa_UInt64>(length)));
            // Handed to the variant before the elements are read. From here on clearing the
            // variant releases the block, also when a nested allocation throws.
            value.Value.Array.Value.Array = block;
            return readElements(type, block, length);
        }
        // Any array type other than scalar or array is read as a matrix, just as writeVariant
        // writes it.
        OpcUa_Int32 noOfDimensions = 0;
        if (!getInt(noOfDimensions))
            return false;
        if (noOfDimensions < 0)
            return fail(OpcUa_BadDecodingError);
        // Each dimension takes 4 bytes in the stream and 4 in memory. This bounds the vector below
        // before it is sized.
        if (!checkCount(static_cast<OpcUa_UInt64>(noOfDimensions), 4, 4))
            return false;
        std::vector<OpcUa_Int32> dims(static_cast<size_t>(noOfDimensions));
        // The positive lengths multiply within 31 bits even when another length
        // empties the matrix, as every other user of matrices requires.
        OpcUa_UInt64 product = 1;
        bool empty = noOfDimensions == 0;
        for (OpcUa_Int32& d : dims) {
            if (!getInt(d))
                return false;
            if (d < -1)
                return fail(OpcUa_BadDecodingError);
            // Lengths of 0 and -1 leave the product alone, and the loop goes on: the remaining
            // dimensions must still be consumed and checked.
            if (d <= 0) {
                empty = true;
                continue;
            }
            // Both factors are at most 0x7FFFFFFF, so the 64-bit product cannot overflow before
            // the test. 70000 by 70000 gives 4900000000 and is refused.
            product *= static_cast<OpcUa_UInt64>(d);
            if (product > 0x7FFFFFFFULL)
                return fail(OpcUa_BadEncodingLimitsExceeded);
        }
        // Applied after the loop: 3 by 0 by 4 first multiplies to 12 and then counts as no
        // elements.
        if (empty)
            product = 0;
        // As with arrays, the shape has been read past and the variant stays empty.
        if (!known)
            return true;
        if (!checkCount(product, minWireSize(type), size))
            return false;
        value.Datatype = type;
        value.ArrayType = OpcUa_VariantArrayType_Matrix;
        if (noOfDimensions > 0) {
            // The lengths are stored even when the matrix has no elements, so a 3 by 0 matrix
            // keeps its shape. They are copied because the vector frees its own memory on return.
            value.Value.Matrix.Dimensions = static_cast<OpcUa_Int32*>(allocate(dims.size() * sizeof(OpcUa_Int32)));
            std::memcpy(value.Value.Matrix.Dimensions, dims.data(), dims.size() * sizeof(OpcUa_Int32));
        }
        // Set only after the block is in place: if the allocation throws, the variant does not
        // announce dimensions it lacks.
        value.Value.Matrix.NoOfDimensions = noOfDimensions;
        if (product == 0)
            return true;
        void* block = allocate(size * product);
        if (!isBlockType(type))
            std::memset(block, 0, static_cast<size_t>(size * product));
        value.Value.Matrix.Value.Array = block;
        // The cast is exact, as the product was held to 31 bits in the loop.
        return readElements(type, block, static_cast<OpcUa_Int32>(product));
    }

private:
    // Must outlive the codec. Status, device and byte order are reached through this reference.
    UaDataStream& s;
    // Shared by variants and diagnostic infos. The early returns at the limit do not lower it
    // again; by then the stream has failed and the codec is about to go.
    int m_depth = 0;
};

namespace {

// Reads one item of a type that owns memory into a fresh value and hands it to
// the target only when complete; a failure leaves the target initialised.
template <typename T, typename Reader>
UaDataStream& readItem(UaDataStream& stream, T& target, void (*initialize)(T*), void (*clear)(T*), Reader reader)
{
    UaDataStreamCodec codec(stream);
    // On a stream that has already failed, the target keeps its old content; it is cleared only
    // when a read is attempted.
    if (!codec.usable())
        return stream;
    T fresh;
    initialize(&fresh);
    bool ok = false;
    try {
        ok = reader(codec, fresh);
    } catch (...) {
        // Partial data in fresh is released and the target emptied before the exception goes on,
        // so an allocation failure leaves the same target as an ordinary read error.
        clear(&fresh);
        clear(&target);
        throw;
    }
    // The old content is released only now, since the assignment below overwrites the structure
    // without freeing anything.
    clear(&target);
    if (ok)
        target = fresh;
    else
        clear(&fresh);
    return stream;
}

// Numbers own no memory and need no fresh item. An unusable stream leaves the target alone,
// whereas a read that fails sets it to 0.
template <typename T>
UaDataStream& readNumber(UaDataStream& stream, T& target)
{
    UaDataStreamCodec codec(stream);
    if (codec.usable())
        codec.getInt(target);
    return stream;
}

// Same contract as readNumber, but the bytes do not follow the stream's byte order.
template <typename T>
UaDataStream& readReal(UaDataStream& stream, T& target)
{
    UaDataStreamCodec codec(stream);
    if (codec.usable())
        codec.getReal(target);
    return stream;
}

// Written by hand with the signature readItem expects; it serves as initialiser and, through
// noClear, as the clear function.
void initDateTime(OpcUa_DateTime* p)
{
    p->dwLowDateTime = 0;
    p->dwHighDateTime = 0;
}

void initGuid(OpcUa_Guid* p)
{
    *p = OpcUa_Guid_Null;
}

} // namespace

// Usable only after setDevice has supplied a device; until then operators do nothing, although the
// status is good.
UaDataStream::UaDataStream() : m_byteOrder(0), m_device(nullptr), m_status(OpcUa_Good) {}

UaDataStream::UaDataStream(UaIODevice* device) : m_byteOrder(0), m_device(device), m_status(OpcUa_Good) {}

// No device is closed or deleted here, so its lifetime remains the caller's concern.
UaDataStream::~UaDataStream() {}

// Starts afresh on the given device, even if it is the same one: the recorded failure is dropped,
// while the byte order is kept.
void UaDataStream::setDevice(UaIODevice* device)
{
    m_device = device;
    m_status = OpcUa_Good;
}

// Each generated operator makes its own codec and ignores the codec's result, because a failure is
// already in the stream's status. In a chain of << the items after a failure are skipped, so one
// check at the end is enough.
#define UA_STREAM_WRITE(Type, call)                                                                                    \
    UaDataStream& UaDataStream::operator<<(Type value)                                                                \
    {                                                                                                                  \
        UaDataStreamCodec codec(*this);                                                                               \
        if (codec.usable())                                                                                            \
            codec.call(value);                                                                                         \
        return *this;                                                                                                  \
    }

// The parameter type picks the template argument of putInt or putReal and with it the number of
// bytes written.
UA_STREAM_WRITE(OpcUa_SByte, putInt)
UA_STREAM_WRITE(OpcUa_Byte, putInt)
UA_STREAM_WRITE(OpcUa_Int16, putInt)
UA_STREAM_WRITE(OpcUa_UInt16, putInt)
UA_STREAM_WRITE(OpcUa_Int32, putInt)
UA_STREAM_WRITE(OpcUa_UInt32, putInt)
UA_STREAM_WRITE(OpcUa_Int64, putInt)
UA_STREAM_WRITE(OpcUa_UInt64, putInt)
UA_STREAM_WRITE(OpcUa_Float, putReal)
UA_STREAM_WRITE(OpcUa_Double, putReal)
UA_STREAM_WRITE(const OpcUa_String&, writeString)
UA_STREAM_WRITE(const OpcUa_DateTime&, writeDateTime)
UA_STREAM_WRITE(const OpcUa_Guid&, writeGuid)
UA_STREAM_WRITE(const OpcUa_ByteString&, writeByteString)
UA_STREAM_WRITE(const OpcUa_NodeId&, writeNodeId)
UA_STREAM_WRITE(const OpcUa_ExpandedNodeId&, writeExpandedNodeId)
UA_STREAM_WRITE(const OpcUa_QualifiedName&, writeQualifiedName)
UA_STREAM_WRITE(const OpcUa_LocalizedText&, writeLocalizedText)
UA_STREAM_WRITE(const OpcUa_ExtensionObject&, writeExtensionObject)
UA_STREAM_WRITE(const OpcUa_DataValue&, writeDataValue)
UA_STREAM_WRITE(const OpcUa_Variant&, writeVariant)
UA_STREAM_WRITE(const OpcUa_DiagnosticInfo&, writeDiagnosticInfo)

#undef UA_STREAM_WRITE

UaDataStream& UaDataStream::operator>>(OpcUa_SByte& value) { return readNumber(*this, value); }
// The number read depends on the type of the variable, so it must match the type that was written;
// the stream carries no type information for plain numbers.
UaDataStream& UaDataStream::operator>>(OpcUa_Byte& value) { return readNumber(*this, value); }
UaDataStream& UaDataStream::operator>>(OpcUa_Int16& value) { return readNumber(*this, value); }
UaDataStream& UaDataStream::operator>>(OpcUa_UInt16& value) { return readNumber(*this, value); }
UaDataStream& UaDataStream::operator>>(OpcUa_Int32& value) { return readNumber(*this, value); }
UaDataStream& UaDataStream::operator>>(OpcUa_UInt32& value) { return readNumber(*this, value); }
UaDataStream& UaDataStream::operator>>(OpcUa_Int64& value) { return readNumber(*this, value); }
UaDataStream& UaDataStream::operator>>(OpcUa_UInt64& value) { return readNumber(*this, value); }
UaDataStream& UaDataStream::operator>>(OpcUa_Float& value) { return readReal(*this, value); }
UaDataStream& UaDataStream::operator>>(OpcUa_Double& value) { return readReal(*this, value); }

// init and clr must be the matching pair for Type, and the codec function must accept an
// initialised item and leave it clearable after a failure.
#define UA_STREAM_READ(Type, init, clr, call)                                                                          \
    UaDataStream& UaDataStream::operator>>(Type& value)                                                                \
    {                                                                                                                  \
        return readItem<Type>(*this, value, init, clr,                                                                 \
                              [](UaDataStreamCodec& codec, Type& fresh) { return codec.call(fresh); });              \
    }

namespace {
// readItem always wants a clear function. These types own no memory, so clearing means resetting:
// a failed read leaves a zero time or the null guid.
void noClear(OpcUa_DateTime* p) { initDateTime(p); }
void noClearGuid(OpcUa_Guid* p) { initGuid(p); }
} // namespace

UA_STREAM_READ(OpcUa_String, &OpcUa_String_Initialize, &OpcUa_String_Clear, readString)
UA_STREAM_READ(OpcUa_DateTime, &initDateTime, &noClear, readDateTime)
UA_STREAM_READ(OpcUa_Guid, &initGuid, &noClearGuid, readGuid)
UA_STREAM_READ(OpcUa_ByteString, &OpcUa_ByteString_Initialize, &OpcUa_ByteString_Clear, readByteString)
UA_STREAM_READ(OpcUa_NodeId, &OpcUa_NodeId_Initialize, &OpcUa_NodeId_Clear, readNodeId)
UA_STREAM_READ(OpcUa_ExpandedNodeId, &OpcUa_ExpandedNodeId_Initialize, &OpcUa_ExpandedNodeId_Clear, readExpandedNodeId)
UA_STREAM_READ(OpcUa_QualifiedName, &OpcUa_QualifiedName_Initialize, &OpcUa_QualifiedName_Clear, readQualifiedName)
UA_STREAM_READ(OpcUa_LocalizedText, &OpcUa_LocalizedText_Initialize, &OpcUa_LocalizedText_Clear, readLocalizedText)
UA_STREAM_READ(OpcUa_ExtensionObject, &OpcUa_ExtensionObject_Initialize, &OpcUa_ExtensionObject_Clear,
               readExtensionObject)
UA_STREAM_READ(OpcUa_DataValue, &OpcUa_DataValue_Initialize, &OpcUa_DataValue_Clear, readDataValue)
UA_STREAM_READ(OpcUa_Variant, &OpcUa_Variant_Initialize, &OpcUa_Variant_Clear, readVariant)
UA_STREAM_READ(OpcUa_DiagnosticInfo, &OpcUa_DiagnosticInfo_Initialize, &OpcUa_DiagnosticInfo_Clear,
               readDiagnosticInfo)

#undef UA_STREAM_READ

// ---------------------------------------------------------------- value classes

namespace {

// Reads one stack item and hands it to a value object; on failure the object
// is given the cleared item.
template <typename T, typename Hand>
UaDataStream& readInto(UaDataStream& stream, void (*initialize)(T*), Hand hand)
{
    // Tested first so that the value object keeps its content on an unusable stream. Without it,
    // hand would be called with an item that was only initialised and would wipe the value.
    if (stream.device() == nullptr || stream.hasFailed())
        return stream;
    T item;
    initialize(&item);
    // If this throws, item has already been cleared by readItem and value has not been touched.
    stream >> item;
    // Runs after a failed read too, with the cleared item. Nothing clears item afterwards, so hand
    // is responsible for whatever memory it owns.
    hand(item);
    return stream;
}

} // namespace

UaDataStream& operator<<(UaDataStream& stream, const UaString& value)
{
    return stream << *value.toOpcUaString();
}

UaDataStream& operator>>(UaDataStream& stream, UaString& value)
{
    return readInto<OpcUa_String>(stream, &OpcUa_String_Initialize, [&](OpcUa_String& item) {
        // A string of size 0 in the stream and a failed read both arrive here as a null item and
        // give a default UaString.
        if (OpcUa_String_IsNull(&item))
            value = UaString();
        else
            value = &item;
    });
}

UaDataStream& operator<<(UaDataStream& stream, const UaByteString& value)
{
    return stream << *value.toOpcUaByteString();
}

UaDataStream& operator>>(UaDataStream& stream, UaByteString& value)
{
    // After a failed read the item is null, so the old bytes in value are replaced and do not
    // survive as if they had been read.
    return readInto<OpcUa_ByteString>(stream, &OpcUa_ByteString_Initialize,
                                      [&](OpcUa_ByteString& item) { value.attach(&item); });
}

UaDataStream& operator<<(UaDataStream& stream, const UaLocalizedText& value)
{
    return stream << *value.toOpcUaLocalizedText();
}

UaDataStream& operator>>(UaDataStream& stream, UaLocalizedText& value)
{
    return readInto<OpcUa_LocalizedText>(stream, &OpcUa_LocalizedText_Initialize,
                                         [&](OpcUa_LocalizedText& item) { value.attach(&item); });
}

UaDataStream& operator<<(UaDataStream& stream, const UaQualifiedName& value)
{
    return stream << *value.toOpcUaQualifiedName();
}

UaDataStream& operator>>(UaDataStream& stream, UaQualifiedName& value)
{
    return readInto<OpcUa_QualifiedName>(stream, &OpcUa_QualifiedName_Initialize,
                                         [&](OpcUa_QualifiedName& item) { value.attach(&item); });
}

UaDataStream& operator<<(UaDataStream& stream, const UaGuid& value)
{
    return stream << *value.toOpcUaGuid();
}

UaDataStream& operator>>(UaDataStream& stream, UaGuid& value)
{
    // A guid owns no memory, so a plain assignment is enough and nothing has to be attached.
    return readInto<OpcUa_Guid>(stream, &initGuid, [&](OpcUa_Guid& item) { value = item; });
}

UaDataStream& operator<<(UaDataStream& stream, const UaDateTime& value)
{
    return stream << value.toOpcUaDateTime();
}

UaDataStream& operator>>(UaDataStream& stream, UaDateTime& value)
{
    // Assigned like the guid, since there is no memory to hand over. A failed read gives a value
    // of zero.
    return readInto<OpcUa_DateTime>(stream, &initDateTime, [&](OpcUa_DateTime& item) { value = item; });
}

UaDataStream& operator<<(UaDataStream& stream, const UaNodeId& value)
{
    return stream << *value.toOpcUaNodeId();
}

UaDataStream& operator>>(UaDataStream& stream, UaNodeId& value)
{
    // String, guid and opaque identifiers carry memory of their own, so the item is attached and
    // not assigned.
    return readInto<OpcUa_NodeId>(stream, &OpcUa_NodeId_Initialize,
                                  [&](OpcUa_NodeId& item) { value.attach(&item); });
}

UaDataStream& operator<<(UaDataStream& stream, const UaExpandedNodeId& value)
{
    return stream << *value.toOpcUaExpandedNodeId();
}

UaDataStream& operator>>(UaDataStream& stream, UaExpandedNodeId& value)
{
    return readInto<OpcUa_ExpandedNodeId>(stream, &OpcUa_ExpandedNodeId_Initialize,
                                          [&](OpcUa_ExpandedNodeId& item) { value.attach(&item); });
}

UaDataStream& operator<<(UaDataStream& stream, const UaExtensionObject& value)
{
    return stream << *value.toOpcUaExtensionObject();
}

UaDataStream& operator>>(UaDataStream& stream, UaExtensionObject& value)
{
    // An object whose body could not be opened for decoding also arrives here, as an initialised
    // item on a stream that is still good.
    return readInto<OpcUa_ExtensionObject>(stream, &OpcUa_ExtensionObject_Initialize,
                                           [&](OpcUa_ExtensionObject& item) { value.attach(&item); });
}

UaDataStream& operator<<(UaDataStream& stream, const UaVariant& value)
{
    return stream << *value.toOpcUaVariant();
}

UaDataStream& operator>>(UaDataStream& stream, UaVariant& value)
{
    // The variant arrives complete with its nested arrays or as an empty one; a partly read array
    // never gets this far.
    return readInto<OpcUa_Variant>(stream, &OpcUa_Variant_Initialize,
                                   [&](OpcUa_Variant& item) { value.attach(&item); });
}

UaDataStream& operator<<(UaDataStream& stream, const UaDataValue& value)
{
    return stream << *value.toOpcUaDataValue();
}

UaDataStream& operator>>(UaDataStream& stream, UaDataValue& value)
{
    // Goes through attach as a whole, so the variant inside and the timestamps always stem from
    // the same read.
    return readInto<OpcUa_DataValue>(stream, &OpcUa_DataValue_Initialize,
                                     [&](OpcUa_DataValue& item) { value.attach(&item); });
}
