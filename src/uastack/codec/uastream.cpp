/*
 * Implements in-memory streams behind the generic stream functions, plus the growable byte buffer
 * beneath them. createStream fills a function table with the mem* functions, and the exported
 * OpcUa_Stream_* wrappers dispatch through it. Reads and writes both move Buffer.Position, which
 * must stay at or below EndOfData, itself at or below Size. Writing grows the buffer through
 * reserveBuffer, which refuses to move memory the stream does not own; FreeBuffer records that
 * ownership. Closing stops reads, writes and seeks but keeps the bytes, so a buffer can still be
 * detached afterwards.
 */
#include "uastream_p.h"

#include <uastack/opcua_memory.h>

#include <cstring>

using uastack::MemoryStream;

namespace {

const OpcUa_UInt32 kDefaultBlockSize = 4096;

MemoryStream* self(OpcUa_Stream* s)
{
    return uastack::memoryStreamOf(s);
}

// Returns a short read as success: with 10 bytes left and *count at 16, it copies 10 and sets
// *count to 10. BadEndOfStream comes only when nothing is left and at least one byte was asked
// for.
OpcUa_StatusCode memRead(OpcUa_Stream* s, OpcUa_Byte* buf, OpcUa_UInt32* count)
{
    MemoryStream* m = self(s);
    if (!m || !count || (!buf && *count))
        return OpcUa_BadInvalidArgument;
    if (m->Closed || s->Type != OpcUa_StreamType_Input)
        return OpcUa_BadInvalidState;
    OpcUa_Buffer& b = m->Buffer;
    // Unsigned subtraction, so it would wrap to a huge count if Position ever passed EndOfData;
    // memSetPosition refuses such positions.
    const OpcUa_UInt32 left = b.EndOfData - b.Position;
    if (left == 0 && *count > 0) {
        *count = 0;
        return OpcUa_BadEndOfStream;
    }
    if (*count > left)
        *count = left;
    if (*count)
        std::memcpy(buf, b.Data + b.Position, *count);
    b.Position += *count;
    return OpcUa_Good;
}

// Writes at Position, so after a seek back it overwrites bytes in place; EndOfData grows only when
// the write runs past it.
OpcUa_StatusCode memWrite(OpcUa_Stream* s, const OpcUa_Byte* buf, OpcUa_UInt32 count)
{
    MemoryStream* m = self(s);
    if (!m || (!buf && count))
        return OpcUa_BadInvalidArgument;
    if (m->Closed || s->Type != OpcUa_StreamType_Output)
        return OpcUa_BadInvalidState;
    OpcUa_Buffer& b = m->Buffer;
    OpcUa_StatusCode status = uastack::reserveBuffer(b, size_t(b.Position) + count);
    if (OpcUa_IsBad(status))
        return status;
    // Data is read only after reserveBuffer, which may have moved the block.
    if (count)
        std::memcpy(b.Data + b.Position, buf, count);
    b.Position += count;
    if (b.Position > b.EndOfData)
        b.EndOfData = b.Position;
    return OpcUa_Good;
}

OpcUa_StatusCode memFlush(OpcUa_Stream* s)
{
    return self(s) ? OpcUa_Good : OpcUa_BadInvalidArgument;
}

OpcUa_StatusCode memClose(OpcUa_Stream* s)
{
    MemoryStream* m = self(s);
    if (!m)
        return OpcUa_BadInvalidArgument;
    if (m->Closed)
        return OpcUa_BadInvalidState;
    m->Closed = true;
    return OpcUa_Good;
}

void memDelete(OpcUa_Stream** pp)
{
    if (!pp || !*pp)
        return;
    MemoryStream* m = self(*pp);
    if (m) {
        OpcUa_Buffer_Clear(&m->Buffer);
        OpcUa_Memory_Free(m);
    }
    OpcUa_Memory_Free(*pp);
    *pp = nullptr;
}

OpcUa_StatusCode memGetPosition(OpcUa_Stream* s, OpcUa_UInt32* pos)
{
    MemoryStream* m = self(s);
    if (!m || !pos)
        return OpcUa_BadInvalidArgument;
    *pos = m->Buffer.Position;
    return OpcUa_Good;
}

OpcUa_StatusCode memSetPosition(OpcUa_Stream* s, OpcUa_UInt32 pos)
{
    MemoryStream* m = self(s);
    if (!m)
        return OpcUa_BadInvalidArgument;
    if (m->Closed)
        return OpcUa_BadInvalidState;
    if (pos > m->Buffer.EndOfData)
        return OpcUa_BadInvalidArgument;
    m->Buffer.Position = pos;
    return OpcUa_Good;
}

// Takes over the bytes and position of b: zeroing b afterwards leaves one owner, and the stream's
// former buffer is cleared first.
OpcUa_StatusCode memAttach(OpcUa_Stream* s, OpcUa_Buffer* b)
{
    MemoryStream* m = self(s);
    if (!m || !b)
        return OpcUa_BadInvalidArgument;
    OpcUa_Buffer_Clear(&m->Buffer);
    m->Buffer = *b;
    std::memset(b, 0, sizeof(*b));
    return OpcUa_Good;
}

// The reverse handover: the caller now has to clear b, whose earlier contents are overwritten, not
// freed.
OpcUa_StatusCode memDetach(OpcUa_Stream* s, OpcUa_Buffer* b)
{
    MemoryStream* m = self(s);
    if (!m || !b)
        return OpcUa_BadInvalidArgument;
    *b = m->Buffer;
    std::memset(&m->Buffer, 0, sizeof(m->Buffer));
    return OpcUa_Good;
}

// pp and pm are written only once both allocations have succeeded, so a failure hands out nothing
// half built.
OpcUa_StatusCode createStream(OpcUa_UInt32 type, OpcUa_Stream** pp, MemoryStream** pm)
{
    auto* s = static_cast<OpcUa_Stream*>(OpcUa_Memory_Alloc(sizeof(OpcUa_Stream)));
    auto* m = static_cast<MemoryStream*>(OpcUa_Memory_Alloc(sizeof(MemoryStream)));
    if (!s || !m) {
        OpcUa_Memory_Free(s);
        OpcUa_Memory_Free(m);
        return OpcUa_BadOutOfMemory;
    }
    std::memset(m, 0, sizeof(*m));
    *s = OpcUa_Stream{type, m, memRead, memWrite, memFlush, memClose, memDelete,
                      memGetPosition, memSetPosition, memAttach, memDetach};
    *pp = s;
    *pm = m;
    return OpcUa_Good;
}

} // namespace

namespace uastack {

MemoryStream* memoryStreamOf(OpcUa_Stream* s)
{
    // The GetPosition pointer serves as the type tag: only streams built by createStream start out
    // with memGetPosition, which makes the cast of Handle valid.
    return s && s->GetPosition == memGetPosition ? static_cast<MemoryStream*>(s->Handle) : nullptr;
}

OpcUa_StatusCode reserveBuffer(OpcUa_Buffer& b, size_t size)
{
    if (size <= b.Size)
        return OpcUa_Good;
    if (!b.FreeBuffer && b.Data)
        return OpcUa_BadEncodingLimitsExceeded;   // a lent buffer never moves
    const size_t max = b.MaxSize ? b.MaxSize : 0xFFFFFFFFu;
    if (size > max)
        return OpcUa_BadEncodingLimitsExceeded;
    // Doubling keeps a large encoding at a few copies; blocks round the size up.
    const size_t block = b.BlockSize ? b.BlockSize : kDefaultBlockSize;
    // With Size 4096, a block of 4096 and a request for 5000, doubling gives 8192, already a whole
    // block. From an empty buffer 5000 rounds up to 8192, and a MaxSize of 6000 then cuts that to
    // 6000.
    size_t next = size > size_t(b.Size) * 2 ? size : size_t(b.Size) * 2;
    next = (next + block - 1) / block * block;
    if (next > max)
        next = max;
    void* p = OpcUa_Memory_ReAlloc(b.Data, OpcUa_UInt32(next));
    if (!p)
        return OpcUa_BadOutOfMemory;
    // The fields change only after success, so a failed reallocation leaves b describing its old
    // block.
    b.Data = static_cast<OpcUa_Byte*>(p);
    b.Size = OpcUa_UInt32(next);
    b.FreeBuffer = OpcUa_True;
    return OpcUa_Good;
}

} // namespace uastack

extern "C" {

// NULL data with a size allocates an empty buffer of that capacity, owned whatever freeBuffer
// says; a given data pointer counts as already filled, and freeBuffer decides who frees it.
OpcUa_StatusCode OpcUa_Buffer_Initialize(OpcUa_Buffer* b, OpcUa_Byte* data, OpcUa_UInt32 size, OpcUa_UInt32 blockSize,
                                         OpcUa_UInt32 maxSize, OpcUa_Boolean freeBuffer)
{
    if (!b)
        return OpcUa_BadInvalidArgument;
    std::memset(b, 0, sizeof(*b));
    b->BlockSize = blockSize;
    b->MaxSize = maxSize;
    if (!data && size > 0) {
        data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(size));
        if (!data)
            return OpcUa_BadOutOfMemory;
        freeBuffer = OpcUa_True;
    } else if (data) {
        b->EndOfData = size;   // a given buffer holds its bytes
    }
    b->Data = data;
    b->Size = data ? size : 0;
    b->FreeBuffer = freeBuffer ? OpcUa_True : OpcUa_False;
    return OpcUa_Good;
}

OpcUa_Void OpcUa_Buffer_Clear(OpcUa_Buffer* b)
{
    if (!b)
        return;
    if (b->FreeBuffer)
        OpcUa_Memory_Free(b->Data);
    std::memset(b, 0, sizeof(*b));
}

// Allocates no bytes yet: the first write does that through reserveBuffer. A maxSize of 0 leaves
// the 32-bit size range as the limit.
OpcUa_StatusCode OpcUa_MemoryStream_CreateWriteable(OpcUa_UInt32 blockSize, OpcUa_UInt32 maxSize,
                                                    OpcUa_OutputStream** pp)
{
    if (!pp)
        return OpcUa_BadInvalidArgument;
    *pp = nullptr;
    MemoryStream* m = nullptr;
    OpcUa_StatusCode status = createStream(OpcUa_StreamType_Output, pp, &m);
    if (OpcUa_IsGood(status)) {
        m->Buffer.BlockSize = blockSize ? blockSize : kDefaultBlockSize;
        m->Buffer.MaxSize = maxSize;
        m->Buffer.FreeBuffer = OpcUa_True;
    }
    return status;
}

// When creation fails, data still belongs to the caller, even with freeOnDelete set.
OpcUa_StatusCode OpcUa_MemoryStream_CreateReadable(OpcUa_Byte* data, OpcUa_UInt32 length, OpcUa_Boolean freeOnDelete,
                                                   OpcUa_InputStream** pp)
{
    if (!pp || (!data && length))
        return OpcUa_BadInvalidArgument;
    *pp = nullptr;
    MemoryStream* m = nullptr;
    OpcUa_StatusCode status = createStream(OpcUa_StreamType_Input, pp, &m);
    if (OpcUa_IsGood(status)) {
        m->Buffer.Data = data;
        m->Buffer.Size = length;
        m->Buffer.EndOfData = length;
        m->Buffer.FreeBuffer = freeOnDelete ? OpcUa_True : OpcUa_False;
    }
    return status;
}

// Hands out memory the caller must free; an empty stream succeeds with NULL and 0.
OpcUa_StatusCode OpcUa_MemoryStream_DetachBuffer(OpcUa_OutputStream* s, OpcUa_Byte** ppData, OpcUa_UInt32* pLength)
{
    MemoryStream* m = uastack::memoryStreamOf(s);
    if (!m || !ppData || !pLength)
        return OpcUa_BadInvalidArgument;
    OpcUa_Buffer& b = m->Buffer;
    *ppData = nullptr;
    *pLength = 0;
    if (b.EndOfData == 0) {
        OpcUa_Buffer_Clear(&b);
        return OpcUa_Good;
    }
    if (!b.FreeBuffer) {
        // The bytes are lent: hand out a copy the caller owns.
        void* copy = OpcUa_Memory_Alloc(b.EndOfData);
        if (!copy)
            return OpcUa_BadOutOfMemory;
        std::memcpy(copy, b.Data, b.EndOfData);
        *ppData = static_cast<OpcUa_Byte*>(copy);
    } else {
        *ppData = b.Data;
    }
    *pLength = b.EndOfData;
    const OpcUa_UInt32 block = b.BlockSize, max = b.MaxSize;
    // The zeroing drops the pointer without freeing it, since the caller now holds the block or a
    // copy of it; block size and limit are put back so that the stream can be written again.
    std::memset(&b, 0, sizeof(b));
    b.BlockSize = block;
    b.MaxSize = max;
    b.FreeBuffer = OpcUa_True;
    return OpcUa_Good;
}

// Supplies a whole function body that returns on both paths; it relies on a parameter named s.
#define QV_STREAM_CALL(op, ...)                                \
    if (!s || !s->op)                                          \
        return OpcUa_BadInvalidArgument;                       \
    return s->op(__VA_ARGS__)

OpcUa_StatusCode OpcUa_Stream_Read(OpcUa_Stream* s, OpcUa_Byte* buf, OpcUa_UInt32* count) { QV_STREAM_CALL(Read, s, buf, count); }
OpcUa_StatusCode OpcUa_Stream_Write(OpcUa_Stream* s, const OpcUa_Byte* buf, OpcUa_UInt32 count) { QV_STREAM_CALL(Write, s, buf, count); }
OpcUa_StatusCode OpcUa_Stream_Flush(OpcUa_Stream* s) { QV_STREAM_CALL(Flush, s); }
OpcUa_StatusCode OpcUa_Stream_Close(OpcUa_Stream* s) { QV_STREAM_CALL(Close, s); }
OpcUa_StatusCode OpcUa_Stream_GetPosition(OpcUa_Stream* s, OpcUa_UInt32* pos) { QV_STREAM_CALL(GetPosition, s, pos); }
OpcUa_StatusCode OpcUa_Stream_SetPosition(OpcUa_Stream* s, OpcUa_UInt32 pos) { QV_STREAM_CALL(SetPosition, s, pos); }
OpcUa_StatusCode OpcUa_Stream_AttachBuffer(OpcUa_Stream* s, OpcUa_Buffer* b) { QV_STREAM_CALL(AttachBuffer, s, b); }
OpcUa_StatusCode OpcUa_Stream_DetachBuffer(OpcUa_Stream* s, OpcUa_Buffer* b) { QV_STREAM_CALL(DetachBuffer, s, b); }

// Passes pp itself, so the implementation can set the caller's pointer to NULL, as memDelete does.
OpcUa_Void OpcUa_Stream_Delete(OpcUa_Stream** pp)
{
    if (pp && *pp && (*pp)->Delete)
        (*pp)->Delete(pp);
}

} // extern "C"
