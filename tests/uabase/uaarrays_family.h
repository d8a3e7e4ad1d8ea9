/*
 * Runs one set of typed tests over array classes: construction, resizing, handing over buffers,
 * and the way into and out of variants and data values. The fixture fills elements from a seed and
 * their index alone, so a second call with the same arguments yields the expected value for the
 * first. The element traits separate structures, which travel in variants as extension objects,
 * from members whose buffer can go in directly. The suite is only registered here and runs once a
 * source file instantiates it with a list of types. Variants and data values are plain C structs,
 * so each test initialises and clears them itself.
 */
#pragma once

// One typed suite over every member of the array family. Its parts instantiate it
// for a share of the members each, so the suite compiles as several units side by side.

#include <uabase/uaarrays.h>
#include <uabase/uabytestring.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uanodeid.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastring.h>
#include <uabase/uastructurearrays.h>
#include "uaarrays_fill.h"
#include "uaarrays_structfill.h"

#include <gtest/gtest.h>

#include <cstring>

namespace uatest {

// C must name its element type and traits; Kind in the traits decides which of the other trait
// members the tests use.
template <typename C>
class UaArrayFamily : public ::testing::Test
{
protected:
    typedef typename C::ElementType T;
    typedef typename C::ElementTraits Traits;

    // n distinct elements, owned by the returned array.
    static C make(OpcUa_UInt32 n, int seed = 1)
    {
        C c;
        c.create(n);
        // Element i gets seed + i, so make(4) uses 1, 2, 3, 4 and starts with the same elements as
        // make(2). The resize test relies on this.
        for (OpcUa_UInt32 i = 0; i < n; ++i)
            fillOne(c[i], seed + static_cast<int>(i));
        return c;
    }

    static void fillOne(T& e, int seed)
    {
        // The branch is chosen at compile time, so members that are not structures need no
        // encodeableType(). The element is cleared first because a test may refill one that
        // already has contents.
        if constexpr (Traits::Kind == UaArrayKind::Structure) {
            Traits::clear(&e);
            EXPECT_TRUE(uatest::fillFirstField(&e, Traits::encodeableType(), seed));
        } else {
            uatest::fill(e, seed);
        }
    }

    static OpcUa_Byte variantType()
    {
        // Structures are wrapped, so their variant type is 22, ExtensionObject, whatever the
        // structure is.
        return Traits::Kind == UaArrayKind::Structure ? 22 : static_cast<OpcUa_Byte>(Traits::VariantType);
    }
};

TYPED_TEST_SUITE_P(UaArrayFamily);

TYPED_TEST_P(UaArrayFamily, ConstructAssignCompare)
{
    typedef TypeParam C;
    const C source = TestFixture::make(5);
    C a(5, source.rawData());
    EXPECT_EQ(a.length(), 5u);
    EXPECT_EQ(a, source);
    C b(a);
    EXPECT_EQ(b, a);
    // Copies must not share a buffer; the change to b[2] below must therefore leave a as it was.
    EXPECT_NE(b.rawData(), a.rawData());
    TestFixture::fillOne(b[2], 99);
    EXPECT_NE(b, a);
    b = a;
    EXPECT_EQ(b, a);
    // Assigning an array to itself must not release the buffer it is about to copy from.
    const C& self = b;
    b = self;
    EXPECT_EQ(b, a);
    EXPECT_NE(a, TestFixture::make(4));
    EXPECT_EQ(C(), C());

    // A length of zero or less, or a null source, is not an error: the result is Good and an empty
    // array.
    EXPECT_EQ(b.assign(0, source.rawData()), OpcUa_Good);
    EXPECT_EQ(b.length(), 0u);
    EXPECT_EQ(b.assign(-1, source.rawData()), OpcUa_Good);
    EXPECT_EQ(b.assign(3, nullptr), OpcUa_Good);
    EXPECT_EQ(b.length(), 0u);
    EXPECT_EQ(C(-2, source.rawData()).length(), 0u);
    EXPECT_EQ(b.assign(2, source.rawData()), OpcUa_Good);
    EXPECT_EQ(b.length(), 2u);
    b = C();
    EXPECT_EQ(b.length(), 0u);
    EXPECT_EQ(b.rawData(), nullptr);
}

TYPED_TEST_P(UaArrayFamily, CreateAndResize)
{
    typedef TypeParam C;
    C a;
    a.create(0);
    EXPECT_EQ(a.rawData(), nullptr);
    a.create(3);
    ASSERT_EQ(a.length(), 3u);
    // Two created arrays compare equal only if create sets the elements to a defined initial
    // state.
    C zero;
    zero.create(3);
    EXPECT_EQ(a, zero);

    C b = TestFixture::make(4);
    const C first = TestFixture::make(2);
    b.resize(4);
    EXPECT_EQ(b.length(), 4u);
    b.resize(2);
    EXPECT_EQ(b, first);
    // Growing from 2 to 5 keeps elements 0 and 1 and must give fresh elements 2 to 4; the values
    // that stood at 2 and 3 before shrinking must not come back.
    b.resize(5);
    ASSERT_EQ(b.length(), 5u);
    C head(2, b.rawData());
    EXPECT_EQ(head, first);
    C tail(3, b.rawData() + 2);
    C init;
    init.create(3);
    EXPECT_EQ(tail, init);
    b.resize(0);
    EXPECT_EQ(b.length(), 0u);
    EXPECT_EQ(b.rawData(), nullptr);
    C grown;
    grown.resize(2);
    EXPECT_EQ(grown.length(), 2u);
}

TYPED_TEST_P(UaArrayFamily, AttachAndDetach)
{
    typedef TypeParam C;
    typedef typename C::ElementType T;
    C a = TestFixture::make(3);
    EXPECT_EQ(C().detach(), nullptr);
    // From here the test owns the buffer, and exactly one array may own it at a time. It passes
    // through b to c, which keeps it.
    T* buffer = a.detach();
    EXPECT_EQ(a.length(), 0u);
    C b;
    // A refused attach leaves ownership with the caller, which is why the same buffer can be
    // attached again below.
    b.attach(static_cast<OpcUa_Int32>(-1), buffer);  // not taken
    EXPECT_EQ(b.length(), 0u);
    b.attach(static_cast<OpcUa_UInt32>(3), buffer);
    EXPECT_EQ(b, TestFixture::make(3));
    T* again = b.detach();
    EXPECT_EQ(again, buffer);
    C c;
    c.attach(static_cast<OpcUa_Int32>(3), again);
    EXPECT_EQ(c.length(), 3u);
    // A buffer of length 0 is held and released by the next clear.
    C empty;
    // The array takes over this buffer, so it comes from the stack's allocator.
    empty.attach(static_cast<OpcUa_Int32>(0), static_cast<T*>(OpcUa_Memory_Alloc(sizeof(T))));
    EXPECT_NE(empty.rawData(), nullptr);
    empty.clear();
    EXPECT_EQ(empty.rawData(), nullptr);
}

TYPED_TEST_P(UaArrayFamily, VariantRoundTrip)
{
    typedef TypeParam C;
    C a = TestFixture::make(4);
    const C expected = TestFixture::make(4);
    OpcUa_Variant v;
    OpcUa_Variant_Initialize(&v);
    a.toVariant(v);
    EXPECT_EQ(v.Datatype, TestFixture::variantType());
    EXPECT_EQ(v.ArrayType, 1);
    EXPECT_EQ(v.Value.Array.Length, 4);
    // Without the detach flag the variant gets a copy and the source keeps its elements.
    EXPECT_EQ(a, expected);

    C b;
    EXPECT_EQ(b.setFromVariant(v), OpcUa_Good);
    EXPECT_EQ(b, expected);
    EXPECT_EQ(v.Value.Array.Length, 4);

    // Moving out of the variant.
    C c;
    EXPECT_EQ(c.setFromVariant(v, true), OpcUa_Good);
    EXPECT_EQ(c, expected);
    // Other members take the buffer itself and leave a null variant. For structures the extension
    // objects stay behind in the variant, so the clear below is still needed.
    if (TestFixture::Traits::Kind != UaArrayKind::Structure) {
        EXPECT_EQ(v.Datatype, 0);
        EXPECT_EQ(v.Value.Array.Value.Array, nullptr);
    }
    OpcUa_Variant_Clear(&v);

    // Moving into the variant.
    const void* buffer = c.rawData();
    c.toVariant(v, true);
    EXPECT_EQ(c.length(), 0u);
    EXPECT_EQ(c.rawData(), nullptr);
    // The same pointer shows that the buffer was handed over and not copied. Structures are
    // excepted, as each element is placed in an extension object of its own.
    if (TestFixture::Traits::Kind != UaArrayKind::Structure) {
        EXPECT_EQ(v.Value.Array.Value.Array, buffer);
    }
    C d;
    EXPECT_EQ(d.setFromVariant(v), OpcUa_Good);
    EXPECT_EQ(d, expected);
    OpcUa_Variant_Clear(&v);

    // An empty array is an array of length 0 of the member's type.
    C().toVariant(v);
    EXPECT_EQ(v.Datatype, TestFixture::variantType());
    EXPECT_EQ(v.ArrayType, 1);
    EXPECT_EQ(v.Value.Array.Length, 0);
    // d still holds four elements here, so this also shows that reading an empty array replaces
    // old contents.
    EXPECT_EQ(d.setFromVariant(v), OpcUa_Good);
    EXPECT_EQ(d.length(), 0u);
    OpcUa_Variant_Clear(&v);
}

TYPED_TEST_P(UaArrayFamily, DataValue)
{
    typedef TypeParam C;
    C a = TestFixture::make(2);
    OpcUa_DataValue dv;
    OpcUa_DataValue_Initialize(&dv);
    // A status other than Good, set beforehand, shows that toDataValue leaves the status alone.
    dv.StatusCode = 0x40000000u;
    a.toDataValue(dv, false);
    EXPECT_EQ(dv.Value.ArrayType, 1);
    EXPECT_EQ(dv.SourceTimestamp.dwHighDateTime, 0u);
    EXPECT_EQ(dv.StatusCode, 0x40000000u);
    // The second argument sets the timestamps, the third moves the elements out of a. The data
    // value still holds the array from the first call, which is replaced.
    a.toDataValue(dv, true, true);
    EXPECT_EQ(a.length(), 0u);
    EXPECT_NE(dv.SourceTimestamp.dwHighDateTime, 0u);
    EXPECT_NE(dv.ServerTimestamp.dwHighDateTime, 0u);
    C b;
    EXPECT_EQ(b.setFromVariant(dv.Value), OpcUa_Good);
    EXPECT_EQ(b, TestFixture::make(2));
    OpcUa_DataValue_Clear(&dv);
}

TYPED_TEST_P(UaArrayFamily, WrongVariantsAreRefused)
{
    typedef TypeParam C;
    C a = TestFixture::make(2);
    C target = TestFixture::make(1);
    OpcUa_Variant v;
    OpcUa_Variant_Initialize(&v);
    a.toVariant(v);

    v.ArrayType = 0;  // a scalar of the right type
    // A flat copy for the byte comparison only. It shares its pointers with v and must not be
    // cleared.
    OpcUa_Variant saved = v;
    EXPECT_EQ(target.setFromVariant(v, true), OpcUa_BadTypeMismatch);
    // A refusal also empties the target, which held one element before; only the variant stays as
    // it was.
    EXPECT_EQ(target.length(), 0u);
    EXPECT_EQ(std::memcmp(&saved, &v, sizeof(v)), 0);
    v.ArrayType = 2;  // a matrix
    EXPECT_EQ(target.setFromVariant(v), OpcUa_BadTypeMismatch);
    v.ArrayType = 1;
    const OpcUa_Byte right = v.Datatype;
    // Picks 4 when the right type is 3, so the type is wrong for every member.
    v.Datatype = right == 3 ? 4 : 3;  // another built-in type
    EXPECT_EQ(target.setFromVariant(v, true), OpcUa_BadTypeMismatch);
    // Type, array kind and length must be right again before the final clear, which uses them to
    // find what to free.
    v.Datatype = right;

    // A negative length reads as 0.
    const OpcUa_Int32 length = v.Value.Array.Length;
    v.Value.Array.Length = -1;
    EXPECT_EQ(target.setFromVariant(v), OpcUa_Good);
    EXPECT_EQ(target.length(), 0u);
    v.Value.Array.Length = length;
    OpcUa_Variant_Clear(&v);
}

TYPED_TEST_P(UaArrayFamily, StructureElementsInVariants)
{
    typedef TypeParam C;
    typedef typename TestFixture::Traits Traits;
    // For members that are not structures the body is left out and the test passes without
    // checking anything.
    if constexpr (Traits::Kind == UaArrayKind::Structure) {
        // The member table's data type id is the descriptor's.
        EXPECT_EQ(Traits::encodeableType()->TypeId, Traits::TypeId);
        const C expected = TestFixture::make(3);
        C a = TestFixture::make(3);
        OpcUa_Variant v;
        OpcUa_Variant_Initialize(&v);
        a.toVariant(v, true);
        ASSERT_EQ(v.Value.Array.Length, 3);
        // Points into the variant's own array, so changes made through it change v; it must not be
        // used once v is cleared.
        OpcUa_ExtensionObject* objects = v.Value.Array.Value.ExtensionObjectArray;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(objects[i].Encoding, OpcUa_ExtensionObjectEncoding_EncodeableObject);
            EXPECT_EQ(objects[i].Body.EncodeableObject.Type, Traits::encodeableType());
        }

        // A mismatch at element 2 leaves the variant as it was, also with detach.
        OpcUa_EncodeableType* right = objects[2].Body.EncodeableObject.Type;
        // A copied descriptor that differs only in its type id. Using the last element means that
        // 0 and 1 match first, so all elements have to be checked before any is moved out.
        OpcUa_EncodeableType other = *right;
        other.TypeId = right->TypeId + 1;
        objects[2].Body.EncodeableObject.Type = &other;
        C b = TestFixture::make(1);
        EXPECT_EQ(b.setFromVariant(v, true), OpcUa_BadTypeMismatch);
        EXPECT_EQ(b.length(), 0u);
        // The real descriptor has to be back before the object is read or cleared; the altered one
        // is a local copy that does not describe this object's type.
        objects[2].Body.EncodeableObject.Type = right;
        C check;
        EXPECT_EQ(check.setFromVariant(v), OpcUa_Good);
        EXPECT_EQ(check, expected);

        // Other refusals: a binary body and a namespace URI on the type.
        other = *right;
        other.NamespaceUri = "urn:other";
        objects[1].Body.EncodeableObject.Type = &other;
        EXPECT_EQ(b.setFromVariant(v), OpcUa_BadTypeMismatch);
        objects[1].Body.EncodeableObject.Type = right;

        // Moving out leaves an empty object of the type in each extension object.
        EXPECT_EQ(b.setFromVariant(v, true), OpcUa_Good);
        EXPECT_EQ(b, expected);
        C empties;
        EXPECT_EQ(empties.setFromVariant(v), OpcUa_Good);
        C init;
        init.create(3);
        EXPECT_EQ(empties, init);
        OpcUa_Variant_Clear(&v);

        // The extension object array takes any extension objects.
        b.toVariant(v);
        UaExtensionObjectArray any;
        EXPECT_EQ(any.setFromVariant(v), OpcUa_Good);
        EXPECT_EQ(any.length(), 3u);
        // The object is emptied before its encoding is changed by hand, since the encoding tells
        // which part of the body is in use.
        OpcUa_ExtensionObject_Clear(&any[0]);
        any[0].Encoding = OpcUa_ExtensionObjectEncoding_Binary;
        any[0].Body.Binary.Length = 0;
        OpcUa_Variant_Clear(&v);
        any.toVariant(v);
        // One binary body among three objects is enough for a refusal, even though the other two
        // have the right type.
        EXPECT_EQ(b.setFromVariant(v), OpcUa_BadTypeMismatch);
        OpcUa_Variant_Clear(&v);
    }
}

// Every TYPED_TEST_P of the suite has to be listed here; a new test must be added to this list as
// well.
REGISTER_TYPED_TEST_SUITE_P(UaArrayFamily,
                            ConstructAssignCompare,
                            CreateAndResize,
                            AttachAndDetach,
                            VariantRoundTrip,
                            DataValue,
                            WrongVariantsAreRefused,
                            StructureElementsInVariants);

} // namespace uatest
