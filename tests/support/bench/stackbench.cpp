#include <qvtest/stackbench.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace qvbench {

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

TestServer::TestServer(const std::vector<std::string>& options)
{
    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error("pipe");
    const std::string parent = std::to_string(::getpid());
    std::vector<std::string> args{"node", QV_SERVER_SCRIPT, "--parent-pid", parent};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execv(QV_NODE_EXECUTABLE, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    FILE* f = ::fdopen(out[0], "r");
    char line[256];
    while (f && std::fgets(line, sizeof(line), f)) {
        if (std::strncmp(line, "READY ", 6) == 0) {
            m_url = line + 6;
            while (!m_url.empty() && (m_url.back() == '\n' || m_url.back() == '\r'))
                m_url.pop_back();
            break;
        }
    }
    if (m_url.empty())
        throw std::runtime_error("the test server did not start");
}

TestServer::~TestServer()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

namespace {

OpcUa_String text(const char* s)
{
    OpcUa_String r;
    OpcUa_String_Initialize(&r);
    OpcUa_String_AttachCopy(&r, s);
    return r;
}

bool secured(const ClientIdentity& client)
{
    return client.privateKey && std::strcmp(client.policyUri, OpcUa_SecurityPolicy_None) != 0;
}

// The client signature over the server's certificate and nonce.
OpcUa_StatusCode sign(const ClientIdentity& client, const OpcUa_ByteString& serverCert,
                      const OpcUa_ByteString& serverNonce, OpcUa_SignatureData* out)
{
    OpcUa_CryptoProvider provider{};
    OpcUa_StatusCode s = OpcUa_CryptoProvider_Create(client.policyUri, &provider);
    if (OpcUa_IsBad(s))
        return s;
    std::vector<unsigned char> data(serverCert.Data, serverCert.Data + std::max(serverCert.Length, 0));
    data.insert(data.end(), serverNonce.Data, serverNonce.Data + std::max(serverNonce.Length, 0));
    OpcUa_ByteString toSign{OpcUa_Int32(data.size()), data.data()};
    // Asked without a buffer, the provider gives the signature's length.
    OpcUa_Crypto_AsymmetricSign(&provider, toSign, const_cast<OpcUa_Key*>(client.privateKey), &out->Signature);
    out->Signature.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(OpcUa_UInt32(out->Signature.Length)));
    s = OpcUa_Crypto_AsymmetricSign(&provider, toSign, const_cast<OpcUa_Key*>(client.privateKey), &out->Signature);
    const OpcUa_CharA* algorithm = nullptr;
    OpcUa_Crypto_GetSignatureAlgorithmUri(&provider, &algorithm);
    out->Algorithm = text(algorithm);
    OpcUa_CryptoProvider_Delete(&provider);
    return s;
}

} // namespace

OpcUa_StatusCode openAnonymousSession(OpcUa_Channel channel, const std::string& url, const ClientIdentity& client,
                                      OpcUa_NodeId* token)
{
    OpcUa_RequestHeader h;
    OpcUa_RequestHeader_Initialize(&h);
    h.TimeoutHint = 10000;
    OpcUa_ApplicationDescription app;
    OpcUa_ApplicationDescription_Initialize(&app);
    OpcUa_String_AttachCopy(&app.ApplicationUri, client.applicationUri);
    app.ApplicationType = OpcUa_ApplicationType_Client;
    OpcUa_String endpoint = text(url.c_str()), name = text("stackbench");
    OpcUa_ByteString nonce;
    nonce.Length = 32;
    nonce.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(32));
    std::random_device random;
    for (int i = 0; i < 32; ++i)
        nonce.Data[i] = OpcUa_Byte(random());
    OpcUa_ResponseHeader rh;
    OpcUa_NodeId sessionId;
    OpcUa_Double timeout;
    OpcUa_ByteString serverNonce, serverCert;
    OpcUa_Int32 ne = 0, nc = 0;
    OpcUa_EndpointDescription* endpoints = nullptr;
    OpcUa_SignedSoftwareCertificate* certs = nullptr;
    OpcUa_SignatureData sig;
    OpcUa_UInt32 maxRequest;
    OpcUa_StatusCode s = OpcUa_ClientApi_CreateSession(channel, &h, &app, nullptr, &endpoint, &name, &nonce,
                                                       secured(client) ? client.certificate : nullptr, 600000.0, 0,
                                                       &rh, &sessionId, token, &timeout, &serverNonce, &serverCert,
                                                       &ne, &endpoints, &nc, &certs, &sig, &maxRequest);
    if (OpcUa_IsGood(s))
        s = rh.ServiceResult;
    // The anonymous policy id of an endpoint under the channel's policy.
    std::string policyId = "anonymous";
    for (OpcUa_Int32 i = 0; i < ne; ++i) {
        const char* uri = endpoints[i].SecurityPolicyUri.strContent;
        if (uri && std::strcmp(uri, client.policyUri) == 0)
            for (OpcUa_Int32 k = 0; k < endpoints[i].NoOfUserIdentityTokens; ++k)
                if (endpoints[i].UserIdentityTokens[k].TokenType == OpcUa_UserTokenType_Anonymous
                    && endpoints[i].UserIdentityTokens[k].PolicyId.strContent)
                    policyId = endpoints[i].UserIdentityTokens[k].PolicyId.strContent;
        OpcUa_EndpointDescription_Clear(&endpoints[i]);
    }
    OpcUa_Memory_Free(endpoints);
    for (OpcUa_Int32 i = 0; i < nc; ++i)
        OpcUa_SignedSoftwareCertificate_Clear(&certs[i]);
    OpcUa_Memory_Free(certs);
    OpcUa_SignatureData_Clear(&sig);
    OpcUa_ResponseHeader_Clear(&rh);
    OpcUa_NodeId_Clear(&sessionId);
    OpcUa_ByteString_Clear(&nonce);
    OpcUa_String_Clear(&endpoint);
    OpcUa_String_Clear(&name);
    OpcUa_ApplicationDescription_Clear(&app);

    OpcUa_SignatureData clientSignature;
    OpcUa_SignatureData_Initialize(&clientSignature);
    if (OpcUa_IsGood(s) && secured(client))
        s = sign(client, serverCert, serverNonce, &clientSignature);
    OpcUa_ByteString_Clear(&serverNonce);
    OpcUa_ByteString_Clear(&serverCert);
    if (OpcUa_IsBad(s)) {
        OpcUa_SignatureData_Clear(&clientSignature);
        return s;
    }

    OpcUa_ExtensionObject identity;
    OpcUa_ExtensionObject_Initialize(&identity);
    void* body = nullptr;
    OpcUa_EncodeableObject_CreateExtension(&OpcUa_AnonymousIdentityToken_EncodeableType, &identity, &body);
    OpcUa_String_AttachCopy(&static_cast<OpcUa_AnonymousIdentityToken*>(body)->PolicyId, policyId.c_str());
    h.AuthenticationToken = *token;
    OpcUa_SignatureData empty;
    OpcUa_SignatureData_Initialize(&empty);
    OpcUa_Int32 nr = 0, nd = 0;
    OpcUa_StatusCode* results = nullptr;
    OpcUa_DiagnosticInfo* diags = nullptr;
    s = OpcUa_ClientApi_ActivateSession(channel, &h, &clientSignature, 0, nullptr, 0, nullptr, &identity, &empty,
                                        &rh, &serverNonce, &nr, &results, &nd, &diags);
    if (OpcUa_IsGood(s))
        s = rh.ServiceResult;
    OpcUa_SignatureData_Clear(&clientSignature);
    OpcUa_ResponseHeader_Clear(&rh);
    OpcUa_ByteString_Clear(&serverNonce);
    OpcUa_Memory_Free(results);
    OpcUa_Memory_Free(diags);
    OpcUa_ExtensionObject_Clear(&identity);
    return s;
}

void closeSession(OpcUa_Channel channel, const OpcUa_NodeId& token)
{
    OpcUa_RequestHeader h;
    OpcUa_RequestHeader_Initialize(&h);
    h.AuthenticationToken = token;
    h.TimeoutHint = 10000;
    OpcUa_ResponseHeader rh;
    OpcUa_ClientApi_CloseSession(channel, &h, OpcUa_True, &rh);
    OpcUa_ResponseHeader_Clear(&rh);
}

bool readValues(OpcUa_Channel channel, const OpcUa_NodeId& token, OpcUa_UInt32 requestHandle,
                const std::vector<OpcUa_ReadValueId>& ids)
{
    OpcUa_RequestHeader h;
    OpcUa_RequestHeader_Initialize(&h);
    h.AuthenticationToken = token;
    h.TimeoutHint = 10000;
    h.RequestHandle = requestHandle;
    OpcUa_ResponseHeader rh;
    OpcUa_Int32 n = 0, nd = 0;
    OpcUa_DataValue* results = nullptr;
    OpcUa_DiagnosticInfo* diags = nullptr;
    const OpcUa_StatusCode s = OpcUa_ClientApi_Read(channel, &h, 0.0, OpcUa_TimestampsToReturn_Neither,
                                                    OpcUa_Int32(ids.size()), ids.data(), &rh, &n, &results, &nd,
                                                    &diags);
    const bool good = OpcUa_IsGood(s) && OpcUa_IsGood(rh.ServiceResult) && n == OpcUa_Int32(ids.size());
    for (OpcUa_Int32 i = 0; i < n; ++i)
        OpcUa_DataValue_Clear(&results[i]);
    OpcUa_Memory_Free(results);
    OpcUa_Memory_Free(diags);
    OpcUa_ResponseHeader_Clear(&rh);
    return good;
}

bool runNodeClient(const std::string& command, const std::function<bool(const char* line)>& accept, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        bool ok = false;
        // Its warnings may share standard output: the figures are the line accepted.
        FILE* p = ::popen(command.c_str(), "r");
        char line[1024];
        while (p && std::fgets(line, sizeof(line), p))
            ok = ok || accept(line);
        if (p)
            ::pclose(p);
        if (ok)
            return true;
    }
    return false;
}

} // namespace qvbench
