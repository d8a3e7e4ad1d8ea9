// Hash tables, managed strings, the argument tokenizer and the binary search.
#include "CMLock.h"
#include "CMUtils.h"
#include "CMUtlTestCodes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Both the hash calls and the binary search answer absence with this code, so the tests can tell a
// missing key from a refused argument, which gives kParam.
constexpr RTS_RESULT kNotFound = ERR_NO_OBJECT;

// Gives each test a new table of four buckets. Tests may leave entries behind, because TearDown
// deletes the table with whatever it still holds and expects that to succeed.
class Hash : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(CMUtlHashCreate(&table, 4, "Test"), kOk); }
    void TearDown() override { EXPECT_EQ(CMUtlHashDelete(&table), kOk); }

    // The user value carries the address of the vector that iterate() owns, cast to an integer.
    // Returning kOk keeps the walk going; a non-zero result would end it after the first entry.
    static RTS_RESULT collect(CMUtlHashEntry *e, RTS_UINTPTR user)
    {
        reinterpret_cast<std::vector<void *> *>(user)->push_back(e->pData);
        return kOk;
    }
    // Takes a snapshot of the data pointers in visiting order, so a test can check order, count
    // and identity with one comparison.
    std::vector<void *> iterate()
    {
        std::vector<void *> seen;
        EXPECT_EQ(CMUtlHashIterate(&table, collect, reinterpret_cast<RTS_UINTPTR>(&seen)), kOk);
        return seen;
    }

    CMUtlHashTable table;
    // Only the addresses of these serve as entry data; the numbers are never read, so an entry is
    // recognised by pointer.
    int a = 1, b = 2, c = 3;
};

TEST_F(Hash, CollidingKeysAreFoundAndIteratedInInsertionOrder)
{
    // 1, 5 and 9 fall into bucket 1 of 4
    const RTS_UI32 k1 = 1, k5 = 5, k9 = 9;
    // Key 5 goes in before key 1 on purpose: the expected order b, a, c then differs from key
    // order (a, b, c) and from newest first (c, a, b).
    ASSERT_EQ(CMUtlHashInsert(&table, &k5, 4, 1, &b), kOk);
    ASSERT_EQ(CMUtlHashInsert(&table, &k1, 4, 1, &a), kOk);
    ASSERT_EQ(CMUtlHashInsert(&table, &k9, 4, 1, &c), kOk);
    RTS_RESULT r = 99;
    EXPECT_EQ(CMUtlHashSearch(&table, &k1, 4, &r)->pData, &a);
    EXPECT_EQ(CMUtlHashSearch(&table, &k9, 4, &r)->pData, &c);
    EXPECT_EQ(r, kOk);
    EXPECT_EQ(iterate(), (std::vector<void *>{&b, &a, &c}));
    // Key 1 is the middle entry of the chain 5, 1, 9, so its removal has to link 5 to 9; otherwise
    // c would vanish from the next iteration.
    EXPECT_EQ(CMUtlHashRemove2(&table, &k1, 4), kOk);
    EXPECT_EQ(iterate(), (std::vector<void *>{&b, &c}));
    EXPECT_EQ(CMUtlHashSearch(&table, &k1, 4, &r), nullptr);
    EXPECT_EQ(r, kNotFound);
    EXPECT_EQ(CMUtlHashRemove2(&table, &k1, 4), kNotFound);
}

TEST_F(Hash, PresentKeyIsRefusedAndTableUnchanged)
{
    // The length passed is 4, so the terminating zero of the array is not part of the key.
    const char key[] = "name";
    ASSERT_EQ(CMUtlHashInsert(&table, key, 4, 1, &a), kOk);
    EXPECT_EQ(CMUtlHashInsert(&table, key, 4, 1, &b), static_cast<RTS_RESULT>(ERR_DUPLICATE));
    EXPECT_EQ(iterate(), std::vector<void *>{&a});
}

TEST_F(Hash, SameBytesDifferentLengthsAreDifferentKeys)
{
    // Read as a little-endian number, the four bytes are 1, the same as the single byte. Both keys
    // reach the same bucket and only the stored length tells them apart.
    const RTS_UI8 four[4] = {1, 0, 0, 0};
    const RTS_UI8 one[1] = {1};
    ASSERT_EQ(CMUtlHashInsert(&table, four, 4, 1, &a), kOk);
    ASSERT_EQ(CMUtlHashInsert(&table, one, 1, 1, &b), kOk);
    RTS_RESULT r;
    EXPECT_EQ(CMUtlHashSearch(&table, four, 4, &r)->pData, &a);
    EXPECT_EQ(CMUtlHashSearch(&table, one, 1, &r)->pData, &b);
    EXPECT_EQ(iterate().size(), 2u) << "one bucket, two entries";
}

TEST_F(Hash, CopiedKeysSurviveReferencedKeysFollowTheCaller)
{
    // The fourth insert argument chooses who owns the key bytes: 1 copies them into the entry, 0
    // keeps only a pointer. Two bytes and six bytes try the copy at two lengths.
    RTS_UI8 shortKey[2] = {7, 8};
    RTS_UI8 longKey[6] = {1, 2, 3, 4, 5, 6};
    RTS_UI8 referenced[2] = {3, 3};
    ASSERT_EQ(CMUtlHashInsert(&table, shortKey, 2, 1, &a), kOk);
    ASSERT_EQ(CMUtlHashInsert(&table, longKey, 6, 1, &b), kOk);
    ASSERT_EQ(CMUtlHashInsert(&table, referenced, 2, 0, &c), kOk);
    const RTS_UI8 shortCopy[2] = {7, 8}, longCopy[6] = {1, 2, 3, 4, 5, 6};
    // With the originals zeroed, the lookups through the separate copies can match only if the
    // table kept its own bytes.
    std::memset(shortKey, 0, 2);
    std::memset(longKey, 0, 6);
    RTS_RESULT r;
    EXPECT_EQ(CMUtlHashSearch(&table, shortCopy, 2, &r)->pData, &a);
    EXPECT_EQ(CMUtlHashSearch(&table, longCopy, 6, &r)->pData, &b);
    CMUtlHashEntry *e = CMUtlHashSearch(&table, referenced, 2, &r);
    ASSERT_NE(e, nullptr);
    // The flag records that the entry points to foreign key memory, so that memory must stay valid
    // and unchanged for as long as the entry is in the table.
    EXPECT_EQ(e->flags & CMUTL_HASH_KEY_POINTER, CMUTL_HASH_KEY_POINTER);
    EXPECT_EQ(e->key.type.pString, referenced) << "the caller's memory is read";
    // Its memory goes with this frame, before the table's deletion would read it.
    EXPECT_EQ(CMUtlHashRemove(&table, e), kOk);
}

TEST_F(Hash, IterationStopsAtNonZeroAndMayRemove)
{
    // Five keys in four buckets put 0 and 4 together, so the removing walk below meets a bucket
    // with two entries. The key is a loop variable and has to be copied (1), since its memory is
    // gone after each pass.
    for (RTS_UI32 k : {0u, 1u, 2u, 3u, 4u})
        ASSERT_EQ(CMUtlHashInsert(&table, &k, 4, 1, &a), kOk);
    int visits = 0;
    // The callback's 1 ends the walk but is not handed on: the iteration itself still answers kOk,
    // so a caller has to pass its findings through the user value.
    EXPECT_EQ(CMUtlHashIterate(&table,
                               [](CMUtlHashEntry *, RTS_UINTPTR u) -> RTS_RESULT {
                                   ++*reinterpret_cast<int *>(u);
                                   return 1;
                               },
                               reinterpret_cast<RTS_UINTPTR>(&visits)),
              kOk);
    EXPECT_EQ(visits, 1);
    // Each callback removes the entry it was called for, and the kOk from the removal keeps the
    // walk going. The walk therefore cannot depend on the current entry after the callback
    // returns.
    EXPECT_EQ(CMUtlHashIterate(&table,
                               [](CMUtlHashEntry *e, RTS_UINTPTR u) -> RTS_RESULT {
                                   return CMUtlHashRemove(reinterpret_cast<CMUtlHashTable *>(u), e);
                               },
                               reinterpret_cast<RTS_UINTPTR>(&table)),
              kOk);
    EXPECT_TRUE(iterate().empty());
}

TEST(HashTable, CallerMemoryAndArguments)
{
    // Bucket array and entry both live on the stack here, so neither the removal nor the table's
    // deletion may free them.
    CMUtlHashEntry *buckets[3];
    CMUtlHashTable t;
    ASSERT_EQ(CMUtlHashCreate3(&t, 3, buckets, CMUTL_HASH_NO_LOCK, "Test"), kOk);
    // Without a lock the handle stays invalid, so such a table has no protection of its own
    // against use from several threads.
    EXPECT_EQ(t.hSync, RTS_INVALID_HANDLE);
    EXPECT_EQ(t.flagsTable & CMUTL_HASH_TABLE_ALLOCATED, 0u);
    CMUtlHashEntry own;
    const RTS_UI32 key = 42;
    int data = 0;
    ASSERT_EQ(CMUtlHashInsert2(&t, &own, &key, 4, 1, &data), kOk);
    RTS_RESULT r;
    // The search returns the caller's own entry, not a copy of it.
    EXPECT_EQ(CMUtlHashSearch(&t, &key, 4, &r), &own);
    EXPECT_EQ(CMUtlHashRemove(&t, &own), kOk);
    // A second removal of the same entry finds it no longer linked. The entry may still be passed
    // in because its memory belongs to this test.
    EXPECT_EQ(CMUtlHashRemove(&t, &own), kNotFound);
    EXPECT_EQ(CMUtlHashInsert(&t, nullptr, 4, 1, &data), kParam);
    EXPECT_EQ(CMUtlHashInsert(&t, &key, 0, 1, &data), kParam);
    // Absence and a bad argument both return a null entry; only the result code separates them.
    EXPECT_EQ(CMUtlHashSearch(nullptr, &key, 4, &r), nullptr);
    EXPECT_EQ(r, kParam);
    EXPECT_EQ(CMUtlHashCreate(nullptr, 3, "x"), kParam);
    EXPECT_EQ(CMUtlHashDelete(&t), kOk);
}

TEST(HashTable, ThreadsInsertAndRemoveDisjointKeys)
{
    CMUtlHashTable t;
    ASSERT_EQ(CMUtlHashCreate(&t, 7, "Test"), kOk);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // The ranges 0 to 499, 100000 to 100499 and 200000 to 200499 never overlap, so no insert can
    // meet a duplicate and every result other than ERR_OK counts as a failure. Seven buckets for
    // 1500 keys make the threads share chains all the time.
    for (RTS_UI32 base : {0u, 100000u, 200000u})
        threads.emplace_back([&, base] {
            for (RTS_UI32 i = 0; i < 500; ++i)
            {
                RTS_UI32 k = base + i;
                // A null data pointer is a valid value for an entry; only the key is required.
                if (CMUtlHashInsert(&t, &k, 4, 1, nullptr) != ERR_OK)
                    ++failures;
            }
            // Removing the even offsets takes 250 of each thread's 500 keys while the other
            // threads may still be inserting.
            for (RTS_UI32 i = 0; i < 500; i += 2)
            {
                RTS_UI32 k = base + i;
                if (CMUtlHashRemove2(&t, &k, 4) != ERR_OK)
                    ++failures;
            }
        });
    // The threads use t and failures by reference, so they must end before the table is walked and
    // deleted.
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
    int n = 0;
    CMUtlHashIterate(&t,
                     [](CMUtlHashEntry *, RTS_UINTPTR u) -> RTS_RESULT {
                         ++*reinterpret_cast<int *>(u);
                         return 0;
                     },
                     reinterpret_cast<RTS_UINTPTR>(&n));
    // Three threads leave 250 keys each: 3 * 250 = 750. A lost link in a chain would show as a
    // smaller number.
    EXPECT_EQ(n, 750);
    EXPECT_EQ(CMUtlHashDelete(&t), kOk);
}

TEST(CMLock, RecursiveAndInvalidHandle)
{
    RTS_RESULT r = 99;
    RTS_HANDLE h = CMLockCreate(&r);
    ASSERT_EQ(r, kOk);
    EXPECT_EQ(CMLockEnter(h), kOk);
    // The same thread enters a second time; a lock that is not recursive would block here for
    // good. Each enter needs its own leave.
    EXPECT_EQ(CMLockEnter(h), kOk);
    EXPECT_EQ(CMLockLeave(h), kOk);
    EXPECT_EQ(CMLockLeave(h), kOk);
    EXPECT_EQ(CMLockDelete(h), kOk);
    EXPECT_EQ(CMLockEnter(RTS_INVALID_HANDLE), static_cast<RTS_RESULT>(ERR_NOT_SUPPORTED));
    EXPECT_EQ(CMLockLeave(RTS_INVALID_HANDLE), static_cast<RTS_RESULT>(ERR_NOT_SUPPORTED));
    // Deleting an invalid handle succeeds although entering and leaving it are refused, so cleanup
    // needs no check for a lock that does not exist.
    EXPECT_EQ(CMLockDelete(RTS_INVALID_HANDLE), kOk);
}

// ---- managed strings ----

const char *text(const RTS_STRING_CLASS &s)
{
    // The heap flag decides which member of name is valid. Appending can move the text, so the
    // pointer has to be fetched anew after each change and is useless after CMStringDelete.
    return (s.ulFlags & RTS_STRING_FLAG_HEAP) ? s.name.psz : s.name.sz;
}

TEST(CMString, InlineUntil31CharactersThenHeap)
{
    RTS_STRING_CLASS s;
    // The size field counts the terminating zero: 31 characters need 32 bytes and stay inline, 32
    // characters need 33 and go to the heap.
    const std::string t31(31, 'x'), t32(32, 'y');
    ASSERT_EQ(CMStringCreate(&s, "Test", t31.c_str()), kOk);
    EXPECT_EQ(s.ulFlags, RTS_STRING_FLAG_INLINE | RTS_STRING_FLAG_CREATED);
    EXPECT_EQ(s.size, 32u);
    EXPECT_EQ(text(s), t31);
    EXPECT_EQ(CMStringDelete(&s), kOk);

    ASSERT_EQ(CMStringCreate(&s, "Test", t32.c_str()), kOk);
    EXPECT_EQ(s.ulFlags, RTS_STRING_FLAG_HEAP | RTS_STRING_FLAG_CREATED);
    EXPECT_EQ(s.size, 33u);
    EXPECT_EQ(text(s), t32);
    EXPECT_EQ(CMStringDelete(&s), kOk);
    EXPECT_EQ(s.ulFlags, 0u);
}

TEST(CMString, CatMovesToTheHeapCopyCuts)
{
    RTS_STRING_CLASS s;
    const std::string t25(25, 'a'), t10(10, 'b');
    ASSERT_EQ(CMStringCreate(&s, "Test", t25.c_str()), kOk);
    ASSERT_EQ(CMStringCat(&s, t10.c_str()), kOk);
    // 25 + 10 characters + 1 terminator = 36, more than the 32 inline bytes, so the first part has
    // to be carried over to the heap before the second is added.
    EXPECT_EQ(s.size, 36u);
    EXPECT_TRUE(s.ulFlags & RTS_STRING_FLAG_HEAP);
    EXPECT_FALSE(s.ulFlags & RTS_STRING_FLAG_INLINE);
    EXPECT_EQ(text(s), t25 + t10);
    ASSERT_EQ(CMStringCopy2(&s, "short"), kOk);
    EXPECT_STREQ(text(s), "short");
    EXPECT_EQ(s.size, 36u) << "no shrinking";
    EXPECT_EQ(CMStringDelete(&s), kOk);

    // The count 3 in the copy below does not shorten the text: all six characters arrive, because
    // they fit inline.
    ASSERT_EQ(CMStringCreate3(&s, "Test", 4, 0), kOk);
    EXPECT_EQ(CMStringCopy(&s, "abcdef", 3), kOk) << "inline capacity holds the whole source";
    EXPECT_STREQ(text(s), "abcdef");
    EXPECT_EQ(CMStringDelete(&s), kOk);
    ASSERT_EQ(CMStringCreate3(&s, "Test", 40, 0), kOk);
    EXPECT_TRUE(s.ulFlags & RTS_STRING_FLAG_HEAP);
    // The temporary string dies at the end of this statement, so its characters must be copied.
    // The capacity of 40 grows to 50 + 1 = 51.
    EXPECT_EQ(CMStringCopy(&s, std::string(50, 'q').c_str(), 50), kOk);
    EXPECT_EQ(s.size, 51u);
    EXPECT_EQ(CMStringDelete(&s), kOk);
}

// ---- tokenizer ----

struct TokenCase
{
    const char *name;
    const char *input;
    const char *delim;
    RTS_SIZE slots;
    std::vector<std::string> tokens;
    // The number of tokens reported back, while slots is the room offered.
    RTS_SIZE count;
};

// The last slot takes the whole rest: two slots give "beta  gamma" with its inner blanks kept and
// the trailing ones cut. Empty fields between or after commas yield no token, so "a, b,,c," gives
// three.
const TokenCase kTokens[] = {
    {"four_slots", "  alpha beta  gamma  ", nullptr, 4, {"alpha", "beta", "gamma"}, 3},
    {"two_slots_rest", "  alpha beta  gamma  ", nullptr, 2, {"alpha", "beta  gamma"}, 2},
    {"comma", "a, b,,c,", ",", 5, {"a", "b", "c"}, 3},
    {"empty", "", nullptr, 4, {}, 0},
    {"one_slot", "x y z", " ", 1, {"x y z"}, 1},
};

class Tokenizer : public ::testing::TestWithParam<TokenCase>
{
};

TEST_P(Tokenizer, Splits)
{
    const TokenCase &c = GetParam();
    // The tokenizer takes a writable text, so the literal is copied with its terminator. The
    // buffer must outlive the checks on the listed pointers.
    std::vector<char> buf(c.input, c.input + std::strlen(c.input) + 1);
    std::vector<char *> list(c.slots, nullptr);
    // Goes in as the number of slots and comes back as the number of tokens.
    RTS_SIZE n = c.slots;
    ASSERT_EQ(CMUtlArgumentTokenizer(buf.data(), list.data(), &n, c.delim), kOk);
    EXPECT_EQ(n, c.count);
    for (size_t i = 0; i < c.tokens.size(); ++i)
        EXPECT_EQ(std::string(list[i]), c.tokens[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(CMUtl, Tokenizer, ::testing::ValuesIn(kTokens),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TokenizerArgs, CountOnlyAndRefusals)
{
    char text[] = "a b c";
    // A null list is accepted only with this all-ones value, which asks for the count alone; with
    // n = 2 it is refused.
    RTS_SIZE n = ~static_cast<RTS_SIZE>(0);
    EXPECT_EQ(CMUtlArgumentTokenizer(text, nullptr, &n, nullptr), kOk);
    EXPECT_EQ(n, 3u);
    n = 2;
    EXPECT_EQ(CMUtlArgumentTokenizer(text, nullptr, &n, nullptr), kParam);
    char *list[2];
    EXPECT_EQ(CMUtlArgumentTokenizer(text, list, &n, ",;"), kParam);
    EXPECT_EQ(CMUtlArgumentTokenizer(nullptr, list, &n, nullptr), kParam);
}

// ---- binary search ----

struct Rec
{
    // Moves the key to offset 4 of an 8-byte record, so a search that ignored the key offset would
    // read zeros.
    RTS_UI32 pad;
    RTS_UI32 key;
};

TEST(BinarySearch, FindsOrAnswersNotFound)
{
    // The records have to be in ascending key order for a binary search.
    const Rec recs[3] = {{0, 1}, {0, 5}, {0, 9}};
    auto *arr = reinterpret_cast<const RTS_UI8 *>(recs);
    // A miss needs an index no record can have, since 0 is a valid hit.
    const RTS_SIZE none = ~static_cast<RTS_SIZE>(0);
    RTS_RESULT r = 99;
    EXPECT_EQ(CMUtlBinarySearch_UI32(arr, sizeof(recs), sizeof(Rec), 4, 0, 9, &r), 2u);
    EXPECT_EQ(r, kOk);
    EXPECT_EQ(CMUtlBinarySearch_UI32(arr, sizeof(recs), sizeof(Rec), 4, 0, 1, &r), 0u);
    EXPECT_EQ(CMUtlBinarySearch_UI32(arr, sizeof(recs), sizeof(Rec), 4, 0, 10, &r), none);
    EXPECT_EQ(r, kNotFound);
    // A key below the first record drives the search to the lower end, where an unsigned index
    // must not wrap below 0.
    EXPECT_EQ(CMUtlBinarySearch_UI32(arr, sizeof(recs), sizeof(Rec), 4, 0, 0, &r), none);
    EXPECT_EQ(r, kNotFound);
    EXPECT_EQ(CMUtlBinarySearch_UI32(arr, sizeof(recs), sizeof(Rec), 4, 1, 1, &r), none) << "below siMin";
    // A 4-byte key at offset 5 would end at byte 9 of an 8-byte record.
    EXPECT_EQ(CMUtlBinarySearch_UI32(arr, sizeof(recs), sizeof(Rec), 5, 0, 1, &r), none);
    EXPECT_EQ(r, kParam) << "key not inside the record";
    // Four bytes of array cannot hold even one 8-byte record.
    EXPECT_EQ(CMUtlBinarySearch_UI32(arr, 4, sizeof(Rec), 4, 0, 1, &r), none);
    EXPECT_EQ(r, kParam);
}

} // namespace
