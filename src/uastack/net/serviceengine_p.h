// The engine behind the generated OpcUa_ClientApi_* functions: arguments arrive as
// address tables in the order of the request's and response's fields, and the
// descriptors say how to move them into and out of the structures.
#pragma once

#include <uastack/opcua_channel.h>

namespace uastack {
namespace net {

// in: the address of every request field (an array is two entries: &count, pointer);
// out: likewise for the response, the header first.
OpcUa_StatusCode invokeService(OpcUa_Channel channel, const OpcUa_EncodeableType* requestType, const void* const* in,
                               const OpcUa_EncodeableType* responseType, void* const* out);
OpcUa_StatusCode beginService(OpcUa_Channel channel, const OpcUa_EncodeableType* requestType, const void* const* in,
                              const OpcUa_EncodeableType* responseType, OpcUa_Channel_PfnRequestComplete callback,
                              void* callbackData);

} // namespace net
} // namespace uastack
