// The seam under the service marshalling: what carries one request to the server
// and brings its answer back. The opc.tcp channel implements it, and so does the
// test kit's scripted fake, so the marshalling of the OpcUa_ClientApi_* functions
// (serviceengine.cpp) exists once for both. Every OpcUa_Channel handle the layer
// hands out is made by toHandle from one of these.
#pragma once

#include <uastack/opcua_channel.h>

namespace uastack {
namespace net {

class ServiceTransport
{
public:
    // Sends the request and waits for its answer: Good with an owned response and
    // its type (a ServiceFault included), else the failure and nothing owned. The
    // request is borrowed for the call.
    virtual OpcUa_StatusCode call(const OpcUa_EncodeableType* requestType, void* request,
                                  const OpcUa_EncodeableType* responseType, void** response,
                                  OpcUa_EncodeableType** actualType) = 0;
    // Sends the request; on Good the callback runs exactly once, on the channel's
    // dispatcher thread, otherwise never. The request is borrowed for the call.
    virtual OpcUa_StatusCode begin(const OpcUa_EncodeableType* requestType, void* request,
                                   const OpcUa_EncodeableType* responseType, OpcUa_Channel_PfnRequestComplete callback,
                                   void* callbackData) = 0;

protected:
    ~ServiceTransport() = default; // never deleted through the seam
};

inline OpcUa_Channel toHandle(ServiceTransport* transport)
{
    return transport;
}

inline ServiceTransport* transportOf(OpcUa_Channel handle)
{
    return static_cast<ServiceTransport*>(handle);
}

} // namespace net
} // namespace uastack
