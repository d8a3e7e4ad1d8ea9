// Helpers of the codec tests: encode and decode any built-in or structure through
// the public encoder and decoder records, hex text, golden vectors, a seeded filler.
#pragma once

#include <uastack/opcua.h>

#include "typeengine.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace codectest {

using Bytes = std::vector<std::uint8_t>;

// Gives two lowercase digits per byte, high half first: 0xAF has the halves 10 and 15 and becomes
// "af".
inline std::string toHex(const Bytes& b)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::uint8_t c : b) {
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

// The reverse of toHex(). Digits are taken in pairs, so an unpaired last digit adds no byte: "0a1"
// gives the single byte 0x0A. A pair that does not begin with a number makes std::stoul throw.
inline Bytes fromHex(const std::string& s)
{
    Bytes b;
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        b.push_back(std::uint8_t(std::stoul(s.substr(i, 2), nullptr, 16)));
    return b;
}

// A value of one kind: built-in id 1..25, or a structure with its descriptor.
struct Kind
{
    // Selects the case in each switch below; the default 0 is Null, which can be neither written
    // nor read.
    OpcUa_Byte id = 0;
    // Borrowed, never freed here. It must be set when id is OpcUa_FieldKind_Structure, as size()
    // reads it without a check, and it is null for built-ins.
    OpcUa_EncodeableType* type = nullptr;
    size_t size() const;
};

// Indexed by built-in id, so the order is fixed: entry 12 is "String" and entry 25 is
// "DiagnosticInfo". Test names and kindByName() both depend on it.
inline const char* const kBuiltinNames[] = {
    "Null", "Boolean", "SByte", "Byte", "Int16", "UInt16", "Int32", "UInt32", "Int64", "UInt64",
    "Float", "Double", "String", "DateTime", "Guid", "ByteString", "XmlElement", "NodeId",
    "ExpandedNodeId", "StatusCode", "QualifiedName", "LocalizedText", "ExtensionObject", "DataValue",
    "Variant", "DiagnosticInfo"};

// Searches the process table in order for an exact, case-sensitive name and returns null if there
// is none. The descriptor belongs to the table.
inline OpcUa_EncodeableType* findType(const std::string& name)
{
    for (OpcUa_Int32 i = 0; i < OpcUa_ProxyStub_g_EncodeableTypes.Count; ++i)
        if (name == OpcUa_ProxyStub_g_EncodeableTypes.Types[i]->TypeName)
            return OpcUa_ProxyStub_g_EncodeableTypes.Types[i];
    return nullptr;
}

// Built-in names are tried before structures. "Null" is not among them because the loop starts at
// 1. An unknown name throws, so a misspelt kind cannot pass as an empty one.
inline Kind kindByName(const std::string& name)
{
    for (OpcUa_Byte i = 1; i <= 25; ++i)
        if (name == kBuiltinNames[i])
            return Kind{i, nullptr};
    OpcUa_EncodeableType* t = findType(name);
    if (!t)
        throw std::runtime_error("unknown kind " + name);
    return Kind{OpcUa_FieldKind_Structure, t};
}

// The table runs in the same order as kBuiltinNames, with 0 for Null. For anything but a structure
// the id must be 25 or less, as the index is not checked.
inline size_t Kind::size() const
{
    static const size_t sizes[] = {0, sizeof(OpcUa_Boolean), sizeof(OpcUa_SByte), sizeof(OpcUa_Byte),
        sizeof(OpcUa_Int16), sizeof(OpcUa_UInt16), sizeof(OpcUa_Int32), sizeof(OpcUa_UInt32), sizeof(OpcUa_Int64),
        sizeof(OpcUa_UInt64), sizeof(OpcUa_Float), sizeof(OpcUa_Double), sizeof(OpcUa_String), sizeof(OpcUa_DateTime),
        sizeof(OpcUa_Guid), sizeof(OpcUa_ByteString), sizeof(OpcUa_XmlElement), sizeof(OpcUa_NodeId),
        sizeof(OpcUa_ExpandedNodeId), sizeof(OpcUa_StatusCode), sizeof(OpcUa_QualifiedName),
        sizeof(OpcUa_LocalizedText), sizeof(OpcUa_ExtensionObject), sizeof(OpcUa_DataValue), sizeof(OpcUa_Variant),
        sizeof(OpcUa_DiagnosticInfo)};
    return id == OpcUa_FieldKind_Structure ? type->AllocationSize : sizes[id];
}

// A value of any kind in an owned block, initialised and cleared by the layer.
class Value
{
public:
    // The zeroed block is 16 bytes longer than the value, so it is never empty and get() has
    // storage to point to even for a kind of size 0. m_kind has to be declared before m_block to
    // be set first.
    explicit Value(Kind k) : m_kind(k), m_block(k.size() + 16, 0) { initialize(); }
    ~Value() { clear(); }
    // A copy would hold the same nested pointers, and both destructors would release them.
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;

    void* get() { return m_block.data(); }
    const void* get() const { return m_block.data(); }
    // The cast is not checked: T must be the type that belongs to the kind.
    template <typename T>
    T* as() { return static_cast<T*>(get()); }
    const Kind& kind() const { return m_kind; }

    // Sets the empty state without releasing anything, so it may only follow construction or
    // clear(). DiagnosticInfo has its own call because its empty state is not all zero: an index
    // that is absent is -1, and 0 is a real index.
    void initialize()
    {
        if (m_kind.id == OpcUa_FieldKind_Structure)
            uastack::initializeStruct(m_kind.type, get());
        else if (m_kind.id == OpcUa_Types_DiagnosticInfo)
            OpcUa_DiagnosticInfo_Initialize(as<OpcUa_DiagnosticInfo>());
        else
            std::memset(get(), 0, m_kind.size());
    }
    void clear();
    OpcUa_Int32 compare(const Value& other) const;

private:
    Kind m_kind;
    std::vector<std::uint8_t> m_block;
};

// Lists the kinds that have their own Clear and Compare functions. A kind missing here falls to
// the default cases below, which treat it as plain bytes and would neither free nor follow its
// pointers.
#define CODECTEST_BUILTIN_CASES(X)                                                          \
    X(String) X(ByteString) X(XmlElement) X(NodeId) X(ExpandedNodeId) X(QualifiedName)      \
    X(LocalizedText) X(ExtensionObject) X(DataValue) X(Variant) X(DiagnosticInfo) X(Guid)

// Releases nested memory according to the kind. The block itself stays, as it belongs to m_block.
inline void Value::clear()
{
    switch (m_kind.id) {
// For String this becomes: case OpcUa_Types_String: OpcUa_String_Clear(as<OpcUa_String>()); break;
#define CODECTEST_CLEAR(T) case OpcUa_Types_##T: OpcUa_##T##_Clear(as<OpcUa_##T>()); break;
        CODECTEST_BUILTIN_CASES(CODECTEST_CLEAR)
#undef CODECTEST_CLEAR
    case OpcUa_FieldKind_Structure: uastack::clearStruct(m_kind.type, get()); break;
    // Plain numbers own nothing, so zeroing them is enough.
    default: std::memset(get(), 0, m_kind.size()); break;
    }
}

// Returns 0 for equal values. The kind of this object decides how both sides are read, so the two
// must be of the same kind.
inline OpcUa_Int32 Value::compare(const Value& o) const
{
    const void* a = get();
    const void* b = o.get();
    switch (m_kind.id) {
#define CODECTEST_COMPARE(T) \
    case OpcUa_Types_##T: return OpcUa_##T##_Compare(static_cast<const OpcUa_##T*>(a), static_cast<const OpcUa_##T*>(b));
        CODECTEST_BUILTIN_CASES(CODECTEST_COMPARE)
#undef CODECTEST_COMPARE
    case OpcUa_Types_Float: return OpcUa_Float_Compare(static_cast<const OpcUa_Float*>(a), static_cast<const OpcUa_Float*>(b));
    // Float and Double do not go through memcmp, since equal numbers can have different bytes, as
    // 0.0 and -0.0 do.
    case OpcUa_Types_Double:
        return OpcUa_Double_Compare(static_cast<const OpcUa_Double*>(a), static_cast<const OpcUa_Double*>(b));
    case OpcUa_FieldKind_Structure: return uastack::compareStruct(m_kind.type, a, b);
    // For integers only zero or non-zero has a meaning: memcmp goes by bytes in memory order,
    // which on a little-endian machine is not numeric order.
    default: return std::memcmp(a, b, m_kind.size());
    }
}

// --- encoding and decoding through the records ---------------------------------------------------

struct Encoded
{
    OpcUa_StatusCode status = OpcUa_Good;
    // Taken from the stream after a failure too, so look at status first.
    Bytes bytes;
};

// Calls the writer that fits the kind. With pSize set, the call only computes the encoded size;
// with a null pSize it writes the bytes.
inline OpcUa_StatusCode writeKind(OpcUa_Encoder* e, OpcUa_Handle h, const Kind& k, const void* v, OpcUa_Int32* pSize)
{
    switch (k.id) {
#define CODECTEST_WRITE(T) \
    case OpcUa_Types_##T: return e->Write##T(h, "v", static_cast<const OpcUa_##T*>(v), pSize);
        OPCUA_BUILTIN_TYPES(CODECTEST_WRITE)
#undef CODECTEST_WRITE
    case OpcUa_FieldKind_Structure: return e->WriteEncodeable(h, "v", v, k.type, pSize);
    // Reached for id 0 and for numbers that are not a kind.
    default: return OpcUa_BadInvalidArgument;
    }
}

// The counterpart of writeKind(). The storage at v must be initialised and at least k.size() bytes
// large, as the reader is given no size to check against.
inline OpcUa_StatusCode readKind(OpcUa_Decoder* d, OpcUa_Handle h, const Kind& k, void* v)
{
    switch (k.id) {
#define CODECTEST_READ(T) \
    case OpcUa_Types_##T: return d->Read##T(h, "v", static_cast<OpcUa_##T*>(v));
        OPCUA_BUILTIN_TYPES(CODECTEST_READ)
#undef CODECTEST_READ
    case OpcUa_FieldKind_Structure: return d->ReadEncodeable(h, "v", k.type, v);
    default: return OpcUa_BadInvalidArgument;
    }
}

// A binary encoder open over a writeable memory stream; closed, and both deleted, at the
// end of its scope.
struct OpenEncoder
{
    // The results of the two create calls are covered by testing the pointers, which start as
    // null. Users must look at status before they write.
    explicit OpenEncoder(OpcUa_MessageContext* ctx = nullptr, OpcUa_UInt32 blockSize = 0)
    {
        OpcUa_BinaryEncoder_Create(&e);
        OpcUa_MemoryStream_CreateWriteable(blockSize, 0, &s);
        status = e && s ? e->Open(e, s, ctx, &h) : OpcUa_BadOutOfMemory;
    }
    // A copy would close and delete the same encoder and stream again.
    OpenEncoder(const OpenEncoder&) = delete;
    OpenEncoder& operator=(const OpenEncoder&) = delete;
    // Closes the encoder while its stream still exists, then deletes both. This also runs after
    // detach(), so Close is then called a second time with the same handle variable.
    ~OpenEncoder()
    {
        OpcUa_Encoder_Close(e, &h);
        OpcUa_Stream_Delete(&s);
        OpcUa_Encoder_Delete(&e);
    }
    OpcUa_UInt32 position() const
    {
        OpcUa_UInt32 pos = 0;
        OpcUa_Stream_GetPosition(s, &pos);
        return pos;
    }
    // Closes the encoder and takes the stream's bytes.
    Bytes detach()
    {
        OpcUa_Encoder_Close(e, &h);
        // If the detach fails, null and 0 remain and the result is an empty vector.
        OpcUa_Byte* data = nullptr;
        OpcUa_UInt32 length = 0;
        OpcUa_MemoryStream_DetachBuffer(s, &data, &length);
        // The detached buffer belongs to the caller, so it is copied and then freed with the
        // library's own function.
        Bytes bytes(data, data + length);
        OpcUa_Memory_Free(data);
        return bytes;
    }

    OpcUa_Encoder* e = nullptr;
    OpcUa_OutputStream* s = nullptr;
    OpcUa_Handle h = nullptr;
    // Has no default, as the constructor sets it on both paths.
    OpcUa_StatusCode status;
};

// Encodes one value; also checks that the size-only call agrees with the bytes.
inline Encoded encode(const Kind& k, const void* v, OpcUa_MessageContext* ctx = nullptr)
{
    Encoded out;
    OpenEncoder enc(ctx);
    out.status = enc.status;
    // No encoding has a length of -1, so a size call that reports success without setting the size
    // is caught by the comparison below.
    OpcUa_Int32 size = -1;
    // The first call must only count. If it wrote as well, an Int32 would leave 8 bytes against a
    // size of 4 and the check at the end would fail.
    if (OpcUa_IsGood(out.status))
        out.status = writeKind(enc.e, enc.h, k, v, &size);
    if (OpcUa_IsGood(out.status))
        out.status = writeKind(enc.e, enc.h, k, v, nullptr);
    // Done after a failure too, so the caller can see how much was written before the error.
    out.bytes = enc.detach();
    if (OpcUa_IsGood(out.status) && size != OpcUa_Int32(out.bytes.size()))
        out.status = OpcUa_BadInternalError;   // the size call disagrees with the encoding
    return out;
}

struct Decoded
{
    OpcUa_StatusCode status = OpcUa_Good;
    // The stream position after the call, also when decoding failed.
    size_t consumed = 0;
};

// Decodes one value from the start of the bytes into v and reports how far the stream was read.
// Bytes left over are no error here; callers that care compare consumed with the input size.
inline Decoded decode(const Kind& k, const Bytes& bytes, void* v, OpcUa_MessageContext* ctx = nullptr)
{
    Decoded out;
    OpcUa_Decoder* d = nullptr;
    OpcUa_InputStream* s = nullptr;
    OpcUa_Handle h = nullptr;
    // An exact-size heap copy lets ASan see any read past the input.
    auto* data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(OpcUa_UInt32(bytes.size())));
    // For empty input both pointers may be null, and memcpy must not be given null even for zero
    // bytes.
    if (!bytes.empty())
        std::memcpy(data, bytes.data(), bytes.size());
    OpcUa_BinaryDecoder_Create(&d);
    // OpcUa_True makes the stream the owner of the heap copy, so deleting the stream frees it.
    OpcUa_MemoryStream_CreateReadable(data, OpcUa_UInt32(bytes.size()), OpcUa_True, &s);
    out.status = d->Open(d, s, ctx, &h);
    if (OpcUa_IsGood(out.status))
        out.status = readKind(d, h, k, v);
    OpcUa_UInt32 pos = 0;
    // The position has to be asked for while the stream still exists.
    OpcUa_Stream_GetPosition(s, &pos);
    out.consumed = pos;
    OpcUa_Decoder_Close(d, &h);
    OpcUa_Stream_Delete(&s);
    OpcUa_Decoder_Delete(&d);
    return out;
}

// --- golden vectors ------------------------------------------------------------------------------

struct Vector
{
    // One line of the vectors file: name, kind and hex digits, separated by white space. The kind
    // is a name as kindByName() takes it.
    std::string name;
    std::string kind;
    std::string hex;
};

#ifdef CODEC_VECTORS_FILE
// Throws if the file cannot be opened, so a missing file does not look like an empty list. Lines
// with fewer than two words, such as blank ones, are skipped.
inline std::vector<Vector> loadVectors()
{
    std::ifstream in(CODEC_VECTORS_FILE);
    if (!in)
        throw std::runtime_error("cannot read " CODEC_VECTORS_FILE);
    std::vector<Vector> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Vector v;
        if (fields >> v.name >> v.kind) {   // structures without fields have no bytes
            fields >> v.hex;
            out.push_back(v);
        }
    }
    return out;
}
#endif

// --- seeded filler -----------------------------------------------------------------------------

// Fills any value with pseudo-random content that survives an encode/decode round
// trip unchanged: nested depth is bounded, extension objects carry either a known
// type as an object or an unknown type id as bytes.
class Filler
{
public:
    // std::mt19937 gives the same sequence for the same seed, which is what makes a failing seed
    // repeatable.
    explicit Filler(std::uint32_t seed) : m_rng(seed) {}

    // The value must be in its initialised state: many branches leave members untouched and count
    // on them being empty.
    void fill(const Kind& k, void* v) { fillValue(k.id, k.type, v, 0); }

private:
    std::uint32_t next() { return m_rng(); }
    // Gives 0 to n - 1, so n must be positive. Lengths are often drawn as pick(n) - 1 to include
    // -1, the null array.
    OpcUa_Int32 pick(OpcUa_Int32 n) { return OpcUa_Int32(next() % std::uint32_t(n)); }

    // Zeroed memory from the library's allocator, since the Clear functions release it later.
    // Memory from new or malloc would not match them.
    void* alloc(size_t n)
    {
        void* p = OpcUa_Memory_Alloc(OpcUa_UInt32(n));
        std::memset(p, 0, n);
        return p;
    }

    // A quarter of the strings stay null, which works because the target starts zeroed; half get
    // text of their own.
    void fillString(OpcUa_String* s)
    {
        switch (pick(4)) {
        case 0: return;   // null
        case 1: OpcUa_String_AttachCopy(s, ""); return;
        default: {
            std::string text = "s" + std::to_string(next() % 100000);
            if (pick(3) == 0)
                text += "\xc3\xa4\xe2\x82\xac";   // multi-byte text
            OpcUa_String_AttachCopy(s, text.c_str());
        }
        }
    }

    void fillBytes(OpcUa_ByteString* b)
    {
        // Gives a length from -1 to 4. For -1, a null byte string, and for 0, Data stays null and
        // nothing is allocated.
        const OpcUa_Int32 n = pick(6) - 1;
        b->Length = n;
        if (n > 0) {
            b->Data = static_cast<OpcUa_Byte*>(alloc(size_t(n)));
            for (OpcUa_Int32 i = 0; i < n; ++i)
                b->Data[i] = OpcUa_Byte(next());
        }
    }

    void fillNodeId(OpcUa_NodeId* id)
    {
        // One index in three uses the full 16 bits; the others are 0, 1 or 2.
        id->NamespaceIndex = OpcUa_UInt16(pick(3) == 0 ? next() : next() % 3);
        switch (pick(4)) {
        // Mixing small and large numbers reaches the different binary forms of a NodeId: 200 in
        // namespace 0 fits the two-byte form, 290 in namespace 2 the four-byte form, and a number
        // above 65535 needs the full one.
        case 0: id->IdentifierType = 0; id->Identifier.Numeric = pick(2) ? next() % 300 : next(); break;
        case 1: id->IdentifierType = 1; fillString(&id->Identifier.String); break;
        case 2:
            id->IdentifierType = 2;
            // The union holds a Guid by pointer, so it gets a block of its own, released when the
            // NodeId is cleared.
            id->Identifier.Guid = static_cast<OpcUa_Guid*>(alloc(sizeof(OpcUa_Guid)));
            fillValue(OpcUa_Types_Guid, nullptr, id->Identifier.Guid, 0);
            break;
        default: id->IdentifierType = 3; fillBytes(&id->Identifier.ByteString); break;
        }
    }

    void fillExtensionObject(OpcUa_ExtensionObject* e, int depth)
    {
        // Below depth 3 any choice is open; past it only the form with raw bytes is left. Known
        // types contain further fields and could otherwise nest without end.
        const int choice = depth > 3 ? 0 : pick(3);
        if (choice == 0) {
            // Unknown type in namespace 1 (no URI in the process table): stays bytes.
            e->TypeId.NodeId.NamespaceIndex = 1;
            e->TypeId.NodeId.Identifier.Numeric = 5000 + next() % 100;
            e->Encoding = pick(2) ? OpcUa_ExtensionObjectEncoding_Binary : OpcUa_ExtensionObjectEncoding_None;
            // With the encoding None there is no body, so the object stays a bare type id.
            if (e->Encoding == OpcUa_ExtensionObjectEncoding_Binary)
                fillBytes(&e->Body.Binary);
            return;
        }
        static const char* const known[] = {"ReadValueId", "EUInformation", "Range", "Argument", "LiteralOperand",
                                            "DataChangeNotification"};
        // The number passed to pick() has to match the length of the list, and each name must
        // exist in the process table, as the result is used unchecked.
        OpcUa_EncodeableType* type = findType(known[pick(6)]);
        void* object = nullptr;
        // The object is filled in place after this call and belongs to the extension object.
        OpcUa_EncodeableObject_CreateExtension(type, e, &object);
        fillStruct(type, object, depth + 1);
    }

    void fillVariantValue(OpcUa_Byte kind, void* v, int depth)
    {
        if (kind == OpcUa_Types_Variant) {   // array elements only
            fillVariant(static_cast<OpcUa_Variant*>(v), depth + 1);
            return;
        }
        fillValue(kind, nullptr, v, depth + 1);
    }

    // Picks a kind and a shape: 0 is a single value, 1 an array and 2 a matrix. Datatype holds the
    // element's kind in all three cases.
    void fillVariant(OpcUa_Variant* v, int depth)
    {
        OpcUa_Byte kind = OpcUa_Byte(1 + pick(25));
        // Past depth 3 the kinds that can contain other values are replaced by Int32, which ends
        // the recursion.
        if (depth > 3 && (kind == OpcUa_Types_Variant || kind == OpcUa_Types_DataValue
                          || kind == OpcUa_Types_ExtensionObject || kind == OpcUa_Types_DiagnosticInfo))
            kind = OpcUa_Types_Int32;
        // A variant cannot directly hold a single variant, so that kind is always an array or a
        // matrix.
        const int shape = kind == OpcUa_Types_Variant ? 1 + pick(2) : pick(3);
        v->Datatype = kind;
        const size_t size = Kind{kind, nullptr}.size();
        if (shape == 0) {
            // Ids of the kinds that the union holds by pointer, such as 14 for Guid and 17 for
            // NodeId. The others, String and ByteString included, lie in the union itself. A wrong
            // entry here would put a pointer where a value is expected, or the reverse.
            static const OpcUa_Byte pointers[] = {14, 17, 18, 20, 21, 22, 23, 25};
            if (std::find(std::begin(pointers), std::end(pointers), kind) != std::end(pointers)) {
                void* p = alloc(size);
                if (kind == OpcUa_Types_DiagnosticInfo)
                    OpcUa_DiagnosticInfo_Initialize(static_cast<OpcUa_DiagnosticInfo*>(p));
                fillVariantValue(kind, p, depth);
                *reinterpret_cast<void**>(&v->Value) = p;
            } else {
                fillVariantValue(kind, &v->Value, depth);
            }
            return;
        }
        // A matrix always has 6 elements to match its dimensions of 2 and 3 below; an array has 0
        // to 3. Change the count and the dimensions together.
        const OpcUa_Int32 count = shape == 2 ? 6 : pick(4);
        void* block = count ? alloc(size * size_t(count)) : nullptr;
        for (OpcUa_Int32 i = 0; i < count; ++i) {
            // Elements lie side by side: with a size of 8, element 2 starts at byte 16. For a
            // count of 0 the block is null and the loop does not run.
            void* element = static_cast<char*>(block) + size * size_t(i);
            if (kind == OpcUa_Types_DiagnosticInfo)
                OpcUa_DiagnosticInfo_Initialize(static_cast<OpcUa_DiagnosticInfo*>(element));
            fillVariantValue(kind, element, depth);
        }
        if (shape == 1) {
            v->ArrayType = OpcUa_VariantArrayType_Array;
            v->Value.Array.Length = count;
            v->Value.Array.Value.Array = block;
        } else {
            v->ArrayType = OpcUa_VariantArrayType_Matrix;
            v->Value.Matrix.NoOfDimensions = 2;
            v->Value.Matrix.Dimensions = static_cast<OpcUa_Int32*>(alloc(2 * sizeof(OpcUa_Int32)));
            v->Value.Matrix.Dimensions[0] = 2;
            v->Value.Matrix.Dimensions[1] = 3;
            v->Value.Matrix.Value.Array = block;
        }
    }

    void fillDiagnosticInfo(OpcUa_DiagnosticInfo* d, int depth)
    {
        // Each index is either -1, meaning absent, or a number from 0 to 49.
        d->SymbolicId = pick(2) ? OpcUa_Int32(next() % 50) : -1;
        d->NamespaceUri = pick(2) ? OpcUa_Int32(next() % 50) : -1;
        d->Locale = pick(2) ? OpcUa_Int32(next() % 50) : -1;
        d->LocalizedText = pick(2) ? OpcUa_Int32(next() % 50) : -1;
        if (pick(2))
            OpcUa_String_AttachCopy(&d->AdditionalInfo, "info");
        // The mask keeps the upper half of the status code and clears the lower 16 bits:
        // 0x80341234 becomes 0x80340000.
        d->InnerStatusCode = pick(2) ? next() & 0xFFFF0000u : 0;
        // Starting at depth 0, the chain ends after at most three inner levels.
        if (depth < 3 && pick(3) == 0) {
            d->InnerDiagnosticInfo = static_cast<OpcUa_DiagnosticInfo*>(alloc(sizeof(OpcUa_DiagnosticInfo)));
            // Has to come before the fill: zeroed memory is not the empty state of this type.
            OpcUa_DiagnosticInfo_Initialize(d->InnerDiagnosticInfo);
            fillDiagnosticInfo(d->InnerDiagnosticInfo, depth + 1);
        }
    }

    // Goes through the field descriptors and writes at the given offsets, so it works for any
    // structure without knowing its C++ type. An array field consists of two members: the count at
    // CountOffset and the pointer to the elements at Offset.
    void fillStruct(const OpcUa_EncodeableType* type, void* object, int depth)
    {
        auto* base = static_cast<char*>(object);
        for (OpcUa_Int32 i = 0; i < type->NoOfFields; ++i) {
            const OpcUa_FieldDescriptor& f = type->Fields[i];
            if (!f.IsArray) {
                fillValue(f.Kind, f.StructType, base + f.Offset, depth + 1);
                continue;
            }
            // Gives -1 to 2 elements, but past depth 4 only -1 or 0. Arrays then add no further
            // levels.
            const OpcUa_Int32 count = depth > 4 ? pick(2) - 1 : pick(4) - 1;
            // The const_cast only serves the type of the Kind member; the descriptor is read, not
            // changed.
            const size_t size = Kind{f.Kind, const_cast<OpcUa_EncodeableType*>(f.StructType)}.size();
            void* block = count > 0 ? alloc(size * size_t(count)) : nullptr;
            for (OpcUa_Int32 k = 0; k < count; ++k) {
                void* element = static_cast<char*>(block) + size * size_t(k);
                // The new block is zeroed, which suits the other kinds, but this one needs its
                // absent indexes set to -1.
                if (f.Kind == OpcUa_Types_DiagnosticInfo)
                    OpcUa_DiagnosticInfo_Initialize(static_cast<OpcUa_DiagnosticInfo*>(element));
                fillValue(f.Kind, f.StructType, element, depth + 1);
            }
            *reinterpret_cast<OpcUa_Int32*>(base + f.CountOffset) = count;
            *reinterpret_cast<void**>(base + f.Offset) = block;
        }
    }

    // The central switch: the other fill functions come back here for their members, with the
    // depth passed along. A signed and an unsigned type of the same width share a case where any
    // bit pattern is valid.
    void fillValue(OpcUa_Byte kind, const OpcUa_EncodeableType* type, void* v, int depth)
    {
        switch (kind) {
        case OpcUa_Types_Boolean: *static_cast<OpcUa_Boolean*>(v) = OpcUa_Boolean(next() & 1); break;
        case OpcUa_Types_SByte:
        case OpcUa_Types_Byte: *static_cast<OpcUa_Byte*>(v) = OpcUa_Byte(next()); break;
        case OpcUa_Types_Int16:
        case OpcUa_Types_UInt16: *static_cast<OpcUa_UInt16*>(v) = OpcUa_UInt16(next()); break;
        case OpcUa_Types_Int32:
        case OpcUa_Types_UInt32:
        case OpcUa_Types_StatusCode: *static_cast<OpcUa_UInt32*>(v) = next(); break;
        // Eighths are exact in binary, as 999 / 8 = 124.875, and the result is never NaN, which
        // would not equal itself.
        case OpcUa_Types_Float: *static_cast<OpcUa_Float*>(v) = OpcUa_Float(next() % 1000) / 8; break;
        case OpcUa_Types_Int64:
        case OpcUa_Types_UInt64:
        case OpcUa_Types_DateTime: {
            const std::uint64_t x = (std::uint64_t(next()) << 32) | next();
            // Copying the bytes lets one case serve the integers and DateTime alike.
            std::memcpy(v, &x, 8);
            break;
        }
        // Dividing by 3 mostly gives a fraction that uses the whole mantissa, so a loss of
        // precision on the way would show.
        case OpcUa_Types_Double: *static_cast<OpcUa_Double*>(v) = double(next()) / 3; break;
        case OpcUa_Types_String: fillString(static_cast<OpcUa_String*>(v)); break;
        case OpcUa_Types_Guid: {
            auto* g = static_cast<OpcUa_Guid*>(v);
            g->Data1 = next();
            g->Data2 = OpcUa_UInt16(next());
            g->Data3 = OpcUa_UInt16(next());
            for (auto& b : g->Data4)
                b = OpcUa_Byte(next());
            break;
        }
        case OpcUa_Types_ByteString:
        // An XmlElement is filled through the ByteString type, with arbitrary bytes instead of
        // real XML.
        case OpcUa_Types_XmlElement: fillBytes(static_cast<OpcUa_ByteString*>(v)); break;
        case OpcUa_Types_NodeId: fillNodeId(static_cast<OpcUa_NodeId*>(v)); break;
        case OpcUa_Types_ExpandedNodeId: {
            auto* x = static_cast<OpcUa_ExpandedNodeId*>(v);
            fillNodeId(&x->NodeId);
            if (pick(2))
                OpcUa_String_AttachCopy(&x->NamespaceUri, "urn:test:ns");
            x->ServerIndex = pick(2) ? next() % 10 : 0;
            break;
        }
        case OpcUa_Types_QualifiedName: {
            auto* q = static_cast<OpcUa_QualifiedName*>(v);
            q->NamespaceIndex = OpcUa_UInt16(next());
            fillString(&q->Name);
            break;
        }
        case OpcUa_Types_LocalizedText: {
            auto* t = static_cast<OpcUa_LocalizedText*>(v);
            fillString(&t->Locale);
            fillString(&t->Text);
            break;
        }
        case OpcUa_Types_ExtensionObject: fillExtensionObject(static_cast<OpcUa_ExtensionObject*>(v), depth); break;
        case OpcUa_Types_DataValue: {
            auto* dv = static_cast<OpcUa_DataValue*>(v);
            // One data value in four keeps its null variant.
            if (pick(4))
                fillVariant(&dv->Value, depth + 1);
            dv->StatusCode = pick(2) ? next() & 0xFFFF0000u : 0;
            if (pick(2))
                fillValue(OpcUa_Types_DateTime, nullptr, &dv->SourceTimestamp, depth);
            if (pick(2))
                fillValue(OpcUa_Types_DateTime, nullptr, &dv->ServerTimestamp, depth);
            dv->SourcePicoseconds = OpcUa_UInt16(pick(2) ? next() % 10000 : 0);
            dv->ServerPicoseconds = OpcUa_UInt16(pick(2) ? next() % 10000 : 0);
            break;
        }
        case OpcUa_Types_Variant: fillVariant(static_cast<OpcUa_Variant*>(v), depth); break;
        case OpcUa_Types_DiagnosticInfo: fillDiagnosticInfo(static_cast<OpcUa_DiagnosticInfo*>(v), depth); break;
        // The depth is passed on unchanged, as fillStruct() adds a level for each field.
        case OpcUa_FieldKind_Structure: fillStruct(type, v, depth); break;
        default: break;
        }
    }

    // The one source of all choices. An extra draw anywhere shifts what every later draw returns,
    // so the values behind existing seeds change with it.
    std::mt19937 m_rng;
};

} // namespace codectest
