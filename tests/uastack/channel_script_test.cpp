// Scripted server traffic over an in-memory socket: the message-layer seeds (see
// fuzz/make_channel_corpus.py) with the outcome each must have. Covers what the
// node-opcua server never sends: abort chunks, unsolicited OPN responses, oversized messages, ERR, CLO, bad
// sequence numbers, unknown request ids, small buffers.

#include "net_support.h"

#include "channel_p.h"

#include <fstream>
#include <iterator>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using Ms = std::chrono::milliseconds;

struct Outcome
{
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::pair<OpcUa_StatusCode, const OpcUa_EncodeableType*>> results;   // per request: read, publish

    static OpcUa_StatusCode done(OpcUa_Channel, OpcUa_Void* response, OpcUa_EncodeableType* type, OpcUa_Void* data,
                                 OpcUa_StatusCode status)
    {
        auto* o = static_cast<Outcome*>(data);
        OpcUa_EncodeableObject_Delete(type, &response);
        std::lock_guard<std::mutex> lock(o->mutex);
        o->results.emplace_back(status, type);
        o->cv.notify_all();
        return OpcUa_Good;
    }
};

struct ScriptCase
{
    const char* seed;
    OpcUa_StatusCode connect;   // result of Connect
    OpcUa_StatusCode read;      // completion status of the Read (request id 2)
    const OpcUa_EncodeableType* readType;
    OpcUa_StatusCode loss;      // status of event 2
    bool renewed;
};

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
    void configure(OpcUa_ProxyStubConfiguration& cfg) override { cfg.iTcpTransport_MaxMessageLength = 1000; }
};

TEST_P(ScriptedServer, EndsAsScripted)
{
    const ScriptCase& c = GetParam();
    std::ifstream in(std::string(CHANNEL_CORPUS_DIR) + "/" + c.seed, std::ios::binary);
    ASSERT_TRUE(in) << c.seed;
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GE(bytes.size(), 2u);
    std::size_t first = std::size_t(std::uint8_t(bytes[0])) | std::size_t(std::uint8_t(bytes[1])) << 8;
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    const int server = pair[1];
    std::thread drain([server] {
        char sink[4096];
        while (::recv(server, sink, sizeof(sink), 0) > 0) {
        }
    });
    ASSERT_EQ(::send(server, bytes.data() + 2, first, 0), ssize_t(first));
    const OpcUa_StatusCode s =
        uastack::net::connectOverSocket(channel, pair[0], "opc.tcp://script:4840", 5000, &nettest::EventLog::callback,
                                        &events);
    EXPECT_EQ(s, c.connect) << std::hex << s;
    if (OpcUa_IsGood(s)) {
        Outcome outcome;
        OpcUa_RequestHeader h = header();
        OpcUa_ReadValueId id;
        OpcUa_ReadValueId_Initialize(&id);
        id.NodeId = numeric(2258);
        id.AttributeId = 13;
        ASSERT_EQ(OpcUa_ClientApi_BeginRead(channel, &h, 0.0, OpcUa_TimestampsToReturn_Both, 1, &id, &Outcome::done,
                                            &outcome),
                  OpcUa_Good);
        ASSERT_EQ(OpcUa_ClientApi_BeginPublish(channel, &h, 0, nullptr, &Outcome::done, &outcome), OpcUa_Good);
        const std::size_t rest = bytes.size() - 2 - first;
        ASSERT_EQ(::send(server, bytes.data() + 2 + first, rest, 0), ssize_t(rest));
        ::shutdown(server, SHUT_WR);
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
    drain.join();
    ::close(server);
}
INSTANTIATE_TEST_SUITE_P(Channel, ScriptedServer, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.seed); });

} // namespace
