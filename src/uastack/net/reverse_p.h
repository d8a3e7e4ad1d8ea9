// Reverse connect: listening sockets shared by the channels armed on them. Each
// socket has an accept thread that hands every connection to the oldest armed
// channel; with none armed, connections wait in the backlog.
#pragma once

#include <uastack/opcua_builtintypes.h>

namespace uastack {
namespace net {

class Channel;

// Arms the channel on the sockets of an "opc.tcp://host[:port]" URL, binding them as
// needed: BadTcpEndpointUrlInvalid, BadHostUnknown, BadCommunicationError (bind).
OpcUa_StatusCode armReverse(Channel* channel, const char* url);

// Takes the channel off every socket. False when a socket had already handed it a
// connection (Channel::takeConnection ran before this returns).
bool disarmReverse(Channel* channel);

} // namespace net
} // namespace uastack
