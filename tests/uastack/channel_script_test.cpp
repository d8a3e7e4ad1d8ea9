// Scripted server traffic over an in-memory socket: the message-layer seeds (see
// fuzz/make_channel_corpus.py) with the outcome each must have. Covers what the
// node-opcua server never sends: abort chunks, unsolicited OPN responses, oversized messages, ERR, CLO, bad
// sequence numbers, unknown request ids, small buffers.

#include "net_support.h"

#include "channel_p.h"

#include <cstring>
#include <fstream>
#include <map>
#include <iterator>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using Ms = std::chrono::milliseconds;

// Collects the completions of the asynchronous requests. The callback appends under the mutex and
// signals, while the test waits on the condition variable until the expected number is there.
struct Outcome
{
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::pair<OpcUa_StatusCode, const OpcUa_EncodeableType*>> results;   // per request: read, publish

    // Completion callback for Read and Publish alike. It takes over the response and deletes it,
    // keeping the status and the type pointer, which is later compared by address with the static
    // type descriptors.
    static OpcUa_StatusCode done(OpcUa_Channel, OpcUa_Void* response, OpcUa_EncodeableType* type, OpcUa_Void* data,
                                 OpcUa_StatusCode status)
    {
        auto* o = static_cast<Outcome*>(data);
        OpcUa_EncodeableObject_Delete(type, &response);
        std::lock_guard<std::mutex> lock(o->mutex);
        o->results.emplace_back(status, type);
        // Signalled with the mutex still held: the waiter cannot see the last result and destroy
        // this stack object until the callback lets go of the lock.
        o->cv.notify_all();
        return OpcUa_Good;
    }
};

// One seed file and the results it must lead to. When connect is bad, the test sends no requests
// and the remaining fields are not looked at.
struct ScriptCase
{
    // Used both as the file name in the corpus directory and as the test name suffix, so it must
    // be unique and contain only letters, digits and underscores.
    const char* seed;
    OpcUa_StatusCode connect;   // result of Connect
    OpcUa_StatusCode read;      // completion status of the Read (request id 2)
    // Null means that the completion must come without a response type, as the failed reads do.
    const OpcUa_EncodeableType* readType;
    OpcUa_StatusCode loss;      // status of event 2
    bool renewed;
};

// Two kinds of failure appear here. For abort_chunk and too_large the Read fails with a status of
// its own and the channel lasts until the stream ends. For rows such as wrong_sequence the channel
// itself is lost: the Read gets the general BadCommunicationError, and the specific reason is in
// the event.
const ScriptCase kScripts[] = {
    {"read_response", OpcUa_Good, OpcUa_Good, &OpcUa_ReadResponse_EncodeableType, OpcUa_BadConnectionClosed, false},
    {"two_chunks", OpcUa_Good, OpcUa_Good, &OpcUa_ReadResponse_EncodeableType, OpcUa_BadConnectionClosed, false},
    {"service_fault", OpcUa_Good, OpcUa_Good, &OpcUa_ReadResponse_EncodeableType, OpcUa_BadConnectionClosed, false},
    {"abort_chunk", OpcUa_Good, 0x80850000, nullptr, OpcUa_BadConnectionClosed, false},
    {"unsolicited_open", OpcUa_Good, OpcUa_BadCommunicationError, nullptr, OpcUa_BadUnknownResponse, false},
    {"close", OpcUa_Good, OpcUa_BadCommunicationError, nullptr, OpcUa_BadSecureChannelClosed, false},
    {"server_error", OpcUa_Good, OpcUa_BadCommunicationError, nullptr, 0x807D0000, false},
    {"unknown_request", OpcUa_Good, OpcUa_BadCommunicationError, nullptr, OpcUa_BadUnknownResponse, false},
    {"wrong_sequence", OpcUa_Good, OpcUa_BadCommunicationError, nullptr, OpcUa_BadSequenceNumberInvalid, false},
    {"truncated", OpcUa_Good, OpcUa_BadCommunicationError, nullptr, OpcUa_BadConnectionClosed, false},
    {"too_large", OpcUa_Good, OpcUa_BadResponseTooLarge, nullptr, OpcUa_BadConnectionClosed, false},
    {"ack_error", 0x80820000, 0, nullptr, 0, false},
    {"small_ack", OpcUa_BadCommunicationError, 0, nullptr, 0, false},
};

class ScriptedServer : public nettest::ChannelFixture, public ::testing::WithParamInterface<ScriptCase>
{
protected:
    // The limit holds for all the rows, so a seed whose Read must succeed has to keep its response
    // within 1000 bytes, while too_large depends on going over it.
    void configure(OpcUa_ProxyStubConfiguration& cfg) override { cfg.iTcpTransport_MaxMessageLength = 1000; }
};

TEST_P(ScriptedServer, EndsAsScripted)
{
    const ScriptCase& c = GetParam();
    std::ifstream in(std::string(CHANNEL_CORPUS_DIR) + "/" + c.seed, std::ios::binary);
    ASSERT_TRUE(in) << c.seed;
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GE(bytes.size(), 2u);
    // A seed starts with a two-byte little-endian length of the handshake part: bytes 0x2C 0x01
    // give 44 + 256 = 300. The casts through uint8_t keep a byte of 0x80 or more from being
    // sign-extended.
    std::size_t first = std::size_t(std::uint8_t(bytes[0])) | std::size_t(std::uint8_t(bytes[1])) << 8;
    int pair[2];
    // pair[0] is handed to the channel; the test keeps pair[1] and closes just that end.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    const int server = pair[1];
    // Discards what the client writes, so that its sends cannot block on a full socket buffer. The
    // loop ends when recv reports end of stream or an error.
    std::thread drain([server] {
        char sink[4096];
        while (::recv(server, sink, sizeof(sink), 0) > 0) {
        }
    });
    // The server's handshake answers are queued before the client connects, so connecting needs no
    // thread that reacts to its messages.
    ASSERT_EQ(::send(server, bytes.data() + 2, first, 0), ssize_t(first));
    const OpcUa_StatusCode s =
        uastack::net::connectOverSocket(channel, pair[0], "opc.tcp://script:4840", 5000, &nettest::EventLog::callback,
                                        &events);
    EXPECT_EQ(s, c.connect) << std::hex << s;
    if (OpcUa_IsGood(s)) {
        // Both completions are awaited inside this block, so no callback still refers to the
        // object when it goes out of scope.
        Outcome outcome;
        OpcUa_RequestHeader h = header();
        OpcUa_ReadValueId id;
        OpcUa_ReadValueId_Initialize(&id);
        id.NodeId = numeric(2258);
        id.AttributeId = 13;
        // The Read has to be the first request, since the seeds answer it by its request id. The
        // rest of the script is sent after both requests have begun, otherwise a response could
        // arrive before its request exists.
        ASSERT_EQ(OpcUa_ClientApi_BeginRead(channel, &h, 0.0, OpcUa_TimestampsToReturn_Both, 1, &id, &Outcome::done,
                                            &outcome),
                  OpcUa_Good);
        ASSERT_EQ(OpcUa_ClientApi_BeginPublish(channel, &h, 0, nullptr, &Outcome::done, &outcome), OpcUa_Good);
        // What follows the prefix and the handshake: a 500-byte seed with a 300-byte handshake
        // leaves 198 bytes.
        const std::size_t rest = bytes.size() - 2 - first;
        ASSERT_EQ(::send(server, bytes.data() + 2 + first, rest, 0), ssize_t(rest));
        ::shutdown(server, SHUT_WR);
        // The write side is now shut down, so a script that ends without an error of its own leads
        // to BadConnectionClosed at end of stream.
        OpcUa_StatusCode loss = OpcUa_Good;
        ASSERT_TRUE(events.waitFor(OpcUa_Channel_Event_Disconnected, Ms(3000), &loss));
        EXPECT_EQ(loss, c.loss) << std::hex << loss;
        std::unique_lock<std::mutex> lock(outcome.mutex);
        ASSERT_TRUE(outcome.cv.wait_for(lock, Ms(3000), [&] { return outcome.results.size() == 2; }));
        // Completions come in arrival order; find the Read's by its type or its failure.
        bool matched = false;
        for (auto& r : outcome.results)
            matched |= r.first == c.read && (c.readType ? r.second == c.readType : r.second == nullptr);
        EXPECT_TRUE(matched) << std::hex << outcome.results[0].first << " " << outcome.results[1].first;
        EXPECT_EQ(events.count(OpcUa_Channel_Event_Renewed), c.renewed ? 1 : 0);
        EXPECT_EQ(events.count(OpcUa_Channel_Event_Disconnected), 1);
    }
    ASSERT_EQ(OpcUa_Channel_Delete(&channel), OpcUa_Good);
    ::shutdown(server, SHUT_RDWR);
    // The shutdown above wakes the blocked recv. The descriptor is closed after the join, so the
    // thread never reads from a number that has been reused.
    drain.join();
    ::close(server);
}
INSTANTIATE_TEST_SUITE_P(Channel, ScriptedServer, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.seed); });


// What the client wrote, split into the bodies of its MSG requests by request id
// (chunks reassembled in order).
std::map<std::uint32_t, std::vector<unsigned char>> requestBodies(const std::vector<unsigned char>& wire)
{
    // Ordered by request id, which lets the caller take the earliest request from the front and
    // the latest from the back.
    std::map<std::uint32_t, std::vector<unsigned char>> bodies;
    const auto get32 = [&](std::size_t at) {
        return std::uint32_t(wire[at]) | std::uint32_t(wire[at + 1]) << 8 | std::uint32_t(wire[at + 2]) << 16
               | std::uint32_t(wire[at + 3]) << 24;
    };
    // Walks the stream message by message, using the size in each header. At least eight bytes
    // must be left for the type and size to be read.
    for (std::size_t at = 0; at + 8 <= wire.size();) {
        const std::uint32_t size = get32(at + 4);
        // A size under eight could stall the loop, and one past the end means a message cut off;
        // both end the walk and keep what was gathered.
        if (size < 8 || at + size > wire.size())
            break;
        // The headers before the body take 24 bytes, with the request id in the last four. The
        // chunk type in the fourth byte is not examined, so intermediate and final chunks are
        // appended alike.
        if (std::memcmp(&wire[at], "MSG", 3) == 0 && size >= 24) {
            auto& body = bodies[get32(at + 20)];
            body.insert(body.end(), wire.begin() + long(at + 24), wire.begin() + long(at + size));
        }
        at += size;
    }
    return bodies;
}

// The body an encoder of its own writes for the request.
std::vector<unsigned char> encodedAlone(const OpcUa_ReadRequest& request)
{
    OpcUa_OutputStream* stream = nullptr;
    OpcUa_Encoder* encoder = nullptr;
    OpcUa_Handle h = nullptr;
    OpcUa_MessageContext ctx;
    OpcUa_MessageContext_Initialize(&ctx);
    std::vector<unsigned char> bytes;
    // Each step runs only if the one before succeeded. Any failure leaves the vector empty, which
    // the size check or the comparison in the test then exposes.
    if (OpcUa_IsGood(OpcUa_MemoryStream_CreateWriteable(0, 0, &stream))
        && OpcUa_IsGood(OpcUa_BinaryEncoder_Create(&encoder))
        && OpcUa_IsGood(encoder->Open(encoder, stream, &ctx, &h))
        && OpcUa_IsGood(encoder->WriteMessage(h, &request, &OpcUa_ReadRequest_EncodeableType))) {
        OpcUa_Byte* data = nullptr;
        OpcUa_UInt32 length = 0;
        OpcUa_Encoder_Close(encoder, &h);
        if (OpcUa_IsGood(OpcUa_MemoryStream_DetachBuffer(stream, &data, &length)))
            bytes.assign(data, data + length);
        // Detaching hands the buffer to this function, so it is freed once its bytes are copied.
        OpcUa_Memory_Free(data);
    }
    // Covers the path where Open succeeded but WriteMessage failed.
    if (h)
        OpcUa_Encoder_Close(encoder, &h);
    OpcUa_Encoder_Delete(&encoder);
    OpcUa_Stream_Delete(&stream);
    return bytes;
}

class ReusedRequestBuffer : public nettest::ChannelFixture
{
protected:
    // Lies between the two name lengths used below: 1000 characters can be encoded, 5000 cannot.
    void configure(OpcUa_ProxyStubConfiguration& cfg) override { cfg.iSerializer_MaxStringLength = 4096; }
};

// The channel encodes every request into the same buffer: a large request, one
// that fails half-way through its encoding, then a small one. The small one
// goes out as its own bytes alone, and the large one whole over its chunks.
TEST_F(ReusedRequestBuffer, CarriesNothingIntoTheNextRequest)
{
    std::ifstream in(std::string(CHANNEL_CORPUS_DIR) + "/read_response", std::ios::binary);
    ASSERT_TRUE(in);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GE(bytes.size(), 2u);
    const std::size_t first = std::size_t(std::uint8_t(bytes[0])) | std::size_t(std::uint8_t(bytes[1])) << 8;
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    const int server = pair[1];
    std::vector<unsigned char> wire;
    // The thread alone touches wire while it runs; the test reads it after the join, so no lock is
    // needed.
    std::thread capture([server, &wire] {
        unsigned char buffer[4096];
        for (ssize_t n; (n = ::recv(server, buffer, sizeof(buffer), 0)) > 0;)
            wire.insert(wire.end(), buffer, buffer + n);
    });
    ASSERT_EQ(::send(server, bytes.data() + 2, first, 0), ssize_t(first));
    ASSERT_EQ(uastack::net::connectOverSocket(channel, pair[0], "opc.tcp://script:4840", 5000,
                                              &nettest::EventLog::callback, &events),
              OpcUa_Good);

    // Builds the nodes to read, with a numeric id for length zero and otherwise a string id of
    // that many characters. The strings belong to the returned elements and are released by clear.
    const auto nodes = [](std::size_t count, std::size_t nameLength) {
        std::vector<OpcUa_ReadValueId> ids(count);
        for (auto& id : ids) {
            OpcUa_ReadValueId_Initialize(&id);
            id.AttributeId = 13;
            if (nameLength == 0) {
                id.NodeId = numeric(2258);
            } else {
                id.NodeId.IdentifierType = OpcUa_IdentifierType_String;
                id.NodeId.NamespaceIndex = 2;
                OpcUa_String_AttachCopy(&id.NodeId.Identifier.String, std::string(nameLength, 'n').c_str());
            }
        }
        return ids;
    };
    const auto clear = [](std::vector<OpcUa_ReadValueId>& ids) {
        for (auto& id : ids)
            OpcUa_ReadValueId_Clear(&id);
    };
    // Sixty names of 1000 characters make over 60000 bytes, enough for several chunks. The names
    // in failing exceed the string limit, and small is a single numeric node.
    std::vector<OpcUa_ReadValueId> large = nodes(60, 1000), failing = nodes(3, 5000), small = nodes(1, 0);
    OpcUa_ReadRequest request;
    OpcUa_ReadRequest_Initialize(&request);
    request.RequestHeader.TimeoutHint = 10000;
    request.TimestampsToReturn = OpcUa_TimestampsToReturn_Both;
    Outcome outcome;
    // Fills the shared request before sending from it, so that encodedAlone can encode the same
    // header and nodes afterwards. The 0.0 has to agree with the age that Initialize left in the
    // request, or the bytes would differ.
    const auto begin = [&](std::vector<OpcUa_ReadValueId>& ids, OpcUa_UInt32 handle) {
        request.RequestHeader.RequestHandle = handle;
        request.NoOfNodesToRead = OpcUa_Int32(ids.size());
        request.NodesToRead = ids.data();
        return OpcUa_ClientApi_BeginRead(channel, &request.RequestHeader, 0.0, request.TimestampsToReturn,
                                         request.NoOfNodesToRead, request.NodesToRead, &Outcome::done, &outcome);
    };
    EXPECT_EQ(begin(large, 1), OpcUa_Good);
    // The reference for the large request is encoded now, before begin points the shared request
    // at other nodes.
    request.NodesToRead = large.data();
    request.NoOfNodesToRead = OpcUa_Int32(large.size());
    request.RequestHeader.RequestHandle = 1;
    const std::vector<unsigned char> largeAlone = encodedAlone(request);
    EXPECT_EQ(begin(failing, 2), OpcUa_BadRequestTooLarge);   // a string above the limit, third of three
    EXPECT_EQ(begin(small, 3), OpcUa_Good);
    const std::vector<unsigned char> smallAlone = encodedAlone(request);
    // The node arrays belong to the vectors, which are cleared separately, so the request lets go
    // of them.
    request.NodesToRead = nullptr;
    request.NoOfNodesToRead = 0;

    // The scripted side never answers these reads, so they are still pending here. Outcome is
    // declared in this scope and therefore outlives the channel that calls into it.
    ASSERT_EQ(OpcUa_Channel_Delete(&channel), OpcUa_Good);
    ::shutdown(server, SHUT_RDWR);
    capture.join();
    ::close(server);
    clear(large);
    clear(failing);
    clear(small);

    const auto sent = requestBodies(wire);
    ASSERT_EQ(sent.size(), 2u);   // the failed request sent nothing
    // Proves that the reference is larger than 24576 bytes, so the comparison really covers a body
    // spread over chunks and not an empty encoding.
    ASSERT_GT(largeAlone.size(), 3 * 8192u);
    // The large request was begun first and has the lowest id, the small one the highest.
    // Comparing inside EXPECT_TRUE prints the two sizes on failure instead of tens of thousands of
    // bytes.
    EXPECT_TRUE(sent.begin()->second == largeAlone) << sent.begin()->second.size() << " " << largeAlone.size();
    EXPECT_TRUE(sent.rbegin()->second == smallAlone) << sent.rbegin()->second.size() << " " << smallAlone.size();
}

} // namespace
