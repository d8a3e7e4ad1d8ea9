// UaVariant and the OLE VARIANT: the mapping of tags, values, SafeArrays and texts.

#include <uabase/uabytestring.h>
#include <uabase/uadatetime.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uanodeid.h>
#include <uabase/uastring.h>
#include <uabase/uavariant.h>
#include <uabase/uavariant_ole.h>
#include <uabase/uawidestring.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Values pass between UaVariant and the OLE VARIANT in both directions, and the tests check type
// tags, contents and refusals. Reading goes through the UaVariant constructor or assignment,
// writing through toWindowsVariant, and a refusal is thrown as UaVariantException, whose code some
// tests inspect. A VARIANT that holds a string or an array owns that memory, so the tests release
// it with VariantClear or SafeArrayDestroy once the checks are done. The last test replaces the
// platform's conversion function for its own duration.
std::string text(BSTR b)
{
    // The temporary UaString lives until the end of the full expression, so its UTF-8 buffer is
    // copied before it goes away.
    return std::string(UaString(b).toUtf8());
}

struct VarTypeCase
{
    const char* name;
    VARTYPE vt;
    OpcUa_StatusCode status;
    OpcUa_Int32 builtIn;
    bool isArray;
};

// The numbers are OPC UA built-in type ids, such as 4 for Int16 and 12 for String. An array of
// VT_UI1 maps to the scalar ByteString, 15, so its array flag is false. Currency has no
// counterpart and maps to Double, 11.
const VarTypeCase kToBuiltIn[] = {
    {"empty", VT_EMPTY, OpcUa_Good, 0, false},      {"i2", VT_I2, OpcUa_Good, 4, false},
    {"cy", VT_CY, OpcUa_Good, 11, false},           {"bstr", VT_BSTR, OpcUa_Good, 12, false},
    {"ui8_array", VT_ARRAY | VT_UI8, OpcUa_Good, 9, true},
    {"ui1_array_bytes", VT_ARRAY | VT_UI1, OpcUa_Good, 15, false},
    {"variant", VT_VARIANT, OpcUa_BadNotFound, 0, false},
    {"null", VT_NULL, OpcUa_BadNotFound, 0, false}, {"error", VT_ERROR, OpcUa_BadNotFound, 0, false},
};

class VarTypeMap : public ::testing::TestWithParam<VarTypeCase> {};

TEST_P(VarTypeMap, ToBuiltIn)
{
    // Both outputs start at values that show whether they were written. Rows with BadNotFound
    // expect 0 and false, so the function must set them on failure too.
    OpcUa_Int32 type = 99;
    OpcUa_Boolean isArray = OpcUa_True;
    EXPECT_EQ(UaVariant::vartypeToBuiltInType(GetParam().vt, &type, &isArray), GetParam().status);
    EXPECT_EQ(type, GetParam().builtIn);
    EXPECT_EQ(isArray != 0, GetParam().isArray);
}
INSTANTIATE_TEST_SUITE_P(Ole, VarTypeMap, ::testing::ValuesIn(kToBuiltIn),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OleMap, BuiltInToVartype)
{
    VARTYPE vt = 0;
    EXPECT_EQ(UaVariant::builtInTypeToVartype(19, OpcUa_False, &vt), OpcUa_Good);
    EXPECT_EQ(vt, VT_UI4);
    EXPECT_EQ(UaVariant::builtInTypeToVartype(15, OpcUa_False, &vt), OpcUa_Good);
    EXPECT_EQ(vt, VT_ARRAY | VT_UI1);
    // A ByteString already takes up the array tag as an array of bytes, which leaves no tag for an
    // array of ByteStrings.
    EXPECT_EQ(UaVariant::builtInTypeToVartype(15, OpcUa_True, &vt), OpcUa_BadNotFound);
    EXPECT_EQ(UaVariant::builtInTypeToVartype(22, OpcUa_False, &vt), OpcUa_BadNotFound);
    EXPECT_EQ(UaVariant::builtInTypeToVartype(24, OpcUa_True, &vt), OpcUa_Good);
    EXPECT_EQ(vt, VT_ARRAY | VT_VARIANT);
    EXPECT_EQ(UaVariant::builtInTypeToVartype(20, OpcUa_False, &vt), OpcUa_Good);
    EXPECT_EQ(vt, VT_BSTR);
}

// One VARIANT is retagged from step to step. That works because numbers, dates and booleans own no
// memory; the string comes last and is released by VariantClear.
TEST(OleRead, Scalars)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = 5;
    UaVariant i(v);
    EXPECT_EQ(i.type(), OpcUa_Types_Int32);
    EXPECT_EQ(i.toOpcUaVariant()->Value.Int32, 5);
    v.vt = VT_BOOL;
    // VARIANT_TRUE is -1, with all bits set, and must arrive as 1.
    v.boolVal = -1;
    EXPECT_EQ(UaVariant(v).toOpcUaVariant()->Value.Boolean, 1);
    v.vt = VT_CY;
    // Currency is an integer scaled by 10000, so 15000 stands for 1.5.
    v.cyVal.int64 = 15000;
    UaVariant cy(v);
    EXPECT_EQ(cy.type(), OpcUa_Types_Double);
    EXPECT_EQ(cy.toOpcUaVariant()->Value.Double, 1.5);
    v.vt = VT_DATE;
    // OLE dates count days from 30 December 1899, while DateTime counts 100 ns steps from 1
    // January 1601. Day 0 is therefore 109205 days times 864000000000 steps, which is
    // 94353120000000000.
    v.date = 0.0;
    EXPECT_EQ(UaDateTime(UaVariant(v).toOpcUaVariant()->Value.DateTime).toInt64(), 94353120000000000LL);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(u"Grüße");
    EXPECT_EQ(std::string(UaVariant(v).toString().toUtf8()), "Grüße");
    VariantClear(&v);
}

struct RefusedCase
{
    const char* name;
    VARTYPE vt;
    bool withArray;
};

const RefusedCase kRefused[] = {
    {"null", VT_NULL, false},
    {"error", VT_ERROR, false},
    {"byref", VT_BYREF | VT_I4, false},
    {"array_of_variant", VT_ARRAY | VT_VARIANT, true},
    {"array_without_safearray", VT_ARRAY | VT_I4, false},
    {"array_of_error", VT_ARRAY | VT_ERROR, true},
};

class OleRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(OleRefused, ThrowsCodeOneAndLeavesValue)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = GetParam().vt;
    SAFEARRAYBOUND bound = {2, 0};
    // The array is made of VT_I4 elements whatever the row's tag claims. In the row without an
    // array, the tag promises one that is not there.
    if (GetParam().withArray)
        v.parray = SafeArrayCreate(VT_I4, 1, &bound);
    try {
        UaVariant constructed(v);
        // Reached only if the constructor did not throw. It records a failure and lets the test go
        // on to its cleanup.
        ADD_FAILURE() << "no exception";
    } catch (const UaVariantException& e) {
        EXPECT_EQ(e.code(), 1);
    }
    UaVariant held(OpcUa_Int32(7));
    EXPECT_THROW(held = v, UaVariantException);
    EXPECT_EQ(held.toOpcUaVariant()->Value.Int32, 7);
    // Destroys the array directly instead of through VariantClear, because the tag in v need not
    // describe the array's real elements.
    if (v.parray)
        SafeArrayDestroy(v.parray);
}
INSTANTIATE_TEST_SUITE_P(Ole, OleRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// Currency is never a matrix element; the value stays as it was.
TEST(OleRead, CurrencyMatrixRefused)
{
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_CY;
    // The second dimension is what leads to the refusal with code 1.
    v.parray = SafeArrayCreate(VT_CY, 2, bounds);
    UaVariant held(1.0);
    try {
        held = v;
        ADD_FAILURE() << "no exception";
    } catch (const UaVariantException& e) {
        EXPECT_EQ(e.code(), 1);
    }
    EXPECT_EQ(held.type(), OpcUa_Types_Double);
    VariantClear(&v);
}

TEST(OleRoundTrip, BytesMatrixAndVariantArray)
{
    UaByteString three(3, reinterpret_cast<const OpcUa_Byte*>("\x01\x02\x03"));
    VARIANT bytes = UaVariant(three, false).toWindowsVariant();
    EXPECT_EQ(bytes.vt, VT_ARRAY | VT_UI1);
    EXPECT_EQ(bytes.parray->rgsabound[0].cElements, 3u);
    UaVariant back(bytes);
    EXPECT_EQ(back.type(), OpcUa_Types_ByteString);
    EXPECT_EQ(back.toOpcUaVariant()->Value.ByteString.Length, 3);
    VariantClear(&bytes);

    // A 2 x 3 Int16 SafeArray: stored bound i is matrix dimension i.
    SAFEARRAYBOUND created[2] = {{3, 0}, {2, 0}};
    VARIANT m;
    VariantInit(&m);
    m.vt = VT_ARRAY | VT_I2;
    m.parray = SafeArrayCreate(VT_I2, 2, created);
    // SafeArrayCreate stores the bounds in reverse order: {3, 2} passed in becomes 2, 3 in
    // rgsabound. The dimension checks below build on this, hence ASSERT.
    ASSERT_EQ(m.parray->rgsabound[0].cElements, 2u);
    void* data = nullptr;
    // Access locks the array and has to be paired with SafeArrayUnaccessData; a locked array
    // cannot be destroyed.
    SafeArrayAccessData(m.parray, &data);
    for (int i = 0; i < 6; ++i)
        static_cast<int16_t*>(data)[i] = static_cast<int16_t>(i * 10);
    SafeArrayUnaccessData(m.parray);
    UaVariant matrix(m);
    ASSERT_TRUE(matrix.isMatrix());
    UaInt16Array values;
    UaInt32Array dims;
    ASSERT_EQ(matrix.toInt16Matrix(values, dims), OpcUa_Good);
    EXPECT_EQ(dims[0], 2);
    EXPECT_EQ(dims[1], 3);
    // The last of six elements, row 1 and column 2 of the 2 x 3 matrix: 1 * 3 + 2 = 5, filled with
    // 5 * 10.
    EXPECT_EQ(values[5], 50);
    VARIANT again = matrix.toWindowsVariant();
    EXPECT_EQ(again.parray->cDims, 2);
    EXPECT_EQ(again.parray->rgsabound[0].cElements, 2u);
    EXPECT_EQ(again.parray->rgsabound[1].cElements, 3u);
    EXPECT_TRUE(UaVariant(again) == matrix);
    VariantClear(&again);
    VariantClear(&m);

    UaVariantArray items;
    items.create(2);
    UaVariant(OpcUa_Int32(4)).copyTo(&items[0]);
    OpcUa_Variant_Clear(&items[1]);
    UaVariant(UaString("x")).copyTo(&items[1]);
    UaVariant list;
    list.setVariantArray(items, true);
    VARIANT lv = list.toWindowsVariant();
    EXPECT_EQ(lv.vt, VT_ARRAY | VT_VARIANT);
    // With the VT_VARIANT tag, pvData points at whole VARIANTs, each with its own tag. They belong
    // to the array, so clearing lv also frees the nested string and ends the use of this pointer.
    VARIANT* elements = static_cast<VARIANT*>(lv.parray->pvData);
    EXPECT_EQ(elements[0].vt, VT_I4);
    EXPECT_EQ(elements[1].vt, VT_BSTR);
    EXPECT_EQ(text(elements[1].bstrVal), "x");
    VariantClear(&lv);
}

TEST(OleWrite, TextsDatesAndRefusals)
{
    VARIANT qn = UaVariant(UaQualifiedName(UaString("Temp"), 2)).toWindowsVariant();
    EXPECT_EQ(text(qn.bstrVal), "ns=2|Temp");
    VariantClear(&qn);
    UaVariant expanded;
    // Only the inner node id reaches the text: the namespace URI and server index 3 do not appear
    // in "ns=1;i=5".
    expanded.setExpandedNodeId(UaExpandedNodeId(UaNodeId(5, 1), UaString("urn:x"), 3));
    VARIANT en = expanded.toWindowsVariant();
    EXPECT_EQ(text(en.bstrVal), "ns=1;i=5");
    VariantClear(&en);

    // The first number is day 0 of the OLE calendar and the second is one day in 100 ns steps, so
    // the result is exactly 1.0.
    VARIANT d = UaVariant(UaDateTime(OpcUa_Int64(94353120000000000LL + 864000000000LL))).toWindowsVariant();
    EXPECT_EQ(d.vt, VT_DATE);
    EXPECT_EQ(d.date, 1.0);

    UaExtensionObjectArray none;
    UaVariant eo;
    OpcUa_Variant raw;
    OpcUa_Variant_Initialize(&raw);
    // Setting just the tag gives an ExtensionObject variant without content, a type that has no
    // OLE tag.
    raw.Datatype = OpcUa_Types_ExtensionObject;
    eo.attach(&raw);
    EXPECT_THROW(eo.toWindowsVariant(), UaVariantException);
    UaByteStringArray bsa;
    bsa.create(1);
    UaVariant bytesArray;
    bytesArray.setByteStringArray(bsa, true);
    EXPECT_THROW(bytesArray.toWindowsVariant(), UaVariantException);
    UaByteStringArray xml;
    xml.create(1);
    UaVariant xmlArray;
    xmlArray.setXmlElementArray(xml, true);
    EXPECT_THROW(xmlArray.toWindowsVariant(), UaVariantException);

    VARIANT bad;
    VariantInit(&bad);
    bad.vt = VT_DATE;
    // A finite date, but far beyond what 64-bit 100 ns steps can count, so it has to be refused
    // before any cast to an integer.
    bad.date = 1e300;
    EXPECT_THROW(UaVariant v(bad), UaVariantException);
}

TEST(OleText, WideStringCopies)
{
    const UaWideString text(u"Gr\u00fc\u00dfe");
    BSTR b = text.toBstr();
    // The length counts UTF-16 units: five for this word, though it takes seven bytes in UTF-8.
    EXPECT_EQ(SysStringLen(b), 5u);
    EXPECT_EQ(std::u16string(b), u"Gr\u00fc\u00dfe");
    SysFreeString(b);
    char16_t* c = text.toCoTaskMemString();
    EXPECT_EQ(std::u16string(c), u"Gr\u00fc\u00dfe");
    // The two copies come from different allocators, so each needs its matching release:
    // SysFreeString for the BSTR and CoTaskMemFree for this one.
    CoTaskMemFree(c);
    BSTR empty = UaWideString().toBstr();
    // SysStringLen returns 0 for a null BSTR as well, so this check is what tells an allocated
    // empty string from null.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
}

// A platform that refuses the currency conversion: code 0 for a scalar, which leaves the
// held value as it was, code 1 for an element of an array, which leaves it empty.
HRESULT refuseConversion(VARIANT*, const VARIANT*, uint16_t, VARTYPE) { return DISP_E_TYPEMISMATCH; }

TEST(OleRead, CurrencyRefusedByThePlatform)
{
    // Swaps in the refusing function when constructed and puts the previous one back in the
    // destructor, so the replacement ends with the test however the scope is left.
    struct Restore
    {
        VariantChangeTypeFunction previous = VariantChangeTypeReplace(refuseConversion);
        ~Restore() { VariantChangeTypeReplace(previous); }
    } restore;

    VARIANT scalar;
    VariantInit(&scalar);
    scalar.vt = VT_CY;
    scalar.cyVal.int64 = 15000;
    // 2.5 differs from the 1.5 that a successful conversion of 15000 would give, so the check
    // below can tell the two apart.
    UaVariant held(2.5);
    try {
        held = scalar;
        ADD_FAILURE() << "no exception";
    } catch (const UaVariantException& e) {
        EXPECT_EQ(e.code(), 0);
    }
    EXPECT_EQ(held.toOpcUaVariant()->Value.Double, 2.5);

    SAFEARRAYBOUND bound = {2, 0};
    VARIANT array;
    VariantInit(&array);
    array.vt = VT_ARRAY | VT_CY;
    array.parray = SafeArrayCreate(VT_CY, 1, &bound);
    try {
        held = array;
        ADD_FAILURE() << "no exception";
    } catch (const UaVariantException& e) {
        EXPECT_EQ(e.code(), 1);
    }
    // Unlike the refused scalar, the failed array does not leave the 2.5 in place.
    EXPECT_TRUE(held.isEmpty());
    VariantClear(&array);
}

} // namespace
