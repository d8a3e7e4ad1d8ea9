// Memory streams: the encoder and decoder work on their buffer directly.
#pragma once

#include <uastack/opcua_stream.h>

#include <cstddef>

namespace uastack {

struct MemoryStream
{
    OpcUa_Buffer Buffer;
    bool Closed;
};

// The memory stream behind s, or NULL for any other kind of stream.
MemoryStream* memoryStreamOf(OpcUa_Stream* s);

// Makes room for at least `size` bytes in total; BadEncodingLimitsExceeded beyond
// MaxSize or for a buffer the stream does not own.
OpcUa_StatusCode reserveBuffer(OpcUa_Buffer& b, size_t size);

} // namespace uastack
