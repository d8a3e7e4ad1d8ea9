// Monitoring services against the simulator's responder, in both byte orders: the symbol
// file found locally or uploaded and proven by its data GUID, the project check, the byte codes
// of reads and writes over the responder's memory, and the description-file text helpers.
#include "HandlerRuntime.h"
#include "V3Params.h"
#include "V3Sent.h"
#include "V3SimKind.h"

#include <SysFile.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using ctlsim::Bytes;
using ctlsim::V3Request;
using ctlsim::V3Responder;
using ctlsim::V3Writer;
using plchtest::bytes;
using plchtest::parsed;
using plchtest::Params;
using plchtest::sentServices;
using plchtest::V3SimKind;

using Services = std::vector<std::pair<uint16_t, uint16_t>>;

// QV_SYMBOL_FIXTURES is a macro that names the directory of the symbol files.
std::string fixtureText(const std::string &name)
{
    return plchtest::readFile(std::string(QV_SYMBOL_FIXTURES) + "/" + name);
}

// Judges by the result code and not by the size, so an empty file also exists. The code starts as
// a failure, so a call that left it unset would read as absent.
bool exists(const std::string &path)
{
    RTS_RESULT r = ERR_FAILED;
    SysFileGetSize(path.c_str(), &r);
    return r == ERR_OK;
}

// Runs each test twice, with the parameter choosing the controller's byte order: false for little
// endian, true for big endian. One responder plays the controller, and every object made by kind()
// talks to it, so files, memory and applications persist across the objects of a test.
class Moni : public plchtest::HandlerRuntime, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        HandlerRuntime::SetUp();
        // This handler is there for its log file, which the objects under test write to and
        // logged() searches.
        runtime = loggingHandler("H");
        ASSERT_EQ(runtime->SetLogFile(dir.file("moni.log").c_str()), RESULT_OK);
        responder.authType = 0;
        ctlsim::V3Application app;
        app.name = "App";
        responder.applications = {app};
        // The symbol file path of the objects is the test directory, so App.xml there is both the
        // local file that is looked for first and the place where an upload is kept.
        cached = dir.file("App.xml");
    }
    void TearDown() override
    {
        // The objects go first, since they were built with the runtime's log file and with
        // descriptions owned by params. The base class follows last, once nothing uses its runtime
        // any more.
        kinds.clear();
        runtime.reset();
        HandlerRuntime::TearDown();
    }
    bool big() const { return GetParam(); }
    // Builds an object with monitoring services switched on and opens it against the shared
    // responder. Without an application name the row is left out altogether, so the name has to
    // come from the symbol file. The small default changes, such as a 160-byte buffer, force
    // requests to be split.
    V3SimKind &kind(bool bApplicationName = true, const std::string &project = "", uint32_t bufferSize = 0x4000)
    {
        std::vector<std::pair<std::string, std::string>> rows = {{"UseMonitoringServices", "1"},
            {"SymbolFilePath", dir.path()}};
        if (bApplicationName)
            rows.push_back({"ApplicationName", "App"});
        // Held through a pointer because the object receives the address of desc; a vector of
        // plain Params would move its elements when it grows. The same holds for kinds, whose
        // references are returned to the tests.
        params.push_back(std::make_unique<Params>(rows));
        PlcConfig config;
        config.pszName = UtlStrDup("PLC");
        config.bLogToFile = 1;
        config.ulLogFilter = 0xFFFFFFFFu;
        if (!project.empty())
            config.pszProjectName = UtlStrDup(project.c_str());
        kinds.push_back(std::make_unique<V3SimKind>(responder, &config, &params.back()->desc, runtime->GetLogFile()));
        V3SimKind &k = *kinds.back();
        // Byte order and buffer size are set before Open, so the opening exchange already uses
        // them.
        k.bigEndian = big();
        k.bufferSize = bufferSize;
        EXPECT_EQ(k.Open(), 0);
        return k;
    }
    // A kind with the monitoring fixture loaded from a local file.
    V3SimKind &loaded()
    {
        // The file has to be in place before LoadSymbols, which then finds it under the cached
        // name and needs no upload.
        dir.write("App.xml", fixtureText("monitoring.xml"));
        V3SimKind &k = kind();
        EXPECT_EQ(k.LoadSymbols(), 0);
        return k;
    }
    // Searches the whole log of the test, not just the latest lines, so a message from an earlier
    // object would match too.
    bool logged(const std::string &part) const
    {
        return plchtest::readFile(dir.file("moni.log")).find(part) != std::string::npos;
    }
    // Decodes everything the object has sent since it was made and keeps the requests of one
    // service in the order of sending. The last element is thus the latest request; to count those
    // of one call, take the size before and after.
    std::vector<V3Request> sent(V3SimKind &k, uint16_t group, uint16_t service)
    {
        std::vector<V3Request> out;
        for (const Bytes &b : k.requests()) {
            V3Request r = parsed(b);
            if (r.group == group && r.service == service)
                out.push_back(r);
        }
        return out;
    }
    // The value in the controller's byte order.
    Bytes controller(uint64_t v, size_t n) const
    {
        Bytes b(n);
        // Byte i of the value, lowest first, goes to the end in big endian and to the front
        // otherwise. For 0x1234 in two bytes, big endian gives 12 34 and little endian 34 12.
        for (size_t i = 0; i < n; i++)
            b[big() ? n - 1 - i : i] = static_cast<uint8_t>(v >> (8 * i));
        return b;
    }
    // Grows the area when the bytes reach past its end; the gap is filled with zeros.
    void poke(uint16_t area, uint32_t offset, const Bytes &b)
    {
        Bytes &m = responder.memory[area];
        if (m.size() < offset + b.size())
            m.resize(offset + b.size());
        std::copy(b.begin(), b.end(), m.begin() + offset);
    }
    // A range that reaches past the area gives an empty result, so a comparison fails instead of
    // reading beyond the memory.
    Bytes peek(uint16_t area, uint32_t offset, size_t n)
    {
        Bytes &m = responder.memory[area];
        return m.size() < offset + n ? Bytes() : Bytes(m.begin() + offset, m.begin() + offset + n);
    }

    V3Responder responder;
    std::unique_ptr<plchtest::HandlerProbe> runtime;
    std::vector<std::unique_ptr<Params>> params;
    std::vector<std::unique_ptr<V3SimKind>> kinds;
    std::string cached;
};
INSTANTIATE_TEST_SUITE_P(Moni, Moni, ::testing::Values(false, true),
    [](const auto &info) { return std::string(info.param ? "big" : "little"); });

// The list functions take char pointers although the names are literals. Literals must not be
// written to, so this only suits calls that read the name.
char *name(const char *psz)
{
    return const_cast<char *>(psz);
}

// ---- symbols ----

TEST_P(Moni, LocalFileNeedsNoUpload)
{
    V3SimKind &k = loaded();
    // Only the session service was used. An upload would show up as service 5 of group 8.
    EXPECT_EQ(sentServices(k), (Services{{2, 1}}));
    EXPECT_EQ(responder.openAppSessions(), 1u);
    PlcSymbolDesc *list = nullptr;
    uint32_t n = 0;
    ASSERT_EQ(k.GetSymbols(&list, &n), 0);
    ASSERT_EQ(n, 10u);  // the array and its two elements
    EXPECT_STREQ(list[0].pszName, "App.arr");
    char text[8];
    uint32_t d = 0;
    // Ends at n if the name is missing; the address lookup would then answer -517 and fail the
    // check below.
    while (d < n && std::strcmp(list[d].pszName, "App.d") != 0)
        d++;
    EXPECT_EQ(k.GetSymbolAddress(d, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "%MD5");
    // A short buffer is no error: with 3 bytes the text is cut to two characters and the
    // terminator.
    EXPECT_EQ(k.GetSymbolAddress(d, text, 3), 0);
    EXPECT_STREQ(text, "%M");
    // Entry 0 is the array, which has no address text of its own: the call succeeds with an empty
    // string, unlike the index n one past the end.
    EXPECT_EQ(k.GetSymbolAddress(0, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(k.GetSymbolAddress(n, text, sizeof(text)), -517);
    EXPECT_EQ(k.ExpandItem("App.arr", &list, &n), -523);
    EXPECT_EQ(k.ReleaseExpandedItems(list), -1);
    PlcSymbolDesc one;
    // The lookup ignores case. Offset 20 agrees with the address %MD5 found above, as 5 double
    // words of 4 bytes are 20 bytes.
    EXPECT_EQ(k.GetSymbol("app.D", &one), 0);
    EXPECT_EQ(one.ulOffset, 20u);

    EXPECT_EQ(k.DeleteSymbols(), 0);
    // Deleting the symbols also closes the application session that loading them opened.
    EXPECT_EQ(responder.openAppSessions(), 0u);
    EXPECT_STREQ(k.m_pszSymbolAppName, "App");  // from the device parameter: kept
    EXPECT_EQ(k.GetSymbols(nullptr, &n), 0);  // loads again from the local file
    EXPECT_TRUE(exists(cached));
}

TEST_P(Moni, UploadPaths)
{
    // No application: nothing is uploaded.
    responder.applications.clear();
    V3SimKind &missing = kind();
    // The application is checked before any transfer, so the result is -503 without a single
    // upload request.
    EXPECT_EQ(missing.LoadSymbols(), -503);
    EXPECT_TRUE(logged("CPLCComBase3::MONILoadSymbols: Application App not available on PLC"));
    EXPECT_TRUE(sent(missing, 8, 5).empty());

    // The first path fails, the second delivers; the copy is kept byte for byte.
    ctlsim::V3Application app;
    app.name = "App";
    responder.applications = {app};
    const std::string text = fixtureText("monitoring.xml");
    // Only the longer path is stocked. The first request therefore asks for a file the responder
    // lacks, and the second brings the text, which makes the two requests counted below.
    responder.files["$PlcLogic$/App/App.xml"] = bytes(text);
    V3SimKind &k = kind();
    EXPECT_EQ(k.LoadSymbols(), 0);
    EXPECT_EQ(sent(k, 8, 5).size(), 2u);
    EXPECT_EQ(plchtest::readFile(cached), text);
    uint32_t n = 0;
    EXPECT_EQ(k.GetSymbols(nullptr, &n), 0);
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(k.DeleteSymbols(), 0);

    // The next object finds the cached file and uploads nothing.
    V3SimKind &again = kind();
    // The copy written by the object before now serves as the local file.
    EXPECT_EQ(again.LoadSymbols(), 0);
    EXPECT_TRUE(sent(again, 8, 5).empty());
}

// The upload path goes through the virtual interface: a copy that fails as a call is not
// retried on the second path.
class FailingUpload : public V3SimKind
{
public:
    using V3SimKind::V3SimKind;
    // Fails both as a call and in its result and transfers nothing. The counter shows how often
    // the loader came here.
    long UploadFile(const char *, const char *, long *plResult, bool) override
    {
        uploads++;
        *plResult = -1;
        return -1;
    }
    // Only counts; the real query still runs, so the loader sees the application and goes on to
    // the upload.
    long GetApplicationStatus(PLC_STATUS *pStatus, const char *pszApplication) override
    {
        statusQueries++;
        return V3SimKind::GetApplicationStatus(pStatus, pszApplication);
    }
    int uploads = 0, statusQueries = 0;
};

TEST_P(Moni, UploadThroughTheVirtualInterface)
{
    // Declared before the object so that it is destroyed after it, because the object was built
    // with the address of its description.
    Params p({{"UseMonitoringServices", "1"}, {"SymbolFilePath", dir.path()}, {"ApplicationName", "App"}});
    PlcConfig config;
    config.pszName = UtlStrDup("PLC");
    config.bLogToFile = 1;
    config.ulLogFilter = 0xFFFFFFFFu;
    FailingUpload k(responder, &config, &p.desc, runtime->GetLogFile());
    k.bigEndian = big();
    ASSERT_EQ(k.Open(), 0);
    EXPECT_EQ(k.LoadSymbols(), -503);
    EXPECT_EQ(k.statusQueries, 1);
    // Compare UploadPaths, where a missing file on the first path leads to a second attempt. Here
    // the call itself fails and the search ends after one.
    EXPECT_EQ(k.uploads, 1);
    EXPECT_TRUE(logged("CPLCComBase3::MONILoadSymbols: no symbol file found"));
}

TEST_P(Moni, GuidDecidesWhatIsKept)
{
    // Another data GUID on the controller: -513, the cached file goes.
    responder.applications[0].dataGuid = Bytes(16, 0xAA);
    responder.files["App.xml"] = bytes(fixtureText("monitoring.xml"));
    V3SimKind &k = kind();
    EXPECT_EQ(k.LoadSymbols(), -513);
    EXPECT_TRUE(logged("CPLCComBase3::MONILoadSymbols: DataGUID mismatch"));
    // A file that does not belong to the running application must not stay, or the next load would
    // pick it up locally and fail again.
    EXPECT_FALSE(exists(cached));
    uint32_t n = 0;
    // The session opened for the comparison is closed again on this failure.
    EXPECT_EQ(responder.openAppSessions(), 0u);

    // A file without data GUID: read once, never written to, and deleted.
    std::string text = fixtureText("monitoring.xml");
    const std::string guid = " dataGuid=\"{D1D1D1D1-D1D1D1D1-D1D1D1D1-D1D1D1D1}\"";
    // If the fixture no longer held exactly this text, find would return npos and erase would
    // throw, so a changed fixture cannot pass unnoticed.
    text.erase(text.find(guid), guid.size());
    responder.files["App.xml"] = bytes(text);
    V3SimKind &noGuid = kind();
    // The responder still reports the GUID of 0xAA bytes, yet the load succeeds: without a GUID in
    // the file there is nothing to compare.
    EXPECT_EQ(noGuid.LoadSymbols(), 0);
    EXPECT_TRUE(logged("Cached symbol file without DataGUID deleted"));
    EXPECT_FALSE(exists(cached));
    ASSERT_EQ(noGuid.GetSymbols(nullptr, &n), 0);
    // App.i lies at offset 18 of area 1.
    poke(1, 18, controller(0x1234, 2));
    char *names[] = {name("App.i")};
    long r = -9;
    HVARLIST h = noGuid.DefineVarList(names, 1, 0, 0, &r);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(noGuid.SendVarList(h, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 0, nullptr), 0);
    PlcVarValue **v = nullptr;
    EXPECT_EQ(noGuid.GetValues(h, &v, &n), 0);
    uint16_t got = 0;
    std::memcpy(&got, v[0]->byData, 2);
    EXPECT_EQ(got, 0x1234);
    int16_t value = 5;
    unsigned char *values[] = {reinterpret_cast<unsigned char *>(&value)};
    // Reading was allowed, but without proof that the addresses match the controller a write is
    // refused with the mismatch code. That holds for writes through a list and by name, and the
    // counter confirms that none reached the responder.
    EXPECT_EQ(noGuid.WriteVarList(h, 1, values, nullptr), -513);
    EXPECT_EQ(noGuid.WriteVars(names, 1, values, nullptr), -513);
    EXPECT_EQ(responder.moniWrites, 0u);
    EXPECT_EQ(noGuid.DeleteVarList(h, 0), 0);
}

TEST_P(Moni, NameFromTheFileWithoutApplicationName)
{
    dir.write("local.xml", fixtureText("monitoring.xml"));
    // With no application name, the project name supplies the path of the symbol file.
    V3SimKind &k = kind(false, dir.file("local.xml"));
    EXPECT_EQ(k.m_pszSymbolAppName, nullptr);
    EXPECT_EQ(k.LoadSymbols(), 0);
    EXPECT_STREQ(k.m_pszSymbolAppName, "App");
    EXPECT_EQ(k.CheckProjectIds(), 0);
    EXPECT_EQ(k.DeleteSymbols(), 0);
    // A name learned from the file goes with the symbols, whereas LocalFileNeedsNoUpload shows one
    // from the device parameter staying. Without a name the project check has no application to
    // ask about and answers -1.
    EXPECT_EQ(k.m_pszSymbolAppName, nullptr);
    EXPECT_EQ(k.CheckProjectIds(), -1);

    V3SimKind &none = kind(false);
    EXPECT_EQ(none.LoadSymbols(), -503);
    EXPECT_TRUE(logged("CPLCComBase3::MONILoadSymbols: Unable to open symbol configuration file"));
}

TEST_P(Moni, CheckProjectIds)
{
    V3SimKind &k = loaded();
    EXPECT_EQ(k.CheckProjectIds(), 0);
    const V3Request r = sent(k, 2, 41).back();
    ASSERT_NE(r.find(16), nullptr);
    // The GUID changes after loading, and the check notices at once: it asks the controller each
    // time and does not rely on the result of the load.
    responder.applications[0].dataGuid = Bytes(16, 0x42);
    EXPECT_EQ(k.CheckProjectIds(), -513);
    responder.script(2, 41, [&](const V3Request &q) {
        V3Writer w(q.bigEndian, q.sessionId, 0x82, 41);
        // A reply carries the request's group with the top bit set, 0x82 for group 2. Error 1281
        // is mapped to -503, the code for a missing application, while the 0x301 of the next
        // script falls to the general -1.
        w.u16(0xFF7F, 1281);
        return w.finish();
    });
    EXPECT_EQ(k.CheckProjectIds(), -503);
    responder.script(2, 41, [&](const V3Request &q) {
        V3Writer w(q.bigEndian, q.sessionId, 0x82, 41);
        w.u16(0xFF7F, 0x301);
        return w.finish();
    });
    EXPECT_EQ(k.CheckProjectIds(), -1);
}

// ---- lists ----

TEST_P(Moni, ByteCodes)
{
    PlcSymbolDesc far;
    // 0x12345 does not fit in 16 bits, so the long form is used, with the offset as the four bytes
    // 45 23 01 00. The offset 0x10 below gets the short form with two bytes. That makes 8 against
    // 6 bytes for reading and 30 against 28 for writing. These functions are static and know no
    // controller, so the code is the same in both runs.
    far.ulOffset = 0x12345;
    far.usRefId = 2;
    uint8_t code[32];
    uint32_t n = V3SimKind::MONIReadByteCode(&far, code);
    EXPECT_EQ(Bytes(code, code + n), (Bytes{0x03, 0x45, 0x23, 0x01, 0x00, 0x06, 0x02, 0x00}));
    n = V3SimKind::MONIWriteByteCode(&far, code);
    EXPECT_EQ(Bytes(code, code + n),
        (Bytes{0x15, 0x0C, 0x00, 0x03, 0x45, 0x23, 0x01, 0x00, 0x06, 0x02, 0x17, 0x0C, 0x09, 0x04, 0x1B, 0x06,
            0x00, 0x01, 0x00, 0x00, 0x17, 0x04, 0x09, 0x04, 0x17, 0x08, 0x09, 0x04, 0x04, 0x00}));
    PlcSymbolDesc near;
    near.ulOffset = 0x10;
    near.usRefId = 1;
    n = V3SimKind::MONIReadByteCode(&near, code);
    EXPECT_EQ(Bytes(code, code + n), (Bytes{0x02, 0x10, 0x00, 0x06, 0x01, 0x00}));
    EXPECT_EQ(V3SimKind::MONIWriteByteCode(&near, code), 28u);

    // The read entries of a 1-, 2-, 4- and 8-byte variable at positions 0 to 3.
    V3SimKind &k = loaded();
    char *names[] = {name("App.b"), name("App.i"), name("App.d"), name("App.l")};
    long r = -9;
    HVARLIST h = k.DefineVarList(names, 4, 0, 0, &r);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(k.SendVarList(h, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 0, nullptr), 0);
    const V3Request req = sent(k, 27, 1).back();
    const ctlsim::V3Tag *entries = req.find(2);
    ASSERT_NE(entries, nullptr);
    // Reads a 16-bit number of the entry list in the controller's byte order, since the entries,
    // unlike the byte code, follow it.
    auto u16 = [&](size_t at) {
        const Bytes &c = entries->content;
        return big() ? uint16_t(c[at] << 8 | c[at + 1]) : uint16_t(c[at] | c[at + 1] << 8);
    };
    // An entry starts with a word that holds the list position in its low bits and the size in its
    // top two: 0x4000 for 1 byte, 0x8000 for 2, 0xC000 for 4. Then come the code length, 6, and
    // the code, so entries are 10 bytes apart: 0, 10, 20, 30. The 8-byte variable at position 3
    // has no such mark and carries its size in 32 bits before the length, which moves that to 36.
    EXPECT_EQ(u16(0), 0x4000);
    EXPECT_EQ(u16(2), 6);
    EXPECT_EQ(u16(10), 0x8001);
    EXPECT_EQ(u16(20), 0xC002);
    EXPECT_EQ(u16(30), 3);
    // The two halves are read separately; in big endian the first one is the upper half.
    const uint32_t size = big() ? uint32_t(u16(32)) << 16 | u16(34) : uint32_t(u16(34)) << 16 | u16(32);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(u16(36), 6);
    const ctlsim::V3Tag *session = req.find(1);
    ASSERT_NE(session, nullptr);
    // After the first four bytes the session tag repeats the data GUID, which ties the read to the
    // application the symbols were made for.
    EXPECT_EQ(Bytes(session->content.begin() + 4, session->content.end()), Bytes(16, 0xD1));
    EXPECT_EQ(k.DeleteVarList(h, 0), 0);
}

TEST_P(Moni, ReadsAndWritesTheControllersMemory)
{
    V3SimKind &k = loaded();
    // Offsets of the fixture: b at 16, i at 18, d at 20 and l at 24 in area 1; far sits in area 2
    // at an offset beyond 16 bits, so both forms of the byte code are run.
    poke(1, 16, {0x5A});
    poke(1, 18, controller(0xBEEF, 2));
    poke(1, 20, controller(0x12345678, 4));
    poke(1, 24, controller(0x0102030405060708ull, 8));
    poke(2, 0x12345, controller(0xCAFEF00D, 4));
    char *names[] = {name("App.b"), name("App.i"), name("App.d"), name("App.l"), name("App.far"), name("App.arr[1]")};
    long r = -9;
    // The flag 0x1 asks for write access when the list is defined; the writes further down need
    // it.
    HVARLIST h = k.DefineVarList(names, 6, 0, 0x1, &r);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(r, 0);
    int bSync = 0;
    ASSERT_EQ(k.SendVarList(h, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, &bSync, 0, nullptr), 0);
    EXPECT_EQ(bSync, 1);
    PlcVarValue **v = nullptr;
    uint32_t n = 0;
    ASSERT_EQ(k.GetValues(h, &v, &n), 0);
    ASSERT_EQ(n, 6u);
    uint16_t i16 = 0;
    uint32_t i32 = 0, far = 0;
    uint64_t i64 = 0;
    // Values are copied out with memcpy, as byData is a byte buffer. The same numbers are expected
    // in both runs, so the object has already converted them to the host's order.
    std::memcpy(&i16, v[1]->byData, 2);
    std::memcpy(&i32, v[2]->byData, 4);
    std::memcpy(&i64, v[3]->byData, 8);
    std::memcpy(&far, v[4]->byData, 4);
    EXPECT_EQ(v[0]->byData[0], 0x5A);
    EXPECT_EQ(i16, 0xBEEF);
    EXPECT_EQ(i32, 0x12345678u);
    EXPECT_EQ(i64, 0x0102030405060708ull);
    EXPECT_EQ(far, 0xCAFEF00Du);
    for (uint32_t i = 0; i < n; i++)
        EXPECT_EQ(v[i]->bQuality, 1);

    // A write converts a copy: the caller's bytes stay as they were.
    uint32_t d = 0x11223344;
    uint8_t b = 7;
    uint16_t s = 0x0A0B, e = 0x0C0D;
    uint64_t l = 0x1112131415161718ull;
    uint32_t f = 0xA1B2C3D4;
    unsigned char *values[] = {&b, reinterpret_cast<unsigned char *>(&s), reinterpret_cast<unsigned char *>(&d),
        reinterpret_cast<unsigned char *>(&l), reinterpret_cast<unsigned char *>(&f),
        reinterpret_cast<unsigned char *>(&e)};
    uint32_t sizes[] = {1, 2, 4, 8, 4, 2};
    ASSERT_EQ(k.WriteVarList(h, 6, values, sizes), 0);
    EXPECT_EQ(d, 0x11223344u);
    EXPECT_EQ(l, 0x1112131415161718ull);
    EXPECT_EQ(peek(1, 20, 4), controller(0x11223344, 4));
    EXPECT_EQ(peek(1, 24, 8), controller(0x1112131415161718ull, 8));
    EXPECT_EQ(peek(2, 0x12345, 4), controller(0xA1B2C3D4, 4));
    // The second array element, two bytes at offset 54.
    EXPECT_EQ(peek(1, 54, 2), controller(0x0C0D, 2));
    EXPECT_EQ(peek(1, 16, 1), Bytes{7});

    // Sizes and counts that do not match, and names by themselves.
    uint32_t wrong[] = {1, 2, 2, 8, 4, 2};
    EXPECT_EQ(k.WriteVarList(h, 6, values, wrong), -527);
    EXPECT_EQ(k.WriteVarList(h, 5, values, sizes), -527);
    char *byName[] = {name("App.d")};
    unsigned char *one[] = {reinterpret_cast<unsigned char *>(&f)};
    EXPECT_EQ(k.WriteVars(byName, 1, one, nullptr), 0);
    EXPECT_EQ(peek(1, 20, 4), controller(0xA1B2C3D4, 4));
    char *readOnly[] = {name("App.ro")};
    EXPECT_EQ(k.WriteVars(readOnly, 1, one, nullptr), -525);
    EXPECT_EQ(k.DeleteVarList(h, 0), 0);
}

TEST_P(Moni, ListArgumentsAndAccess)
{
    V3SimKind &k = loaded();
    std::vector<std::string> many(20000, "App.b");
    std::vector<char *> ptrs;
    // The pointers refer into the strings of many, which must neither change nor go away while
    // they are used.
    for (auto &s : many)
        ptrs.push_back(&s[0]);
    long r = 0;
    EXPECT_EQ(k.DefineVarList(ptrs.data(), 20000, 0, 0, &r), nullptr);
    EXPECT_EQ(r, -517);
    EXPECT_EQ(k.DefineVarList(nullptr, 1, 0, 0, &r), nullptr);
    EXPECT_EQ(r, -517);

    char *ro[] = {name("App.ro")};
    // A read-only variable is refused at definition when write access is asked for. Without the
    // flag the list is made, and the refusal comes at the write instead.
    EXPECT_EQ(k.DefineVarList(ro, 1, 0, 0x1, &r), nullptr);
    EXPECT_EQ(r, -525);
    HVARLIST h = k.DefineVarList(ro, 1, 0, 0, &r);
    ASSERT_NE(h, nullptr);
    int16_t value = 1;
    unsigned char *values[] = {reinterpret_cast<unsigned char *>(&value)};
    EXPECT_EQ(k.WriteVarList(h, 1, values, nullptr), -525);

    char *unknown[] = {name("App.b"), name("App.nothing")};
    // One unknown name fails the whole definition, even though the other one is known.
    EXPECT_EQ(k.DefineVarList(unknown, 2, 0, 0, &r), nullptr);
    EXPECT_EQ(r, 16);

    // Additions up to the limit only; a null list is refused.
    PlcVarValue **v = nullptr;
    // The list already holds one variable, so 16382 more would make 16383 and are refused, while
    // 16381 more fill it to exactly 16382. The refused call must leave the list as it was, or the
    // second would not fit.
    EXPECT_EQ(k.AddVarsToVarList(h, ptrs.data(), 16382, &v), -517);
    EXPECT_EQ(k.AddVarsToVarList(h, ptrs.data(), 16381, &v), 0);
    std::vector<uint32_t> lengths(16382, 9);
    // Lengths are stored at the index of the variable in the list: 16379 keeps its 9, while 16381
    // receives the single byte of App.b.
    EXPECT_EQ(k.GetValueLengths(h, lengths.data(), 3, 16380), 0);
    EXPECT_EQ(lengths[16379], 9u);  // untouched below the start
    EXPECT_EQ(lengths[16381], 1u);
    EXPECT_EQ(k.AddVarsToVarList(nullptr, ptrs.data(), 1, &v), -517);
    EXPECT_EQ(k.RemoveVarsFromVarList(nullptr, nullptr, 1, &v), -517);
    EXPECT_EQ(k.WriteVarList(nullptr, 1, values, nullptr), -517);
    // Index 0 is App.ro, with which the list was defined; 16381 variables remain.
    uint32_t first[] = {0};
    EXPECT_EQ(k.RemoveVarsFromVarList(h, first, 1, &v), 0);  // the read-only one is gone
    uint32_t count = 0;
    EXPECT_EQ(k.GetValues(h, &v, &count), 0);
    EXPECT_EQ(count, 16381u);
    EXPECT_EQ(k.GetChangedValues(h, nullptr, &v, &count, nullptr, nullptr), -2);
    EXPECT_EQ(k.DeleteVarList(h, 0), 0);
    EXPECT_EQ(k.DeleteVarList(nullptr, 0), -517);
}

TEST_P(Moni, ReadsContinueAndRefuseStrangeReplies)
{
    V3SimKind &k = loaded();
    poke(1, 24, controller(99, 8));
    char *names[] = {name("App.b"), name("App.i"), name("App.d"), name("App.l")};
    long r = 0;
    HVARLIST h = k.DefineVarList(names, 4, 0, 0, &r);
    ASSERT_NE(h, nullptr);
    // Error 8 after some values: the read goes on at the next position.
    responder.moniMaxValues = 2;
    // The responder now gives two values per reply, so four variables need exactly two requests.
    // The count is a difference because requests of this service accumulate.
    const size_t before = sent(k, 27, 1).size();
    EXPECT_EQ(k.SendVarList(h, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 0, nullptr), 0);
    EXPECT_EQ(sent(k, 27, 1).size() - before, 2u);
    PlcVarValue **v = nullptr;
    uint32_t n = 0;
    ASSERT_EQ(k.GetValues(h, &v, &n), 0);
    uint64_t l = 0;
    std::memcpy(&l, v[3]->byData, 8);
    EXPECT_EQ(l, 99u);
    EXPECT_EQ(v[3]->bQuality, 1);
    // Error 8 before any value, and the other errors.
    const struct
    {
        uint32_t error;
        long result;
    } errors[] = {{8, -402}, {7, -528}, {11, -544}, {3, -1}};
    // Takes the limit away, so that each error below comes without any value before it. Error 8
    // with no progress then has to end as -402, since asking again at the same position would go
    // on without end.
    responder.moniMaxValues = 0;
    for (const auto &e : errors) {
        responder.moniError = e.error;
        EXPECT_EQ(k.SendVarList(h, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 0, nullptr), e.result) << e.error;
    }
    responder.moniError = 0;
    // Another reply than the service's is a failure, on reading and on writing.
    responder.script(27, 1, [](const V3Request &q) {
        // The group is right, 0x9B for 27, but the service number is not the one requested. The
        // write case below turns it around: service 2 under the group byte 0x89.
        V3Writer w(q.bigEndian, q.sessionId, 0x9B, 7);
        return w.finish();
    });
    EXPECT_EQ(k.SendVarList(h, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 0, nullptr), -1);
    responder.script(27, 2, [](const V3Request &q) {
        V3Writer w(q.bigEndian, q.sessionId, 0x89, 2);
        return w.finish();
    });
    uint8_t b = 1;
    uint16_t s = 2;
    uint32_t d = 3;
    uint64_t q = 4;
    unsigned char *values[] = {&b, reinterpret_cast<unsigned char *>(&s), reinterpret_cast<unsigned char *>(&d),
        reinterpret_cast<unsigned char *>(&q)};
    EXPECT_EQ(k.WriteVarList(h, 4, values, nullptr), -1);
    // Values that reach past the tag are not taken.
    responder.script(27, 1, [](const V3Request &q2) {
        V3Writer w(q2.bigEndian, q2.sessionId, 0x9B, 1);
        w.u32(65, 0);
        w.unpadded(64, Bytes{0x03, 0x00, 0x01});
        return w.finish();
    });
    // The call still reports success; only the quality shows that no value was taken. It drops to
    // 0 although the earlier read had left it at 1, so a caller has to look at it for each
    // variable.
    EXPECT_EQ(k.SendVarList(h, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 0, nullptr), 0);
    ASSERT_EQ(k.GetValues(h, &v, &n), 0);
    EXPECT_EQ(v[3]->bQuality, 0);
    EXPECT_EQ(k.DeleteVarList(h, 0), 0);
}

TEST_P(Moni, FullRequestsGoOnInTheNext)
{
    dir.write("App.xml", fixtureText("monitoring.xml"));
    // Same steps as loaded(), but with a 160-byte buffer. Twelve read entries of 10 bytes are 120
    // bytes on their own, and the rest of the request no longer fits beside them.
    V3SimKind &k = kind(true, "", 160);
    ASSERT_EQ(k.LoadSymbols(), 0);
    std::vector<char *> names(12, name("App.d"));
    // The last variable differs from the others in type and value, so a request that resumed at
    // the wrong position would be noticed at the end of the list.
    names[11] = name("App.i");
    poke(1, 20, controller(0x01020304, 4));
    poke(1, 18, controller(0x0506, 2));
    long r = 0;
    HVARLIST h = k.DefineVarList(names.data(), 12, 0, 0, &r);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(k.SendVarList(h, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, nullptr, 0, nullptr), 0);
    EXPECT_GE(sent(k, 27, 1).size(), 2u);
    PlcVarValue **v = nullptr;
    uint32_t n = 0;
    ASSERT_EQ(k.GetValues(h, &v, &n), 0);
    uint32_t d = 0;
    std::memcpy(&d, v[10]->byData, 4);
    EXPECT_EQ(d, 0x01020304u);
    uint16_t i = 0;
    std::memcpy(&i, v[11]->byData, 2);
    EXPECT_EQ(i, 0x0506);
    // Writes of 36 bytes each: a few per request.
    std::vector<uint32_t> d32(12, 0x0A0B0C0D);
    std::vector<unsigned char *> values;
    for (auto &x : d32)
        values.push_back(reinterpret_cast<unsigned char *>(&x));
    uint16_t last = 0x7777;
    values[11] = reinterpret_cast<unsigned char *>(&last);
    ASSERT_EQ(k.WriteVarList(h, 12, values.data(), nullptr), 0);
    // Twelve writes of 36 bytes are 432 bytes, and 160 bytes hold at most four, so three requests
    // are the minimum. The exact count of 12 writes shows that none was dropped or repeated at a
    // boundary.
    EXPECT_GE(sent(k, 27, 2).size(), 3u);
    EXPECT_EQ(responder.moniWrites, 12u);
    EXPECT_EQ(peek(1, 18, 2), controller(0x7777, 2));
    EXPECT_EQ(k.DeleteVarList(h, 0), 0);
}

// ---- text helpers ----

TEST(MoniText, GetLineAndGetVersion)
{
    // Has no terminating zero, so only the length of 7 passed to getLine bounds the reading.
    const char buf[] = {'a', 'b', '\r', '\n', 'c', 'd', '\n'};
    char line[16];
    // The result is the position to go on from, and 0 means no line. Here the line feed is at
    // index 3, so 4 comes back, and the carriage return is left out of the text.
    EXPECT_EQ(CPLCComBase3::getLine(buf, 0, 7, line, sizeof(line)), 4);
    EXPECT_STREQ(line, "ab");
    EXPECT_EQ(CPLCComBase3::getLine(buf, 4, 7, line, sizeof(line)), 7);
    EXPECT_STREQ(line, "cd");
    EXPECT_EQ(CPLCComBase3::getLine(buf, 7, 7, line, sizeof(line)), 0);
    // A long line goes in pieces, none of it skipped; no line feed, no line.
    EXPECT_EQ(CPLCComBase3::getLine(buf, 0, 7, line, 2), 1);
    EXPECT_STREQ(line, "a");
    EXPECT_EQ(CPLCComBase3::getLine(buf, 1, 7, line, 2), 2);
    EXPECT_STREQ(line, "b");
    EXPECT_EQ(CPLCComBase3::getLine(buf, 2, 7, line, 2), 4);
    EXPECT_STREQ(line, "");
    // Without a line feed the rest of the text is not delivered, so a last line that lacks one is
    // not seen.
    EXPECT_EQ(CPLCComBase3::getLine("xyz", 0, 3, line, sizeof(line)), 0);
    EXPECT_EQ(CPLCComBase3::getLine(buf, 0, 7, line, 0), 0);
    // One byte per part: 3, 5, 16 and 0 become 03 05 10 00. Fewer than four parts give 0, the same
    // as a null text.
    EXPECT_EQ(CPLCComBase3::getVersion("3.5.16.0"), 0x03051000u);
    EXPECT_EQ(CPLCComBase3::getVersion("3.5"), 0u);
    // Parts are not limited to a byte: 256 in the third place is 0x10000 and turns the 2 before it
    // into a 3.
    EXPECT_EQ(CPLCComBase3::getVersion("1.2.256.0"), 0x01030000u);  // spills over
    EXPECT_EQ(CPLCComBase3::getVersion(nullptr), 0u);
}

} // namespace
