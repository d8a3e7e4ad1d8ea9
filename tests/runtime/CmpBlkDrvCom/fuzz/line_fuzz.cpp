// Bytes on a serial line as any peer may send them. The first byte sets up the port (its
// protocol extensions, its state and its own address); the rest goes through the receive state
// machine byte by byte, and every complete frame is taken apart as the receive pass does. A
// frame never grows past the receive buffer, a block handed on lies inside it and carries its
// CRC, and queued answers never run past the send buffer.
#include "BlkDrvComInternal.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

volatile RTS_UI8 g_sink;

const COMPORT_OPERATION kOps[] = {CPOP_ACTIVE,  CPOP_HDX_INIT,     CPOP_HDX_WAIT_ADDR_REQ, CPOP_HDX_WAIT_ADDR_ANSW,
                                  CPOP_HDX_SEND, CPOP_HDX_RECEIVE, CPOP_ACTIVE,            CPOP_HDX_RECEIVE};

void check(const COMPORT &port)
{
    if (port.rec.nPos < -1 || port.rec.nPos > COM_REC_BUFFER || port.send.nSize < 0 ||
        port.send.nSize > COM_SEND_BUFFER)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static COMPORT port;
    std::memset(&port, 0, sizeof port);
    const RTS_UI8 setup = data[0];
    port.hCom = reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR{1});  // open; nothing is read from it here
    port.hNetwork = RTS_INVALID_HANDLE;
    port.i32EnableAutoAddressing = setup & 1;
    port.i32EnableHalfDuplexMode = (setup >> 1) & 1;
    port.ui32ProtocolExtensionType = ((setup >> 2) & 3) % 3;
    port.pendingOp = kOps[(setup >> 4) & 7];
    port.ucHdxRole = static_cast<RTS_UI8>((setup >> 7) + 1);
    port.ucLocalAddr = 1;
    port.rec.nPos = -1;
    std::memset(port.szInitToken, 0x5A, sizeof port.szInitToken);
    for (size_t i = 1; i < size; ++i) {
        COM_BYTE_RESULT taken = ComReceiveByte(&port.rec, data[i]);
        check(port);
        if (taken != COM_BYTE_FRAME_END)
            continue;
        RTS_UI32 deliver = ComHandleFrame(&port);
        check(port);
        if (deliver > COM_REC_BUFFER - 2 || port.rec.nPos != -1)
            std::abort();
        RTS_UI8 x = 0;
        for (RTS_UI32 k = 0; k < deliver; ++k)
            x ^= port.rec.buffer[k];
        g_sink = x;
        // The receive pass empties what the send pass would have written by now.
        if (port.send.nSize > COM_SEND_BUFFER / 2)
            port.send.nSize = port.send.nPos = 0;
    }
    return 0;
}
