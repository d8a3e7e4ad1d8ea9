// One table over every built-in type: initialise, fill, copy, compare equal,
// change one field, compare unequal, clear; then every allocation failure of
// the copy, which must leave the destination initialised and leak nothing.
#include <uastack/opcua.h>

#include "builtins_p.h"
#include "memory_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// A structure described by hand, as generated descriptors describe theirs, to
// carry encoding-3 bodies through ExtensionObject and the structure engine.
struct Inner
{
    OpcUa_UInt32 Code;
    OpcUa_LocalizedText Text;
};

struct Sample
{
    // Between them the fields cover an owned string, a scalar array, a nested structure, an array
    // of structures and a Variant, so copying one Sample needs many allocations, each of which can
    // be made to fail.
    OpcUa_String Name;
    OpcUa_Int32 NoOfValues;
    OpcUa_Double* Values;
    OpcUa_NodeId Id;
    Inner Nested;
    OpcUa_Int32 NoOfItems;
    Inner* Items;
    OpcUa_Variant Value;
};

const OpcUa_FieldDescriptor kInnerFields[] = {
    {"Code", OpcUa_Types_UInt32, 0, 0, offsetof(Inner, Code), 0, nullptr},
    {"Text", OpcUa_Types_LocalizedText, 0, 0, offsetof(Inner, Text), 0, nullptr},
};
// The 2 is the number of rows in kInnerFields and has to change with them, as the 6 in kSampleType
// does with kSampleFields.
const OpcUa_EncodeableType kInnerType = {"Inner", 90001, 90002, 90003, nullptr, sizeof(Inner), 2, kInnerFields};

// An array row has 1 in its third column and gives the offset of its count after that of its
// pointer; a structure row ends with the descriptor of the nested type. A new member of Sample
// needs a row here, or the structure engine does not know of it.
const OpcUa_FieldDescriptor kSampleFields[] = {
    {"Name", OpcUa_Types_String, 0, 0, offsetof(Sample, Name), 0, nullptr},
    {"Values", OpcUa_Types_Double, 1, 0, offsetof(Sample, Values), offsetof(Sample, NoOfValues), nullptr},
    {"Id", OpcUa_Types_NodeId, 0, 0, offsetof(Sample, Id), 0, nullptr},
    {"Nested", OpcUa_FieldKind_Structure, 0, 0, offsetof(Sample, Nested), 0, &kInnerType},
    {"Items", OpcUa_FieldKind_Structure, 1, 0, offsetof(Sample, Items), offsetof(Sample, NoOfItems), &kInnerType},
    {"Value", OpcUa_Types_Variant, 0, 0, offsetof(Sample, Value), 0, nullptr},
};
OpcUa_EncodeableType kSampleType = {"Sample", 90011, 90012, 90013, nullptr, sizeof(Sample), 6, kSampleFields};

// Returns uninitialised memory from the library's allocator, which the library can later free
// through Clear. The caller has to set all fields before the object is used.
template <typename T>
T* alloc()
{
    return static_cast<T*>(OpcUa_Memory_Alloc(sizeof(T)));
}

// ASSERT_EQ leaves only this helper when it fails: the test is marked as failed, but the filler
// that called it carries on.
void setText(OpcUa_String* s, const std::string& text)
{
    ASSERT_EQ(OpcUa_String_AttachCopy(s, text.c_str()), OpcUa_Good);
}

// Seed 1 gives the six bytes 7 to 12, seed 3 the eight bytes 21 to 28. The length is at least 5
// for the seeds used, so changeElement can touch the first or last byte without a check.
void fillBytes(OpcUa_ByteString* b, int seed)
{
    b->Length = 5 + seed % 4;
    b->Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(b->Length)));
    for (int i = 0; i < b->Length; ++i) {
        b->Data[i] = static_cast<OpcUa_Byte>(seed * 7 + i);
    }
}

// The seed picks the identifier kind by its remainder modulo 4, and the namespace modulo 3. Seed 4
// is numeric 1004 in namespace 1, seed 5 the string "node-5" in namespace 2. An array filled from
// seeds 3 to 6 therefore holds all four kinds.
void fillNodeId(OpcUa_NodeId* n, int seed)
{
    OpcUa_NodeId_Initialize(n);
    n->NamespaceIndex = static_cast<OpcUa_UInt16>(seed % 3);
    switch (seed % 4) {
    case 0:
        n->IdentifierType = OpcUa_IdentifierType_Numeric;
        n->Identifier.Numeric = 1000u + static_cast<unsigned>(seed);
        break;
    case 1:
        n->IdentifierType = OpcUa_IdentifierType_String;
        setText(&n->Identifier.String, "node-" + std::to_string(seed));
        break;
    case 2:
        n->IdentifierType = OpcUa_IdentifierType_Guid;
        // A NodeId holds its GUID by pointer, so the GUID needs a block of its own that the id
        // then owns.
        n->Identifier.Guid = alloc<OpcUa_Guid>();
        *n->Identifier.Guid = OpcUa_Guid{0x12345678u + static_cast<unsigned>(seed), 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
        break;
    default:
        n->IdentifierType = OpcUa_IdentifierType_Opaque;
        fillBytes(&n->Identifier.ByteString, seed);
        break;
    }
}

// Builds a chain of three. With seed 3 the SymbolicIds are 3, 4 and 5, and the last link keeps the
// null inner pointer from Initialize. changeElement follows two inner pointers without a check, so
// the chain must not get shorter.
void fillDiagnosticInfo(OpcUa_DiagnosticInfo* d, int seed)
{
    OpcUa_DiagnosticInfo_Initialize(d);
    OpcUa_DiagnosticInfo* at = d;
    for (int depth = 0; depth < 3; ++depth) {
        at->SymbolicId = seed + depth;
        at->LocalizedText = depth;
        at->InnerStatusCode = OpcUa_BadTimeout;
        setText(&at->AdditionalInfo, "diagnostic " + std::to_string(depth));
        if (depth < 2) {
            at->InnerDiagnosticInfo = alloc<OpcUa_DiagnosticInfo>();
            OpcUa_DiagnosticInfo_Initialize(at->InnerDiagnosticInfo);
            at = at->InnerDiagnosticInfo;
        }
    }
}

// Declared ahead because the fillers call each other: an ExtensionObject can hold a Sample, which
// holds a Variant, which fillElement fills. The recursion ends because a Sample's Variant holds
// only QualifiedNames.
void fillSample(Sample* s, int seed);
void fillVariantScalar(OpcUa_Variant* v, unsigned kind, int seed);

// An even seed gives a binary body, an odd one a decoded Sample. Both forms own their body: the
// bytes, or the Sample and all it points to, which can only be copied and freed with the help of
// the descriptor.
void fillExtensionObject(OpcUa_ExtensionObject* e, int seed)
{
    OpcUa_ExtensionObject_Initialize(e);
    e->TypeId.NodeId.Identifier.Numeric = 90012;
    if (seed % 2 == 0) {
        e->Encoding = OpcUa_ExtensionObjectEncoding_Binary;
        fillBytes(&e->Body.Binary, seed);
        // The size is stored beside the ByteString's own length and has to agree with it.
        e->BodySize = e->Body.Binary.Length;
    } else {
        e->Encoding = OpcUa_ExtensionObjectEncoding_EncodeableObject;
        e->Body.EncodeableObject.Type = &kSampleType;
        auto* sample = alloc<Sample>();
        fillSample(sample, seed);
        e->Body.EncodeableObject.Object = sample;
    }
}

// Size of one element of each built-in type in a Variant array.
std::size_t elementSize(unsigned kind)
{
    // Indexed by built-in type id, so the order must follow the ids 1 to 25; entry 0 is for the
    // null type. There is no range check, so the kind has to be valid.
    static const std::size_t kSizes[26] = {
        0, sizeof(OpcUa_Boolean), sizeof(OpcUa_SByte), sizeof(OpcUa_Byte), sizeof(OpcUa_Int16),
        sizeof(OpcUa_UInt16), sizeof(OpcUa_Int32), sizeof(OpcUa_UInt32), sizeof(OpcUa_Int64), sizeof(OpcUa_UInt64),
        sizeof(OpcUa_Float), sizeof(OpcUa_Double), sizeof(OpcUa_String), sizeof(OpcUa_DateTime), sizeof(OpcUa_Guid),
        sizeof(OpcUa_ByteString), sizeof(OpcUa_XmlElement), sizeof(OpcUa_NodeId), sizeof(OpcUa_ExpandedNodeId),
        sizeof(OpcUa_StatusCode), sizeof(OpcUa_QualifiedName), sizeof(OpcUa_LocalizedText),
        sizeof(OpcUa_ExtensionObject), sizeof(OpcUa_DataValue), sizeof(OpcUa_Variant), sizeof(OpcUa_DiagnosticInfo)};
    return kSizes[kind];
}

// Writes a seeded value of built-in type `kind` into `p` (an element, in place).
void fillElement(unsigned kind, void* p, int seed)
{
    // The target may be raw memory, so the cases that build a value from parts initialise it
    // first. When it is an initialised value instead, nothing is lost, since an empty value owns
    // no memory.
    switch (kind) {
    case OpcUa_Types_Boolean: *static_cast<OpcUa_Boolean*>(p) = static_cast<OpcUa_Boolean>(seed % 2); break;
    case OpcUa_Types_SByte: *static_cast<OpcUa_SByte*>(p) = static_cast<OpcUa_SByte>(-seed); break;
    case OpcUa_Types_Byte: *static_cast<OpcUa_Byte*>(p) = static_cast<OpcUa_Byte>(seed); break;
    // From here the integers outgrow the next narrower type: seed 3 gives -900, then 900, -210000,
    // 210000 and multiples of 2 to the 40th. A copy that cut a value to fewer bits would compare
    // unequal.
    case OpcUa_Types_Int16: *static_cast<OpcUa_Int16*>(p) = static_cast<OpcUa_Int16>(-300 * seed); break;
    case OpcUa_Types_UInt16: *static_cast<OpcUa_UInt16*>(p) = static_cast<OpcUa_UInt16>(300 * seed); break;
    case OpcUa_Types_Int32: *static_cast<OpcUa_Int32*>(p) = -70000 * seed; break;
    case OpcUa_Types_UInt32: *static_cast<OpcUa_UInt32*>(p) = 70000u * static_cast<unsigned>(seed); break;
    case OpcUa_Types_Int64: *static_cast<OpcUa_Int64*>(p) = -(OpcUa_Int64{1} << 40) * seed; break;
    case OpcUa_Types_UInt64: *static_cast<OpcUa_UInt64*>(p) = (OpcUa_UInt64{1} << 40) * static_cast<unsigned>(seed); break;
    case OpcUa_Types_Float: *static_cast<OpcUa_Float*>(p) = 0.5f * static_cast<float>(seed); break;
    case OpcUa_Types_Double: *static_cast<OpcUa_Double*>(p) = 0.25 * seed; break;
    case OpcUa_Types_String:
        OpcUa_String_Initialize(static_cast<OpcUa_String*>(p));
        // The escapes are one two-byte UTF-8 character, so the text has more bytes than
        // characters. The space after them also ends the hex escape.
        setText(static_cast<OpcUa_String*>(p), "text \xC3\xA4 " + std::to_string(seed));
        break;
    case OpcUa_Types_DateTime: *static_cast<OpcUa_DateTime*>(p) = OpcUa_DateTime{static_cast<OpcUa_UInt32>(seed), 0x01D00000}; break;
    case OpcUa_Types_Guid:
        *static_cast<OpcUa_Guid*>(p) = OpcUa_Guid{static_cast<OpcUa_UInt32>(seed), 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
        break;
    // XmlElement is handled as a ByteString here and in changeElement.
    case OpcUa_Types_ByteString:
    case OpcUa_Types_XmlElement: fillBytes(static_cast<OpcUa_ByteString*>(p), seed); break;
    case OpcUa_Types_NodeId: fillNodeId(static_cast<OpcUa_NodeId*>(p), seed); break;
    case OpcUa_Types_ExpandedNodeId: {
        auto* e = static_cast<OpcUa_ExpandedNodeId*>(p);
        OpcUa_ExpandedNodeId_Initialize(e);
        fillNodeId(&e->NodeId, seed);
        setText(&e->NamespaceUri, "urn:sample:" + std::to_string(seed));
        e->ServerIndex = static_cast<OpcUa_UInt32>(seed);
        break;
    }
    case OpcUa_Types_StatusCode: *static_cast<OpcUa_StatusCode*>(p) = OpcUa_BadTimeout + static_cast<unsigned>(seed); break;
    case OpcUa_Types_QualifiedName: {
        auto* q = static_cast<OpcUa_QualifiedName*>(p);
        OpcUa_QualifiedName_Initialize(q);
        q->NamespaceIndex = static_cast<OpcUa_UInt16>(seed);
        setText(&q->Name, "name" + std::to_string(seed));
        break;
    }
    case OpcUa_Types_LocalizedText: {
        auto* l = static_cast<OpcUa_LocalizedText*>(p);
        OpcUa_LocalizedText_Initialize(l);
        setText(&l->Locale, "de-DE");
        setText(&l->Text, "Text " + std::to_string(seed));
        break;
    }
    case OpcUa_Types_ExtensionObject: fillExtensionObject(static_cast<OpcUa_ExtensionObject*>(p), seed); break;
    case OpcUa_Types_DataValue: {
        auto* d = static_cast<OpcUa_DataValue*>(p);
        OpcUa_DataValue_Initialize(d);
        // The inner value is a LocalizedText, which a Variant holds by pointer, so copying a
        // DataValue has to follow that pointer. changeElement relies on this kind.
        fillVariantScalar(&d->Value, OpcUa_Types_LocalizedText, seed);
        d->StatusCode = OpcUa_Uncertain;
        d->SourceTimestamp = OpcUa_DateTime{static_cast<OpcUa_UInt32>(seed), 0x01D00000};
        d->ServerPicoseconds = 9;
        break;
    }
    // A String sits in the Variant itself, without a pointer; changeElement counts on that.
    case OpcUa_Types_Variant: fillVariantScalar(static_cast<OpcUa_Variant*>(p), OpcUa_Types_String, seed); break;
    case OpcUa_Types_DiagnosticInfo: fillDiagnosticInfo(static_cast<OpcUa_DiagnosticInfo*>(p), seed); break;
    default: FAIL() << "no filler for type " << kind;
    }
}

// Changes one field of a filled element of type `kind`.
void changeElement(unsigned kind, void* p)
{
    // The changes alter content but no length, pointer or type tag, so the value can still be
    // cleared as usual. In the texts, flipping the lowest bit turns one printable character into
    // another, such as 't' into 'u', and never ends the string early.
    switch (kind) {
    case OpcUa_Types_Boolean: *static_cast<OpcUa_Boolean*>(p) ^= 1; break;
    case OpcUa_Types_SByte: *static_cast<OpcUa_SByte*>(p) += 1; break;
    case OpcUa_Types_Byte: *static_cast<OpcUa_Byte*>(p) += 1; break;
    case OpcUa_Types_Int16: *static_cast<OpcUa_Int16*>(p) += 1; break;
    case OpcUa_Types_UInt16: *static_cast<OpcUa_UInt16*>(p) += 1; break;
    case OpcUa_Types_Int32: *static_cast<OpcUa_Int32*>(p) += 1; break;
    case OpcUa_Types_UInt32: *static_cast<OpcUa_UInt32*>(p) += 1; break;
    case OpcUa_Types_Int64: *static_cast<OpcUa_Int64*>(p) += 1; break;
    case OpcUa_Types_UInt64: *static_cast<OpcUa_UInt64*>(p) += 1; break;
    case OpcUa_Types_Float: *static_cast<OpcUa_Float*>(p) += 1.5f; break;
    case OpcUa_Types_Double: *static_cast<OpcUa_Double*>(p) += 1.5; break;
    case OpcUa_Types_String: static_cast<OpcUa_String*>(p)->strContent[0] ^= 1; break;
    case OpcUa_Types_DateTime: static_cast<OpcUa_DateTime*>(p)->dwLowDateTime += 1; break;
    // The last byte, so a comparison that stops short of the end would miss the change.
    case OpcUa_Types_Guid: static_cast<OpcUa_Guid*>(p)->Data4[7] ^= 1; break;
    case OpcUa_Types_ByteString:
    case OpcUa_Types_XmlElement: {
        auto* b = static_cast<OpcUa_ByteString*>(p);
        b->Data[b->Length - 1] ^= 1;
        break;
    }
    // The namespace is there for all four identifier kinds, so this works without looking at the
    // kind.
    case OpcUa_Types_NodeId: static_cast<OpcUa_NodeId*>(p)->NamespaceIndex += 1; break;
    // Index 4 is the 's' after "urn:", so only the URI differs while the inner NodeId stays equal.
    case OpcUa_Types_ExpandedNodeId: static_cast<OpcUa_ExpandedNodeId*>(p)->NamespaceUri.strContent[4] ^= 1; break;
    case OpcUa_Types_StatusCode: *static_cast<OpcUa_StatusCode*>(p) += 1; break;
    case OpcUa_Types_QualifiedName: static_cast<OpcUa_QualifiedName*>(p)->Name.strContent[0] ^= 1; break;
    case OpcUa_Types_LocalizedText: static_cast<OpcUa_LocalizedText*>(p)->Locale.strContent[1] ^= 1; break;
    case OpcUa_Types_ExtensionObject: {
        auto* e = static_cast<OpcUa_ExtensionObject*>(p);
        if (e->Encoding == OpcUa_ExtensionObjectEncoding_Binary) {
            // For a binary body the first byte is enough; fillBytes never makes an empty one.
            e->Body.Binary.Data[0] ^= 1;
        } else {
            // Deep inside the body: the last item's text.
            auto* sample = static_cast<Sample*>(e->Body.EncodeableObject.Object);
            sample->Items[sample->NoOfItems - 1].Text.Text.strContent[0] ^= 1;
        }
        break;
    }
    // Goes through the pointer in the Variant, which is valid only because fillElement put a
    // LocalizedText there.
    case OpcUa_Types_DataValue: static_cast<OpcUa_DataValue*>(p)->Value.Value.LocalizedText->Text.strContent[0] ^= 1; break;
    case OpcUa_Types_Variant: static_cast<OpcUa_Variant*>(p)->Value.String.strContent[0] ^= 1; break;
    case OpcUa_Types_DiagnosticInfo:
        // The third and last link: a comparison that looked only at the head of the chain would
        // not see this.
        static_cast<OpcUa_DiagnosticInfo*>(p)->InnerDiagnosticInfo->InnerDiagnosticInfo->AdditionalInfo.strContent[0] ^= 1;
        break;
    default: FAIL() << "no change for type " << kind;
    }
}

// Tells which kinds a scalar Variant stores through a pointer instead of inline. fillVariantScalar
// allocates by it and variantScalar finds the value by it, so one list serves both. Array elements
// are not affected; they lie side by side in the block.
bool heldByPointer(unsigned kind)
{
    switch (kind) {
    case OpcUa_Types_Guid: case OpcUa_Types_NodeId: case OpcUa_Types_ExpandedNodeId:
    case OpcUa_Types_QualifiedName: case OpcUa_Types_LocalizedText: case OpcUa_Types_ExtensionObject:
    case OpcUa_Types_DataValue: case OpcUa_Types_DiagnosticInfo:
        return true;
    default:
        return false;
    }
}

// Returns the address of the scalar itself. Value.Guid stands for whichever pointer member is in
// use, as the members share the union's storage. Datatype must be set before the call.
void* variantScalar(OpcUa_Variant* v)
{
    return heldByPointer(v->Datatype) ? static_cast<void*>(v->Value.Guid) : static_cast<void*>(&v->Value);
}

// The order matters: Datatype first, then the block for kinds held by pointer, and only then
// fillElement, which writes to the address variantScalar works out from both.
void fillVariantScalar(OpcUa_Variant* v, unsigned kind, int seed)
{
    OpcUa_Variant_Initialize(v);
    v->Datatype = static_cast<OpcUa_Byte>(kind);
    v->ArrayType = OpcUa_VariantArrayType_Scalar;
    if (heldByPointer(kind)) {
        v->Value.Guid = static_cast<OpcUa_Guid*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(elementSize(kind))));
    }
    fillElement(kind, variantScalar(v), seed);
}

// Fills count neighbouring elements in one block, element i from seed + i, so the elements of a
// seeded array differ from each other. A kind held by pointer in a scalar is stored whole here.
void fillVariantArray(OpcUa_Variant* v, unsigned kind, int seed, OpcUa_Int32 count)
{
    OpcUa_Variant_Initialize(v);
    v->Datatype = static_cast<OpcUa_Byte>(kind);
    v->ArrayType = OpcUa_VariantArrayType_Array;
    v->Value.Array.Length = count;
    auto* block = static_cast<char*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(elementSize(kind) * count)));
    for (OpcUa_Int32 i = 0; i < count; ++i) {
        fillElement(kind, block + elementSize(kind) * i, seed + i);
    }
    v->Value.Array.Value.Array = block;
}

// Builds an array of six and turns it into a 2 by 3 matrix over the same block.
void fillVariantMatrix(OpcUa_Variant* v, unsigned kind, int seed)
{
    fillVariantArray(v, kind, seed, 6);
    // Saved first, because Array and Matrix share the union and writing the matrix fields may
    // overwrite the array's pointer.
    void* block = v->Value.Array.Value.Array;
    v->ArrayType = OpcUa_VariantArrayType_Matrix;
    v->Value.Matrix.NoOfDimensions = 2;
    v->Value.Matrix.Dimensions = static_cast<OpcUa_Int32*>(OpcUa_Memory_Alloc(2 * sizeof(OpcUa_Int32)));
    // The product, 2 times 3, has to equal the six elements in the block.
    v->Value.Matrix.Dimensions[0] = 2;
    v->Value.Matrix.Dimensions[1] = 3;
    v->Value.Matrix.Value.Array = block;
}

// Expects raw memory and writes all fields, since fillExtensionObject passes a block straight from
// the allocator. Seed 3 gives the values 3.0, 3.25 and 3.5, and an Id from seed 4, which is
// numeric.
void fillSample(Sample* s, int seed)
{
    OpcUa_String_Initialize(&s->Name);
    setText(&s->Name, "sample " + std::to_string(seed));
    s->NoOfValues = 3;
    s->Values = static_cast<OpcUa_Double*>(OpcUa_Memory_Alloc(3 * sizeof(OpcUa_Double)));
    for (int i = 0; i < 3; ++i) {
        s->Values[i] = seed + i / 4.0;
    }
    fillNodeId(&s->Id, seed + 1);
    s->Nested.Code = 77;
    fillElement(OpcUa_Types_LocalizedText, &s->Nested.Text, seed);
    // The count is at least one, because changeElement reaches for the last item.
    s->NoOfItems = 2;
    s->Items = static_cast<Inner*>(OpcUa_Memory_Alloc(2 * sizeof(Inner)));
    for (int i = 0; i < 2; ++i) {
        s->Items[i].Code = static_cast<OpcUa_UInt32>(i);
        fillElement(OpcUa_Types_LocalizedText, &s->Items[i].Text, seed + i);
    }
    fillVariantArray(&s->Value, OpcUa_Types_QualifiedName, seed, 2);
}

// One row: a value of some type handled through void pointers, so one test
// body serves every type.
struct TypeCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    std::string name;
    std::size_t size;
    void (*initialize)(void*);
    void (*clear)(void*);
    OpcUa_StatusCode (*copyTo)(const void*, void*);
    OpcUa_StatusCode (*copy)(const void*, void**);
    OpcUa_Int32 (*compare)(const void*, const void*);
    // These two are std::function because the Variant rows capture kind and shape; the members
    // above are plain pointers, which lambdas without captures convert to.
    std::function<void(void*)> fill;
    std::function<void(void*)> change;
};

// Expands to the six initialisers from size to compare, in the order TypeCase declares them. A
// member added or moved there has to be matched here.
#define TYPE_FUNCTIONS(xType)                                                                                    \
    sizeof(OpcUa_##xType), [](void* p) { OpcUa_##xType##_Initialize(static_cast<OpcUa_##xType*>(p)); },         \
        [](void* p) { OpcUa_##xType##_Clear(static_cast<OpcUa_##xType*>(p)); },                                  \
        [](const void* s, void* d) {                                                                             \
            return OpcUa_##xType##_CopyTo(static_cast<const OpcUa_##xType*>(s), static_cast<OpcUa_##xType*>(d)); \
        },                                                                                                       \
        [](const void* s, void** pp) {                                                                           \
            return OpcUa_##xType##_Copy(static_cast<const OpcUa_##xType*>(s),                                    \
                                        reinterpret_cast<OpcUa_##xType**>(pp));                                  \
        },                                                                                                       \
        [](const void* a, const void* b) {                                                                       \
            return OpcUa_##xType##_Compare(static_cast<const OpcUa_##xType*>(a),                                 \
                                           static_cast<const OpcUa_##xType*>(b));                                \
        }

// The seed ends up inside a lambda without captures, so it has to be a constant. It also picks the
// variant of the type: seeds 4 to 7 give the four kinds of NodeId, 2 and 3 the two kinds of
// ExtensionObject body.
#define ELEMENT_ROW(xType, xName, xSeed)                                                                        \
    TypeCase{xName, TYPE_FUNCTIONS(xType), [](void* p) { fillElement(OpcUa_Types_##xType, p, xSeed); },       \
             [](void* p) { changeElement(OpcUa_Types_##xType, p); }}

// Indexed by type id in the same order as elementSize.
const char* const kTypeNames[26] = {"Null", "Boolean", "SByte", "Byte", "Int16", "UInt16", "Int32", "UInt32",
                                    "Int64", "UInt64", "Float", "Double", "String", "DateTime", "Guid",
                                    "ByteString", "XmlElement", "NodeId", "ExpandedNodeId", "StatusCode",
                                    "QualifiedName", "LocalizedText", "ExtensionObject", "DataValue", "Variant",
                                    "DiagnosticInfo"};

// Gives 89 rows: 15 for types on their own and 74 for Variants, which is 25 kinds in 3 shapes less
// the one combination left out below.
std::vector<TypeCase> allRows()
{
    std::vector<TypeCase> rows = {
        ELEMENT_ROW(String, "String", 1),
        ELEMENT_ROW(ByteString, "ByteString", 1),
        ELEMENT_ROW(XmlElement, "XmlElement", 2),
        ELEMENT_ROW(Guid, "Guid", 3),
        ELEMENT_ROW(NodeId, "NodeId_numeric", 4),
        ELEMENT_ROW(NodeId, "NodeId_string", 5),
        ELEMENT_ROW(NodeId, "NodeId_guid", 6),
        ELEMENT_ROW(NodeId, "NodeId_opaque", 7),
        ELEMENT_ROW(ExpandedNodeId, "ExpandedNodeId", 5),
        ELEMENT_ROW(QualifiedName, "QualifiedName", 3),
        ELEMENT_ROW(LocalizedText, "LocalizedText", 3),
        ELEMENT_ROW(ExtensionObject, "ExtensionObject_binary", 2),
        ELEMENT_ROW(ExtensionObject, "ExtensionObject_encodeable", 3),
        ELEMENT_ROW(DataValue, "DataValue", 3),
        ELEMENT_ROW(DiagnosticInfo, "DiagnosticInfo_chain", 3),
    };
    // Every built-in type inside a Variant: scalar (Variant itself only in
    // arrays), array and matrix.
    static const char* const kShapes[3] = {"scalar", "array", "matrix"};
    for (unsigned kind = 1; kind <= 25; ++kind) {
        for (int shape = 0; shape < 3; ++shape) {
            // CopyTo refuses a Variant directly inside a Variant; the "variant_scalar" case
            // further down tests that.
            if (kind == OpcUa_Types_Variant && shape == 0) {
                continue;
            }
            TypeCase row{std::string("Variant_") + kTypeNames[kind] + "_" + kShapes[shape], TYPE_FUNCTIONS(Variant),
                         nullptr, nullptr};
            // Captured by value, as the row is used long after the loop variables are gone.
            row.fill = [kind, shape](void* p) {
                auto* v = static_cast<OpcUa_Variant*>(p);
                if (shape == 0) {
                    fillVariantScalar(v, kind, 3);
                } else if (shape == 1) {
                    // Four elements from seeds 3 to 6, which bring in all four NodeId kinds and
                    // both ExtensionObject bodies.
                    fillVariantArray(v, kind, 3, 4);
                } else {
                    fillVariantMatrix(v, kind, 3);
                }
            };
            // Captures nothing: kind and shape are read back from the value, so it works on a copy
            // just as on the original.
            row.change = [](void* p) {
                auto* v = static_cast<OpcUa_Variant*>(p);
                if (v->ArrayType == OpcUa_VariantArrayType_Scalar) {
                    changeElement(v->Datatype, variantScalar(v));
                    return;
                }
                // The last element, so every element before it is compared equal first.
                const bool array = v->ArrayType == OpcUa_VariantArrayType_Array;
                // A matrix has no single length field; 6 is the 2 by 3 that fillVariantMatrix sets
                // up, and the two must change together.
                const OpcUa_Int32 count = array ? v->Value.Array.Length : 6;
                void* block = array ? v->Value.Array.Value.Array : v->Value.Matrix.Value.Array;
                changeElement(v->Datatype,
                              static_cast<char*>(block) + elementSize(v->Datatype) * static_cast<std::size_t>(count - 1));
            };
            rows.push_back(row);
        }
    }
    return rows;
}

// A block holding one value, zeroed, so that byte comparisons are meaningful.
struct Value
{
    // The block is filled with 0xA5 before Initialize runs, the same pattern isInitialized uses,
    // so bytes that Initialize leaves alone agree in both.
    explicit Value(const TypeCase& type) : bytes(type.size, 0xA5), t(type) { t.initialize(get()); }
    // Clears whatever the test left in the value, also after an early exit from a failed
    // assertion. Tests that clear a value themselves rely on Clear being repeatable.
    ~Value() { t.clear(get()); }
    void* get() { return bytes.data(); }
    std::vector<unsigned char> bytes;
    // A reference, so the TypeCase must outlive the Value; the tests pass GetParam(), which lives
    // as long as the test.
    const TypeCase& t;
};

// Compares all bytes, padding included, with a second block that got the same fill and Initialize.
// This is stricter than Compare, which calls a null and an empty string equal: a leftover pointer
// or count shows up here.
bool isInitialized(const TypeCase& type, void* value)
{
    std::vector<unsigned char> fresh(type.size, 0xA5);
    type.initialize(fresh.data());
    return std::memcmp(fresh.data(), value, type.size) == 0;
}

class BuiltinTypes : public ::testing::TestWithParam<TypeCase>
{
protected:
    // A budget of -1 lifts the limit, so a test that ends early cannot starve the next one of
    // memory.
    void TearDown() override { uastack::setAllocationBudget(-1); }
};

// Takes one value through its whole life. The filled original is kept as the reference; changes
// and clears are made on the copy.
TEST_P(BuiltinTypes, CopyCompareChangeClear)
{
    const TypeCase& type = GetParam();
    Value original(type);
    ASSERT_TRUE(isInitialized(type, original.get()));
    type.fill(original.get());
    // Rules out a Compare that reports equality for everything, which would make the checks after
    // it worthless.
    ASSERT_NE(type.compare(original.get(), Value(type).get()), 0) << "a filled value differs from the empty one";

    Value copy(type);
    ASSERT_EQ(type.copyTo(original.get(), copy.get()), OpcUa_Good);
    EXPECT_EQ(type.compare(original.get(), copy.get()), 0);

    void* allocated = nullptr;
    ASSERT_EQ(type.copy(original.get(), &allocated), OpcUa_Good);
    EXPECT_EQ(type.compare(allocated, original.get()), 0);
    // Copy allocated the block itself as well as what the value owns, so two steps are needed:
    // clear the contents, then free the block.
    type.clear(allocated);
    OpcUa_Memory_Free(allocated);

    type.change(copy.get());
    const OpcUa_Int32 forward = type.compare(original.get(), copy.get());
    const OpcUa_Int32 backward = type.compare(copy.get(), original.get());
    EXPECT_NE(forward, 0);
    // Together with the check above, this asks for opposite signs: if the original sorts after the
    // copy, the copy must sort before the original. The size of the result does not matter.
    EXPECT_EQ(forward > 0, backward < 0) << "the order is consistent both ways";

    type.clear(copy.get());
    EXPECT_TRUE(isInitialized(type, copy.get()));
    type.clear(copy.get());   // repeatable
    EXPECT_TRUE(isInitialized(type, copy.get()));
}

// Runs the copy with a budget of 0, 1, 2 and so on until it succeeds, so that each allocation in
// it is the failing one once. A value that needs no allocation is done at budget 0.
TEST_P(BuiltinTypes, EveryAllocationFailureLeavesTheCopyInitialised)
{
    const TypeCase& type = GetParam();
    Value original(type);
    type.fill(original.get());
    for (long budget = 0;; ++budget) {
        // Stops the otherwise endless loop if the copy keeps running out of memory at any budget.
        ASSERT_LT(budget, 1000) << "copy never succeeded";
        // A new destination for each budget, so the check after a failure sees the traces of that
        // attempt only.
        Value copy(type);
        uastack::setAllocationBudget(budget);
        const OpcUa_StatusCode status = type.copyTo(original.get(), copy.get());
        // Lifted at once, so that the checks below do not run under the limit.
        uastack::setAllocationBudget(-1);
        if (status == OpcUa_Good) {
            EXPECT_EQ(type.compare(original.get(), copy.get()), 0);
            break;
        }
        ASSERT_EQ(status, OpcUa_BadOutOfMemory) << "after " << budget << " allocations";
        ASSERT_TRUE(isInitialized(type, copy.get())) << "after " << budget << " allocations";
        // Any non-null pointer will do: it shows that a failed Copy sets the result to null
        // itself.
        void* allocated = &budget;
        uastack::setAllocationBudget(budget);
        // Copy needs the block on top of what CopyTo allocates, so it must also fail with a budget
        // that was too small for CopyTo.
        EXPECT_EQ(type.copy(original.get(), &allocated), OpcUa_BadOutOfMemory);
        uastack::setAllocationBudget(-1);
        EXPECT_EQ(allocated, nullptr);
    }
}

// Initialize and Clear ignore null. The copies report it, and where there is a destination they
// leave it empty; Compare gives null a place in the order.
TEST_P(BuiltinTypes, NullArgumentsAreRefused)
{
    const TypeCase& type = GetParam();
    Value value(type);
    type.initialize(nullptr);
    type.clear(nullptr);
    EXPECT_EQ(type.copyTo(nullptr, value.get()), OpcUa_BadInvalidArgument);
    EXPECT_TRUE(isInitialized(type, value.get()));
    EXPECT_EQ(type.copyTo(value.get(), nullptr), OpcUa_BadInvalidArgument);
    void* allocated = &value;
    EXPECT_EQ(type.copy(nullptr, &allocated), OpcUa_BadInvalidArgument);
    EXPECT_EQ(allocated, nullptr);
    EXPECT_EQ(type.copy(value.get(), nullptr), OpcUa_BadInvalidArgument);
    EXPECT_EQ(type.compare(nullptr, nullptr), 0);
    // Null sorts before even an empty value, while two nulls are equal.
    EXPECT_LT(type.compare(nullptr, value.get()), 0);
    EXPECT_GT(type.compare(value.get(), nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(Core, BuiltinTypes, ::testing::ValuesIn(allRows()),
                         [](const auto& info) { return info.param.name; });

// Float and Double order numerically; +0 equals -0; NaN equals NaN and sorts last.
struct FloatCase
{
    // The case is stored in double; the test narrows it to float itself, so one table serves both
    // comparisons.
    const char* name;
    double a;
    double b;
    int expected;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

const FloatCase kFloatOrder[] = {
    {"less", 1.0, 2.0, -1},
    {"greater", 2.0, -2.0, 1},
    {"equal", 0.5, 0.5, 0},
    {"zero_signs", 0.0, -0.0, 0},
    {"nan_nan", kNaN, kNaN, 0},
    {"nan_after_infinity", kNaN, kInf, 1},
    {"number_before_nan", -5.0, kNaN, -1},
    {"minus_infinity", -kInf, -1e300, -1},
};

class FloatOrder : public ::testing::TestWithParam<FloatCase> {};

// Checks each pair in both directions, so the table needs only one row per pair.
TEST_P(FloatOrder, DoubleAndFloatAgree)
{
    const FloatCase& c = GetParam();
    // Only the sign of a Compare result counts, so it is reduced to -1, 0 or 1 before the check.
    const auto sign = [](OpcUa_Int32 v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    EXPECT_EQ(sign(OpcUa_Double_Compare(&c.a, &c.b)), c.expected);
    EXPECT_EQ(sign(OpcUa_Double_Compare(&c.b, &c.a)), -c.expected);
    const float fa = static_cast<float>(c.a);
    const float fb = static_cast<float>(c.b);
    // Skips the float check when narrowing changes the case: -1e300 becomes minus infinity as a
    // float and would equal -kInf, where the table expects -1.
    if (std::isfinite(c.a) == std::isfinite(fa) && std::isfinite(c.b) == std::isfinite(fb)) {
        EXPECT_EQ(sign(OpcUa_Float_Compare(&fa, &fb)), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Core, FloatOrder, ::testing::ValuesIn(kFloatOrder),
                         [](const auto& info) { return std::string(info.param.name); });

// Goes through the identifier kinds one by one. An id is null if its identifier is absent or empty
// and its namespace is 0; a null pointer counts as well.
TEST(NodeIdIsNull, NullFormsInNamespaceZeroOnly)
{
    OpcUa_NodeId id;
    OpcUa_NodeId_Initialize(&id);
    EXPECT_TRUE(OpcUa_NodeId_IsNull(nullptr));
    EXPECT_TRUE(OpcUa_NodeId_IsNull(&id));
    id.NamespaceIndex = 1;
    EXPECT_FALSE(OpcUa_NodeId_IsNull(&id)) << "numeric 0 in namespace 1";
    id.NamespaceIndex = 0;
    id.Identifier.Numeric = 2258;
    EXPECT_FALSE(OpcUa_NodeId_IsNull(&id));

    // Initialize is enough to start over here, because a numeric id owns nothing that would need
    // freeing.
    OpcUa_NodeId_Initialize(&id);
    id.IdentifierType = OpcUa_IdentifierType_String;
    EXPECT_TRUE(OpcUa_NodeId_IsNull(&id)) << "null string";
    ASSERT_EQ(OpcUa_String_AttachCopy(&id.Identifier.String, ""), OpcUa_Good);
    EXPECT_TRUE(OpcUa_NodeId_IsNull(&id)) << "empty string";
    ASSERT_EQ(OpcUa_String_AttachCopy(&id.Identifier.String, "x"), OpcUa_Good);
    EXPECT_FALSE(OpcUa_NodeId_IsNull(&id));
    // Frees the string and empties the identifier, so that the GUID pointer reads as null in the
    // next step.
    OpcUa_NodeId_Clear(&id);

    id.IdentifierType = OpcUa_IdentifierType_Guid;
    EXPECT_TRUE(OpcUa_NodeId_IsNull(&id)) << "absent GUID";
    OpcUa_Guid guid = OpcUa_Guid_Null;
    // The id now points to a local variable. It must not be cleared in this state, since Clear
    // would try to free the GUID.
    id.Identifier.Guid = &guid;
    EXPECT_TRUE(OpcUa_NodeId_IsNull(&id)) << "all-zero GUID";
    guid.Data4[7] = 1;
    EXPECT_FALSE(OpcUa_NodeId_IsNull(&id));

    // Initialize, not Clear: it overwrites the pointer to the local GUID without freeing it.
    OpcUa_NodeId_Initialize(&id);
    id.IdentifierType = OpcUa_IdentifierType_Opaque;
    // Sets the length to -1, the null state; the empty state with length 0 is tried after it.
    OpcUa_ByteString_Initialize(&id.Identifier.ByteString);
    EXPECT_TRUE(OpcUa_NodeId_IsNull(&id)) << "null opaque";
    id.Identifier.ByteString.Length = 0;
    EXPECT_TRUE(OpcUa_NodeId_IsNull(&id)) << "empty opaque";
}

// Breaks one condition at a time, first the server index, then the URI, then the inner id, so each
// is shown to be enough to make the id not null.
TEST(ExpandedNodeIdIsNull, NeedsEmptyUriAndServerZero)
{
    OpcUa_ExpandedNodeId id;
    OpcUa_ExpandedNodeId_Initialize(&id);
    EXPECT_TRUE(OpcUa_ExpandedNodeId_IsNull(nullptr));
    EXPECT_TRUE(OpcUa_ExpandedNodeId_IsNull(&id));
    id.ServerIndex = 1;
    EXPECT_FALSE(OpcUa_ExpandedNodeId_IsNull(&id));
    id.ServerIndex = 0;
    ASSERT_EQ(OpcUa_String_AttachCopy(&id.NamespaceUri, "urn:x"), OpcUa_Good);
    EXPECT_FALSE(OpcUa_ExpandedNodeId_IsNull(&id));
    // Drops the URI, so that only the numeric id set next can make the result false.
    OpcUa_ExpandedNodeId_Clear(&id);
    id.NodeId.Identifier.Numeric = 85;
    EXPECT_FALSE(OpcUa_ExpandedNodeId_IsNull(&id));
}

TEST(NullAndEmpty, CompareEqualButCopiesKeepTheDifference)
{
    OpcUa_String nullString, emptyString, copy;
    OpcUa_String_Initialize(&nullString);
    OpcUa_String_Initialize(&emptyString);
    ASSERT_EQ(OpcUa_String_AttachCopy(&emptyString, ""), OpcUa_Good);
    EXPECT_EQ(OpcUa_String_Compare(&nullString, &emptyString), 0);
    // The destination is uninitialised, which CopyTo has to accept: it writes the value without
    // reading or freeing what was there.
    ASSERT_EQ(OpcUa_String_CopyTo(&emptyString, &copy), OpcUa_Good);
    EXPECT_FALSE(OpcUa_String_IsNull(&copy));
    EXPECT_STREQ(OpcUa_String_GetRawString(&copy), "");
    OpcUa_String_Clear(&copy);
    OpcUa_String_Clear(&emptyString);

    OpcUa_ByteString nullBytes, emptyBytes = {0, nullptr}, bytesCopy;
    // Null is length -1 and empty is length 0. Compare treats them alike, but a copy has to keep
    // the number.
    OpcUa_ByteString_Initialize(&nullBytes);
    EXPECT_EQ(nullBytes.Length, -1);
    EXPECT_EQ(OpcUa_ByteString_Compare(&nullBytes, &emptyBytes), 0);
    ASSERT_EQ(OpcUa_ByteString_CopyTo(&emptyBytes, &bytesCopy), OpcUa_Good);
    EXPECT_EQ(bytesCopy.Length, 0);
    ASSERT_EQ(OpcUa_ByteString_CopyTo(&nullBytes, &bytesCopy), OpcUa_Good);
    EXPECT_EQ(bytesCopy.Length, -1);

    // Arrays: null (-1) and empty (0) differ, and copies keep the count.
    OpcUa_Variant nullArray, emptyArray, arrayCopy;
    OpcUa_Variant_Initialize(&nullArray);
    nullArray.Datatype = OpcUa_Types_Int32;
    nullArray.ArrayType = OpcUa_VariantArrayType_Array;
    nullArray.Value.Array.Length = -1;
    // A plain assignment is enough, since neither array has a block that could end up with two
    // owners.
    emptyArray = nullArray;
    emptyArray.Value.Array.Length = 0;
    // Unlike strings and ByteStrings, a null array does not equal an empty one; it sorts before
    // it.
    EXPECT_LT(OpcUa_Variant_Compare(&nullArray, &emptyArray), 0);
    ASSERT_EQ(OpcUa_Variant_CopyTo(&nullArray, &arrayCopy), OpcUa_Good);
    EXPECT_EQ(arrayCopy.Value.Array.Length, -1);
    OpcUa_Variant_Clear(&arrayCopy);
}

// A scalar whose pointer is null compares like one that points to an initialised value, but a copy
// keeps the null pointer and does not allocate a value for it.
TEST(VariantScalar, AbsentPointerReadsAsTheNullValue)
{
    OpcUa_Variant absent, present;
    OpcUa_Variant_Initialize(&absent);
    absent.Datatype = OpcUa_Types_DiagnosticInfo;
    present = absent;
    // Allocated by the library, as Clear of this Variant frees the block further down.
    present.Value.DiagnosticInfo = static_cast<OpcUa_DiagnosticInfo*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DiagnosticInfo)));
    OpcUa_DiagnosticInfo_Initialize(present.Value.DiagnosticInfo);
    EXPECT_EQ(OpcUa_Variant_Compare(&absent, &present), 0);
    // A single field off its initial value must end the equality.
    present.Value.DiagnosticInfo->SymbolicId = 3;
    EXPECT_NE(OpcUa_Variant_Compare(&absent, &present), 0);

    OpcUa_Variant copy;
    ASSERT_EQ(OpcUa_Variant_CopyTo(&absent, &copy), OpcUa_Good);
    EXPECT_EQ(copy.Datatype, OpcUa_Types_DiagnosticInfo);
    EXPECT_EQ(copy.Value.DiagnosticInfo, nullptr);
    OpcUa_Variant_Clear(&present);
    EXPECT_EQ(present.Datatype, 0);
    EXPECT_EQ(present.ArrayType, 0);
}

// Inconsistent values are refused by CopyTo, which leaves the destination initialised.
struct BadVariantCase
{
    const char* name;
    // Gets a Variant that is already initialised and spoils only the fields its case is about. The
    // result is never cleared, so it may point to memory it does not own.
    void (*make)(OpcUa_Variant*);
};

// Global, because a lambda that converts to a function pointer cannot capture a local array. The
// second dimension, -3, is the bad one.
OpcUa_Int32 g_dimensions[2] = {2, -3};

const BadVariantCase kBadVariants[] = {
    {"array_count_without_block", [](OpcUa_Variant* v) {
         v->Datatype = OpcUa_Types_Double;
         v->ArrayType = OpcUa_VariantArrayType_Array;
         // A count of 3 while the block pointer is still null from Initialize.
         v->Value.Array.Length = 3;
     }},
    {"matrix_negative_dimension", [](OpcUa_Variant* v) {
         v->Datatype = OpcUa_Types_Byte;
         v->ArrayType = OpcUa_VariantArrayType_Matrix;
         v->Value.Matrix.NoOfDimensions = 2;
         v->Value.Matrix.Dimensions = g_dimensions;
     }},
    {"matrix_dimensions_missing", [](OpcUa_Variant* v) {
         v->Datatype = OpcUa_Types_Byte;
         v->ArrayType = OpcUa_VariantArrayType_Matrix;
         // Two dimensions are announced, but the pointer to them stays null.
         v->Value.Matrix.NoOfDimensions = 2;
     }},
    {"variant_scalar", [](OpcUa_Variant* v) { v->Datatype = OpcUa_Types_Variant; }},
    {"unknown_type", [](OpcUa_Variant* v) { v->Datatype = 26; }},
    {"unknown_array_type", [](OpcUa_Variant* v) {
         v->Datatype = OpcUa_Types_Int32;
         v->ArrayType = 3;
     }},
};

class BadVariant : public ::testing::TestWithParam<BadVariantCase> {};

TEST_P(BadVariant, CopyRefusesAndLeavesDestinationInitialised)
{
    OpcUa_Variant source;
    OpcUa_Variant_Initialize(&source);
    GetParam().make(&source);
    OpcUa_Variant copy;
    // The pattern makes sure that CopyTo itself empties the destination; a refusal that returned
    // without writing would leave 0x5A bytes behind.
    std::memset(&copy, 0x5A, sizeof(copy));
    EXPECT_EQ(OpcUa_Variant_CopyTo(&source, &copy), OpcUa_BadInvalidArgument);
    OpcUa_Variant empty;
    OpcUa_Variant_Initialize(&empty);
    EXPECT_EQ(std::memcmp(&copy, &empty, sizeof(copy)), 0);
}

INSTANTIATE_TEST_SUITE_P(Core, BadVariant, ::testing::ValuesIn(kBadVariants),
                         [](const auto& info) { return std::string(info.param.name); });

// The body has an object but no type descriptor, and without one its fields cannot be copied. The
// Sample lives on the stack, so the source is not cleared.
TEST(ExtensionObject, EncodeableBodyWithoutDescriptorIsRefused)
{
    OpcUa_ExtensionObject source, copy;
    OpcUa_ExtensionObject_Initialize(&source);
    Sample sample;
    std::memset(&sample, 0, sizeof(sample));
    source.Encoding = OpcUa_ExtensionObjectEncoding_EncodeableObject;
    source.Body.EncodeableObject.Object = &sample;
    EXPECT_EQ(OpcUa_ExtensionObject_CopyTo(&source, &copy), OpcUa_BadInvalidArgument);
    EXPECT_EQ(copy.Encoding, OpcUa_ExtensionObjectEncoding_None);
}

TEST(DiagnosticInfo, InitialisedIndexesAreAbsent)
{
    OpcUa_DiagnosticInfo info;
    OpcUa_DiagnosticInfo_Initialize(&info);
    // The index fields refer to entries of a string table, where 0 is a usable entry, so absent
    // has to be -1.
    EXPECT_EQ(info.SymbolicId, -1);
    EXPECT_EQ(info.NamespaceUri, -1);
    EXPECT_EQ(info.Locale, -1);
    EXPECT_EQ(info.LocalizedText, -1);
    EXPECT_TRUE(OpcUa_String_IsNull(&info.AdditionalInfo));
    EXPECT_EQ(info.InnerStatusCode, OpcUa_Good);
    EXPECT_EQ(info.InnerDiagnosticInfo, nullptr);
}

// With 200,000 links, a function that called itself for each link could run out of stack. The
// chain goes through CopyTo, Compare and Clear, so all three are tested for this.
TEST(DiagnosticInfo, LongChainsClearWithoutRecursion)
{
    OpcUa_DiagnosticInfo head;
    OpcUa_DiagnosticInfo_Initialize(&head);
    OpcUa_DiagnosticInfo* at = &head;
    for (int i = 0; i < 200000; ++i) {
        at->InnerDiagnosticInfo = static_cast<OpcUa_DiagnosticInfo*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DiagnosticInfo)));
        // Each link is initialised before the next is attached, so the chain ends in a null
        // pointer at any moment.
        OpcUa_DiagnosticInfo_Initialize(at->InnerDiagnosticInfo);
        at = at->InnerDiagnosticInfo;
    }
    OpcUa_DiagnosticInfo copy;
    ASSERT_EQ(OpcUa_DiagnosticInfo_CopyTo(&head, &copy), OpcUa_Good);
    EXPECT_EQ(OpcUa_DiagnosticInfo_Compare(&head, &copy), 0);
    OpcUa_DiagnosticInfo_Clear(&copy);
    // Frees the links behind the head; the head itself is a local variable and is only reset.
    OpcUa_DiagnosticInfo_Clear(&head);
    EXPECT_EQ(head.InnerDiagnosticInfo, nullptr);
}

extern "C" const std::size_t uastack_test_c_layout[];

// The C compiler sees the same layouts as C++ (the asserts in the header pin
// both to the LP64 sizes).
TEST(Layout, CAndCppAgree)
{
    // The order of entries must be the same as in the C table. The loop runs over this list, so
    // the C table needs at least as many entries.
    const std::size_t cpp[] = {sizeof(OpcUa_String), sizeof(OpcUa_NodeId), sizeof(OpcUa_ExpandedNodeId),
                               sizeof(OpcUa_ExtensionObject), sizeof(OpcUa_Variant), sizeof(OpcUa_DataValue),
                               sizeof(OpcUa_DiagnosticInfo), offsetof(OpcUa_Variant, Value),
                               offsetof(OpcUa_DataValue, ServerPicoseconds)};
    for (std::size_t i = 0; i < sizeof(cpp) / sizeof(cpp[0]); ++i) {
        EXPECT_EQ(uastack_test_c_layout[i], cpp[i]) << "entry " << i;
    }
}

} // namespace


// A structure is zeroed and only its fields whose empty state is not all-zero are
// initialised, so the row's flag must match what Initialize writes.
TEST(BuiltinRows, ZeroInitialMatchesInitialize)
{
    // Covers the type ids 1 to 25. A DiagnosticInfo starts with indexes of -1, so its flag must be
    // false.
    for (unsigned kind = 1; kind <= 25; ++kind) {
        const uastack::BuiltinOps* ops = uastack::builtinOps(kind);
        ASSERT_NE(ops, nullptr) << kind;
        // From zero bytes: padding stays as it was, so only what Initialize writes shows.
        std::vector<unsigned char> bytes(ops->size, 0);
        ops->initialize(bytes.data());
        const bool allZero = std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b == 0; });
        // Checks both ways. A flag wrongly set would leave a field zeroed where its empty state is
        // something else; one wrongly unset would only cost a needless call.
        EXPECT_EQ(ops->zeroInitial, allZero) << "built-in type " << kind;
    }
}

// Checks the same rule through a generated structure, whose Initialize has to reach fields inside
// nested structures as well.
TEST(BuiltinRows, NestedFieldsOfGeneratedStructuresStartEmpty)
{
    OpcUa_CreateSessionResponse response;
    // With a pattern in place first, a field that Initialize forgets cannot pass as empty by
    // chance.
    std::memset(&response, 0xA5, sizeof(response));
    OpcUa_CreateSessionResponse_Initialize(&response);
    // Two levels down, in the diagnostics of the response header, and its empty state is not zero.
    EXPECT_EQ(response.ResponseHeader.ServiceDiagnostics.SymbolicId, -1);
    EXPECT_EQ(response.ResponseHeader.ServiceDiagnostics.InnerDiagnosticInfo, nullptr);
    EXPECT_EQ(response.ServerNonce.Length, -1);
    EXPECT_EQ(response.ServerSignature.Signature.Length, -1);
    EXPECT_EQ(response.ServerSignature.Algorithm.strContent, nullptr);
    // The array of endpoints starts with count 0 and a null pointer, whereas the ByteStrings above
    // start at -1.
    EXPECT_EQ(response.NoOfServerEndpoints, 0);
    EXPECT_EQ(response.ServerEndpoints, nullptr);
    EXPECT_EQ(response.RevisedSessionTimeout, 0.0);
    OpcUa_CreateSessionResponse_Clear(&response);
}
