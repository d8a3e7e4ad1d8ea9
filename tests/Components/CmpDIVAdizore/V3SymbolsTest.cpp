// The V3 object's symbol table against the simulator's symbol tree, in both byte orders:
// loading (roots, pages, browse order, expansion of arrays and structures), type ids and
// texts, lookups, item expansion, mapped addresses, and replies no controller should send;
// then its variable lists against the simulator's variable store: definition, extension,
// removal, deletion and reading.
#include "HandlerRuntime.h"
#include "V3Params.h"
#include "V3Sent.h"
#include "V3SimKind.h"

#include <qvtest/countedwait.h>

#include <cstring>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using ctlsim::Bytes;
using ctlsim::V3Request;
using ctlsim::V3Responder;
using ctlsim::V3Symbol;
using ctlsim::V3TypeDesc;
using ctlsim::V3Writer;
using plchtest::parsed;
using plchtest::Params;
using plchtest::sentServices;
using plchtest::symbolLeaf;
using plchtest::V3SimKind;

// Builds an inner node of the simulator's tree. For a root the interface number matters: the
// browse requests below it are expected to carry it in tag 57.
V3Symbol branch(const std::string &name, std::vector<V3Symbol> children, uint32_t interfaceNumber = 1)
{
    V3Symbol s;
    s.name = name;
    s.branch = true;
    s.children = std::move(children);
    s.interfaceNumber = interfaceNumber;
    return s;
}

// The field second takes the same number as size; a test that wants the two to differ sets it
// afterwards, as the nesting test does with 6 and 8.
V3TypeDesc simple(uint32_t typeClass, uint32_t size)
{
    V3TypeDesc t;
    t.typeClass = typeClass;
    t.size = size;
    t.second = size;
    return t;
}

// Builds an array description, type class 26 in these tests. The dimension count follows the
// number of bounds unless dimensions is zero or more, which lets a test announce a count that does
// not match: three bounds with dimensions 4 store three pairs and announce 4. Bounds after the
// third are not stored.
V3TypeDesc array(uint32_t elementNode, std::vector<std::pair<int32_t, int32_t>> bounds, uint32_t size = 0,
    int16_t dimensions = -1)
{
    V3TypeDesc t;
    t.typeClass = 26;
    t.size = size;
    t.second = size;
    t.elementTypeNode = elementNode;
    t.dimensions = dimensions >= 0 ? dimensions : static_cast<int16_t>(bounds.size());
    for (size_t i = 0; i < bounds.size() && i < 3; i++) {
        t.bounds[i][0] = bounds[i].first;
        t.bounds[i][1] = bounds[i].second;
    }
    return t;
}

// The offset counts from the start of the structure, not of the symbol: a member at 2 holding
// two-byte elements has its element 1 at 4 in a structure that starts at 0.
V3TypeDesc::Member member(
    const std::string &name, uint32_t typeClass, uint32_t size, uint32_t typeNode, uint32_t offset = 0)
{
    V3TypeDesc::Member m;
    m.name = name;
    m.typeClass = typeClass;
    m.size = size;
    m.typeNode = typeNode;
    m.offset = offset;
    return m;
}

// Nothing here adds up the members, so the caller keeps size and offsets consistent. The default
// of 8 is simply a size for tests that don't look at it.
V3TypeDesc structure(std::vector<V3TypeDesc::Member> members, uint32_t size = 8)
{
    V3TypeDesc t;
    t.typeClass = 28;
    t.size = size;
    t.second = size;
    t.members = std::move(members);
    return t;
}

// Type nodes of the tests' types.
constexpr uint32_t kInt = 100, kReal = 101, kStruct = 102, kIntArray = 103, kStructArray = 104, kMatrix = 105,
                   kBoolArray = 106;

// Reads four bytes from position at in the byte order given: 00 00 00 05 is 5 when big, 05 00 00
// 00 is 5 otherwise. A missing tag, or one with fewer than four bytes left, gives 0xDEADBEEF
// instead of reading past the content, so a caller can compare without testing the pointer first.
uint32_t number(const ctlsim::V3Tag *t, bool big, size_t at = 0)
{
    if (t == nullptr || t->content.size() < at + 4)
        return 0xDEADBEEF;
    const auto &c = t->content;
    return big
        ? (uint32_t(c[at]) << 24) | (uint32_t(c[at + 1]) << 16) | (uint32_t(c[at + 2]) << 8) | c[at + 3]
        : uint32_t(c[at]) | (uint32_t(c[at + 1]) << 8) | (uint32_t(c[at + 2]) << 16)
            | (uint32_t(c[at + 3]) << 24);
}

// Tag 48 begins with a two-byte count, which is skipped; the name runs to its zero byte or to the
// end of the tag. A request without the tag gives an empty name.
std::string browsedName(const V3Request &r)
{
    const ctlsim::V3Tag *t = r.find(48);
    std::string s;
    for (size_t i = 2; t != nullptr && i < t->content.size() && t->content[i] != 0; i++)
        s.push_back(static_cast<char>(t->content[i]));
    return s;
}

// Runs each test once per byte order. A test fills the responder's tree or variable store, makes a
// kind over it, calls the kind, and then compares the results with the requests the kind recorded,
// the responder's state and the log. Kinds made in one test share the one responder.
class Symbols : public plchtest::HandlerRuntime, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        HandlerRuntime::SetUp();
        runtime = loggingHandler("H");
        ASSERT_EQ(runtime->SetLogFile(dir.file("v3.log").c_str()), RESULT_OK);
        // Two elementary types the tests may refer to without further ado; arrays and structures
        // are added by the tests that need them.
        responder.types[kInt] = simple(7, 2);
        responder.types[kReal] = simple(14, 4);
    }
    void TearDown() override
    {
        // The kinds go before the runtime, since the log handle they were given came from it.
        kinds.clear();
        runtime.reset();
        HandlerRuntime::TearDown();
    }
    bool big() const { return GetParam(); }
    // Makes an opened object whose configuration parameters are the rows of name and value. The
    // parameters stay in the fixture because the kind is given a pointer to their desc. The
    // reference returned stays good when more kinds are added, as the vector then moves pointers
    // and not objects; kinds.clear() ends it.
    V3SimKind &kind(std::vector<std::pair<std::string, std::string>> rows = {})
    {
        params.push_back(std::make_unique<Params>(std::move(rows)));
        PlcConfig config;
        config.pszName = UtlStrDup("PLC");
        config.bLogToFile = 1;
        config.ulLogFilter = 0xFFFFFFFFu;
        kinds.push_back(
            std::make_unique<V3SimKind>(responder, &config, &params.back()->desc, runtime->GetLogFile()));
        V3SimKind &k = *kinds.back();
        // Has to come before Open, which copies the byte order. A test that changes bufferSize
        // later opens the object a second time for the same reason.
        k.bigEndian = big();
        EXPECT_EQ(k.Open(), 0);
        return k;
    }
    // A loaded object with its symbol list built, as the handler leaves it.
    V3SimKind &loaded(std::vector<std::pair<std::string, std::string>> rows = {})
    {
        V3SimKind &k = kind(std::move(rows));
        EXPECT_EQ(k.LoadSymbols(), 0);
        uint32_t n = 0;
        // A null list pointer is accepted here as long as there is a place for the count; the call
        // is made for the list it builds.
        EXPECT_EQ(k.GetSymbols(nullptr, &n), 0);
        return k;
    }
    // Names in the order of the table, so comparing the result checks the sorting as well as the
    // content. A count of -1, which stands for a table not loaded, gives an empty result.
    static std::vector<std::string> leaves(V3SimKind &k)
    {
        std::vector<std::string> names;
        for (int i = 0; i < k.m_nLeafNodes; i++)
            names.push_back(k.m_ppLeafNodes[i]->pszName);
        return names;
    }
    // The recorded requests of one service of group 9, in the order they were sent, so an index
    // counts requests of that service. Each one is parsed again, and a malformed one fails the
    // test inside parsed.
    static std::vector<V3Request> sent(V3SimKind &k, uint16_t service)
    {
        std::vector<V3Request> out;
        for (const Bytes &b : k.requests()) {
            V3Request r = parsed(b);
            if (r.group == 9 && r.service == service)
                out.push_back(r);
        }
        return out;
    }
    // Reads from the last mark on, so a line logged by an earlier case cannot satisfy the check of
    // a later one. Without a mark it is the whole log of the test.
    std::string logText() const { return plchtest::readFile(dir.file("v3.log")).substr(logMark); }
    void markLog() { logMark = plchtest::readFile(dir.file("v3.log")).size(); }
    bool logged(const std::string &part) const { return logText().find(part) != std::string::npos; }

    V3Responder responder;
    std::unique_ptr<plchtest::HandlerProbe> runtime;
    std::vector<std::unique_ptr<Params>> params;
    std::vector<std::unique_ptr<V3SimKind>> kinds;
    size_t logMark = 0;
};
INSTANTIATE_TEST_SUITE_P(V3Symbols, Symbols, ::testing::Values(false, true),
    [](const auto &info) { return std::string(info.param ? "big" : "little"); });

// ---- loading ----

TEST_P(Symbols, NoRootNodeFailsWithoutBrowsing)
{
    // The responder has no roots here, which counts as a failed load and not as an empty table.
    // The one request is that for the roots, service 7; no browse follows it.
    V3SimKind &k = kind();
    EXPECT_EQ(k.LoadSymbols(), -1);
    EXPECT_TRUE(logged("CPLCComBase3: No symbols available on PLC"));
    EXPECT_EQ(sentServices(k), (std::vector<std::pair<uint16_t, uint16_t>> { { 9, 7 } }));
}

TEST_P(Symbols, SwitchedOffLoadingExchangesOnlyTheRoots)
{
    // A root with a leaf is there to be loaded, so an empty table can come from nothing but the
    // switch. The roots are still asked for, since the interface number and the project's
    // timestamp are taken from that reply.
    responder.roots = { branch("App", { symbolLeaf("x") }, 5) };
    responder.projectTimestamp = 0x12345678;
    V3SimKind &k = kind({ { "DontLoadSymbolsFromPlc", "1" } });
    EXPECT_EQ(k.LoadSymbols(), 0);
    // A count of -1 marks a table left out on purpose, while a failed load or DeleteSymbols leaves
    // 0.
    EXPECT_EQ(k.m_nLeafNodes, -1);
    ASSERT_EQ(k.m_nInterfaces, 1);
    EXPECT_EQ(k.m_pInterfaces[0].ulInterface, 5u);
    EXPECT_EQ(k.m_ulConfigChangedTimestamp, 0x12345678u);
    // The pointer starts as an address that is no list, so the check for null proves that the call
    // wrote it. The count comes back as 0xFFFFFFFF, the -1 from above, so a caller has to look at
    // the list before using it as a length.
    PlcSymbolDesc *pList = reinterpret_cast<PlcSymbolDesc *>(1);
    uint32_t n = 0;
    EXPECT_EQ(k.GetSymbols(&pList, &n), 0);
    EXPECT_EQ(pList, nullptr);
    EXPECT_EQ(n, 0xFFFFFFFFu);
    // Every call asks for the roots again and keeps one record of them.
    EXPECT_EQ(k.m_nInterfaces, 1);
    EXPECT_EQ(sentServices(k), (std::vector<std::pair<uint16_t, uint16_t>> { { 9, 7 }, { 9, 7 } }));
    EXPECT_TRUE(logged("No Symbols loaded, because DontLoadSymbolsFromPlc is set"));
}

TEST_P(Symbols, AFullPageIsAskedAgainFromItsEnd)
{
    // One leaf more than a page holds: the first browse starts at 0 and brings v0 to v99, the
    // second starts at 100 and brings v100. Tag 50 carries that start; the name and the interface
    // are the same in both requests.
    std::vector<V3Symbol> many;
    for (int i = 0; i < 101; i++)
        many.push_back(symbolLeaf("v" + std::to_string(i)));
    responder.roots = { branch("App", many, 3) };
    responder.browsePage = 100;
    V3SimKind &k = kind({ { "ClientAddressResolution", "1" } });
    EXPECT_EQ(k.LoadSymbols(), 0);
    EXPECT_EQ(k.m_nLeafNodes, 101);
    auto browses = sent(k, 8);
    ASSERT_EQ(browses.size(), 2u);
    for (size_t i = 0; i < 2; i++) {
        EXPECT_EQ(browsedName(browses[i]), "App");
        EXPECT_EQ(number(browses[i].find(50), big()), i == 0 ? 0u : 100u);
        EXPECT_EQ(number(browses[i].find(57), big()), 3u);
        EXPECT_EQ(number(browses[i].find(64), big()), 3u); // 2 and client address resolution
    }
    EXPECT_TRUE(k.violations().empty());
}

TEST_P(Symbols, BranchesAreBrowsedLastFirstAndNamedFromTheirParents)
{
    // Branches are taken as from a stack, the one found last going first: Lib before App, then
    // App's own branches as C, Prg, B and A. The table does not depend on that order, as its
    // leaves are sorted by name.
    responder.roots
        = { branch("App",
                { symbolLeaf("x"), branch("A", { symbolLeaf("a") }), branch("B", { symbolLeaf("b") }),
                    branch("Prg", { symbolLeaf("y") }), branch("C", { symbolLeaf("c") }) }),
              branch("Lib", { symbolLeaf("z") }, 2) };
    V3SimKind &k = kind();
    EXPECT_EQ(k.LoadSymbols(), 0);
    std::vector<std::string> order;
    for (const V3Request &r : sent(k, 8))
        order.push_back(browsedName(r));
    EXPECT_EQ(order, (std::vector<std::string> { "Lib", "App", "App.C", "App.Prg", "App.B", "App.A" }));
    EXPECT_EQ(leaves(k),
        (std::vector<std::string> { "App.A.a", "App.B.b", "App.C.c", "App.Prg.y", "App.x", "Lib.z" }));
    EXPECT_EQ(number(sent(k, 8)[0].find(57), big()), 2u); // Lib's interface
    EXPECT_TRUE(logged("CPLCComBase3: <-LoadSymbols() 6 LeafNodes found"));
}

TEST_P(Symbols, ALeafAndABranchOfARoot)
{
    // The smallest root with both kinds of children. The leaf x comes with the reply for App, and
    // the branch costs one more request, so two browses give two leaves.
    responder.roots = { branch("App", { symbolLeaf("x"), branch("Prg", { symbolLeaf("y") }) }) };
    V3SimKind &k = kind();
    EXPECT_EQ(k.LoadSymbols(), 0);
    std::vector<std::string> order;
    for (const V3Request &r : sent(k, 8))
        order.push_back(browsedName(r));
    EXPECT_EQ(order, (std::vector<std::string> { "App", "App.Prg" }));
    EXPECT_EQ(leaves(k), (std::vector<std::string> { "App.Prg.y", "App.x" }));
}

TEST_P(Symbols, LeafFieldsNodeFlagsAndAShortLeaf)
{
    // The fields of x get values of their own, so that one read from the wrong place shows.
    V3Symbol x = symbolLeaf("x", 8, 4, kInt);
    x.node = 0x77;
    x.flags = 0x11;
    x.access = 1;
    x.interfaceNumber = 9;
    // This leaf has a type node in the tree, but its reply ends before that field; the zeros
    // checked below are what the object makes of the absence.
    V3Symbol s = symbolLeaf("s", 8, 4, kInt);
    s.withoutTail = true;
    responder.roots = { branch("App", { x, s }, 9) };
    V3SimKind &k = kind({ { "ClientAddressResolution", "1" } });
    ASSERT_EQ(k.LoadSymbols(), 0);
    ASSERT_EQ(k.m_nLeafNodes, 2);
    // Sorting puts s in front of x although the tree lists it second, so the short leaf is at
    // index 0.
    const COM3BrowseLeafNode &ls = *k.m_ppLeafNodes[0], &lx = *k.m_ppLeafNodes[1];
    EXPECT_EQ(lx.typeClass, TYPE3_DINT);
    EXPECT_EQ(lx.accessRights, 1);
    EXPECT_EQ(lx.ulSize, 4u);
    EXPECT_EQ(lx.ulInterface, 9u);
    EXPECT_EQ(lx.ulTypeNode, kInt);
    EXPECT_EQ(lx.Car.ulNode, 0x77u);
    EXPECT_EQ(lx.ulFlags, 0x11u);
    // Without its tail a leaf has neither interface nor type node.
    EXPECT_EQ(ls.ulInterface, 0u);
    EXPECT_EQ(ls.ulTypeNode, 0u);
}

// ---- expansion ----

TEST_P(Symbols, ArrayElementsWithRunningOffsets)
{
    // The last index runs fastest, and an element's offset is its running number times the element
    // size: a[2,0] is the third element, so it stands at 2 * 2 = 4. The elements take over node 5
    // from the array and have the element's type node, not the array's.
    responder.types[kMatrix] = array(kInt, { { 1, 2 }, { 0, 1 } }, 8);
    V3Symbol a = symbolLeaf("a", 26, 8, kMatrix);
    a.node = 5;
    responder.roots = { branch("App", { a }) };
    V3SimKind &k = kind({ { "ClientAddressResolution", "1" } });
    ASSERT_EQ(k.LoadSymbols(), 0);
    EXPECT_EQ(leaves(k),
        (std::vector<std::string> { "App.a", "App.a[1,0]", "App.a[1,1]", "App.a[2,0]", "App.a[2,1]" }));
    for (int i = 1; i < 5; i++) {
        EXPECT_EQ(k.m_ppLeafNodes[i]->Car.ulNode, 5u);
        EXPECT_EQ(k.m_ppLeafNodes[i]->Car.ulOffset, static_cast<uint32_t>(2 * (i - 1)));
        EXPECT_EQ(k.m_ppLeafNodes[i]->ulTypeNode, kInt);
        EXPECT_EQ(k.m_ppLeafNodes[i]->typeClass, TYPE3_INT);
    }
    // Each type is asked for once.
    EXPECT_EQ(sent(k, 9).size(), 2u);
}

TEST_P(Symbols, ElementNamesOver1023CharactersAreNotCreated)
{
    // The bounds cross from one digit to two in the middle, so the limit on names divides the
    // elements of a single array.
    responder.types[kIntArray] = array(kInt, { { 8, 11 } }, 8);
    // With a root of 1018 characters "<root>.a[9]" has 1023, "<root>.a[10]" 1024.
    responder.roots = { branch(std::string(1013, 'r'), { symbolLeaf("a", 26, 8, kIntArray) }),
        branch(std::string(1018, 'q'), { symbolLeaf("a", 26, 8, kIntArray) }) };
    V3SimKind &k = kind();
    ASSERT_EQ(k.LoadSymbols(), 0);
    // The shorter root keeps all four elements; of the longer one only those of one digit fit.
    EXPECT_EQ(k.m_nLeafNodes, 2 + 4 + 2);
    EXPECT_TRUE(logged("not created, name longer than 1023 characters"));
}

TEST_P(Symbols, NamesEqualButForCaseInsertTheLaterFirst)
{
    // The two full names, A.b and a.B, are equal when case is ignored, so the sorting alone gives
    // them no order. Neither is dropped as a duplicate.
    responder.roots = { branch("A", { symbolLeaf("b") }), branch("a", { symbolLeaf("B") }) };
    V3SimKind &k = kind();
    ASSERT_EQ(k.LoadSymbols(), 0);
    // "a" is browsed first, so "A.b" comes later and goes in front.
    EXPECT_EQ(leaves(k), (std::vector<std::string> { "A.b", "a.B" }));
}

TEST_P(Symbols, StructuresAndArraysOfThemNestWithOffsets)
{
    // The structure takes 6 bytes by its size, a at 0 and b with two INTs from 2 on, but 8 by its
    // native size. The two sizes differ so that the offsets below tell which of them was used.
    responder.types[kIntArray] = array(kInt, { { 0, 1 } }, 4);
    responder.types[kStruct] = structure({ member("a", 7, 2, kInt, 0), member("b", 26, 4, kIntArray, 2) }, 6);
    responder.types[kStruct].second = 8; // native size
    responder.types[kStructArray] = array(kStruct, { { 0, 1 } }, 16);
    V3Symbol s = symbolLeaf("S", 28, 6, kStruct);
    s.node = 9;
    responder.roots = { branch("P", { s, symbolLeaf("T", 26, 16, kStructArray) }) };
    V3SimKind &k = kind({ { "ClientAddressResolution", "1" } });
    ASSERT_EQ(k.LoadSymbols(), 0);
    EXPECT_EQ(leaves(k),
        (std::vector<std::string> { "P.S", "P.S.a", "P.S.b", "P.S.b[0]", "P.S.b[1]", "P.T", "P.T[0]",
            "P.T[0].a", "P.T[0].b", "P.T[0].b[0]", "P.T[0].b[1]", "P.T[1]", "P.T[1].a", "P.T[1].b",
            "P.T[1].b[0]", "P.T[1].b[1]" }));
    // Finds a leaf by its full name. A missing one fails the test and gives the first leaf
    // instead, so there is still something to refer to; this needs a table with at least one leaf.
    auto at = [&](const std::string &name) -> const COM3BrowseLeafNode & {
        for (int i = 0; i < k.m_nLeafNodes; i++)
            if (name == k.m_ppLeafNodes[i]->pszName)
                return *k.m_ppLeafNodes[i];
        ADD_FAILURE() << name;
        return *k.m_ppLeafNodes[0];
    };
    EXPECT_EQ(at("P.S.b[1]").Car.ulNode, 9u);
    EXPECT_EQ(at("P.S.b[1]").Car.ulOffset, 4u);
    // Structure elements of arrays take the native size with client address resolution.
    EXPECT_EQ(at("P.T[1]").ulSize, 8u);
    // One native element of 8 plus b's own offset of 2. With the size of 6 it would have been 8.
    EXPECT_EQ(at("P.T[1].b").Car.ulOffset, 10u);
}

TEST_P(Symbols, DimensionCountsOutsideOneToThreeExpandNothing)
{
    // Three proper bounds are stored each time, so the dimension count alone is out of range. The
    // array remains as one leaf and the load succeeds.
    for (int16_t dims : { 0, 4 }) {
        SCOPED_TRACE(dims);
        responder.types[kMatrix] = array(kInt, { { 0, 1 }, { 0, 1 }, { 0, 1 } }, 16, dims);
        responder.roots = { branch("App", { symbolLeaf("m", 26, 16, kMatrix) }) };
        V3SimKind &k = kind();
        ASSERT_EQ(k.LoadSymbols(), 0);
        EXPECT_EQ(leaves(k), (std::vector<std::string> { "App.m" }));
        char *pszType = nullptr;
        uint32_t ulId = 0;
        // The text falls back to the bare ARRAY. Array ids here are 0x20000 plus the element's id,
        // and 0x13 is 19, the id that goes with NONE in the table of types further down.
        EXPECT_EQ(k.MapType(1, kMatrix, TYPE3_ARRAY, 16, &pszType, &ulId), 1);
        EXPECT_STREQ(pszType, "ARRAY");
        EXPECT_EQ(ulId, 0x20013u);
    }
}

TEST_P(Symbols, EachSwitchLeavesItsArraysWhole)
{
    // One array of a simple type and one of a structure, so each switch ought to touch just one of
    // them. An array left whole is still listed itself; its elements, and what lies below them,
    // are missing.
    responder.types[kIntArray] = array(kInt, { { 0, 1 } }, 4);
    responder.types[kStruct] = structure({ member("a", 7, 2, kInt) }, 2);
    responder.types[kStructArray] = array(kStruct, { { 0, 1 } }, 4);
    responder.roots
        = { branch("App", { symbolLeaf("i", 26, 4, kIntArray), symbolLeaf("s", 26, 4, kStructArray) }) };
    V3SimKind &simpleOff = kind({ { "DontExpandSimpleTypeArrays", "1" } });
    ASSERT_EQ(simpleOff.LoadSymbols(), 0);
    EXPECT_EQ(leaves(simpleOff),
        (std::vector<std::string> { "App.i", "App.s", "App.s[0]", "App.s[0].a", "App.s[1]", "App.s[1].a" }));
    V3SimKind &complexOff = kind({ { "DontExpandComplexTypeArrays", "1" } });
    ASSERT_EQ(complexOff.LoadSymbols(), 0);
    EXPECT_EQ(leaves(complexOff), (std::vector<std::string> { "App.i", "App.i[0]", "App.i[1]", "App.s" }));
}

TEST_P(Symbols, MembersOverSeveralRepliesAndMissingOnes)
{
    // Four members at three a reply take two requests, which the object has to join into one
    // description without losing the order or the offsets.
    responder.types[kStruct] = structure({ member("a", 7, 2, kInt), member("b", 7, 2, kInt, 2),
        member("c", 7, 2, kInt, 4), member("d", 7, 2, kInt, 6) });
    responder.membersPerReply = 3;
    V3SimKind &k = kind();
    tagTypeDescAsUnion *pDesc = nullptr;
    ASSERT_EQ(k.GetTypeDesc(1, kStruct, &pDesc), 0);
    ASSERT_NE(pDesc, nullptr);
    ASSERT_EQ(pDesc->_union._struct._iComponents, 4);
    EXPECT_STREQ(pDesc->_union._struct._Components[3].pszName, "d");
    EXPECT_EQ(pDesc->_union._struct._Components[3].Car.ulOffset, 6u);
    auto requests = sent(k, 9);
    ASSERT_EQ(requests.size(), 2u);
    // After three members the second request carries 4 in tag 50. Tag 51 holds the type node in
    // its second four bytes, which is why the next line reads from position 4.
    EXPECT_EQ(number(requests[1].find(50), big()), 4u);
    EXPECT_EQ(number(requests[1].find(51), big(), 4), kStruct);
    // Cached: no further request.
    EXPECT_EQ(k.GetTypeDesc(1, kStruct, &pDesc), 0);
    EXPECT_EQ(sent(k, 9).size(), 2u);

    // The same structure under another node, with e in place of d and five members announced where
    // four come.
    responder.types[kStructArray] = responder.types[kStruct];
    responder.types[kStructArray].members.pop_back();
    responder.types[kStructArray].members.push_back(member("e", 7, 2, kInt));
    responder.types[kStructArray].announcedMembers = 5;
    // An incomplete structure gives 1 and a null pointer rather than a shortened description.
    // Nothing of it is cached, so the next call asks the controller again, unlike the call for
    // kStruct above.
    EXPECT_EQ(k.GetTypeDesc(1, kStructArray, &pDesc), 1);
    EXPECT_EQ(pDesc, nullptr);
    EXPECT_TRUE(logged("CPLCComBase3:GetTypeDesc(): struct elements are missing: Expected:5, Read:4"));
    const size_t before = sent(k, 9).size();
    EXPECT_EQ(k.GetTypeDesc(1, kStructArray, &pDesc), 1);
    EXPECT_GT(sent(k, 9).size(), before);
    // Bad arguments give -1, apart from the 1 for a description that could not be had.
    EXPECT_EQ(k.GetTypeDesc(0xFFFFFFFFu, kStruct, &pDesc), -1);
    EXPECT_EQ(k.GetTypeDesc(1, kStruct, nullptr), -1);
}

// ---- type ids and texts ----

struct MapCase
{
    TypeClass3 typeClass;
    uint32_t size;
    const char *text;
    uint32_t id;
};

// Expected text and id for a type class and size. A POINTER's id follows its size: 2, 4 and 8
// bytes give 6, 9 and 0x18, the ids of WORD, DWORD and LWORD in the rows above, with 0x40000
// added. An ENUM adds 0x80000 instead, and its odd size of 3 is treated like four bytes. SUBRANGE
// and INTERFACE have no text of their own and come out as NONE with 19.
const MapCase kMap[] = {
    { TYPE3_BOOL, 1, "BOOL", 0 },
    { TYPE3_BIT, 1, "BIT", 25 },
    { TYPE3_BYTE, 1, "BYTE", 3 },
    { TYPE3_WORD, 2, "WORD", 6 },
    { TYPE3_DWORD, 4, "DWORD", 9 },
    { TYPE3_LWORD, 8, "LWORD", 24 },
    { TYPE3_SINT, 1, "SINT", 1 },
    { TYPE3_INT, 2, "INT", 4 },
    { TYPE3_DINT, 4, "DINT", 7 },
    { TYPE3_LINT, 8, "LINT", 20 },
    { TYPE3_USINT, 1, "USINT", 2 },
    { TYPE3_UINT, 2, "UINT", 5 },
    { TYPE3_UDINT, 4, "UDINT", 8 },
    { TYPE3_ULINT, 8, "ULINT", 21 },
    { TYPE3_REAL, 4, "REAL", 10 },
    { TYPE3_LREAL, 8, "LREAL", 11 },
    { TYPE3_STRING, 81, "STRING", 13 },
    { TYPE3_WSTRING, 162, "WSTRING", 23 },
    { TYPE3_TIME, 4, "TIME", 12 },
    { TYPE3_DATE, 4, "DATE", 15 },
    { TYPE3_DATEANDTIME, 4, "DT", 17 },
    { TYPE3_TIMEOFDAY, 4, "TOD", 16 },
    { TYPE3_POINTER, 2, "POINTER", 0x40006 },
    { TYPE3_POINTER, 4, "POINTER", 0x40009 },
    { TYPE3_POINTER, 8, "POINTER", 0x40018 },
    { TYPE3_REFERENCE, 8, "REF", 0x40018 },
    { TYPE3_ENUM, 2, "ENUM", 0x80006 },
    { TYPE3_ENUM, 3, "ENUM", 0x80009 },
    { TYPE3_USERDEF, 12, "DATA", 0x10003 },
    { TYPE3_LTIME, 8, "LTIME", 22 },
    { TYPE3_SUBRANGE, 2, "NONE", 19 },
    { TYPE3_INTERFACE, 8, "NONE", 19 },
};

TEST_P(Symbols, MapTypeTable)
{
    V3SimKind &k = kind();
    for (const MapCase &c : kMap) {
        SCOPED_TRACE(c.text);
        char *pszType = nullptr;
        // No row expects 0xFFFF, so an id the call did not write fails the comparison.
        uint32_t ulId = 0xFFFF;
        EXPECT_EQ(k.MapType(1, 0, c.typeClass, c.size, &pszType, &ulId), 1);
        EXPECT_STREQ(pszType, c.text);
        EXPECT_EQ(ulId, c.id);
    }
    uint32_t ulId = 7;
    // Without a place for the text the call returns 0 and leaves the id alone, so the 7 is still
    // there.
    EXPECT_EQ(k.MapType(1, 0, TYPE3_INT, 2, nullptr, &ulId), 0);
    EXPECT_EQ(ulId, 7u);
    EXPECT_TRUE(k.violations().empty());
}

TEST_P(Symbols, ArrayTextsAreGeneratedOnceAndNest)
{
    // The ids below are 0x20000 plus that of the innermost element: REAL's 10 gives 0x2000A, and
    // the array of arrays gets 0x20004 from INT's 4, not from the array in between.
    responder.types[kMatrix] = array(kReal, { { 0, 9 }, { 1, 2 } }, 80);
    responder.types[kIntArray] = array(kInt, { { -1, 1 } }, 6);
    responder.types[kStructArray] = array(kIntArray, { { 0, 3 } }, 24); // an array of arrays
    responder.roots = { branch("App", { symbolLeaf("m", 26, 80, kMatrix) }) };
    V3SimKind &k = loaded();
    char *pszType = nullptr, *pszAgain = nullptr;
    uint32_t ulId = 0;
    EXPECT_EQ(k.MapType(1, kMatrix, TYPE3_ARRAY, 80, &pszType, &ulId), 1);
    EXPECT_STREQ(pszType, "ARRAY [0..9, 1..2] OF REAL");
    EXPECT_EQ(ulId, 0x2000Au);
    EXPECT_EQ(k.MapType(1, kMatrix, TYPE3_ARRAY, 80, &pszAgain, &ulId), 1);
    EXPECT_EQ(pszAgain, pszType); // the store hands out the text it holds
    EXPECT_EQ(k.MapType(1, kStructArray, TYPE3_ARRAY, 24, &pszType, &ulId), 1);
    EXPECT_STREQ(pszType, "ARRAY [0..3] OF ARRAY [-1..1] OF INT");
    EXPECT_EQ(ulId, 0x20004u);
    // An element without a description.
    responder.types[kBoolArray] = array(999, { { 0, 1 } }, 2);
    EXPECT_EQ(k.MapType(1, kBoolArray, TYPE3_ARRAY, 2, &pszType, &ulId), 1);
    EXPECT_STREQ(pszType, "ARRAY [0..1] OF NONE");
    EXPECT_EQ(ulId, 0x20013u);
}

// ---- lookup ----

TEST_P(Symbols, SymbolListAndLookups)
{
    responder.types[kIntArray] = array(kInt, { { 0, 9 } }, 20);
    V3Symbol var = symbolLeaf("var", 8, 4);
    var.access = 2;
    responder.roots
        = { branch("App", { var, symbolLeaf("arr", 26, 20, kIntArray), symbolLeaf("Var2", 14, 4) }) };
    // The switch keeps the elements of arr out of the list, so a name such as App.arr[3] has to be
    // worked out from the array's description.
    V3SimKind &k = kind({ { "DontExpandSimpleTypeArrays", "1" } });
    uint32_t n = 0;
    // Refused for want of a place for the count, before anything is sent; in particular it does
    // not start the load that the next call does.
    EXPECT_EQ(k.GetSymbols(nullptr, nullptr), -1);
    EXPECT_TRUE(k.requests().empty());
    PlcSymbolDesc *pList = nullptr;
    ASSERT_EQ(k.GetSymbols(&pList, &n), 0); // loads on first use
    ASSERT_EQ(n, 3u);
    PlcSymbolDesc *pAgain = nullptr;
    EXPECT_EQ(k.GetSymbols(&pAgain, &n), 0);
    EXPECT_EQ(pAgain, pList);
    // The order ignores case: arr, var, Var2. By plain byte values Var2 would come first.
    EXPECT_STREQ(pList[0].pszName, "App.arr");
    EXPECT_STREQ(pList[0].pszType, "ARRAY [0..9] OF INT");
    EXPECT_EQ(pList[0].ulTypeId, 0x20004u);
    EXPECT_STREQ(pList[1].pszName, "App.var");
    EXPECT_STREQ(pList[1].szAccess, "w");
    EXPECT_EQ(pList[1].ulTypeId, 7u);
    EXPECT_STREQ(pList[2].pszType, "REAL");

    uint32_t ulAt = 99;
    EXPECT_EQ(k.FindSymbol("APP.Var", &ulAt), &pList[1]);
    EXPECT_EQ(ulAt, 1u);
    // A miss sets the index to the number of symbols, here 3, so the 1 of the hit before it does
    // not remain.
    EXPECT_EQ(k.FindSymbol("App.nothing", &ulAt), nullptr);
    EXPECT_EQ(ulAt, 3u);

    const size_t before = k.requests().size();
    // For an element that is not listed the description's name is the caller's own pointer, so the
    // text has to live as long as the description is used. A listed symbol gets the list's
    // spelling instead, as app.VAR at the end of this test shows.
    const char *pszName = "App.arr[3]";
    PlcSymbolDesc d;
    // Set beforehand to show that the call leaves this field as it was.
    d.bySwapSize = 2;
    ASSERT_EQ(k.GetSymbol(pszName, &d), 0);
    EXPECT_EQ(d.pszName, pszName);
    EXPECT_STREQ(d.pszType, "INT");
    EXPECT_EQ(d.ulTypeId, 4u);
    EXPECT_EQ(d.ulSize, 2u);
    EXPECT_STREQ(d.szAccess, "b");
    EXPECT_EQ(d.bySwapSize, 2);
    EXPECT_EQ(k.requests().size(), before); // both types are cached
    // Each name breaks one rule: an index above the bounds, below them, none at all, a second
    // bracket on an array of one dimension, no closing bracket, an index on a symbol that is no
    // array, and a root that does not exist.
    for (const char *bad : { "App.arr[10]", "App.arr[-1]", "App.arr[]", "App.arr[1][2]", "App.arr[3",
             "App.var[1]", "Other.arr[1]" }) {
        SCOPED_TRACE(bad);
        // Old content is put in first, so the checks show that a failed lookup clears name, size
        // and type rather than leaving those of the last symbol.
        d.pszName = const_cast<char *>("x");
        d.ulSize = 7;
        EXPECT_EQ(k.GetSymbol(bad, &d), -2);
        EXPECT_EQ(d.pszName, nullptr);
        EXPECT_EQ(d.ulSize, 0u);
        EXPECT_EQ(d.pszType, nullptr);
    }
    // A number of a hundred digits fits none of the 32-bit bounds. It is refused like any other
    // index out of range, not wrapped round to one that exists.
    const std::string longIndex = "App.arr[" + std::string(100, '1') + "]";
    EXPECT_EQ(k.GetSymbol(longIndex.c_str(), &d), -2);
    ASSERT_EQ(k.GetSymbol("app.VAR", &d), 0);
    EXPECT_STREQ(d.pszName, "App.var");
}

TEST_P(Symbols, WithoutSwitchesAnUnlistedNameAsksNothing)
{
    // With no switch set the elements are in the list themselves, so a name that is not listed is
    // not there at all. The refusal of [10] needs no request, and neither does the hit on [9].
    responder.types[kIntArray] = array(kInt, { { 0, 9 } }, 20);
    responder.roots = { branch("App", { symbolLeaf("arr", 26, 20, kIntArray) }) };
    V3SimKind &k = loaded();
    const size_t before = k.requests().size();
    PlcSymbolDesc d;
    EXPECT_EQ(k.GetSymbol("App.arr[10]", &d), -2);
    EXPECT_EQ(k.GetSymbol("App.arr[9]", &d), 0); // expanded, so listed
    EXPECT_EQ(k.requests().size(), before);
}

TEST_P(Symbols, MembersAndNestedElementsResolveWithoutExpansion)
{
    // The node names are reused for other shapes here: kMatrix is a structure whose member in is a
    // kStruct, and kBoolArray is an array of kMatrix.
    responder.types[kIntArray] = array(kInt, { { 0, 1 } }, 4);
    responder.types[kStruct] = structure(
        { member("a", 7, 2, kInt), member("b", 26, 4, kIntArray, 2), member("c", 14, 4, kReal, 6) });
    responder.types[kStructArray] = array(kStruct, { { 1, 3 } }, 30);
    responder.types[kMatrix] = structure({ member("in", 28, 10, kStruct) }, 10);
    responder.types[kBoolArray] = array(kMatrix, { { 0, 1 } }, 20);
    responder.roots
        = { branch("App", { symbolLeaf("t", 26, 30, kStructArray), symbolLeaf("o", 26, 20, kBoolArray) }) };
    // Arrays of structures stay whole, so t and o are listed without anything below them and each
    // lookup has to walk through the descriptions.
    V3SimKind &k = loaded({ { "DontExpandComplexTypeArrays", "1" } });
    PlcSymbolDesc d;
    ASSERT_EQ(k.GetSymbol("App.t[2].c", &d), 0);
    EXPECT_STREQ(d.pszType, "REAL");
    // Member names are found without regard to case, B giving b. The size is that of the whole
    // member, two INTs, and the 0x20000 in the id marks it as an array.
    ASSERT_EQ(k.GetSymbol("App.t[3].B", &d), 0);
    EXPECT_EQ(d.ulSize, 4u);
    EXPECT_NE(d.ulTypeId & 0x20000u, 0u);
    // A member of one character behind another member is still looked at.
    ASSERT_EQ(k.GetSymbol("App.o[1].in.c", &d), 0);
    EXPECT_STREQ(d.pszType, "REAL");
    ASSERT_EQ(k.GetSymbol("App.t[1].b[1]", &d), -2); // a second bracket checks the second dimension
    // Two ways to miss: a member the structure does not have, and the index 4 where the bounds end
    // at 3.
    EXPECT_EQ(k.GetSymbol("App.t[2].x", &d), -2);
    EXPECT_EQ(k.GetSymbol("App.t[4].a", &d), -2);
}

TEST_P(Symbols, ExpandItemAndItsRelease)
{
    responder.types[kIntArray] = array(kInt, { { 0, 1 } }, 4);
    responder.types[kStruct] = structure({ member("a", 7, 2, kInt), member("b", 26, 4, kIntArray, 2) });
    responder.roots = { branch("App", { symbolLeaf("S", 28, 6, kStruct), symbolLeaf("i", 7, 2, kInt) }) };
    // Both switches are set, so the elements of S.b are not in the table; they appear in the
    // expansion asked for below all the same.
    V3SimKind &k = loaded({ { "DontExpandComplexTypeArrays", "1" }, { "DontExpandSimpleTypeArrays", "1" } });
    PlcSymbolDesc *pList = nullptr;
    uint32_t n = 0;
    // The results tell the failures apart: -517 for a null argument, -523 for a name that is not
    // listed, and -1 for a symbol such as App.i that has nothing below it.
    EXPECT_EQ(k.ExpandItem(nullptr, &pList, &n), -517);
    EXPECT_EQ(k.ExpandItem("App.S", nullptr, &n), -517);
    ASSERT_EQ(k.ExpandItem("app.s", &pList, &n), 0);
    ASSERT_EQ(n, 4u);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < n; i++)
        names.push_back(pList[i].pszName);
    // The expansion lists what lies below S and not S itself, going down through the array in it.
    // The names start with the listed App.S and not with the app.s asked for.
    EXPECT_EQ(names, (std::vector<std::string> { "App.S.a", "App.S.b", "App.S.b[0]", "App.S.b[1]" }));
    EXPECT_STREQ(pList[1].pszType, "ARRAY [0..1] OF INT");
    PlcSymbolDesc *pSecond = nullptr;
    // Expanding the same symbol again makes a list of its own. Each stays counted until it is
    // released or the symbols are deleted.
    ASSERT_EQ(k.ExpandItem("App.S", &pSecond, &n), 0);
    EXPECT_EQ(k.m_nExpandedSymbolLists, 2);
    EXPECT_EQ(k.ExpandItem("App.i", &pList, &n), -1);
    EXPECT_EQ(k.ExpandItem("App.none", &pList, &n), -523);
    // The third list, so two are left after its release. The pointer to the first one is
    // overwritten by now, and DeleteSymbols is what gives that list back.
    ASSERT_EQ(k.ExpandItem("App.S", &pList, &n), 0);
    PlcSymbolDesc other;
    // An address that never was a list, and further down one already released, give -1; null gives
    // -517 instead.
    EXPECT_EQ(k.ReleaseExpandedItems(&other), -1);
    EXPECT_EQ(k.ReleaseExpandedItems(nullptr), -517);
    EXPECT_EQ(k.ReleaseExpandedItems(pList), 0);
    EXPECT_EQ(k.ReleaseExpandedItems(pList), -1);
    EXPECT_EQ(k.m_nExpandedSymbolLists, 2);
    // The rest goes with the symbols.
    EXPECT_EQ(k.DeleteSymbols(), 0);
    EXPECT_EQ(k.m_nExpandedSymbolLists, 0);
    // The list went with the symbols, so its old address is no longer found.
    EXPECT_EQ(k.ReleaseExpandedItems(pSecond), -1);
}

TEST_P(Symbols, MappedAddressesOnlyForFlaggedLeaves)
{
    // Both leaves have an address on the controller, but flag 1 is set on m alone. The address of
    // p is there to show that it is not asked for.
    V3Symbol mapped = symbolLeaf("m");
    mapped.flags = 1;
    mapped.mappedAddress = "%IW4";
    V3Symbol plain = symbolLeaf("p");
    plain.mappedAddress = "%QW0";
    responder.roots = { branch("App", { mapped, plain }) };
    V3SimKind &k = loaded();
    char sz[16];
    std::memset(sz, 'x', sizeof(sz));
    EXPECT_EQ(k.GetSymbolAddress(0, sz, sizeof(sz)), 0);
    EXPECT_STREQ(sz, "%IW4");
    const V3Request addressRequest = sent(k, 10).back();
    const ctlsim::V3Tag *pName = addressRequest.find(33);
    ASSERT_NE(pName, nullptr);
    // Six characters are App.m and its zero. Comparing just these allows for padding behind the
    // name.
    EXPECT_EQ(std::string(pName->content.begin(), pName->content.begin() + 6), std::string("App.m\0", 6));
    std::memset(sz, 'x', sizeof(sz));
    EXPECT_EQ(k.GetSymbolAddress(0, sz, 1), 0);
    EXPECT_EQ(sz[0], '\0');
    EXPECT_EQ(sz[1], 'x');
    EXPECT_EQ(k.GetSymbolAddress(0, sz, 3), 0);
    EXPECT_STREQ(sz, "%I");
    // For the leaf without the flag the answer is an empty text with result 0, given without a
    // request.
    const size_t before = k.requests().size();
    std::memset(sz, 'x', sizeof(sz));
    EXPECT_EQ(k.GetSymbolAddress(1, sz, sizeof(sz)), 0);
    EXPECT_STREQ(sz, "");
    EXPECT_EQ(k.requests().size(), before);
    // Two leaves have the indexes 0 and 1, so 2 is the first one outside. A null buffer and a size
    // of 0 get the same -517.
    EXPECT_EQ(k.GetSymbolAddress(2, sz, sizeof(sz)), -517);
    EXPECT_EQ(k.GetSymbolAddress(0xFFFFFFFFu, sz, sizeof(sz)), -517);
    EXPECT_EQ(k.GetSymbolAddress(0, nullptr, 4), -517);
    EXPECT_EQ(k.GetSymbolAddress(0, sz, 0), -517);
}

TEST_P(Symbols, DeleteAndReloadGiveANewList)
{
    responder.roots = { branch("App", { symbolLeaf("x") }) };
    V3SimKind &k = loaded();
    PlcSymbolDesc *pFirst = nullptr;
    uint32_t n = 0;
    ASSERT_EQ(k.GetSymbols(&pFirst, &n), 0);
    // Kept to show that the timestamp outlives DeleteSymbols, while leaves and interfaces are
    // reset to none.
    const uint32_t ulStamp = k.m_ulConfigChangedTimestamp;
    EXPECT_EQ(k.DeleteSymbols(), 0);
    EXPECT_EQ(k.m_nLeafNodes, 0);
    EXPECT_EQ(k.m_nInterfaces, 0);
    EXPECT_EQ(k.m_ulConfigChangedTimestamp, ulStamp);
    // Changes the tree between the loads, so a count of 2 can come from a new load alone and not
    // from a list that was kept.
    responder.roots[0].children.push_back(symbolLeaf("y"));
    PlcSymbolDesc *pSecond = nullptr;
    ASSERT_EQ(k.GetSymbols(&pSecond, &n), 0);
    EXPECT_EQ(n, 2u);
}

// ---- replies no controller should send ----

struct HostileCase
{
    const char *name;
    // Runs after the object is opened and before it loads, so it can change the responder as well
    // as the object's limits; a case that needs another buffer size opens the object again.
    std::function<void(V3Responder &, V3SimKind &)> arrange;
    const char *line; // logged on the way out
};

// A branch reply of raw tags, for the branch named.
void rawBrowse(V3Responder &r, const std::string &name, std::function<void(V3Writer &)> tags)
{
    // A browse of another branch gets a reply without tags. Name and tags are captured by value,
    // since the script runs long after this function has returned. The reply's group 0x89 is the
    // request's 9 with the high bit set.
    r.script(9, 8, [name, tags](const V3Request &q) {
        V3Writer w(q.bigEndian, q.sessionId, 0x89, 8);
        if (browsedName(q) == name)
            tags(w);
        return w.finish();
    });
}

void rawRoots(V3Responder &r, std::function<void(V3Writer &)> tags)
{
    // No name is looked at, so each request for the roots gets the same tags.
    r.script(9, 7, [tags](const V3Request &q) {
        V3Writer w(q.bigEndian, q.sessionId, 0x89, 7);
        tags(w);
        return w.finish();
    });
}

// Two bytes in the order asked for: 40 is 00 28 when big and 28 00 otherwise. The raw replies use
// it for counts that they then contradict.
Bytes le16(uint16_t v, bool big)
{
    return big ? Bytes { static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v) }
               : Bytes { static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8) };
}

// Replies that would make a load recurse, loop, fill the memory or read past a tag, each with the
// log line that has to name the reason. They come roughly in this order: types that nest without
// end, sizes over a limit, replies that promise more without progress, and contents that do not
// match their own counts.
const HostileCase kHostile[] = {
    { "self_referencing_structure",
        [](V3Responder &r, V3SimKind &) {
            // The structure is its own member, so expanding it would never come to an end; the
            // limit on depth has to stop it.
            r.types[kStruct] = structure({ member("self", 28, 8, kStruct) });
            r.roots = { branch("App", { symbolLeaf("s", 28, 8, kStruct) }) };
        },
        "nests deeper than" },
    { "structures_referencing_each_other",
        [](V3Responder &r, V3SimKind &) {
            // Neither description refers to itself, so looking for direct self-reference would
            // miss the circle. The depth catches it.
            r.types[kStruct] = structure({ member("b", 28, 8, kStructArray) });
            r.types[kStructArray] = structure({ member("a", 28, 8, kStruct) });
            r.roots = { branch("App", { symbolLeaf("s", 28, 8, kStruct) }) };
        },
        "nests deeper than" },
    { "two_to_the_31_elements",
        [](V3Responder &r, V3SimKind &) {
            // 65536 times 32768 is 2147483648, one more than a signed 32-bit count can hold. The
            // count has to be checked without overflowing first.
            r.types[kIntArray] = array(kInt, { { 0, 65535 }, { 0, 32767 } }, 0);
            r.roots = { branch("App", { symbolLeaf("a", 26, 0, kIntArray) }) };
        },
        "array of more than" },
    { "deep_arrays_of_arrays",
        [](V3Responder &r, V3SimKind &) {
            // Each level has a single element, so no limit on elements is ever reached and the
            // depth is what grows.
            r.types[kIntArray] = array(kIntArray, { { 0, 0 } }, 2);
            r.roots = { branch("App", { symbolLeaf("a", 26, 2, kIntArray) }) };
        },
        "nests deeper than" },
    { "too_many_nodes",
        [](V3Responder &r, V3SimKind &k) {
            // Lowered so that a hundred elements are enough to pass it, instead of a tree of the
            // size the normal limit would need.
            k.m_symbolLimits.lNodes = 50;
            r.types[kIntArray] = array(kInt, { { 0, 99 } }, 200);
            r.roots = { branch("App", { symbolLeaf("a", 26, 200, kIntArray) }) };
        },
        "more than 50 symbol nodes" },
    // Few nodes with long names weigh as much as many: the bytes are bounded as well.
    { "too_many_bytes_of_elements",
        [](V3Responder &r, V3SimKind &k) {
            // A hundred names of more than 200 characters come to over 20000 bytes, so the limit
            // is passed well before the last element.
            k.m_symbolLimits.ullLoadBytes = 8192;
            r.types[kIntArray] = array(kInt, { { 0, 99 } }, 200);
            r.roots = { branch("App", { symbolLeaf(std::string(200, 'e'), 26, 200, kIntArray) }) };
        },
        "more than 8192 bytes of symbols" },
    { "too_many_bytes_of_names",
        [](V3Responder &r, V3SimKind &k) {
            // The bytes come straight from the browse reply here and not from an expansion: twelve
            // names of at least 701 characters make more than 8400, against 8192 allowed.
            k.m_symbolLimits.ullLoadBytes = 8192;
            std::vector<V3Symbol> leaves;
            for (int i = 0; i < 12; i++)
                leaves.push_back(symbolLeaf(std::string(700, 'a') + std::to_string(i)));
            r.roots = { branch("App", leaves) };
        },
        "more than 8192 bytes of symbols" },
    { "endless_more_children",
        [](V3Responder &r, V3SimKind &) {
            // The result in tag 20 says that more follows, but no child comes with it. Asking
            // again from the same place would go on for ever.
            r.roots = { branch("App", {}) };
            rawBrowse(r, "App", [](V3Writer &w) { w.u16(20, 27); });
        },
        "announces more children without sending any" },
    { "endless_continuation",
        [](V3Responder &r, V3SimKind &) {
            // Each reply sets tag 61, which asks for a continuation, and brings nothing of the
            // type. The number of requests is therefore what has to be bounded.
            r.roots = { branch("App", { symbolLeaf("s", 28, 8, kStruct) }) };
            r.script(9, 9, [](const V3Request &q) {
                V3Writer w(q.bigEndian, q.sessionId, 0x89, 9);
                w.u16(55, 0);
                w.open(180);
                w.u32(61, 1);
                w.close(180);
                return w.finish();
            });
        },
        "still continued after 256 requests" },
    { "failing_branch",
        [](V3Responder &r, V3SimKind &) {
            // App's own leaf x can be read, yet one branch that fails fails the whole load, so no
            // table with a gap is left behind.
            V3Symbol lost = branch("Lost", { symbolLeaf("y") });
            lost.failsBrowse = true;
            r.roots = { branch("App", { symbolLeaf("x"), lost }) };
        },
        "browsing App.Lost failed" },
    { "root_name_past_its_tag",
        [](V3Responder &r, V3SimKind &k) {
            const bool big = k.bigEndian;
            rawRoots(r, [big](V3Writer &w) {
                // The count says 9 bytes where four follow.
                Bytes b = le16(9, big);
                b.insert(b.end(), { 'A', 'p', 'p', 0 });
                w.unpadded(48, b);
            });
        },
        "reply tag 0x30 does not hold its content" },
    { "root_name_without_zero",
        [](V3Responder &r, V3SimKind &k) {
            const bool big = k.bigEndian;
            rawRoots(r, [big](V3Writer &w) {
                // The count of 3 covers the letters of App and no zero, and the byte behind them
                // is an x, so a reader that trusted to a zero would run on past the tag.
                Bytes b = le16(3, big);
                b.insert(b.end(), { 'A', 'p', 'p', 'x' });
                w.unpadded(48, b);
            });
        },
        "reply tag 0x30 does not hold its content" },
    { "interface_short",
        [](V3Responder &r, V3SimKind &) { rawRoots(r, [](V3Writer &w) { w.unpadded(56, Bytes(12, 1)); }); },
        "reply tag 0x38 does not hold its content" },
    { "leaf_name_past_its_tag",
        [](V3Responder &r, V3SimKind &k) {
            r.roots = { branch("App", {}) };
            const bool big = k.bigEndian;
            rawBrowse(r, "App", [big](V3Writer &w) {
                // The name starts at byte 14 and has 8 bytes up to the end of the tag, while its
                // count claims 40.
                Bytes b = le16(40, big);
                b.resize(14 + 8, 0);
                b[14] = 'x';
                w.unpadded(49, b);
            });
        },
        "reply tag 0x31 does not hold its content" },
    { "leaf_fixed_fields_short",
        [](V3Responder &r, V3SimKind &k) {
            r.roots = { branch("App", {}) };
            const bool big = k.bigEndian;
            rawBrowse(r, "App", [big](V3Writer &w) {
                // The tag ends after 10 bytes, still within the fields in front of the name at
                // byte 14.
                Bytes b = le16(2, big);
                b.resize(10, 0);
                w.unpadded(49, b);
            });
        },
        "reply tag 0x31 does not hold its content" },
    { "child_name_overflows_its_count",
        [](V3Responder &r, V3SimKind &k) {
            // Each name fits a 16-bit count by itself, but joined with a dot they make 30000 + 1 +
            // 36000 = 66001 characters, more than the 65535 such a count can hold.
            const std::string rootName(30000, 'r'), childName(36000, 'c');
            r.roots = { branch(rootName, {}) };
            // The reply is larger than the buffer set by default, and the kind would drop it
            // before the object saw it. Open is what applies the new size.
            k.bufferSize = 0x10000;
            k.Open();
            const bool big = k.bigEndian;
            rawBrowse(r, rootName, [big, childName](V3Writer &w) {
                Bytes b = le16(static_cast<uint16_t>(childName.size() + 1), big);
                b.insert(b.end(), childName.begin(), childName.end());
                b.push_back(0);
                w.blob(48, b);
            });
        },
        "reply tag 0x30 does not hold its content" },
    { "dimensions_past_their_tag",
        [](V3Responder &r, V3SimKind &k) {
            r.roots = { branch("App", { symbolLeaf("a", 26, 4, kIntArray) }) };
            const bool big = k.bigEndian;
            r.script(9, 9, [big](const V3Request &q) {
                V3Writer w(q.bigEndian, q.sessionId, 0x89, 9);
                w.u16(55, 0);
                w.open(180);
                w.u32(53, 26);
                // Twelve bytes stand in front of the dimension count, and each pair of bounds
                // takes eight: three pairs need 24 bytes where 16 are left.
                Bytes details(12, 0);
                Bytes dims = le16(3, big);
                details.insert(details.end(), dims.begin(), dims.end());
                details.resize(14 + 16, 0); // two pairs of the three announced
                w.unpadded(54, details);
                w.close(180);
                return w.finish();
            });
        },
        "reply tag 0x36 does not hold its content" },
    { "member_count_beyond_reason",
        [](V3Responder &r, V3SimKind &) {
            // One real member stands against 2147483647 announced ones. The announcement is
            // refused for its size, rather than being used to reserve room or to keep asking.
            r.types[kStruct] = structure({ member("a", 7, 2, kInt) });
            r.types[kStruct].announcedMembers = 0x7FFFFFFF;
            r.roots = { branch("App", { symbolLeaf("s", 28, 8, kStruct) }) };
        },
        "announces 2147483647 members" },
    { "member_without_its_tail",
        [](V3Responder &r, V3SimKind &k) {
            r.roots = { branch("App", { symbolLeaf("s", 28, 8, kStruct) }) };
            const bool big = k.bigEndian;
            r.script(9, 9, [big](const V3Request &q) {
                V3Writer w(q.bigEndian, q.sessionId, 0x89, 9);
                w.u16(55, 0);
                w.open(180);
                w.u32(53, 28);
                w.u32s(54, { 8, 8, 1 });
                // Count and name agree here: two bytes for the a and its zero, padded to four.
                // Behind them comes one number, and the tag ends where the next would begin.
                Bytes m = le16(2, big);
                m.resize(14, 0);
                m.insert(m.end(), { 'a', 0, 0, 0, 1, 0, 0, 0 });
                w.unpadded(49, m); // the type node is missing
                w.close(180);
                return w.finish();
            });
        },
        "reply tag 0x31 does not hold its content" },
};

// Adds nothing to Symbols; the name of its own lets the table of replies be run or left out
// separately.
class HostileSymbols : public Symbols
{
};
INSTANTIATE_TEST_SUITE_P(V3Symbols, HostileSymbols, ::testing::Values(false, true),
    [](const auto &info) { return std::string(info.param ? "big" : "little"); });

TEST_P(HostileSymbols, EndInAFailureWithItsLogLine)
{
    for (const HostileCase &c : kHostile) {
        SCOPED_TRACE(c.name);
        // Scripts, types and roots of the case before would otherwise still be in force. The kind
        // below is new as well, since a case may have lowered its limits.
        responder = V3Responder();
        responder.types[kInt] = simple(7, 2);
        V3SimKind &k = kind();
        c.arrange(responder, k);
        // Comes after the arranging, so that the lines checked were logged by the load of this
        // case.
        markLog();
        long loaded = 0;
        // The load runs against a time limit, which turns one that never ends into a failed check
        // with a message.
        EXPECT_TRUE(qvtest::returnsWithinHere(20000, [&] { loaded = k.LoadSymbols(); })) << "the load went on";
        EXPECT_EQ(loaded, -1);
        EXPECT_TRUE(logged(c.line)) << c.line;
        EXPECT_TRUE(logged("CPLCComBase3: No symbols available on PLC"));
        // Nothing of the failed load is kept.
        EXPECT_EQ(k.m_nLeafNodes, 0);
        EXPECT_EQ(k.m_ppLeafNodes, nullptr);
        EXPECT_EQ(k.m_nTypeNodes, 0);
        // Leaves room for the 256 requests the endless continuation is allowed, and catches a load
        // that ends in time but asks far too often.
        EXPECT_LT(k.requests().size(), 400u);
        // Ends the kind before the next round assigns new content to the responder it refers to.
        kinds.clear();
    }
}

TEST_P(Symbols, TheSymbolAddressTextMustFitItsTag)
{
    V3Symbol mapped = symbolLeaf("m");
    mapped.flags = 1;
    responder.roots = { branch("App", { mapped }) };
    V3SimKind &k = loaded();
    const bool b = big();
    // Set after the load, which had to succeed for index 0 to exist. The count claims 200 bytes
    // where four follow.
    responder.script(9, 10, [b](const V3Request &q) {
        V3Writer w(q.bigEndian, q.sessionId, 0x89, 10);
        Bytes t = le16(200, b);
        t.insert(t.end(), { '%', 'I', 'W', '1' });
        w.unpadded(59, t);
        return w.finish();
    });
    char sz[64];
    std::memset(sz, 'x', sizeof(sz));
    // The caller gets 0 and an empty text, the same as for a leaf without an address. Just the log
    // line tells the two apart.
    EXPECT_EQ(k.GetSymbolAddress(0, sz, sizeof(sz)), 0);
    EXPECT_STREQ(sz, "");
    EXPECT_TRUE(logged("reply tag 0x3B does not hold its content"));
}

TEST_P(Symbols, MapTypeNestingStops)
{
    // An array that is its own element, whose text would grow without end.
    responder.types[kIntArray] = array(kIntArray, { { 0, 0 } }, 2);
    V3SimKind &k = kind();
    char *pszType = nullptr;
    uint32_t ulId = 0;
    ASSERT_EQ(k.LoadSymbols(), -1); // no roots; the type-text store stays
    EXPECT_EQ(k.MapType(1, kIntArray, TYPE3_ARRAY, 2, &pszType, &ulId), 1);
    EXPECT_TRUE(logged("nest deeper than 16"));
    // The text made up to the limit is still handed out with result 1, so the check looks at its
    // beginning and not at its full length.
    EXPECT_EQ(std::string(pszType).rfind("ARRAY [0..0] OF ARRAY [0..0] OF", 0), 0u);
}

// ---- variable lists ----

ctlsim::V3Variable variable(const std::string &name, uint32_t size = 4, uint8_t fill = 0)
{
    // The value's length is the variable's size. The type class is left at its default, and a test
    // that needs a text sets it afterwards.
    ctlsim::V3Variable v;
    v.name = name;
    v.value = Bytes(size, fill);
    return v;
}

// Names of the store's variables v0 .. v(n-1), of four bytes holding their number.
std::vector<std::string> store(V3Responder &r, int n, const std::string &prefix = "v")
{
    // Appends to what the store holds. The tests count handles from 1 in the order of the store,
    // so with v0 to v4 in it, w0 to w2 get the handles 6 to 8.
    std::vector<std::string> names;
    for (int i = 0; i < n; i++) {
        names.push_back(prefix + std::to_string(i));
        r.variables.push_back(variable(names.back(), 4, static_cast<uint8_t>(i)));
    }
    return names;
}

std::vector<char *> pointers(std::vector<std::string> &names)
{
    // The results point into the strings themselves, so the vector has to outlive them and its
    // strings must not be resized meanwhile. Taking it by non-const reference also keeps
    // temporaries out.
    std::vector<char *> out;
    for (std::string &n : names)
        out.push_back(&n[0]);
    return out;
}

std::vector<std::string> definedNames(const V3Request &r)
{
    // Tag 25 repeats once per variable, and the order of the names is that of the request. As in
    // tag 48, two bytes stand before the text.
    std::vector<std::string> out;
    for (const ctlsim::V3Tag &t : r.tags) {
        if (t.id != 25)
            continue;
        std::string s;
        for (size_t i = 2; i < t.content.size() && t.content[i] != 0; i++)
            s.push_back(static_cast<char>(t.content[i]));
        out.push_back(s);
    }
    return out;
}

TEST_P(Symbols, AListWithoutExtensionBecomesAChain)
{
    // Twelve names of at least 29 characters are more than a buffer of 256 bytes takes. As the
    // controller offers no extension, what does not fit the first request has to become further
    // lists.
    std::vector<std::string> names = store(responder, 12, "a_rather_long_variable_name_");
    responder.listFlagsAdded = 0; // no extension
    V3SimKind &k = kind();
    k.bufferSize = 0x100;
    ASSERT_EQ(k.Open(), 0);
    std::vector<char *> p = pointers(names);
    long lResult = 1;
    COM3VARLIST *pList = static_cast<COM3VARLIST *>(k.DefineVarList(p.data(), 12, 0, 0, &lResult));
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(lResult, 0);
    uint32_t ulNext = 0;
    size_t nRecords = 0;
    // The records have to join without a gap: each starts at the index where the one before it
    // ended, none is empty, and each has a list of its own on the controller with just its
    // variables.
    for (COM3VARLIST *r = pList; r != nullptr; r = r->pNextSlaveList, nRecords++) {
        EXPECT_EQ(r->ulStartIndex, ulNext);
        EXPECT_GT(r->ulNumOfVars, 0u);
        EXPECT_NE(r->hVarList, 0xFFFFFFFFu);
        EXPECT_EQ(responder.listVariables(r->hVarList).size(), r->ulNumOfVars);
        ulNext += r->ulNumOfVars;
    }
    EXPECT_EQ(ulNext, 12u);
    EXPECT_GT(nRecords, 1u);
    EXPECT_EQ(responder.lists(), nRecords);
    EXPECT_EQ(pList->ulFlags & 0x10048u, 0x10048u);
    // Deleting by the first record takes the whole chain along, on the controller as well.
    EXPECT_EQ(k.DeleteVarList(pList, 0), 0);
    EXPECT_EQ(responder.lists(), 0u);
}

TEST_P(Symbols, AnExtendableListContinuesWhereTheControllerStopped)
{
    std::vector<std::string> names = store(responder, 5);
    // The controller takes three of the five variables and stops, so the second request has to
    // resume at v3 and extend the same list.
    responder.maxDefinePerReply = 3;
    V3SimKind &k = kind();
    std::vector<char *> p = pointers(names);
    long lResult = 1;
    COM3VARLIST *pList = static_cast<COM3VARLIST *>(k.DefineVarList(p.data(), 5, 1, 0, &lResult));
    ASSERT_NE(pList, nullptr);
    auto defines = sent(k, 1);
    ASSERT_EQ(defines.size(), 2u);
    // The first request creates the list and carries tags 19 and 58. The second one has no tag 19
    // and names the list by its handle in tag 16.
    EXPECT_NE(defines[0].find(19), nullptr);
    EXPECT_NE(defines[0].find(58), nullptr);
    EXPECT_EQ(defines[1].find(19), nullptr);
    EXPECT_EQ(number(defines[1].find(16), big()), pList->hVarList);
    EXPECT_EQ(definedNames(defines[1]), (std::vector<std::string> { "v3", "v4" }));
    EXPECT_EQ(number(defines[1].find(24), big()), 5u); // all the call has sent
    EXPECT_EQ(responder.listVariables(pList->hVarList), (std::vector<uint32_t> { 1, 2, 3, 4, 5 }));
    // One record is enough, since the list could grow. The third argument of DefineVarList was 1,
    // which makes the list one to be read by its changes, hence the room for changed indexes.
    EXPECT_EQ(pList->pNextSlaveList, nullptr);
    EXPECT_NE(pList->pulChangedVarIndexList, nullptr);

    // Adding to it, removing from it.
    responder.maxDefinePerReply = 0;
    std::vector<std::string> more = store(responder, 3, "w");
    std::vector<char *> pm = pointers(more);
    PlcVarValue **ppValues = nullptr;
    ASSERT_EQ(k.AddVarsToVarList(pList, pm.data(), 3, &ppValues), 0);
    EXPECT_EQ(pList->ulNumOfAllVars, 8u);
    // The array of values is handed out again after each change to the list, and the caller goes
    // on with that pointer.
    EXPECT_EQ(ppValues, pList->ppPlcVarValue);
    uint32_t aulLengths[10];
    std::fill(std::begin(aulLengths), std::end(aulLengths), 77u);
    // Asks for two lengths from index 5 on. They are written at the variables' own indexes, 5 and
    // 6, and not from the start of the array, so the array has to reach that far. The 77s show
    // that the neighbours stay untouched.
    EXPECT_EQ(k.GetValueLengths(pList, aulLengths, 2, 5), 0);
    EXPECT_EQ(aulLengths[4], 77u);
    EXPECT_EQ(aulLengths[5], 4u);
    EXPECT_EQ(aulLengths[6], 4u);
    EXPECT_EQ(aulLengths[7], 77u);
    const size_t before = k.requests().size();
    // The indexes 1 and 3 are v1 and v3 with the handles 2 and 4. One request carries both, the
    // last one first.
    uint32_t aulRemove[] = { 1, 3 };
    ASSERT_EQ(k.RemoveVarsFromVarList(pList, aulRemove, 2, &ppValues), 0);
    ASSERT_EQ(k.requests().size(), before + 1);
    V3Request removal = parsed(k.requests().back());
    std::vector<uint32_t> handles;
    for (const ctlsim::V3Tag &t : removal.tags)
        if (t.id == 31)
            handles.push_back(number(&t, big()));
    EXPECT_EQ(handles, (std::vector<uint32_t> { 4, 2 }));
    EXPECT_EQ(pList->ulNumOfAllVars, 6u);
    // What stood behind a removed variable moves up: v2 with handle 3 is now at index 1. Indexes a
    // caller kept from before the removal no longer fit.
    EXPECT_EQ(pList->pVars[1].hVar, 3u);
    EXPECT_EQ(responder.listVariables(pList->hVarList), (std::vector<uint32_t> { 1, 3, 5, 6, 7, 8 }));
    // Both indexes exist, so it is their descending order that is refused.
    uint32_t aulBad[] = { 3, 1 };
    EXPECT_EQ(k.RemoveVarsFromVarList(pList, aulBad, 2, &ppValues), -1);
    EXPECT_EQ(k.AddVarsToVarList(nullptr, pm.data(), 1, &ppValues), -1);
    EXPECT_EQ(k.DeleteVarList(pList, 0), 0);
    EXPECT_EQ(responder.lists(), 0u);
}

TEST_P(Symbols, AListThatCannotGrowRefusesAdditionsUnsent)
{
    std::vector<std::string> names = store(responder, 2);
    responder.listFlagsAdded = 0x200; // consistent access, no extension
    V3SimKind &k = kind();
    std::vector<char *> p = pointers(names);
    long lResult = 1;
    HVARLIST h = k.DefineVarList(p.data(), 2, 0, 0, &lResult);
    ASSERT_NE(h, nullptr);
    const size_t before = k.requests().size();
    PlcVarValue **ppValues = nullptr;
    // Whether a list can change is known from the flags of its definition, so both calls return -2
    // without asking the controller.
    EXPECT_EQ(k.AddVarsToVarList(h, p.data(), 1, &ppValues), -2);
    uint32_t aulRemove[] = { 0 };
    EXPECT_EQ(k.RemoveVarsFromVarList(h, aulRemove, 1, &ppValues), -2);
    EXPECT_EQ(k.requests().size(), before);
    EXPECT_EQ(k.DeleteVarList(h, 1), 0); // locally only
    // The record is gone on this side, while the controller was told nothing and still has its
    // list.
    EXPECT_EQ(responder.lists(), 1u);
}

TEST_P(Symbols, RefusedVariablesFailTheDefinitionAndLeaveNoList)
{
    std::vector<std::string> names = store(responder, 6);
    // v4 is refused while the others would do. A single refusal fails the whole definition, and
    // what the controller had already set up for it is deleted again, as the count of lists shows.
    responder.variables[4].defineError = 15;
    responder.listFlagsAdded = 0;
    V3SimKind &k = kind();
    std::vector<char *> p = pointers(names);
    long lResult = 0;
    EXPECT_EQ(k.DefineVarList(p.data(), 6, 0, 0, &lResult), nullptr);
    EXPECT_EQ(lResult, -1);
    EXPECT_TRUE(logged("sizeof(Variable) > ChannelBufferSize, Result=15, variable v4"));
    EXPECT_EQ(responder.lists(), 0u);
    // The same for a name the controller does not know, beside one that it does.
    std::vector<std::string> unknown = { "v0", "nothing" };
    std::vector<char *> pu = pointers(unknown);
    EXPECT_EQ(k.DefineVarList(pu.data(), 2, 0, 0, &lResult), nullptr);
    EXPECT_EQ(lResult, -1);
    EXPECT_EQ(responder.lists(), 0u);
    // Consistent access the controller does not grant.
    responder.listFlagsAdded = 0x10;
    EXPECT_EQ(k.DefineVarList(p.data(), 2, 0, 0x2, &lResult), nullptr);
    EXPECT_TRUE(logged("Consistent access is not supported by PLC"));
    EXPECT_EQ(responder.lists(), 0u);
    // Now the controller grants 0x200 as well, the bit that was missing in the definition before,
    // and the list comes about.
    responder.listFlagsAdded = 0x210;
    COM3VARLIST *pList = static_cast<COM3VARLIST *>(k.DefineVarList(p.data(), 2, 0, 0x4, &lResult));
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->ulFlags & 0x282u, 0x280u);
    EXPECT_EQ(k.DeleteVarList(pList, 0), 0);
}

TEST_P(Symbols, ReadsOverSeveralRepliesAndInPieces)
{
    std::vector<std::string> names = store(responder, 10);
    responder.variables.push_back(variable("big", 100, 0x5A));
    // Each byte holds its own position, so a piece copied to the wrong place shows in the last
    // byte.
    for (size_t i = 0; i < 100; i++)
        responder.variables.back().value[i] = static_cast<uint8_t>(i);
    names.push_back("big");
    responder.maxReadBytes = 48; // four values a reply
    V3SimKind &k = kind();
    std::vector<char *> p = pointers(names);
    long lResult = 1;
    HVARLIST h = k.DefineVarList(p.data(), 11, 0, 0, &lResult);
    ASSERT_NE(h, nullptr);
    PlcVarValue **ppValues = nullptr;
    uint32_t n = 0;
    ASSERT_EQ(k.GetVarList(h, &ppValues, &n), 0);
    ASSERT_EQ(n, 11u);
    for (uint32_t i = 0; i < 10; i++) {
        EXPECT_EQ(ppValues[i]->bQuality, 1);
        EXPECT_EQ(ppValues[i]->byData[0], i);
    }
    EXPECT_EQ(ppValues[10]->bQuality, 1);
    EXPECT_EQ(ppValues[10]->byData[99], 99);
    auto reads = sent(k, 3);
    ASSERT_GE(reads.size(), 4u);
    // With four values a reply, the first read starts from the beginning without tag 37, the
    // second resumes at handle 5 and the third at 9, which is v8.
    EXPECT_EQ(reads[0].find(37), nullptr);
    EXPECT_EQ(number(reads[1].find(37), big()), 5u); // v4's handle
    EXPECT_EQ(number(reads[2].find(37), big()), 9u);
    // The variable big has handle 11, and its 100 bytes do not fit a reply limited to 48. So at
    // least one request has to ask for it with an offset in tag 69.
    bool bPieceAsked = false;
    for (const V3Request &r : reads)
        bPieceAsked = bPieceAsked || (r.find(69) != nullptr && number(r.find(37), big()) == 11u);
    EXPECT_TRUE(bPieceAsked);
    EXPECT_TRUE(k.violations().empty());
    EXPECT_EQ(k.DeleteVarList(h, 0), 0);
}

// A large value the controller sends a byte a reply would take a round each byte: pieces that
// bring a sliver of a block count as no progress, and the read ends after a few.
TEST_P(Symbols, AValueInSliversEndsTheRead)
{
    responder.variables.push_back(variable("huge", 12000, 0x5A));
    std::vector<std::string> names{"huge"};
    V3SimKind &k = kind();
    std::vector<char *> p = pointers(names);
    long lResult = 1;
    HVARLIST h = k.DefineVarList(p.data(), 1, 0, 0, &lResult);
    ASSERT_NE(h, nullptr) << lResult;
    // Set after the definition and before the read, with the whole value still to come.
    responder.maxReadBytes = 9; // one value byte a reply
    const size_t before = sent(k, 3).size();
    PlcVarValue **ppValues = nullptr;
    uint32_t n = 0;
    EXPECT_NE(k.GetVarList(h, &ppValues, &n), 0);
    // At one byte a reply the 12000 bytes would take as many requests; 20 is well above the few
    // that are tolerated and far below that.
    EXPECT_LE(sent(k, 3).size() - before, 20u);
    EXPECT_EQ(k.DeleteVarList(h, 0), 0);
}

TEST_P(Symbols, ChangedValuesAndReadBack)
{
    std::vector<std::string> names = store(responder, 7);
    V3SimKind &k = kind();
    std::vector<char *> p = pointers(names);
    long lResult = 1;
    HVARLIST h = k.DefineVarList(p.data(), 7, 1, 0, &lResult);
    ASSERT_NE(h, nullptr);
    PlcVarValue **ppValues = nullptr;
    uint32_t n = 0, *pulChanged = nullptr, ulChanged = 0;
    // The first read after the definition is a full one.
    ASSERT_EQ(k.SendVarList(h, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 1, nullptr), 0);
    ASSERT_EQ(k.GetChangedValues(h, nullptr, &ppValues, &n, &pulChanged, &ulChanged), 0);
    EXPECT_EQ(ulChanged, 7u);
    // The caller wrote 2 and 5; 6 changed on the controller.
    uint32_t aulFlags[7] = { 0, 0, 1, 0, 0, 1, 0 };
    responder.variables[2].value[0] = 0x22;
    responder.variables[5].value[0] = 0x55;
    responder.variables[6].value[0] = 0x66;
    const size_t mark = k.requests().size();
    ASSERT_EQ(k.SendVarList(h, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 1, aulFlags), 0);
    // The first request after the mark reads the written variables back by handle: the indexes 2
    // and 5 are the handles 3 and 6.
    V3Request readBack = parsed(k.requests()[mark]);
    std::vector<uint32_t> asked;
    for (const ctlsim::V3Tag &t : readBack.tags)
        if (t.id == 31)
            asked.push_back(number(&t, big()));
    EXPECT_EQ(asked, (std::vector<uint32_t> { 3, 6 }));
    EXPECT_EQ(number(readBack.find(19), big()) & 0x24u, 0x20u);
    EXPECT_EQ(aulFlags[2], 3u);
    EXPECT_EQ(aulFlags[5], 3u);
    EXPECT_EQ(aulFlags[6], 2u);
    ASSERT_EQ(k.GetChangedValues(h, aulFlags, &ppValues, &n, &pulChanged, &ulChanged), 0);
    ASSERT_EQ(ulChanged, 3u);
    // One ascending list of indexes joins the two values read back with the one the controller
    // reported.
    EXPECT_EQ(std::vector<uint32_t>(pulChanged, pulChanged + 3), (std::vector<uint32_t> { 2, 5, 6 }));
    // Fetching the changes clears the flags, so the same array can serve for the next round.
    EXPECT_EQ(aulFlags[2] | aulFlags[5] | aulFlags[6], 0u);
    EXPECT_EQ(ppValues[6]->byData[0], 0x66);
    EXPECT_EQ(k.DeleteVarList(h, 0), 0);
}

TEST_P(Symbols, ControllerResultsOfReads)
{
    std::vector<std::string> names = store(responder, 3);
    V3SimKind &k = kind();
    std::vector<char *> p = pointers(names);
    long lResult = 1;
    // Two lists over the same variables: the third argument 0 gives a plain one, 1 one that can be
    // read by its changes.
    COM3VARLIST *pPlain = static_cast<COM3VARLIST *>(k.DefineVarList(p.data(), 3, 0, 0, &lResult));
    COM3VARLIST *pChanged = static_cast<COM3VARLIST *>(k.DefineVarList(p.data(), 3, 1, 0, &lResult));
    ASSERT_NE(pPlain, nullptr);
    ASSERT_NE(pChanged, nullptr);
    ASSERT_EQ(k.SendVarList(pPlain, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 0, nullptr), 0);
    // Asking a plain list for changes is refused with -518.
    EXPECT_EQ(k.SendVarList(pPlain, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 1, nullptr), -518);
    ASSERT_EQ(k.SendVarList(pChanged, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 1, nullptr), 0);
    responder.readResult = 34;
    EXPECT_EQ(k.SendVarList(pChanged, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 1, nullptr), -528);
    // The old values are marked as bad rather than left looking current. As the changes of the
    // failed round may be lost, a complete update is noted for the next read.
    for (uint32_t i = 0; i < 3; i++)
        EXPECT_EQ(pChanged->ppPlcVarValue[i]->bQuality, 0);
    EXPECT_EQ(pChanged->bCompleteUpdateRequired, 1);
    responder.readResult = 0;
    // After the time-out the next read fetches everything.
    ASSERT_EQ(k.SendVarList(pChanged, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 1, nullptr), 0);
    // Stands in place of a number after a full read, where no separate list of changed variables
    // exists.
    EXPECT_EQ(pChanged->ulNumOfChangedVars, 0xFFFFFFFFu);
    EXPECT_EQ(pChanged->ppPlcVarValue[2]->bQuality, 1);
    responder.readResult = 2307;
    EXPECT_EQ(k.SendVarList(pChanged, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 1, nullptr), -529);
    responder.readResult = 0;
    // A reply of another service.
    responder.script(9, 3, [](const V3Request &q) {
        // The request was for service 3 and the reply says 4. Its result of 0 does not help: both
        // kinds of read refuse it with -1.
        V3Writer w(q.bigEndian, q.sessionId, 0x89, 4);
        w.u16(20, 0);
        return w.finish();
    });
    EXPECT_EQ(k.SendVarList(pPlain, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 0, nullptr), -1);
    EXPECT_EQ(k.SendVarList(pChanged, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 1, nullptr), -1);
    EXPECT_EQ(k.DeleteVarList(pPlain, 0), 0);
    EXPECT_EQ(k.DeleteVarList(pChanged, 0), 0);
}

struct HostileReadCase
{
    const char *name;
    // Writes the body of the reply; the flag is the byte order of the connection, for cases that
    // build raw bytes.
    std::function<void(V3Writer &, bool)> tags;
    const char *line;
};

const HostileReadCase kHostileReads[] = {
    { "piece_beyond_its_variable",
        [](V3Writer &w, bool) {
            w.u16(20, 27);
            // The variables of this test hold four bytes, and the reply speaks of 8.
            w.u32(70, 8);
            w.blob(29, Bytes(12, 0));
        },
        "split read failed" },
    { "value_past_its_tag",
        [](V3Writer &w, bool) {
            // Two bytes are left behind the first four, too few for a value of four bytes.
            w.unpadded(29, Bytes { 0, 0, 0, 0, 1, 2 });
        },
        "reply tag 0x1D does not hold its content" },
    { "endless_more", [](V3Writer &w, bool) { w.u16(20, 27); }, "keeps answering without progress" },
    { "unknown_handle", [](V3Writer &w, bool) { w.u32(31, 99); }, "<-SendVarList failed: Result=-513" },
};

TEST_P(Symbols, HostileReadRepliesFail)
{
    std::vector<std::string> names = store(responder, 2);
    V3SimKind &k = kind();
    std::vector<char *> p = pointers(names);
    long lResult = 1;
    HVARLIST h = k.DefineVarList(p.data(), 2, 0, 0, &lResult);
    ASSERT_NE(h, nullptr);
    // The list is defined once, before the first script is set, and serves each case in turn. A
    // refused reply therefore has to leave it fit for the next read and, at the end, for its
    // deletion.
    for (const HostileReadCase &c : kHostileReads) {
        SCOPED_TRACE(c.name);
        const bool b = big();
        responder.script(9, 3, [&c, b](const V3Request &q) {
            V3Writer w(q.bigEndian, q.sessionId, 0x89, 3);
            c.tags(w, b);
            return w.finish();
        });
        markLog();
        const size_t before = k.requests().size();
        EXPECT_NE(k.SendVarList(h, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 0, nullptr), 0);
        EXPECT_TRUE(logged(c.line)) << c.line;
        // Keeps the case that promises more for ever from passing by failing after thousands of
        // requests.
        EXPECT_LT(k.requests().size() - before, 40u);
    }
    EXPECT_EQ(k.DeleteVarList(h, 0), 0);
}

TEST_P(Symbols, HostileDefineRepliesFail)
{
    std::vector<std::string> names = store(responder, 2);
    V3SimKind &k = kind();
    std::vector<char *> p = pointers(names);
    for (int variant = 0; variant < 2; variant++) {
        SCOPED_TRACE(variant);
        // Both variants grant a list handle first and then answer wrongly. The definition still
        // has to return no list, and -1 as its result.
        responder.script(9, 1, [variant](const V3Request &q) {
            V3Writer w(q.bigEndian, q.sessionId, 0x89, 1);
            w.u32(16, 0x300);
            w.u32(19, 0x10058);
            if (variant == 0) {
                w.u16(20, 0);
                w.blob(27, Bytes(16, 0)); // one value too many
            } else {
                w.u16(20, 27); // takes nothing, forever
            }
            return w.finish();
        });
        long lResult = 0;
        const size_t before = k.requests().size();
        EXPECT_EQ(k.DefineVarList(p.data(), 2, 0, 0, &lResult), nullptr);
        EXPECT_EQ(lResult, -1);
        EXPECT_LT(k.requests().size() - before, 40u);
    }
}

// ---- writing ----

std::vector<uint32_t> tagValues(const V3Request &r, uint32_t id, bool big)
{
    // The first four bytes of each tag with this id, in the order of the request. A tag that is
    // too short stays in the result as 0xDEADBEEF, so the number of entries is still the number of
    // tags.
    std::vector<uint32_t> out;
    for (const ctlsim::V3Tag &t : r.tags)
        if (t.id == id)
            out.push_back(number(&t, big));
    return out;
}

TEST_P(Symbols, WritesByNameWholeAndInPieces)
{
    std::vector<std::string> names = store(responder, 2);
    responder.variables.push_back(variable("huge", 10000));
    names.push_back("huge");
    responder.maxPieceTaken = 1000; // the controller takes less than it is sent
    V3SimKind &k = kind();
    k.bufferSize = 0x1000;
    ASSERT_EQ(k.Open(), 0);
    Bytes a { 1, 2, 3, 4 }, b { 5, 6, 7, 8 }, huge(10000);
    // The pattern repeats after 256 bytes, and 1000 is no multiple of that, so a piece written one
    // step off gives other bytes.
    for (size_t i = 0; i < huge.size(); i++)
        huge[i] = static_cast<uint8_t>(i * 7);
    unsigned char *values[] = { a.data(), b.data(), huge.data() };
    uint32_t sizes[] = { 4, 4, 10000 };
    std::vector<char *> p = pointers(names);
    ASSERT_EQ(k.WriteVars(p.data(), 3, values, sizes), 0);
    EXPECT_EQ(responder.variables[0].value, a);
    EXPECT_EQ(responder.variables[1].value, b);
    EXPECT_EQ(responder.variables[2].value, huge);
    auto writes = sent(k, 4);
    ASSERT_GT(writes.size(), 3u);
    // The huge value starts in a request of its own at offset 0 and resumes where the
    // controller stopped.
    uint32_t expected = 0;
    // The small variables went out in the first request, so the loop starts at the second. The
    // controller takes 1000 bytes each time, so the offsets run 0, 1000, 2000 and so on, however
    // much a request carried.
    for (size_t w = 1; w < writes.size(); w++) {
        auto offsets = tagValues(writes[w], 69, big());
        ASSERT_FALSE(offsets.empty());
        EXPECT_EQ(offsets[0], expected);
        expected += 1000;
        for (const ctlsim::V3Tag &t : writes[w].tags) {
            if (t.id == 30) {
                // The size of each piece is a multiple of 8.
                EXPECT_EQ(number(&t, big()) % 8, 0u);
            }
        }
    }
    EXPECT_TRUE(k.violations().empty());
}

TEST_P(Symbols, DirectAddressSizesAndStringCuts)
{
    V3SimKind &k = kind();
    // No sizes are passed with these, so each comes from the letter in the address: W gives 2, X
    // 1, D 4 and L 8. The last one has no number behind its letter and gets 0.
    std::vector<std::string> names = { "%MW4", "%IX0.1", "%MD8", "%ML2", "%MW" };
    std::vector<char *> p = pointers(names);
    Bytes v(16, 0xAB);
    unsigned char *values[] = { v.data(), v.data(), v.data(), v.data(), v.data() };
    EXPECT_NE(k.WriteVars(p.data(), 5, values, nullptr), 0); // the controller knows none of them
    // The write as a whole fails, but the request was sent, and its sizes are what is checked.
    const V3Request first = sent(k, 4).at(0);
    std::vector<uint32_t> sizes;
    for (const ctlsim::V3Tag &t : first.tags)
        if (t.id == 30)
            sizes.push_back(number(&t, big()));
    EXPECT_EQ(sizes, (std::vector<uint32_t> { 2, 1, 4, 8, 0 }));

    // A text variable of ten bytes. The twenty letters written below are cut to nine and a zero,
    // so the controller's text keeps its end.
    ctlsim::V3Variable text = variable("text", 10);
    text.typeClass = 16;
    responder.variables = { text };
    std::vector<std::string> list = { "text" };
    std::vector<char *> pl = pointers(list);
    long lResult = 1;
    HVARLIST h = k.DefineVarList(pl.data(), 1, 0, 0, &lResult);
    ASSERT_NE(h, nullptr);
    char szLong[] = "abcdefghijklmnopqrst";
    unsigned char *pText[] = { reinterpret_cast<unsigned char *>(szLong) };
    ASSERT_EQ(k.WriteVarList(h, 1, pText, nullptr), 0);
    EXPECT_EQ(responder.variables[0].value, (Bytes { 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 0 }));
    const size_t before = k.requests().size();
    // A number of values other than the list's, and a size other than the variable's, are both
    // refused with -527 before anything is sent.
    EXPECT_EQ(k.WriteVarList(h, 2, pText, nullptr), -527);
    uint32_t wrong[] = { 9 };
    EXPECT_EQ(k.WriteVarList(h, 1, pText, wrong), -527);
    EXPECT_EQ(k.requests().size(), before);
    EXPECT_EQ(k.WriteVarList(nullptr, 1, pText, nullptr), -1);
    EXPECT_EQ(k.DeleteVarList(h, 0), 0);
}

TEST_P(Symbols, SynchronisedWritesMarkTheirLastRequest)
{
    std::vector<std::string> names = store(responder, 2);
    responder.variables.push_back(variable("huge", 2000)); // below the buffer, above a request
    names.push_back("huge");
    V3SimKind &k = kind();
    k.bufferSize = 0x800;
    ASSERT_EQ(k.Open(), 0);
    std::vector<char *> p = pointers(names);
    long lResult = 1;
    HVARLIST h = k.DefineVarList(p.data(), 3, 0, 0x8, &lResult);
    ASSERT_NE(h, nullptr);
    Bytes a(4, 1), huge(2000, 2);
    unsigned char *values[] = { a.data(), a.data(), huge.data() };
    ASSERT_EQ(k.WriteVarList(h, 3, values, nullptr), 0);
    auto writes = sent(k, 4);
    ASSERT_GT(writes.size(), 2u);
    // The bit 0x800 has to be in the last request and in none before it, however many the write
    // took. The huge value forces more than two, so there are earlier requests to check.
    for (size_t w = 0; w < writes.size(); w++)
        EXPECT_EQ(number(writes[w].find(19), big()) & 0x800u, w + 1 == writes.size() ? 0x800u : 0u) << w;
    EXPECT_EQ(responder.variables[2].value, huge);
    // The same controller result that gives -529 for a read gives it for a write, here with a log
    // line of its own.
    responder.script(9, 4, [](const V3Request &q) {
        V3Writer w(q.bigEndian, q.sessionId, 0x89, 4);
        w.u16(20, 2307);
        return w.finish();
    });
    EXPECT_EQ(k.WriteVarList(h, 3, values, nullptr), -529);
    EXPECT_TRUE(logged("sync consistency not allowed by all applications"));
    EXPECT_EQ(k.DeleteVarList(h, 0), 0);
}

TEST_P(Symbols, RecalledDescriptorsReplaceTheName)
{
    responder.roots = {branch("App", {symbolLeaf("v", 8, 4)})};
    responder.variables = {variable("App.v", 4)};
    // The symbols are loaded because the descriptors are kept with the leaves, and the variable
    // has to be found there by its name.
    V3SimKind &k = loaded({{"RecallAddressInformation", "1"}});
    std::vector<std::string> names = {"App.v"};
    std::vector<char *> p = pointers(names);
    Bytes first{1, 1, 1, 1}, second{2, 2, 2, 2};
    unsigned char *values[] = {first.data()};
    uint32_t sizes[] = {4};
    ASSERT_EQ(k.WriteVars(p.data(), 1, values, sizes), 0);
    // Another value than before, so the store shows that the write by descriptor really reached
    // the variable.
    values[0] = second.data();
    ASSERT_EQ(k.WriteVars(p.data(), 1, values, sizes), 0);
    EXPECT_EQ(responder.variables[0].value, second);
    auto writes = sent(k, 4);
    ASSERT_EQ(writes.size(), 2u);
    // The first write goes by name, in tag 33, and asks for descriptors with the bit 0x1000. The
    // second one carries the descriptor from the first reply in tag 38 and no name.
    EXPECT_NE(writes[0].find(33), nullptr);
    EXPECT_EQ(writes[0].find(38), nullptr);
    EXPECT_EQ(number(writes[0].find(19), big()) & 0x1000u, 0x1000u);
    EXPECT_NE(writes[0].find(58), nullptr);
    EXPECT_EQ(writes[1].find(33), nullptr);
    ASSERT_NE(writes[1].find(38), nullptr);
    EXPECT_EQ(std::string(writes[1].find(38)->content.begin(), writes[1].find(38)->content.begin() + 10),
              "DESC:App.v");
}

// Three variables written by name at once, then again: each later write by descriptor goes to
// its own variable, whether the controller sends a descriptor before or after its result.
TEST_P(Symbols, RecalledDescriptorsBelongToTheirOwnVariableInEitherOrder)
{
    for (bool bFirst : {false, true}) {
        responder.roots = {branch("App", {symbolLeaf("a", 8, 4), symbolLeaf("b", 8, 4), symbolLeaf("c", 8, 4)})};
        responder.variables = {variable("App.a", 4), variable("App.b", 4), variable("App.c", 4)};
        responder.descriptorFirst = bFirst;
        V3SimKind &k = loaded({{"RecallAddressInformation", "1"}});
        std::vector<std::string> names = {"App.a", "App.b", "App.c"};
        std::vector<char *> p = pointers(names);
        Bytes a{1, 1, 1, 1}, b{2, 2, 2, 2}, c{3, 3, 3, 3};
        unsigned char *values[] = {a.data(), b.data(), c.data()};
        uint32_t sizes[] = {4, 4, 4};
        ASSERT_EQ(k.WriteVars(p.data(), 3, values, sizes), 0) << bFirst;
        // Each variable has its own value, and all are changed before the second write. A
        // descriptor given to the wrong variable, or a write that did nothing, would leave a value
        // that does not match.
        for (Bytes *v : {&a, &b, &c})
            for (auto &byte : *v)
                byte = static_cast<uint8_t>(byte + 0x10);
        ASSERT_EQ(k.WriteVars(p.data(), 3, values, sizes), 0) << bFirst;
        EXPECT_EQ(responder.variables[0].value, a) << bFirst;
        EXPECT_EQ(responder.variables[1].value, b) << bFirst;
        EXPECT_EQ(responder.variables[2].value, c) << bFirst;
        auto writes = sent(k, 4);
        ASSERT_EQ(writes.size(), 2u);
        // Going through c_str cuts each text at its first zero, so padding behind the descriptor
        // does not disturb the comparison.
        std::vector<std::string> described;
        for (const ctlsim::V3Tag &t : writes[1].tags)
            if (t.id == 38)
                described.emplace_back(std::string(t.content.begin(), t.content.end()).c_str());
        EXPECT_EQ(described, (std::vector<std::string>{"DESC:App.a", "DESC:App.b", "DESC:App.c"})) << bFirst;
        EXPECT_EQ(writes[1].find(33), nullptr);
        EXPECT_EQ(k.DeleteSymbols(), 0);
        kinds.clear();
    }
}

// A controller chooses the sizes of the descriptors: what the leaves keep in all has a bound,
// past which a variable keeps being written by name, and the log says so.
TEST_P(Symbols, DescriptorsPastTheirBoundInAllAreNotKept)
{
    responder.roots = {branch("App", {symbolLeaf("a", 8, 4), symbolLeaf("b", 8, 4), symbolLeaf("c", 8, 4)})};
    responder.variables = {variable("App.a", 4), variable("App.b", 4), variable("App.c", 4)};
    // Each descriptor its name padded to 100 bytes, after its result.
    responder.script(9, 4, [](const V3Request &q) {
        V3Writer w(q.bigEndian, q.sessionId, 0x89, 4);
        w.u16(20, 0);
        for (const char *name : {"DESC:App.a", "DESC:App.b", "DESC:App.c"}) {
            w.u16(32, 0);
            Bytes desc(name, name + std::strlen(name));
            desc.resize(100, 0);
            w.blob(38, desc);
        }
        return w.finish();
    });
    V3SimKind &k = loaded({{"RecallAddressInformation", "1"}});
    // Descriptors of 100 bytes each: a and b make 200, and c would make 300. So c alone stays
    // without one.
    k.m_ullMaxKeptDescriptorBytes = 250;
    std::vector<std::string> names = {"App.a", "App.b", "App.c"};
    std::vector<char *> p = pointers(names);
    Bytes a{1, 1, 1, 1};
    unsigned char *values[] = {a.data(), a.data(), a.data()};
    uint32_t sizes[] = {4, 4, 4};
    ASSERT_EQ(k.WriteVars(p.data(), 3, values, sizes), 0);
    // The second write shows what was kept: one request with two descriptors and, for c, the name.
    ASSERT_EQ(k.WriteVars(p.data(), 3, values, sizes), 0);
    auto writes = sent(k, 4);
    ASSERT_EQ(writes.size(), 2u);
    std::vector<std::string> described, named;
    for (const ctlsim::V3Tag &t : writes[1].tags) {
        if (t.id == 38)
            described.emplace_back(std::string(t.content.begin(), t.content.end()).c_str());
        if (t.id == 33)
            named.emplace_back(std::string(t.content.begin(), t.content.end()).c_str());
    }
    EXPECT_EQ(described, (std::vector<std::string>{"DESC:App.a", "DESC:App.b"}));
    EXPECT_EQ(named, (std::vector<std::string>{"App.c"}));
    EXPECT_TRUE(logged("the descriptors kept reach their bound of 250 bytes"));
}

// Descriptors that no order places unambiguously are not kept: two variables, one of which
// comes back without a descriptor, could be either; the names stay in use.
TEST_P(Symbols, DescriptorsOfAnAmbiguousReplyAreNotKept)
{
    responder.roots = {branch("App", {symbolLeaf("a", 8, 4), symbolLeaf("b", 8, 4)})};
    responder.variables = {variable("App.a", 4), variable("App.b", 4)};
    // The descriptor stands between two results. For a controller that sends it after the result
    // it belongs to the first variable, for one that sends it before to the second. Its text is
    // not used to decide.
    responder.script(9, 4, [](const V3Request &q) {
        V3Writer w(q.bigEndian, q.sessionId, 0x89, 4);
        w.u16(20, 0);
        w.u16(32, 0);
        w.text(38, "DESC:App.b");
        w.u16(32, 0);
        return w.finish();
    });
    V3SimKind &k = loaded({{"RecallAddressInformation", "1"}});
    std::vector<std::string> names = {"App.a", "App.b"};
    std::vector<char *> p = pointers(names);
    Bytes a{1, 1, 1, 1};
    unsigned char *values[] = {a.data(), a.data()};
    uint32_t sizes[] = {4, 4};
    ASSERT_EQ(k.WriteVars(p.data(), 2, values, sizes), 0);
    ASSERT_EQ(k.WriteVars(p.data(), 2, values, sizes), 0);
    auto writes = sent(k, 4);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].find(38), nullptr);
    EXPECT_TRUE(logged("descriptors of the reply left unused"));
}

// Containers no service knows, empty or holding others, in front of every reply: the symbols
// load to the same table and the lists define, read and write as without them.
TEST_P(Symbols, UnknownContainersInEveryReplyChangeNothing)
{
    // Each round writes its return values, leaves, qualities and values into one text. Comparing
    // the two texts covers all the steps at once, with the round without containers as the
    // measure.
    std::vector<std::string> outcomes;
    for (bool bUnknown : {false, true}) {
        responder = V3Responder();
        responder.types[kInt] = simple(7, 2);
        responder.roots = {branch("App", {symbolLeaf("a", 8, 4), branch("s", {symbolLeaf("x"), symbolLeaf("y")})})};
        std::vector<std::string> names = store(responder, 3);
        V3SimKind &k = kind();
        // Set before the first exchange, so that the replies to the load are altered too. The tags
        // are captured by value, since the hook outlives this block.
        if (bUnknown) {
            const Bytes tags = plchtest::unknownContainers(big());
            k.alterReply = [tags, this](Bytes &reply) { plchtest::prependTags(reply, tags, big()); };
        }
        std::string out = std::to_string(k.LoadSymbols());
        for (const std::string &leaf : leaves(k))
            out += " " + leaf;
        std::vector<char *> p = pointers(names);
        long lResult = 1;
        HVARLIST h = k.DefineVarList(p.data(), 3, 0, 0, &lResult);
        out += " define " + std::to_string(lResult);
        // A failed definition is already in the text by its result, and the steps that need a list
        // are left out instead of being called with null.
        if (h != nullptr) {
            PlcVarValue **ppValues = nullptr;
            uint32_t n = 0;
            out += " read " + std::to_string(k.GetVarList(h, &ppValues, &n));
            for (uint32_t i = 0; i < n; i++)
                out += " " + std::to_string(ppValues[i]->bQuality) + ":" + std::to_string(ppValues[i]->byData[0]);
            Bytes value{9, 9, 9, 9};
            unsigned char *values[] = {value.data(), value.data(), value.data()};
            out += " list write " + std::to_string(k.WriteVarList(h, 3, values, nullptr));
            out += " delete " + std::to_string(k.DeleteVarList(h, 0));
        }
        // Another value than the 9 written through the list, so the store's final values show that
        // the write by name took effect.
        Bytes value{7, 7, 7, 7};
        unsigned char *values[] = {value.data(), value.data(), value.data()};
        uint32_t sizes[] = {4, 4, 4};
        out += " write " + std::to_string(k.WriteVars(p.data(), 3, values, sizes));
        for (const auto &v : responder.variables)
            out += " " + std::to_string(v.value[0]);
        EXPECT_TRUE(k.violations().empty());
        outcomes.push_back(out);
        kinds.clear();
    }
    // Makes sure that the first round loaded its symbols; otherwise two equal failures would pass
    // the next check.
    EXPECT_EQ(outcomes[0].substr(0, 2), "0 ") << outcomes[0];
    EXPECT_EQ(outcomes[1], outcomes[0]);
    EXPECT_FALSE(logged("malformed"));
}

// A controller that answers every definition with one more variable than it was asked for
// and says more follows: the answers beyond the request are refused, the definition ends.
TEST_P(Symbols, ADefinitionAnsweredBeyondItsRequestEnds)
{
    for (uint32_t flags : {0x210u, 0u}) {  // extendable, and a list in records
        // Two answers come for the one variable asked, together with the result that says more
        // follows.
        responder.script(9, 1, [flags](const V3Request &q) {
            V3Writer w(q.bigEndian, q.sessionId, 0x89, 1);
            w.u32(16, 0x51);
            w.u32(19, flags);
            w.u16(20, 27);
            w.u32s(27, {7, 2, 1});
            w.u32s(27, {7, 2, 2});
            return w.finish();
        });
        V3SimKind &k = kind();
        size_t rounds = 0;
        // Counts the requests and, after 200, makes the transport fail, so a definition that would
        // not end shows as a failed check and not as a test that hangs.
        k.beforeReply = [&k, &rounds] {
            if (++rounds > 200)
                k.failNext = 1000;  // what would otherwise turn forever
        };
        std::vector<std::string> names = {"a"};
        std::vector<char *> p = pointers(names);
        long lResult = 0;
        EXPECT_EQ(k.DefineVarList(p.data(), 1, 0, 0, &lResult), nullptr) << flags;
        EXPECT_LE(rounds, 10u) << flags;
        // The hook refers to rounds, so the kind is ended while that variable still exists.
        kinds.clear();
    }
}

} // namespace
