// The fake's engine behind the generated OpcUa_ClientApi_* functions: the same
// entry points as the real one, answering from the test's script.
#pragma once

#include <uastack/opcua_channel.h>

namespace uastack {
namespace net {

OpcUa_StatusCode invokeService(OpcUa_Channel channel, const OpcUa_EncodeableType* requestType, const void* const* in,
                               const OpcUa_EncodeableType* responseType, void* const* out);
OpcUa_StatusCode beginService(OpcUa_Channel channel, const OpcUa_EncodeableType* requestType, const void* const* in,
                              const OpcUa_EncodeableType* responseType, OpcUa_Channel_PfnRequestComplete callback,
                              void* callbackData);

} // namespace net
} // namespace uastack
