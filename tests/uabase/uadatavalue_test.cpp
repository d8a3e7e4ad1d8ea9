// Data value: copy on write, detach, deadband, and the conversions into it.

#include <uabase/uadatavalue.h>
#include <uabase/uadatetime.h>
#include <uabase/uastring.h>
#include <uabase/uavariant.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Handles share one private until a setter is called on one of them. The setter then works on a
// private of its own, so the other handles keep their content.
TEST(DataValue, CopyOnWrite)
{
    UaDataValue a;
    UaDataValue b;
    EXPECT_EQ(a.toOpcUaDataValue(), b.toOpcUaDataValue());  // the empty private
    b.setStatusCode(OpcUa_BadTimeout);
    EXPECT_EQ(a.statusCode(), OpcUa_Good);
    EXPECT_NE(a.toOpcUaDataValue(), b.toOpcUaDataValue());

    UaVariant v(OpcUa_Int32(5));
    // The last argument sets source and server time to the same moment. The later call on c passes
    // false and leaves the source time as it was.
    a.setValue(v, false, true);
    EXPECT_EQ(a.sourceTimestamp().dwLowDateTime, a.serverTimestamp().dwLowDateTime);
    EXPECT_TRUE(a.isSourceTimestampSet());
    UaDataValue c = a;
    EXPECT_EQ(c.refCount(), 2);
    EXPECT_TRUE(c == a);
    c.setSourcePicoseconds(7);
    EXPECT_EQ(a.sourcePicoseconds(), 0);
    EXPECT_TRUE(c == a);  // timestamps and picoseconds do not count
    // With the third argument true the picoseconds count as well: 7 in c against 0 in a makes the
    // two differ.
    EXPECT_FALSE(UaDataValue::compare(*c.toOpcUaDataValue(), *a.toOpcUaDataValue(), OpcUa_True));
    c.setValue(*UaVariant(OpcUa_Int32(6)).toOpcUaVariant(), false, false);
    EXPECT_FALSE(c == a);
    EXPECT_EQ(c.sourceTimestamp().dwLowDateTime, a.sourceTimestamp().dwLowDateTime);

    UaDataValue self = a;
    UaDataValue& alias = self;
    // Self-assignment must not drop the private before taking it again, or self would lose the
    // content it shares with a.
    self = alias;
    EXPECT_TRUE(self == a);
}

// The detach rules: sole holder moves, shared holders copy.
TEST(DataValue, DetachRules)
{
    UaVariant v(UaString("text"));
    UaDataValue a;
    a.setValue(v, true, false);
    EXPECT_TRUE(v.isEmpty());

    UaDataValue shared = a;
    OpcUa_DataValue out;
    OpcUa_DataValue_Initialize(&out);
    // Two handles hold the private, so detach refuses with a null pointer and leaves out as
    // initialized.
    EXPECT_EQ(a.detach(&out), nullptr);
    EXPECT_EQ(out.Value.Datatype, 0);

    UaVariant holder;
    holder.setDataValue(a, true);  // shared: a copy, both keep their content
    EXPECT_EQ(holder.type(), OpcUa_Types_DataValue);
    EXPECT_EQ(a.value()->Datatype, OpcUa_Types_String);

    // Without the second holder a is the sole one, and the same detach call now moves the string
    // out and leaves a empty.
    shared.clear();
    EXPECT_EQ(a.detach(&out), &out);
    EXPECT_EQ(out.Value.Datatype, OpcUa_Types_String);
    EXPECT_EQ(a.value()->Datatype, 0);
    // out has owned the moved string since detach, so it has to be freed here.
    OpcUa_DataValue_Clear(&out);

    UaDataValue back;
    EXPECT_EQ(holder.toDataValue(back), OpcUa_Good);
    EXPECT_EQ(back.value()->Datatype, OpcUa_Types_String);
    UaVariant array;
    UaDataValues values;
    values.create(1);
    array.setDataValueArray(values, true);
    // A variant that holds an array of data values is refused, even with a single element in it.
    EXPECT_EQ(array.toDataValue(back), OpcUa_BadOutOfRange);

    UaDataValue sole;
    sole.setValue(*UaVariant(1.5).toOpcUaVariant(), false, false);
    UaVariant moved;
    moved.setDataValue(sole, true);
    EXPECT_EQ(sole.value()->Datatype, 0);
    EXPECT_EQ(moved.toOpcUaVariant()->Value.DataValue->Value.Datatype, OpcUa_Types_Double);

    OpcUa_DataValue raw;
    OpcUa_DataValue_Initialize(&raw);
    UaVariant(OpcUa_Int32(9)).copyTo(&raw.Value);
    UaDataValue attached;
    attached.attach(&raw);
    EXPECT_EQ(attached.value()->Value.Int32, 9);
}

struct DeadbandCase
{
    // Becomes the suffix of the test name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    UaVariant a;
    UaVariant b;
    double deadband;
    OpcUa_StatusCode status;
    bool changed;
};

// Keeps the elements unsigned, which the unsigned_elements case depends on: 4294967295 and 0 are
// far apart, but read as Int32 they would be -1 and 0 and stay within a deadband of 1.
UaVariant uint32Array(std::initializer_list<OpcUa_UInt32> values)
{
    UaUInt32Array a;
    a.create(static_cast<OpcUa_UInt32>(values.size()));
    OpcUa_UInt32 i = 0;
    for (OpcUa_UInt32 v : values)
        a[i++] = v;
    UaVariant r;
    r.setUInt32Array(a, true);
    return r;
}

UaVariant int32Array(std::initializer_list<OpcUa_Int32> values)
{
    UaInt32Array a;
    a.create(static_cast<OpcUa_UInt32>(values.size()));
    OpcUa_UInt32 i = 0;
    for (OpcUa_Int32 v : values)
        a[i++] = v;
    UaVariant r;
    r.setInt32Array(a, true);
    return r;
}

// A 2 x 3 matrix of six doubles in which the caller picks the last one, so a comparison that stops
// early misses the difference.
UaVariant matrix(double last)
{
    UaDoubleArray a;
    a.create(6);
    a[5] = last;
    UaInt32Array d;
    d.create(2);
    d[0] = 2;
    d[1] = 3;
    UaVariant r;
    r.setDoubleMatrix(a, d, true);
    return r;
}

// The comparison is strict: 1.0 and 1.5 differ by 0.5, which is no change at deadband 0.5 but is
// one at 0.4. A deadband of zero or NaN reports a change even for equal values. Two NaN values
// count as equal, while NaN against a number is a change.
std::vector<DeadbandCase> deadbandCases()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {
        {"scalar_within", UaVariant(1.0), UaVariant(1.5), 0.5, OpcUa_Good, false},
        {"scalar_beyond", UaVariant(1.0), UaVariant(1.5), 0.4, OpcUa_Good, true},
        {"zero_deadband_equal", UaVariant(1.0), UaVariant(1.0), 0.0, OpcUa_Good, true},
        {"nan_deadband", UaVariant(1.0), UaVariant(1.0), nan, OpcUa_Good, true},
        {"nan_nan", UaVariant(nan), UaVariant(nan), 1.0, OpcUa_Good, false},
        {"nan_number", UaVariant(nan), UaVariant(1.0), 1.0, OpcUa_Good, true},
        {"types_differ", UaVariant(1.0), UaVariant(OpcUa_Int32(1)), 1.0, OpcUa_Good, true},
        {"boolean", UaVariant(OpcUa_Boolean(1)), UaVariant(OpcUa_Boolean(0)), 1.0, OpcUa_BadTypeMismatch, false},
        {"strings", UaVariant(UaString("a")), UaVariant(UaString("b")), 1.0, OpcUa_BadTypeMismatch, false},
        {"array_lengths", int32Array({1}), int32Array({1, 2}), 1.0, OpcUa_Good, true},
        {"array_within", int32Array({1, 2}), int32Array({2, 3}), 1.0, OpcUa_Good, false},
        {"unsigned_elements", uint32Array({4294967295u}), uint32Array({0}), 1.0, OpcUa_Good, true},
        {"matrix_last_differs", matrix(0.0), matrix(2.0), 1.0, OpcUa_Good, true},
        {"matrix_equal", matrix(2.0), matrix(2.0), 1.0, OpcUa_Good, false},
    };
}

class Deadband : public ::testing::TestWithParam<DeadbandCase> {};

TEST_P(Deadband, Check)
{
    UaDataValue a;
    UaDataValue b;
    UaVariant x(GetParam().a);
    UaVariant y(GetParam().b);
    a.setValue(x, false, false);
    b.setValue(y, false, false);
    // Starts true, so an expected false has to be written by checkDeadband, also when it returns
    // BadTypeMismatch.
    OpcUa_Boolean changed = OpcUa_True;
    EXPECT_EQ(UaDataValue::checkDeadband(a, b, GetParam().deadband, changed), GetParam().status);
    EXPECT_EQ(changed != 0, GetParam().changed);
}
INSTANTIATE_TEST_SUITE_P(DataValue, Deadband, ::testing::ValuesIn(deadbandCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataValue, StatusDifferenceIsAChange)
{
    UaDataValue a;
    UaDataValue b;
    b.setStatusCode(OpcUa_BadTimeout);
    OpcUa_Boolean changed = OpcUa_False;
    // Neither side holds a value, so the status code alone makes the change, however wide the
    // deadband is.
    EXPECT_EQ(UaDataValue::checkDeadband(a, b, 10.0, changed), OpcUa_Good);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(UaDataValue::exceedsDeadband(1.0, 1.5, 0.5));
    EXPECT_TRUE(UaDataValue::exceedsDeadband(1.0, 1.5, 0.4));
}

} // namespace
