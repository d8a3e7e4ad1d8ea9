// Shared by the tests and benchmarks on the scripted fake stack: one anonymous
// endpoint without security, the session services that answer it, and the reads a
// connecting session makes (namespace array and server state).
#pragma once

#include <opcua_clientapi.h>
#include <opcua_identifiers.h>
#include <uafake/uafake.h>

#include "qveldiscoverysetting.h"

namespace qvtest {

inline const char* const fakeUrl = "opc.tcp://fake:4840";
inline const char* const fakePolicyNone = "http://opcfoundation.org/UA/SecurityPolicy#None";

inline void setString(OpcUa_String& target, const char* text)
{
    OpcUa_String_Clear(&target);
    OpcUa_String_AttachCopy(&target, text);
}

template <typename T>
T* allocate(int n)
{
    return static_cast<T*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(sizeof(T) * n)));
}

inline void anonymousEndpoint(OpcUa_EndpointDescription& e)
{
    OpcUa_EndpointDescription_Initialize(&e);
    setString(e.EndpointUrl, fakeUrl);
    setString(e.SecurityPolicyUri, fakePolicyNone);
    setString(e.Server.ApplicationUri, "urn:fake:server");
    e.SecurityMode = OpcUa_MessageSecurityMode_None;
    e.NoOfUserIdentityTokens = 1;
    e.UserIdentityTokens = allocate<OpcUa_UserTokenPolicy>(1);
    OpcUa_UserTokenPolicy_Initialize(&e.UserIdentityTokens[0]);
    setString(e.UserIdentityTokens[0].PolicyId, "anonymous");
    e.UserIdentityTokens[0].TokenType = OpcUa_UserTokenType_Anonymous;
}

// The connection setting of a server node for that endpoint.
inline QvelDiscoverySetting fakeSetting()
{
    QvelDiscoverySetting s;
    s.setServerUrl(QLatin1String(fakeUrl));
    s.setSecurityPolicy(QLatin1String(fakePolicyNone));
    s.setSecurityMode(OpcUa_MessageSecurityMode_None);
    s.displayName = QStringLiteral("fake");
    return s;
}

// An Organizes reference to the object ns=2;i=target named name.
inline void organizesReference(OpcUa_ReferenceDescription& r, OpcUa_UInt32 target, const char* name)
{
    OpcUa_ReferenceDescription_Initialize(&r);
    r.ReferenceTypeId.Identifier.Numeric = OpcUaId_Organizes;
    r.IsForward = OpcUa_True;
    r.NodeId.NodeId.NamespaceIndex = 2;
    r.NodeId.NodeId.Identifier.Numeric = target;
    r.NodeClass = OpcUa_NodeClass_Object;
    setString(r.DisplayName.Text, name);
}

// GetEndpoints, CreateSession, ActivateSession and CloseSession of that endpoint.
inline void scriptAnonymousSession()
{
    uafake::respond(&OpcUa_GetEndpointsRequest_EncodeableType, [](const uafake::Request&) {
        auto* out = uafake::create<OpcUa_GetEndpointsResponse>(&OpcUa_GetEndpointsResponse_EncodeableType);
        out->NoOfEndpoints = 1;
        out->Endpoints = allocate<OpcUa_EndpointDescription>(1);
        anonymousEndpoint(out->Endpoints[0]);
        return uafake::Answer::response(&OpcUa_GetEndpointsResponse_EncodeableType, out);
    });
    uafake::respond(&OpcUa_CreateSessionRequest_EncodeableType, [](const uafake::Request& request) {
        auto* out = uafake::create<OpcUa_CreateSessionResponse>(&OpcUa_CreateSessionResponse_EncodeableType);
        out->ResponseHeader.Timestamp = OpcUa_DateTime_UtcNow();
        out->SessionId.Identifier.Numeric = 4711;
        out->AuthenticationToken.Identifier.Numeric = 815;
        out->RevisedSessionTimeout = request.as<OpcUa_CreateSessionRequest>().RequestedSessionTimeout;
        out->NoOfServerEndpoints = 1;
        out->ServerEndpoints = allocate<OpcUa_EndpointDescription>(1);
        anonymousEndpoint(out->ServerEndpoints[0]);
        return uafake::Answer::response(&OpcUa_CreateSessionResponse_EncodeableType, out);
    });
    uafake::respond(&OpcUa_ActivateSessionRequest_EncodeableType, [](const uafake::Request&) {
        auto* out = uafake::create<OpcUa_ActivateSessionResponse>(&OpcUa_ActivateSessionResponse_EncodeableType);
        return uafake::Answer::response(&OpcUa_ActivateSessionResponse_EncodeableType, out);
    });
    uafake::respond(&OpcUa_CloseSessionRequest_EncodeableType, [](const uafake::Request&) {
        auto* out = uafake::create<OpcUa_CloseSessionResponse>(&OpcUa_CloseSessionResponse_EncodeableType);
        return uafake::Answer::response(&OpcUa_CloseSessionResponse_EncodeableType, out);
    });
}

// Fills v for the reads of a connecting session: a namespace array of namespace 0
// only, and a Running server state (an Int32 of 0). False for any other item.
inline bool answerSessionRead(const OpcUa_ReadValueId& item, OpcUa_DataValue& v)
{
    if (item.NodeId.NamespaceIndex != 0)
        return false;
    if (item.NodeId.Identifier.Numeric == OpcUaId_Server_NamespaceArray) {
        v.Value.Datatype = OpcUa_Types_String;
        v.Value.ArrayType = OpcUa_VariantArrayType_Array;
        v.Value.Value.Array.Length = 1;
        v.Value.Value.Array.Value.StringArray = allocate<OpcUa_String>(1);
        OpcUa_String_Initialize(&v.Value.Value.Array.Value.StringArray[0]);
        setString(v.Value.Value.Array.Value.StringArray[0], "http://opcfoundation.org/UA/");
        return true;
    }
    if (item.NodeId.Identifier.Numeric == OpcUaId_Server_ServerStatus_State) {
        v.Value.Datatype = OpcUa_Types_Int32;
        return true;
    }
    return false;
}

} // namespace qvtest
