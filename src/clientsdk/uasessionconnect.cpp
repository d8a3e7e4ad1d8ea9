// Session creation with its checks of the server's answer, activation with the
// user identity, the change of user, and closing the session.

#include <clientsdk/libt.h>
#include <clientsdk/uaclock.h>
#include <clientsdk/uasession.h>

#include "uasession_frame_p.h"
#include "uasession_p.h"

#include <opcua_clientapi.h>
#include <uabase/uauseridentitytoken.h>
#include <uapkicpp/uapkicertificate.h>
#include <uastack/opcua_datetime.h>
#include <uastack/opcua_memory.h>

#include <openssl/rand.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace UaClientSdk {

namespace {

const char* const kPolicyNone = "http://opcfoundation.org/UA/SecurityPolicy#None";
// 30 * 60 s at 10,000,000 ticks a second gives 18,000,000,000. Beyond it takeEndpoints only warns;
// a wrong clock does not end session creation.
const OpcUa_Int64 kClockTolerance = 18000000000LL; // 30 minutes in 100 ns ticks

// The strength of a token policy: its security policy, the algorithm the
// password is encrypted with and the one tokens and the client are signed with.
struct PasswordMode
{
    const char* policy;
    // Null in the first row alone, as is the signature: under None a password is copied as it is
    // and nothing is signed. The code therefore reads both fields only for modes above 0.
    const char* encryption;
    const char* signature;
};
// The row index is the mode used throughout this code and also its rank, since choosePolicy
// prefers the higher index. Keep None first and the rows in rising strength; moving a row changes
// which policy is chosen for a user token.
const PasswordMode kModes[] = {
    {kPolicyNone, nullptr, nullptr},
    {"http://opcfoundation.org/UA/SecurityPolicy#Basic128Rsa15", "http://www.w3.org/2001/04/xmlenc#rsa-1_5",
     "http://www.w3.org/2000/09/xmldsig#rsa-sha1"},
    {"http://opcfoundation.org/UA/SecurityPolicy#Basic256", "http://www.w3.org/2001/04/xmlenc#rsa-oaep",
     "http://www.w3.org/2000/09/xmldsig#rsa-sha1"},
    {"http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256", "http://www.w3.org/2001/04/xmlenc#rsa-oaep",
     "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"},
    {"http://opcfoundation.org/UA/SecurityPolicy#Aes128_Sha256_RsaOaep", "http://www.w3.org/2001/04/xmlenc#rsa-oaep",
     "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"},
    {"http://opcfoundation.org/UA/SecurityPolicy#Aes256_Sha256_RsaPss",
     "http://opcfoundation.org/UA/security/rsa-oaep-sha2-256", "http://opcfoundation.org/UA/security/rsa-pss-sha2-256"},
};
// Must equal the number of rows above. It bounds the search in modeOfPolicy and the range test in
// encryptUserPassword, so a new row stays out of reach until this grows with it.
const int kModeCount = 6;

// The mode of a security policy URI; -1 when unknown or empty.
int modeOfPolicy(const UaString& uri)
{
    // The None URI gives 0 and the Basic256Sha256 URI gives 3. As 0 is a hit, callers test for >=
    // 0 when they mean a known policy and for > 0 when they mean one that signs and encrypts.
    for (int i = 0; i < kModeCount; ++i)
        if (uri == UaString(kModes[i].policy))
            return i;
    return -1;
}

// The signature algorithm a server or client signature carries under a policy.
const char* signatureAlgorithmOf(const UaString& policy)
{
    const int mode = modeOfPolicy(policy);
    // Null for None and for an unknown policy alike; both callers turn it into an empty algorithm
    // string.
    return mode > 0 ? kModes[mode].signature : nullptr;
}

// A peer's signature is verified with the algorithm of the channel's policy, never
// with the one its URI names: servers that name another algorithm (or none) still
// pass when the signature itself verifies, and a named algorithm cannot weaken the
// check. A differing URI is worth a warning.
void traceSignatureAlgorithm(const UaString& policy, const UaString& algorithm)
{
    const char* expected = signatureAlgorithmOf(policy);
    if (algorithm == UaString(expected != nullptr ? expected : ""))
        return;
    LibT::traceWarning("The signature algorithm returned in the server signature does not match the algorithm "
                       "expected for the current security policy (returned: '%s', expected: '%s').",
                       algorithm.toUtf8() ? algorithm.toUtf8() : "", expected != nullptr ? expected : "");
}

std::string toLower(std::string text)
{
    // tolower is defined only for unsigned char values and EOF. Without the cast a byte of 0x80 or
    // more, as in UTF-8 text, would arrive as a negative number where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) { return toLower(a) == toLower(b); }

// The application URI of the returned endpoint with our mode and policy; the one
// the application gave when the server returned none.
std::string serverApplicationUri(const OpcUa_EndpointDescription* endpoints, OpcUa_Int32 count,
                                 OpcUa_MessageSecurityMode mode, const UaString& policy, const UaString& given)
{
    // The first endpoint with our mode and policy decides, even if later ones match too; the given
    // URI is used only when the loop finds none. A null array is not read, whatever the count
    // says.
    for (OpcUa_Int32 i = 0; endpoints != nullptr && i < count; ++i) {
        const OpcUa_EndpointDescription& e = endpoints[i];
        if (e.SecurityMode == mode && UaString(&e.SecurityPolicyUri) == policy) {
            const UaString uri(&e.Server.ApplicationUri);
            return uri.toUtf8() != nullptr ? uri.toUtf8() : "";
        }
    }
    return given.toUtf8() != nullptr ? given.toUtf8() : "";
}

// Plain copies of secrets are wiped before they are freed.
void wipe(void* data, size_t length)
{
    // Writing through volatile keeps the compiler from dropping the stores: the memory is about to
    // be freed and not read again, so a plain memset could be optimised away.
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    while (length-- > 0)
        *p++ = 0;
}

// "a:b::c" in eight full groups; the text unchanged when it is no plain IPv6 form.
std::string expandIpv6(const std::string& host)
{
    std::vector<std::string> head;
    std::vector<std::string> tail;
    // A gap stands for one run of zero groups, so a second one would make the text ambiguous. The
    // second search starts one character further on and so also catches three colons in a row.
    const size_t gap = host.find("::");
    if (gap != std::string::npos && host.find("::", gap + 1) != std::string::npos)
        return host;
    // Splits one side of the gap into groups of one to four hex digits. An empty side is valid,
    // for a text may begin or end with the gap; an empty group, as left by a single trailing
    // colon, is not. A dotted IPv4 tail fails on its dots or its length, so such a text comes back
    // unchanged.
    auto split = [](const std::string& part, std::vector<std::string>& groups) {
        if (part.empty())
            return true;
        size_t start = 0;
        for (;;) {
            const size_t colon = part.find(':', start);
            const std::string group = part.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            if (group.empty() || group.size() > 4)
                return false;
            for (char c : group)
                if (!std::isxdigit(static_cast<unsigned char>(c)))
                    return false;
            groups.push_back(group);
            if (colon == std::string::npos)
                return true;
            start = colon + 1;
        }
    };
    // Without a gap all eight groups must be there. With one, seven at most may be, since the gap
    // has to stand for at least one group.
    if (gap == std::string::npos) {
        if (!split(host, head) || head.size() != 8)
            return host;
    } else if (!split(host.substr(0, gap), head) || !split(host.substr(gap + 2), tail) ||
               head.size() + tail.size() > 7) {
        return host;
    }
    // The zeros go behind the head and before the tail, where the gap was. For a:b::c the head has
    // two groups and the tail one, so five zeros are added and the result is
    // 000a:000b:0000:0000:0000:0000:0000:000c.
    while (head.size() + tail.size() < 8)
        head.push_back("0");
    head.insert(head.end(), tail.begin(), tail.end());
    std::string full;
    for (size_t i = 0; i < head.size(); ++i) {
        if (i > 0)
            full += ':';
        // Each group has one to four characters here, so zero to three padding zeros are added and
        // the subtraction cannot wrap.
        full += std::string(4 - head[i].size(), '0') + head[i];
    }
    return full;
}

// Concatenation of two byte strings.
UaByteString joined(const UaByteString& a, const UaByteString& b)
{
    // The order counts: the callers pass the certificate first and the nonce second, and a
    // signature verifies only if both sides join them the same way.
    UaByteString data(a);
    data.append(b);
    return data;
}

// The signature of data by a policy's provider, in the size and the signing call.
OpcUa_StatusCode signData(OpcUa_CryptoProvider& provider, const UaByteString& data, OpcUa_Key* key,
                          OpcUa_ByteString& signature)
{
    OpcUa_ByteString_Initialize(&signature);
    // A copy of the struct only: plain borrows the bytes of data and must not be cleared.
    OpcUa_ByteString plain = *data.toOpcUaByteString();
    // With Data still null this call sets only the length; the buffer is then allocated to that
    // size and the second call fills it.
    OpcUa_StatusCode status = OpcUa_Crypto_AsymmetricSign(&provider, plain, key, &signature);
    if (OpcUa_IsBad(status))
        return status;
    if (signature.Length <= 0)
        return OpcUa_BadInternalError;
    signature.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(signature.Length)));
    if (signature.Data == nullptr) {
        // Length already holds the size that was asked for. Without this reset the caller would be
        // left with a positive length and no data.
        OpcUa_ByteString_Initialize(&signature);
        return OpcUa_BadOutOfMemory;
    }
    status = OpcUa_Crypto_AsymmetricSign(&provider, plain, key, &signature);
    if (OpcUa_IsBad(status))
        OpcUa_ByteString_Clear(&signature);
    return status;
}

// The public key of a certificate in the size and the filling call.
OpcUa_StatusCode publicKeyOf(OpcUa_CryptoProvider& provider, const UaByteString& certificate, OpcUa_Key& key)
{
    // The key is initialised before anything can fail, so the caller may clear it after every
    // outcome, as checkSignature and encryptUserPassword do.
    OpcUa_Key_Initialize(&key);
    OpcUa_ByteString der = *certificate.toOpcUaByteString();
    OpcUa_StatusCode status = OpcUa_Crypto_GetPublicKeyFromCert(&provider, &der, nullptr, &key);
    if (OpcUa_IsBad(status))
        return status;
    if (key.Type >= 20) // a handle, used as it is
        return OpcUa_Good;
    // checkSignature recognises this case by the code together with the empty key and words its
    // trace accordingly.
    if (key.Key.Length < 1)
        return OpcUa_BadCertificateInvalid;
    key.Key.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(key.Key.Length)));
    if (key.Key.Data == nullptr) {
        // Drops the length that the first call set, so that no key with a length but no bytes goes
        // back to the caller.
        OpcUa_Key_Initialize(&key);
        return OpcUa_BadOutOfMemory;
    }
    status = OpcUa_Crypto_GetPublicKeyFromCert(&provider, &der, nullptr, &key);
    if (OpcUa_IsBad(status))
        OpcUa_Key_Clear(&key);
    return status;
}

// One failed check of the server's answer. Returns true when it counts as passed.
struct CheckFailure
{
    // Passed to the application's connectError and, when the failure stands, the result of the
    // whole creation.
    OpcUa_StatusCode code;
    std::string error;
    // Points at a flag in the session's security settings, which failCheck reads while the mutex
    // is held. Null means that only the application can override the failure.
    const bool* switchOff; // may be null
    std::string switchOffTrace;
};

} // namespace

// Works by cutting away the scheme, user part, path, port and brackets in turn. If
// user@[a::b]:4841/x follows the scheme, it becomes [a::b]:4841, then [a::b], then a::b, and with
// normalizeIpv6 000a:0000:0000:0000:0000:0000:0000:000b. A URL without a scheme separator gives an
// empty string, which checkHost counts as no match.
UaString getHostFromUrl(const UaString& url, bool normalizeIpv6)
{
    const std::string text = url.toUtf8() != nullptr ? url.toUtf8() : "";
    const size_t scheme = text.find("://");
    if (scheme == std::string::npos)
        return UaString();
    std::string rest = text.substr(scheme + 3);
    size_t slash = rest.find('/');
    const size_t at = rest.find('@');
    // An @ ends a user part only when it stands before the first slash; a later one belongs to the
    // path. The slash is searched again because the cut has moved it.
    if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
        rest = rest.substr(at + 1);
        slash = rest.find('/');
    }
    if (slash != std::string::npos)
        rest = rest.substr(0, slash);
    const size_t colon = rest.rfind(':');
    const size_t bracket = rest.rfind(']');
    // A colon inside the brackets is part of the IPv6 address; only one behind the closing bracket
    // starts a port.
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket))
        rest = rest.substr(0, colon);
    if (!rest.empty() && rest.front() == '[') {
        rest = rest.substr(1);
        if (!rest.empty() && rest.back() == ']')
            rest.pop_back();
    }
    size_t colons = 0;
    for (char c : rest)
        colons += c == ':' ? 1 : 0;
    // A text of 39 characters already has eight groups of four digits and seven colons. With fewer
    // than two colons it cannot be IPv6, so host names and IPv4 addresses pass through unchanged.
    if (normalizeIpv6 && colons >= 2 && rest.size() != 39)
        rest = expandIpv6(rest);
    return UaString(rest.c_str());
}

int getPortFromUrl(const UaString& url)
{
    const std::string text = url.toUtf8() != nullptr ? url.toUtf8() : "";
    size_t colons = 0;
    for (char c : text)
        colons += c == ':' ? 1 : 0;
    const size_t last = text.rfind(':');
    // The scheme's colon counts too, so exactly two colons mean a scheme and a port. With more, as
    // for a bracketed IPv6 host, there is a port only if the last colon follows the closing
    // bracket: [a::b]:4841 gives 4841, while in [a::b] alone the last colon follows another colon
    // and the default 4840 is returned.
    const bool hasPort =
        colons == 2 || (colons > 2 && last != std::string::npos && last > 0 && text[last - 1] == ']');
    if (!hasPort)
        return 4840;
    int port = 0;
    size_t i = last + 1;
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return 4840;
    // The limit ends the loop once the value has passed 65535, so a long run of digits cannot
    // overflow the int: 123456789 yields 123456.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && port <= 65535; ++i)
        port = port * 10 + (text[i] - '0');
    return port;
}

// Takes m_mutex just to read and change the session's state and lets go of it before the call to
// the server. A caller that holds the mutex must release it first, as failCheck and
// closeSessionUnlocked do.
UaStatus UaSessionPrivate::closeSession(ServiceSettings& serviceSettings, bool deleteSubscriptions)
{
    OpcUa_RequestHeader requestHeader;
    OpcUa_RequestHeader_Initialize(&requestHeader);
    OpcUa_Channel channel = nullptr;
    OpcUa_UInt32 sessionNumber = 0;
    {
        UaMutexGuard guard(&m_mutex);
        // Cleared before the request goes out and not set again if that fails: whatever the server
        // answers, the session counts as gone on this side.
        m_calls.sessionCreated = false;
        m_monitor.reconnectFailures = 0;
        // Without a kept token the header receives its own copy of the authentication token, so
        // the request stays valid when another thread stores a new token after the mutex is
        // released.
        m_calls.fillRequestHeader(serviceSettings, requestHeader);
        channel = m_calls.hChannel;
        sessionNumber = m_status.sessionNumber;
    }
    OpcUa_ResponseHeader responseHeader;
    OpcUa_ResponseHeader_Initialize(&responseHeader);
    const ServiceRecord& record = serviceRecord(SessionService::CloseSession);
    ServiceFrameDetail::traceStackCall(record, sessionNumber);
    const OpcUa_StatusCode ret = OpcUa_ClientApi_CloseSession(channel, &requestHeader,
                                                              deleteSubscriptions ? OpcUa_True : OpcUa_False,
                                                              &responseHeader);
    ServiceFrameDetail::traceStackDone(record, ret, responseHeader);
    // An error of the call itself comes first, because the header then need not hold an answer of
    // the server; after that a bad ServiceResult counts. Everything else, an uncertain result
    // included, becomes Good.
    UaStatus result = OpcUa_IsBad(ret) ? ret : (OpcUa_IsBad(responseHeader.ServiceResult) ? responseHeader.ServiceResult
                                                                                          : OpcUa_Good);
    // Works on the response header and so has to run before the header is cleared.
    finishServiceCall(serviceSettings, responseHeader, result);
    OpcUa_RequestHeader_Clear(&requestHeader);
    OpcUa_ResponseHeader_Clear(&responseHeader);
    return result;
}

// Checks with the peer's public key that the signature covers the certificate followed by the
// nonce. If either is empty it fails before the provider is asked, so a signature that does not
// cover a fresh nonce is not accepted. It works on its arguments alone and reads no session state.
UaStatus SessionIdentity::doSignatureCheck(const UaByteString& certificate, const UaByteString& nonce,
                                           OpcUa_Key& publicKey, OpcUa_CryptoProvider& cryptoProvider,
                                           const OpcUa_ByteString& signature)
{
    LibT::traceProgramFlow("--> UaSessionPrivate::doSignatureCheck");
    UaStatus result;
    if (certificate.length() < 1 || nonce.length() < 1) {
        result = OpcUa_BadInternalError;
    } else {
        UaByteString data = joined(certificate, nonce);
        // A struct copy, because the call takes a non-const pointer. It borrows the bytes of the
        // signature and is not cleared.
        OpcUa_ByteString signed_ = signature;
        LibT::traceInterfaceCall("CALL cryptoProvider.AsymmetricVerify");
        result = OpcUa_Crypto_AsymmetricVerify(&cryptoProvider, *data.toOpcUaByteString(), &publicKey, &signed_);
        LibT::traceInterfaceCall("DONE cryptoProvider.AsymmetricVerify [Result=0x%lx]",
                                 static_cast<unsigned long>(result.statusCode()));
    }
    LibT::traceProgramFlow("<-- UaSessionPrivate::doSignatureCheck [ret=0x%lx]",
                           static_cast<unsigned long>(result.statusCode()));
    return result;
}

namespace {

// The steps of creating a session over the state they share: the crypto
// provider, the client nonce, the request and what the server answered. The
// steps run under the session mutex, which guard holds.
struct SessionCreation
{
    SessionCreation(UaSessionPrivate* session, UaMutexGuard& sessionGuard);
    ~SessionCreation();

    void makeClientNonce();
    void buildRequest();
    void callServer();
    bool failCheck(const CheckFailure& failure, const std::string& overrideTrace);
    void checkHost();
    void checkApplicationUri();
    void checkChain();
    void reportOrCheckNonce();
    void adoptSession();
    void checkSignature();
    void takeEndpoints();

    UaSessionPrivate* d;
    // The guard of createSession. A step that calls out unlocks it and relocks it before
    // returning, so each step begins and ends with the mutex held.
    UaMutexGuard& guard;
    // Good until a step fails. The later steps test it, which is why createSession can call them
    // all in a row without looking at it in between.
    UaStatus result;

    OpcUa_CryptoProvider provider;
    bool haveProvider = false;
    // Needed beyond the request: checkSignature verifies the server's signature over this same
    // nonce.
    UaByteString clientNonce;

    OpcUa_RequestHeader requestHeader;
    OpcUa_ApplicationDescription client;
    OpcUa_String serverUri, endpointUrl, sessionName;
    UaByteString clientCertificate;
    OpcUa_Double requestedTimeout = 0.0;
    OpcUa_UInt32 maxMessageSize = 0;
    OpcUa_Channel channel = nullptr;
    OpcUa_UInt32 sessionNumber = 0;

    OpcUa_ResponseHeader responseHeader;
    OpcUa_NodeId sessionId, authenticationToken;
    OpcUa_Double revisedTimeout = 0.0;
    OpcUa_ByteString serverNonce, serverCertificate;
    OpcUa_Int32 noOfEndpoints = 0;
    // Allocated by the stack. The destructor frees it with its elements unless takeEndpoints has
    // handed it to the session, which leaves null here.
    OpcUa_EndpointDescription* endpoints = nullptr;
    OpcUa_Int32 noOfSoftwareCertificates = 0;
    OpcUa_SignedSoftwareCertificate* softwareCertificates = nullptr;
    OpcUa_SignatureData serverSignature;
    OpcUa_UInt32 maxRequestMessageSize = 0;

    UaByteString returnedCertificate;
    UaByteString returnedNonce;
    UaByteStringArray returnedChain;
    // Set when there was no memory for the server's public key; takeEndpoints then leaves the
    // session's endpoints as they were.
    bool outOfMemory = false;
};

SessionCreation::SessionCreation(UaSessionPrivate* session, UaMutexGuard& sessionGuard)
    : d(session), guard(sessionGuard)
{
    // Every stack structure is initialised before the first step, because the destructor clears
    // them all, whichever step was the last to do anything.
    std::memset(&provider, 0, sizeof(provider));
    OpcUa_RequestHeader_Initialize(&requestHeader);
    OpcUa_ApplicationDescription_Initialize(&client);
    OpcUa_String_Initialize(&serverUri);
    OpcUa_String_Initialize(&endpointUrl);
    OpcUa_String_Initialize(&sessionName);
    OpcUa_ResponseHeader_Initialize(&responseHeader);
    OpcUa_NodeId_Initialize(&sessionId);
    OpcUa_NodeId_Initialize(&authenticationToken);
    OpcUa_ByteString_Initialize(&serverNonce);
    OpcUa_ByteString_Initialize(&serverCertificate);
    OpcUa_SignatureData_Initialize(&serverSignature);
}

SessionCreation::~SessionCreation()
{
    for (OpcUa_Int32 i = 0; i < noOfSoftwareCertificates; ++i)
        OpcUa_SignedSoftwareCertificate_Clear(&softwareCertificates[i]);
    OpcUa_Memory_Free(softwareCertificates);
    // Elements own memory of their own and are cleared before the array is freed. Once
    // takeEndpoints has handed the array over, the count is 0 and nothing is left to clear.
    for (OpcUa_Int32 i = 0; i < noOfEndpoints; ++i)
        OpcUa_EndpointDescription_Clear(&endpoints[i]);
    OpcUa_Memory_Free(endpoints);
    OpcUa_ByteString_Clear(&serverCertificate);
    OpcUa_ByteString_Clear(&serverNonce);
    OpcUa_SignatureData_Clear(&serverSignature);
    OpcUa_ResponseHeader_Clear(&responseHeader);
    OpcUa_RequestHeader_Clear(&requestHeader);
    OpcUa_ApplicationDescription_Clear(&client);
    OpcUa_String_Clear(&serverUri);
    OpcUa_String_Clear(&endpointUrl);
    OpcUa_String_Clear(&sessionName);
    OpcUa_NodeId_Clear(&sessionId);
    OpcUa_NodeId_Clear(&authenticationToken);
    if (haveProvider)
        OpcUa_CryptoProvider_Delete(&provider);
}

// Opens the provider of the channel's policy, which checkSignature uses again, and makes a 32-byte
// nonce: with that provider on a secured endpoint, with OpenSSL's generator otherwise. A failure
// turns result bad, and callServer then sends nothing.
void SessionCreation::makeClientNonce()
{
    {
        const OpcUa_StatusCode s =
            OpcUa_CryptoProvider_Create(d->endpoint().securityInfo.sSecurityPolicy.toUtf8(), &provider);
        if (OpcUa_IsBad(s)) {
            result = s;
            LibT::traceError("UaSessionPrivate::createSession - OpcUa_CryptoProvider_Create failed [ret=0x%lx]",
                             static_cast<unsigned long>(s));
        } else {
            haveProvider = true;
        }
    }
    // The nonce of an earlier session must not enter the signatures or the password encryption of
    // the new one. The field stays empty until adoptSession stores the nonce the server returned.
    d->calls().serverNonce.clear();

    if (result.isGood()) {
        if (d->endpoint().securityEnabled) {
            OpcUa_Key key;
            OpcUa_Key_Initialize(&key);
            const OpcUa_StatusCode s = OpcUa_Crypto_GenerateKey(&provider, 32, &key);
            if (OpcUa_IsBad(s)) {
                result = s;
                LibT::traceError("UaSessionPrivate::createSession - OpcUa_Crypto_GenerateKey failed [ret=0x%lx]",
                                 static_cast<unsigned long>(s));
            } else {
                clientNonce = key.Key;
            }
            OpcUa_Key_Clear(&key);
        } else {
            // Unsigned, but still no constant: a nonce that repeats tells sessions apart by nothing.
            OpcUa_Byte random[32] = {};
            // RAND_bytes returns 1 on success only. After anything else the buffer is no usable
            // nonce, and the bad result keeps it from being sent.
            if (RAND_bytes(random, sizeof(random)) != 1) {
                result = OpcUa_BadInternalError;
                LibT::traceError("UaSessionPrivate::createSession - no random bytes for the client nonce");
            }
            clientNonce.setByteString(32, random);
        }
    }
}

// Copies everything the call needs into this object while the mutex is held, so that callServer
// can run without it and a change of settings in the meantime does not reach the request in
// progress.
void SessionCreation::buildRequest()
{
    ServiceSettings settings;
    settings.callTimeout = d->settings().connectTimeout;
    settings.auditEntryId = d->settings().auditEntryId;
    d->calls().fillRequestHeader(settings, requestHeader);
    d->settings().applicationUri.copyTo(&client.ApplicationUri);
    d->settings().productUri.copyTo(&client.ProductUri);
    d->settings().applicationName.copyTo(&client.ApplicationName.Text);
    client.ApplicationType = static_cast<OpcUa_ApplicationType>(d->settings().applicationType);
    // The timeout is in milliseconds and is raised to at least 30 seconds: a setting of 10000 is
    // sent as 30000. The raised value is also stored in the settings, until adoptSession replaces
    // it with the one the server granted.
    if (d->settings().sessionTimeout < 30000.0)
        d->settings().sessionTimeout = 30000.0;
    d->endpoint().serverUri.copyTo(&serverUri);
    d->endpoint().endpointUrl.copyTo(&endpointUrl);
    d->settings().sessionName.copyTo(&sessionName);
    clientCertificate = d->endpoint().securityInfo.clientCertificate;
    requestedTimeout = d->settings().sessionTimeout;
    maxMessageSize = d->endpoint().maxMessageSize;
    channel = d->calls().hChannel;
    sessionNumber = d->status().sessionNumber;
}

void SessionCreation::callServer()
{
    // Released for the whole round trip, so that other threads are not held up by a slow server.
    // Up to the relock this step uses only what the steps before it put into this object.
    guard.unlock();
    if (result.isGood()) {
        const ServiceRecord& record = serviceRecord(SessionService::CreateSession);
        ServiceFrameDetail::traceStackCall(record, sessionNumber);
        const OpcUa_StatusCode ret = OpcUa_ClientApi_CreateSession(
            channel, &requestHeader, &client, &serverUri, &endpointUrl, &sessionName, clientNonce.toOpcUaByteString(),
            clientCertificate.toOpcUaByteString(), requestedTimeout, maxMessageSize, &responseHeader, &sessionId,
            &authenticationToken, &revisedTimeout, &serverNonce, &serverCertificate, &noOfEndpoints, &endpoints,
            &noOfSoftwareCertificates, &softwareCertificates, &serverSignature, &maxRequestMessageSize);
        ServiceFrameDetail::traceStackDone(record, ret, responseHeader);
        // First the status of the call, then the one in the response header: a call that went
        // through can still carry a service the server refused.
        result = ret;
        if (result.isGood())
            result = responseHeader.ServiceResult;
    }
    guard.relock(&d->mutex());

    returnedCertificate = UaByteString(serverCertificate);
    returnedNonce = UaByteString(serverNonce);
    // The token the server expects with CloseSession, should a check close the session.
    if (result.isGood())
        d->calls().authenticationToken = UaNodeId(authenticationToken);
}

// A failed check: switched off, overridden by the application, or the end of
// creation with the session closed on the server again.
bool SessionCreation::failCheck(const CheckFailure& failure, const std::string& overrideTrace)
{
    LibT::traceError("%s", failure.error.c_str());
    // These are read while the mutex is still held. The callback then runs without it, because the
    // application may use the session from there, and closeSession takes the mutex itself.
    UaSessionCallback* callback = d->status().callback;
    const OpcUa_UInt32 clientConnectionId = d->settings().clientConnectionId;
    const bool switchedOff = failure.switchOff != nullptr && *failure.switchOff;
    guard.unlock();
    bool passed = false;
    // The switch goes before the application, which is not asked when the security settings
    // already let this failure pass.
    if (switchedOff) {
        LibT::traceInfo("%s", failure.switchOffTrace.c_str());
        passed = true;
    } else if (callback != nullptr &&
               callback->connectError(clientConnectionId, UaClient::CreateSession, failure.code, true)) {
        LibT::traceInfo("%s", overrideTrace.c_str());
        passed = true;
    }
    // The server holds a session by now, which would otherwise live on until its timeout. The
    // token that callServer stored names it in the request. The status of closing is dropped,
    // since the code of the failed check is what createSession has to return.
    if (!passed) {
        ServiceSettings local;
        d->closeSession(local, false);
        result = failure.code;
    }
    guard.relock(&d->mutex());
    // The checks here ignore this value and go on by result, which is still good after a failure
    // that was let through.
    return passed;
}

void SessionCreation::checkHost()
{
    if (result.isGood() && d->endpoint().securityEnabled)
        // A: the URI the server's signature names; check G verifies it with the policy's algorithm.
        traceSignatureAlgorithm(d->endpoint().securityInfo.sSecurityPolicy, UaString(&serverSignature.Algorithm));
    if (result.isGood() && d->endpoint().securityEnabled) {
        // B and C: a certificate, naming the host we connected to.
        if (returnedCertificate.length() < 1) {
            failCheck({OpcUa_BadCertificateInvalid, "The server certificate is empty", nullptr, ""},
                      "The server certificate is empty - error overridden by application");
        } else {
            // Every host is compared, loopback ones too: a certificate for another
            // host is accepted only by the switch or the application.
            const UaString host = getHostFromUrl(d->endpoint().urlInUse, true);
            // Stays false when the URL has no host, the certificate cannot be read or neither list
            // names the host, so a comparison that cannot be made counts as a mismatch.
            bool match = false;
            if (!host.isEmpty()) {
                // An IPv6 host arrives here written out in full, since the comparison is one of
                // text. Case is ignored: PLC1 matches plc1.
                const std::string wanted = host.toUtf8();
                const UaPkiCertificate certificate = UaPkiCertificate::fromDER(returnedCertificate);
                if (!certificate.isNull()) {
                    const UaPkiExtensionData info = certificate.info();
                    for (OpcUa_UInt32 i = 0; i < info.dnsNames.length() && !match; ++i)
                        match = equalsIgnoringCase(wanted, UaString(&info.dnsNames[i]).toUtf8());
                    for (OpcUa_UInt32 i = 0; i < info.ipAddresses.length() && !match; ++i)
                        match = equalsIgnoringCase(wanted, UaString(&info.ipAddresses[i]).toUtf8());
                }
            }
            if (!match) {
                const std::string text = "The hostname or IP address in the server certificate does not match the "
                                         "hostname or IP address the client connected to";
                // This check and the one for the nonce length are the two of session creation that
                // the settings can switch off. The others pass a null switch and leave the
                // decision to the application.
                failCheck({OpcUa_BadCertificateHostNameInvalid, text,
                           &d->endpoint().securityInfo.DisableErrorCertificateHostNameInvalid,
                           text + " - error overridden by security settings"},
                          text + " - error overridden by application");
            }
        }
    }
}

void SessionCreation::checkApplicationUri()
{
    if (result.isGood() && d->endpoint().securityEnabled && returnedCertificate.length() > 0) {
        // C2: the certificate belongs to the application whose endpoint we use; a
        // certificate of another application is accepted only by the application.
        const std::string wanted =
            serverApplicationUri(endpoints, noOfEndpoints, d->endpoint().securityInfo.messageSecurityMode,
                                 d->endpoint().securityInfo.sSecurityPolicy, d->endpoint().serverUri);
        if (!wanted.empty()) {
            UaByteStringArray parts;
            // Stays empty when the certificate does not split or cannot be read. As wanted is not
            // empty here, such a certificate fails the check.
            std::string named;
            if (d->endpoint().securityInfo.splitCertificateChain(returnedCertificate, parts).isGood() &&
                parts.length() > 0) {
                // The first part of a chain is the server's own certificate; those behind it
                // belong to its issuers and would name something else.
                const UaPkiCertificate certificate = UaPkiCertificate::fromDER(UaByteString(parts[0]));
                if (!certificate.isNull()) {
                    const UaString uri = certificate.info().uri;
                    named = uri.toUtf8() != nullptr ? uri.toUtf8() : "";
                }
            }
            // Unlike host names, the URIs are compared with their case.
            if (named != wanted) {
                const std::string text = "The URI in the server certificate ('" + named +
                                         "') does not match the application URI of the server ('" + wanted + "')";
                failCheck({OpcUa_BadCertificateUriInvalid, text, nullptr, ""}, text + " - error overridden by application");
            }
        }
    }
}

void SessionCreation::checkChain()
{
    if (result.isGood() && d->endpoint().securityEnabled) {
        // D: the chain splits, and starts with the certificate the channel used.
        const UaStatus split = d->endpoint().securityInfo.splitCertificateChain(returnedCertificate, returnedChain);
        if (split.isNotGood() || returnedChain.length() == 0) {
            const std::string code = split.toString().toUtf8();
            failCheck({OpcUa_BadCertificateInvalid, "Split server certificate chain failed with error '" + code + "'",
                       nullptr, ""},
                      "Split server certificate chain failed with error '" + code + "' - error overridden by application");
        } else if (UaByteString(returnedChain[0]) != d->endpoint().securityInfo.serverCertificate) {
            // The channel was secured with the key of the certificate known before. An answer with
            // another certificate does not come provably from the same peer, even if that
            // certificate is valid in itself.
            failCheck({OpcUa_BadCertificateUseNotAllowed,
                       "Certificate returned by server is different than the one used to create the secure channel",
                       nullptr, ""},
                      "Certificate returned by server is different than the one used to create the secure channel - "
                      "error overridden by application");
        }
    }
}

void SessionCreation::reportOrCheckNonce()
{
    if (result.isNotGood()) {
        UaSessionCallback* callback = d->status().callback;
        const OpcUa_UInt32 clientConnectionId = d->settings().clientConnectionId;
        // The result is bad here through a failed call or through a check whose failure stood. The
        // last argument of false marks the notice as final and the answer is ignored. The
        // application thus hears a second time of a check it was asked about and did not override.
        guard.unlock();
        if (callback != nullptr)
            callback->connectError(clientConnectionId, UaClient::CreateSession, result, false);
        guard.relock(&d->mutex());
    } else {
        // This nonce goes into the signatures and the password encryption of the activation that
        // follows. 31 bytes fail, 32 pass.
        if (d->endpoint().securityEnabled && returnedNonce.length() < 32) {
            // E: a nonce long enough to sign and encrypt with.
            const std::string text =
                "Nonce returned by server is too short (len=" + std::to_string(returnedNonce.length()) + ")";
            failCheck({OpcUa_BadNonceInvalid, text, &d->endpoint().securityInfo.DisableErrorNonceInvalid,
                       text + " - error overridden by security settings"},
                      text + " - error overridden by application");
        }
    }
}

// Moves the server's answer into the session once the checks before it have passed or been let
// through. The signature is checked afterwards, with the session already marked as created; if
// that failure stands, closeSession takes the mark away again.
void SessionCreation::adoptSession()
{
    if (result.isNotGood())
        return;
    d->calls().sessionCreated = true;
    d->monitor().reconnectFailures = 0;
    d->calls().sessionId = UaNodeId(sessionId);
    d->calls().authenticationToken = UaNodeId(authenticationToken);
    d->settings().sessionTimeout = revisedTimeout;
    d->calls().serverNonce = returnedNonce;
    // Replaces the size that was sent with the request by the limit the server set for requests to
    // it.
    d->endpoint().maxMessageSize = maxRequestMessageSize;

    // Has to follow the store of the revised timeout: the watchdog must fit the time the server
    // granted, which may differ from the one requested.
    d->monitor().fitWatchdogTime(d->settings().sessionTimeout);

    if (d->endpoint().securityEnabled)
        checkSignature();
}

void SessionCreation::checkSignature()
{
    // F: the server's public key.
    OpcUa_Key publicKey;
    OpcUa_Key_Initialize(&publicKey);
    // The key comes from the certificate the server returned, which checkChain has compared with
    // the one of the channel.
    const OpcUa_StatusCode keyStatus = publicKeyOf(provider, returnedCertificate, publicKey);
    // Lack of memory says nothing about the server, so the application is not asked and the
    // session is not closed. The result is set directly, and outOfMemory makes takeEndpoints
    // return at once.
    if (keyStatus == OpcUa_BadOutOfMemory) {
        outOfMemory = true;
        result = OpcUa_BadOutOfMemory;
    } else if (OpcUa_IsBad(keyStatus)) {
        if (keyStatus == OpcUa_BadCertificateInvalid && publicKey.Key.Length < 1)
            LibT::traceError("The server certificate public key is empty");
        else
            LibT::traceError("Error getting public key from server certificate: %s",
                             UaStatus(keyStatus).toString().toUtf8());
        failCheck({OpcUa_BadCertificateInvalid, "Unable to get public key from server certificate", nullptr,
                   ""},
                  "Unable to get public key from server certificate - error overridden by application");
    } else {
        // G: the server signed our certificate and nonce. A client
        // certificate that does not split has no first certificate: the
        // check fails.
        UaByteStringArray clientChain;
        // Starts as a failure, so a path that never reaches a verification ends with the error.
        UaStatus verified = OpcUa_BadApplicationSignatureInvalid;
        if (d->endpoint().securityInfo
                .splitCertificateChain(d->endpoint().securityInfo.clientCertificate, clientChain)
                .isGood() &&
            clientChain.length() > 0) {
            // The server signs the client's certificate followed by the client's nonce. The first
            // try takes only the first certificate of the client's chain.
            verified = SessionIdentity::doSignatureCheck(UaByteString(clientChain[0]), clientNonce, publicKey,
                                                         provider, serverSignature.Signature);
            // The second try takes the client certificate value as it was sent, issuers included,
            // for a server that signed all of it. With a single certificate both tries would cover
            // the same bytes, so this one is left out.
            if (verified.isNotGood() && clientChain.length() > 1)
                verified =
                    SessionIdentity::doSignatureCheck(d->endpoint().securityInfo.clientCertificate, clientNonce,
                                                      publicKey, provider, serverSignature.Signature);
        }
        if (verified.isNotGood())
            failCheck({OpcUa_BadApplicationSignatureInvalid, "The server's application signature is invalid",
                       nullptr, ""},
                      "The server's application signature is invalid - error overridden by application");
    }
    OpcUa_Key_Clear(&publicKey);
}

void SessionCreation::takeEndpoints()
{
    // The endpoints then stay in this object and are freed by the destructor.
    if (outOfMemory)
        return;
    // Only when no server certificate was known before. Activation needs one to encrypt the
    // password and to sign, so the first of the returned chain is kept.
    if (d->endpoint().securityInfo.serverCertificate.length() < 1 && returnedCertificate.length() > 0) {
        UaByteStringArray chain;
        if (d->endpoint().securityInfo.splitCertificateChain(returnedCertificate, chain).isGood() &&
            chain.length() > 0)
            d->endpoint().securityInfo.serverCertificate = chain[0];
        else
            LibT::traceError("The server certificate returned in the CreateSessionResponse is not valid.");
    }
    // The session owns the array from here on. Count and pointer are reset because the destructor
    // would otherwise free endpoints that chooseEndpoint still has to search.
    d->endpoint().serverEndpoints.attach(noOfEndpoints, endpoints);
    noOfEndpoints = 0;
    endpoints = nullptr;

    if (result.isGood()) {
        const UaDateTime serverTime(responseHeader.Timestamp);
        // Both values are in 100 ns ticks. The sign is dropped since the server's clock may be
        // ahead or behind: 31 minutes either way are 18,600,000,000 ticks and give a warning, 29
        // minutes do not.
        OpcUa_Int64 difference = UaClock::current()->now().toInt64() - serverTime.toInt64();
        if (difference < 0)
            difference = -difference;
        if (difference > kClockTolerance)
            LibT::traceWarning("Warning: Server time (%s) is more than 30 Minutes distinct from local system time",
                               serverTime.toString().toUtf8());
    }
}

} // namespace

UaStatus UaSessionPrivate::createSession()
{
    LibT::traceProgramFlow("--> UaSessionPrivate::createSession [Session=%u]", m_status.sessionNumber);
    UaMutexGuard guard(&m_mutex);
    // Declared after guard and so destroyed before it: what the stack returned is freed while the
    // mutex is still held.
    SessionCreation creation(this, guard);
    // The order is fixed. The nonce and the request must exist before the call, the checks read
    // its answer, and adoption waits for all but the signature check. A bad result keeps later
    // steps from sending a request or adopting a session.
    creation.makeClientNonce();
    creation.buildRequest();
    creation.callServer();
    creation.checkHost();
    creation.checkApplicationUri();
    creation.checkChain();
    creation.reportOrCheckNonce();
    creation.adoptSession();
    creation.takeEndpoints();
    // callServer stored the token before the checks so that closeSession could use it. For a
    // refused session it is dropped here. After running out of memory in checkSignature the
    // session was not closed, sessionCreated is still true, and the token is kept.
    if (creation.result.isNotGood() && !m_calls.sessionCreated) {
        m_calls.authenticationToken = UaNodeId();
    }
    LibT::traceProgramFlow("<-- UaSessionPrivate::createSession [ret=0x%lx]",
                           static_cast<unsigned long>(creation.result.statusCode()));
    return creation.result;
}

// Writes the password into the token in the form the mode asks for: as it is for mode 0, otherwise
// encrypted together with the server's nonce under the server's public key. Whether the mode and
// the nonce are acceptable is not judged here; userNameToken has done that before.
UaStatus SessionIdentity::encryptUserPassword(int mode, const UaString& password, const UaByteString& serverNonce,
                                              const UaByteString& serverCertificate, OpcUa_UserNameIdentityToken& token)
{
    const int passwordLength = password.size() > 0 ? password.size() : 0;
    const char* passwordBytes = password.toUtf8() != nullptr ? password.toUtf8() : "";
    if (mode == 0) {
        // A former password is freed first. An empty password stays a null pointer with length 0,
        // and no terminating zero is copied.
        OpcUa_ByteString_Clear(&token.Password);
        if (passwordLength > 0) {
            token.Password.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(passwordLength)));
            if (token.Password.Data == nullptr)
                return OpcUa_BadOutOfMemory;
            std::memcpy(token.Password.Data, passwordBytes, static_cast<size_t>(passwordLength));
        }
        token.Password.Length = passwordLength;
        return OpcUa_Good;
    }
    // The mode is an index into kModes, so its range is tested before the table is read.
    if (mode < 1 || mode >= kModeCount) {
        LibT::traceWarning("UaSessionPrivate::createSession unknown PasswordEncryptionMode: %d", mode);
        return OpcUa_BadInvalidArgument;
    }
    const PasswordMode& chosen = kModes[mode];
    const OpcUa_Int32 nonceLength = serverNonce.length() > 0 ? serverNonce.length() : 0;
    // Four bytes of length, then the password, then the nonce: a password of 6 bytes and a nonce
    // of 32 make 42 bytes.
    const size_t plainLength = 4 + static_cast<size_t>(passwordLength) + static_cast<size_t>(nonceLength);
    std::vector<OpcUa_Byte> plain(plainLength);
    // Counts what follows the length field, not the field itself, and is written lowest byte
    // first: 38 for the same example, stored as 26 00 00 00 in hex.
    const OpcUa_UInt32 length = static_cast<OpcUa_UInt32>(passwordLength + nonceLength);
    plain[0] = static_cast<OpcUa_Byte>(length & 0xFF);
    plain[1] = static_cast<OpcUa_Byte>((length >> 8) & 0xFF);
    plain[2] = static_cast<OpcUa_Byte>((length >> 16) & 0xFF);
    plain[3] = static_cast<OpcUa_Byte>((length >> 24) & 0xFF);
    if (passwordLength > 0)
        std::memcpy(plain.data() + 4, passwordBytes, static_cast<size_t>(passwordLength));
    // The server's nonce binds the cipher text to this activation, so a recorded one cannot be
    // used again after the nonce has changed.
    if (nonceLength > 0)
        std::memcpy(plain.data() + 4 + passwordLength, serverNonce.data(), static_cast<size_t>(nonceLength));

    OpcUa_CryptoProvider provider;
    std::memset(&provider, 0, sizeof(provider));
    LibT::traceInterfaceCall("CALL OpcUa_CryptoProvider_Create for User with %s", chosen.policy);
    OpcUa_StatusCode status = OpcUa_CryptoProvider_Create(chosen.policy, &provider);
    LibT::traceInterfaceCall("DONE OpcUa_CryptoProvider_Create for User [Result=0x%lx]",
                             static_cast<unsigned long>(status));
    // When creation failed, status stays bad and the key and encryption steps are skipped, but
    // control still reaches the wiping and freeing at the end.
    const bool haveProvider = OpcUa_IsGood(status);
    if (!haveProvider)
        LibT::traceWarning("UaSessionPrivate::createSession OpcUa_CryptoProvider_Create failed: %s",
                           UaStatus(status).toString().toUtf8());
    OpcUa_Key publicKey;
    OpcUa_Key_Initialize(&publicKey);
    if (haveProvider) {
        status = publicKeyOf(provider, serverCertificate, publicKey);
        if (status == OpcUa_BadOutOfMemory)
            LibT::traceWarning("UaSessionPrivate::createSession publicKey.Key.Data is NULL");
        else if (OpcUa_IsBad(status))
            LibT::traceWarning("UaSessionPrivate::createSession GetPublicKeyFromCert failed: %s",
                               UaStatus(status).toString().toUtf8());
    }
    OpcUa_Byte* cipher = nullptr;
    OpcUa_UInt32 cipherLength = 0;
    if (OpcUa_IsGood(status)) {
        LibT::traceInterfaceCall("CALL cryptoProviderUser.AsymmetricEncrypt");
        // With a null buffer the call only reports how long the cipher text will be; the second
        // call writes it.
        status = OpcUa_Crypto_AsymmetricEncrypt(&provider, plain.data(), static_cast<OpcUa_UInt32>(plainLength),
                                                &publicKey, nullptr, &cipherLength);
        LibT::traceInterfaceCall("DONE cryptoProviderUser.AsymmetricEncrypt [Result=0x%lx]",
                                 static_cast<unsigned long>(status));
        if (OpcUa_IsGood(status)) {
            // At least one byte is asked for, so a null pointer can only mean that memory ran out.
            cipher = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(cipherLength > 0 ? cipherLength : 1));
            if (cipher == nullptr) {
                status = OpcUa_BadOutOfMemory;
                LibT::traceWarning("UaSessionPrivate::createSession pCipherText == NULL");
            } else {
                std::memset(cipher, 0, cipherLength);
                LibT::traceInterfaceCall("CALL cryptoProviderUser.AsymmetricEncrypt");
                status = OpcUa_Crypto_AsymmetricEncrypt(&provider, plain.data(),
                                                        static_cast<OpcUa_UInt32>(plainLength), &publicKey, cipher,
                                                        &cipherLength);
                LibT::traceInterfaceCall("DONE cryptoProviderUser.AsymmetricEncrypt [Result=0x%lx]",
                                         static_cast<unsigned long>(status));
            }
        }
        if (OpcUa_IsBad(status) && status != OpcUa_BadOutOfMemory)
            LibT::traceWarning("UaSessionPrivate::createSession AsymmetricEncrypt failed: %s",
                               UaStatus(status).toString().toUtf8());
    }
    // The token changes only when the cipher text is complete, and then it owns the buffer. After
    // a failure the buffer is still ours and is freed in the other branch.
    if (OpcUa_IsGood(status)) {
        OpcUa_ByteString_Clear(&token.Password);
        token.Password.Data = cipher;
        token.Password.Length = static_cast<OpcUa_Int32>(cipherLength);
        OpcUa_String_Clear(&token.EncryptionAlgorithm);
        UaString(chosen.encryption).copyTo(&token.EncryptionAlgorithm);
    } else {
        OpcUa_Memory_Free(cipher);
    }
    // No step returns between filling this buffer and here, so the readable password is
    // overwritten on success and failure alike.
    wipe(plain.data(), plain.size());
    OpcUa_Key_Clear(&publicKey);
    if (haveProvider)
        OpcUa_CryptoProvider_Delete(&provider);
    return status;
}

namespace {

// One ActivateSession: its steps share this state, each skipped once one failed.
// Runs with the session's m_mutex held through `guard`, released around calls out
// (the application, the certificate check, the stack).
class Activation
{
public:
    Activation(UaSessionPrivate& session, UaMutexGuard& guard, ServiceSettings& settings)
        : d(session), guard(guard), settings(settings)
    {
        std::memset(&provider, 0, sizeof(provider));
        OpcUa_ExtensionObject_Initialize(&identity);
        OpcUa_SignatureData_Initialize(&userTokenSignature);
        OpcUa_SignatureData_Initialize(&clientSignature);
        OpcUa_RequestHeader_Initialize(&requestHeader);
        OpcUa_ResponseHeader_Initialize(&responseHeader);
        OpcUa_ByteString_Initialize(&newNonce);
    }
    ~Activation();
    Activation(const Activation&) = delete;
    Activation& operator=(const Activation&) = delete;

    void openCryptoProvider();
    void chooseEndpoint();
    void buildIdentityToken();
    void signForServer();
    void callActivateSession();
    void reportFailure();
    // Without m_mutex: the response header's part of the result.
    void finish();

    UaStatus result;

private:
    // Tells the application and, unless it overrides, ends with the code.
    bool askApplication(OpcUa_StatusCode code, const std::string& message, const bool* switchOff,
                        const char* switchOffSuffix);
    // The strongest token policy of a kind; the endpoint's own policy stands in
    // for an empty or unknown one while nothing is chosen.
    void choosePolicy(OpcUa_UserTokenType type, bool dataTraceShort, int& mode, UaString& policyId);
    // The identity's token of this type, created empty; null (and result Bad) if not.
    template <typename Token>
    Token* newToken(OpcUa_EncodeableType* type)
    {
        void* object = nullptr;
        // The new object belongs to identity, and the destructor frees it there. The pointer
        // handed back is only for filling in the fields.
        result = OpcUa_EncodeableObject_CreateExtension(type, &identity, &object);
        return result.isGood() ? static_cast<Token*>(object) : nullptr;
    }
    void anonymousToken();
    void userNameToken(const UaUserIdentityTokenUserPassword& user);
    void certificateToken(const UaUserIdentityTokenCertificate& certificate);
    void checkNewNonce();
    // closeSession takes m_mutex itself, so the guard lets go of it around the call. The status of
    // closing is dropped and result is not touched.
    void closeSessionUnlocked()
    {
        guard.unlock();
        d.closeSession(settings, false);
        guard.relock(&d.mutex());
    }

    UaSessionPrivate& d;
    UaMutexGuard& guard;
    ServiceSettings& settings;
    OpcUa_CryptoProvider provider;
    bool haveProvider = false;
    // Borrowed from the session's serverEndpoints, which takeEndpoints replaces. That array must
    // therefore stay as it is while an activation runs, also during the times the mutex is
    // released.
    const OpcUa_EndpointDescription* endpoint = nullptr;
    OpcUa_ExtensionObject identity;
    OpcUa_SignatureData userTokenSignature;
    OpcUa_SignatureData clientSignature;
    OpcUa_RequestHeader requestHeader;
    OpcUa_ResponseHeader responseHeader;
    OpcUa_ByteString newNonce;
    OpcUa_Int32 noOfResults = 0;
    OpcUa_StatusCode* results = nullptr;
    OpcUa_Int32 noOfDiagnostics = 0;
    OpcUa_DiagnosticInfo* diagnostics = nullptr;
    bool nonceRefused = false;
};

Activation::~Activation()
{
    OpcUa_ByteString_Clear(&newNonce);
    OpcUa_Memory_Free(results);
    for (OpcUa_Int32 i = 0; i < noOfDiagnostics; ++i)
        OpcUa_DiagnosticInfo_Clear(&diagnostics[i]);
    OpcUa_Memory_Free(diagnostics);
    OpcUa_SignatureData_Clear(&clientSignature);
    OpcUa_SignatureData_Clear(&userTokenSignature);
    if (identity.Encoding == OpcUa_ExtensionObjectEncoding_EncodeableObject &&
        identity.Body.EncodeableObject.Type == &OpcUa_UserNameIdentityToken_EncodeableType) {
        // A password sent in mode 0 is a plain copy: wiped before it is freed.
        auto* token = static_cast<OpcUa_UserNameIdentityToken*>(identity.Body.EncodeableObject.Object);
        if (token != nullptr && token->Password.Data != nullptr && token->Password.Length > 0)
            wipe(token->Password.Data, static_cast<size_t>(token->Password.Length));
    }
    // Frees the token together with its password, so the wiping has to come before it.
    OpcUa_ExtensionObject_Clear(&identity);
    OpcUa_RequestHeader_Clear(&requestHeader);
    if (haveProvider)
        OpcUa_CryptoProvider_Delete(&provider);
    OpcUa_ResponseHeader_Clear(&responseHeader);
}

bool Activation::askApplication(OpcUa_StatusCode code, const std::string& message, const bool* switchOff,
                                const char* switchOffSuffix)
{
    // Unlike failCheck, this neither closes the session nor sets result. What a false means is up
    // to the caller: userNameToken sets a bad result, checkNewNonce closes the session as well.
    UaSessionCallback* callback = d.status().callback;
    const OpcUa_UInt32 clientConnectionId = d.settings().clientConnectionId;
    const bool switchedOff = switchOff != nullptr && *switchOff;
    guard.unlock();
    bool passed = false;
    if (switchedOff) {
        LibT::traceWarning("%s%s", message.c_str(), switchOffSuffix);
        passed = true;
    } else if (callback != nullptr && callback->connectError(clientConnectionId, UaClient::ActivateSession, code, true)) {
        LibT::traceWarning("%s - error overridden by application", message.c_str());
        passed = true;
    }
    // The mutex was free during the callback, so session state that was read before may have
    // changed by now.
    guard.relock(&d.mutex());
    return passed;
}

// Opens the provider for the channel's policy, which signForServer uses; a user token may follow
// another policy and then gets a provider of its own. After a failure the later steps do nothing,
// except that buildIdentityToken still closes the session of a user with a password.
void Activation::openCryptoProvider()
{
    const OpcUa_StatusCode s =
        OpcUa_CryptoProvider_Create(d.endpoint().securityInfo.sSecurityPolicy.toUtf8(), &provider);
    if (OpcUa_IsBad(s))
        result = s;
    else
        haveProvider = true;
}

// Our URL, mode and policy; then mode and policy with our scheme, preferring our port.
void Activation::chooseEndpoint()
{
    if (!result.isGood())
        return;
    const std::string ownUrl = d.endpoint().endpointUrl.toUtf8() != nullptr ? d.endpoint().endpointUrl.toUtf8() : "";
    const OpcUa_MessageSecurityMode ownMode = d.endpoint().securityInfo.messageSecurityMode;
    const UaString& ownPolicy = d.endpoint().securityInfo.sSecurityPolicy;
    auto sameSecurity = [&](const OpcUa_EndpointDescription& e) {
        return e.SecurityMode == ownMode && UaString(&e.SecurityPolicyUri) == ownPolicy;
    };
    // The first pass takes an endpoint whose URL begins with ours, regardless of case, so an
    // endpoint that merely adds a path still fits.
    for (OpcUa_UInt32 i = 0; i < d.endpoint().serverEndpoints.length() && endpoint == nullptr; ++i) {
        const OpcUa_EndpointDescription& e = d.endpoint().serverEndpoints[i];
        const UaString url(&e.EndpointUrl);
        const std::string text = url.toUtf8() != nullptr ? url.toUtf8() : "";
        if (!ownUrl.empty() && text.size() >= ownUrl.size() &&
            equalsIgnoringCase(text.substr(0, ownUrl.size()), ownUrl) && sameSecurity(e))
            endpoint = &e;
    }
    if (endpoint != nullptr) {
        LibT::traceData("UaSessionPrivate::activateSession - using endpoint %s", ownUrl.c_str());
    } else {
        const char* schemes[] = {"opc.tcp://%", "http://%", "https://%"};
        // Stays null when our URL has none of these schemes, and the scheme is then not compared.
        const char* ownScheme = nullptr;
        for (const char* scheme : schemes)
            if (d.endpoint().endpointUrl.like(scheme))
                ownScheme = scheme;
        const int ownPort = getPortFromUrl(d.endpoint().endpointUrl);
        for (OpcUa_UInt32 i = 0; i < d.endpoint().serverEndpoints.length(); ++i) {
            const OpcUa_EndpointDescription& e = d.endpoint().serverEndpoints[i];
            if (!sameSecurity(e))
                continue;
            const UaString url(&e.EndpointUrl);
            if (ownScheme != nullptr && !url.like(ownScheme))
                continue;
            // The first fit is held while the search for our port goes on. If our port is 4841 and
            // the fitting endpoints use 4840 and 4841, the first is held and then replaced by the
            // second. A URL without a port counts as 4840 on both sides.
            if (endpoint == nullptr)
                endpoint = &e;
            if (getPortFromUrl(url) == ownPort) {
                endpoint = &e;
                break;
            }
        }
        if (endpoint != nullptr)
            LibT::traceData("UaSessionPrivate::activateSession - using endpoint %s",
                            UaString(&endpoint->EndpointUrl).toUtf8());
    }
    // The token steps read endpoint without a test of their own, so result must be bad whenever it
    // is still null.
    if (endpoint == nullptr) {
        LibT::traceError(
            "Error: UaSessionPrivate::activateSession - no endpoint matching the session security settings");
        result = OpcUa_BadConfigurationError;
    }
}

void Activation::choosePolicy(OpcUa_UserTokenType type, bool dataTraceShort, int& mode, UaString& policyId)
{
    // Keeps this value when the endpoint offers no policy of the type, which both callers turn
    // into BadConfigurationError.
    mode = -1;
    for (OpcUa_Int32 i = 0; i < endpoint->NoOfUserIdentityTokens; ++i) {
        const OpcUa_UserTokenPolicy& p = endpoint->UserIdentityTokens[i];
        const UaString id(&p.PolicyId);
        const UaString uri(&p.SecurityPolicyUri);
        if (dataTraceShort) {
            LibT::traceData("UserIdentityToken %i:", static_cast<int>(i));
            LibT::traceData("  PolicyId: %s", id.toUtf8() ? id.toUtf8() : "");
            LibT::traceData("  SecurityPolicyUri: %s", uri.toUtf8() ? uri.toUtf8() : "");
        } else {
            LibT::traceData("  UserIdentityToken %i:", static_cast<int>(i));
            LibT::traceData("    PolicyId: %s", id.toUtf8() ? id.toUtf8() : "");
            LibT::traceData("    SecurityPolicyUri: %s", uri.toUtf8() ? uri.toUtf8() : "");
        }
        if (p.TokenType != type)
            continue;
        // The encryption and signatures that follow need a server certificate. One the session
        // already has is kept, for it may be the one the channel was built with.
        if (d.endpoint().securityInfo.serverCertificate.length() < 1)
            d.endpoint().securityInfo.serverCertificate = endpoint->ServerCertificate;
        const int ranked = modeOfPolicy(uri);
        if (ranked >= 0) {
            // Strictly greater, so the first of two equal policies stays. For None, Basic256Sha256
            // and Basic256 in this order the mode becomes 0, then 3, and stays 3 with the second
            // policy's id.
            if (ranked > mode) {
                mode = ranked;
                policyId = id;
            }
        } else if (mode < 0) {
            // A token policy without a URI of its own follows the endpoint: on a Basic256Sha256
            // endpoint it counts as 3, and a later policy has to rank higher to replace it. If the
            // endpoint's policy is unknown as well, the mode is 0, and userNameToken treats the
            // password as one sent readable.
            const int own = modeOfPolicy(UaString(&endpoint->SecurityPolicyUri));
            mode = own >= 0 ? own : 0;
            policyId = id;
        }
    }
}

void Activation::buildIdentityToken()
{
    const UaUserIdentityToken* held = d.endpoint().securityInfo.userIdentityToken();
    // A session without an identity is handled like an anonymous one.
    const int kind = held != nullptr ? held->getTokenType() : 0;
    // With no provider the result is already bad and the next test returns. A session meant for a
    // user with a password is closed on the server before that.
    if (!haveProvider && kind == 1)
        closeSessionUnlocked();
    if (!result.isGood())
        return;
    if (kind == 0) {
        anonymousToken();
    } else if (kind == 1) {
        // The cast relies on the kind alone, so a token class must report the number that belongs
        // to it.
        userNameToken(*static_cast<const UaUserIdentityTokenUserPassword*>(held));
        if (result.isNotGood())
            closeSessionUnlocked();
    } else if (kind == 2) {
        certificateToken(*static_cast<const UaUserIdentityTokenCertificate*>(held));
    } else {
        // Kerberos and other kinds are not supported: refused, never replaced
        // by an anonymous activation.
        LibT::traceError("Error: UaSessionPrivate::activateSession - unsupported user identity token kind %d", kind);
        result = OpcUa_BadIdentityTokenInvalid;
    }
}

void Activation::anonymousToken()
{
    auto* token = newToken<OpcUa_AnonymousIdentityToken>(&OpcUa_AnonymousIdentityToken_EncodeableType);
    if (token != nullptr) {
        // The first anonymous policy gives the id. If the endpoint lists none, the id stays empty
        // and the request is still sent, which leaves the decision to the server.
        for (OpcUa_Int32 i = 0; i < endpoint->NoOfUserIdentityTokens; ++i) {
            if (endpoint->UserIdentityTokens[i].TokenType == OpcUa_UserTokenType_Anonymous) {
                OpcUa_String_CopyTo(&endpoint->UserIdentityTokens[i].PolicyId, &token->PolicyId);
                break;
            }
        }
    }
}

void Activation::userNameToken(const UaUserIdentityTokenUserPassword& user)
{
    auto* token = newToken<OpcUa_UserNameIdentityToken>(&OpcUa_UserNameIdentityToken_EncodeableType);
    if (token == nullptr)
        return;
    int mode = -1;
    user.userName.copyTo(&token->UserName);
    UaString policyId;
    // The checks below depend on the mode found here: with 0 the password goes out as it is, above
    // 0 it is encrypted for the server's certificate.
    choosePolicy(OpcUa_UserTokenType_UserName, true, mode, policyId);
    policyId.copyTo(&token->PolicyId);
    // A password goes out readable only inside an encrypted channel, and
    // an encrypted one only with a nonce that prevents its replay.
    const bool plainOutsideEncryption = mode == 0 && endpoint->SecurityMode != OpcUa_MessageSecurityMode_SignAndEncrypt;
    // The stored nonce comes from the last CreateSession or successful ActivateSession answer, and
    // it is the one encryptUserPassword puts behind the password.
    const bool weakNonce = mode > 0 && d.calls().serverNonce.length() < 32;
    if (mode >= 0 && (plainOutsideEncryption || weakNonce)) {
        const std::string message =
            plainOutsideEncryption
                ? "The SecurityMode for encrypting the password is None, would send plain text password"
                : (d.calls().serverNonce.length() < 1 ? "Password would be encrypted without ServerNonce, would "
                                                        "send password usable for replay attack"
                                                      : "Password would be encrypted with a too small ServerNonce");
        LibT::traceError("%s", message.c_str());
        // If the settings or the application let it pass, result stays good and the password is
        // sent in the form complained of. Otherwise the steps below are skipped and
        // buildIdentityToken closes the session.
        if (!askApplication(OpcUa_BadSecurityModeInsufficient, message,
                            &d.endpoint().securityInfo.DisableErrorSecurityModeInsufficient,
                            " - error overridden by security settings"))
            result = OpcUa_BadSecurityModeInsufficient;
    }
    // Only an encrypted password depends on the certificate, so mode 0 has nothing to check here.
    // The mutex is released because the verification is a call out of the session.
    if (result.isGood() && mode > 0 && d.endpoint().securityInfo.CheckServerCertificate) {
        guard.unlock();
        const UaStatus verified = d.endpoint().securityInfo.verifyServerCertificate(nullptr);
        guard.relock(&d.mutex());
        if (verified.isNotGood()) {
            const std::string message = "The server certificate used to encrypt the password is not trusted.";
            LibT::traceWarning("%s", message.c_str());
            // The status of the verification itself goes to the application and becomes the
            // result, so the cause is not lost.
            if (!askApplication(verified.statusCode(), message,
                                &d.endpoint().securityInfo.DisableErrorPasswordCertificateUntrusted,
                                " - error overridden by security settings"))
                result = verified;
        }
    }
    // The checks above ask for a mode of at least 0, so without a matching policy none of them has
    // run and this is the first error.
    if (mode < 0) {
        LibT::traceError(
            "Error: UaSessionPrivate::activateSession - can't find UserNameIdentityToken in endpoint description");
        result = OpcUa_BadConfigurationError;
    }
    if (result.isGood()) {
        result = SessionIdentity::encryptUserPassword(mode, user.password, d.calls().serverNonce,
                                                      d.endpoint().securityInfo.serverCertificate, *token);
        if (result.isNotGood())
            LibT::traceError("Error: UaSessionPrivate::activateSession - assembleUserIdentityToken failed %s",
                             result.toString().toUtf8());
    }
}

void Activation::certificateToken(const UaUserIdentityTokenCertificate& certificate)
{
    auto* token = newToken<OpcUa_X509IdentityToken>(&OpcUa_X509IdentityToken_EncodeableType);
    if (token == nullptr)
        return;
    int mode = -1;
    UaString policyId;
    choosePolicy(OpcUa_UserTokenType_Certificate, false, mode, policyId);
    policyId.copyTo(&token->PolicyId);
    if (mode < 0) {
        LibT::traceError(
            "Error: UaSessionPrivate::activateSession - can't find X509IdentityToken in endpoint description");
        result = OpcUa_BadConfigurationError;
        return;
    }
    // Mode 0 names no signature algorithm, so the certificate goes out with an empty signature.
    if (mode == 0)
        LibT::traceWarning("Warning: Could not find suitable SecurityPolicy for assembling X509IdentityToken");
    certificate.userCertificate.copyTo(&token->CertificateData);
    if (mode > 0 && d.endpoint().securityInfo.serverCertificate.length() > 0) {
        // A token policy that asks for a signature gets one or none of the token goes out.
        OpcUa_CryptoProvider signer;
        std::memset(&signer, 0, sizeof(signer));
        // A provider of its own, since the token's policy may differ from the channel's, for which
        // the member provider was opened.
        OpcUa_StatusCode s = OpcUa_CryptoProvider_Create(kModes[mode].policy, &signer);
        if (OpcUa_IsGood(s)) {
            UaString(kModes[mode].signature).copyTo(&userTokenSignature.Algorithm);
            OpcUa_Key key;
            OpcUa_Key_Initialize(&key);
            key.Type = OpcUa_Crypto_KeyType_Rsa_Private;
            certificate.privateKey.copyTo(&key.Key);
            // The user's private key signs the server's certificate followed by its current nonce.
            // This shows the server that the sender holds the key now; a signature from an earlier
            // activation covers another nonce.
            s = signData(signer, joined(d.endpoint().securityInfo.serverCertificate, d.calls().serverNonce), &key,
                         userTokenSignature.Signature);
            // Releases the copy of the private key before the status is looked at, so it is freed
            // after a failed signature too.
            OpcUa_Key_Clear(&key);
            OpcUa_CryptoProvider_Delete(&signer);
        }
        if (OpcUa_IsBad(s)) {
            LibT::traceError("OpcUa_Crypto_AsymmetricSign for UserTokenSignature failed (%s)",
                             UaStatus(s).toString().toUtf8());
            result = s;
        }
    }
}

// The request header, and the client's signature over the server's certificate and nonce.
void Activation::signForServer()
{
    if (!result.isGood())
        return;
    settings.auditEntryId = d.settings().auditEntryId;
    // Filled on an unsecured endpoint as well, because every request needs a header; only the
    // signature below depends on security.
    d.calls().fillRequestHeader(settings, requestHeader);
    if (!d.endpoint().securityEnabled)
        return;
    const char* algorithm = signatureAlgorithmOf(d.endpoint().securityInfo.sSecurityPolicy);
    UaString(algorithm != nullptr ? algorithm : "").copyTo(&clientSignature.Algorithm);
    // Here the client application's key signs, not the user's. The provider exists at this point,
    // as result would be bad otherwise.
    const OpcUa_StatusCode s =
        signData(provider, joined(d.endpoint().securityInfo.serverCertificate, d.calls().serverNonce),
                 d.endpoint().securityInfo.clientPrivateKey(), clientSignature.Signature);
    if (OpcUa_IsBad(s)) {
        LibT::traceError("OpcUa_Crypto_AsymmetricSign for ClientSignature failed (%s)", UaStatus(s).toString().toUtf8());
        result = s;
    }
}

void Activation::callActivateSession()
{
    if (!result.isGood())
        return;
    // A copy, because changeUser may replace the locale ids in the settings once the mutex is
    // released, while the stack still reads the array.
    UaStringArray localeIds(d.settings().localeIds);
    const OpcUa_Channel channel = d.calls().hChannel;
    const OpcUa_UInt32 sessionNumber = d.status().sessionNumber;
    // Paired with activationEnded after the call. Both run under the mutex, and the end is noted
    // whether or not the service succeeded, so the publish state never misses it.
    d.publish().activationSent();
    guard.unlock();
    const ServiceRecord& record = serviceRecord(SessionService::ActivateSession);
    ServiceFrameDetail::traceStackCall(record, sessionNumber);
    const OpcUa_StatusCode ret = OpcUa_ClientApi_ActivateSession(
        channel, &requestHeader, &clientSignature, 0, nullptr, static_cast<OpcUa_Int32>(localeIds.length()),
        localeIds.rawData(), &identity, &userTokenSignature, &responseHeader, &newNonce, &noOfResults, &results,
        &noOfDiagnostics, &diagnostics);
    ServiceFrameDetail::traceStackDone(record, ret, responseHeader);
    guard.relock(&d.mutex());
    d.publish().activationEnded();
    result = ret;
    if (result.isGood())
        result = responseHeader.ServiceResult;
    // Must run before reportFailure stores the new nonce, as it compares the new one with the one
    // still stored.
    checkNewNonce();
}

// A secured session needs a fresh nonce of at least 32 bytes from every activation.
void Activation::checkNewNonce()
{
    if (!result.isGood() || !d.endpoint().securityEnabled)
        return;
    // Of two reasons to refuse, length comes first: 31 bytes are too short, while 32 bytes are
    // refused only if they equal the nonce of the previous answer.
    const UaByteString received(newNonce);
    std::string message;
    if (received.length() < 32)
        message = "Nonce returned by server is too short (len=" + std::to_string(received.length()) + ")";
    else if (received == d.calls().serverNonce)
        message = "Server returned the same nonce as last time";
    if (message.empty())
        return;
    LibT::traceError("%s", message.c_str());
    if (!askApplication(OpcUa_BadNonceInvalid, message, nullptr, "")) {
        // The server has already accepted the activation at this point, so its session is closed
        // before the result turns bad.
        closeSessionUnlocked();
        result = OpcUa_BadNonceInvalid;
        nonceRefused = true;
    }
}

// The application hears of every failure but a refused nonce, which it was asked about.
void Activation::reportFailure()
{
    if (result.isNotGood() && !nonceRefused) {
        UaSessionCallback* callback = d.status().callback;
        const OpcUa_UInt32 clientConnectionId = d.settings().clientConnectionId;
        guard.unlock();
        if (callback != nullptr)
            callback->connectError(clientConnectionId, UaClient::ActivateSession, result, false);
        guard.relock(&d.mutex());
    }
    // The next activation signs with this nonce, encrypts a password with it and compares the
    // server's next one against it. After a failure the previous nonce stays in place.
    if (result.isGood())
        d.calls().serverNonce = UaByteString(newNonce);
}

void Activation::finish()
{
    d.finishServiceCall(settings, responseHeader, result);
}

} // namespace

UaStatus UaSessionPrivate::activateSession(ServiceSettings& serviceSettings)
{
    LibT::traceProgramFlow("--> UaSessionPrivate::activateSession [Session=%u]", m_status.sessionNumber);
    UaStatus result;
    {
        UaMutexGuard guard(&m_mutex);
        Activation activation(*this, guard, serviceSettings);
        // The order is fixed: the endpoint supplies the token policies, the identity and the
        // signature use the old nonce, and the call replaces it only at the end. Closing the
        // session for a user with a password depends on buildIdentityToken running even after an
        // earlier failure.
        activation.openCryptoProvider();
        activation.chooseEndpoint();
        activation.buildIdentityToken();
        activation.signForServer();
        activation.callActivateSession();
        activation.reportFailure();
        // finish must run without the mutex. The destructor of activation then runs without it
        // too, which is possible because it frees only what the activation owns.
        guard.unlock();
        // Also called when nothing was sent; the response header is then still as the constructor
        // initialised it.
        activation.finish();
        // Copied after finish, which adds the response header's part to the result.
        result = activation.result;
    }
    LibT::traceProgramFlow("<-- UaSessionPrivate::activateSession [ret=0x%lx]",
                           static_cast<unsigned long>(result.statusCode()));
    return result;
}

UaStatus UaSession::changeUser(ServiceSettings& serviceSettings, UaUserIdentityToken* pUserIdentityToken)
{
    LibT::traceProgramFlow("--> UaSession::changeUser [Session=%u]", d->status().sessionNumber);
    if (pUserIdentityToken == nullptr) {
        LibT::traceProgramFlow(
            "<-- UaSession::changeUser [ret=OpcUa_BadInvalidArgument] - Null pointer passed for pUserIdentityToken");
        return OpcUa_BadInvalidArgument;
    }
    UaMutexGuard guard(&d->mutex());
    if (!d->status().connected) {
        LibT::traceProgramFlow("<-- UaSession::changeUser [ret=OpcUa_BadInternalError] - Server not connected");
        return OpcUa_BadInternalError;
    }
    // The overload called next locks the same mutex itself.
    guard.unlock();
    // The null pointer selects the overload that does the work and tells it to leave the locale
    // ids as they are.
    return changeUser(serviceSettings, pUserIdentityToken, nullptr);
}

UaStatus UaSession::changeUser(ServiceSettings& serviceSettings, UaUserIdentityToken* pUserIdentityToken,
                               const UaStringArray& localeIds)
{
    LibT::traceProgramFlow("--> UaSession::changeUser with localIds [Session=%u]", d->status().sessionNumber);
    if (pUserIdentityToken == nullptr) {
        LibT::traceProgramFlow(
            "<-- UaSession::changeUser [ret=OpcUa_BadInvalidArgument] - Null pointer passed for pUserIdentityToken");
        return OpcUa_BadInvalidArgument;
    }
    {
        UaMutexGuard guard(&d->mutex());
        if (!d->status().connected) {
            LibT::traceProgramFlow("<-- UaSession::changeUser [ret=OpcUa_BadInternalError] - Server not connected");
            return OpcUa_BadInternalError;
        }
    }
    return changeUser(serviceSettings, pUserIdentityToken, &localeIds);
}

UaStatus UaSession::changeUser(ServiceSettings& serviceSettings, UaUserIdentityToken* token,
                               const UaStringArray* localeIds)
{
    notifySynchronousCall("UaSession", "changeUser");
    UaStatus result;
    UaMutexGuard guard(&d->mutex());
    UaStringArray previousLocaleIds;
    if (localeIds != nullptr) {
        // The activation takes the locale ids from the settings, so the new ones have to be stored
        // before it is known whether the server accepts them. The old ones are kept for the way
        // back.
        previousLocaleIds = d->settings().localeIds;
        d->settings().localeIds = *localeIds;
    }
    // Taken before the switch below replaces the identity, so a refused user can be undone.
    const SessionSecurityInfo previous(d->endpoint().securityInfo);
    switch (token->getTokenType()) {
    case 0:
        d->endpoint().securityInfo.setAnonymousUserIdentity();
        break;
    case 1: {
        const auto* user = static_cast<const UaUserIdentityTokenUserPassword*>(token);
        d->endpoint().securityInfo.setUserPasswordUserIdentity(user->userName, user->password);
        break;
    }
    case 2: {
        const auto* certificate = static_cast<const UaUserIdentityTokenCertificate*>(token);
        d->endpoint().securityInfo.setCertificateUserIdentity(certificate->userCertificate, certificate->privateKey);
        break;
    }
    default:
        LibT::traceError(localeIds != nullptr ? "UaSession::changeUser with localIds: passed UaUserIdentityToken is "
                                                "unsupported, user will not be changed"
                                              : "UaSession::changeUser: passed UaUserIdentityToken is unsupported, "
                                                "user will not be changed");
        // The identity has not been touched, and the bad result keeps the activation from being
        // sent. Locale ids stored above are put back below.
        result = OpcUa_BadIdentityTokenInvalid;
        break;
    }
    // activateSession takes the mutex itself, so it must be free before that call.
    guard.unlock();
    if (result.isGood())
        result = d->activateSession(serviceSettings);
    // Brings back the former locale ids and identity, so that a later activation uses the user the
    // session had before. No second activation is sent here to tell the server.
    if (result.isBad()) {
        UaMutexGuard again(&d->mutex());
        if (localeIds != nullptr)
            d->settings().localeIds = previousLocaleIds;
        d->endpoint().securityInfo.restoreUserIdentity(previous);
    }
    LibT::traceProgramFlow("<-- UaSession::changeUser [ret=0x%lx]", static_cast<unsigned long>(result.statusCode()));
    return result;
}

} // namespace UaClientSdk
