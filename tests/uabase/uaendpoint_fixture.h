/*
 * Builds a heap-allocated endpoint record with fixed contents and can place it inside an extension
 * object. All nested memory comes from the stack's own allocator, so that the stack's Clear
 * functions can release it.
 */
#pragma once

// One EndpointDescription with every field set; the node-opcua script builds the
// same record (tests/peers/uabase_coder_check.js).

#include <uastack/opcua.h>

#include <cstring>

namespace uatest {

inline void setText(OpcUa_String& s, const char* text)
{
    // Frees any earlier text first, so the string must already be initialised. The new text is
    // copied, and the caller's buffer need not outlive the call.
    OpcUa_String_Clear(&s);
    OpcUa_String_AttachCopy(&s, text);
}

inline OpcUa_EndpointDescription* newEndpoint()
{
    OpcUa_EndpointDescription* e = nullptr;
    // Allocates and initialises the record; the caller owns the result.
    OpcUa_EncodeableObject_Create(&OpcUa_EndpointDescription_EncodeableType, reinterpret_cast<void**>(&e));
    setText(e->EndpointUrl, "opc.tcp://localhost:4840/UA/Server");
    setText(e->Server.ApplicationUri, "urn:example:server");
    setText(e->Server.ProductUri, "urn:example:product");
    setText(e->Server.ApplicationName.Locale, "en");
    setText(e->Server.ApplicationName.Text, "Example Server");
    e->Server.NoOfDiscoveryUrls = 1;
    e->Server.DiscoveryUrls = static_cast<OpcUa_String*>(OpcUa_Memory_Alloc(sizeof(OpcUa_String)));
    // Freshly allocated memory holds arbitrary bytes, and setText would try to clear them as a
    // string.
    OpcUa_String_Initialize(&e->Server.DiscoveryUrls[0]);
    setText(e->Server.DiscoveryUrls[0], "opc.tcp://localhost:4840");
    static const OpcUa_Byte cert[] = {0x30, 0x82, 0x01, 0x0a};
    e->ServerCertificate.Length = 4;
    e->ServerCertificate.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(4));
    std::memcpy(e->ServerCertificate.Data, cert, 4);
    e->SecurityMode = static_cast<OpcUa_MessageSecurityMode>(3);
    setText(e->SecurityPolicyUri, "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256");
    // The count must match the allocation below, because clearing the record walks that many
    // elements.
    e->NoOfUserIdentityTokens = 2;
    e->UserIdentityTokens =
        static_cast<OpcUa_UserTokenPolicy*>(OpcUa_Memory_Alloc(2 * sizeof(OpcUa_UserTokenPolicy)));
    OpcUa_UserTokenPolicy_Initialize(&e->UserIdentityTokens[0]);
    OpcUa_UserTokenPolicy_Initialize(&e->UserIdentityTokens[1]);
    setText(e->UserIdentityTokens[0].PolicyId, "anonymous");
    setText(e->UserIdentityTokens[1].PolicyId, "username");
    e->UserIdentityTokens[1].TokenType = static_cast<OpcUa_UserTokenType>(1);
    setText(e->UserIdentityTokens[1].SecurityPolicyUri, "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256");
    setText(e->TransportProfileUri, "http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary");
    e->SecurityLevel = 3;
    return e;
}

// A decoded extension object holding newEndpoint(), owned by ext.
inline void endpointExtension(OpcUa_ExtensionObject& ext)
{
    OpcUa_ExtensionObject_Initialize(&ext);
    void* body = nullptr;
    OpcUa_EncodeableObject_CreateExtension(&OpcUa_EndpointDescription_EncodeableType, &ext, &body);
    OpcUa_EndpointDescription* e = newEndpoint();
    // The new body is cleared before its bytes are overwritten, or anything it held would be lost.
    OpcUa_EndpointDescription_Clear(static_cast<OpcUa_EndpointDescription*>(body));
    // A shallow copy hands the strings and arrays over to the body. Only the outer block of e is
    // then freed; clearing e would release memory that ext still uses.
    std::memcpy(body, e, sizeof(OpcUa_EndpointDescription));
    OpcUa_Memory_Free(e);
}

} // namespace uatest
