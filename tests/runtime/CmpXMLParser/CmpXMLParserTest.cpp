// The XML parser wrapper under the real manager: files read whole at creation, parse errors in
// the log with expat's line and code, the document as events when the caller sets no handlers,
// the IEC twin's encoding map (seen through which encoding expat applies), the salt drawn from the
// random source, and parsers still open at shutdown.
#include "CmpXMLParser.h"

#include "CmpEventMgr.h"
#include "SysDir.h"
#include "SysFile.h"

#include "rtstest/CmRuntime.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>

#include <expat.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs the XML parser component under a started component manager and compares what a caller can
// observe: result codes, posted events, direct callbacks and log entries. The callbacks record
// into the globals below, which the fixture clears before each test. A test creates a parser from
// a temporary file or feeds it text in pieces, parses, and compares the recorded sequence with the
// expected one. Events are recorded only after a test has called listen(). The parameterised suite
// at the end goes through the lower-case twin functions and their parameter structs instead.
std::vector<std::string> g_events;
std::vector<void *> g_eventUserData;
int g_randomCalls;
RTS_UI32 g_randomAsked;
bool g_randomFails;

// Flattens each event into one string, so a single vector comparison checks kind, content and
// order together. User data is recorded for start events only.
void onEvent(EventParam *p)
{
    switch (p->EventId) {
    case EVT_XMLStart: {
        auto *e = static_cast<EVTPARAM_CmpXMLStart *>(p->pParameter);
        std::string s = std::string("start:") + e->pcwName;
        // Names and values alternate up to a null name, hence the step of two: x="1" on element a
        // gives "start:a x=1".
        for (const RTS_CWCHAR **a = e->ppcwAttributes; a != nullptr && *a != nullptr; a += 2)
            s += std::string(" ") + a[0] + "=" + a[1];
        g_events.push_back(s);
        g_eventUserData.push_back(e->pUserData);
        EXPECT_EQ(p->usParamId, EVTPARAMID_CmpXMLStart);
        EXPECT_EQ(e->ulFlags, 1u);
        break;
    }
    case EVT_XMLData: {
        auto *e = static_cast<EVTPARAM_CmpXMLData *>(p->pParameter);
        // The text is built from pointer and length, because expat's character data carries no
        // terminator.
        g_events.push_back("data:" + std::string(e->pcwValue, (size_t)e->nValueLen));
        break;
    }
    case EVT_XMLEnd: {
        auto *e = static_cast<EVTPARAM_CmpXMLEnd *>(p->pParameter);
        g_events.push_back(std::string("end:") + e->pcwName);
        break;
    }
    default:
        break;
    }
}

// Stands in for the random source. A failing call is still counted but leaves the buffer and the
// delivered count untouched; a successful one fills the buffer with 0x5A, which a test can
// recognise.
RTS_RESULT testRandom(RTS_UI8 *pBuffer, RTS_UI32 ulCount, RTS_UI32 *pulDelivered)
{
    g_randomCalls++;
    g_randomAsked = ulCount;
    if (g_randomFails)
        return ERR_FAILED;
    memset(pBuffer, 0x5A, ulCount);
    *pulDelivered = ulCount;
    return ERR_OK;
}

std::vector<std::string> g_own;
// Reads the user data as a C string, so a parser using these handlers must be created with a
// null-terminated text as its user pointer.
void ownStart(void *user, const RTS_CWCHAR *name, const RTS_CWCHAR **)
{
    g_own.push_back(std::string(static_cast<const char *>(user)) + ":start:" + name);
}
void ownEnd(void *user, const RTS_CWCHAR *name)
{
    g_own.push_back(std::string(static_cast<const char *>(user)) + ":end:" + name);
}

class XmlParser : public rtstest::CmRuntimeFixture
{
protected:
    void SetUp() override
    {
        g_events.clear();
        g_eventUserData.clear();
        g_own.clear();
        g_randomCalls = 0;
        g_randomAsked = 0;
        g_randomFails = false;
        // Installed before the manager starts, so no parser of the test can draw from another
        // source.
        XMLParserSetRandomSource(testRandom);
        start();
    }
    void TearDown() override
    {
        // Event handles are given back before the base teardown. The random source is reset last,
        // so testRandom stays installed while the base teardown runs.
        closeEvents();
        CmRuntimeFixture::TearDown();
        XMLParserSetRandomSource(nullptr);
    }
    // Kept apart from SetUp because the shutdown test starts the manager a second time. A failed
    // ASSERT here leaves only this helper, not the test that called it.
    void start()
    {
        auto rows = rtstest::coreComponents();
        rows.push_back({"SysFile", SysFile__Entry, 0});
        rows.push_back({"SysDir", SysDir__Entry, 0});
        rows.push_back({"CmpXMLParser", CmpXMLParser__Entry, 0});
        ASSERT_EQ(startCm(rows), (RTS_RESULT)ERR_OK);
    }
    void listen()
    {
        for (RTS_UI32 id : {EVT_XMLStart, EVT_XMLData, EVT_XMLEnd}) {
            RTS_RESULT r = ERR_FAILED;
            RTS_HANDLE h = EventOpen(id, CMPID_CmpXMLParser, &r);
            ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
            ASSERT_EQ(EventRegisterCallbackFunction(h, onEvent, 0), (RTS_RESULT)ERR_OK);
            // Stored only once the callback is registered, so closeEvents() never unregisters one
            // that was not.
            m_events.push_back(h);
        }
    }
    void closeEvents()
    {
        for (RTS_HANDLE h : m_events) {
            EventUnregisterCallbackFunction(h, onEvent);
            EventClose(h);
        }
        m_events.clear();
    }
    RTS_HANDLE create(const std::string &name, const std::string &text, RTS_RESULT *pResult, void *user = nullptr)
    {
        // The path is a temporary that lives until the end of this call, so the pointer is good
        // only while the parser is being created.
        return CreateXMLParser3(dir.write(name, text).c_str(), nullptr, pResult, user);
    }

    rtstest::TempDir dir;
    std::vector<RTS_HANDLE> m_events;
};

TEST_F(XmlParser, WithoutOwnHandlersTheDocumentArrivesAsEventsInOrder)
{
    listen();
    int user = 0;
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE h = create("doc.xml", "<a x=\"1\"><b>hi</b></a>", &r, &user);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(h));
    EXPECT_EQ(ParseXML2(h, 1), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(g_events, (std::vector<std::string>{"start:a x=1", "start:b", "data:hi", "end:b", "end:a"}));
    // Covers the two start events; the comparison above has already ruled out an empty list. Only
    // the address of user matters, not its value.
    for (void *p : g_eventUserData)
        EXPECT_EQ(p, &user);
    EXPECT_EQ(FreeXMLParser(h), (RTS_RESULT)ERR_OK);
}

TEST_F(XmlParser, OwnElementHandlerGetsTheCallbacksAndNoEventIsPosted)
{
    listen();
    char user[] = "u";
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE h = create("doc.xml", "<a><b>text</b></a>", &r, user);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(SetXMLElementHandler(h, ownStart, ownEnd), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(ParseXML2(h, 1), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(g_own, (std::vector<std::string>{"u:start:a", "u:start:b", "u:end:b", "u:end:a"}));
    // No character data handler was set, yet "text" does not appear as a data event either: an own
    // element handler alone is enough to silence the events.
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(FreeXMLParser(h), (RTS_RESULT)ERR_OK);
}

TEST_F(XmlParser, PiecesParsedInTurnWithoutFile)
{
    listen();
    RTS_HANDLE h = CreateXMLParser("");
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(h));
    // The cut lies between two elements, so neither text is split into two data events.
    const char *a = "<r><i>1</i>";
    const char *b = "<i>2</i></r>";
    EXPECT_EQ(ParseXML(h, a, strlen(a), 0), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(ParseXML(h, b, strlen(b), 1), (RTS_RESULT)ERR_OK);
    // One start and one end for r, plus start, data and end for each of the two i elements: 2 + 2
    // * 3 = 8.
    EXPECT_EQ(g_events.size(), 8u);
    EXPECT_EQ(FreeXMLParser(h), (RTS_RESULT)ERR_OK);
}

TEST_F(XmlParser, SyntaxErrorOnLineThreeIsLoggedWithExpatsCode)
{
    RTS_RESULT r = ERR_FAILED;
    std::string path = dir.file("bad.xml");
    // The closing tag c on the third line meets the still open b, which expat reports as a tag
    // mismatch.
    RTS_HANDLE h = create("bad.xml", "<a>\n<b>\n</c>\n</a>\n", &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(ParseXML2(h, 1), (RTS_RESULT)ERR_FAILED);
    // Compared as a prefix of the log text, so the column number that follows is left open.
    std::string want = "Error occurred parsing XML file '" + path + "' [error=" +
                       std::to_string((long)XML_ERROR_TAG_MISMATCH) + "]: line=3column=";
    bool found = false;
    for (const auto &l : log.lines())
        if (l.text.rfind(want, 0) == 0) {
            found = true;
            EXPECT_EQ(l.cmpId, (CMPID)CMPID_CmpXMLParser);
            EXPECT_EQ(l.classId, LOG_ERROR);
            EXPECT_EQ(l.errorId, (RTS_RESULT)1);
            EXPECT_EQ(l.infoId, 0);
        }
    EXPECT_TRUE(found) << want;
    EXPECT_EQ(FreeXMLParser(h), (RTS_RESULT)ERR_OK);
}

TEST_F(XmlParser, CreationRefusesMissingAndEmptyFiles)
{
    // Preset to the opposite of the expected outcome, here and before the second call, so a result
    // that was never written fails the test.
    RTS_RESULT r = ERR_OK;
    EXPECT_EQ(CreateXMLParser2(dir.write("empty.xml", "").c_str(), nullptr, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_NO_OBJECT);
    r = ERR_OK;
    EXPECT_EQ(CreateXMLParser2(dir.file("missing.xml").c_str(), nullptr, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_NO_OBJECT);
}

TEST_F(XmlParser, BadHandlesAndOversizedLengthsAnswerTwo)
{
    RTS_HANDLE h = CreateXMLParser(nullptr);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(h));
    // 1 << 31 is 2147483648, one more than the int length expat takes can hold. The text has only
    // four bytes, so the refusal must come before anything is read.
    EXPECT_EQ(ParseXML(h, "<a/>", (RTS_SIZE)1 << 31, 1), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(ParseXML(h, "<a/>", (RTS_SIZE)-1, 1), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(ParseXML(RTS_INVALID_HANDLE, "<a/>", 4, 1), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(SetXMLElementHandler(nullptr, ownStart, ownEnd), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(SetXMLCharacterDataHandler(RTS_INVALID_HANDLE, nullptr), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(FreeXMLParser(h), (RTS_RESULT)ERR_OK);
    // A freed parser is no longer one.
    EXPECT_EQ(FreeXMLParser(h), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(ParseXML2(h, 1), (RTS_RESULT)ERR_PARAMETER);
}

TEST_F(XmlParser, SaltIsDrawnFromTheRandomSourceAndParsingSurvivesItsFailure)
{
    RTS_HANDLE h = CreateXMLParser(nullptr);
    // Creation alone draws the salt: one request for four bytes, before any text is parsed.
    EXPECT_EQ(g_randomCalls, 1);
    EXPECT_EQ(g_randomAsked, 4u);
    EXPECT_EQ(ParseXML(h, "<a/>", 4, 1), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(FreeXMLParser(h), (RTS_RESULT)ERR_OK);

    g_randomFails = true;
    h = CreateXMLParser(nullptr);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(h));
    EXPECT_EQ(ParseXML(h, "<a/>", 4, 1), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(FreeXMLParser(h), (RTS_RESULT)ERR_OK);
}

TEST_F(XmlParser, RandomNumberRefusesNullArgumentsAndReportsWhatCame)
{
    unsigned char buf[16];
    RTS_SIZE len = sizeof buf;
    EXPECT_EQ(XMLParserGetRandomNumber(nullptr, &len), 0);
    EXPECT_EQ(XMLParserGetRandomNumber(buf, nullptr), 0);
    EXPECT_EQ(XMLParserGetRandomNumber(buf, &len), 1);
    EXPECT_EQ(len, sizeof buf);
    // The last of the 16 bytes shows that the whole buffer was filled, not just its beginning.
    EXPECT_EQ(buf[15], 0x5A);
    g_randomFails = true;
    EXPECT_EQ(XMLParserGetRandomNumber(buf, &len), 0);
}

TEST_F(XmlParser, ParsersStillOpenAtShutdownAreReleasedAndTheComponentStartsAgain)
{
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE h = create("doc.xml", "<a/>", &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    (void)h;
    // The parser is deliberately left open here; its old handle is overwritten below and never
    // used again.
    stopCm();
    start();
    // Registered only after the restart, so the events are opened in the run that parses the
    // second document.
    listen();
    h = create("doc2.xml", "<z/>", &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(ParseXML2(h, 1), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(g_events, (std::vector<std::string>{"start:z", "end:z"}));
    EXPECT_EQ(FreeXMLParser(h), (RTS_RESULT)ERR_OK);
}

// The twin maps four exact encoding names and drops any other; seen through a document that
// declares Latin-1 and holds one Latin-1 byte: only an applied encoding other than Latin-1 fails.
struct EncodingRow
{
    const char *name;
    const char *encoding;
    RTS_RESULT parse;
};

class XmlTwinEncoding : public XmlParser, public ::testing::WithParamInterface<EncodingRow>
{
};

TEST_P(XmlTwinEncoding, MapsTheEncodingText)
{
    const EncodingRow &row = GetParam();
    // In Latin-1 the byte E9 is a letter. In UTF-8 it opens a longer sequence that the following
    // "<" breaks off, and US-ASCII ends at 7F. An encoding handed to expat overrides the one the
    // document declares.
    std::string path = dir.write("latin.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>");
    createxmlparser2_struct p;
    memset(&p, 0, sizeof p);
    // Copying one byte less than the field keeps the zero from memset as terminator, even for a
    // text that is too long.
    strncpy(p.szXMLFileName, path.c_str(), sizeof p.szXMLFileName - 1);
    strncpy(p.szEncoding, row.encoding, sizeof p.szEncoding - 1);
    p.Result = ERR_FAILED;
    createxmlparser2(&p);
    ASSERT_EQ(p.Result, (RTS_RESULT)ERR_OK);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(p.CreateXMLParser2));
    parsexml2_struct q;
    q.hParser = p.CreateXMLParser2;
    q.bIsFinal = 1;
    parsexml2(&q);
    EXPECT_EQ(q.ParseXML2, row.parse);
    freexmlparser_struct f;
    f.hParser = p.CreateXMLParser2;
    freexmlparser(&f);
    EXPECT_EQ(f.FreeXMLParser, (RTS_RESULT)ERR_OK);
}

// "utf-8" differs from the first row only in case: it is dropped, the declared Latin-1 applies and
// the parse succeeds.
const EncodingRow kEncodingRows[] = {
    {"UpperUtf8IsApplied", "UTF-8", ERR_FAILED},
    {"LowerUtf8IsNone", "utf-8", ERR_OK},
    {"Utf16IsApplied", "UTF-16", ERR_FAILED},
    {"Latin1IsApplied", "ISO-8859-1", ERR_OK},
    {"UsAsciiIsApplied", "US-ASCII", ERR_FAILED},
    {"EmptyIsNone", "", ERR_OK},
    {"OtherIsNone", "latin1", ERR_OK},
};

// The row names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, XmlTwinEncoding, ::testing::ValuesIn(kEncodingRows),
                         [](const ::testing::TestParamInfo<EncodingRow> &i) { return std::string(i.param.name); });

} // namespace
