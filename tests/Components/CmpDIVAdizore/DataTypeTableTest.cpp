// The type name table: bucket indexes, the filled chains, type ids of names with their
// composite rules, and the hash table's own add, find and delete.
#include <HelperClasses.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct BucketCase
{
    const char *name;
    const char *key;
    int bucket;
};

const BucketCase kBuckets[] = {
    {"bool", "BOOL", 5},       {"real_shares_it", "REAL", 5}, {"string", "STRING", 3},
    {"usint", "USINT", 34},    {"uint", "UINT", 34},          {"ltime", "LTIME", 34},
    {"lower_case", "bool", 5}, {"empty", "", 0},              {"one_character", "A", 32},
    {"two_characters", "DT", 19},
};

class Bucket : public ::testing::TestWithParam<BucketCase> {};

TEST_P(Bucket, Maps)
{
    const DataTypeHashTable table;
    EXPECT_EQ(table.Map(GetParam().key), GetParam().bucket);
}
INSTANTIATE_TEST_SUITE_P(DataTypeTable, Bucket, ::testing::ValuesIn(kBuckets),
                         [](const auto &info) { return std::string(info.param.name); });

std::vector<std::string> Chain(const Hash &table, int bucket)
{
    std::vector<std::string> keys;
    for (const HashEntry *phe = table.pphe[bucket]; phe != nullptr; phe = phe->pheNext)
        keys.emplace_back(phe->psz);
    return keys;
}

TEST(DataTypeTable, HoldsTwentyFiveNamesInFillingOrder)
{
    const DataTypeHashTable table;
    ASSERT_EQ(table.nSize, 37);
    size_t names = 0;
    size_t longest = 0;
    for (int i = 0; i < table.nSize; i++) {
        names += Chain(table, i).size();
        longest = std::max(longest, Chain(table, i).size());
    }
    EXPECT_EQ(names, 25u);
    EXPECT_EQ(longest, 3u);
    EXPECT_EQ(Chain(table, 34), (std::vector<std::string>{"USINT", "UINT", "LTIME"}));
    EXPECT_EQ(Chain(table, 19), (std::vector<std::string>{"DT", "TIME_OF_DAY"}));
}

struct TypeCase
{
    const char *name;
    const char *type;
    uint32_t size;
    uint32_t id;
};

const TypeCase kTypes[] = {
    {"bool_lower", "bool", 1, 0},
    {"bool_mixed", "Bool", 1, 0},
    {"bool_upper", "BOOL", 1, 0},
    {"time_of_day", "TIME_OF_DAY", 4, 16},
    {"tod", "TOD", 4, 16},
    {"date_and_time", "DATE_AND_TIME", 4, 17},
    {"dt", "DT", 4, 17},
    {"bare_string", "STRING", 81, 13},
    {"pointer_2", "POINTER", 2, 0x40006},
    {"pointer_4", "POINTER", 4, 0x40009},
    {"pointer_8", "pointer", 8, 0x40009},
    {"ref_2", "REF", 2, 0x40006},
    {"ref_4", "Ref", 4, 0x40009},
    {"enum_1", "ENUM", 1, 0x80003},
    {"enum_2", "ENUM", 2, 0x80006},
    {"enum_4", "ENUM", 4, 0x80009},
    {"enum_8", "ENUM", 8, 0x80006},
    {"data", "DATA", 12, 0x10003},
    {"array_of_int", "ARRAY [0..9] OF INT", 20, 0x20004},
    {"array_lower_case", "array [0..9] of lreal", 80, 0x2000B},
    {"array_of_structure", "ARRAY [0..9] OF ST_Motor", 40, 0x20013},
    {"array_of_strings", "ARRAY [1..2] OF STRING(80)", 162, 0x2000D},
    {"nested_array", "ARRAY [0..1] OF ARRAY [0..2] OF DINT", 24, 0x20007},
    {"array_without_bracket", "ARRAY", 4, 0x30003},
    {"array_bracket_missing", "ARRAY [0..9 OF INT", 20, 0x30003},
    {"sized_string", "STRING(80)", 81, 13},
    {"sized_wstring", "WSTRING(80)", 162, 23},
    {"string_brackets", "STRING[80]", 81, 19},
    {"string_close_before_open", "STRING)(80", 81, 19},
    {"unknown", "ST_Motor", 40, 19},
    {"empty", "", 0, 19},
};

class TypeId : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TypeId, FromName)
{
    const DataTypeHashTable table;
    EXPECT_EQ(table.GetType(GetParam().type, GetParam().size), GetParam().id);
}
INSTANTIATE_TEST_SUITE_P(DataTypeTable, TypeId, ::testing::ValuesIn(kTypes),
                         [](const auto &info) { return std::string(info.param.name); });

// Each name sits in a heap buffer of its exact length, so a read past its end fails under
// AddressSanitizer.
TEST(DataTypeTable, ArrayWithoutRoomForAnElementReadsNothingPastTheName)
{
    const struct
    {
        const char *type;
        uint32_t id;
    } rows[] = {
        {"ARRAY[1]", 19},
        {"ARRAY[1]OF", 19},
        {"ARRAY[1] OF", 19},
        {"ARRAY[1] OF ", 19},
        {"ARRAY[1] OF X", 0x20013},  // the shortest name that has an element
    };
    const DataTypeHashTable table;
    for (const auto &row : rows) {
        const size_t n = std::strlen(row.type) + 1;
        std::unique_ptr<char[]> exact(new char[n]);
        std::memcpy(exact.get(), row.type, n);
        EXPECT_EQ(table.GetType(exact.get(), 4), row.id) << row.type;
    }
    EXPECT_EQ(table.GetType(nullptr, 4), 19u);
}

// Counts its own destructions and the key it was stored under.
class Counted : public HashContent
{
public:
    explicit Counted(int *pDestroyed) : m_pDestroyed(pDestroyed) {}
    ~Counted() override { ++*m_pDestroyed; }
    void SetKeyName(const char *pszKey) override { m_pszKey = pszKey; }
    const char *m_pszKey = nullptr;

private:
    int *m_pDestroyed;
};

TEST(Hash, AddingAKeyAgainInAnotherCaseKeepsTheFirst)
{
    int destroyed = 0;
    {
        Hash table(37);
        auto *pFirst = new Counted(&destroyed);
        ASSERT_EQ(table.Add("Motor", pFirst), pFirst);
        EXPECT_STREQ(pFirst->m_pszKey, "Motor");
        EXPECT_EQ(pFirst->m_pszKey, table.Exist("motor"));  // the table's own copy

        EXPECT_EQ(table.Add("MOTOR", new Counted(&destroyed)), nullptr);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(table.Get("mOtOr"), pFirst);
        EXPECT_EQ(table.Get("Motors"), nullptr);
        EXPECT_EQ(table.Exist("Pump"), nullptr);
    }
    EXPECT_EQ(destroyed, 2);
}

TEST(Hash, ExistAnswersTheTablesCopy)
{
    Hash table(37);
    char key[] = "Valve";
    int destroyed = 0;
    table.Add(key, new Counted(&destroyed));
    const char *pszCopy = table.Exist("VALVE");
    ASSERT_NE(pszCopy, nullptr);
    EXPECT_NE(pszCopy, key);
    key[0] = 'X';
    EXPECT_STREQ(pszCopy, "Valve");
}

TEST(Hash, DeleteUnlinksWithOrWithoutItsContent)
{
    int destroyed = 0;
    Hash table(1);  // one chain: deletes at its start, middle and end
    Counted kept(&destroyed);
    table.Add("a", new Counted(&destroyed));
    table.Add("b", &kept);
    table.Add("c", new Counted(&destroyed));
    table.Add("d", new Counted(&destroyed));

    EXPECT_EQ(table.Delete("B", 0), 1);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(table.Delete("a", 1), 1);
    EXPECT_EQ(table.Delete("d", 1), 1);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(table.Delete("d", 1), 0);
    EXPECT_EQ(table.Delete("zz", 1), 0);
    EXPECT_EQ(Chain(table, 0), (std::vector<std::string>{"c"}));
}

TEST(Hash, WithoutBucketsNothingIsStored)
{
    int destroyed = 0;
    Hash table(0);
    EXPECT_EQ(table.Add("a", new Counted(&destroyed)), nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(table.Get("a"), nullptr);
    EXPECT_EQ(table.Exist("a"), nullptr);
    EXPECT_EQ(table.Delete("a", 1), 0);
    EXPECT_EQ(table.Map("a"), 0);
}

} // namespace
