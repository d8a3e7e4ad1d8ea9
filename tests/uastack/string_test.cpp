// Text functions: null versus empty, byte and code point counts, copies and
// comparisons over lengths, buffers taken over, and the snprintf pair.
#include <uastack/opcua_memory.h>
#include <uastack/opcua_string.h>

#include "memory_p.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A String that clears itself.
struct Text
{
    // Every other constructor delegates here, so the string is initialised before any call reads
    // or replaces its old content. Use Text as a local and pass &t.s: a member-wise copy would
    // have two destructors clear the same fields.
    Text() { OpcUa_String_Initialize(&s); }
    // EXPECT rather than ASSERT, because a fatal assertion contains a return statement that a
    // constructor does not accept.
    explicit Text(const char* text) : Text() { EXPECT_EQ(OpcUa_String_AttachCopy(&s, text), OpcUa_Good); }
    ~Text() { OpcUa_String_Clear(&s); }
    OpcUa_String s;
};

struct SizeCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* text;   // NULL: a null string
    // Bytes without the terminator: "Temperature" gives 11.
    OpcUa_UInt32 size;
    // Code points: in the two_byte row two of the five letters take two bytes each, so 7 bytes
    // give a length of 5.
    OpcUa_UInt32 length;
    bool isNull;
    bool isEmpty;
};

// Some literals are split in two because a hex escape swallows every hex digit that follows.
// Without the split, the "e" after \x9F and the "5" after \xAC would be read as part of the
// escape.
const SizeCase kSizes[] = {
    {"null", nullptr, 0, 0, true, true},
    {"empty", "", 0, 0, false, true},
    {"ascii", "Temperature", 11, 11, false, false},
    {"two_byte", "Gr\xC3\xB6\xC3\x9F" "e", 7, 5, false, false},           // Größe
    {"three_byte", "\xE2\x82\xAC" "5", 4, 2, false, false},                // €5
    {"four_byte", "\xF0\x9F\x8C\xA1", 4, 1, false, false},                 // thermometer emoji
    {"cjk", "\xE6\xB8\xA9\xE5\xBA\xA6", 6, 2, false, false},                // 温度
};

class StringSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(StringSize, BytesCodePointsNullAndEmpty)
{
    const SizeCase& c = GetParam();
    Text t;
    // For the null row the string stays as OpcUa_String_Initialize left it, so this row checks the
    // initial state and not the result of a copy.
    if (c.text != nullptr) {
        ASSERT_EQ(OpcUa_String_AttachCopy(&t.s, c.text), OpcUa_Good);
    }
    EXPECT_EQ(OpcUa_String_StrSize(&t.s), c.size);
    EXPECT_EQ(OpcUa_String_StrLen(&t.s), c.length);
    // Comparing with OpcUa_False turns the layer's boolean into a bool, so whatever non-zero value
    // it uses for true still matches the table.
    EXPECT_EQ(OpcUa_String_IsNull(&t.s) != OpcUa_False, c.isNull);
    EXPECT_EQ(OpcUa_String_IsEmpty(&t.s) != OpcUa_False, c.isEmpty);
    if (c.text == nullptr) {
        // A null string has no raw pointer at all, while an empty one returns a real "". This is
        // the one place where the two rows differ besides IsNull.
        EXPECT_EQ(OpcUa_String_GetRawString(&t.s), nullptr);
    } else {
        EXPECT_STREQ(OpcUa_String_GetRawString(&t.s), c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Core, StringSize, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StringNullPointers, ReadAsNullOrAreRefused)
{
    EXPECT_TRUE(OpcUa_String_IsNull(nullptr));
    EXPECT_TRUE(OpcUa_String_IsEmpty(nullptr));
    EXPECT_EQ(OpcUa_String_StrSize(nullptr), 0u);
    EXPECT_EQ(OpcUa_String_StrLen(nullptr), 0u);
    EXPECT_EQ(OpcUa_String_GetRawString(nullptr), nullptr);
    // Queries on a null pointer answer as for a null string, but calls that need a destination
    // report an error instead.
    EXPECT_EQ(OpcUa_String_AttachCopy(nullptr, "x"), OpcUa_BadInvalidArgument);
    EXPECT_EQ(OpcUa_String_StrnCpy(nullptr, nullptr, 1), OpcUa_BadInvalidArgument);
    EXPECT_EQ(OpcUa_String_AttachToString("x", 1, 0, OpcUa_True, OpcUa_True, nullptr), OpcUa_BadInvalidArgument);
    // Delete takes the address of a handle, so there are two null forms: no handle variable at
    // all, and a variable that holds null. Both must do nothing.
    OpcUa_String_Delete(nullptr);
    OpcUa_String* none = nullptr;
    OpcUa_String_Delete(&none);

    // Starts with content, so the copy from NULL has to drop "old" and not merely leave an
    // untouched string null.
    Text t("old");
    ASSERT_EQ(OpcUa_String_AttachCopy(&t.s, nullptr), OpcUa_Good);
    EXPECT_TRUE(OpcUa_String_IsNull(&t.s)) << "a NULL source gives a null string";
}

TEST(StringEmbeddedNul, LengthRules)
{
    // The array has no terminator after 'b', so its end is known only from the length passed along
    // with it.
    const char bytes[] = {'a', '\0', 'b'};
    Text t;
    ASSERT_EQ(OpcUa_String_AttachToString(bytes, 3, 0, OpcUa_True, OpcUa_True, &t.s), OpcUa_Good);
    EXPECT_EQ(OpcUa_String_StrSize(&t.s), 3u);
    Text copy;
    // Don't-care takes the length stored in the source. Measuring up to the first NUL would give 1
    // instead of 3.
    ASSERT_EQ(OpcUa_String_StrnCpy(&copy.s, &t.s, OPCUA_STRING_LENDONTCARE), OpcUa_Good);
    EXPECT_EQ(OpcUa_String_StrSize(&copy.s), 3u);
    EXPECT_EQ(std::memcmp(OpcUa_String_GetRawString(&copy.s), bytes, 3), 0);
    // The copy is terminated at index 3 although the original array was not.
    EXPECT_EQ(OpcUa_String_GetRawString(&copy.s)[3], '\0');
    Text shorter;
    ASSERT_EQ(OpcUa_String_AttachToString(bytes, 2, 0, OpcUa_True, OpcUa_True, &shorter.s), OpcUa_Good);
    // The two-byte string is a prefix of the three-byte one. A comparison that stopped at the NUL
    // would see "a" on both sides and return 0; counting bytes puts the shorter one first.
    EXPECT_LT(OpcUa_String_Compare(&shorter.s, &t.s), 0);
}

TEST(StringStrnCpy, PartialWholeSelfAndNull)
{
    Text source("abcdef");
    Text target("previous");
    // Replaces a longer text, so the result must end after "abc" with nothing of "previous" behind
    // it.
    ASSERT_EQ(OpcUa_String_StrnCpy(&target.s, &source.s, 3), OpcUa_Good);
    EXPECT_STREQ(OpcUa_String_GetRawString(&target.s), "abc");
    ASSERT_EQ(OpcUa_String_StrnCpy(&target.s, &source.s, OPCUA_STRING_LENDONTCARE), OpcUa_Good);
    EXPECT_STREQ(OpcUa_String_GetRawString(&target.s), "abcdef");
    // With source and destination the same, even the length 2 is ignored: the text stays "abcdef"
    // and is not cut to "ab".
    ASSERT_EQ(OpcUa_String_StrnCpy(&target.s, &target.s, 2), OpcUa_Good);
    EXPECT_STREQ(OpcUa_String_GetRawString(&target.s), "abcdef") << "copying onto itself does nothing";
    Text null;
    ASSERT_EQ(OpcUa_String_StrnCpy(&target.s, &null.s, OPCUA_STRING_LENDONTCARE), OpcUa_Good);
    EXPECT_TRUE(OpcUa_String_IsNull(&target.s));
}

TEST(StringStrnCpy, OutOfMemoryLeavesTheDestination)
{
    Text source("abcdef");
    Text target("kept");
    // Both strings are built before this line, since their own copies need memory. From here on
    // the layer's allocations fail.
    uastack::setAllocationBudget(0);
    // The checks under the budget are EXPECT: a failed ASSERT would leave the function before the
    // budget is lifted, and later tests would run out of memory too.
    EXPECT_EQ(OpcUa_String_StrnCpy(&target.s, &source.s, OPCUA_STRING_LENDONTCARE), OpcUa_BadOutOfMemory);
    EXPECT_EQ(OpcUa_String_AttachCopy(&target.s, "other"), OpcUa_BadOutOfMemory);
    EXPECT_EQ(OpcUa_String_CreateNewString("x", 1, 0, OpcUa_True, OpcUa_True), nullptr);
    uastack::setAllocationBudget(-1);
    // A failed copy must not have released the old text first, so "kept" is still readable after
    // two failures.
    EXPECT_STREQ(OpcUa_String_GetRawString(&target.s), "kept");
}

struct CompareCase
{
    const char* name;
    const char* a;   // NULL: null string
    const char* b;
    OpcUa_UInt32 length;
    bool ignoreCase;
    // Just -1, 0 or 1. The test reduces the returned number to its sign, so the size of the
    // difference is not part of the contract.
    int expected;    // sign
};

// Bytes compare as unsigned: 0xC3 is 195 and sorts after 'a' at 97, whereas as a signed char it
// would be -61 and sort first. Case folding covers ASCII only, so the two umlauts still differ in
// their second byte, 0x84 against 0xA4. With a length, only that many bytes count: "abX" and "abY"
// are equal over 2.
const CompareCase kCompares[] = {
    {"equal", "abc", "abc", OPCUA_STRING_LENDONTCARE, false, 0},
    {"less", "abc", "abd", OPCUA_STRING_LENDONTCARE, false, -1},
    {"prefix_shorter_first", "ab", "abc", OPCUA_STRING_LENDONTCARE, false, -1},
    {"prefix_within_length", "abX", "abY", 2, false, 0},
    {"case_differs", "ABC", "abc", OPCUA_STRING_LENDONTCARE, false, -1},
    {"case_ignored", "ABC", "abc", OPCUA_STRING_LENDONTCARE, true, 0},
    {"only_ascii_folds", "\xC3\x84", "\xC3\xA4", OPCUA_STRING_LENDONTCARE, true, -1},   // Ä vs ä
    {"unsigned_bytes", "\xC3", "a", OPCUA_STRING_LENDONTCARE, false, 1},
    {"null_as_empty", nullptr, "", OPCUA_STRING_LENDONTCARE, false, 0},
    {"null_before_text", nullptr, "a", OPCUA_STRING_LENDONTCARE, false, -1},
    {"length_zero", "a", "b", 0, false, 0},
};

class StringCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(StringCompare, StrnCmpOrder)
{
    const CompareCase& c = GetParam();
    Text a, b;
    if (c.a) {
        ASSERT_EQ(OpcUa_String_AttachCopy(&a.s, c.a), OpcUa_Good);
    }
    if (c.b) {
        ASSERT_EQ(OpcUa_String_AttachCopy(&b.s, c.b), OpcUa_Good);
    }
    const auto sign = [](OpcUa_Int32 v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    EXPECT_EQ(sign(OpcUa_String_StrnCmp(&a.s, &b.s, c.length, c.ignoreCase ? OpcUa_True : OpcUa_False)), c.expected);
    // Swapping the operands must flip the sign, which catches a comparison that handles a null or
    // shorter string on one side only.
    EXPECT_EQ(sign(OpcUa_String_StrnCmp(&b.s, &a.s, c.length, c.ignoreCase ? OpcUa_True : OpcUa_False)), -c.expected);
}

INSTANTIATE_TEST_SUITE_P(Core, StringCompare, ::testing::ValuesIn(kCompares),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StringAttach, TakesTheBufferWithoutCopying)
{
    // Comes from the layer's own allocator because the string will release it. The 16 bytes hold
    // ten characters and the terminator.
    auto* buffer = static_cast<char*>(OpcUa_Memory_Alloc(16));
    std::strcpy(buffer, "owned text");
    Text t("old");
    // The fourth argument asks for a copy and the fifth hands over the buffer. False and true
    // together mean the string uses this very pointer and owns it from now on, so the test must
    // not free it.
    ASSERT_EQ(OpcUa_String_AttachToString(buffer, OPCUA_STRING_LENDONTCARE, 16, OpcUa_False, OpcUa_True, &t.s),
              OpcUa_Good);
    EXPECT_EQ(OpcUa_String_GetRawString(&t.s), buffer) << "no copy";
    EXPECT_EQ(OpcUa_String_StrSize(&t.s), 10u);
    // Clear frees the buffer (LSan reports it otherwise).
}

TEST(StringAttach, BorrowedBufferIsNotFreed)
{
    static const char kText[] = "static text";
    Text t;
    // Six bytes would be "static", but text[6] is a space. A buffer used in place cannot be given
    // a terminator, so the call is refused.
    ASSERT_EQ(OpcUa_String_AttachToString(kText, 6, 0, OpcUa_False, OpcUa_False, &t.s), OpcUa_BadInvalidArgument)
        << "no NUL at text[length]";
    // Here text[11] is the terminator and only the size is wrong: 5 bytes cannot hold 11.
    ASSERT_EQ(OpcUa_String_AttachToString(kText, 11, 5, OpcUa_False, OpcUa_False, &t.s), OpcUa_BadInvalidArgument)
        << "buffer smaller than the text";
    // The size may leave out the terminator: 11 is accepted although the array has 12 bytes.
    ASSERT_EQ(OpcUa_String_AttachToString(kText, 11, 11, OpcUa_False, OpcUa_False, &t.s), OpcUa_Good)
        << "buffer size of the text alone";
    ASSERT_EQ(OpcUa_String_AttachToString(kText, 11, 0, OpcUa_False, OpcUa_False, &t.s), OpcUa_Good);
    EXPECT_EQ(OpcUa_String_GetRawString(&t.s), kText);
    OpcUa_String_Clear(&t.s);   // must not free static memory (ASan reports it otherwise)
    EXPECT_TRUE(OpcUa_String_IsNull(&t.s));
}

TEST(StringCreateNew, CopyAndDelete)
{
    // Five bytes out of a longer text are fine here, unlike for a borrowed buffer, because the
    // copy gets its own terminator.
    OpcUa_String* s = OpcUa_String_CreateNewString("hello world", 5, 0, OpcUa_True, OpcUa_True);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(OpcUa_String_GetRawString(s), "hello");
    OpcUa_String_Delete(&s);
    EXPECT_EQ(s, nullptr);
}

struct PrintCase
{
    const char* name;
    // Buffer size including the terminator.
    OpcUa_UInt32 size;
    const char* expected;
    // Characters stored, not the full length that the C function snprintf would report.
    OpcUa_Int32 returned;
};

// The whole text has 17 characters, so 18 bytes are the smallest that hold it. With 9 bytes, 8
// characters and the terminator fit and 8 is returned, where C's snprintf would return 17.
const PrintCase kPrints[] = {
    {"fits", 32, "value=42 unit=kPa", 17},
    {"exact_fit", 18, "value=42 unit=kPa", 17},
    {"truncated", 9, "value=42", 8},
    {"one_byte", 1, "", 0},
};

class StringPrint : public ::testing::TestWithParam<PrintCase> {};

TEST_P(StringPrint, AlwaysTerminatesAndReturnsWhatWasStored)
{
    const PrintCase& c = GetParam();
    // Larger than the biggest size in the table, 32, so that buffer[c.size] below is still inside
    // the array.
    char buffer[40];
    std::memset(buffer, 'X', sizeof(buffer));
    const OpcUa_Int32 stored = OpcUa_StringA_snprintf(buffer, c.size, "value=%d unit=%s", 42, "kPa");
    EXPECT_EQ(stored, c.returned);
    EXPECT_STREQ(buffer, c.expected);
    EXPECT_EQ(buffer[c.size], 'X') << "nothing written past size";
}

INSTANTIATE_TEST_SUITE_P(Core, StringPrint, ::testing::ValuesIn(kPrints),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StringPrintArguments, NoBufferGivesMinusOne)
{
    char buffer[4] = {'X', 'X', 'X', 'X'};
    EXPECT_EQ(OpcUa_StringA_snprintf(nullptr, 10, "x"), -1);
    // With size 0 there is no room even for a terminator, so nothing may be written.
    EXPECT_EQ(OpcUa_StringA_snprintf(buffer, 0, "x"), -1);
    EXPECT_EQ(buffer[0], 'X');
}

} // namespace
