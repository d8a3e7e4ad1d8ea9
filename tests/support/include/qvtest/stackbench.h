// Shared pieces of the benchmarks that talk to the node-opcua test server through
// the stack layer: the server process, a session opened with the layer's own calls,
// a Read round trip and the node-opcua anchor clients.
#pragma once

#include <uastack/opcua.h>

#include <functional>
#include <string>
#include <vector>

namespace qvbench {

// CPU seconds of this process: the server paces every client, so rates are counted
// per second of client CPU time rather than of wall-clock time.
double processCpuSeconds();

// The test server started with the given options; it stops with this object.
class TestServer
{
public:
    explicit TestServer(const std::vector<std::string>& options = {});
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;
    const std::string& url() const { return m_url; }
    // The server process, for a test that kills it as a crash would.
    int pid() const { return m_pid; }

private:
    int m_pid = -1;
    std::string m_url;
};

// What a secured session needs to sign the server's certificate and nonce.
struct ClientIdentity
{
    const char* applicationUri = "urn:quenvale:stackbench";
    const char* policyUri = OpcUa_SecurityPolicy_None;
    const OpcUa_ByteString* certificate = nullptr;   // DER; none under policy None
    const OpcUa_Key* privateKey = nullptr;
};

// CreateSession and ActivateSession with an anonymous user over a connected channel.
OpcUa_StatusCode openAnonymousSession(OpcUa_Channel channel, const std::string& url, const ClientIdentity& client,
                                      OpcUa_NodeId* token);
void closeSession(OpcUa_Channel channel, const OpcUa_NodeId& token);

// One synchronous Read; true when every value came back.
bool readValues(OpcUa_Channel channel, const OpcUa_NodeId& token, OpcUa_UInt32 requestHandle,
                const std::vector<OpcUa_ReadValueId>& ids);

// Runs a node-opcua client command until one of its output lines satisfies `accept`
// (the client now and then dies on a socket error of its own).
bool runNodeClient(const std::string& command, const std::function<bool(const char* line)>& accept,
                   int attempts = 3);

} // namespace qvbench
