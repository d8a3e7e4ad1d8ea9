// The file object proxy against the test server's FileType objects: the state
// checks that send nothing, the close of the destructor, copies both ways in chunks
// of the server's byte-string limit, and a read-only object refusing writes.

#include <clientsdk/libt.h>
#include <clientsdk/uafileobject.h>
#include <clientsdk/uasession.h>

#include <qvtest/peer.h>
#include <qvtest/tracerecorder.h>
#include <uabase/uaplatformsetup.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace UaClientSdk;

namespace {

// These are the mode bits of the OPC UA Open method: 1 reads, while 6 is 2 (write) plus 4 (erase
// existing). Each kWriteErase open therefore starts from an empty file.
const OpcUa_Byte kRead = 1;
const OpcUa_Byte kWriteErase = 6;

// The Call requests of the service log with the given method id.
int calls(const char* methodId)
{
    // The log is opened afresh and counted from its first line, so the result covers everything
    // logged so far, earlier tests included. Callers compare two counts and don't rely on an
    // absolute one. A log that can't be opened counts as 0.
    std::ifstream in(QV_FILES_SERVICE_LOG);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find("\"name\":\"CallRequest\"") != std::string::npos &&
            line.find(std::string("\"methodId\":\"ns=0;i=") + methodId + "\"") != std::string::npos)
            ++count;
    return count;
}

int allCalls()
{
    std::ifstream in(QV_FILES_SERVICE_LOG);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find("\"name\":\"CallRequest\"") != std::string::npos)
            ++count;
    return count;
}

UaNodeId filesNode(const char* name)
{
    return UaNodeId(UaString((std::string("Files.") + name).c_str()), 1);
}

// The step of 7 shares no factor with 256, so a byte value comes back only after 256 positions:
// index 0 gives 3, 36 gives 255, 37 gives 6. A chunk written at a wrong offset thus shows up,
// unless it is off by a multiple of 256.
UaByteString pattern(int length)
{
    std::vector<OpcUa_Byte> bytes(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        bytes[size_t(i)] = OpcUa_Byte((i * 7 + 3) % 256);
    return UaByteString(length, bytes.data());
}

class FileObjectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        SessionConnectInfo info;
        info.SessionName = "file object test";
        SessionSecurityInfo security;
        ASSERT_TRUE(session.connect(qvtest::peerUrl("QV_PEER_FILES_URL_FILE").c_str(), info, security, nullptr).isGood());
    }
    // GoogleTest runs this even when the ASSERT in SetUp failed, hence the check before
    // disconnecting.
    void TearDown() override
    {
        if (session.isConnected())
            session.disconnect(settings, OpcUa_True);
    }
    // Division binds tighter than &, so this halves the limit and then clears the lowest bit: 4096
    // gives 2048. The even result keeps size * 7 / 2 in the copy test at exactly three and a half
    // chunks.
    OpcUa_Int32 chunk() const { return OpcUa_Int32(session.maxByteStringLength() / 2 & ~1u); }

    UaSession session;
    ServiceSettings settings;
};

TEST_F(FileObjectTest, StateChecksSendNothing)
{
    UaFileObject file(&session);
    const int before = allCalls();
    UaByteString data;
    OpcUa_UInt64 position = 0;
    // No open has happened yet, so the object holds no file handle to send. Each call has to fail
    // locally, which the unchanged request count confirms.
    EXPECT_EQ(file.read(settings, 10, data).statusCode(), OpcUa_BadInvalidState);
    EXPECT_EQ(file.write(settings, pattern(3)).statusCode(), OpcUa_BadInvalidState);
    EXPECT_EQ(file.getPosition(settings, position).statusCode(), OpcUa_BadInvalidState);
    EXPECT_EQ(file.setPosition(settings, 1).statusCode(), OpcUa_BadInvalidState);
    EXPECT_EQ(file.close(settings).statusCode(), OpcUa_BadInvalidState);
    EXPECT_EQ(allCalls(), before);

    ASSERT_TRUE(file.open(settings, filesNode("ReadOnly"), kRead).isGood());
    const int opened = allCalls();
    // A second open on the same object is refused, and the first handle stays usable for the reads
    // below.
    EXPECT_EQ(file.open(settings, filesNode("ReadOnly"), kRead).statusCode(), OpcUa_BadInvalidState);
    EXPECT_EQ(allCalls(), opened);

    // Position moves with the reads and can be set back.
    ASSERT_TRUE(file.read(settings, 100, data).isGood());
    EXPECT_EQ(data.length(), 100);
    ASSERT_TRUE(file.getPosition(settings, position).isGood());
    EXPECT_EQ(position, 100u);
    // The next read asks for 100 bytes and gets 10, so the file ends at 5000. A short read at the
    // end is Good, not an error.
    ASSERT_TRUE(file.setPosition(settings, 4990).isGood());
    ASSERT_TRUE(file.read(settings, 100, data).isGood());
    EXPECT_EQ(data.length(), 10);
    ASSERT_TRUE(file.close(settings).isGood());
    // The successful close put the object back into its initial state, so closing again is refused
    // like a close before any open.
    EXPECT_EQ(file.close(settings).statusCode(), OpcUa_BadInvalidState);
}

TEST_F(FileObjectTest, NotConnectedIsRefusedWithItsTraceLine)
{
    UaSession unconnected;
    qvtest::TraceRecorder trace(qvtest::TraceHook::All);
    LibT::setTraceActive(true);
    UaFileObject file(&unconnected);
    // A null session is accepted by the constructor and gives the same status at open as a session
    // that was never connected.
    UaFileObject none(nullptr);
    const int before = allCalls();
    EXPECT_EQ(file.open(settings, filesNode("ReadOnly"), kRead).statusCode(), OpcUa_BadConnectionClosed);
    EXPECT_EQ(none.open(settings, filesNode("ReadOnly"), kRead).statusCode(), OpcUa_BadConnectionClosed);
    LibT::setTraceActive(false);
    EXPECT_EQ(allCalls(), before);
    EXPECT_TRUE(trace.contains("<-- UaFileObject::open [ret=OpcUa_BadConnectionClosed] - Server not connected"));
}

TEST_F(FileObjectTest, DestroyingAnOpenObjectSendsOneClose)
{
    const int closes = calls("11583");
    {
        UaFileObject file(&session);
        ASSERT_TRUE(file.open(settings, filesNode("ReadOnly"), kRead).isGood());
    }
    // The inner scope ended just above, so the one extra close comes from the destructor. The
    // request has to be in the log by the time the destructor returns.
    EXPECT_EQ(calls("11583"), closes + 1);
    {
        UaFileObject file(&session);
    }
    EXPECT_EQ(calls("11583"), closes + 1);
}

TEST_F(FileObjectTest, CopiesBothWaysInChunks)
{
    // The chunk counts in the table don't depend on this value, but it fixes the chunk at 2048
    // bytes, half of what the server allows.
    ASSERT_EQ(session.maxByteStringLength(), 4096u);
    const OpcUa_Int32 size = chunk();
    struct Case
    {
        OpcUa_Int32 length;
        int chunks;
    };
    // The rows cover no data, a single byte, exactly one chunk, and 7168 bytes, which is three
    // full chunks plus 1024.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{size, 1}, Case{size * 7 / 2, 4}}) {
        SCOPED_TRACE(c.length);
        const UaByteString content = pattern(c.length);
        {
            UaFileObject file(&session);
            ASSERT_TRUE(file.open(settings, filesNode("Writable"), kWriteErase).isGood());
            // For length 0 the loop sends no write at all. The erasing open alone has to remove
            // what the previous row left behind.
            for (OpcUa_Int32 at = 0; at < c.length; at += size) {
                const OpcUa_Int32 n = std::min(size, c.length - at);
                ASSERT_TRUE(file.write(settings, UaByteString(n, content.data() + at)).isGood());
            }
            ASSERT_TRUE(file.close(settings).isGood());
        }
        // Taken after the writing is done, so that the difference below covers the reads of this
        // row only.
        const int reads = calls("11585");
        // This object is left open on purpose of the loop's flow: its destructor sends the close
        // at the end of each row, before the next row opens the file for writing.
        UaFileObject file(&session);
        ASSERT_TRUE(file.open(settings, filesNode("Writable"), kRead).isGood());
        std::string back;
        UaByteString data;
        do {
            ASSERT_TRUE(file.read(settings, size, data).isGood());
            back.append(reinterpret_cast<const char*>(data.data()), size_t(data.length()));
        } while (data.length() > 0);
        EXPECT_EQ(back, std::string(reinterpret_cast<const char*>(content.data()), size_t(c.length)));
        // The extra read is the one that returns no bytes and ends the loop. For 7168 bytes that
        // makes 4 + 1 = 5, and for an empty file 0 + 1 = 1.
        EXPECT_EQ(calls("11585") - reads, c.chunks + 1);
    }
}

TEST_F(FileObjectTest, ReadOnlyObjectRefusesWritingAndStaysClosed)
{
    UaFileObject file(&session);
    const UaStatus status = file.open(settings, filesNode("ReadOnly"), kWriteErase);
    EXPECT_TRUE(status.isBad());
    UaByteString data;
    // The local state error shows that a failed open leaves no handle behind.
    EXPECT_EQ(file.read(settings, 10, data).statusCode(), OpcUa_BadInvalidState);
}

} // namespace
