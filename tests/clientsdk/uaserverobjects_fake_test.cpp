// The server object proxies against scripted answers of the fake stack: an Uncertain
// or malformed open, a Read of another type, a trust list file that is empty or
// never ends, a write that fails half-way, and an update with two outputs.

#include <clientsdk/uafileobject.h>
#include <clientsdk/uaserverconfigurationobject.h>
#include <clientsdk/uasession.h>
#include <clientsdk/uatrustlistobject.h>

#include "fakesession.h"

#include <uabase/uaplatformsetup.h>
#include <uafake/uafake.h>
#include <uastack/opcua_memory.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <map>
#include <memory>
#include <vector>

using namespace UaClientSdk;

namespace {

// The defaults, Good without outputs, are what a script gives back for a method it does not
// handle, such as Close or a successful Write.
struct MethodAnswer
{
    OpcUa_StatusCode status = OpcUa_Good;
    std::vector<UaVariant> outputs;
};

typedef std::function<MethodAnswer(const OpcUa_CallMethodRequest&)> MethodScript;

UaVariant uint32(OpcUa_UInt32 value)
{
    UaVariant v;
    v.setUInt32(value);
    return v;
}

// A length of 0 is allowed and gives a ByteString without content, which the empty trust list row
// uses.
UaVariant bytes(size_t length, OpcUa_Byte fill = 0x41)
{
    std::vector<OpcUa_Byte> data(length, fill);
    UaByteString b(OpcUa_Int32(length), data.data());
    UaVariant v;
    v.setByteString(b, true);
    return v;
}

UaVariant boolean(bool value)
{
    UaVariant v;
    v.setBool(value ? OpcUa_True : OpcUa_False);
    return v;
}

// Looks at the numeric identifier only and ignores the namespace. An id of another kind becomes 0,
// which no script here handles.
OpcUa_UInt32 methodOf(const OpcUa_CallMethodRequest& call)
{
    return call.MethodId.IdentifierType == OpcUa_IdentifierType_Numeric ? call.MethodId.Identifier.Numeric : 0;
}

// SetUp installs one responder for Call requests that passes the call to script and records its
// method id. A test sets script before its first call and afterwards checks methods for what was
// sent and in which order.
class ServerObjectsFakeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        uafake::reset();
        // Capture starts before the session opens and stops last in TearDown, so lines from
        // opening and closing the session fall within it.
        qvtest::startTraceCapture(trace);
        ASSERT_EQ(qvtest::openFakeSession(state), OpcUa_Good);
        session.reset(new UaSession(state));
        uafake::respond(&OpcUa_CallRequest_EncodeableType, [this](const uafake::Request& request) {
            const OpcUa_CallMethodRequest& call = request.as<OpcUa_CallRequest>().MethodsToCall[0];
            // The id is recorded before the script runs, so a call that is answered with an error
            // still appears in methods.
            methods.push_back(methodOf(call));
            // script is looked up at call time, which lets a test replace it between rows. Calling
            // an empty std::function throws, so it must be set by then.
            const MethodAnswer answer = script(call);
            auto* response = uafake::create<OpcUa_CallResponse>(&OpcUa_CallResponse_EncodeableType);
            response->NoOfResults = 1;
            response->Results =
                static_cast<OpcUa_CallMethodResult*>(OpcUa_Memory_Alloc(sizeof(OpcUa_CallMethodResult)));
            // The allocated memory is not initialised. This gives the result a valid empty state
            // before single fields are set, and for an answer without outputs the array stays
            // null.
            OpcUa_CallMethodResult_Initialize(&response->Results[0]);
            response->Results[0].StatusCode = answer.status;
            const OpcUa_Int32 n = OpcUa_Int32(answer.outputs.size());
            response->Results[0].NoOfOutputArguments = n;
            if (n > 0) {
                response->Results[0].OutputArguments =
                    static_cast<OpcUa_Variant*>(OpcUa_Memory_Alloc(size_t(n) * sizeof(OpcUa_Variant)));
                // The response needs its own copies, because answer is destroyed when this handler
                // returns.
                for (OpcUa_Int32 i = 0; i < n; ++i)
                    answer.outputs[size_t(i)].copyTo(&response->Results[0].OutputArguments[i]);
            }
            return uafake::Answer::response(&OpcUa_CallResponse_EncodeableType, response);
        });
    }
    void TearDown() override
    {
        // The session goes first, as it was built on state; only then does the fixture release its
        // own hold.
        session.reset();
        state->release();
        qvtest::stopTraceCapture();
    }
    int count(OpcUa_UInt32 method) const
    {
        int n = 0;
        for (OpcUa_UInt32 m : methods)
            n += m == method;
        return n;
    }

    qvtest::TraceRecorder trace;
    UaSessionPrivate* state = nullptr;
    std::unique_ptr<UaSession> session;
    ServiceSettings settings;
    MethodScript script;
    std::vector<OpcUa_UInt32> methods;
};

TEST_F(ServerObjectsFakeTest, UncertainOrMalformedOpenLeavesTheObjectClosed)
{
    struct Row
    {
        const char* name;
        MethodAnswer answer;
        OpcUa_StatusCode result;
    };
    // The first row carries a usable handle 7 and still must not count as open, because the status
    // is Uncertain and not Good. The other rows are Good but break the rule of exactly one output
    // of the right type.
    const Row rows[] = {
        {"uncertain", {OpcUa_UncertainInitialValue, {uint32(7)}}, OpcUa_UncertainInitialValue},
        {"two outputs", {OpcUa_Good, {uint32(7), uint32(8)}}, OpcUa_BadStructureMissing},
        {"no output", {OpcUa_Good, {}}, OpcUa_BadStructureMissing},
        {"handle of another type", {OpcUa_Good, {bytes(3)}}, OpcUa_BadTypeMismatch},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        methods.clear();
        script = [&row](const OpcUa_CallMethodRequest&) { return row.answer; };
        {
            // The block ends the life of file before methods is checked, so a Close sent by the
            // destructor would be noticed.
            UaFileObject file(session.get());
            const UaStatus status = file.open(settings, UaNodeId(1, 2), 1);
            // For this row the table value is just a marker: any bad status will do, while the
            // other rows must match exactly.
            if (row.result == OpcUa_BadTypeMismatch)
                EXPECT_TRUE(status.isBad());
            else
                EXPECT_EQ(status.statusCode(), row.result);
            UaByteString data;
            // Refused on the client side, since the comparison of methods below leaves no room for
            // a Read request.
            EXPECT_EQ(file.read(settings, 10, data).statusCode(), OpcUa_BadInvalidState);
        }
        // Nothing but the open went out, not even a Close from the destructor.
        EXPECT_EQ(methods, std::vector<OpcUa_UInt32>{11580});
    }
    EXPECT_TRUE(trace.contains(
        "Error: UaFileObject::open - number of call output arguments does not match method definition"));
}

TEST_F(ServerObjectsFakeTest, ReadOfAnotherTypeKeepsTheCallersData)
{
    script = [](const OpcUa_CallMethodRequest& call) {
        MethodAnswer answer;
        // The open gets handle 3, and the Read gets a UInt32 where a ByteString is due. Close has
        // no outputs, so they are cleared again for it.
        answer.outputs.push_back(methodOf(call) == 11585 ? uint32(5) : uint32(3));
        if (methodOf(call) == 11583)
            answer.outputs.clear();
        return answer;
    };
    UaFileObject file(session.get());
    ASSERT_TRUE(file.open(settings, UaNodeId(1, 2), 1).isGood());
    // Filled beforehand so that a read which emptied or replaced the caller's buffer would show in
    // the length.
    UaByteString data(3, reinterpret_cast<const OpcUa_Byte*>("abc"));
    EXPECT_EQ(file.read(settings, 10, data).statusCode(), OpcUa_BadStructureMissing);
    EXPECT_EQ(data.length(), 3);
    EXPECT_TRUE(trace.contains("Error: UaFileObject::read - returned argument for data is not a ByteString"));
}

TEST_F(ServerObjectsFakeTest, TrustListFileThatIsEmptyOrNeverEndsIsRefused)
{
    // Taken from the running settings, so the endless row keeps its meaning if the limit is
    // changed.
    const OpcUa_UInt32 limit = OpcUa_UInt32(UaPlatformSetup::effectiveSettings().serializerMaxByteStringLength);
    struct Row
    {
        const char* name;
        size_t chunk; // every Read answers this many bytes, 0: the file is empty
        OpcUa_StatusCode result;
        const char* line;
    };
    const Row rows[] = {
        {"empty", 0, OpcUa_BadStructureMissing,
         "<-- UaTrustListObject::readTrustList [ret=OpcUa_BadStructureMissing] - specifiedLists field not available"},
        {"endless", limit / 3, OpcUa_BadEncodingLimitsExceeded, "trust list longer than"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        methods.clear();
        script = [&row](const OpcUa_CallMethodRequest& call) {
            MethodAnswer answer;
            // The trust list is opened with another method than the plain file open, 12543 in
            // place of 11580, and gets handle 9.
            if (methodOf(call) == 12543)
                answer.outputs.push_back(uint32(9));
            else if (methodOf(call) == 11585)
                answer.outputs.push_back(bytes(row.chunk));
            return answer;
        };
        UaTrustListObject proxy(session.get());
        // The list starts with 3 while the call below asks for 15, so the check for 3 afterwards
        // proves that a failed read leaves the caller's list alone.
        UaTrustListDataType list(3, UaByteStringArray(), UaByteStringArray(), UaByteStringArray(), UaByteStringArray());
        EXPECT_EQ(proxy.readTrustList(settings, UaNodeId(12642, 0), 15, list).statusCode(), row.result);
        EXPECT_EQ(list.getSpecifiedLists(), 3u);
        EXPECT_TRUE(trace.contains(row.line));
        EXPECT_EQ(count(11583), 1); // closed again
    }
}

TEST_F(ServerObjectsFakeTest, FailedSecondWriteClosesWithoutApplying)
{
    int writes = 0;
    script = [&writes](const OpcUa_CallMethodRequest& call) {
        MethodAnswer answer;
        switch (methodOf(call)) {
        case 11580:
            answer.outputs.push_back(uint32(4));
            break;
        case 11588:
            // The first Write succeeds and the second fails, which leaves the file on the server
            // half written.
            if (++writes == 2)
                answer.status = OpcUa_BadOutOfMemory;
            break;
        // Answered with true on purpose: if the proxy went on to this method after the failure,
        // apply would come back true and the checks below would fail.
        case 12546:
            answer.outputs.push_back(boolean(true));
            break;
        }
        return answer;
    };
    // With 1000 bytes per Write, 2500 bytes of certificate need at least three Writes, so the
    // failing second one is not the last.
    std::vector<OpcUa_Byte> big(2500, 0x30);
    UaByteStringArray certificates;
    certificates.create(1);
    UaByteString(OpcUa_Int32(big.size()), big.data()).copyTo(&certificates[0]);
    const UaTrustListDataType list(1, certificates, UaByteStringArray(), UaByteStringArray(), UaByteStringArray());
    UaTrustListObject proxy(session.get());
    // Starts as true, so the false checked below must have been set by the call.
    OpcUa_Boolean apply = OpcUa_True;
    EXPECT_EQ(proxy.writeTrustList(settings, UaNodeId(12642, 0), list, 1000, apply).statusCode(), OpcUa_BadOutOfMemory);
    EXPECT_FALSE(apply);
    // After the failed Write there is no third one. The file is closed with the plain 11583, and
    // 12546 is never sent.
    EXPECT_EQ(methods, (std::vector<OpcUa_UInt32>{11580, 11588, 11588, 11583}));
}

TEST_F(ServerObjectsFakeTest, UpdateWithTwoOutputsLeavesApplyUnchanged)
{
    // Both outputs are true and apply starts false, so taking the first output in spite of the
    // wrong count would be seen.
    script = [](const OpcUa_CallMethodRequest&) { return MethodAnswer{OpcUa_Good, {boolean(true), boolean(true)}}; };
    UaServerConfigurationObject configuration(session.get());
    OpcUa_Boolean apply = OpcUa_False;
    EXPECT_EQ(configuration
                  .updateCertificate(settings, UaNodeId(14156, 0), UaNodeId(12557, 0), UaByteString(),
                                     UaByteStringArray(), "", UaByteString(), apply)
                  .statusCode(),
              OpcUa_BadStructureMissing);
    EXPECT_FALSE(apply);
    EXPECT_TRUE(trace.contains("Error: UaServerConfigurationObject::updateCertificate - number of call output "
                               "arguments does not match method definition"));
    // The default group's trust list costs no request.
    const size_t before = uafake::requests().size();
    EXPECT_EQ(configuration.getTrustListNodeId(UaNodeId()), UaNodeId(12642, 0));
    EXPECT_EQ(uafake::requests().size(), before);
}

} // namespace

namespace {

// A Read still running on another thread when the object goes: the destructor
// closes the file and then waits for the Read before it frees anything.
TEST_F(ServerObjectsFakeTest, DestructorWaitsForACallOfAnotherThread)
{
    script = [](const OpcUa_CallMethodRequest& call) {
        MethodAnswer answer;
        if (methodOf(call) == 11580)
            answer.outputs.push_back(uint32(5));
        else if (methodOf(call) == 11585)
            answer.outputs.push_back(bytes(4));
        return answer;
    };
    auto* file = new UaFileObject(session.get());
    // The open has to finish before the held answer is pushed, or it would take that answer
    // itself.
    ASSERT_TRUE(file->open(settings, UaNodeId(1, 2), 1).isGood());
    // The next Call (the Read) is held until released.
    auto* held = uafake::create<OpcUa_CallResponse>(&OpcUa_CallResponse_EncodeableType);
    held->NoOfResults = 1;
    held->Results = static_cast<OpcUa_CallMethodResult*>(OpcUa_Memory_Alloc(sizeof(OpcUa_CallMethodResult)));
    OpcUa_CallMethodResult_Initialize(&held->Results[0]);
    held->Results[0].NoOfOutputArguments = 1;
    held->Results[0].OutputArguments = static_cast<OpcUa_Variant*>(OpcUa_Memory_Alloc(sizeof(OpcUa_Variant)));
    bytes(4).copyTo(&held->Results[0].OutputArguments[0]);
    uafake::push(&OpcUa_CallRequest_EncodeableType,
                 uafake::Answer::response(&OpcUa_CallResponse_EncodeableType, held).hold());

    std::atomic<bool> readDone{false};
    // Not atomic, unlike the two flags: it is read only after reader.join(), which orders the
    // write before the read.
    UaStatus readStatus;
    std::thread reader([&] {
        // The thread uses its own settings and buffer, so file is the object the two threads
        // contend for.
        ServiceSettings own;
        UaByteString data;
        readStatus = file->read(own, 4, data);
        readDone = true;
    });
    // Makes sure that the Read is under way before the delete starts. Otherwise the object could
    // be gone before the thread calls read.
    ASSERT_TRUE(uafake::waitForHeld(1));
    std::atomic<bool> destroyed{false};
    std::thread destroyer([&] {
        delete file;
        destroyed = true;
    });
    // The Close goes out; the destructor then waits for the held Read.
    for (int i = 0; i < 200 && uafake::requests(&OpcUa_CallRequest_EncodeableType).size() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Gives a destructor that does not wait the time to finish, so that the next check can catch
    // it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(destroyed);
    EXPECT_FALSE(readDone);
    // Lets the held answer through. The Read can then return, and after it the destructor, so both
    // joins come to an end.
    uafake::release();
    reader.join();
    destroyer.join();
    EXPECT_TRUE(readStatus.isGood());
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(count(11583), 1);
}

} // namespace
