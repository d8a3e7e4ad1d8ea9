// One typed suite over the eleven structure wrappers.

#include <uabase/uastructurewrappers.h>
#include <uabase/uastatus.h>
#include "uaarrays_fill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

namespace {

// A value with one field set, distinct per seed.
template <typename W>
struct Field;

// Makes the Field specialization for one wrapper, so the typed tests can work on any class through
// set, from and is. Class is pasted into two names: Argument yields the type UaArgument and the
// method setArgument. Make is pasted as text into set and is, so it has to be an expression over a
// parameter called seed.
#define UA_FIELD(Class, Setter, Getter, Make)                    \
    template <>                                                  \
    struct Field<Ua##Class>                                      \
    {                                                            \
        static void set(Ua##Class& w, int seed) { w.Setter(Make); }  \
        static OpcUa_StatusCode from(Ua##Class& w, UaExtensionObject& e, bool detach) { return w.set##Class(e, detach); } \
        static bool is(const Ua##Class& w, int seed) { return w.Getter() == Make; } \
    };
UA_FIELD(ApplicationDescription, setApplicationUri, getApplicationUri, UaString(uatest::textOf(seed).c_str()))
UA_FIELD(UserTokenPolicy, setPolicyId, getPolicyId, UaString(uatest::textOf(seed).c_str()))
UA_FIELD(EndpointDescription, setEndpointUrl, getEndpointUrl, UaString(uatest::textOf(seed).c_str()))
UA_FIELD(Argument, setValueRank, getValueRank, static_cast<OpcUa_Int32>(seed))
UA_FIELD(ServerOnNetwork, setRecordId, getRecordId, static_cast<OpcUa_UInt32>(seed))
UA_FIELD(EnumValueType, setValue, getValue, static_cast<OpcUa_Int64>(seed))
UA_FIELD(IdentityMappingRuleType, setCriteria, getCriteria, UaString(uatest::textOf(seed).c_str()))
UA_FIELD(EndpointType, setSecurityPolicyUri, getSecurityPolicyUri, UaString(uatest::textOf(seed).c_str()))
UA_FIELD(SubscriptionDiagnosticsDataType, setEventQueueOverFlowCount, getEventQueueOverFlowCount,
         static_cast<OpcUa_UInt32>(seed))
UA_FIELD(TrustListDataType, setSpecifiedLists, getSpecifiedLists, static_cast<OpcUa_UInt32>(seed))
#undef UA_FIELD

template <>
struct Field<UaHistoryEventFieldList>
{
    // The same seed has to give an equal array on every call, because is() builds a fresh one and
    // compares it with the stored fields.
    static UaVariantArray make(int seed)
    {
        UaVariantArray a;
        a.create(1);
        uatest::fill(a[0], seed);
        return a;
    }
    static void set(UaHistoryEventFieldList& w, int seed) { w.setEventFields(make(seed)); }
    static OpcUa_StatusCode from(UaHistoryEventFieldList& w, UaExtensionObject& e, bool detach)
    {
        return w.setHistoryEventFieldList(e, detach);
    }
    static bool is(const UaHistoryEventFieldList& w, int seed)
    {
        // The getter fills an array passed in instead of returning the value, which is why this
        // wrapper does not fit the macro.
        UaVariantArray a;
        w.getEventFields(a);
        return a == make(seed);
    }
};

template <typename W>
class Wrappers : public ::testing::Test {};

// Each type listed here needs its own Field specialization. The primary template is only declared,
// so a type without one does not compile.
typedef ::testing::Types<UaEndpointDescription, UaApplicationDescription, UaUserTokenPolicy, UaHistoryEventFieldList,
                         UaArgument, UaServerOnNetwork, UaEnumValueType, UaIdentityMappingRuleType, UaEndpointType,
                         UaSubscriptionDiagnosticsDataType, UaTrustListDataType>
    All;
TYPED_TEST_SUITE(Wrappers, All);

TYPED_TEST(Wrappers, CopyOnWrite)
{
    typedef Field<TypeParam> F;
    TypeParam a;
    TypeParam b;
    EXPECT_TRUE(a == b);
    F::set(a, 3);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(TypeParam() == b);  // other default handles stay empty

    TypeParam c = a;
    // The copy shares its data with a, hence the count of 2. Writing 4 through c has to split them
    // and leave a at 3; the write of 5 to a then checks the other direction.
    EXPECT_EQ(c.refCount(), 2);
    F::set(c, 4);
    EXPECT_TRUE(F::is(a, 3));
    EXPECT_TRUE(F::is(c, 4));
    F::set(a, 5);
    EXPECT_TRUE(F::is(c, 4));

    TypeParam& alias = a;
    // Source and target are the same object here. The value 5 would be lost if the assignment
    // released the old data before taking over the new.
    a = alias;
    EXPECT_TRUE(F::is(a, 5));
    a.clear();
    EXPECT_TRUE(a == TypeParam());

    typename TypeParam::StackType raw;
    // A null target must leave the value in c, since the next call still has to hand out the
    // structure with seed 4.
    EXPECT_EQ(c.detach(nullptr), nullptr);
    EXPECT_EQ(c.detach(&raw), &raw);
    EXPECT_TRUE(c == TypeParam());
    TypeParam d;
    d.attach(&raw);
    EXPECT_TRUE(F::is(d, 4));
    // Attaching null is ignored and does not clear the handle, so d keeps 4.
    d.attach(nullptr);
    EXPECT_TRUE(F::is(d, 4));
    typename TypeParam::StackType* copy = d.copy();
    EXPECT_TRUE(TypeParam(*copy) == d);
    TypeParam e;
    e.attach(copy);
    // Only the block itself is freed. Its members now belong to e, which must still equal d
    // afterwards.
    OpcUa_Memory_Free(copy);
    EXPECT_TRUE(e == d);
}

TYPED_TEST(Wrappers, ExtensionObjectsVariantsAndDataValues)
{
    typedef Field<TypeParam> F;
    TypeParam a;
    F::set(a, 6);
    UaExtensionObject eo;
    a.toExtensionObject(eo);
    EXPECT_EQ(eo.encoding(), OpcUa_ExtensionObjectEncoding_EncodeableObject);

    TypeParam copied(eo);
    EXPECT_TRUE(copied == a);
    TypeParam set;
    // Without detach the body stays in the extension object, so the same eo can serve the
    // detaching call below. That call leaves the encoding at None.
    EXPECT_EQ(F::from(set, eo, false), OpcUa_Good);
    EXPECT_TRUE(F::is(set, 6));
    EXPECT_EQ(eo.encoding(), OpcUa_ExtensionObjectEncoding_EncodeableObject);
    TypeParam moved;
    EXPECT_EQ(F::from(moved, eo, true), OpcUa_Good);
    EXPECT_TRUE(F::is(moved, 6));
    EXPECT_EQ(eo.encoding(), OpcUa_ExtensionObjectEncoding_None);

    // Mismatches: empty, still encoded, another type, a type with a namespace URI.
    UaExtensionObject empty;
    // A failed call must not touch the target: set keeps the 6 it got above, which is checked
    // after the second mismatch.
    EXPECT_EQ(F::from(set, empty, true), OpcUa_BadTypeMismatch);
    UaExtensionObject binary;
    a.toExtensionObject(binary);
    ASSERT_EQ(binary.changeEncoding(OpcUa_ExtensionObjectEncoding_Binary).statusCode(), OpcUa_Good);
    // Snapshot taken before the failing call. Although detach is requested, a body that does not
    // match must stay where it is, and a compare result of 0 shows that it did.
    const UaExtensionObject binaryCopy(binary);
    EXPECT_EQ(F::from(set, binary, true), OpcUa_BadTypeMismatch);
    EXPECT_EQ(OpcUa_ExtensionObject_Compare(binary.toOpcUaExtensionObject(), binaryCopy.toOpcUaExtensionObject()), 0);
    EXPECT_TRUE(F::is(set, 6));
    UaExtensionObject other;
    UaEnumValueType(OpcUa_Int64(1), UaLocalizedText(), UaLocalizedText()).toExtensionObject(other);
    // For UaEnumValueType itself this object is a proper match, so the check applies to the other
    // types only.
    if (!std::is_same<TypeParam, UaEnumValueType>::value) {
        EXPECT_EQ(F::from(set, other, false), OpcUa_BadTypeMismatch);
        EXPECT_TRUE(TypeParam(other) == TypeParam());
    }
    UaExtensionObject vendor;
    a.toExtensionObject(vendor);
    OpcUa_EncodeableType* standardType = vendor.objectType();
    // Everything but the namespace URI is copied from the standard type, so a match on the
    // remaining members alone would wrongly accept this object.
    OpcUa_EncodeableType vendorType = *standardType;
    vendorType.NamespaceUri = "urn:vendor";
    vendor.toOpcUaExtensionObject()->Body.EncodeableObject.Type = &vendorType;
    EXPECT_EQ(F::from(set, vendor, false), OpcUa_BadTypeMismatch);
    // vendorType is declared after vendor and is destroyed first. Without putting the standard
    // type back, the destructor of vendor would work with a dangling type pointer.
    vendor.toOpcUaExtensionObject()->Body.EncodeableObject.Type = standardType;

    // With detach on a shared handle the body gets a copy and the others keep theirs.
    TypeParam shared = a;
    UaExtensionObject detached;
    shared.toExtensionObject(detached, OpcUa_True);
    EXPECT_TRUE(shared == TypeParam());
    EXPECT_TRUE(F::is(a, 6));
    EXPECT_TRUE(TypeParam(detached) == a);

    UaVariant v;
    // The variant already holds a value, which toVariant has to replace.
    v.setInt32(3);
    a.toVariant(v);
    EXPECT_EQ(v.type(), OpcUa_Types_ExtensionObject);
    EXPECT_EQ(v.arrayType(), 0);
    OpcUa_Variant raw;
    OpcUa_Variant_Initialize(&raw);
    // The array gives raw a non-zero ArrayType beforehand. The call must reset it to 0, or the
    // single extension object would be read as an array.
    UaInt32Array arr;
    arr.create(2);
    UaVariant arrayVariant;
    arrayVariant.setInt32Array(arr, true);
    arrayVariant.copyTo(&raw);
    a.toVariant(raw);
    EXPECT_EQ(raw.Datatype, OpcUa_Types_ExtensionObject);
    EXPECT_EQ(raw.ArrayType, 0);
    // The plain stack structure has no destructor, so its content has to be cleared by hand.
    OpcUa_Variant_Clear(&raw);

    UaDataValue dv;
    a.toDataValue(dv, OpcUa_True);
    EXPECT_EQ(dv.statusCode(), OpcUa_Good);
    // The 8 bytes are the two 32-bit halves of the timestamp; source and server time have to be
    // identical.
    EXPECT_EQ(std::memcmp(&dv.toOpcUaDataValue()->SourceTimestamp, &dv.toOpcUaDataValue()->ServerTimestamp, 8), 0);
    OpcUa_DataValue stackValue;
    OpcUa_DataValue_Initialize(&stackValue);
    // Set to something other than Good so that an overwritten status would show. With the flag
    // false, the status and the zeroed source timestamp stay as they were.
    stackValue.StatusCode = OpcUa_BadTimeout;
    a.toDataValue(stackValue, OpcUa_False);
    EXPECT_EQ(stackValue.StatusCode, OpcUa_BadTimeout);
    EXPECT_EQ(stackValue.SourceTimestamp.dwHighDateTime, 0u);
    OpcUa_DataValue_Clear(&stackValue);

}

} // namespace
