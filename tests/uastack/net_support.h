/*
 * Drives a client channel against a server on behalf of tests that derive from ChannelFixture.
 * After SetUp a test calls connect, then openSession, which stores the authentication token that
 * header() puts into later requests such as those of readValue. Channel events reach EventLog
 * through a static callback and are recorded under its mutex, while the test thread counts them or
 * waits for one. TearDown deletes the channel first, then clears the proxy/stub and last the
 * platform layer, since each rests on the next.
 */
#pragma once

// Shared pieces of the channel tests: a fixture with a fresh platform, proxy/stub
// and channel per test, an event recorder, and the anonymous session steps.

#include <uastack/opcua.h>

#include "netclock_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

// The result owns a copy of s. Copying the struct shares that buffer, so exactly one holder may
// clear it: the caller, or the structure it is stored in.
inline OpcUa_String text(const char* s)
{
    OpcUa_String r;
    OpcUa_String_Initialize(&r);
    OpcUa_String_AttachCopy(&r, s);
    return r;
}

// Passed to the channel as callback data, so it must outlive the channel. The mutex guards both
// vectors and the counter; a test that reads them directly while events may still arrive has to
// hold it.
struct EventLog
{
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::pair<OpcUa_Channel_Event, OpcUa_StatusCode>> events;
    // The tokens that events carried in a record of type 1, in order.
    std::vector<OpcUa_ChannelSecurityToken> tokens;
    int malformedArguments = 0;   // NULL, or a token record of another type

    static OpcUa_StatusCode callback(OpcUa_Channel, OpcUa_Void* data, OpcUa_Channel_Event ev, OpcUa_StatusCode status,
                                     const OpcUa_Channel_EventArgument* argument)
    {
        auto* log = static_cast<EventLog*>(data);
        std::lock_guard<std::mutex> lock(log->mutex);
        log->events.emplace_back(ev, status);
        if (argument == nullptr) {
            ++log->malformedArguments;
        } else if (argument->pSecurityToken != nullptr) {
            // An argument without a token record is well formed and adds nothing. The cast below
            // is valid only for type 1, so other types are counted and not read.
            if (argument->pSecurityToken->eTokenType != 1 || argument->pSecurityToken->pToken == nullptr)
                ++log->malformedArguments;
            else
                log->tokens.push_back(*static_cast<const OpcUa_ChannelSecurityToken*>(argument->pSecurityToken->pToken));
        }
        log->cv.notify_all();
        return OpcUa_Good;
    }

    // A snapshot: more events may arrive as soon as the lock is released.
    int count(OpcUa_Channel_Event ev)
    {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (auto& e : events)
            n += e.first == ev;
        return n;
    }

    // Status of the first event of this kind, or OpcUa_Good after the wait.
    bool waitFor(OpcUa_Channel_Event ev, std::chrono::milliseconds timeout, OpcUa_StatusCode* status = nullptr)
    {
        // The log is searched before the first wait, so an event recorded earlier returns at once.
        // Entries are not consumed: a second wait for the same kind finds the first event again
        // instead of a new one. On a time-out the function returns false and leaves *status
        // untouched.
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, timeout, [&] {
            for (auto& e : events)
                if (e.first == ev) {
                    if (status)
                        *status = e.second;
                    return true;
                }
            return false;
        });
    }
};

// What a session on a secured channel adds: the client's certificate in CreateSession
// and its signature over the server's certificate and nonce in ActivateSession.
struct SessionSecurity
{
    std::vector<unsigned char> clientCertificate;
    std::vector<unsigned char> privateKey;   // PKCS#1 or PKCS#8 DER
    // Must be set before the struct goes to openSession, which passes it to strcmp and to the
    // crypto provider.
    const char* policyUri = nullptr;
    // openSession uses this only to pick the endpoint whose policies apply; it does not change the
    // channel's own mode.
    OpcUa_MessageSecurityMode mode = OpcUa_MessageSecurityMode_SignAndEncrypt;
};

class ChannelFixture : public ::testing::Test
{
protected:
    // Shortened layer time; renewal and deadlines run at this fraction.
    virtual std::uint32_t timeScalePerMille() const { return 1000; }
    // Runs after the defaults and the lifetime minimum are set and before the stub is initialised,
    // so an override has the last word on every setting.
    virtual void configure(OpcUa_ProxyStubConfiguration&) {}

    void SetUp() override
    {
        ASSERT_EQ(OpcUa_P_Initialize(), OpcUa_Good);
        OpcUa_ProxyStubConfiguration cfg;
        OpcUa_ProxyStub_InitConfiguration(&cfg);
        cfg.iSecureConnection_MinRevisedSecureChannelLifetime = 1000;
        configure(cfg);
        ASSERT_EQ(OpcUa_ProxyStub_Initialize(&cfg), OpcUa_Good);
        // The scale is in thousandths: 1000 leaves the layer's times as they are, 100 cuts them to
        // a tenth.
        uastack::net::setTimeScalePerMille(timeScalePerMille());
        ASSERT_EQ(OpcUa_Channel_Create(&channel, OpcUa_Channel_SerializerType_Binary), OpcUa_Good);
    }

    void TearDown() override
    {
        // A fatal failure in SetUp skips the test body but still runs TearDown, so the channel may
        // never have been created.
        if (channel) {
            EXPECT_EQ(OpcUa_Channel_Delete(&channel), OpcUa_Good);
        }
        OpcUa_NodeId_Clear(&authToken);
        // The scale is not tied to the channel and would otherwise carry over into tests that do
        // not use this fixture.
        uastack::net::setTimeScalePerMille(1000);
        // A Delete deferred from a channel's own callback frees the channel on its
        // dispatcher's way out; Clear refuses while any channel exists.
        OpcUa_StatusCode cleared = OpcUa_ProxyStub_Clear();
        // Up to 1000 tries 10 ms apart give a deferred Delete about ten seconds. Any result other
        // than OpcUa_BadInvalidState ends the loop at once and is judged below.
        for (int i = 0; i < 1000 && cleared == OpcUa_BadInvalidState; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            cleared = OpcUa_ProxyStub_Clear();
        }
        EXPECT_EQ(cleared, OpcUa_Good);
        EXPECT_EQ(OpcUa_P_Clean(), OpcUa_Good);
    }

    // Connects without security, with the fixture's event log as callback data. The lifetime is
    // only a request; what the server grants ends up in tokenLifetime.
    OpcUa_StatusCode connect(const std::string& url, OpcUa_UInt32 lifetime = 600000)
    {
        OpcUa_String policy = text(OpcUa_SecurityPolicy_None);
        OpcUa_Channel_SecurityToken* token = nullptr;
        const OpcUa_StatusCode s = OpcUa_Channel_Connect(channel, url.c_str(), OpcUa_TransportProfile_UaTcp,
                                                         &EventLog::callback, &events, nullptr, nullptr, nullptr,
                                                         nullptr, &policy, lifetime, OpcUa_MessageSecurityMode_None,
                                                         nullptr, &token, 5000);
        OpcUa_String_Clear(&policy);
        if (OpcUa_IsGood(s)) {
            EXPECT_NE(token, nullptr);
            // EXPECT_NE records a null token but lets the function go on, so the pointer still
            // needs this test before it is followed.
            if (token)
                tokenLifetime = static_cast<OpcUa_ChannelSecurityToken*>(token->pToken)->RevisedLifetime;
        }
        return s;
    }

    // The counter is raised before use, so the first handle is 1, and being atomic it gives
    // concurrent callers different handles. authToken has no such protection: openSession must not
    // run while another thread builds a header. Do not clear the result, as its token shares the
    // fixture's memory.
    OpcUa_RequestHeader header(OpcUa_UInt32 timeoutHint = 10000)
    {
        OpcUa_RequestHeader h;
        OpcUa_RequestHeader_Initialize(&h);
        h.Timestamp = OpcUa_DateTime_UtcNow();
        h.RequestHandle = ++requestHandle;
        h.TimeoutHint = timeoutHint;
        h.AuthenticationToken = authToken;   // borrowed: the call only encodes it
        return h;
    }

    // CreateSession and an anonymous ActivateSession with the raw service calls.
    void openSession(const std::string& url, const SessionSecurity* security = nullptr)
    {
        // A failed ASSERT in here returns from openSession only. The calling test goes on unless
        // it checks HasFatalFailure().
        OpcUa_RequestHeader h = header();
        OpcUa_ResponseHeader rh;
        OpcUa_ApplicationDescription client;
        OpcUa_ApplicationDescription_Initialize(&client);
        client.ApplicationUri = text(security ? "urn:quenvale:test:client" : "urn:quenvale:stacktest");
        client.ApplicationType = OpcUa_ApplicationType_Client;
        OpcUa_String endpoint = text(url.c_str());
        OpcUa_String name = text("stacktest");
        OpcUa_ByteString nonce;
        OpcUa_ByteString_Initialize(&nonce);
        nonce.Length = 32;
        // Comes from the stack's allocator because OpcUa_ByteString_Clear releases it below.
        nonce.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(32));
        std::random_device random;   // the server refuses a nonce it has seen before
        for (int i = 0; i < 32; ++i)
            nonce.Data[i] = OpcUa_Byte(random());
        OpcUa_NodeId sessionId, token;
        OpcUa_Double revisedTimeout = 0;
        OpcUa_ByteString serverNonce, serverCertificate;
        OpcUa_Int32 noOfEndpoints = 0, noOfCerts = 0;
        OpcUa_EndpointDescription* endpoints = nullptr;
        OpcUa_SignedSoftwareCertificate* certs = nullptr;
        OpcUa_SignatureData signature;
        OpcUa_UInt32 maxRequest = 0;
        OpcUa_ByteString clientCertificate;
        OpcUa_ByteString_Initialize(&clientCertificate);
        if (security) {   // borrowed: the call only encodes it
            clientCertificate.Length = OpcUa_Int32(security->clientCertificate.size());
            clientCertificate.Data = const_cast<OpcUa_Byte*>(security->clientCertificate.data());
        }
        ASSERT_EQ(OpcUa_ClientApi_CreateSession(channel, &h, &client, nullptr, &endpoint, &name, &nonce,
                                                security ? &clientCertificate : nullptr,
                                                60000.0, 0, &rh, &sessionId, &token, &revisedTimeout, &serverNonce,
                                                &serverCertificate, &noOfEndpoints, &endpoints, &noOfCerts, &certs,
                                                &signature, &maxRequest),
                  OpcUa_Good);
        // The return value tells whether the call went through; the server's own verdict is in the
        // response header, so both are checked.
        ASSERT_EQ(rh.ServiceResult, OpcUa_Good);
        EXPECT_GT(revisedTimeout, 0.0);
        std::string policyId = "anonymous";
        // Without security all endpoints are searched, otherwise only those with the same mode and
        // policy. The loops do not stop at a match, so the last one wins: matching policies "a"
        // and then "b" give "b". With no match "anonymous" stays.
        for (OpcUa_Int32 i = 0; i < noOfEndpoints; ++i) {
            // Each endpoint names its own policies: take ours.
            if (security
                && (endpoints[i].SecurityMode != security->mode || !endpoints[i].SecurityPolicyUri.strContent
                    || std::strcmp(endpoints[i].SecurityPolicyUri.strContent, security->policyUri) != 0))
                continue;
            for (OpcUa_Int32 k = 0; k < endpoints[i].NoOfUserIdentityTokens; ++k)
                if (endpoints[i].UserIdentityTokens[k].TokenType == OpcUa_UserTokenType_Anonymous
                    && endpoints[i].UserIdentityTokens[k].PolicyId.strContent)
                    policyId = endpoints[i].UserIdentityTokens[k].PolicyId.strContent;
        }
        // Releases the token of an earlier session first. The assignment then hands the new
        // token's memory to the fixture, which is why token, unlike sessionId, is not cleared
        // below.
        OpcUa_NodeId_Clear(&authToken);
        authToken = token;
        OpcUa_SignatureData clientSignature;
        OpcUa_SignatureData_Initialize(&clientSignature);
        if (security) {
            OpcUa_CryptoProvider provider{};
            ASSERT_EQ(OpcUa_CryptoProvider_Create(security->policyUri, &provider), OpcUa_Good);
            // The signed data is the server certificate followed by the server nonce. The order
            // matters, since the server checks the signature over the same sequence.
            std::vector<unsigned char> data(serverCertificate.Data, serverCertificate.Data + serverCertificate.Length);
            // A null ByteString has length -1, which would put the end of the range before its
            // start; max turns that into an empty range.
            data.insert(data.end(), serverNonce.Data, serverNonce.Data + std::max(serverNonce.Length, 0));
            OpcUa_Key key;
            key.Type = 5;
            key.Key.Length = OpcUa_Int32(security->privateKey.size());
            key.Key.Data = const_cast<OpcUa_Byte*>(security->privateKey.data());
            OpcUa_ByteString toSign{OpcUa_Int32(data.size()), data.data()};
            OpcUa_ByteString& sig = clientSignature.Signature;
            // Signing takes two calls. With no buffer yet, the first only reports the length; the
            // second fills the buffer allocated in between. toSign points into data, which must
            // stay unchanged until then.
            ASSERT_EQ(OpcUa_Crypto_AsymmetricSign(&provider, toSign, &key, &sig), OpcUa_Good);
            sig.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(OpcUa_UInt32(sig.Length)));
            ASSERT_EQ(OpcUa_Crypto_AsymmetricSign(&provider, toSign, &key, &sig), OpcUa_Good);
            const OpcUa_CharA* algorithm = nullptr;
            ASSERT_EQ(OpcUa_Crypto_GetSignatureAlgorithmUri(&provider, &algorithm), OpcUa_Good);
            // Stored as a copy, so it stays valid once the provider is deleted.
            clientSignature.Algorithm = text(algorithm);
            OpcUa_CryptoProvider_Delete(&provider);
        }
        // ActivateSession below writes to rh and serverNonce again, so their first contents must
        // be released here.
        OpcUa_ResponseHeader_Clear(&rh);
        OpcUa_NodeId_Clear(&sessionId);
        OpcUa_ByteString_Clear(&serverNonce);
        OpcUa_ByteString_Clear(&serverCertificate);
        // Clears what each element holds before the array itself is freed; the other order would
        // read freed memory.
        for (OpcUa_Int32 i = 0; i < noOfEndpoints; ++i)
            OpcUa_EndpointDescription_Clear(&endpoints[i]);
        OpcUa_Memory_Free(endpoints);
        for (OpcUa_Int32 i = 0; i < noOfCerts; ++i)
            OpcUa_SignedSoftwareCertificate_Clear(&certs[i]);
        OpcUa_Memory_Free(certs);
        OpcUa_SignatureData_Clear(&signature);
        OpcUa_ApplicationDescription_Clear(&client);
        OpcUa_String_Clear(&endpoint);
        OpcUa_String_Clear(&name);
        OpcUa_ByteString_Clear(&nonce);

        OpcUa_ExtensionObject identity;
        OpcUa_ExtensionObject_Initialize(&identity);
        void* body = nullptr;
        ASSERT_EQ(OpcUa_EncodeableObject_CreateExtension(&OpcUa_AnonymousIdentityToken_EncodeableType, &identity,
                                                         &body),
                  OpcUa_Good);
        // The body belongs to identity, so clearing identity at the end releases this string too.
        static_cast<OpcUa_AnonymousIdentityToken*>(body)->PolicyId = text(policyId.c_str());
        // Built anew because the header must now carry the token that CreateSession returned.
        h = header();
        // Stands for the user token's signature; an anonymous identity has nothing to sign with.
        OpcUa_SignatureData empty;
        OpcUa_SignatureData_Initialize(&empty);
        OpcUa_Int32 noOfResults = 0, noOfDiags = 0;
        OpcUa_StatusCode* results = nullptr;
        OpcUa_DiagnosticInfo* diags = nullptr;
        // The result is kept and checked only after the client signature is released, since a
        // failed ASSERT would leave the function before that.
        const OpcUa_StatusCode activated =
            OpcUa_ClientApi_ActivateSession(channel, &h, &clientSignature, 0, nullptr, 0, nullptr, &identity, &empty,
                                            &rh, &serverNonce, &noOfResults, &results, &noOfDiags, &diags);
        OpcUa_SignatureData_Clear(&clientSignature);
        ASSERT_EQ(activated, OpcUa_Good);
        EXPECT_EQ(rh.ServiceResult, OpcUa_Good);
        OpcUa_ResponseHeader_Clear(&rh);
        OpcUa_ByteString_Clear(&serverNonce);
        OpcUa_Memory_Free(results);
        OpcUa_Memory_Free(diags);
        OpcUa_ExtensionObject_Clear(&identity);
    }

    // Reads the Value attribute of one node; the transport result.
    OpcUa_StatusCode readValue(const OpcUa_NodeId& node, OpcUa_DataValue* value, OpcUa_UInt32 timeoutHint = 10000,
                               OpcUa_StatusCode* serviceResult = nullptr)
    {
        OpcUa_RequestHeader h = header(timeoutHint);
        OpcUa_ReadValueId id;
        OpcUa_ReadValueId_Initialize(&id);
        id.NodeId = node;   // borrowed
        id.AttributeId = 13;
        OpcUa_ResponseHeader rh;
        OpcUa_Int32 n = 0, nd = 0;
        OpcUa_DataValue* results = nullptr;
        OpcUa_DiagnosticInfo* diags = nullptr;
        const OpcUa_StatusCode s = OpcUa_ClientApi_Read(channel, &h, 0.0, OpcUa_TimestampsToReturn_Both, 1, &id, &rh,
                                                        &n, &results, &nd, &diags);
        if (serviceResult)
            *serviceResult = rh.ServiceResult;
        // From here on the caller owns an initialised value and clears it. It stays empty if the
        // call fails or does not return exactly one result.
        OpcUa_DataValue_Initialize(value);
        // Copying the struct hands the element's nested memory to the caller, so that element must
        // not be cleared and only the array is freed. In the other branch nobody takes the
        // elements, so they are cleared here.
        if (OpcUa_IsGood(s) && n == 1) {
            *value = results[0];
        } else {
            for (OpcUa_Int32 i = 0; i < n; ++i)
                OpcUa_DataValue_Clear(&results[i]);
        }
        OpcUa_Memory_Free(results);
        OpcUa_Memory_Free(diags);
        OpcUa_ResponseHeader_Clear(&rh);
        return s;
    }

    // Leaves the identifier type as OpcUa_NodeId_Initialize sets it. A numeric id holds no memory,
    // so the result needs no clearing.
    static OpcUa_NodeId numeric(OpcUa_UInt32 id, OpcUa_UInt16 ns = 0)
    {
        OpcUa_NodeId n;
        OpcUa_NodeId_Initialize(&n);
        n.NamespaceIndex = ns;
        n.Identifier.Numeric = id;
        return n;
    }

    // A string NodeId; the caller clears it.
    static OpcUa_NodeId stringId(const char* s, OpcUa_UInt16 ns = 1)
    {
        OpcUa_NodeId n;
        OpcUa_NodeId_Initialize(&n);
        // The type must agree with the union member set below, because clearing the NodeId goes by
        // it to find the string.
        n.IdentifierType = 1;
        n.NamespaceIndex = ns;
        n.Identifier.String = text(s);
        return n;
    }

    OpcUa_Channel channel = nullptr;
    // As a fixture member it lives until after TearDown has deleted the channel, so late callbacks
    // still find it.
    EventLog events;
    // Owned by the fixture: openSession replaces it and TearDown releases it. Requests only borrow
    // it.
    OpcUa_NodeId authToken{};
    std::atomic<OpcUa_UInt32> requestHandle{0};
    // The revised lifetime from the last successful connect, 0 before that.
    OpcUa_UInt32 tokenLifetime = 0;
};

} // namespace nettest
