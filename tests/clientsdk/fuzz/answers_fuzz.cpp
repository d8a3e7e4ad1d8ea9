// Decoded but hostile server answers above the codec, through the fake stack: the
// input writes the CreateSession answer that UaSession::connect checks (endpoints,
// user token policies, nonce, certificate), then the Browse, BrowseNext and Read
// responses (result counts that differ from the request, any status, references,
// continuation points, values of any kind, dictionary bytes) that a session's browse
// and read and the dictionary reader meet.
#include <clientsdk/uadictionaryreader.h>
#include <clientsdk/uasession.h>

#include "../fakesession.h"
#include "uasession_p.h"

#include <uafake/uafake.h>

#include <opcua_clientapi.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uaxmldocument.h>

#include <cstdint>
#include <cstring>

using namespace UaClientSdk;

namespace {

// The input read front to back; past its end every value is 0, so answers end.
class Input
{
public:
    // Keeps only the pointer, so the fuzzer's buffer must stay valid for the whole run. Rewinding
    // here gives each run the same reading order from byte 0.
    void reset(const uint8_t* data, size_t size)
    {
        m_data = data;
        m_size = size;
        m_at = 0;
    }
    // Stops advancing at the end, so m_at never passes m_size and the subtraction in bytes()
    // cannot wrap around.
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    bool left() const { return m_at < m_size; }
    // Draws one input byte, so the result is at most 255 whatever n is: byte 11 with n = 4 gives
    // 3. For n = 0 it returns 0 without using up a byte or dividing by zero.
    uint32_t below(uint32_t n) { return n == 0 ? 0 : byte() % n; }
    // Most significant byte first: 00 00 10 00 gives 4096. If the input ends midway the low bytes
    // become 0, so a last single 01 gives 0x01000000.
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | byte();
        return v;
    }
    // A run of the input as bytes, at most max long.
    void bytes(OpcUa_ByteString& target, uint32_t max)
    {
        // The length byte is consumed before the rest is measured, then clipped to what is left: a
        // drawn length of 10 with 3 bytes remaining copies 3.
        const uint32_t length = below(max + 1);
        const size_t available = m_size - m_at;
        const size_t n = length < available ? length : available;
        OpcUa_ByteString_Initialize(&target);
        // An empty run stays a null pointer with length 0, and nothing is allocated for it.
        if (n == 0)
            return;
        // Comes from the stack's allocator because the stack's clear functions free it, as
        // string() does with its raw bytes.
        target.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(n)));
        std::memcpy(target.Data, m_data + m_at, n);
        target.Length = static_cast<OpcUa_Int32>(n);
        m_at += n;
    }
    // The text passes through c_str(), so a zero byte in the run ends it early: 'a', 0, 'b'
    // becomes "a". The target gets its own copy, which is why the raw bytes can be cleared first.
    void string(OpcUa_String& target, uint32_t max)
    {
        OpcUa_ByteString raw;
        bytes(raw, max);
        std::string text(reinterpret_cast<const char*>(raw.Data ? raw.Data : reinterpret_cast<const OpcUa_Byte*>("")),
                         static_cast<size_t>(raw.Length > 0 ? raw.Length : 0));
        OpcUa_ByteString_Clear(&raw);
        OpcUa_String_Initialize(&target);
        OpcUa_String_AttachCopy(&target, text.c_str());
    }
    OpcUa_StatusCode status()
    {
        // Good stands twice to let more answers get past the status checks. Byte 9 picks index 9 %
        // 7 = 2, BadNodeIdUnknown; past the end of the input byte 0 picks Good.
        static const OpcUa_StatusCode codes[] = {OpcUa_Good, OpcUa_Good, OpcUa_BadNodeIdUnknown,
                                                 OpcUa_BadNoContinuationPoints, OpcUa_BadContinuationPointInvalid,
                                                 OpcUa_UncertainInitialValue, OpcUa_BadTooManyOperations};
        const uint8_t b = byte();
        // 0xFF is the escape to an arbitrary code, built from the next four bytes.
        return b == 0xFF ? u32() : codes[b % (sizeof codes / sizeof codes[0])];
    }
    void nodeId(OpcUa_NodeId& id)
    {
        OpcUa_NodeId_Initialize(&id);
        id.NamespaceIndex = static_cast<OpcUa_UInt16>(below(4));
        // An odd byte makes a string identifier. The other branch leaves the type alone, since
        // Initialize has already made the id numeric; an exhausted input therefore gives the null
        // node id.
        if (byte() & 1) {
            id.IdentifierType = OpcUa_IdentifierType_String;
            string(id.Identifier.String, 24);
        } else {
            id.Identifier.Numeric = u32();
        }
    }

private:
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_at = 0;
};

// All answer functions draw from this one cursor, so the bytes an answer gets depend on every call
// before it. Adding or removing a draw shifts the meaning of everything after it in saved inputs.
Input input;

// Fills in 0 to 5 results without looking at how many nodes were asked for. Count and array are
// set together: a count of 0 goes with a null array.
void browseResults(OpcUa_Int32& count, OpcUa_BrowseResult*& results)
{
    count = static_cast<OpcUa_Int32>(input.below(6));
    results = count > 0 ? static_cast<OpcUa_BrowseResult*>(OpcUa_Memory_Alloc(sizeof(OpcUa_BrowseResult) * count))
                        : nullptr;
    for (OpcUa_Int32 i = 0; i < count; ++i) {
        OpcUa_BrowseResult& r = results[i];
        // The allocation is raw memory, so each element is initialized before any member is
        // filled; otherwise members the input doesn't set would hold garbage when the response is
        // read or cleared.
        OpcUa_BrowseResult_Initialize(&r);
        r.StatusCode = input.status();
        r.NoOfReferences = static_cast<OpcUa_Int32>(input.below(4));
        if (r.NoOfReferences > 0)
            r.References = static_cast<OpcUa_ReferenceDescription*>(
                OpcUa_Memory_Alloc(sizeof(OpcUa_ReferenceDescription) * r.NoOfReferences));
        for (OpcUa_Int32 j = 0; j < r.NoOfReferences; ++j) {
            OpcUa_ReferenceDescription& d = r.References[j];
            OpcUa_ReferenceDescription_Initialize(&d);
            input.nodeId(d.ReferenceTypeId);
            d.IsForward = input.byte() & 1;
            input.nodeId(d.NodeId.NodeId);
            d.BrowseName.NamespaceIndex = static_cast<OpcUa_UInt16>(input.below(4));
            input.string(d.BrowseName.Name, 24);
            input.string(d.DisplayName.Text, 24);
            // Sets exactly one bit, from 1 to 128, which covers the eight node classes but no
            // combination and no zero.
            d.NodeClass = static_cast<OpcUa_NodeClass>(1u << input.below(8));
            input.nodeId(d.TypeDefinition.NodeId);
        }
        // An odd byte only asks for a continuation point; the run drawn for it may still be empty,
        // which leaves it the same as none.
        if (input.byte() & 1)
            input.bytes(r.ContinuationPoint, 8);
    }
}

uafake::Answer browseAnswer(const uafake::Request&)
{
    // One leading byte chooses between a service fault and a response. The fault's code is drawn
    // like any other, so it can even be Good.
    if (input.byte() == 0xEE)
        return uafake::Answer::fault(input.status());
    auto* response = uafake::create<OpcUa_BrowseResponse>(&OpcUa_BrowseResponse_EncodeableType);
    browseResults(response->NoOfResults, response->Results);
    return uafake::Answer::response(&OpcUa_BrowseResponse_EncodeableType, response);
}

uafake::Answer browseNextAnswer(const uafake::Request&)
{
    // Has no fault branch, so errors here come only through the status of the single results.
    auto* response = uafake::create<OpcUa_BrowseNextResponse>(&OpcUa_BrowseNextResponse_EncodeableType);
    browseResults(response->NoOfResults, response->Results);
    return uafake::Answer::response(&OpcUa_BrowseNextResponse_EncodeableType, response);
}

void value(OpcUa_Variant& v)
{
    OpcUa_Variant_Initialize(&v);
    // Draws 0 to 5: 0 leaves the variant empty, 1 to 4 give scalars, and 5 is the only draw that
    // reaches the default branch with its string array.
    switch (input.below(6)) {
    case 0: break;
    case 1: v.Datatype = OpcUa_Types_Int32; v.Value.Int32 = static_cast<OpcUa_Int32>(input.u32()); break;
    case 2: v.Datatype = OpcUa_Types_String; input.string(v.Value.String, 64); break;
    case 3: v.Datatype = OpcUa_Types_ByteString; input.bytes(v.Value.ByteString, 4096); break;
    case 4: v.Datatype = OpcUa_Types_UInt32; v.Value.UInt32 = input.u32(); break;
    default: {
        v.Datatype = OpcUa_Types_String;
        v.ArrayType = OpcUa_VariantArrayType_Array;
        const OpcUa_Int32 n = static_cast<OpcUa_Int32>(input.below(4));
        v.Value.Array.Length = n;
        if (n > 0) {
            v.Value.Array.Value.StringArray = static_cast<OpcUa_String*>(OpcUa_Memory_Alloc(sizeof(OpcUa_String) * n));
            // string() initializes its target itself, so the raw array elements need no separate
            // pass.
            for (OpcUa_Int32 i = 0; i < n; ++i)
                input.string(v.Value.Array.Value.StringArray[i], 32);
        }
    }
    }
}

// Serves every Read of a run: those made while connecting, the explicit read of three nodes and
// the dictionary reader's. With 0 to 5 results the count can fall short of, match or exceed the
// request.
uafake::Answer readAnswer(const uafake::Request&)
{
    if (input.byte() == 0xEE)
        return uafake::Answer::fault(input.status());
    auto* response = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
    response->NoOfResults = static_cast<OpcUa_Int32>(input.below(6));
    if (response->NoOfResults > 0)
        response->Results =
            static_cast<OpcUa_DataValue*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DataValue) * response->NoOfResults));
    for (OpcUa_Int32 i = 0; i < response->NoOfResults; ++i) {
        OpcUa_DataValue& dv = response->Results[i];
        OpcUa_DataValue_Initialize(&dv);
        dv.StatusCode = input.status();
        value(dv.Value);
    }
    return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, response);
}

uafake::Answer createSessionAnswer(const uafake::Request& request)
{
    if (input.byte() == 0xEE)
        return uafake::Answer::fault(input.status());
    auto* out = uafake::create<OpcUa_CreateSessionResponse>(&OpcUa_CreateSessionResponse_EncodeableType);
    out->ResponseHeader.Timestamp = OpcUa_DateTime_UtcNow();
    input.nodeId(out->SessionId);
    input.nodeId(out->AuthenticationToken);
    // An odd byte draws any 32-bit timeout; an even one echoes the requested value and uses up no
    // further input.
    out->RevisedSessionTimeout = (input.byte() & 1) ? static_cast<OpcUa_Double>(input.u32())
                                                    : request.as<OpcUa_CreateSessionRequest>().RequestedSessionTimeout;
    // Up to 40 bytes, so nonces both shorter and longer than the usual 32 occur.
    input.bytes(out->ServerNonce, 40);
    input.bytes(out->ServerCertificate, 64);
    out->MaxRequestMessageSize = input.u32();
    out->NoOfServerEndpoints = static_cast<OpcUa_Int32>(input.below(4));
    if (out->NoOfServerEndpoints > 0)
        out->ServerEndpoints = static_cast<OpcUa_EndpointDescription*>(
            OpcUa_Memory_Alloc(sizeof(OpcUa_EndpointDescription) * out->NoOfServerEndpoints));
    for (OpcUa_Int32 i = 0; i < out->NoOfServerEndpoints; ++i) {
        OpcUa_EndpointDescription& e = out->ServerEndpoints[i];
        OpcUa_EndpointDescription_Initialize(&e);
        // An even byte gives the very URL connectOnce connects to, so an input reaches the checks
        // behind a matching endpoint without having to spell it out. The security policy below
        // works the same way.
        if (input.byte() & 1)
            input.string(e.EndpointUrl, 40);
        else
            OpcUa_String_AttachCopy(&e.EndpointUrl, "opc.tcp://fake:4840");
        // Values 0 to 3 are defined modes; 4 lies outside the enumeration on purpose of range
        // checks.
        e.SecurityMode = static_cast<OpcUa_MessageSecurityMode>(input.below(5));
        if (input.byte() & 1)
            input.string(e.SecurityPolicyUri, 60);
        else
            OpcUa_String_AttachCopy(&e.SecurityPolicyUri, "http://opcfoundation.org/UA/SecurityPolicy#None");
        input.string(e.Server.ApplicationUri, 32);
        input.bytes(e.ServerCertificate, 64);
        e.NoOfUserIdentityTokens = static_cast<OpcUa_Int32>(input.below(4));
        if (e.NoOfUserIdentityTokens > 0)
            e.UserIdentityTokens = static_cast<OpcUa_UserTokenPolicy*>(
                OpcUa_Memory_Alloc(sizeof(OpcUa_UserTokenPolicy) * e.NoOfUserIdentityTokens));
        for (OpcUa_Int32 j = 0; j < e.NoOfUserIdentityTokens; ++j) {
            OpcUa_UserTokenPolicy& t = e.UserIdentityTokens[j];
            OpcUa_UserTokenPolicy_Initialize(&t);
            input.string(t.PolicyId, 16);
            // As with the security mode, 4 is one past the last defined token type.
            t.TokenType = static_cast<OpcUa_UserTokenType>(input.below(5));
            input.string(t.SecurityPolicyUri, 60);
        }
    }
    return uafake::Answer::response(&OpcUa_CreateSessionResponse_EncodeableType, out);
}

uafake::Answer activateSessionAnswer(const uafake::Request&)
{
    auto* out = uafake::create<OpcUa_ActivateSessionResponse>(&OpcUa_ActivateSessionResponse_EncodeableType);
    out->ResponseHeader.Timestamp = OpcUa_DateTime_UtcNow();
    // The error travels in the header of an ordinary response here, not as a service fault. Any
    // byte but 0xEE means Good.
    out->ResponseHeader.ServiceResult = (input.byte() == 0xEE) ? input.status() : OpcUa_Good;
    input.bytes(out->ServerNonce, 40);
    return uafake::Answer::response(&OpcUa_ActivateSessionResponse_EncodeableType, out);
}

// Draws nothing, so closing a session does not move the cursor for the calls that follow.
uafake::Answer closeSessionAnswer(const uafake::Request&)
{
    auto* out = uafake::create<OpcUa_CloseSessionResponse>(&OpcUa_CloseSessionResponse_EncodeableType);
    return uafake::Answer::response(&OpcUa_CloseSessionResponse_EncodeableType, out);
}

class Quiet : public UaSessionCallback
{
public:
    void connectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus) override {}
    bool connectError(OpcUa_UInt32, UaClient::ConnectServiceType, const UaStatus&, bool) override { return false; }
};

// Connects through the public connect, so CreateSession's answer meets its checks;
// the namespace and watchdog reads that follow take their answers from the input too.
void connectOnce()
{
    // Registers only the session services; the Read answer must already be registered by the
    // caller, because connecting reads as well.
    uafake::respond(&OpcUa_CreateSessionRequest_EncodeableType, createSessionAnswer);
    uafake::respond(&OpcUa_ActivateSessionRequest_EncodeableType, activateSessionAnswer);
    uafake::respond(&OpcUa_CloseSessionRequest_EncodeableType, closeSessionAnswer);
    UaSessionPrivate* state = new UaSessionPrivate;
    {
        UaSession session(state);
        Quiet callback;
        SessionConnectInfo info;
        info.clientConnectionId = 1;
        SessionSecurityInfo security;
        // The callback is declared after the session and so is destroyed before it; a successful
        // connect is undone here, while the callback still exists.
        if (session.connect("opc.tcp://fake:4840", info, security, &callback).isGood()) {
            ServiceSettings settings;
            session.disconnect(settings, OpcUa_True);
        }
    }
    // Given up only after the inner scope has destroyed the session that works on this state.
    state->release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The fuzzer calls this function many times in one process, so the platform and the XML parser
    // are set up on the first call only.
    static bool ready = [] {
        UaPlatformSetup::init();
        UaXmlDocument::initParser();
        return true;
    }();
    (void)ready;
    // 65536 bytes still run; anything longer is dropped before any shared state is touched.
    if (size > 1 << 16)
        return 0;
    input.reset(data, size);
    uafake::reset();
    uafake::respond(&OpcUa_BrowseRequest_EncodeableType, browseAnswer);
    uafake::respond(&OpcUa_BrowseNextRequest_EncodeableType, browseNextAnswer);
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, readAnswer);
    // Takes the first bytes of the input; the browse, read and dictionary steps below get what it
    // leaves.
    connectOnce();
    UaSessionPrivate* state = nullptr;
    // This session skips CreateSession, so the steps below run even when connectOnce was refused.
    // The status can be ignored because state is set either way.
    qvtest::openFakeSession(state);
    {
        UaSession session(state);
        ServiceSettings settings;
        BrowseRequestSettings browseContext;
        UaByteString continuationPoint;
        UaReferenceDescriptions references;
        // BrowseNext follows at most once, and only after a good browse that left a continuation
        // point, so an input that keeps handing them out cannot cause a loop.
        if (session.browse(settings, UaNodeId(85, 0), browseContext, continuationPoint, references).isGood() &&
            continuationPoint.length() > 0)
            session.browseNext(settings, OpcUa_False, continuationPoint, references);

        UaReadValueIds nodes;
        nodes.create(3);
        for (OpcUa_UInt32 i = 0; i < nodes.length(); ++i) {
            // Only the number is set: the ids stay numeric in namespace 0 and run from 2255 to
            // 2257.
            nodes[i].NodeId.Identifier.Numeric = 2255 + i;
            nodes[i].AttributeId = OpcUa_Attributes_Value;
        }
        UaDataValues values;
        UaDiagnosticInfos diagnosticInfos;
        session.read(settings, 0, OpcUa_TimestampsToReturn_Both, nodes, values, diagnosticInfos);

        UaDictionaryReader reader(&session, 512);
        UaStringArray namespaces;
        // Three names cover the indexes 0 to 2, while the node ids drawn from the input go up to
        // 3, so references into an unnamed namespace occur too.
        namespaces.create(3);
        OpcUa_String_AttachCopy(&namespaces[0], "http://opcfoundation.org/UA/");
        OpcUa_String_AttachCopy(&namespaces[1], "urn:fuzz:server");
        OpcUa_String_AttachCopy(&namespaces[2], "urn:fuzz:types");
        UaStructureDefinitionMap structures;
        UaEnumDefinitionMap enumerations;
        UaOptionSetDefinitionMap optionSets;
        // The dictionary bytes come from readAnswer's values. The outcome is not checked: the run
        // only has to get through without a crash.
        reader.readDictionaries(namespaces, structures, enumerations, optionSets, false);
    }
    state->release();
    return 0;
}
