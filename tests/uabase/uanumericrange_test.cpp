// Index range texts: accepted forms, refused forms, and the range object.

#include <uabase/uanumericrange.h>
#include <uabase/uastring.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Dim { OpcUa_UInt32 low; OpcUa_UInt32 high; OpcUa_Int32 type; };

struct ParseCase { const char* name; const char* text; OpcUa_StatusCode status; std::vector<Dim> dims; };
const ParseCase kParse[] = {
    {"single", "5", OpcUa_Good, {{5, 0, 1}}},
    {"range", "1:3", OpcUa_Good, {{1, 3, 2}}},
    {"two_ranges", "0:1,4:7", OpcUa_Good, {{0, 1, 2}, {4, 7, 2}}},
    {"single_and_range", "2,0:3", OpcUa_Good, {{2, 0, 1}, {0, 3, 2}}},
    {"leading_zeros", "007:010", OpcUa_Good, {{7, 10, 2}}},
    {"three_dims", "1,2:3,4", OpcUa_Good, {{1, 0, 1}, {2, 3, 2}, {4, 0, 1}}},
    {"largest_index", "4294967294:4294967295", OpcUa_Good, {{4294967294U, 4294967295U, 2}}},
    {"equal_bounds", "3:3", OpcUa_BadIndexRangeInvalid, {}},
    {"falling_bounds", "4:2", OpcUa_BadIndexRangeInvalid, {}},
    {"falling_in_first_dim", "4:2,1", OpcUa_BadIndexRangeInvalid, {}},
    {"open_end", "1:", OpcUa_BadIndexRangeInvalid, {}},
    {"open_start", ":2", OpcUa_BadIndexRangeInvalid, {}},
    {"trailing_comma", "1,", OpcUa_BadIndexRangeInvalid, {}},
    {"leading_comma", ",1", OpcUa_BadIndexRangeInvalid, {}},
    {"double_colon", "1::2", OpcUa_BadIndexRangeInvalid, {}},
    {"three_bounds", "1:2:3", OpcUa_BadIndexRangeInvalid, {}},
    {"leading_space", " 1", OpcUa_BadIndexRangeInvalid, {}},
    {"letter", "a", OpcUa_BadIndexRangeInvalid, {}},
    {"minus", "-1", OpcUa_BadIndexRangeInvalid, {}},
    {"empty", "", OpcUa_BadInvalidArgument, {}},
    {"index_past_32_bits", "4294967296", OpcUa_BadIndexRangeInvalid, {}},
    {"high_past_32_bits", "1:4294967296", OpcUa_BadIndexRangeInvalid, {}},
    {"wraps_to_small", "4294967306", OpcUa_BadIndexRangeInvalid, {}},
};
class RangeParse : public ::testing::TestWithParam<ParseCase> {};
TEST_P(RangeParse, GivesStatusAndDimensions)
{
    UaNumericRange range;
    // A previous result is replaced whatever the outcome.
    ASSERT_EQ(range.parse("9"), OpcUa_Good);
    EXPECT_EQ(range.parse(GetParam().text), GetParam().status);
    ASSERT_EQ(range.dimensionCount(), GetParam().dims.size());
    for (OpcUa_UInt32 i = 0; i < range.dimensionCount(); ++i) {
        const UaNumericRangeDimension d = range.dimension(i);
        EXPECT_EQ(d.m_low, GetParam().dims[i].low);
        if (d.m_type == 2) {
            EXPECT_EQ(d.m_high, GetParam().dims[i].high);
        }
        EXPECT_EQ(d.m_type, GetParam().dims[i].type);
    }
    EXPECT_EQ(range.isValid(), GetParam().status == OpcUa_Good);
    EXPECT_EQ(UaNumericRange(UaString(GetParam().text)).dimensionCount(), GetParam().dims.size());
}
INSTANTIATE_TEST_SUITE_P(Ranges, RangeParse, ::testing::ValuesIn(kParse),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UaNumericRangeTest, DefaultCopyAndOutOfRangeDimension)
{
    UaNumericRange empty;
    EXPECT_FALSE(empty.isValid());
    const UaNumericRangeDimension none = empty.dimension(0);
    EXPECT_EQ(none.m_type, 0);
    EXPECT_EQ(none.m_low, 0U);
    EXPECT_EQ(none.m_high, 0U);

    UaNumericRange range("0:1,4:7");
    UaNumericRange copy(range);
    range.clear();
    EXPECT_FALSE(range.isValid());
    ASSERT_EQ(copy.dimensionCount(), 2U);
    EXPECT_EQ(copy.dimension(1).m_high, 7U);
    EXPECT_EQ(copy.dimension(2).m_type, 0);
    range = copy;
    UaNumericRange& self = range;
    range = self;
    EXPECT_EQ(range.dimension(0).m_high, 1U);
    copy = empty;
    EXPECT_EQ(copy.dimensionCount(), 0U);
}

} // namespace
