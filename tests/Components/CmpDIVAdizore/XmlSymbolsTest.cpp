// XML symbol files: the reader over the fixture files (order, expansion under both switches,
// the monitoring filter, cache slots) and over files no one should trust; then the V3
// simulation over them, alone and behind a handler.
#include "HandlerRuntime.h"
#include "V3Params.h"

#include <PLCComSim3.h>
#include <PLCUtil.h>
#include <SysTimeRtc.h>
#include <XmlSymbolParser.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using plchtest::HandlerProbe;
using plchtest::Params;

// QV_SYMBOL_FIXTURES is a macro that must expand to a directory path without a trailing slash,
// because the slash is added here. Wrapping it in std::string makes the first + a string
// concatenation, not arithmetic on two character pointers.
std::string fixture(const std::string &name)
{
    return std::string(QV_SYMBOL_FIXTURES) + "/" + name;
}

// Collects the six outputs of one load. It has plain pointers and no destructor, so it frees
// nothing; the tests read it while the parser that filled it is still in scope and has not had
// DeleteSymbols called. The symbols and mapped arrays run in parallel: index i in one belongs to
// index i in the other, and count bounds both.
struct Loaded
{
    // Starts at a value that no test expects, so a result that was never assigned cannot pass for
    // success.
    long result = -99;
    PlcSymbolDesc *symbols = nullptr;
    uint32_t count = 0;
    char *application = nullptr;
    RTS_GUID *guid = nullptr;
    char **mapped = nullptr;
    uint32_t cache = 0;
    std::vector<std::string> names() const
    {
        std::vector<std::string> n;
        for (uint32_t i = 0; i < count; i++)
            n.push_back(symbols[i].pszName);
        return n;
    }
    // Compares names exactly, case included, although the reader orders them without regard to
    // case. Returns null for an unknown name, so check the result before using it when the name
    // might be absent.
    const PlcSymbolDesc *find(const std::string &name) const
    {
        for (uint32_t i = 0; i < count; i++)
            if (name == symbols[i].pszName)
                return &symbols[i];
        return nullptr;
    }
    // Has two different negative answers: a null pointer means the symbol exists but has no mapped
    // address, as with "a" in structured.xml, while "(none)" means that no symbol has this name.
    // Keeping them apart stops a misspelt name from passing a null check.
    const char *mappedOf(const std::string &name) const
    {
        for (uint32_t i = 0; i < count; i++)
            if (name == symbols[i].pszName)
                return mapped[i];
        return "(none)";
    }
};

// Returns the outputs even after a failed load, so the caller has to look at result before it
// relies on the pointers.
Loaded load(CXmlSymbolParser &p)
{
    Loaded l;
    l.result = p.LoadSymbolsFromFile(&l.symbols, &l.count, &l.application, &l.guid, &l.mapped, &l.cache);
    return l;
}

class XmlSymbols : public plchtest::HandlerRuntime
{
protected:
    void SetUp() override
    {
        HandlerRuntime::SetUp();
        runtime = handler(); // the embedded runtime with its XML parser
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the handler has to go while what the base fixture prepared
        // still stands.
        runtime.reset();
        HandlerRuntime::TearDown();
    }
    // Puts the text into the fixture's directory and returns the full path, ready for a parser.
    // Binary mode keeps the bytes exactly as given, with no newline translation on Windows, and an
    // empty text produces an existing file of zero length.
    std::string write(const std::string &name, const std::string &text)
    {
        std::string path = dir.file(name);
        std::FILE *f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return path;
    }
    std::unique_ptr<HandlerProbe> runtime;
};

// ---- the reader ----

TEST_F(XmlSymbols, ExpandsSortsAndSlotsAFile)
{
    // One run over structured.xml: the three numbers go to the parser's constructor in this order,
    // and names is the complete expected result in sorted order. The two array switches are
    // independent: noSimple drops a[1,0] and its siblings but keeps pts[0].x, while noComplex does
    // the reverse. The monitoring run drops the structures themselves and flag, yet keeps the
    // members, the array a and its elements.
    struct Case
    {
        const char *label;
        int monitoring, noSimple, noComplex;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"everything", 0, 0, 0,
            {"a", "a[1,0]", "a[1,1]", "a[2,0]", "a[2,1]", "B", "flag", "label", "pts", "pts[0]", "pts[0].x",
                "pts[0].y", "pts[1]", "pts[1].x", "pts[1].y", "s", "s.x", "s.y", "z"}},
        {"simple arrays whole", 0, 1, 0,
            {"a", "B", "flag", "label", "pts", "pts[0]", "pts[0].x", "pts[0].y", "pts[1]", "pts[1].x", "pts[1].y",
                "s", "s.x", "s.y", "z"}},
        {"structured arrays whole", 0, 0, 1,
            {"a", "a[1,0]", "a[1,1]", "a[2,0]", "a[2,1]", "B", "flag", "label", "pts", "s", "s.x", "s.y", "z"}},
        {"monitoring filter", 1, 0, 0,
            {"a", "a[1,0]", "a[1,1]", "a[2,0]", "a[2,1]", "B", "label", "pts[0].x", "pts[0].y", "pts[1].x",
                "pts[1].y", "s.x", "s.y", "z"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        CXmlSymbolParser p(fixture("structured.xml").c_str(), c.monitoring, c.noSimple, c.noComplex);
        Loaded l = load(p);
        ASSERT_EQ(l.result, 0) << p.ErrorText();
        EXPECT_EQ(l.names(), c.names);
        // Strictly less, so this checks two things at once: the order ignores case, which puts "B"
        // between "a[2,1]" and "flag", and no two names differ in case alone.
        for (uint32_t i = 1; i < l.count; i++)
            EXPECT_LT(PLCHUtlStrICmp(l.symbols[i - 1].pszName, l.symbols[i].pszName), 0);
        EXPECT_STREQ(l.application, "Cell");
        ASSERT_NE(l.guid, nullptr);
        // The text form takes 36 characters and a terminator, 37 bytes in all, so 40 is enough.
        char text[40];
        CMUtlGUIDToString(l.guid, text, sizeof(text));
        EXPECT_STREQ(text, "01234567-89ab-cdef-0123-456789abcdef");
        EXPECT_STREQ(l.mappedOf("z"), "%MD0");
        EXPECT_STREQ(l.mappedOf("B"), "%MB41");
        EXPECT_EQ(l.mappedOf("a"), nullptr);
        // Without the monitoring switch, ulOffset is the symbol's slot in the value cache, and the
        // slots must follow one another without gaps in sorted order. With the switch it is the
        // address within the area, so a running sum would not match.
        if (!c.monitoring) {
            uint32_t next = 0;
            for (uint32_t i = 0; i < l.count; i++) {
                EXPECT_EQ(l.symbols[i].ulOffset, next) << l.symbols[i].pszName;
                // A symbol of size 0 still takes one byte, so that no two symbols share a slot. An
                // array and its elements get separate slots: in the first case "a" takes bytes 0
                // to 7, "a[1,0]" starts at 8 and "a[1,1]" at 10.
                next += l.symbols[i].ulSize == 0 ? 1 : l.symbols[i].ulSize;
            }
            EXPECT_EQ(l.cache, next);
        }
    }
}

// Checks the address arithmetic of the expansion. The last index runs fastest: in ARRAY [1..2,
// 0..1] the element a[2,1] is number (2 - 1) * 2 + (1 - 0) = 3, and with 2 bytes each from offset
// 16 it lies at 16 + 3 * 2 = 22.
TEST_F(XmlSymbols, ElementsAndMembersTakeTheirAddresses)
{
    // The monitoring switch is on because ulOffset then carries real addresses instead of cache
    // slots.
    CXmlSymbolParser p(fixture("structured.xml").c_str(), 1, 0, 0);
    Loaded l = load(p);
    ASSERT_EQ(l.result, 0) << p.ErrorText();
    // Expected fields of one descriptor. Elements and members carry their own type, size and
    // offset but keep the area and access of the symbol they come from; label has 81 bytes because
    // STRING(80) includes a terminator.
    struct Row
    {
        const char *name;
        uint32_t typeId, offset, size;
        uint16_t area;
        char access;
        uint8_t swap;
        const char *type;
    };
    const Row rows[] = {
        {"a", 0x20004, 16, 8, 1, 'b', 2, "ARRAY [1..2, 0..1] OF INT"},
        {"a[2,1]", 4, 22, 2, 1, 'b', 2, "INT"},
        {"pts[1].y", 4, 38, 2, 1, 'b', 2, "INT"},
        {"s.y", 4, 102, 2, 2, 'r', 2, "INT"},
        {"z", 7, 0, 4, 1, 'b', 4, "DINT"},
        {"label", 13, 48, 81, 1, 'b', 0, "STRING(80)"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const PlcSymbolDesc *d = l.find(r.name);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->ulTypeId, r.typeId);
        EXPECT_EQ(d->ulOffset, r.offset);
        EXPECT_EQ(d->ulSize, r.size);
        EXPECT_EQ(d->usRefId, r.area);
        EXPECT_EQ(d->szAccess[0], r.access);
        EXPECT_EQ(d->bySwapSize, r.swap);
        EXPECT_STREQ(d->pszType, r.type);
    }
    // The structures and flag are missing from the filtered result, so their type ids need a
    // second load without the monitoring switch. The id of pts is that of s with 0x20000 added,
    // the same bit that sets the array a (0x20004) apart from its element type (4).
    CXmlSymbolParser full(fixture("structured.xml").c_str(), 0, 0, 0);
    Loaded f = load(full);
    ASSERT_EQ(f.result, 0);
    EXPECT_EQ(f.find("s")->ulTypeId, 0x10003u);
    EXPECT_EQ(f.find("pts")->ulTypeId, 0x30003u);
    EXPECT_EQ(f.find("flag")->ulTypeId, uint32_t(DATATYPE_BIT));
}

TEST_F(XmlSymbols, FileWithoutGuidAndTheExample)
{
    CXmlSymbolParser p(fixture("minimal.xml").c_str(), 0, 0, 0);
    Loaded l = load(p);
    ASSERT_EQ(l.result, 0);
    EXPECT_EQ(l.guid, nullptr);
    EXPECT_STREQ(l.application, "Min");
    EXPECT_EQ(l.names(), std::vector<std::string>{"x"});
    EXPECT_EQ(l.cache, 2u);
    // Frees what the load returned, so the pointers in l must not be used after this call.
    EXPECT_EQ(p.DeleteSymbols(), 0);

    CXmlSymbolParser e(QV_SYMBOL_EXAMPLE, 0, 0, 0);
    Loaded x = load(e);
    ASSERT_EQ(x.result, 0) << e.ErrorText();
    EXPECT_STREQ(x.application, "Machine");
    EXPECT_NE(x.find("Machine.PLC_PRG.temperatures[4]"), nullptr);
    EXPECT_NE(x.find("Machine.PLC_PRG.axis.speed"), nullptr);
}

TEST_F(XmlSymbols, MissingArgumentsAre517)
{
    CXmlSymbolParser p(fixture("minimal.xml").c_str(), 0, 0, 0);
    PlcSymbolDesc *s = nullptr;
    uint32_t n = 0;
    EXPECT_EQ(p.LoadSymbolsFromFile(nullptr, &n, nullptr, nullptr, nullptr, nullptr), -517);
    EXPECT_EQ(p.LoadSymbolsFromFile(&s, nullptr, nullptr, nullptr, nullptr, nullptr), -517);
    // The cast gives both entries the type const char *, without which the braced list would have
    // no common type to loop over. A parser can be constructed with a null or empty name; the
    // error comes from the load.
    for (const char *name : {"", static_cast<const char *>(nullptr)}) {
        CXmlSymbolParser none(name, 0, 0, 0);
        EXPECT_EQ(none.LoadSymbolsFromFile(&s, &n, nullptr, nullptr, nullptr, nullptr), -517);
    }
}

// Wraps a body in a complete document. The default root attributes are valid, so a case that
// passes just a body fails because of that body, and a case about the root replaces the attributes
// as a whole.
std::string file(const std::string &body, const std::string &root = "formatVersion=\"1\" application=\"A\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SymbolFile " + root + ">" + body + "</SymbolFile>\n";
}

// Text is inserted without escaping, which lets a case pass a character reference such as &#9;
// through to the XML reader. The argument more replaces the remaining attributes as a group, so a
// case can leave one out or add an unknown one.
std::string symbol(const std::string &name, const std::string &type, const std::string &size,
    const std::string &more = "access=\"b\" area=\"1\" offset=\"0\" swapSize=\"0\"")
{
    return "<Symbol name=\"" + name + "\" type=\"" + type + "\" size=\"" + size + "\" " + more + "/>";
}

// Structures S0 .. S(n-1), each holding the next; the last holds an INT.
std::string chain(int n)
{
    // The loop runs downwards so that a structure is written before the one that refers to it. For
    // n = 2 the text defines S1 with an INT member, then S0 with a member of type S1, then the
    // symbol top of type S0, which expands to top, top.m and top.m.m.
    std::string s;
    for (int i = n - 1; i >= 0; i--) {
        std::string member = i == n - 1 ? "INT" : "S" + std::to_string(i + 1);
        s += "<Struct name=\"S" + std::to_string(i) + "\" size=\"2\"><Member name=\"m\" type=\"" + member
            + "\" offset=\"0\" size=\"2\"/></Struct>";
    }
    return s + symbol("top", "S0", "2");
}

// Every case must end in an error with no symbols handed out. The exact error code is left open,
// since the cases fail at different stages, from XML parsing to expansion.
TEST_F(XmlSymbols, HostileFilesFailCleanly)
{
    // Each entity repeats the one before ten times: a is 10 characters, b is 100, and h would be
    // 100,000,000. A few hundred bytes of input must not be allowed to grow to that size.
    const std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE SymbolFile [<!ENTITY a \"aaaaaaaaaa\">"
                               "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                               "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                               "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
                               "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
                               "<SymbolFile formatVersion=\"1\" application=\"&h;\"/>";
    // Several cases sit just past a limit. Offset 4294967293 plus 4 bytes ends one byte beyond the
    // 32-bit range; it runs with monitoring on, where offsets are addresses. Two sizes of
    // 4294967295 each fit 32 bits, but their sum does not. The huge bounds give 2^32 * 2^32 * 2 =
    // 2^65 elements, a product that would wrap to 0 in 64 bits. The name of 1021 characters
    // becomes 1024 once "[0]" is added, the length the case before it refuses directly. "x" and
    // "X" count as the same name.
    const struct
    {
        const char *label;
        std::string text;
        int monitoring;
    } cases[] = {
        {"not XML", "hello", 0},
        {"unclosed", "<SymbolFile formatVersion=\"1\" application=\"A\">", 0},
        {"another root", "<Symbols/>", 0},
        {"version 2", file("", "formatVersion=\"2\" application=\"A\""), 0},
        {"no version", file("", "application=\"A\""), 0},
        {"no application", file("", "formatVersion=\"1\""), 0},
        {"guid without braces", file("", "formatVersion=\"1\" application=\"A\" dataGuid=\"01234567-89ABCDEF-01234567-89ABCDEF\""), 0},
        {"short guid", file("", "formatVersion=\"1\" application=\"A\" dataGuid=\"{1234}\""), 0},
        {"unknown attribute", file(symbol("x", "INT", "2", "access=\"b\" area=\"1\" offset=\"0\" swapSize=\"0\" colour=\"red\"")), 0},
        {"unknown element", file("<Comment/>"), 0},
        {"missing offset", file(symbol("x", "INT", "2", "access=\"b\" area=\"1\" swapSize=\"0\"")), 0},
        {"negative size", file(symbol("x", "INT", "-1")), 0},
        {"size beyond 32 bits", file(symbol("x", "INT", "4294967296")), 0},
        {"hex size", file(symbol("x", "INT", "0x2")), 0},
        {"bad access", file(symbol("x", "INT", "2", "access=\"x\" area=\"1\" offset=\"0\" swapSize=\"0\"")), 0},
        {"area beyond 16 bits", file(symbol("x", "INT", "2", "access=\"b\" area=\"70000\" offset=\"0\" swapSize=\"0\"")), 0},
        {"beyond the address space", file(symbol("x", "DINT", "4", "access=\"b\" area=\"1\" offset=\"4294967293\" swapSize=\"0\"")), 1},
        {"cache sum overflows", file(symbol("x", "BYTE", "4294967295") + symbol("y", "BYTE", "4294967295")), 0},
        {"struct after symbol", file(symbol("x", "INT", "2") + "<Struct name=\"P\" size=\"2\"/>"), 0},
        {"member outside", file("<Struct name=\"P\" size=\"2\"><Member name=\"m\" type=\"DINT\" offset=\"0\" size=\"4\"/></Struct>"), 0},
        {"struct size differs", file("<Struct name=\"P\" size=\"2\"/>" + symbol("x", "P", "4")), 0},
        {"too many elements", file(symbol("x", "ARRAY [0..2000000] OF BYTE", "2000001")), 0},
        {"bounds reversed", file(symbol("x", "ARRAY [2..1] OF INT", "2")), 0},
        {"four dimensions", file(symbol("x", "ARRAY [0..0, 0..0, 0..0, 0..0] OF INT", "2")), 0},
        {"bracket missing", file(symbol("x", "ARRAY [1..2 OF INT", "4")), 0},
        {"size no multiple", file(symbol("x", "ARRAY [1..2] OF INT", "5")), 0},
        {"huge bounds", file(symbol("x", "ARRAY [-2147483648..2147483647, -2147483648..2147483647, 0..1] OF INT", "4")), 0},
        {"nesting too deep", file(chain(10)), 0},
        {"recursive structure", file("<Struct name=\"R\" size=\"2\"><Member name=\"r\" type=\"R\" offset=\"0\" size=\"2\"/></Struct>" + symbol("x", "R", "2")), 0},
        {"overlong name", file(symbol(std::string(1024, 'n'), "INT", "2")), 0},
        {"expansion makes a name too long", file(symbol(std::string(1021, 'n'), "ARRAY [0..1] OF INT", "4")), 0},
        {"twice", file(symbol("x", "INT", "2") + symbol("X", "INT", "2")), 0},
        {"control character", file(symbol("x&#9;y", "INT", "2")), 0},
        {"entity expansion", laughs, 0},
        {"empty", "", 0},
    };
    int i = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The running number gives each case its own file, so no case reads the text of another.
        std::string path = write("hostile" + std::to_string(i++) + ".xml", c.text);
        CXmlSymbolParser p(path.c_str(), c.monitoring, 0, 0);
        Loaded l = load(p);
        EXPECT_NE(l.result, 0);
        // A failed load must not leave a partial table behind, even when the fault is found after
        // valid symbols, as in "twice".
        EXPECT_EQ(l.symbols, nullptr);
        EXPECT_EQ(l.count, 0u);
    }
    // A file past the size cap, and one that is not there.
    CXmlSymbolParser big(fixture("structured.xml").c_str(), 0, 0, 0);
    // The limits are public and read during the load, so they can be lowered between construction
    // and loading. With 100 bytes an ordinary fixture is already too large.
    big.limits.ulMaxFileSize = 100;
    EXPECT_EQ(load(big).result, -1);
    EXPECT_STREQ(big.ErrorText(), "file too large");
    CXmlSymbolParser missing(dir.file("none.xml").c_str(), 0, 0, 0);
    EXPECT_EQ(load(missing).result, -1);
    // The chain within the cap loads.
    CXmlSymbolParser ok(write("chain.xml", file(chain(7))).c_str(), 0, 0, 0);
    // Seven nested structures load while the ten above are refused, which shows that the depth is
    // what fails there, not the way chain builds its text.
    EXPECT_EQ(load(ok).result, 0) << ok.ErrorText();
}

// ---- the simulation ----

class Sim3 : public XmlSymbols
{
protected:
    // Builds a simulation over the given project file, with rows as its device parameters. Each
    // call replaces both device and object, so a reference from an earlier call is dead
    // afterwards; finish with one simulation before asking for the next.
    CPLCComSim3 &sim(const std::string &project, std::vector<std::pair<std::string, std::string>> rows = {})
    {
        device = std::make_unique<Params>(std::move(rows));
        PlcConfig config;
        config.pszName = UtlStrDup("SIM");
        config.pszProjectName = UtlStrDup(project.c_str());
        object = std::make_unique<CPLCComSim3>(&config, &device->desc, RTS_INVALID_HANDLE);
        return *object;
    }
    // The simulation is given a pointer to this object's desc. Members are destroyed in reverse
    // order of declaration, so device has to stay declared before object to outlive it.
    std::unique_ptr<Params> device;
    std::unique_ptr<CPLCComSim3> object;
};

// Takes a copy, so the result can still be compared after later reads. The caller supplies the
// length and must not pass more than the symbol's size.
std::vector<uint8_t> bytesOf(PlcVarValue *v, size_t n)
{
    return std::vector<uint8_t>(v->byData, v->byData + n);
}

TEST_F(Sim3, ValuesLiveInTheCache)
{
    CPLCComSim3 &s = sim(fixture("structured.xml"));
    uint32_t n = 0;
    ASSERT_EQ(s.GetSymbols(nullptr, &n), 0);
    // The same 19 names as in the reader's "everything" case: the simulation loads the file with
    // full expansion and no monitoring filter.
    EXPECT_EQ(n, 19u);
    char *names1[] = {const_cast<char *>("z"), const_cast<char *>("label")};
    // Differs in case from "z" on purpose: both lists must reach the same symbol.
    char *names2[] = {const_cast<char *>("Z")};
    long r1 = -9, r2 = -9;
    HVARLIST l1 = s.DefineVarList(names1, 2, 0, 0, &r1), l2 = s.DefineVarList(names2, 1, 0, 0, &r2);
    ASSERT_NE(l1, nullptr);
    ASSERT_NE(l2, nullptr);
    EXPECT_EQ(r1, 0);
    PlcVarValue **v = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(s.GetVarList(l1, &v, &count), 0);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(bytesOf(v[0], 4), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(bytesOf(v[1], 81), std::vector<uint8_t>(81, 0));

    // A full string first, then "ab": exactly the first three bytes change.
    std::string full(80, 'X');
    // The string holds 80 characters, but 81 bytes are written from it: std::string keeps a zero
    // behind its last character, and that becomes the terminator.
    unsigned char *values[] = {nullptr, reinterpret_cast<unsigned char *>(&full[0])};
    int32_t z = 0x12345678;
    values[0] = reinterpret_cast<unsigned char *>(&z);
    uint32_t sizes[] = {4, 81};
    ASSERT_EQ(s.WriteVarList(l1, 2, values, sizes), 0);
    char ab[81] = "ab";
    values[1] = reinterpret_cast<unsigned char *>(ab);
    ASSERT_EQ(s.WriteVarList(l1, 2, values, sizes), 0);
    RTS_RESULT rr = ERR_OK;
    // Taken after the writes and before the reads, as the lower bound for the time stamp checked
    // below. The upper bound leaves two units of slack, so a clock tick between the calls does not
    // fail the test.
    const uint32_t before = SysTimeRtcGet(&rr);
    ASSERT_EQ(s.GetVarList(l1, &v, &count), 0);
    std::vector<uint8_t> expected(81, 'X');
    // The write of "ab" stops after its terminator, so bytes 3 to 79 still hold the X of the
    // earlier string. The zero in byte 80 is that string's terminator.
    expected[0] = 'a';
    expected[1] = 'b';
    expected[2] = 0;
    expected[80] = 0;
    EXPECT_EQ(bytesOf(v[1], 81), expected);
    // Every list holding the symbol sees the value, good and stamped now.
    PlcVarValue **w = nullptr;
    ASSERT_EQ(s.GetValues(l2, &w, &count), 0);
    int32_t got = 0;
    std::memcpy(&got, w[0]->byData, 4);
    EXPECT_EQ(got, z);
    EXPECT_EQ(w[0]->bQuality, 1);
    EXPECT_GE(w[0]->ulTimeStamp, before);
    EXPECT_LE(w[0]->ulTimeStamp, before + 2);

    // Mismatches are refused before anything is written.
    int32_t other = 7;
    // From here on z would become 7 if a refused call wrote anything. Most calls below have a
    // valid entry for z and the fault elsewhere, so checking entries one at a time while writing
    // would show up as a changed z.
    values[0] = reinterpret_cast<unsigned char *>(&other);
    uint32_t wrong[] = {2, 81};
    EXPECT_EQ(s.WriteVarList(l1, 2, values, wrong), -527);
    EXPECT_EQ(s.WriteVarList(l1, 1, values, sizes), -517);
    // All 81 bytes are Y with no zero among them. The size matches the symbol, so the missing
    // terminator is the reason for the refusal.
    char unterminated[81];
    std::memset(unterminated, 'Y', sizeof(unterminated));
    values[1] = reinterpret_cast<unsigned char *>(unterminated);
    EXPECT_EQ(s.WriteVarList(l1, 2, values, sizes), -527);
    char *byName[] = {const_cast<char *>("z"), const_cast<char *>("B")};
    unsigned char b = 1;
    unsigned char *named[] = {reinterpret_cast<unsigned char *>(&other), &b};
    uint32_t namedSizes[] = {4, 2};
    EXPECT_EQ(s.WriteVars(byName, 2, named, namedSizes), -527);
    char *unknown[] = {const_cast<char *>("z"), const_cast<char *>("nope")};
    EXPECT_EQ(s.WriteVars(unknown, 2, named, nullptr), -1);
    // Read back through the other list: z still has its first value and label still has the bytes
    // of "ab", so none of the five refused calls left a trace.
    ASSERT_EQ(s.GetValues(l2, &w, &count), 0);
    std::memcpy(&got, w[0]->byData, 4);
    EXPECT_EQ(got, z);
    ASSERT_EQ(s.GetVarList(l1, &v, &count), 0);
    EXPECT_EQ(bytesOf(v[1], 81), expected);

    // Lists are deleted before the symbols they refer to.
    EXPECT_EQ(s.DeleteVarList(l1, 0), 0);
    EXPECT_EQ(s.DeleteVarList(l2, 0), 0);
    // Reloading starts from zero again.
    EXPECT_EQ(s.DeleteSymbols(), 0);
    ASSERT_EQ(s.GetSymbols(nullptr, &n), 0);
    HVARLIST l3 = s.DefineVarList(names2, 1, 0, 0, &r1);
    ASSERT_EQ(s.GetVarList(l3, &w, &count), 0);
    EXPECT_EQ(bytesOf(w[0], 4), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(s.DeleteVarList(l3, 0), 0);
}

TEST_F(Sim3, ListsAndTheRestOfTheKind)
{
    CPLCComSim3 &s = sim(fixture("structured.xml"));
    uint32_t n = 0;
    ASSERT_EQ(s.GetSymbols(nullptr, &n), 0);
    char *names[] = {const_cast<char *>("z"), const_cast<char *>("nope"), const_cast<char *>("B")};
    long r = 0;
    // One unknown name refuses the whole list, even with valid names on both sides of it.
    EXPECT_EQ(s.DefineVarList(names, 3, 0, 0, &r), nullptr);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(s.DefineVarList(nullptr, 1, 0, 0, &r), nullptr);
    HVARLIST h = s.DefineVarList(names, 1, 0, 0, &r);
    ASSERT_NE(h, nullptr);
    PlcVarValue **v = nullptr;
    // Passes "nope" and "B". The call must fail without adding B, or the count at the end would be
    // wrong.
    EXPECT_EQ(s.AddVarsToVarList(h, names + 1, 2, &v), -1);
    EXPECT_EQ(s.AddVarsToVarList(h, names + 2, 1, &v), 0);
    uint32_t bad[] = {5};
    EXPECT_EQ(s.RemoveVarsFromVarList(h, bad, 1, &v), -1);
    // Both positions exist in the list of two; the refusal is about their order, which has to be
    // ascending.
    uint32_t descending[] = {1, 0};
    EXPECT_EQ(s.RemoveVarsFromVarList(h, descending, 2, &v), -1);
    uint32_t first[] = {0};
    EXPECT_EQ(s.RemoveVarsFromVarList(h, first, 1, &v), 0);
    uint32_t count = 0;
    ASSERT_EQ(s.GetVarList(h, &v, &count), 0);
    // Two variables less the one removed. The count also proves that the failed calls in between
    // neither added nor removed anything.
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(s.DeleteVarList(h, 0), 0);
    EXPECT_EQ(s.DeleteVarList(nullptr, 0), -1);
    EXPECT_EQ(s.WriteVarList(nullptr, 0, nullptr, nullptr), -517);

    PLC_STATUS st = PLC_STATE_UNKNOWN;
    EXPECT_EQ(s.GetPlcStatus(&st), 0);
    EXPECT_EQ(st, PLC_STATE_RUNNNING);
    EXPECT_EQ(s.ResetPlc(PLC_RESET_WARM), 0);
    EXPECT_EQ(s.GetPlcStatus(&st), 0);
    EXPECT_EQ(st, PLC_STATE_STOP);
    long lResult = 0;
    CDirInfo *pdi = nullptr;
    // The call itself succeeds and reports the unsupported operation through lResult, whereas
    // SendService returns the same -2 directly. Both places have to be checked by a caller.
    EXPECT_EQ(s.ReadDirectory(&pdi, "", &lResult), 0);
    EXPECT_EQ(lResult, -2);
    EXPECT_EQ(pdi, nullptr);
    EXPECT_EQ(s.SendService(nullptr, 0, nullptr, nullptr), -2);
    char text[8];
    // z sorts last, so its index is n - 1.
    EXPECT_EQ(s.GetSymbolAddress(n - 1, text, sizeof(text)), 0); // z
    EXPECT_STREQ(text, "%MD0");
    // Index 0 is "a", which has no mapped address. The buffer still holds "%MD0" from the call
    // before, so the empty text shows that the function wrote to it.
    EXPECT_EQ(s.GetSymbolAddress(0, text, 2), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(s.GetSymbolAddress(n, text, 8), -517);

    // No project: nothing to load or define.
    CPLCComSim3 &none = sim("");
    // This sim call has already destroyed the object behind s, so s must not be used from here on.
    EXPECT_EQ(none.GetSymbols(nullptr, &n), -503);
    EXPECT_EQ(none.DefineVarList(names, 1, 0, 0, &r), nullptr);
    // A symbol file path without the project's file: the project path itself is used.
    CPLCComSim3 &fallback = sim(fixture("minimal.xml"), {{"SymbolFilePath", dir.file("empty")}});
    EXPECT_EQ(fallback.GetSymbols(nullptr, &n), 0);
    EXPECT_EQ(n, 1u);
}

TEST_F(Sim3, HandlerConnectsReadsAndWrites)
{
    PlcConfig config;
    config.pszName = UtlStrDup("PLC");
    config.it = IT_SIMULATION3;
    config.bLogin = 0;
    config.pszProjectName = UtlStrDup(QV_SYMBOL_EXAMPLE);
    // The settings file is set before the handler is constructed, so that the handler does not
    // start with another one.
    SetSettingsFileName(settings.c_str());
    auto h = std::make_unique<HandlerProbe>(&config, nullptr, nullptr);
    ASSERT_EQ(h->Connect(0xFFFFFFFFu, nullptr, 1), RESULT_OK);
    EXPECT_EQ(h->GetState(), STATE_RUNNING);
    char *names[] = {const_cast<char *>("Machine.PLC_PRG.counter")};
    int32_t value = 4711;
    unsigned char *values[] = {reinterpret_cast<unsigned char *>(&value)};
    uint32_t sizes[] = {4};
    // Write and read are separate calls by name, so 4711 can come back only if the simulation
    // behind the handler kept it in between.
    EXPECT_EQ(h->SyncWriteVarsToPlc(names, 1, values, sizes), RESULT_OK);
    PlcVarValue **v = nullptr;
    uint32_t n = 0;
    HVARLIST l = h->SyncReadVarsFromPlc(names, 1, &v, &n);
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(n, 1u);
    int32_t got = 0;
    std::memcpy(&got, v[0]->byData, 4);
    EXPECT_EQ(got, 4711);
    // The list returned by the read belongs to the caller until it is released here; v points into
    // it and must not be used afterwards.
    EXPECT_EQ(h->SyncReadVarsFromPlcReleaseValues(l), RESULT_OK);
    // Destroys the handler while config, whose address it was given, is still alive.
    h.reset();
}

} // namespace
